// VARIANT lifetime, copying and type conversion.
#include "com/variant.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "com/safearray.h"
#include "com/unknown.h"

namespace {

bool isScalarType(VARTYPE t) {
    switch (t) {
    case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_DATE: case VT_BSTR:
    case VT_DISPATCH: case VT_ERROR: case VT_BOOL: case VT_UNKNOWN: case VT_I1:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8: case VT_INT:
    case VT_UINT:
        return true;
    default:
        return false;
    }
}

// A type a VARIANT may carry: EMPTY, NULL, a scalar, or a scalar (or
// VARIANT) by reference or as an array (an array also by reference).
bool isValidType(VARTYPE vt) {
    if (vt == VT_EMPTY || vt == VT_NULL) return true;
    if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) return false;
    const VARTYPE base = vt & VT_TYPEMASK;
    if (vt & (VT_ARRAY | VT_BYREF)) return isScalarType(base) || base == VT_VARIANT;
    return isScalarType(base);
}

bool isInterface(VARTYPE vt) { return vt == VT_DISPATCH || vt == VT_UNKNOWN; }

// The interface pointer of a VT_DISPATCH or VT_UNKNOWN value.
IUnknown* interfaceOf(const VARIANT& v) {
    return v.vt == VT_DISPATCH ? static_cast<IUnknown*>(v.pdispVal) : v.punkVal;
}

// Makes *out a deep copy of src (out is not cleared first).
HRESULT copyValue(VARIANT* out, const VARIANT& src) {
    VARIANT tmp = src;
    const VARTYPE vt = src.vt;
    if (!(vt & VT_BYREF)) {
        if (vt & VT_ARRAY) {
            if (src.parray) {
                HRESULT hr = SafeArrayCopy(src.parray, &tmp.parray);
                if (FAILED(hr)) return hr;
            }
        } else if (vt == VT_BSTR) {
            if (src.bstrVal) {
                tmp.bstrVal = SysAllocStringLen(src.bstrVal, SysStringLen(src.bstrVal));
                if (!tmp.bstrVal) return E_OUTOFMEMORY;
            }
        } else if (isInterface(vt)) {
            if (IUnknown* p = interfaceOf(src)) p->AddRef();
        }
    }
    *out = tmp;
    return S_OK;
}

// The value a by-reference VARIANT points to, as a shallow (not owning)
// VARIANT.
HRESULT dereference(const VARIANT& src, VARIANT& out) {
    if (!src.byref) return E_INVALIDARG;
    const VARTYPE vt = src.vt & ~VT_BYREF;
    if (vt == VT_VARIANT) {
        if (src.pvarVal->vt & VT_BYREF) return DISP_E_BADVARTYPE;
        out = *src.pvarVal;
        return S_OK;
    }
    VariantInit(&out);
    out.vt = vt;
    if (vt & VT_ARRAY) {
        out.parray = *src.pparray;
        return S_OK;
    }
    switch (vt) {
    case VT_I1: case VT_UI1: std::memcpy(&out.llVal, src.byref, 1); break;
    case VT_I2: case VT_UI2: case VT_BOOL: std::memcpy(&out.llVal, src.byref, 2); break;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR:
        std::memcpy(&out.llVal, src.byref, 4);
        break;
    default:  // 8-byte values and pointers
        std::memcpy(&out.llVal, src.byref, 8);
        break;
    }
    return S_OK;
}

struct Number {
    bool real = false;
    std::int64_t i = 0;
    double d = 0;
};

