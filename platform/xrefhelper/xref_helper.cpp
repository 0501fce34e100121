// The cross-reference helper component.
#include "xrefhelper/xref_helper.h"

#include "com/class_factory.h"
#include "com/com_object.h"
#include "com/connection_point.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class Helper;

HRESULT giveText(const std::string& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = kvBstrFromUtf8(text);
    return *out || text.empty() ? S_OK : E_OUTOFMEMORY;
}

std::string utf8(BSTR text)
{
    return text ? kvBstrToUtf8(text) : std::string();
}

class Reference : public IXReference {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IXReference>>;

    std::int32_t id = 0, kind = 0, state = 1;
    KvComPtr<Reference> parent;
    std::string folder, name, text;
    Helper* owner = nullptr; // cleared when the helper goes

    HRESULT GetId(std::int32_t* out) override { return put(out, id); }
    HRESULT GetKind(std::int32_t* out) override { return put(out, kind); }
    HRESULT GetParent(IXReference** out) override
    {
        if (!out)
            return E_POINTER;
        *out = parent.get();
        if (*out)
            (*out)->AddRef();
        return S_OK;
    }
    HRESULT GetFolder(BSTR* out) override { return giveText(folder, out); }
    HRESULT GetName(BSTR* out) override { return giveText(name, out); }
    HRESULT SetName(BSTR value) override
    {
        name = utf8(value);
        return S_OK;
    }
    HRESULT GetText(BSTR* out) override { return giveText(text, out); }
    HRESULT GetSubItemCount(std::int32_t* out) override;
    HRESULT GetSubItem(std::int32_t index, IXReference** out) override;
    HRESULT GetPath(BSTR* out) override;
    HRESULT SetText(BSTR value) override
    {
        text = utf8(value);
        return S_OK;
    }
    HRESULT GetState(std::int32_t* out) override { return put(out, state); }
    HRESULT SetState(std::int32_t value) override
    {
        state = value;
        return S_OK;
    }
    HRESULT FindPath(BSTR text, BSTR separators, std::int32_t start, std::int32_t* position) override;

private:
    static HRESULT put(std::int32_t* out, std::int32_t v)
    {
        if (!out)
            return E_POINTER;
        *out = v;
        return S_OK;
    }
};

// Reads the helper's stream; every count and length is checked first.
class Reader {
public:
    explicit Reader(IStream* s) : s_(s) {}
    bool i32(std::int32_t& v)
    {
        unsigned char b[4];
        if (!bytes(b, 4))
            return false;
        v = std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                         std::uint32_t(b[3]) << 24);
        return true;
    }
    bool text(std::string& out)
    {
        std::int32_t n = 0;
        if (!i32(n) || n < 0 || n > kXReferenceMaxText)
            return false;
        out.assign(std::size_t(n), '\0');
        return n == 0 || bytes(out.data(), ULONG(n));
    }

private:
    bool bytes(void* p, ULONG n)
    {
        ULONG got = 0;
        return SUCCEEDED(s_->Read(p, n, &got)) && got == n;
    }
    IStream* s_;
};

void putI32(std::string& out, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char(std::uint32_t(v) >> (8 * i)));
}

void putText(std::string& out, const std::string& t)
{
    putI32(out, std::int32_t(t.size()));
    out += t;
}

// Receives the answer to one value question.
struct Answer : IXReferenceValueCallback {
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IXReferenceValueCallback>>;
    std::string value;
    bool given = false;
    HRESULT SetValue(BSTR v) override
    {
        value = utf8(v);
        given = true;
        return S_OK;
    }
};

// The loader a work area keeps until the load is resolved.
class Loader : public IXReferenceHelperPlaceHolder {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IXReferenceHelperPlaceHolder>>;
    void bind(IXReferenceHelper* helper) { helper_ = helper; }
    HRESULT GetHelper(IUnknown** out) override
    {
        if (!out)
            return E_POINTER;
        *out = helper_.get();
        if (*out)
            (*out)->AddRef();
        return *out ? S_OK : E_FAIL;
    }
    HRESULT LoadFrom(IStorage* storage) override;

private:
    KvComPtr<IXReferenceHelper> helper_;
};

