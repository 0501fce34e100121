#include "com/service_dictionary.h"

#include "com/bstr.h"
#include "com/class_factory.h"
#include "com/class_registry.h"
#include "com/com_object.h"
#include "com/dispatch_stub.h"
#include "com/safearray.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One line per call on standard error when KV_STANDIN_TRACE is 1: the
// dictionary is an outside component of the system.
void trace(const char* op, const VARIANT* key = nullptr)
{
    const char* v = std::getenv("KV_STANDIN_TRACE");
    if (!v || std::strcmp(v, "1") != 0)
        return;
    std::string k;
    if (key && key->vt == VT_BSTR)
        k = kvBstrToUtf8(key->bstrVal);
    std::fflush(stdout);
    if (k.empty())
        std::fprintf(stderr, "kv-trace: Scripting.Dictionary %s\n", op);
    else
        std::fprintf(stderr, "kv-trace: Scripting.Dictionary %s %s\n", op, k.c_str());
    std::fflush(stderr);
}

char16_t foldCase(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c + (u'a' - u'A'));
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) // Latin-1 capitals
        return static_cast<char16_t>(c + 0x20);
    return c;
}

// Resolves a by-reference key to the value it names.
const VARIANT* deref(const VARIANT* v)
{
    while (v && v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
        v = v->pvarVal;
    return v;
}

bool isNumber(VARTYPE vt)
{
    switch (vt) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4:
    case VT_INT: case VT_UINT: case VT_I8: case VT_UI8: case VT_R4: case VT_R8:
    case VT_BOOL: case VT_DATE:
        return true;
    default:
        return false;
    }
}

bool numberOf(const VARIANT* v, double& out)
{
    KvVariant tmp;
    if (FAILED(VariantChangeType(&tmp, v, 0, VT_R8)))
        return false;
    out = tmp.dblVal;
    return true;
}

IUnknown* identityOf(const VARIANT* v)
{
    IUnknown* p = v->vt == VT_DISPATCH ? static_cast<IUnknown*>(v->pdispVal) : v->punkVal;
    if (!p)
        return nullptr;
    IUnknown* id = nullptr;
    if (FAILED(p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&id))) || !id)
        return p;
    id->Release(); // only the address is compared
    return id;
}

// Used through its dual interface only.
class ServiceDictionary : public KvDispatchStub<IDictionary> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IDictionary>, KvEntryVia<IDispatch, IDictionary>>;

    HRESULT putref_Item(VARIANT* key, VARIANT* item) override { return put_Item(key, item); }

    HRESULT put_Item(VARIANT* key, VARIANT* item) override
    {
        trace("put_Item", deref(key));
        if (!key || !item)
            return E_POINTER;
        if (Entry* e = find(deref(key)))
            return VariantCopy(&e->item, deref(item));
        return append(deref(key), deref(item));
    }

    HRESULT get_Item(VARIANT* key, VARIANT* item) override
    {
        trace("get_Item", deref(key));
        if (!key || !item)
            return E_POINTER;
        Entry* e = find(deref(key));
        if (!e)
            return CTL_E_ELEMENTNOTFOUND;
        return VariantCopy(item, &e->item);
    }

    HRESULT Add(VARIANT* key, VARIANT* item) override
    {
        trace("Add", deref(key));
        if (!key || !item)
            return E_POINTER;
        if (find(deref(key)))
            return CTL_E_KEYALREADYEXISTS;
        return append(deref(key), deref(item));
    }

    HRESULT get_Count(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<LONG>(entries_.size());
        return S_OK;
    }

    HRESULT Exists(VARIANT* key, VARIANT_BOOL* exists) override
    {
        trace("Exists", deref(key));
        if (!key || !exists)
            return E_POINTER;
        *exists = find(deref(key)) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    HRESULT Items(VARIANT* out) override { return toArray(out, false); }
    HRESULT Keys(VARIANT* out) override { return toArray(out, true); }

    HRESULT put_Key(VARIANT* key, VARIANT* newKey) override
    {
        if (!key || !newKey)
            return E_POINTER;
        Entry* e = find(deref(key));
        if (!e)
            return CTL_E_ELEMENTNOTFOUND;
        Entry* clash = find(deref(newKey));
        if (clash && clash != e)
            return CTL_E_KEYALREADYEXISTS;
        return VariantCopy(&e->key, deref(newKey));
    }

    HRESULT Remove(VARIANT* key) override
    {
        trace("Remove", deref(key));
        if (!key)
            return E_POINTER;
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (same(&it->key, deref(key))) {
                entries_.erase(it);
                return S_OK;
            }
        }
        return CTL_E_ELEMENTNOTFOUND;
    }

    HRESULT RemoveAll() override
    {
        trace("RemoveAll");
        // Move the entries out first: releasing an item may call back into
        // the dictionary.
        std::vector<Entry> old;
        old.swap(entries_);
        return S_OK;
    }

    HRESULT put_CompareMode(CompareMethod mode) override
    {
        if (!entries_.empty())
            return CTL_E_ILLEGALFUNCTIONCALL;
        if (mode < BinaryCompare || mode > DatabaseCompare)
            return E_INVALIDARG;
        mode_ = mode;
        return S_OK;
    }

    HRESULT get_CompareMode(CompareMethod* mode) override
    {
        if (!mode)
            return E_POINTER;
        *mode = mode_;
        return S_OK;
    }

    HRESULT _NewEnum(IUnknown** e) override
    {
        if (e)
            *e = nullptr;
        return E_NOTIMPL;
    }

    HRESULT get_HashVal(VARIANT* key, VARIANT* hash) override
    {
        if (!key || !hash)
            return E_POINTER;
        const VARIANT* k = deref(key);
        ULONG h = 0;
        if (k->vt == VT_BSTR) {
            const UINT n = SysStringLen(k->bstrVal);
            for (UINT i = 0; i < n; ++i) {
                const char16_t c = mode_ == BinaryCompare ? k->bstrVal[i] : foldCase(k->bstrVal[i]);
                h = h * 31 + c;
            }
        } else if (double d = 0; isNumber(k->vt) && numberOf(k, d)) {
            h = static_cast<ULONG>(static_cast<std::int64_t>(d));
        }
        VariantClear(hash);
        hash->vt = VT_I4;
        hash->lVal = static_cast<LONG>(h % 1201);
        return S_OK;
    }

