// Late binding from generated tables: one generic IDispatch for dual
// interfaces.
//
// The type-library generator writes, for every interface of its tables, a
// KvDispTable: the members with their names, DISPIDs, kinds and parameters,
// and one small call function per member that takes the arguments already
// converted to the parameters' VARIANT types and calls the member through
// the interface's own vtable. KvDispatchImpl<I> answers GetIDsOfNames and
// Invoke of the face I from kvDispTableOf<I>(), so late-bound calls reach the
// same members as early-bound ones.
//
// Invoke: the member is chosen by DISPID and call kind (a method also
// answers a property get); arguments are positional (rgvarg in reverse
// order), a put takes its value as the one named argument DISPID_PROPERTYPUT;
// missing trailing optional arguments (or ones passed as VT_ERROR with
// DISP_E_PARAMNOTFOUND) take their default; each argument is converted with
// VariantChangeType, whose DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW is the
// answer, with *puArgErr the argument's index in rgvarg. Integers are never
// narrowed silently. Out arguments that are not the return value are passed
// by reference as VT_BYREF|VT_VARIANT. The member's own failure HRESULT is
// returned as it is.
#pragma once

#include <cstddef>
#include <cstring>

#include "com/com_types.h"
#include "com/dispatch_stub.h"
#include "com/unknown.h"
#include "com/variant.h"

// Parameter flags.
inline constexpr unsigned char kvParamIn = 0x1;
inline constexpr unsigned char kvParamOut = 0x2;        // out, not the return value
inline constexpr unsigned char kvParamOptional = 0x4;

struct KvDispParam {
    const char* name;
    VARTYPE vt;               // VT_VARIANT: passed as given; VT_ARRAY|x: any array, borrowed
    unsigned char flags;
    const char* defaultText;  // the default of an optional parameter, converted like an argument; null: none
    const IID* iid;           // interface parameters: asked with QueryInterface; null: IDispatch as given
};

// Calls the member on face with args[i] holding parameter i converted to its
// type (out parameters: VT_EMPTY on entry, filled by the call); a return
// value goes to *result.
using KvDispCall = HRESULT (*)(void* face, VARIANT* args, VARIANT* result);

struct KvDispMember {
    const char* name;
    DISPID id;
    WORD kind;  // DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT or DISPATCH_PROPERTYPUTREF
    unsigned paramCount;
    const KvDispParam* params;
    VARTYPE retval;  // VT_EMPTY: no return value
    KvDispCall call;
};

struct KvDispTable {
    const char* interfaceName;
    const KvDispMember* members;
    std::size_t count;
};

// Case-blind name lookup: rgszNames[0] is the member, the rest its
// parameters' names. Unknown names give DISPID_UNKNOWN and DISP_E_UNKNOWNNAME.
KV_COM_API HRESULT kvDispGetIDsOfNames(const KvDispTable& table, LPOLESTR* names, UINT count,
                                       DISPID* ids);
KV_COM_API HRESULT kvDispInvoke(const KvDispTable& table, void* face, DISPID id, WORD flags,
                                DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep, UINT* argErr);

// The table of interface I; the generator defines one specialization per
// interface of its tables.
template <class I>
const KvDispTable& kvDispTableOf();

// IDispatch of one dual face I from its generated table.
// GetTypeInfoCount answers 1; GetTypeInfo stays E_NOTIMPL (no type
// information objects are built).
template <class I>
class KvDispatchImpl : public KvDispatchStub<I> {
public:
    HRESULT GetTypeInfoCount(UINT* n) override
    {
        if (!n)
            return E_POINTER;
        *n = 1;
        return S_OK;
    }
    // The reserved IID argument must be IID_NULL.
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (riid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        return kvDispGetIDsOfNames(kvDispTableOf<I>(), names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr) override
    {
        if (riid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        return kvDispInvoke(kvDispTableOf<I>(), static_cast<I*>(this), id, flags, params, result, excep,
                            argErr);
    }

protected:
    ~KvDispatchImpl() = default;
};

// The vtable slot of a virtual member function, read from its pointer to
// member (Itanium C++ ABI: a virtual member's pointer holds 1 + the slot's
// byte offset); -1 for a non-virtual member.
template <class F>
long kvVirtualSlot(F member)
{
    static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t), "Itanium pointer to member function");
    std::ptrdiff_t words[2];
    std::memcpy(words, &member, sizeof words);
    if ((words[0] & 1) == 0)
        return -1;
    return static_cast<long>((words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)));
}

// The answer of a put that a class refuses: the Win32 code 4317
// (ERROR_INVALID_OPERATION) as a failure HRESULT, never the bare number,
// which a client would read as success.
inline constexpr HRESULT kvRefusedPut = static_cast<HRESULT>(0x800710DDu);
