// Global parameters read and written from outside: the typed operations of
// the plug-in interface and SetParameters / GetParameters of automation.

#include "automation/document/parameter_values.h"
#include "baselib/baselib.h"
#include "com/safearray.h"
#include "core/app/application.h"
#include "core/seams/application_neighbours.h"
#include "model/params/yrp_store.h"

#include <cstdio>
#include <string>

namespace {

// API codes answered or translated here.
constexpr int API_DEFAULT_FOLDER = 100000;
constexpr int API_LANGUAGE = 100001;
constexpr int API_INT_4309 = 100002;
constexpr int API_TEXT_28720 = 100183;
constexpr int API_TEXT_12297 = 100184;

void lowerLayer(YrStatus* status, int error)
{
    if (status)
        {
        status->value(YR_LOWER_LAYER);
        status->yrError(error);
    }
}

void begin(YrStatus* status)
{
    if (status)
        status->value(YR_OK);
}

bool ok(const YrStatus& s)
{
    return s.ok() != 0;
}

} // namespace

// ---- typed operations of the plug-in interface -------------------------------------

int CApplication::getInt(int code, YrStatus* status)
{
    begin(status);
    switch (code) {
    case 100185: return 64;
    case 100186: return 16;
    case 100187: return 1024;
    case API_INT_4309: code = 4309; break;
    default: break;
    }
    int value = 0;
    if (int e = yrp_get_giv(code, &value)) {
        lowerLayer(status, e);
        return 0;
    }
    return value;
}

void CApplication::setInt(int code, int value, YrStatus* status)
{
    begin(status);
    if (code == API_INT_4309)
        code = 4309;
    if (int e = yrp_set_giv(code, value))
        lowerLayer(status, e);
}

double CApplication::getDouble(int code, YrStatus* status)
{
    begin(status);
    double value = 0.0;
    if (int e = yrp_get_gdv(code, &value)) {
        lowerLayer(status, e);
        return 0.0;
    }
    return value;
}

void CApplication::setDouble(int code, double value, YrStatus* status)
{
    begin(status);
    if (int e = yrp_set_gdv(code, value))
        lowerLayer(status, e);
}

YrString CApplication::getString(int code, YrStatus* status)
{
    begin(status);
    if (code == API_LANGUAGE) {
        char letters[3] = {};
        if (int e = io_que_chr(0, 101, 2, letters)) {
            lowerLayer(status, e);
            return {};
        }
        switch (letters[0]) {
        case 'C': return "CHINESE";
        case 'E': return "ENGLISH";
        case 'F': return "FRENCH";
        case 'G': return "GERMAN";
        case 'I': return "ITALIAN";
        case 'J': return "JAPANESE";
        case 'K': return "KOREAN";
        case 'S': return "SPANISH";
        default: {
            char text[64];
            std::snprintf(text, sizeof text, "%s: %s", "UNKNOWN LANGUAGE", letters);
            return text;
        }
        }
    }
    if (code == API_DEFAULT_FOLDER)
        code = EP_CDIRD;
    else if (code == API_TEXT_28720)
        code = 28720;
    else if (code == API_TEXT_12297)
        code = EP_DIRROOT;
    // The whole stored text (the store keeps at most YRP_TEXT_SIZE bytes):
    // a long path is not cut on its way out.
    std::string buffer(YRP_TEXT_SIZE, '\0');
    if (int e = yrp_get_gcv(code, YRP_TEXT_SIZE, buffer.data())) {
        lowerLayer(status, e);
        return {};
    }
    return buffer.c_str();
}

void CApplication::setString(int code, const YrString& value, YrStatus* status)
{
    begin(status);
    if (code == API_LANGUAGE) {
        if (status)
            status->value(YR_READ_ONLY);
        return;
    }
    if (code == API_DEFAULT_FOLDER)
        code = EP_CDIRD;
    if (int e = yrp_set_gcv(code, value.c_str()))
        lowerLayer(status, e);
}

Gpoint CApplication::getPoint(int, YrStatus* status)
{
    if (status)
        status->value(YR_NOT_SUPPORTED);
    return Gpoint();
}

void CApplication::setPoint(int, const Gpoint&, YrStatus* status)
{
    if (status)
        status->value(YR_NOT_SUPPORTED);
}