private:
    struct Entry {
        KvVariant key;
        KvVariant item;
    };

    bool same(const VARIANT* a, const VARIANT* b) const
    {
        if (a->vt == VT_BSTR && b->vt == VT_BSTR) {
            const UINT na = SysStringLen(a->bstrVal), nb = SysStringLen(b->bstrVal);
            if (na != nb)
                return false;
            for (UINT i = 0; i < na; ++i) {
                char16_t x = a->bstrVal[i], y = b->bstrVal[i];
                if (mode_ != BinaryCompare) {
                    x = foldCase(x);
                    y = foldCase(y);
                }
                if (x != y)
                    return false;
            }
            return true;
        }
        if (isNumber(a->vt) && isNumber(b->vt)) {
            double x = 0, y = 0;
            return numberOf(a, x) && numberOf(b, y) && x == y;
        }
        const bool objA = a->vt == VT_DISPATCH || a->vt == VT_UNKNOWN;
        const bool objB = b->vt == VT_DISPATCH || b->vt == VT_UNKNOWN;
        if (objA && objB)
            return identityOf(a) == identityOf(b);
        return (a->vt == VT_EMPTY && b->vt == VT_EMPTY) || (a->vt == VT_NULL && b->vt == VT_NULL);
    }

    Entry* find(const VARIANT* key)
    {
        if (!key)
            return nullptr;
        for (auto& e : entries_)
            if (same(&e.key, key))
                return &e;
        return nullptr;
    }

    HRESULT append(const VARIANT* key, const VARIANT* item)
    {
        if (key->vt & (VT_ARRAY | VT_BYREF))
            return CTL_E_ILLEGALFUNCTIONCALL; // arrays are not keys
        Entry e;
        HRESULT hr = VariantCopy(&e.key, key);
        if (SUCCEEDED(hr))
            hr = VariantCopy(&e.item, item);
        if (FAILED(hr))
            return hr;
        entries_.push_back(std::move(e));
        return S_OK;
    }

    HRESULT toArray(VARIANT* out, bool keys)
    {
        if (!out)
            return E_POINTER;
        SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(entries_.size()));
        if (!sa)
            return E_OUTOFMEMORY;
        for (LONG i = 0; i < static_cast<LONG>(entries_.size()); ++i) {
            HRESULT hr = SafeArrayPutElement(sa, &i, keys ? &entries_[i].key : &entries_[i].item);
            if (FAILED(hr)) {
                SafeArrayDestroy(sa);
                return hr;
            }
        }
        VariantClear(out);
        out->vt = VT_ARRAY | VT_VARIANT;
        out->parray = sa;
        return S_OK;
    }

    std::vector<Entry> entries_;
    CompareMethod mode_ = BinaryCompare;
};

} // namespace

HRESULT kvNewServiceDictionaryFactory(IClassFactory** out)
{
    return kvMakeClassFactory<KvStdClassFactory, ServiceDictionary>(out);
}

HRESULT kvCreateServiceDictionary(IDictionary** out)
{
    if (!out)
        return E_POINTER;
    return KvComObject<ServiceDictionary>::createInstance(kv_iid_of<IDictionary>,
                                                          reinterpret_cast<void**>(out));
}

HRESULT kvDictionaryAddObject(IDictionary* dict, const char* key, IDispatch* item)
{
    if (!dict || !key)
        return E_POINTER;
    KvVariant k(key);
    KvVariant v(item);
    return dict->Add(&k, &v);
}

bool kvDictionaryExists(IDictionary* dict, const char* key)
{
    if (!dict || !key)
        return false;
    KvVariant k(key);
    VARIANT_BOOL b = VARIANT_FALSE;
    return SUCCEEDED(dict->Exists(&k, &b)) && b == VARIANT_TRUE;
}

HRESULT kvDictionaryGet(IDictionary* dict, const char* key, VARIANT* item)
{
    if (!dict || !key || !item)
        return E_POINTER;
    KvVariant k(key);
    return dict->get_Item(&k, item);
}

HRESULT kvDictionaryRemove(IDictionary* dict, const char* key)
{
    if (!dict || !key)
        return E_POINTER;
    KvVariant k(key);
    return dict->Remove(&k);
}
