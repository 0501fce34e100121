// The identifier service (CKVIder): other views of what a smart identifier
// names. Equiv, Sid2Entity, Sid2HistoryEvent, Sid2Parent, SameHierLevel and
// the two flags are answered here; the link, cell, kernel-object,
// parameter-reference and snap-point members answer E_NOTIMPL until their
// classes exist.
#pragma once

#include "com/kv_appl_typelib.h"

class CKVIder : public KvUnimplemented_IKVIder<CKVIder> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IKVIder>, KvEntryVia<IDispatch, IKVIder>>;

    HRESULT Equiv(ISmartId* si1, ISmartId* si2, VARIANT_BOOL* pVal) override;
    HRESULT Sid2Entity(ISmartId* isi, IKVEntity** pVal) override;
    HRESULT Sid2HistoryEvent(ISmartId* isi, IKVHEvent** pVal) override;
    HRESULT get_SearchActive(VARIANT_BOOL* pVal) override;
    HRESULT put_SearchActive(VARIANT_BOOL value) override;
    HRESULT get_CheckVertex(VARIANT_BOOL* pVal) override;
    HRESULT put_CheckVertex(VARIANT_BOOL value) override;
    HRESULT Sid2Parent(ISmartId* isi, ISmartId** pVal) override;
    HRESULT SameHierLevel(ISmartId* si1, ISmartId* si2, VARIANT_BOOL* pVal) override;

    bool searchActive() const { return searchActive_; }
    bool checkVertex() const { return checkVertex_; }

private:
    bool searchActive_ = true;
    bool checkVertex_ = true;
};
