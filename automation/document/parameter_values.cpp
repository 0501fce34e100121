#include "automation/document/parameter_values.h"

HRESULT kvParameterCode(SAFEARRAY* codes, LONG index, int& code)
{
    VARTYPE vt = VT_EMPTY;
    HRESULT hr = SafeArrayGetVartype(codes, &vt);
    if (FAILED(hr))
        return hr;
    if (vt == VT_I4 || vt == VT_INT) {
        LONG v = 0;
        hr = SafeArrayGetElement(codes, &index, &v);
        if (SUCCEEDED(hr))
            code = v;
        return hr;
    }
    if (vt != VT_VARIANT)
        return E_INVALIDARG;
    KvVariant v;
    hr = SafeArrayGetElement(codes, &index, &v);
    if (SUCCEEDED(hr))
        hr = v.changeType(VT_I4);
    if (SUCCEEDED(hr))
        code = v.lVal;
    return hr;
}
