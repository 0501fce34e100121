// The base COM interfaces in Windows slot order: IUnknown, IDispatch and
// IClassFactory. Interfaces are abstract classes with pure virtual members
// declared in slot order and no virtual destructor (a destructor would add
// slots); objects are destroyed through Release only.
//
// Interface identifiers: every interface has its IID through the variable
// template kv_iid_of<I>, declared with KV_DEFINE_IID next to the interface,
// at global scope:
//     struct IThing : IDispatch { virtual HRESULT Run() = 0; };
//     KV_DEFINE_IID(IThing, "{12345678-9ABC-DEF0-1234-56789ABCDEF0}");
// kv_iid_of<IThing> is then a constexpr IID usable as a REFIID; KvComPtr and
// the interface tables of com_object.h use it. The IID_ constants below are
// the same values under their Windows names.
#pragma once

#include "com/bstr.h"
#include "com/com_types.h"
#include "com/variant.h"

namespace kvDetail {
template <class T>
inline constexpr bool dependentFalse = false;

template <class T>
consteval IID missingIid() {
    static_assert(dependentFalse<T>, "no IID declared for this interface: use KV_DEFINE_IID");
    return IID{};
}
}  // namespace kvDetail

template <class T>
inline constexpr IID kv_iid_of = kvDetail::missingIid<T>();

#define KV_DEFINE_IID(Interface, text) \
    template <>                        \
    inline constexpr IID kv_iid_of<Interface> = kvGuidLiteral(text)

struct ITypeInfo;  // type information is not provided: GetTypeInfo answers E_NOTIMPL

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// Arguments of IDispatch::Invoke: in reverse order in rgvarg, named
// arguments first with their DISPIDs in rgdispidNamedArgs.
struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_NEWENUM = -4;

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                  DISPID* rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                           DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                           UINT* puArgErr) = 0;

protected:
    ~IDispatch() = default;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;

protected:
    ~IClassFactory() = default;
};

inline constexpr IID IID_IUnknown = kvGuidLiteral("{00000000-0000-0000-C000-000000000046}");
inline constexpr IID IID_IDispatch = kvGuidLiteral("{00020400-0000-0000-C000-000000000046}");
inline constexpr IID IID_IClassFactory = kvGuidLiteral("{00000001-0000-0000-C000-000000000046}");

template <>
inline constexpr IID kv_iid_of<IUnknown> = IID_IUnknown;
template <>
inline constexpr IID kv_iid_of<IDispatch> = IID_IDispatch;
template <>
inline constexpr IID kv_iid_of<IClassFactory> = IID_IClassFactory;