class Helper : public IXReferenceHelper,
               public IXReferenceHelperPlaceHolder,
               public IPersistStorage,
               public IXReferenceHelperStorage,
               public IXReferenceFinder,
               public IConnectionPointContainer {
public:
    using KvInterfaceTable =
        KvInterfaceMap<KvEntry<IXReferenceHelper>, KvEntry<IXReferenceHelperPlaceHolder>, KvEntry<IPersistStorage>,
                       KvEntryVia<IPersist, IPersistStorage>, KvEntry<IXReferenceHelperStorage>,
                       KvEntry<IXReferenceFinder>, KvEntry<IConnectionPointContainer>>;

    Helper() : events_(this, kv_iid_of<IXReferenceEvents>) {}
    void finalRelease()
    {
        for (auto& r : refs_)
            r->owner = nullptr;
        refs_.clear();
    }

    // IXReferenceHelper.
    HRESULT GetCount(std::int32_t* n) override
    {
        if (!n)
            return E_POINTER;
        *n = std::int32_t(refs_.size());
        return S_OK;
    }
    HRESULT GetItem(std::int32_t index, IXReference** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (index < 0 || std::size_t(index) >= refs_.size())
            return E_INVALIDARG;
        *out = refs_[std::size_t(index)].get();
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT Remove(IXReference* item) override
    {
        const auto it = std::find_if(refs_.begin(), refs_.end(), [&](const auto& r) {
            return static_cast<IXReference*>(r.get()) == item;
        });
        if (it == refs_.end())
            return S_FALSE;
        (*it)->owner = nullptr;
        refs_.erase(it);
        return S_OK;
    }
    HRESULT Clear() override
    {
        finalRelease();
        return S_OK;
    }
    HRESULT FindByName(BSTR name, IXReference** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        const std::string n = utf8(name);
        for (const auto& r : refs_)
            if (r->name == n)
                return give(r.get(), out);
        return S_FALSE;
    }
    HRESULT CreateReference(BSTR item, BSTR text, std::int32_t kind, IXReference* parent, IXReference** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        Reference* p = ownRef(parent);
        if (!p || (kind != 1 && kind != 2))
            return E_INVALIDARG;
        const std::string name = utf8(item);
        for (const auto& r : refs_)
            if (r->parent.get() == p && r->name == name && r->kind == kind)
                return give(r.get(), out);
        Reference* made = add(kind, p, "", name, utf8(text), 0);
        return made ? give(made, out) : E_OUTOFMEMORY;
    }
    HRESULT CreateParent(BSTR text, BSTR folder, std::int32_t kind, IXReference** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (kind != 0 && kind != 3)
            return E_INVALIDARG;
        const std::string f = utf8(folder), t = utf8(text);
        for (const auto& r : refs_)
            if (!r->parent && r->kind == kind && r->folder == f && r->text == t)
                return give(r.get(), out);
        Reference* made = add(kind, nullptr, f, "", t, 0);
        return made ? give(made, out) : E_OUTOFMEMORY;
    }

    // IXReferenceHelperPlaceHolder: the helper stands for itself.
    HRESULT GetHelper(IUnknown** out) override
    {
        if (!out)
            return E_POINTER;
        *out = static_cast<IXReferenceHelper*>(this);
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT LoadFrom(IStorage* storage) override { return Load(storage); }

    // IPersistStorage.
    HRESULT GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = CLSID_XReferenceHelper;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_OK; }
    HRESULT InitNew(IStorage*) override { return Clear(); }
    HRESULT Load(IStorage* storage) override
    {
        if (!storage)
            return E_POINTER;
        IStream* s = nullptr;
        HRESULT hr = storage->OpenStream(kXReferenceStreamName, nullptr, STGM_SHARE_EXCLUSIVE, 0, &s);
        if (hr == STG_E_FILENOTFOUND)
            return S_OK; // nothing was saved: no references
        if (FAILED(hr) || !s)
            return FAILED(hr) ? hr : E_FAIL;
        hr = readFrom(s);
        s->Release();
        if (SUCCEEDED(hr))
            ++loads_;
        return hr;
    }
    HRESULT Save(IStorage* storage, int) override
    {
        if (!storage)
            return E_POINTER;
        std::string out;
        putI32(out, std::int32_t(refs_.size()));
        for (const auto& r : refs_) {
            putI32(out, r->id);
            putI32(out, r->kind);
            putI32(out, r->parent ? r->parent->id : 0);
            putI32(out, r->state);
            putText(out, r->folder);
            putText(out, r->name);
            putText(out, r->text);
        }
        IStream* s = nullptr;
        HRESULT hr = storage->CreateStream(kXReferenceStreamName, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0,
                                           0, &s);
        if (FAILED(hr) || !s)
            return FAILED(hr) ? hr : E_FAIL;
        ULONG written = 0;
        hr = s->Write(out.data(), ULONG(out.size()), &written);
        s->Release();
        if (SUCCEEDED(hr) && written != out.size())
            hr = STG_E_WRITEFAULT;
        return hr;
    }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }

    // IXReferenceHelperStorage.
    HRESULT GetStreamName(BSTR* name) override
    {
        if (!name)
            return E_POINTER;
        *name = SysAllocString(kXReferenceStreamName);
        return S_OK;
    }
    HRESULT GetLoadedCount(std::int32_t* n) override
    {
        if (!n)
            return E_POINTER;
        *n = loads_;
        return S_OK;
    }
    HRESULT IsLoaded(std::int32_t* loaded) override
    {
        if (!loaded)
            return E_POINTER;
        *loaded = loads_ > 0;
        return S_OK;
    }
    HRESULT Reset() override
    {
        loads_ = 0;
        return Clear();
    }
    HRESULT GetLoader(IXReferenceHelperPlaceHolder** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        KvComObject<Loader>* loader = nullptr;
        const HRESULT hr = KvComObject<Loader>::createInstance(&loader);
        if (FAILED(hr))
            return hr;
        loader->bind(this);
        loader->AddRef();
        *out = loader;
        return S_OK;
    }

    // IXReferenceFinder.
    HRESULT FindById(std::int32_t id, IXReference** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        for (const auto& r : refs_)
            if (r->id == id)
                return give(r.get(), out);
        return S_FALSE;
    }

    // IConnectionPointContainer.
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override
    {
        return kvEnumConnectionPoints({&events_}, out);
    }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override
    {
        return kvFindConnectionPoint({&events_}, iid, out);
    }

    // A folder that starts with "$(NAME)" gets the environment value the
    // subscribers answer for NAME in its place.
    std::string expand(const std::string& folder)
    {
        if (folder.rfind("$(", 0) != 0)
            return folder;
        const auto close = folder.find(')');
        if (close == std::string::npos)
            return folder;
        KvComObject<Answer>* answer = nullptr;
        if (FAILED(KvComObject<Answer>::createInstance(&answer)))
            return folder;
        KvComPtr<IXReferenceValueCallback> hold(answer);
        KvBstr name(folder.substr(2, close - 2));
        events_.fire<IXReferenceEvents>([&](IXReferenceEvents* e) { return e->EnvironmentValue(name, hold); });
        return answer->given ? answer->value + folder.substr(close + 1) : folder;
    }

    std::vector<KvComPtr<Reference>> refs_;

private:
    static HRESULT give(Reference* r, IXReference** out)
    {
        *out = r;
        r->AddRef();
        return S_OK;
    }
    Reference* ownRef(IXReference* item)
    {
        for (const auto& r : refs_)
            if (static_cast<IXReference*>(r.get()) == item)
                return r.get();
        return nullptr;
    }
    Reference* add(std::int32_t kind, Reference* parent, std::string folder, std::string name, std::string text,
                   std::int32_t id)
    {
        KvComObject<Reference>* r = nullptr;
        if (FAILED(KvComObject<Reference>::createInstance(&r)))
            return nullptr;
        r->kind = kind;
        r->parent = parent;
        r->folder = std::move(folder);
        r->name = std::move(name);
        r->text = std::move(text);
        r->id = id ? id : nextId_++;
        nextId_ = std::max(nextId_, r->id + 1);
        r->owner = this;
        refs_.emplace_back(r);
        return r;
    }
    // All or nothing: the records are checked before any is added.
    HRESULT readFrom(IStream* s)
    {
        struct Record {
            std::int32_t id, kind, parent, state;
            std::string folder, name, text;
        };
        Reader in(s);
        std::int32_t count = 0;
        if (!in.i32(count) || count < 0 || count > kXReferenceMaxCount)
            return STG_E_READFAULT;
        std::vector<Record> records;
        for (std::int32_t i = 0; i < count; ++i) {
            Record r{};
            if (!in.i32(r.id) || !in.i32(r.kind) || !in.i32(r.parent) || !in.i32(r.state) || !in.text(r.folder) ||
                !in.text(r.name) || !in.text(r.text))
                return STG_E_READFAULT;
            const bool parentKind = r.kind == 0 || r.kind == 3;
            const bool parentKnown = std::any_of(records.begin(), records.end(), [&](const Record& p) {
                return p.id == r.parent && (p.kind == 0 || p.kind == 3);
            });
            if (r.id < 1000 || (parentKind ? r.parent != 0 : (r.kind < 1 || r.kind > 2 || !parentKnown)))
                return STG_E_READFAULT;
            records.push_back(std::move(r));
        }
        for (Record& r : records) {
            bool known = false;
            for (const auto& have : refs_)
                known = known || have->id == r.id;
            if (known)
                continue;
            Reference* parent = nullptr;
            for (const auto& have : refs_)
                if (have->id == r.parent)
                    parent = have.get();
            if (Reference* made = add(r.kind, parent, r.folder, r.name, r.text, r.id))
                made->state = r.state;
        }
        return S_OK;
    }

    KvConnectionPoint events_;
    std::int32_t nextId_ = 1000;
    std::int32_t loads_ = 0;
};

