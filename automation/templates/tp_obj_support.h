// The bodies of the object layer's automation members, shared by every
// kind of wrapper: they work on the wrapper's plug-in face (so that a
// refinement's replacement of a plug-in operation takes part) or on its
// internal object.
#pragma once

#include "com/kv_appl_typelib.h"
#include "model/plugin/kv_obj.h"

// Success code of Component for an object that lies in no component.
inline constexpr HRESULT TP_NO_COMPONENT = static_cast<HRESULT>(4317);

// Reads a parameter through the typed getters of face, in the order int,
// double, string, point, vector, entity; the first that succeeds decides.
HRESULT tpParameterGet(YrObj* face, long code, VARIANT* out);
// Writes a parameter by the variant's type through the typed setters.
HRESULT tpParameterPut(YrObj* face, long code, const VARIANT& value);
// The internal object's properties as an array of their automation faces.
HRESULT tpProperties(KvObj& object, SAFEARRAY** out);
// The object's document as IDocument.
HRESULT tpDocument(KvObj& object, IDocument** out);
// The object's own ISmartId (trick non-zero) or the flyweight factory's
// object for it.
HRESULT tpSmartId(IUnknown* self, int trick, IDispatch** out);
// The identity of the component that holds the object.
HRESULT tpComponent(KvObj& object, ISmartId** out);
