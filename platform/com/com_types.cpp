// GUID text forms, fresh GUIDs and task memory.
#include "com/com_types.h"

#include <cstdlib>
#include <random>

#include "com/bstr.h"
#include "com/class_registry.h"

bool kvGuidFromText(std::string_view text, GUID& out) {
    return kvDetail::parseGuid(text, out, false);
}

std::string kvGuidToText(const GUID& g) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(38);
    auto put = [&](std::uint64_t value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) s += kHex[(value >> shift) & 0xF];
    };
    s += '{';
    put(g.Data1, 8);
    s += '-';
    put(g.Data2, 4);
    s += '-';
    put(g.Data3, 4);
    s += '-';
    put(g.Data4[0], 2);
    put(g.Data4[1], 2);
    s += '-';
    for (int k = 2; k < 8; ++k) put(g.Data4[k], 2);
    s += '}';
    return s;
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
    if (!clsid) return E_INVALIDARG;
    *clsid = CLSID_NULL;
    if (!text || !*text) return S_OK;
    if (text[0] != u'{') {
        // Not a CLSID text: a ProgID.
        return SUCCEEDED(CLSIDFromProgID(text, clsid)) ? S_OK : CO_E_CLASSSTRING;
    }
    return kvDetail::parseGuid(kvOleToUtf8(text), *clsid, true) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid) {
    if (!iid) return E_INVALIDARG;
    *iid = IID_NULL;
    if (!text) return S_OK;
    return kvDetail::parseGuid(kvOleToUtf8(text), *iid, true) ? S_OK : E_INVALIDARG;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax) {
    const std::string text = kvGuidToText(guid);
    const int needed = static_cast<int>(text.size()) + 1;
    if (!buffer || cchMax < needed) return 0;
    for (std::size_t i = 0; i < text.size(); ++i) buffer[i] = static_cast<OLECHAR>(text[i]);
    buffer[text.size()] = 0;
    return needed;
}

HRESULT CoCreateGuid(GUID* guid) {
    if (!guid) return E_INVALIDARG;
    static std::random_device device;
    std::uint8_t bytes[16];
    for (int i = 0; i < 16; i += 4) {
        const std::uint32_t r = device();
        for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    guid->Data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
                  (std::uint32_t(bytes[2]) << 8) | bytes[3];
    guid->Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    guid->Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int k = 0; k < 8; ++k) guid->Data4[k] = bytes[8 + k];
    return S_OK;
}

void* CoTaskMemAlloc(std::size_t size) { return std::malloc(size ? size : 1); }

void CoTaskMemFree(void* block) { std::free(block); }