std::string trimmedAscii(BSTR text) {
    std::string s = kvBstrToUtf8(text);
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// For a well-formed decimal text out of the double range: whether it is too
// small (rather than too large), from the position of its first significant
// digit and its exponent.
bool isTiny(std::string_view text) {
    const auto e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    const auto point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const auto firstWhole = whole.find_first_not_of('0');
    long long magnitude = 0;  // the first significant digit is at 10^(magnitude - 1)
    if (firstWhole != std::string_view::npos) {
        magnitude = static_cast<long long>(whole.size() - firstWhole);
    } else if (point != std::string_view::npos) {
        const std::string_view fraction = mantissa.substr(point + 1);
        const auto firstFraction = fraction.find_first_not_of('0');
        magnitude = -static_cast<long long>(firstFraction == std::string_view::npos ? fraction.size() : firstFraction);
    }
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = text.substr(e + 1);
        bool negative = false;
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
            negative = digits[0] == '-';
            digits.remove_prefix(1);
        }
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        (void)ptr;
        if (ec == std::errc::result_out_of_range) exponent = 1LL << 40;
        if (negative) exponent = -exponent;
    }
    return magnitude + exponent <= 0;
}

// Reads a decimal number in the "C" locale: optional sign, digits with an
// optional point, optional exponent; blanks around it are ignored.
HRESULT parseNumber(BSTR text, double& out) {
    const std::string s = trimmedAscii(text);
    std::size_t pos = 0;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
    // from_chars also reads "inf", "nan" and signs, which are not numbers here.
    if (pos >= s.size() || !(std::isdigit(static_cast<unsigned char>(s[pos])) || s[pos] == '.'))
        return DISP_E_TYPEMISMATCH;
    double value = 0;
    const char* begin = s.data() + pos;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ptr != end) return DISP_E_TYPEMISMATCH;
    if (ec == std::errc::result_out_of_range) {
        if (!isTiny(std::string_view(s).substr(pos))) return DISP_E_OVERFLOW;
        value = 0;  // too small to represent: rounds to zero
    } else if (ec != std::errc()) {
        return DISP_E_TYPEMISMATCH;
    }
    out = negative ? -value : value;
    return S_OK;
}

HRESULT readNumber(const VARIANT& s, Number& n) {
    switch (s.vt) {
    case VT_EMPTY: n.i = 0; return S_OK;
    case VT_BOOL: n.i = s.boolVal ? -1 : 0; return S_OK;
    case VT_I1: n.i = static_cast<signed char>(s.cVal); return S_OK;
    case VT_UI1: n.i = s.bVal; return S_OK;
    case VT_I2: n.i = s.iVal; return S_OK;
    case VT_UI2: n.i = s.uiVal; return S_OK;
    case VT_I4: n.i = s.lVal; return S_OK;
    case VT_UI4: n.i = s.ulVal; return S_OK;
    case VT_INT: n.i = s.intVal; return S_OK;
    case VT_UINT: n.i = s.uintVal; return S_OK;
    case VT_R4: n.real = true; n.d = s.fltVal; return S_OK;
    case VT_R8: n.real = true; n.d = s.dblVal; return S_OK;
    case VT_BSTR: n.real = true; return parseNumber(s.bstrVal, n.d);
    default: return DISP_E_TYPEMISMATCH;
    }
}

// Nearest integer, halves to even.
double roundHalfEven(double x) {
    const double f = std::floor(x);
    const double diff = x - f;
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

HRESULT toInteger(const Number& n, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    if (!n.real) {
        if (n.i < lo || n.i > hi) return DISP_E_OVERFLOW;
        out = n.i;
        return S_OK;
    }
    if (std::isnan(n.d)) return DISP_E_OVERFLOW;
    const double r = roundHalfEven(n.d);
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) return DISP_E_OVERFLOW;
    out = static_cast<std::int64_t>(r);
    return S_OK;
}

double asDouble(const Number& n) { return n.real ? n.d : static_cast<double>(n.i); }

