// The identifier service's own members. Cells, history events, parameter
// references and snap points have no automation classes yet, so a smart id
// is resolved only when it is an entity wrapper.
#include "automation/services/identifier_service.h"

#include "automation/document_model/kv_document.h"
#include "automation/templates/pr_kv_obj.h"
#include "com/com_object.h"
#include "model/entparams/yrp_entity.h"
#include "model/plugin/doc_context_switch.h"
#include "model/plugin/kv_entity.h"

namespace {

KvComPtr<IKVEntity> entityFace(IUnknown* id)
{
    KvComPtr<IKVEntity> entity;
    if (id)
        id->QueryInterface(kv_iid_of<IKVEntity>, entity.putVoid());
    return entity;
}

// The wrapper's internal entity object, null for objects not of the core.
KvEntity* internalEntity(IKVEntity* entity)
{
    auto* holder = dynamic_cast<KvObjHolder*>(entity);
    return holder ? dynamic_cast<KvEntity*>(holder->internalObject()) : nullptr;
}

bool sameObject(IUnknown* a, IUnknown* b)
{
    if (a == b)
        return true;
    KvComPtr<IUnknown> ua;
    KvComPtr<IUnknown> ub;
    if (FAILED(a->QueryInterface(kv_iid_of<IUnknown>, ua.putVoid())) ||
        FAILED(b->QueryInterface(kv_iid_of<IUnknown>, ub.putVoid())))
        return false;
    return ua.get() == ub.get();
}

// The level of an object: its work area, else its component path.
struct Level {
    yrw_area_s* area = nullptr;
    const CompPath* path = nullptr;
};

HRESULT levelOf(IUnknown* id, Level& out)
{
    KvComPtr<IObject> object;
    if (FAILED(id->QueryInterface(kv_iid_of<IObject>, object.putVoid())) || !object)
        return E_FAIL;
    auto* privateFace = dynamic_cast<PrKvObj*>(object.get());
    if (!privateFace)
        return E_FAIL;
    YrStatus status;
    KvObjLocalizer* locator = privateFace->getLocalizer(&status);
    out.area = locator->workArea();
    out.path = out.area ? nullptr : privateFace->getPath(&status);
    return S_OK;
}

} // namespace

HRESULT CKVIder::Equiv(ISmartId* si1, ISmartId* si2, VARIANT_BOOL* pVal)
{
    if (!pVal || !si1 || !si2)
        return E_POINTER;
    *pVal = VARIANT_FALSE;
    // Two faces of one object are the same thing.
    if (sameObject(si1, si2)) {
        *pVal = VARIANT_TRUE;
        return S_OK;
    }
    // Distinct entity objects are never equivalent; any other kind would
    // have to resolve to an entity or a parameter reference first, and no
    // other kind can be resolved yet.
    return S_OK;
}

HRESULT CKVIder::Sid2Entity(ISmartId* isi, IKVEntity** pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = nullptr;
    if (!isi)
        return E_POINTER;
    KvComPtr<IKVEntity> entity = entityFace(isi);
    if (!entity)
        return E_NOINTERFACE;
    *pVal = entity.detach();
    return S_OK;
}

HRESULT CKVIder::Sid2HistoryEvent(ISmartId* isi, IKVHEvent** pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = nullptr;
    KvComPtr<IKVEntity> entity;
    const HRESULT hr = Sid2Entity(isi, entity.put());
    if (FAILED(hr))
        return hr;
    // The entity kinds that name a history event are classes of their own,
    // none of which exists yet.
    return internalEntity(entity.get()) ? E_UNEXPECTED : E_FAIL;
}

HRESULT CKVIder::get_SearchActive(VARIANT_BOOL* pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = searchActive_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CKVIder::put_SearchActive(VARIANT_BOOL value)
{
    searchActive_ = value != 0;
    return S_OK;
}

HRESULT CKVIder::get_CheckVertex(VARIANT_BOOL* pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = checkVertex_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CKVIder::put_CheckVertex(VARIANT_BOOL value)
{
    checkVertex_ = value != 0;
    return S_OK;
}

HRESULT CKVIder::Sid2Parent(ISmartId* isi, ISmartId** pVal)
{
    if (!isi || !pVal)
        return E_POINTER;
    *pVal = nullptr;
    KvComPtr<IKVEntity> entity;
    if (FAILED(Sid2Entity(isi, entity.put())) || !entity)
        return S_FALSE;
    KvEntity* internal = internalEntity(entity.get());
    if (!internal || !internal->getDocument())
        return E_FAIL;
    KvDocument* document = kvDocumentOf(internal->getDocument());
    if (!document)
        return E_FAIL;
    LONG id = 0;
    HRESULT hr = entity->get_Id(&id);
    if (FAILED(hr))
        return hr;
    DocContextSwitch context(*internal, 0);
    if (context.failure() != 0)
        return E_FAIL;
    int parent = 0;
    if (yrp_get_eiv(static_cast<int>(id), EP_ENT_PID, &parent) != 0 || parent == 0)
        return S_FALSE;
    YrObj* object = document->objectForEntity(parent);
    if (!object)
        return S_FALSE;
    hr = object->QueryInterface(kv_iid_of<ISmartId>, reinterpret_cast<void**>(pVal));
    object->Release();
    if (FAILED(hr))
        return hr;
    return *pVal ? S_OK : S_FALSE;
}

HRESULT CKVIder::SameHierLevel(ISmartId* si1, ISmartId* si2, VARIANT_BOOL* pVal)
{
    if (!pVal || !si1 || !si2)
        return E_POINTER;
    *pVal = VARIANT_FALSE;
    Level a;
    Level b;
    if (FAILED(levelOf(si1, a)) || FAILED(levelOf(si2, b)))
        return E_FAIL;
    if (a.area || b.area)
        *pVal = a.area == b.area ? VARIANT_TRUE : VARIANT_FALSE;
    else
        *pVal = sameCompPath(a.path, b.path) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
