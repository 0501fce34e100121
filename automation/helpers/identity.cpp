#include "automation/helpers/identity.h"

#include "com/com_object.h"
#include "core/app/application.h"
#include "core/seams/application_neighbours.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"

namespace {

// The active document of the application the service layer holds; null
// when there is none.
KvComPtr<IDispatch> activeDocument()
{
    KvComPtr<IDispatch> document;
    if (IApplication* app = theApplication())
        app->get_ActiveDocument(document.put());
    return document;
}

HRESULT smartIdToEntityValue(ISmartId* id, LONG* out, bool relative)
{
    if (!out)
        return E_POINTER;
    *out = 0;
    if (!id)
        return S_OK;
    IKVIder* ider = theIder();
    if (!ider)
        return E_FAIL;
    KvComPtr<IKVEntity> entity;
    HRESULT hr = ider->Sid2Entity(id, entity.put());
    if (FAILED(hr))
        return hr;
    if (!entity)
        return E_FAIL;
    LONG value = 0;
    hr = relative ? entity->get_RelId(&value) : entity->get_Id(&value);
    if (SUCCEEDED(hr))
        *out = value;
    return hr;
}

template <class Resolve>
HRESULT wholeSmartId(IUnknown* object, ISmartId** out, Resolve resolve)
{
    if (!object || !out)
        return E_POINTER;
    *out = nullptr;
    KvComPtr<ISmartId> id;
    if (FAILED(object->QueryInterface(kv_iid_of<ISmartId>, id.putVoid())))
        return E_FAIL;
    IKVIder* ider = theIder();
    if (!ider)
        return E_FAIL;
    KvComPtr<IDispatch> whole;
    HRESULT hr = resolve(ider, id.get(), whole);
    if (FAILED(hr))
        return hr;
    if (!whole)
        return E_FAIL;
    return whole->QueryInterface(kv_iid_of<ISmartId>, reinterpret_cast<void**>(out));
}

} // namespace

HRESULT kv_ent_to_smart_id(LONG entity, ISmartId** out)
{
    if (!out)
        return E_POINTER;
    KvComPtr<IDispatch> document = activeDocument();
    if (!document)
        return E_FAIL;
    IDispatch* object = documentEntityObject(document.get(), entity); // no reference
    if (!object)
        return E_FAIL;
    KvComPtr<IDispatch> hold(object);
    return object->QueryInterface(kv_iid_of<ISmartId>, reinterpret_cast<void**>(out));
}

HRESULT kv_hpar_to_parref(void* historyParameter, REFIID riid, void** out)
{
    if (!out)
        return E_POINTER;
    if (!theApplication())
        return E_FAIL;
    KvComPtr<IDispatch> document = activeDocument();
    if (!document)
        return E_FAIL;
    KvComPtr<IDispatch> object;
    documentParameterObject(document.get(), historyParameter, object.put());
    if (!object)
        return E_FAIL;
    return object->QueryInterface(riid, out);
}

HRESULT kv_smart_id_to_id(ISmartId* id, LONG* out)
{
    return smartIdToEntityValue(id, out, false);
}

HRESULT kv_smart_id_to_rel_id(ISmartId* id, LONG* out)
{
    return smartIdToEntityValue(id, out, true);
}

HRESULT kv_smart_id_entity_smart_id(IUnknown* object, ISmartId** out)
{
    return wholeSmartId(object, out, [](IKVIder* ider, ISmartId* id, KvComPtr<IDispatch>& whole) {
        KvComPtr<IKVEntity> entity;
        const HRESULT hr = ider->Sid2Entity(id, entity.put());
        whole = entity.get();
        return hr;
    });
}

HRESULT kv_smart_id_event_smart_id(IUnknown* object, ISmartId** out)
{
    return wholeSmartId(object, out, [](IKVIder* ider, ISmartId* id, KvComPtr<IDispatch>& whole) {
        // A history event's face is a dual interface: its pointer is also
        // its IDispatch.
        return ider->Sid2HistoryEvent(id, reinterpret_cast<IKVHEvent**>(whole.put()));
    });
}

HRESULT kv_ivector_to_vect(IVector* vector, Vect3d& out)
{
    if (!vector)
        return E_POINTER;
    double x, y, z, e;
    const HRESULT hr = vector->Get(&x, &y, &z, &e);
    if (SUCCEEDED(hr))
        out = Vect3d(x, y, z);
    return hr;
}

HRESULT kv_iaxis_to_axis(IAxis* axis, Vect3d& direction, Pt3d& origin)
{
    if (!axis)
        return E_POINTER;
    KvComPtr<IVector> v;
    HRESULT hr = axis->get_Vector(v.put());
    if (FAILED(hr))
        return hr;
    hr = kv_ivector_to_vect(v.get(), direction);
    if (FAILED(hr))
        return hr;
    KvComPtr<IPoint> p;
    hr = axis->get_Origin(p.put());
    if (FAILED(hr))
        return hr;
    double x, y, z, e;
    hr = p->Get(&x, &y, &z, &e);
    if (SUCCEEDED(hr))
        origin = Pt3d(x, y, z, e);
    return hr;
}