std::string formatReal(double value, int digits) {
    if (value == 0) return "0";  // also for -0
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    std::string s(buf, ec == std::errc() ? ptr : buf);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

HRESULT toText(const VARIANT& s, USHORT flags, BSTR& out) {
    std::string text;
    switch (s.vt) {
    case VT_EMPTY: break;
    case VT_BOOL:
        if (flags & VARIANT_ALPHABOOL)
            text = s.boolVal ? "True" : "False";
        else
            text = s.boolVal ? "-1" : "0";
        break;
    case VT_R4: text = formatReal(s.fltVal, 7); break;
    case VT_R8: text = formatReal(s.dblVal, 15); break;
    default: {
        Number n;
        if (FAILED(readNumber(s, n)) || n.real) return DISP_E_TYPEMISMATCH;
        text = std::to_string(n.i);
    }
    }
    out = kvBstrFromUtf8(text);
    return out ? S_OK : E_OUTOFMEMORY;
}

HRESULT toBool(const VARIANT& s, VARIANT_BOOL& out) {
    if (s.vt == VT_BSTR) {
        const std::string word = trimmedAscii(s.bstrVal);
        if (equalsNoCase(word, "true")) return out = VARIANT_TRUE, S_OK;
        if (equalsNoCase(word, "false")) return out = VARIANT_FALSE, S_OK;
    }
    Number n;
    HRESULT hr = readNumber(s, n);
    if (FAILED(hr)) return hr;
    const bool value = n.real ? n.d != 0 : n.i != 0;
    out = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Converts s (not by reference) to vt into out (VT_EMPTY on entry).
HRESULT convert(const VARIANT& s, USHORT flags, VARTYPE vt, VARIANT& out) {
    if (s.vt == vt) return copyValue(&out, s);
    if ((vt | s.vt) & VT_ARRAY) return DISP_E_TYPEMISMATCH;

    if (isInterface(vt)) {
        if (!isInterface(s.vt)) return DISP_E_TYPEMISMATCH;
        out.vt = vt;
        out.punkVal = nullptr;
        IUnknown* from = interfaceOf(s);
        if (!from) return S_OK;
        const IID& iid = vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown;
        void* p = nullptr;
        if (FAILED(from->QueryInterface(iid, &p)) || !p) {
            VariantInit(&out);
            return DISP_E_TYPEMISMATCH;
        }
        if (vt == VT_DISPATCH)
            out.pdispVal = static_cast<IDispatch*>(p);
        else
            out.punkVal = static_cast<IUnknown*>(p);
        return S_OK;
    }
    if (vt == VT_BSTR) {
        BSTR text = nullptr;
        HRESULT hr = toText(s, flags, text);
        if (FAILED(hr)) return hr;
        out.vt = VT_BSTR;
        out.bstrVal = text;
        return S_OK;
    }
    if (vt == VT_BOOL) {
        VARIANT_BOOL b = VARIANT_FALSE;
        HRESULT hr = toBool(s, b);
        if (FAILED(hr)) return hr;
        out.vt = VT_BOOL;
        out.boolVal = b;
        return S_OK;
    }

    std::int64_t lo = 0, hi = 0;
    switch (vt) {
    case VT_R4:
    case VT_R8: break;
    case VT_I1: lo = INT8_MIN, hi = INT8_MAX; break;
    case VT_UI1: lo = 0, hi = UINT8_MAX; break;
    case VT_I2: lo = INT16_MIN, hi = INT16_MAX; break;
    case VT_UI2: lo = 0, hi = UINT16_MAX; break;
    case VT_I4:
    case VT_INT: lo = INT32_MIN, hi = INT32_MAX; break;
    case VT_UI4:
    case VT_UINT: lo = 0, hi = UINT32_MAX; break;
    default: return DISP_E_TYPEMISMATCH;
    }
    Number n;
    HRESULT hr = readNumber(s, n);
    if (FAILED(hr)) return hr;
    if (vt == VT_R8) {
        out.dblVal = asDouble(n);
    } else if (vt == VT_R4) {
        const double d = asDouble(n);
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
        out.fltVal = static_cast<float>(d);
    } else {
        std::int64_t value = 0;
        if (s.vt == VT_BOOL && lo == 0) {
            value = s.boolVal ? hi : 0;  // true (-1) wraps to the unsigned maximum
        } else {
            hr = toInteger(n, lo, hi, value);
            if (FAILED(hr)) return hr;
        }
        switch (vt) {
        case VT_I1: out.cVal = static_cast<char>(value); break;
        case VT_UI1: out.bVal = static_cast<BYTE>(value); break;
        case VT_I2: out.iVal = static_cast<SHORT>(value); break;
        case VT_UI2: out.uiVal = static_cast<USHORT>(value); break;
        case VT_I4: out.lVal = static_cast<LONG>(value); break;
        case VT_INT: out.intVal = static_cast<INT>(value); break;
        default: out.ulVal = static_cast<ULONG>(value); break;  // VT_UI4, VT_UINT
        }
    }
    out.vt = vt;
    return S_OK;
}

}  // namespace

void VariantInit(VARIANTARG* v) {
    if (!v) return;
    std::memset(static_cast<void*>(v), 0, sizeof(VARIANT));
    v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* v) {
    if (!v) return E_INVALIDARG;
    const VARTYPE vt = v->vt;
    if (!isValidType(vt)) return DISP_E_BADVARTYPE;
    if (vt & VT_BYREF) {
        VariantInit(v);
        return S_OK;
    }
    if (vt & VT_ARRAY) {
        HRESULT hr = SafeArrayDestroy(v->parray);
        if (FAILED(hr)) return hr;  // a locked array stays where it is
        VariantInit(v);
        return S_OK;
    }
    // Empty the VARIANT before freeing, so that code run by a Release sees
    // it cleared.
    const VARIANT old = *v;
    VariantInit(v);
    if (vt == VT_BSTR)
        SysFreeString(old.bstrVal);
    else if (isInterface(vt))
        if (IUnknown* p = interfaceOf(old)) p->Release();
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src) {
    if (!dest || !src) return E_INVALIDARG;
    if (dest == src) return S_OK;
    if (!isValidType(src->vt)) return DISP_E_BADVARTYPE;
    // Copy before clearing: src may live inside what dest owns.
    VARIANT copy;
    HRESULT hr = copyValue(&copy, *src);
    if (FAILED(hr)) return hr;
    hr = VariantClear(dest);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *dest = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt) {
    if (!dest || !src) return E_INVALIDARG;
    if (!isValidType(src->vt)) return DISP_E_BADVARTYPE;
    if ((vt & VT_BYREF) || !isValidType(vt) || vt == VT_VARIANT) return DISP_E_BADVARTYPE;
    VARIANT value = *src;
    if (src->vt & VT_BYREF) {
        HRESULT hr = dereference(*src, value);
        if (FAILED(hr)) return hr;
    }
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = convert(value, flags, vt, result);
    if (FAILED(hr)) return hr;
    hr = VariantClear(dest);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    *dest = result;
    return S_OK;
}

KvVariant::KvVariant(IDispatch* value) {
    set(VT_DISPATCH);
    pdispVal = value;
    if (value) value->AddRef();
}

KvVariant::KvVariant(IUnknown* value) {
    set(VT_UNKNOWN);
    punkVal = value;
    if (value) value->AddRef();
}

HRESULT KvVariant::attach(VARIANT* src) {
    if (!src) return E_INVALIDARG;
    if (src == this) return S_OK;
    HRESULT hr = VariantClear(this);
    if (FAILED(hr)) return hr;
    static_cast<VARIANT&>(*this) = *src;
    VariantInit(src);
    return S_OK;
}

HRESULT KvVariant::detach(VARIANT* dest) {
    if (!dest) return E_INVALIDARG;
    if (dest == this) return S_OK;
    HRESULT hr = VariantClear(dest);
    if (FAILED(hr)) return hr;
    *dest = *this;
    VariantInit(this);
    return S_OK;
}
