// Service providers of the service layer: process-wide objects that know a
// service's key in the application's service dictionary and keep the
// service's interface once it has been looked up.
#pragma once

#include "com/com_object.h"
#include "com/service_dictionary.h"
#include "com/variant.h"
#include "services/panelhub.h"

#include <string>

namespace KVService {

template <class I>
class SmartDictionaryT {
public:
    SmartDictionaryT(IDictionary* dictionary, std::string key) : dictionary_(dictionary), key_(std::move(key)) {}

    // The dictionary's Exists for the key; E_POINTER without a dictionary.
    HRESULT exists(VARIANT_BOOL* found)
    {
        if (!dictionary_ || !found)
            return E_POINTER;
        KvVariant key(key_.c_str());
        return dictionary_->Exists(&key, found);
    }

    // Binds the service: S_FALSE when bound already, S_OK when found and
    // bound, E_POINTER without a dictionary, E_FAIL when the key is absent,
    // else the failure of Item or of the conversion.
    HRESULT resolve()
    {
        if (cached_)
            return S_FALSE;
        if (!dictionary_)
            return E_POINTER;
        VARIANT_BOOL found = VARIANT_FALSE;
        HRESULT hr = exists(&found);
        if (FAILED(hr))
            return hr;
        if (found == VARIANT_FALSE)
            return E_FAIL;
        KvVariant key(key_.c_str()), item;
        hr = dictionary_->get_Item(&key, &item);
        if (FAILED(hr))
            return hr;
        KvVariant unk;
        hr = VariantChangeType(&unk, &item, 0, VT_UNKNOWN);
        if (FAILED(hr))
            return hr;
        if (!unk.punkVal)
            return E_FAIL;
        hr = unk.punkVal->QueryInterface(kv_iid_of<I>, cached_.putVoid());
        return FAILED(hr) ? hr : S_OK;
    }

    // The service, bound first when needed; null when binding fails.
    I* get()
    {
        if (!cached_)
            resolve();
        return cached_.get();
    }

    // Forgets everything bound (the shut-down of the providers).
    void reset() { cached_.reset(); }

protected:
    KvComPtr<I> cached_;
    IDictionary* dictionary_;
    std::string key_;
};

// The provider of the GUI service and its three parts.
class PanelhubProvider : public SmartDictionaryT<IPanelhubPlugin> {
public:
    explicit PanelhubProvider(IDictionary* dictionary) : SmartDictionaryT(dictionary, "Panelhub") {}

    HRESULT resolveParts(bool addRef);
    // Part B, resolving the parts first when it is not bound yet.
    IPanelhubPartB* part3();
    IPanelhubPartA* partA() const { return partA_.get(); }
    IPanelhubPartC* partC() const { return partC_.get(); }

private:
    template <class P>
    HRESULT bindPart(KvComPtr<P>& part, HRESULT (IPanelhubPlugin::*method)(IUnknown**), bool addRef);

    KvComPtr<IPanelhubPartA> partA_;
    KvComPtr<IPanelhubPartB> partB_;
    KvComPtr<IPanelhubPartC> partC_;
};

template <class P>
HRESULT PanelhubProvider::bindPart(KvComPtr<P>& part, HRESULT (IPanelhubPlugin::*method)(IUnknown**), bool addRef)
{
    if (part) {
        // The caller keeps one more reference on the cached part.
        if (addRef)
            part->AddRef();
        return S_OK;
    }
    IPanelhubPlugin* service = get();
    if (!service)
        return E_FAIL;
    KvComPtr<IUnknown> raw;
    HRESULT hr = (service->*method)(raw.put());
    if (FAILED(hr))
        return hr;
    if (!raw)
        return E_FAIL;
    return raw->QueryInterface(kv_iid_of<P>, part.putVoid());
}

inline HRESULT PanelhubProvider::resolveParts(bool addRef)
{
    VARIANT_BOOL found = VARIANT_FALSE;
    if (FAILED(exists(&found)) || found == VARIANT_FALSE)
        return S_OK;
    HRESULT hr = bindPart(partA_, &IPanelhubPlugin::GetPartA, addRef);
    if (FAILED(hr))
        return hr;
    hr = bindPart(partB_, &IPanelhubPlugin::GetPartB, addRef);
    if (FAILED(hr))
        return hr;
    hr = bindPart(partC_, &IPanelhubPlugin::GetPartC, addRef);
    return FAILED(hr) ? hr : S_OK;
}

inline IPanelhubPartB* PanelhubProvider::part3()
{
    if (!partB_)
        resolveParts(false);
    return partB_.get();
}

} // namespace KVService
