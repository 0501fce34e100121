// Conversions between the application's internal identities (entity
// identifiers, history parameters) and the automation identities
// (ISmartId) that clients, commands and interaction elements use.
#pragma once

#include "core/seams/automation_interfaces.h"
#include "spacekit/spacekit.h"

class Pt3d;
class Vect3d;

// The automation entity: its identifiers.
struct IKVEntityId : IDispatch {
    virtual HRESULT get_Id(LONG* out) = 0;
    virtual HRESULT get_RelId(LONG* out) = 0;

protected:
    ~IKVEntityId() = default;
};
KV_DEFINE_IID(IKVEntityId, "{59F2B1D3-4E25-11D4-BE09-0050040DAC32}");

// The identifier service: resolves a smart identifier to the automation
// object of what it names.
struct IKVIder : IDispatch {
    virtual HRESULT Sid2Entity(ISmartId* id, IKVEntityId** out) = 0;
    virtual HRESULT Sid2HistoryEvent(ISmartId* id, IDispatch** out) = 0;

protected:
    ~IKVIder() = default;
};
KV_DEFINE_IID(IKVIder, "{59F2B1D5-4E25-11D4-BE09-0050040DAC32}");

HRESULT kv_ent_to_smart_id(LONG entity, ISmartId** out);
// One function for each parametric-reference interface; riid names it.
HRESULT kv_hpar_to_parref(void* historyParameter, REFIID riid, void** out);
HRESULT kv_smart_id_to_id(ISmartId* id, LONG* out);
HRESULT kv_smart_id_to_rel_id(ISmartId* id, LONG* out);
HRESULT kv_smart_id_entity_smart_id(IUnknown* object, ISmartId** out);
HRESULT kv_smart_id_event_smart_id(IUnknown* object, ISmartId** out);
HRESULT kv_ivector_to_vect(IVector* vector, Vect3d& out);
HRESULT kv_iaxis_to_axis(IAxis* axis, Vect3d& direction, Pt3d& origin);