HRESULT Loader::LoadFrom(IStorage* storage)
{
    KvComPtr<IPersistStorage> persist;
    if (!helper_ || FAILED(helper_->QueryInterface(kv_iid_of<IPersistStorage>, persist.putVoid())))
        return E_FAIL;
    return persist->Load(storage);
}

HRESULT Reference::GetSubItemCount(std::int32_t* out)
{
    if (!out)
        return E_POINTER;
    *out = 0;
    if (owner)
        for (const auto& r : owner->refs_)
            *out += r->parent.get() == this;
    return S_OK;
}

HRESULT Reference::GetSubItem(std::int32_t index, IXReference** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (owner)
        for (const auto& r : owner->refs_)
            if (r->parent.get() == this && index-- == 0) {
                *out = r.get();
                r->AddRef();
                return S_OK;
            }
    return E_INVALIDARG;
}

HRESULT Reference::GetPath(BSTR* out)
{
    const std::string f = parent ? parent->folder : folder;
    const std::string expanded = owner ? owner->expand(f) : f;
    if (name.empty())
        return giveText(expanded, out);
    return giveText(expanded.empty() ? name : expanded + "/" + name, out);
}

HRESULT Reference::FindPath(BSTR text, BSTR separators, std::int32_t start, std::int32_t* position)
{
    if (!position)
        return E_POINTER;
    const std::string t = utf8(text), seps = utf8(separators);
    *position = std::int32_t(t.size());
    if (start < 0 || std::size_t(start) > t.size())
        return E_INVALIDARG;
    for (std::size_t at = std::size_t(start); at < t.size();) {
        std::size_t end = t.find_first_of(seps, at);
        if (end == std::string::npos)
            end = t.size();
        if (!name.empty() && t.compare(at, end - at, name) == 0) {
            *position = std::int32_t(end);
            return S_OK;
        }
        at = end + 1;
    }
    return S_FALSE;
}

} // namespace

HRESULT xrefHelperRegisterClasses()
{
    return kvRegisterStdClass<Helper>(CLSID_XReferenceHelper, kXReferenceHelperProgId);
}
