// Fuzz target: the compound-file codec, the property sets and the storage
// component's load on any bytes.
#include "ole/ole_file.h"
#include "ole/ole_propset.h"
#include "ole/storage_component.h"

#include "com/class_registry.h"
#include "com/com_object.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr CLSID kPartClass = kvGuidLiteral("{E66CF850-12BF-11D3-84D8-0060B0C3520C}");

// A participant that reads every stream of its part.
class Reader : public IPersistStorage {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IPersistStorage>, KvEntryVia<IPersist, IPersistStorage>>;
    HRESULT GetClassID(CLSID* out) override
    {
        *out = kPartClass;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT InitNew(IStorage*) override { return S_OK; }
    HRESULT Load(IStorage* storage) override
    {
        IEnumSTATSTG* items = nullptr;
        if (FAILED(storage->EnumElements(0, nullptr, 0, &items)))
            return S_OK;
        STATSTG st{};
        ULONG got = 0;
        while (items->Next(1, &st, &got) == S_OK && got == 1) {
            IStream* s = nullptr;
            if (st.type == STGTY_STREAM && SUCCEEDED(storage->OpenStream(st.pwcsName, nullptr, STGM_READ, 0, &s))) {
                char buffer[512];
                ULONG n = 0;
                do
                    s->Read(buffer, sizeof buffer, &n);
                while (n == sizeof buffer);
                s->Release();
            }
            oleFreeName(st.pwcsName);
        }
        items->Release();
        return S_OK;
    }
    HRESULT Save(IStorage*, int) override { return S_OK; }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }
};

void readProperties(IStorage* root)
{
    IPropertySetStorage* sets = nullptr;
    if (FAILED(root->QueryInterface(kv_iid_of<IPropertySetStorage>, reinterpret_cast<void**>(&sets))))
        return;
    for (const GUID* fmtid : {&FMTID_DocSummaryInformation, &FMTID_UserDefinedProperties}) {
        IPropertyStorage* set = nullptr;
        if (FAILED(sets->Open(*fmtid, STGM_READ, &set)))
            continue;
        PROPID ids[4] = {2, 3, 4, 5};
        LPOLESTR names[4] = {};
        set->ReadPropertyNames(4, ids, names);
        for (LPOLESTR n : names)
            delete[] n;
        PROPSPEC specs[4];
        for (int i = 0; i < 4; ++i) {
            specs[i].ulKind = PRSPEC_PROPID;
            specs[i].propid = ids[i];
        }
        PROPVARIANT values[4]{};
        set->ReadMultiple(4, specs, values);
        for (PROPVARIANT& v : values)
            olePropVariantClear(&v);
        set->Release();
    }
    sets->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    IStorage* root = nullptr;
    if (SUCCEEDED(oleStorageFromBytes(data, size, &root))) {
        readProperties(root);
        std::vector<std::uint8_t> again;
        oleStorageToBytes(root, again);
        root->Release();
    }

    static const std::string path = "/tmp/fuzz_compound_" + std::to_string(getpid()) + ".j5";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    oleRegisterStorageComponent();
    IKvStorageComponent* component = nullptr;
    if (FAILED(CoCreateInstance(CLSID_KvStorageComponent, nullptr, CLSCTX_ALL, kv_iid_of<IKvStorageComponent>,
                                reinterpret_cast<void**>(&component))))
        return 0;
    KvComObject<Reader>* reader = nullptr;
    KvComObject<Reader>::createInstance(&reader);
    component->AddParticipant(reader);
    IPersistFile* file = nullptr;
    if (SUCCEEDED(component->QueryInterface(kv_iid_of<IPersistFile>, reinterpret_cast<void**>(&file)))) {
        const std::u16string wide(path.begin(), path.end());
        if (SUCCEEDED(file->Load(wide.c_str(), 0))) {
            IUnknown* part = nullptr;
            while (component->NextUnclaimed(&part) == S_OK && part)
                part->Release();
        }
        file->Release();
    }
    component->Release();
    return 0;
}
