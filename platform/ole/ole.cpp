#include "ole/ole.h"
#include "ole/ole_propset.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Name = std::u16string;

bool canWrite(std::uint32_t mode)
{
    return (mode & 3) == STGM_WRITE || (mode & 3) == STGM_READWRITE;
}

bool canRead(std::uint32_t mode)
{
    return (mode & 3) == STGM_READ || (mode & 3) == STGM_READWRITE;
}

LPOLESTR copyName(const Name& name)
{
    auto* out = new OLECHAR[name.size() + 1];
    std::copy(name.begin(), name.end(), out);
    out[name.size()] = 0;
    return out;
}

// Refcount and QueryInterface over a list of interface ids.
template <class Self, class I>
class RefCounted : public I {
public:
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override
    {
        const ULONG left = --count_;
        if (left == 0)
            delete static_cast<Self*>(this);
        return left;
    }

protected:
    virtual ~RefCounted() = default;
    std::atomic<ULONG> count_{1};
};

class MemoryStream final : public RefCounted<MemoryStream, IStream> {
public:
    MemoryStream(std::shared_ptr<Bytes> data, std::uint32_t mode, Name name)
        : data_(std::move(data)), mode_(mode), name_(std::move(name))
    {
    }

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == kv_iid_of<IUnknown> || iid == kv_iid_of<ISequentialStream> || iid == kv_iid_of<IStream>) {
            *out = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        if (!canRead(mode_))
            return STG_E_ACCESSDENIED;
        const std::size_t left = pos_ < data_->size() ? data_->size() - pos_ : 0;
        const std::size_t n = std::min<std::size_t>(cb, left);
        if (n)
            std::memcpy(pv, data_->data() + pos_, n);
        pos_ += n;
        if (pcbRead)
            *pcbRead = ULONG(n);
        return S_OK;
    }
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        if (!canWrite(mode_))
            return STG_E_ACCESSDENIED;
        if (pos_ + cb > data_->size())
            data_->resize(pos_ + cb);
        if (cb)
            std::memcpy(data_->data() + pos_, pv, cb);
        pos_ += cb;
        if (pcbWritten)
            *pcbWritten = cb;
        return S_OK;
    }
    HRESULT Seek(LARGE_INTEGER move, std::uint32_t origin, ULARGE_INTEGER* newPosition) override
    {
        std::int64_t base = 0;
        switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = std::int64_t(pos_); break;
        case STREAM_SEEK_END: base = std::int64_t(data_->size()); break;
        default: return STG_E_INVALIDFUNCTION;
        }
        const std::int64_t target = base + move.QuadPart;
        if (target < 0)
            return STG_E_SEEKERROR;
        pos_ = std::size_t(target);
        if (newPosition)
            newPosition->QuadPart = pos_;
        return S_OK;
    }
    HRESULT SetSize(ULARGE_INTEGER size) override
    {
        if (!canWrite(mode_))
            return STG_E_ACCESSDENIED;
        if (size.QuadPart > (std::uint64_t(1) << 32))
            return STG_E_INSUFFICIENTMEMORY;
        data_->resize(std::size_t(size.QuadPart));
        return S_OK;
    }
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER cb, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override
    {
        if (!target)
            return STG_E_INVALIDPOINTER;
        const std::size_t left = pos_ < data_->size() ? data_->size() - pos_ : 0;
        const std::size_t n = std::size_t(std::min<std::uint64_t>(cb.QuadPart, left));
        ULONG done = 0;
        const HRESULT hr = target->Write(data_->data() + pos_, ULONG(n), &done);
        pos_ += n;
        if (read)
            read->QuadPart = n;
        if (written)
            written->QuadPart = done;
        return hr;
    }
    HRESULT Commit(std::uint32_t) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, std::uint32_t) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, std::uint32_t) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* stat, std::uint32_t flags) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = data_->size();
        stat->grfMode = mode_;
        stat->pwcsName = (flags & STATFLAG_NONAME) ? nullptr : copyName(name_);
        return S_OK;
    }
    HRESULT Clone(IStream** out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        auto* clone = new MemoryStream(data_, mode_, name_);
        clone->pos_ = pos_;
        *out = clone;
        return S_OK;
    }

private:
    std::shared_ptr<Bytes> data_;
    std::uint32_t mode_;
    Name name_;
    std::size_t pos_ = 0;
};

struct StorageNode;
struct Element {
    std::shared_ptr<Bytes> stream;      // set for a stream
    std::shared_ptr<StorageNode> sub;   // set for a storage
};
struct StorageNode {
    std::map<Name, Element> elements;
    CLSID clsid{};
    std::uint32_t stateBits = 0;
};

