#include "com/dispatch_table.h"

#include <cstdint>
#include <vector>

namespace {

constexpr HRESULT kNoNamedArgs = static_cast<HRESULT>(0x80020007u);  // DISP_E_NONAMEDARGS

// ASCII case-blind comparison of a wide name with a table name.
bool sameName(const OLECHAR* wide, const char* name)
{
    for (;; ++wide, ++name) {
        OLECHAR a = *wide;
        char b = *name;
        if (a >= u'A' && a <= u'Z')
            a = static_cast<OLECHAR>(a - u'A' + u'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != static_cast<OLECHAR>(static_cast<unsigned char>(b)))
            return false;
        if (a == 0)
            return true;
    }
}

bool isMissing(const VARIANT& v)
{
    const VARIANT& r = (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) ? *v.pvarVal : v;
    return r.vt == VT_ERROR && r.scode == DISP_E_PARAMNOTFOUND;
}

// The member that answers id with the call kinds in flags, or null.
const KvDispMember* findMember(const KvDispTable& table, DISPID id, WORD flags, bool* known)
{
    *known = false;
    const KvDispMember* get = nullptr;
    const KvDispMember* method = nullptr;
    const KvDispMember* put = nullptr;
    const KvDispMember* putref = nullptr;
    for (std::size_t i = 0; i < table.count; ++i) {
        const KvDispMember& m = table.members[i];
        if (m.id != id)
            continue;
        *known = true;
        switch (m.kind) {
        case DISPATCH_METHOD: method = &m; break;
        case DISPATCH_PROPERTYGET: get = &m; break;
        case DISPATCH_PROPERTYPUT: put = &m; break;
        case DISPATCH_PROPERTYPUTREF: putref = &m; break;
        default: break;
        }
    }
    if ((flags & DISPATCH_METHOD) && method)
        return method;
    if (flags & DISPATCH_PROPERTYGET)
        return get ? get : method;
    if ((flags & DISPATCH_PROPERTYPUTREF) && putref)
        return putref;
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
        return put;
    return nullptr;
}

// VariantChangeType, with 64-bit integer arguments brought first to a
// 32-bit integer when they fit, else to a real for real and text targets;
// an integer target too narrow for the value is an overflow, never a cut.
HRESULT changeType(VARIANT* dest, const VARIANT& src, VARTYPE vt)
{
    const VARTYPE base = static_cast<VARTYPE>(src.vt & ~VT_BYREF);
    if ((base != VT_I8 && base != VT_UI8) || vt == base)
        return VariantChangeType(dest, &src, 0, vt);
    const bool byref = src.vt & VT_BYREF;
    if (byref && !src.byref)
        return DISP_E_TYPEMISMATCH;
    VARIANT narrow;
    VariantInit(&narrow);
    if (base == VT_I8) {
        const std::int64_t v = byref ? *static_cast<const std::int64_t*>(src.byref) : src.llVal;
        if (v >= INT32_MIN && v <= INT32_MAX) {
            narrow.vt = VT_I4;
            narrow.lVal = static_cast<LONG>(v);
        } else {
            narrow.vt = VT_R8;
            narrow.dblVal = static_cast<double>(v);
        }
    } else {
        const std::uint64_t v = byref ? *static_cast<const std::uint64_t*>(src.byref) : src.ullVal;
        if (v <= INT32_MAX) {
            narrow.vt = VT_I4;
            narrow.lVal = static_cast<LONG>(v);
        } else {
            narrow.vt = VT_R8;
            narrow.dblVal = static_cast<double>(v);
        }
    }
    return VariantChangeType(dest, &narrow, 0, vt);
}

// Converts the argument src to parameter p into *dest (VT_EMPTY on entry).
// *borrowed tells that dest shares src's array and must not be cleared.
HRESULT convert(const KvDispParam& p, const VARIANT& src, VARIANT* dest, bool* borrowed)
{
    *borrowed = false;
    if (p.vt == VT_VARIANT) {
        const VARIANT& r = (src.vt == (VT_BYREF | VT_VARIANT) && src.pvarVal) ? *src.pvarVal : src;
        return VariantCopy(dest, &r);
    }
    if (p.vt & VT_ARRAY) {
        const VARIANT& r = (src.vt == (VT_BYREF | VT_VARIANT) && src.pvarVal) ? *src.pvarVal : src;
        if (!(r.vt & VT_ARRAY))
            return DISP_E_TYPEMISMATCH;
        dest->vt = p.vt;
        dest->parray = (r.vt & VT_BYREF) ? (r.pparray ? *r.pparray : nullptr) : r.parray;
        *borrowed = true;
        return S_OK;
    }
    HRESULT hr = changeType(dest, src, p.vt);
    if (FAILED(hr))
        return hr;
    if (p.iid && (p.vt == VT_DISPATCH || p.vt == VT_UNKNOWN)) {
        IUnknown* given = p.vt == VT_DISPATCH ? static_cast<IUnknown*>(dest->pdispVal) : dest->punkVal;
        if (given) {
            void* asked = nullptr;
            if (FAILED(given->QueryInterface(*p.iid, &asked)))
                return DISP_E_TYPEMISMATCH;
            given->Release();
            dest->punkVal = static_cast<IUnknown*>(asked);
        }
    }
    return S_OK;
}

}  // namespace

HRESULT kvDispGetIDsOfNames(const KvDispTable& table, LPOLESTR* names, UINT count, DISPID* ids)
{
    if (!names || !ids)
        return E_POINTER;
    if (count == 0)
        return S_OK;
    const KvDispMember* member = nullptr;
    for (std::size_t i = 0; i < table.count && names[0]; ++i)
        if (sameName(names[0], table.members[i].name)) {
            member = &table.members[i];
            break;
        }
    ids[0] = member ? member->id : DISPID_UNKNOWN;
    HRESULT hr = member ? S_OK : DISP_E_UNKNOWNNAME;
    for (UINT n = 1; n < count; ++n) {
        ids[n] = DISPID_UNKNOWN;
        // Parameter names are looked up among the members of that name.
        for (std::size_t i = 0; member && i < table.count && names[n]; ++i) {
            const KvDispMember& m = table.members[i];
            if (m.id != member->id)
                continue;
            for (unsigned k = 0; k < m.paramCount; ++k)
                if (m.params[k].name && sameName(names[n], m.params[k].name))
                    ids[n] = static_cast<DISPID>(k);
        }
        if (ids[n] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT kvDispInvoke(const KvDispTable& table, void* face, DISPID id, WORD flags, DISPPARAMS* params,
                     VARIANT* result, EXCEPINFO*, UINT* argErr)
{
    bool known = false;
    const KvDispMember* m = findMember(table, id, flags, &known);
    if (!m)
        return DISP_E_MEMBERNOTFOUND;
    static DISPPARAMS none{nullptr, nullptr, 0, 0};
    const DISPPARAMS& dp = params ? *params : none;
    if ((dp.cArgs > 0 && !dp.rgvarg) || dp.cNamedArgs > dp.cArgs)
        return E_INVALIDARG;
    const bool isPut = m->kind == DISPATCH_PROPERTYPUT || m->kind == DISPATCH_PROPERTYPUTREF;
    if (isPut) {
        if (dp.cNamedArgs != 1 || !dp.rgdispidNamedArgs || dp.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
            return DISP_E_PARAMNOTFOUND;
    } else if (dp.cNamedArgs != 0) {
        return kNoNamedArgs;
    }

    const unsigned n = m->paramCount;
    unsigned required = 0;
    for (unsigned i = 0; i < n; ++i)
        if (!(m->params[i].flags & kvParamOptional))
            required = i + 1;
    if (dp.cArgs > n || dp.cArgs < required)
        return DISP_E_BADPARAMCOUNT;

    // rgvarg index of parameter i: positional arguments come in reverse
    // order; the value of a put is the named argument at index 0.
    auto argIndex = [&](unsigned i) -> long {
        if (isPut) {
            if (i == n - 1)
                return 0;
            const long positional = static_cast<long>(dp.cArgs) - 1;
            return i < static_cast<unsigned>(positional) ? positional - static_cast<long>(i) : -1;
        }
        return i < dp.cArgs ? static_cast<long>(dp.cArgs - 1 - i) : -1;
    };

    std::vector<VARIANT> args(n);
    std::vector<char> borrowed(n, 0);
    for (auto& a : args)
        VariantInit(&a);
    auto clearAll = [&] {
        for (unsigned i = 0; i < n; ++i) {
            if (borrowed[i])
                args[i].vt = VT_EMPTY;
            VariantClear(&args[i]);
        }
    };

    for (unsigned i = 0; i < n; ++i) {
        const KvDispParam& p = m->params[i];
        const long at = argIndex(i);
        if (p.flags & kvParamOut) {
            if (at < 0 || dp.rgvarg[at].vt != (VT_BYREF | VT_VARIANT) || !dp.rgvarg[at].pvarVal) {
                if (argErr && at >= 0)
                    *argErr = static_cast<UINT>(at);
                clearAll();
                return at < 0 ? DISP_E_PARAMNOTFOUND : DISP_E_TYPEMISMATCH;
            }
            continue;
        }
        if (at < 0 || isMissing(dp.rgvarg[at])) {
            if (!(p.flags & kvParamOptional)) {
                clearAll();
                return DISP_E_PARAMNOTFOUND;
            }
            if (!p.defaultText) {  // an optional VARIANT without default: "missing"
                args[i].vt = VT_ERROR;
                args[i].scode = DISP_E_PARAMNOTFOUND;
                continue;
            }
            VARIANT text;
            VariantInit(&text);
            text.vt = VT_BSTR;
            text.bstrVal = kvBstrFromUtf8(p.defaultText);
            bool b = false;
            const HRESULT hr = convert(p, text, &args[i], &b);
            VariantClear(&text);
            if (FAILED(hr)) {
                clearAll();
                return hr;
            }
            continue;
        }
        bool b = false;
        const HRESULT hr = convert(p, dp.rgvarg[at], &args[i], &b);
        borrowed[i] = b;
        if (FAILED(hr)) {
            if (argErr)
                *argErr = static_cast<UINT>(at);
            clearAll();
            return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
        }
    }

    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = m->call(face, args.data(), &value);
    if (SUCCEEDED(hr)) {
        for (unsigned i = 0; i < n; ++i) {
            if (!(m->params[i].flags & kvParamOut))
                continue;
            VARIANT* target = dp.rgvarg[argIndex(i)].pvarVal;
            VariantClear(target);
            *target = args[i];
            VariantInit(&args[i]);
        }
        if (result) {
            VariantClear(result);
            *result = value;
        } else {
            VariantClear(&value);
        }
    } else {
        VariantClear(&value);
    }
    clearAll();
    return hr;
}
