#include "ole/storage_component.h"

#include "ole/ole_file.h"

#include "com/class_factory.h"
#include "com/com_object.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

CLSID classOf(IStorage* storage)
{
    STATSTG st{};
    if (FAILED(storage->Stat(&st, STATFLAG_NONAME)))
        return CLSID_NULL;
    return st.clsid;
}

HRESULT copyInto(IStorage* from, IStorage** out)
{
    HRESULT hr = oleCreateMemoryStorage(out);
    if (FAILED(hr))
        return hr;
    if (FAILED(hr = from->CopyTo(0, nullptr, nullptr, *out))) {
        (*out)->Release();
        *out = nullptr;
    }
    return hr;
}

std::string describe(HRESULT hr)
{
    switch (hr) {
    case STG_E_FILENOTFOUND: return "file not found";
    case STG_E_PATHNOTFOUND: return "folder not found";
    case STG_E_ACCESSDENIED: return "access denied";
    case STG_E_LOCKVIOLATION: return "locked by another process";
    case STG_E_SHAREVIOLATION: return "in use by another process";
    case STG_E_MEDIUMFULL: return "disk full";
    case STG_E_INVALIDHEADER: return "not a compound file";
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "error 0x%08X", unsigned(hr));
        return text;
    }
    }
}

// A part of a loaded file that no participant claimed: keeps a copy and
// writes it back unchanged.
class UnclaimedPart : public IPersistStorage {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IPersistStorage>, KvEntryVia<IPersist, IPersistStorage>>;
    IStorage* copy = nullptr;
    CLSID clsid{};
    void finalRelease()
    {
        if (copy)
            copy->Release();
    }
    HRESULT GetClassID(CLSID* out) override
    {
        if (!out)
            return E_POINTER;
        *out = clsid;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT InitNew(IStorage*) override { return E_NOTIMPL; }
    HRESULT Load(IStorage* storage) override
    {
        if (!storage)
            return E_POINTER;
        IStorage* fresh = nullptr;
        const HRESULT hr = copyInto(storage, &fresh);
        if (FAILED(hr))
            return hr;
        if (copy)
            copy->Release();
        copy = fresh;
        clsid = classOf(storage);
        return S_OK;
    }
    HRESULT Save(IStorage* storage, int) override
    {
        if (!storage)
            return E_POINTER;
        return copy ? copy->CopyTo(0, nullptr, nullptr, storage) : S_OK;
    }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }
};

class StorageComponent : public IKvStorageComponent, public IPersistFile {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IKvStorageComponent>, KvEntry<IPersistFile>,
                                            KvEntryVia<IPersist, IPersistFile>>;

    void finalRelease()
    {
        for (IPersistStorage* p : participants_)
            p->Release();
        for (IUnknown* u : unclaimed_)
            u->Release();
        participants_.clear();
        unclaimed_.clear();
    }

