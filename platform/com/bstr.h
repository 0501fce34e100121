// BSTR: a UTF-16 string preceded by its length in bytes (32 bits) and
// followed by a 16-bit terminator. The pointer addresses the first character,
// so a BSTR can be read as a null-terminated wide string, while SysStringLen
// also counts embedded null characters. A null BSTR is the empty string.
//
// Narrow text is UTF-8 (it stands for the Windows ANSI code page); malformed
// UTF-8 or UTF-16 sequences convert to U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "com/com_types.h"

using BSTR = OLECHAR*;

extern "C" {
// A copy of the null-terminated text; null for a null text.
KV_COM_API BSTR SysAllocString(const OLECHAR* text);
// length characters copied from text (zeros when text is null), plus the
// terminator; null when out of memory.
KV_COM_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// Replaces *target with a copy of text (which may point into *target); a null
// text gives an empty string. FALSE when target is null or out of memory
// (then *target is unchanged).
KV_COM_API INT SysReAllocString(BSTR* target, const OLECHAR* text);
KV_COM_API void SysFreeString(BSTR text);
// Characters (not counting the terminator); 0 for null.
KV_COM_API UINT SysStringLen(BSTR text);
KV_COM_API UINT SysStringByteLen(BSTR text);
}

// UTF-8 <-> UTF-16.
KV_COM_API std::u16string kvUtf8ToUtf16(std::string_view text);
KV_COM_API std::string kvUtf16ToUtf8(std::u16string_view text);
// A null-terminated wide string (not a BSTR) as UTF-8; "" for null.
KV_COM_API std::string kvOleToUtf8(const OLECHAR* text);

// A new BSTR holding the UTF-8 text (never null unless out of memory).
KV_COM_API BSTR kvBstrFromUtf8(std::string_view text);
// The whole BSTR, embedded nulls included, as UTF-8; "" for null.
KV_COM_API std::string kvBstrToUtf8(BSTR text);

// Owns one BSTR and frees it when destroyed.
class KV_COM_API KvBstr {
public:
    KvBstr() = default;
    explicit KvBstr(std::string_view utf8) : str_(kvBstrFromUtf8(utf8)) {}
    explicit KvBstr(const char* utf8) : str_(utf8 ? kvBstrFromUtf8(utf8) : nullptr) {}
    explicit KvBstr(const OLECHAR* text) : str_(SysAllocString(text)) {}
    KvBstr(const KvBstr& other) : str_(other.copy()) {}
    KvBstr(KvBstr&& other) noexcept : str_(other.detach()) {}
    ~KvBstr() { SysFreeString(str_); }

    KvBstr& operator=(const KvBstr& other) {
        if (this != &other) attach(other.copy());
        return *this;
    }
    KvBstr& operator=(KvBstr&& other) noexcept {
        if (this != &other) attach(other.detach());
        return *this;
    }

    BSTR get() const { return str_; }
    operator BSTR() const { return str_; }

    // Frees the current string and gives its slot to a function that returns
    // a new BSTR through a BSTR* out parameter.
    BSTR* out() {
        reset();
        return &str_;
    }

    // Takes ownership of text, freeing the current string.
    void attach(BSTR text) {
        if (text != str_) SysFreeString(str_);
        str_ = text;
    }
    // Gives up ownership; the caller frees the result.
    BSTR detach() {
        BSTR s = str_;
        str_ = nullptr;
        return s;
    }
    // A new copy (embedded nulls kept) that the caller frees; null for null.
    BSTR copy() const { return str_ ? SysAllocStringLen(str_, SysStringLen(str_)) : nullptr; }
    void reset() { attach(nullptr); }

    UINT length() const { return SysStringLen(str_); }
    bool empty() const { return length() == 0; }
    std::string utf8() const { return kvBstrToUtf8(str_); }
    std::u16string_view view() const { return {str_ ? str_ : u"", length()}; }

    // Compares the texts; null equals the empty string.
    friend bool operator==(const KvBstr& a, const KvBstr& b) { return a.view() == b.view(); }

private:
    BSTR str_ = nullptr;
};