HRESULT checkName(LPCOLESTR name)
{
    if (!name)
        return STG_E_INVALIDPOINTER;
    const Name n(name);
    if (n.empty() || n.size() > 31)
        return STG_E_INVALIDNAME;
    for (char16_t c : n)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!')
            return STG_E_INVALIDNAME;
    return S_OK;
}

class EnumStat final : public RefCounted<EnumStat, IEnumSTATSTG> {
public:
    explicit EnumStat(std::vector<STATSTG> items) : items_(std::move(items)) {}
    ~EnumStat() override
    {
        for (STATSTG& s : items_)
            oleFreeName(s.pwcsName);
    }
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == kv_iid_of<IUnknown> || iid == kv_iid_of<IEnumSTATSTG>) {
            *out = static_cast<IEnumSTATSTG*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT Next(ULONG count, STATSTG* out, ULONG* fetched) override
    {
        if (!out && count)
            return STG_E_INVALIDPOINTER;
        ULONG n = 0;
        for (; n < count && next_ < items_.size(); ++n, ++next_) {
            out[n] = items_[next_];
            out[n].pwcsName = copyName(items_[next_].pwcsName);
        }
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        next_ = std::min<std::size_t>(items_.size(), next_ + count);
        return next_ < items_.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        next_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumSTATSTG** out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        std::vector<STATSTG> copy = items_;
        for (STATSTG& s : copy)
            s.pwcsName = copyName(s.pwcsName);
        auto* e = new EnumStat(std::move(copy));
        e->next_ = next_;
        *out = e;
        return S_OK;
    }

private:
    std::vector<STATSTG> items_;
    std::size_t next_ = 0;
};

class MemoryStorage final : public RefCounted<MemoryStorage, IStorage> {
public:
    MemoryStorage(std::shared_ptr<StorageNode> node, std::uint32_t mode, Name name)
        : node_(std::move(node)), mode_(mode), name_(std::move(name))
    {
    }
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == kv_iid_of<IUnknown> || iid == kv_iid_of<IStorage>) {
            *out = static_cast<IStorage*>(this);
            AddRef();
            return S_OK;
        }
        // The property sets are kept in the storage's own streams.
        if (iid == kv_iid_of<IPropertySetStorage>)
            return oleCreatePropertySetStorage(this, reinterpret_cast<IPropertySetStorage**>(out));
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT CreateStream(LPCOLESTR name, std::uint32_t mode, std::uint32_t, std::uint32_t, IStream** out) override
    {
        return create(name, mode, out);
    }
    HRESULT OpenStream(LPCOLESTR name, void*, std::uint32_t mode, std::uint32_t, IStream** out) override
    {
        return open(name, mode, out);
    }
    HRESULT CreateStorage(LPCOLESTR name, std::uint32_t mode, std::uint32_t, std::uint32_t, IStorage** out) override
    {
        return create(name, mode, out);
    }
    HRESULT OpenStorage(LPCOLESTR name, IStorage*, std::uint32_t mode, void*, std::uint32_t, IStorage** out) override
    {
        return open(name, mode, out);
    }
    HRESULT CopyTo(std::uint32_t, const IID*, void*, IStorage* target) override
    {
        if (!target)
            return STG_E_INVALIDPOINTER;
        for (const auto& [name, element] : node_->elements) {
            if (element.stream) {
                IStream* out = nullptr;
                HRESULT hr = target->CreateStream(name.c_str(), STGM_CREATE | STGM_READWRITE, 0, 0, &out);
                if (FAILED(hr))
                    return hr;
                ULONG written = 0;
                hr = out->Write(element.stream->data(), ULONG(element.stream->size()), &written);
                out->Release();
                if (FAILED(hr))
                    return hr;
            } else {
                IStorage* out = nullptr;
                HRESULT hr = target->CreateStorage(name.c_str(), STGM_CREATE | STGM_READWRITE, 0, 0, &out);
                if (FAILED(hr))
                    return hr;
                MemoryStorage source(element.sub, STGM_READ, name);
                source.count_ = 2; // a stack object: never deleted through Release
                hr = source.CopyTo(0, nullptr, nullptr, out);
                out->Release();
                if (FAILED(hr))
                    return hr;
            }
        }
        return target->SetClass(node_->clsid);
    }
    HRESULT MoveElementTo(LPCOLESTR, IStorage*, LPCOLESTR, std::uint32_t) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Commit(std::uint32_t) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT EnumElements(std::uint32_t, void*, std::uint32_t, IEnumSTATSTG** out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        std::vector<STATSTG> items;
        for (const auto& [name, element] : node_->elements) {
            STATSTG s{};
            s.pwcsName = copyName(name);
            s.type = element.stream ? STGTY_STREAM : STGTY_STORAGE;
            s.cbSize.QuadPart = element.stream ? element.stream->size() : 0;
            if (element.sub)
                s.clsid = element.sub->clsid;
            items.push_back(s);
        }
        *out = new EnumStat(std::move(items));
        return S_OK;
    }
    HRESULT DestroyElement(LPCOLESTR name) override
    {
        if (HRESULT hr = checkName(name); FAILED(hr))
            return hr;
        if (!canWrite(mode_))
            return STG_E_ACCESSDENIED;
        return node_->elements.erase(name) ? S_OK : STG_E_FILENOTFOUND;
    }
    HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) override
    {
        if (HRESULT hr = checkName(oldName); FAILED(hr))
            return hr;
        if (HRESULT hr = checkName(newName); FAILED(hr))
            return hr;
        if (!canWrite(mode_))
            return STG_E_ACCESSDENIED;
        auto it = node_->elements.find(oldName);
        if (it == node_->elements.end())
            return STG_E_FILENOTFOUND;
        if (node_->elements.count(newName))
            return STG_E_FILEALREADYEXISTS;
        Element element = it->second;
        node_->elements.erase(it);
        node_->elements[newName] = element;
        return S_OK;
    }
    HRESULT SetElementTimes(LPCOLESTR, const FILETIME*, const FILETIME*, const FILETIME*) override { return S_OK; }
    HRESULT SetClass(REFCLSID clsid) override
    {
        if (!canWrite(mode_))
            return STG_E_ACCESSDENIED;
        node_->clsid = clsid;
        return S_OK;
    }
    HRESULT SetStateBits(std::uint32_t bits, std::uint32_t mask) override
    {
        node_->stateBits = (node_->stateBits & ~mask) | (bits & mask);
        return S_OK;
    }
    HRESULT Stat(STATSTG* stat, std::uint32_t flags) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = STGTY_STORAGE;
        stat->grfMode = mode_;
        stat->clsid = node_->clsid;
        stat->grfStateBits = node_->stateBits;
        stat->pwcsName = (flags & STATFLAG_NONAME) ? nullptr : copyName(name_);
        return S_OK;
    }