    HRESULT AddParticipant(IPersistStorage* participant) override
    {
        if (!participant)
            return E_POINTER;
        participant->AddRef();
        participants_.push_back(participant);
        return S_OK;
    }
    HRESULT Finish() override { return S_OK; }
    HRESULT NextUnclaimed(IUnknown** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (next_ >= unclaimed_.size())
            return S_FALSE;
        *out = unclaimed_[next_++];
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT ErrorText(BSTR* out) override
    {
        if (!out)
            return E_POINTER;
        *out = error_.empty() ? nullptr : kvBstrFromUtf8(error_);
        return S_OK;
    }

    HRESULT GetClassID(CLSID* out) override
    {
        if (!out)
            return E_POINTER;
        *out = CLSID_KvStorageComponent;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT SaveCompleted(LPCOLESTR) override { return S_OK; }
    HRESULT GetCurFile(LPOLESTR* out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }

    HRESULT Save(LPCOLESTR fileName, int) override
    {
        error_.clear();
        const std::string path = kvOleToUtf8(fileName);
        KvComPtr<IStorage> root;
        HRESULT hr = oleCreateMemoryStorage(root.put());
        if (FAILED(hr))
            return fail(hr, "cannot save", path);
        root->SetClass(CLSID_KvDocumentRoot);
        int index = 0;
        for (IPersistStorage* p : participants_) {
            CLSID clsid{};
            if (FAILED(hr = p->GetClassID(&clsid)))
                return fail(hr, "cannot save", path);
            if (clsid == CLSID_KvMainStorage) {
                hr = p->Save(root.get(), 0);
            } else {
                char name[16];
                std::snprintf(name, sizeof name, "Part%02d", ++index);
                const std::u16string wide = kvUtf8ToUtf16(name);
                KvComPtr<IStorage> sub;
                hr = root->CreateStorage(wide.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                           sub.put());
                if (SUCCEEDED(hr))
                    sub->SetClass(clsid);
                if (SUCCEEDED(hr))
                    hr = p->Save(sub.get(), 0);
            }
            if (FAILED(hr))
                return fail(hr, "cannot save", path);
        }
        // Nothing reaches the disk before every participant has written its
        // part: a failure above leaves the old file as it was.
        if (FAILED(hr = oleSaveStorageFile(root.get(), fileName)))
            return fail(hr, "cannot save", path);
        return S_OK;
    }

    HRESULT Load(LPCOLESTR fileName, std::uint32_t) override
    {
        error_.clear();
        for (IUnknown* u : unclaimed_)
            u->Release();
        unclaimed_.clear();
        next_ = 0;
        const std::string path = kvOleToUtf8(fileName);
        KvComPtr<IStorage> root;
        HRESULT hr = oleLoadStorageFile(fileName, root.put());
        if (FAILED(hr))
            return fail(hr, "cannot open", path);
        if (!(classOf(root.get()) == CLSID_KvDocumentRoot))
            return fail(STG_E_INVALIDHEADER, "not a document of this program:", path);

        // The parts by class, in file order.
        struct Part {
            std::u16string name;
            CLSID clsid;
            bool claimed = false;
        };
        std::vector<Part> parts;
        {
            KvComPtr<IEnumSTATSTG> items;
            if (FAILED(hr = root->EnumElements(0, nullptr, 0, items.put())))
                return fail(hr, "cannot open", path);
            STATSTG st{};
            ULONG got = 0;
            while (items->Next(1, &st, &got) == S_OK && got == 1) {
                if (st.type == STGTY_STORAGE)
                    parts.push_back({st.pwcsName, st.clsid});
                oleFreeName(st.pwcsName);
            }
        }
        for (IPersistStorage* p : participants_) {
            CLSID clsid{};
            if (FAILED(hr = p->GetClassID(&clsid)))
                return fail(hr, "cannot open", path);
            if (clsid == CLSID_KvMainStorage) {
                hr = p->Load(root.get());
            } else {
                hr = S_OK;
                for (Part& part : parts) {
                    if (part.claimed || !(part.clsid == clsid))
                        continue;
                    part.claimed = true;
                    KvComPtr<IStorage> sub;
                    hr = root->OpenStorage(part.name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                             sub.put());
                    if (SUCCEEDED(hr))
                        hr = p->Load(sub.get());
                    break;
                }
            }
            if (FAILED(hr))
                return fail(hr, "cannot read", path);
        }
        for (const Part& part : parts) {
            if (part.claimed)
                continue;
            KvComPtr<IStorage> sub;
            if (FAILED(root->OpenStorage(part.name.c_str(), nullptr, STGM_READ, nullptr, 0, sub.put())))
                continue;
            KvComObject<UnclaimedPart>* keep = nullptr;
            if (FAILED(KvComObject<UnclaimedPart>::createInstance(&keep)))
                return fail(E_OUTOFMEMORY, "cannot read", path);
            keep->AddRef();
            if (FAILED(hr = keep->Load(sub.get()))) {
                keep->Release();
                return fail(hr, "cannot read", path);
            }
            unclaimed_.push_back(static_cast<IPersistStorage*>(keep));
        }
        return S_OK;
    }

private:
    HRESULT fail(HRESULT hr, const char* what, const std::string& path)
    {
        error_ = std::string(what) + " " + path + ": " + describe(hr);
        return hr;
    }

    std::vector<IPersistStorage*> participants_;
    std::vector<IUnknown*> unclaimed_;
    std::size_t next_ = 0;
    std::string error_;
};

} // namespace

HRESULT oleRegisterStorageComponent()
{
    static const HRESULT hr = kvRegisterStdClass<StorageComponent>(CLSID_KvStorageComponent, nullptr);
    return hr;
}
