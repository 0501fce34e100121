// An enumerator of VARIANTs over a snapshot of a collection's items: each
// item is held with a reference from the moment the enumerator is made and
// handed out in a VARIANT of the given type (VT_UNKNOWN or VT_DISPATCH) with
// a reference of its own.
#pragma once

#include "com/com_object.h"
#include "com/enum_variant.h"

#include <vector>

template <class T, VARTYPE Vt> class KvSnapshotEnum : public IEnumVARIANT {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IEnumVARIANT>>;

    explicit KvSnapshotEnum(const std::vector<T*>& items)
    {
        for (T* i : items)
            items_.emplace_back(i);
    }

    // A new enumerator over items, as IUnknown.
    static HRESULT create(const std::vector<T*>& items, IUnknown** out)
    {
        if (!out)
            return E_POINTER;
        return KvComObject<KvSnapshotEnum>::createInstance(IID_IUnknown, reinterpret_cast<void**>(out), items);
    }

    HRESULT Next(ULONG count, VARIANT* out, ULONG* fetched) override
    {
        if (!out)
            return E_POINTER;
        ULONG n = 0;
        for (; n < count && pos_ < items_.size(); ++n, ++pos_) {
            VariantInit(&out[n]);
            out[n].vt = Vt;
            if constexpr (Vt == VT_DISPATCH) {
                out[n].pdispVal = items_[pos_].get();
                out[n].pdispVal->AddRef();
            } else {
                items_[pos_]->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&out[n].punkVal));
            }
        }
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        pos_ += count;
        if (pos_ > items_.size()) {
            pos_ = items_.size();
            return S_FALSE;
        }
        return S_OK;
    }
    HRESULT Reset() override
    {
        pos_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumVARIANT** out) override
    {
        if (!out)
            return E_POINTER;
        std::vector<T*> raw;
        for (auto& i : items_)
            raw.push_back(i.get());
        return KvComObject<KvSnapshotEnum>::createInstance(kv_iid_of<IEnumVARIANT>, reinterpret_cast<void**>(out),
                                                            raw);
    }

private:
    std::vector<KvComPtr<T>> items_;
    std::size_t pos_ = 0;
};
