// The version-manager component: an ordered set of GUIDs with IPersistStream.
#include "versionmanager/version_manager.h"

#include "com/class_factory.h"
#include "com/com_object.h"
#include "ole/ole.h"

#include <algorithm>
#include <vector>

// The snapshot handed out by GetSet; only managers of this component read it.
struct IVersionSet : IUnknown {
    virtual const std::vector<GUID>& members() const = 0;

protected:
    ~IVersionSet() = default;
};
KV_DEFINE_IID(IVersionSet, "{7D2B4A90-3C1E-4F6B-8A52-1E9F0C7D3B64}");

namespace {

class VersionSet : public IVersionSet {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IVersionSet>>;
    void assign(const std::vector<GUID>& g) { guids_ = g; }
    const std::vector<GUID>& members() const override { return guids_; }

private:
    std::vector<GUID> guids_;
};

void putLe(unsigned char* p, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t getLe(const unsigned char* p, int n)
{
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

HRESULT readAll(IStream* stream, void* buffer, ULONG size)
{
    ULONG got = 0;
    const HRESULT hr = stream->Read(buffer, size, &got);
    if (FAILED(hr))
        return hr;
    return got == size ? S_OK : STG_E_READFAULT;
}

class VersionManager : public KvVersionManager, public IPersistStream {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<KvVersionManager>, KvEntry<IPersistStream>,
                                            KvEntryVia<IPersist, IPersistStream>>;

    HRESULT Register(const GUID* guid) override
    {
        if (!guid)
            return E_POINTER;
        if (!has(*guid)) {
            guids_.push_back(*guid);
            dirty_ = true;
        }
        return S_OK;
    }
    HRESULT Unregister(const GUID* guid) override
    {
        if (!guid)
            return E_POINTER;
        const auto it = std::find(guids_.begin(), guids_.end(), *guid);
        if (it == guids_.end())
            return S_FALSE;
        guids_.erase(it);
        dirty_ = true;
        return S_OK;
    }
    HRESULT GetCount(std::int32_t* count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<std::int32_t>(guids_.size());
        return S_OK;
    }
    HRESULT Query(const GUID* guid, std::int32_t) override
    {
        if (!guid)
            return E_POINTER;
        return has(*guid) ? S_OK : S_FALSE;
    }
    HRESULT GetAt(std::int32_t index, GUID* guid) override
    {
        if (!guid)
            return E_POINTER;
        if (index < 0 || std::size_t(index) >= guids_.size())
            return E_INVALIDARG;
        *guid = guids_[std::size_t(index)];
        return S_OK;
    }
    HRESULT GetSet(IUnknown** set) override
    {
        if (!set)
            return E_POINTER;
        *set = nullptr;
        KvComObject<VersionSet>* made = nullptr;
        const HRESULT hr = KvComObject<VersionSet>::createInstance(&made);
        if (FAILED(hr))
            return hr;
        made->assign(guids_);
        made->AddRef();
        *set = static_cast<IVersionSet*>(made);
        return S_OK;
    }
    HRESULT Clear() override
    {
        dirty_ = dirty_ || !guids_.empty();
        guids_.clear();
        return S_OK;
    }
    HRESULT Merge(IUnknown* set) override
    {
        const std::vector<GUID>* other = nullptr;
        KvComPtr<IVersionSet> view;
        const HRESULT hr = membersOf(set, view, other);
        if (FAILED(hr))
            return hr;
        for (const GUID& g : *other)
            Register(&g);
        return S_OK;
    }
    HRESULT Compare(IUnknown* set, std::uint32_t* flags) override
    {
        if (!flags)
            return E_POINTER;
        *flags = 0;
        const std::vector<GUID>* other = nullptr;
        KvComPtr<IVersionSet> view;
        const HRESULT hr = membersOf(set, view, other);
        if (FAILED(hr))
            return hr;
        const bool known = std::all_of(other->begin(), other->end(), [this](const GUID& g) { return has(g); });
        if (known)
            *flags |= 2u;
        if (known && other->size() == guids_.size())
            *flags |= 1u;
        return S_OK;
    }

    // IPersistStream.
    HRESULT GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = CLSID_KvVersionManager;
        return S_OK;
    }
    HRESULT IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    HRESULT Load(IStream* stream) override
    {
        if (!stream)
            return E_POINTER;
        unsigned char head[4];
        HRESULT hr = readAll(stream, head, 4);
        if (FAILED(hr))
            return hr;
        const auto count = static_cast<std::int32_t>(getLe(head, 4));
        if (count < 0 || count > kVersionManagerMaxCount)
            return STG_E_READFAULT;
        std::vector<GUID> read;
        read.reserve(std::size_t(count));
        for (std::int32_t i = 0; i < count; ++i) {
            unsigned char b[16];
            hr = readAll(stream, b, 16);
            if (FAILED(hr))
                return hr;
            GUID g{};
            g.Data1 = getLe(b, 4);
            g.Data2 = static_cast<std::uint16_t>(getLe(b + 4, 2));
            g.Data3 = static_cast<std::uint16_t>(getLe(b + 6, 2));
            std::copy(b + 8, b + 16, g.Data4);
            if (std::find(read.begin(), read.end(), g) == read.end())
                read.push_back(g);
        }
        // Only a stream read to its end replaces the set.
        guids_ = std::move(read);
        dirty_ = false;
        return S_OK;
    }
    HRESULT Save(IStream* stream, int clearDirty) override
    {
        if (!stream)
            return E_POINTER;
        std::vector<unsigned char> bytes(4 + 16 * guids_.size());
        putLe(bytes.data(), static_cast<std::uint32_t>(guids_.size()), 4);
        unsigned char* p = bytes.data() + 4;
        for (const GUID& g : guids_) {
            putLe(p, g.Data1, 4);
            putLe(p + 4, g.Data2, 2);
            putLe(p + 6, g.Data3, 2);
            std::copy(g.Data4, g.Data4 + 8, p + 8);
            p += 16;
        }
        ULONG written = 0;
        const HRESULT hr = stream->Write(bytes.data(), ULONG(bytes.size()), &written);
        if (FAILED(hr))
            return hr;
        if (written != bytes.size())
            return STG_E_WRITEFAULT;
        if (clearDirty)
            dirty_ = false;
        return S_OK;
    }
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override
    {
        if (!size)
            return E_POINTER;
        size->QuadPart = 4 + 16 * guids_.size();
        return S_OK;
    }

private:
    bool has(const GUID& g) const { return std::find(guids_.begin(), guids_.end(), g) != guids_.end(); }
    static HRESULT membersOf(IUnknown* set, KvComPtr<IVersionSet>& view, const std::vector<GUID>*& out)
    {
        if (!set)
            return E_POINTER;
        IVersionSet* raw = nullptr;
        if (FAILED(set->QueryInterface(kv_iid_of<IVersionSet>, reinterpret_cast<void**>(&raw))) || !raw)
            return E_INVALIDARG;
        view.attach(raw);
        out = &raw->members();
        return S_OK;
    }

    std::vector<GUID> guids_;
    bool dirty_ = false;
};

} // namespace

HRESULT versionManagerRegisterClasses()
{
    return kvRegisterStdClass<VersionManager>(CLSID_KvVersionManager, kVersionManagerProgId);
}