Gvector CApplication::getVector(int, YrStatus* status)
{
    if (status)
        status->value(YR_NOT_SUPPORTED);
    return Gvector();
}

void CApplication::setVector(int, const Gvector&, YrStatus* status)
{
    if (status)
        status->value(YR_NOT_SUPPORTED);
}

YrObj* CApplication::getEntity(int, YrStatus* status)
{
    if (status)
        status->value(YR_NOT_SUPPORTED);
    return nullptr;
}

void CApplication::setEntity(int, YrObj*, YrStatus* status)
{
    // The reference passed in belongs to this call; with no entity model
    // yet there is nothing to release it through.
    if (status)
        status->value(YR_NOT_SUPPORTED);
}

// ---- automation ----------------------------------------------------------------------

// Applies every element in order. An element that fails to apply ends the
// call with E_FAIL (the elements before it stay applied); an element whose
// code or value cannot be read, or an object of no known kind, is skipped
// and its failure is remembered; the first failure is the result.
HRESULT CApplication::SetParameters(SAFEARRAY* codes, SAFEARRAY* values)
{
    if (!codes || !values)
        return E_POINTER;
    LONG cl = 0, cu = 0, vl = 0, vu = 0;
    HRESULT hr = SafeArrayGetLBound(codes, 1, &cl);
    if (SUCCEEDED(hr))
        hr = SafeArrayGetUBound(codes, 1, &cu);
    if (SUCCEEDED(hr))
        hr = SafeArrayGetLBound(values, 1, &vl);
    if (SUCCEEDED(hr))
        hr = SafeArrayGetUBound(values, 1, &vu);
    if (FAILED(hr))
        return hr;
    if (cu - cl != vu - vl)
        return E_FAIL;
    if (!(values->fFeatures & FADF_VARIANT))
        return E_INVALIDARG;
    HRESULT result = S_OK;
    for (LONG i = 0; i <= vu - vl; ++i) {
        LONG valueIndex = vl + i;
        int c = 0;
        HRESULT element = kvParameterCode(codes, cl + i, c);
        KvVariant value;
        if (SUCCEEDED(element))
            element = SafeArrayGetElement(values, &valueIndex, &value);
        if (FAILED(element)) {
            if (SUCCEEDED(result))
                result = element;
            continue;
        }
        YrStatus status;
        switch (value.vt) {
        case VT_I2:
        case VT_I4:
        case VT_INT: {
            KvVariant v;
            v.changeType(VT_I4, &value);
            setInt(c, v.lVal, &status);
            if (!ok(status))
                return E_FAIL;
            break;
        }
        case VT_R8:
            setDouble(c, value.dblVal, &status);
            if (!ok(status))
                return E_FAIL;
            break;
        case VT_BSTR:
            setString(c, kvBstrToUtf8(value.bstrVal).c_str(), &status);
            if (!ok(status))
                return E_FAIL;
            break;
        case VT_DISPATCH: {
            double p[4] = {};
            void* object = nullptr;
            if (value.pdispVal && kvQueryPointObject(value.pdispVal, p)) {
                setPoint(c, Gpoint(p[0], p[1], p[2], p[3]), &status);
                if (!ok(status))
                    return E_FAIL;
            } else if (HRESULT q = kvQueryPlugInObject(value.pdispVal, &object); SUCCEEDED(q)) {
                setEntity(c, static_cast<YrObj*>(object), &status);
                if (!ok(status))
                    return E_FAIL;
            } else {
                kvQueryVectorObject(value.pdispVal); // recognised, and not applied
                if (SUCCEEDED(result))
                    result = q;
            }
            break;
        }
        default:
            break; // other types are skipped
        }
    }
    return result;
}

// Reads each code with the typed readers in order (integer, double, text,
// point, vector, entity) and stores the first that succeeds; an integer is
// stored as VT_I2 when it fits in 16 bits and as VT_I4 otherwise, so no
// value is cut. A code that no reader knows leaves VT_EMPTY.
HRESULT CApplication::GetParameters(SAFEARRAY* codes, SAFEARRAY** values)
{
    return kvGetParameters(*this, codes, values, true);
}
