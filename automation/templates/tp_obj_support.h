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
// A new array (VT_DISPATCH, lower bound 0) in *out of the automation faces
// of the wrappers in the list (null for an object that is no wrapper);
// E_OUTOFMEMORY, or the first failing store with the array kept in *out.
template <class P>
HRESULT tpWrapperArray(const YrArray<P>& list, SAFEARRAY** out)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(list.size()));
    if (!array)
        return E_OUTOFMEMORY;
    *out = array;
    for (int i = 0; i < list.size(); ++i) {
        IDispatch* face = dynamic_cast<IObject*>(list[i].get());
        const LONG index = i;
        const HRESULT hr = SafeArrayPutElement(array, &index, face);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// The internal object's properties as an array of their automation faces.
HRESULT tpProperties(KvObj& object, SAFEARRAY** out);
// The object's document as IDocument.
HRESULT tpDocument(KvObj& object, IDocument** out);
// The object's own ISmartId (trick non-zero) or the flyweight factory's
// object for it.
HRESULT tpSmartId(IUnknown* self, int trick, IDispatch** out);
// The identity of the component that holds the object.
HRESULT tpComponent(KvObj& object, ISmartId** out);
