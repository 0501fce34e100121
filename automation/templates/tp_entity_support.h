// The bodies of the entity layer's automation members, shared by every
// entity kind; they work on the wrapper's internal entity object.
//
// A failing internal status answers E_FAIL (a value refused by an attribute
// put E_INVALIDARG), so that no failure passes SUCCEEDED.
#pragma once

#include "com/kv_appl_typelib.h"
#include "model/plugin/kv_entity.h"

HRESULT tpStatusResult(const YrStatus& status);
HRESULT tpStatic(KvEntity& entity, VARIANT_BOOL* out);
HRESULT tpDrivingDimension(KvEntity& entity, SAFEARRAY** out);
HRESULT tpUpdate(KvEntity& entity);
HRESULT tpSetMove(KvEntity& entity, IMatrix* motion);
HRESULT tpDraw(KvEntity& entity);
HRESULT tpBlankGet(KvEntity& entity, VARIANT_BOOL* out);
HRESULT tpBlankPut(KvEntity& entity, VARIANT_BOOL value);
// Display attributes: 0 layer, 1 colour, 2 line type, 3 line width.
HRESULT tpAttributeGet(KvEntity& entity, int which, LONG* out);
HRESULT tpAttributePut(KvEntity& entity, int which, LONG value);
HRESULT tpBbox(KvEntity& entity, IBoundingBox** out);
HRESULT tpId(KvEntity& entity, bool relative, LONG* out);
HRESULT tpIsDeleted(KvEntity& entity, VARIANT_BOOL* out);
