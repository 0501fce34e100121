// VARIANT: a tagged value in the Windows layout (type word, three reserved
// words, then an 8-byte union; 24 bytes on a 64-bit system).
//
// Ownership, as on Windows: a VARIANT owns its BSTR, its array and one
// reference on its interface pointer unless VT_BYREF is set; VariantClear
// frees them, VariantCopy duplicates them (a by-reference value is copied as
// the reference).
//
// VariantChangeType converts among the empty value, the integer types, VT_R4,
// VT_R8, VT_BOOL and VT_BSTR; between VT_UNKNOWN and VT_DISPATCH (by
// QueryInterface); and to the same type (a copy). Numbers read and write text
// in the "C" locale: integers in decimal, VT_R8 with 15 and VT_R4 with 7
// significant digits ("1.5", "1E+20"). Fractions round to the nearest integer,
// halves to even. VT_BOOL is -1 or 0 as a number (true is the maximum of an
// unsigned type); as text "-1" or "0", or
// "True"/"False" with VARIANT_ALPHABOOL; text converts to VT_BOOL from
// "True"/"False" in any case or from a number. A value outside the target's
// range gives DISP_E_OVERFLOW; anything else, including an object to a
// number or text, gives DISP_E_TYPEMISMATCH. On failure the destination is
// unchanged.
#pragma once

#include <string_view>
#include <type_traits>

#include "com/bstr.h"
#include "com/com_types.h"

struct IUnknown;
struct IDispatch;
struct SAFEARRAY;

using VARTYPE = std::uint16_t;
using DATE = double;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

// Flags of VariantChangeType.
inline constexpr USHORT VARIANT_NOVALUEPROP = 0x1;
inline constexpr USHORT VARIANT_ALPHABOOL = 0x2;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        std::int64_t llVal;
        std::uint64_t ullVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        char cVal;
        USHORT uiVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        INT* pintVal;
        void* byref;
        struct {
            void* pvRecord;
            void* pRecInfo;
        } brecord;  // not used here; gives the union its Windows size of 16 bytes
    };
};
static_assert(sizeof(VARIANT) == 24, "VARIANT keeps the 64-bit Windows layout");

using VARIANTARG = VARIANT;

extern "C" {
// Makes *v VT_EMPTY without freeing anything it held.
KV_COM_API void VariantInit(VARIANTARG* v);
// Frees what *v owns and makes it VT_EMPTY. DISP_E_ARRAYISLOCKED (and *v
// unchanged) when it holds a locked array; DISP_E_BADVARTYPE for an unknown
// type.
KV_COM_API HRESULT VariantClear(VARIANTARG* v);
// Clears *dest, then makes it a deep copy of *src (string and array copied,
// interface AddRef'ed). dest must hold a valid (initialised) VARIANT.
KV_COM_API HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src);
// Converts *src to type vt into *dest (dest may equal src); see above.
KV_COM_API HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags,
                                     VARTYPE vt);
}

// Owns one VARIANT and clears it when destroyed. It is a VARIANT, so its
// address can be passed wherever a VARIANT* is expected.
class KV_COM_API KvVariant : public VARIANT {
public:
    KvVariant() { VariantInit(this); }
    KvVariant(const VARIANT& other) { initCopy(&other); }
    KvVariant(const KvVariant& other) : VARIANT() { initCopy(&other); }
    KvVariant(KvVariant&& other) noexcept : VARIANT(other) { VariantInit(&other); }
    KvVariant(bool value) { set(VT_BOOL), boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; }
    KvVariant(std::int16_t value) { set(VT_I2), iVal = value; }
    KvVariant(std::int32_t value) { set(VT_I4), lVal = value; }
    KvVariant(std::uint8_t value) { set(VT_UI1), bVal = value; }
    KvVariant(float value) { set(VT_R4), fltVal = value; }
    KvVariant(double value) { set(VT_R8), dblVal = value; }
    KvVariant(const char* utf8) { set(VT_BSTR), bstrVal = utf8 ? kvBstrFromUtf8(utf8) : nullptr; }
    KvVariant(std::string_view utf8) { set(VT_BSTR), bstrVal = kvBstrFromUtf8(utf8); }
    KvVariant(const OLECHAR* text) { set(VT_BSTR), bstrVal = SysAllocString(text); }
    // Holds a new reference on the interface (null allowed).
    KvVariant(IDispatch* value);
    KvVariant(IUnknown* value);
    // Any other pointer would quietly become a VT_BOOL: refused.
    template <class T>
        requires(!std::is_class_v<T> && !std::is_same_v<std::remove_cv_t<T>, char> &&
                 !std::is_same_v<std::remove_cv_t<T>, char16_t>)
    KvVariant(T*) = delete;
    KvVariant(SAFEARRAY*) = delete;
    ~KvVariant() { VariantClear(this); }

    KvVariant& operator=(const KvVariant& other) { return assign(&other); }
    KvVariant& operator=(const VARIANT& other) { return assign(&other); }
    KvVariant& operator=(KvVariant&& other) noexcept {
        if (this != &other) {
            VariantClear(this);
            static_cast<VARIANT&>(*this) = other;
            VariantInit(&other);
        }
        return *this;
    }

    HRESULT clear() { return VariantClear(this); }
    HRESULT copyFrom(const VARIANT* src) { return VariantCopy(this, src); }
    // Converts this value (or *src when given) in place.
    HRESULT changeType(VARTYPE type, const VARIANT* src = nullptr) {
        return VariantChangeType(this, src ? src : this, 0, type);
    }
    // Takes over *src (which becomes VT_EMPTY) after clearing this value.
    HRESULT attach(VARIANT* src);
    // Moves this value into *dest (cleared first); this becomes VT_EMPTY.
    HRESULT detach(VARIANT* dest);

private:
    void set(VARTYPE type) {
        VariantInit(this);
        vt = type;
    }
    void initCopy(const VARIANT* src) {
        VariantInit(this);
        HRESULT hr = VariantCopy(this, src);
        if (FAILED(hr)) {
            vt = VT_ERROR;
            scode = hr;
        }
    }
    KvVariant& assign(const VARIANT* src) {
        if (src != this) {
            HRESULT hr = VariantCopy(this, src);
            if (FAILED(hr)) {
                VariantClear(this);
                vt = VT_ERROR;
                scode = hr;
            }
        }
        return *this;
    }
};
static_assert(sizeof(KvVariant) == sizeof(VARIANT));
