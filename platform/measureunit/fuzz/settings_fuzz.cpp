// Fuzz target of the measure-unit server's settings stream ("MeasureUnit"
// in "MeasureUnit.par"): any bytes must load (or be refused) without a
// crash, and the settings must save again.
#include <cstddef>
#include <cstdint>

#include "com/class_registry.h"
#include "com/com_object.h"
#include "measureunit/measure_unit.h"
#include "ole/ole.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = kvRegisterMeasureUnitClasses() == S_OK;
    (void)ready;
    KvComPtr<IPersistStream> manager;
    if (FAILED(CoCreateInstance(CLSID_MeasureUnitManager, nullptr, CLSCTX_ALL, kv_iid_of<IPersistStream>,
                                manager.putVoid())))
        return 0;
    KvComPtr<IStream> in;
    if (FAILED(oleCreateMemoryStream(in.put()))) return 0;
    in->Write(data, static_cast<ULONG>(size), nullptr);
    LARGE_INTEGER zero{0};
    in->Seek(zero, STREAM_SEEK_SET, nullptr);
    manager->Load(in.get());
    KvComPtr<IStream> out;
    if (SUCCEEDED(oleCreateMemoryStream(out.put()))) manager->Save(out.get(), 1);
    return 0;
}