private:
    // A new stream (IStream) or sub-storage (IStorage) named name; an
    // existing element is replaced only under STGM_CREATE.
    template <class I>
    HRESULT create(LPCOLESTR name, std::uint32_t mode, I** out)
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (HRESULT hr = checkName(name); FAILED(hr))
            return hr;
        if (!canWrite(mode_))
            return STG_E_ACCESSDENIED;
        if (node_->elements.count(name) && !(mode & STGM_CREATE))
            return STG_E_FILEALREADYEXISTS;
        Element element;
        if constexpr (std::is_same_v<I, IStream>)
            element.stream = std::make_shared<Bytes>();
        else
            element.sub = std::make_shared<StorageNode>();
        node_->elements[name] = element;
        return open(name, mode, out);
    }
    template <class I>
    HRESULT open(LPCOLESTR name, std::uint32_t mode, I** out)
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (HRESULT hr = checkName(name); FAILED(hr))
            return hr;
        if (canWrite(mode) && !canWrite(mode_))
            return STG_E_ACCESSDENIED;
        auto it = node_->elements.find(name);
        if (it == node_->elements.end())
            return STG_E_FILENOTFOUND;
        if constexpr (std::is_same_v<I, IStream>) {
            if (!it->second.stream)
                return STG_E_FILENOTFOUND;
            *out = new MemoryStream(it->second.stream, mode, name);
        } else {
            if (!it->second.sub)
                return STG_E_FILENOTFOUND;
            *out = new MemoryStorage(it->second.sub, mode, name);
        }
        return S_OK;
    }

    std::shared_ptr<StorageNode> node_;
    std::uint32_t mode_;
    Name name_;
};

} // namespace

HRESULT oleCreateMemoryStream(IStream** out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = new MemoryStream(std::make_shared<Bytes>(), STGM_READWRITE, u"");
    return S_OK;
}

HRESULT oleCreateMemoryStorage(IStorage** out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = new MemoryStorage(std::make_shared<StorageNode>(), STGM_READWRITE, u"");
    return S_OK;
}

void oleFreeName(LPOLESTR name)
{
    delete[] name;
}
