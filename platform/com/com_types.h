// Basic COM types on Linux: GUIDs, result codes and the Windows integer
// names, with the same widths and numeric values as on Windows so that code
// written against COM compiles and behaves unchanged.
//
// GUID constants: write them from text with kvGuidLiteral (checked at compile
// time) or from fields with KV_DEFINE_GUID / aggregate initialisation:
//     inline constexpr CLSID CLSID_Thing = kvGuidLiteral("{12345678-9ABC-DEF0-1234-56789ABCDEF0}");
//     KV_DEFINE_GUID(IID_IThing, 0x12345678, 0x9abc, 0xdef0, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0);
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Everything this library exports carries default visibility, so the API stays
// visible even when a build hides symbols by default.
#define KV_COM_API __attribute__((visibility("default")))

// --- integer and character names -------------------------------------------
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using ULONG = std::uint32_t;   // 32 bits, as on Windows (not the LP64 long)
using LONG = std::int32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using FLOAT = float;
using DOUBLE = double;
using BOOL = std::int32_t;
using HRESULT = std::int32_t;
using SCODE = std::int32_t;
using DISPID = std::int32_t;
using LCID = std::uint32_t;
using VARIANT_BOOL = std::int16_t;
using OLECHAR = char16_t;   // wide text is UTF-16
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// --- result codes ----------------------------------------------------------
inline constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline constexpr bool FAILED(HRESULT hr) { return hr < 0; }

namespace kvDetail {
constexpr HRESULT hresult(std::uint32_t bits) { return static_cast<HRESULT>(bits); }
}  // namespace kvDetail

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = kvDetail::hresult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = kvDetail::hresult(0x80004002u);
inline constexpr HRESULT E_POINTER = kvDetail::hresult(0x80004003u);
inline constexpr HRESULT E_ABORT = kvDetail::hresult(0x80004004u);
inline constexpr HRESULT E_FAIL = kvDetail::hresult(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = kvDetail::hresult(0x8000FFFFu);
inline constexpr HRESULT E_ACCESSDENIED = kvDetail::hresult(0x80070005u);
inline constexpr HRESULT E_OUTOFMEMORY = kvDetail::hresult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = kvDetail::hresult(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = kvDetail::hresult(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = kvDetail::hresult(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = kvDetail::hresult(0x80040154u);
inline constexpr HRESULT CO_E_CLASSSTRING = kvDetail::hresult(0x800401F3u);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = kvDetail::hresult(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = kvDetail::hresult(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = kvDetail::hresult(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = kvDetail::hresult(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = kvDetail::hresult(0x80020006u);
inline constexpr HRESULT DISP_E_BADVARTYPE = kvDetail::hresult(0x80020008u);
inline constexpr HRESULT DISP_E_EXCEPTION = kvDetail::hresult(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = kvDetail::hresult(0x8002000Au);
inline constexpr HRESULT DISP_E_BADINDEX = kvDetail::hresult(0x8002000Bu);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = kvDetail::hresult(0x8002000Du);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = kvDetail::hresult(0x8002000Eu);

// --- GUID ------------------------------------------------------------------
struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
    friend constexpr std::strong_ordering operator<=>(const GUID&, const GUID&) = default;
};
static_assert(sizeof(GUID) == 16, "GUID is a 16-byte record");

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPCLSID = CLSID*;

inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_NULL{};
inline constexpr CLSID CLSID_NULL{};

inline constexpr bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline constexpr bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

namespace kvDetail {
constexpr int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", optionally inside braces
// (required when bracesRequired). Any other length or character fails and
// leaves out unchanged.
constexpr bool parseGuid(std::string_view text, GUID& out, bool bracesRequired) {
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}') return false;
        text = text.substr(1, 36);
    } else if (bracesRequired || text.size() != 36) {
        return false;
    }
    std::uint8_t bytes[16] = {};
    std::size_t n = 0;
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return false;
            ++i;
            continue;
        }
        const int hi = hexDigit(text[i]);
        const int lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[n++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    GUID g{};
    g.Data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
              (std::uint32_t(bytes[2]) << 8) | bytes[3];
    g.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    g.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int k = 0; k < 8; ++k) g.Data4[k] = bytes[8 + k];
    out = g;
    return true;
}
}  // namespace kvDetail

// A GUID constant from its text, braces optional; malformed text does not
// compile.
consteval GUID kvGuidLiteral(std::string_view text) {
    GUID g{};
    if (!kvDetail::parseGuid(text, g, false)) throw "malformed GUID text";
    return g;
}

#define KV_DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
    inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}

template <>
struct std::hash<GUID> {
    std::size_t operator()(const GUID& g) const noexcept {
        std::uint64_t lo = (std::uint64_t(g.Data1) << 32) | (std::uint64_t(g.Data2) << 16) | g.Data3;
        std::uint64_t hi = 0;
        for (int k = 0; k < 8; ++k) hi = (hi << 8) | g.Data4[k];
        return std::hash<std::uint64_t>{}(lo ^ (hi * 0x9E3779B97F4A7C15ull));
    }
};

// Text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case hex). Reading
// accepts either case and the form without braces; anything else fails and
// leaves out unchanged.
KV_COM_API bool kvGuidFromText(std::string_view text, GUID& out);
KV_COM_API std::string kvGuidToText(const GUID& guid);

extern "C" {
// Reads the braced text form. A null text gives CLSID_NULL. Text that does not
// start with '{' is looked up as a ProgID in the class table. Failure gives
// CO_E_CLASSSTRING (E_INVALIDARG for a null out pointer) and CLSID_NULL.
KV_COM_API HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
// Reads the braced text form; a null text gives IID_NULL; malformed text gives
// E_INVALIDARG and IID_NULL.
KV_COM_API HRESULT IIDFromString(LPCOLESTR text, IID* iid);
// Writes the braced text form with its terminator; returns the number of
// characters written including the terminator (39), or 0 when the buffer is
// too small.
KV_COM_API int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax);
// A fresh random GUID (version 4).
KV_COM_API HRESULT CoCreateGuid(GUID* guid);

// Task memory, for strings that a callee allocates and the caller frees.
KV_COM_API void* CoTaskMemAlloc(std::size_t size);
KV_COM_API void CoTaskMemFree(void* block);
}
