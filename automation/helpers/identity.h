// Conversions between the application's internal identities (entity
// identifiers, history parameters) and the automation identities
// (ISmartId) that clients, commands and interaction elements use.
#pragma once

#include "core/seams/automation_interfaces.h"
#include "spacekit/spacekit.h"

class Pt3d;
class Vect3d;

// The identifier service (IKVIder) and the entity face (IKVEntity) come
// from the automation tables.
#include "com/kv_appl_typelib.h"

HRESULT kv_ent_to_smart_id(LONG entity, ISmartId** out);
// One function for each parametric-reference interface; riid names it.
HRESULT kv_hpar_to_parref(void* historyParameter, REFIID riid, void** out);
HRESULT kv_smart_id_to_id(ISmartId* id, LONG* out);
HRESULT kv_smart_id_to_rel_id(ISmartId* id, LONG* out);
HRESULT kv_smart_id_entity_smart_id(IUnknown* object, ISmartId** out);
HRESULT kv_smart_id_event_smart_id(IUnknown* object, ISmartId** out);
HRESULT kv_ivector_to_vect(IVector* vector, Vect3d& out);
HRESULT kv_iaxis_to_axis(IAxis* axis, Vect3d& direction, Pt3d& origin);
