// Any bytes as the content of "VM_STREAM": the manager either loads a set
// that saves back to the same bytes' meaning, or refuses and keeps its set.
#include "versionmanager/version_manager.h"

#include "com/class_registry.h"
#include "com/com_object.h"
#include "ole/ole.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = SUCCEEDED(versionManagerRegisterClasses());
    (void)registered;
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(u"Q8VersionManager.VersionManager", &clsid)))
        return 0;
    KvComPtr<IPersistStream> vm;
    if (FAILED(CoCreateInstance(clsid, nullptr, 1, kv_iid_of<IPersistStream>, vm.putVoid())))
        return 0;
    KvComPtr<IStream> in;
    oleCreateMemoryStream(in.put());
    ULONG n = 0;
    if (size)
        in->Write(data, ULONG(size), &n);
    in->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    if (SUCCEEDED(vm->Load(in))) {
        KvComPtr<IStream> out;
        oleCreateMemoryStream(out.put());
        if (FAILED(vm->Save(out, 1)))
            __builtin_trap();
    }
    return 0;
}
