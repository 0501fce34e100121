// Internal rows of the parameter store, shared by the store, the attribute
// selectors and the module handler rows. Every module keeps three tables in
// the same shape; which fields a module uses depends on its layout (the
// global tables and module 4 keep values, modules 3 and 5 keep one default
// and saved value per unit system).
#pragma once

#include "model/params/yrp_store.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace yrp {

template <class V>
struct NumRow {
    const char* name;
    std::uint32_t flags;
    V value;
    V def[2]; // metric, inch
    V min, max;
    std::optional<V> saved[2];
    YrpListener* listeners;
};

struct TextRow {
    const char* name;
    std::uint32_t flags;
    std::unique_ptr<char[]> value; // YRP_TEXT_SIZE bytes; stored modules only
    const char* def[2];
    std::optional<std::string> saved[2];
    YrpListener* listeners;
};

struct Tables {
    std::vector<NumRow<int>> ints;
    std::vector<NumRow<double>> reals;
    std::vector<TextRow> texts;
    int size(int type) const
    {
        return type == 1 ? int(ints.size()) : type == 2 ? int(reals.size()) : type == 3 ? int(texts.size()) : 0;
    }
};

// Tables of modules 0 to 5.
Tables* modules();

inline int typeOf(yrParameterCode c)
{
    return (c >> 12) & 3;
}

inline int moduleOf(yrParameterCode c)
{
    return (c >> 14) & 7;
}

inline int indexOf(yrParameterCode c)
{
    return c & 0xfff;
}

inline yrParameterCode codeOf(int module, int type, int index)
{
    return (module << 14) | (type << 12) | index;
}

// Whether the module keeps its values in its rows.
inline bool storesValues(int module)
{
    return module == 0 || module == 4;
}

// The unit-system slot of a row's defaults and saved values.
int unitSlot(int module);

// The table row type and index of a code in its module's tables, or null.
// The caller has checked the module bits.
NumRow<int>* intRow(yrParameterCode code);
NumRow<double>* realRow(yrParameterCode code);
TextRow* textRow(yrParameterCode code);
template <class V>
NumRow<V>* numRow(yrParameterCode code)
{
    if constexpr (std::is_same_v<V, int>)
        return intRow(code);
    else
        return realRow(code);
}
// Calls f with the row of a code of modules 0 to 5 (any type); fallback when
// the code names no row.
template <class F, class R>
R visitRow(yrParameterCode code, F f, R fallback)
{
    if (code < 0 || (code & ~0x1ffff) || moduleOf(code) > 5)
        return fallback;
    if (auto* r = intRow(code))
        return f(*r);
    if (auto* r = realRow(code))
        return f(*r);
    if (auto* r = textRow(code))
        return f(*r);
    return fallback;
}
// Flags word of any existing row; null when the code names none.
std::uint32_t* flagsOf(yrParameterCode code);
YrpListener** listenersOf(yrParameterCode code);
const char* nameOf(yrParameterCode code);

// The range policy of a set: 0 with value possibly adjusted (clearing
// yrp_value_exact), or YRP_ERR_OUT_OF_RANGE. positiveOnly makes the
// negative-value bit refuse zero too.
template <class T>
int rangePolicy(std::uint32_t flags, T min, T max, T& v, bool positiveOnly = false)
{
    if (!(flags & (YRP_CHECK_MAX | YRP_CHECK_MIN | YRP_NO_ZERO | YRP_NO_NEGATIVE)))
        return 0;
    if ((flags & YRP_NO_ZERO) && v == T(0))
        return YRP_ERR_OUT_OF_RANGE;
    if ((flags & YRP_NO_NEGATIVE) && (v < T(0) || (positiveOnly && v == T(0))))
        return YRP_ERR_OUT_OF_RANGE;
    if ((flags & YRP_CHECK_MAX) && v > max) {
        yrp_value_exact = 0;
        if (flags & YRP_CLAMP)
            v = max;
        else if (flags & YRP_WRAP)
            v = min;
        else
            return YRP_ERR_OUT_OF_RANGE;
    }
    if ((flags & YRP_CHECK_MIN) && v < min) {
        yrp_value_exact = 0;
        if (flags & YRP_CLAMP)
            v = min;
        else if (flags & YRP_WRAP)
            v = max;
        else
            return YRP_ERR_OUT_OF_RANGE;
    }
    return 0;
}

// The settable check and range policy of a set without storing anything:
// 0 with value possibly adjusted, or the error.
template <class T>
int checkSet(std::uint32_t flags, T min, T max, T& v, bool positiveOnly = false)
{
    if (!(flags & YRP_SETTABLE))
        return YRP_ERR_NOT_SETTABLE;
    return rangePolicy(flags, min, max, v, positiveOnly);
}
int checkSetText(std::uint32_t flags, const char* text);

// Stores a checked value into a stored row: the modified bit, the value and
// the notification report. Texts are cut to 4095 bytes.
template <class V>
void storeChecked(NumRow<V>& r, V v)
{
    r.flags |= YRP_MODIFIED;
    r.value = v;
    yrp_notify_pending = r.listeners != nullptr;
}
void storeCheckedText(TextRow& r, const char* text);

// Copies text into buffer of length bytes (capped at YRP_TEXT_SIZE): at most
// length - 1 bytes and a NUL; nothing at all when length is 0.
void copyText(char* buffer, unsigned length, const char* text);
// Copies prefix + text the same way.
void copyName(char* buffer, unsigned length, const char* prefix, const char* text);

// The attribute selectors over one module's tables, the same rules for the
// global tables and every module. OPT_NEXT is not handled here.
int rowGetAttr(int selector, yrParameterCode code, int length, int* out, void* out2);
int rowSetAttr(int selector, yrParameterCode code, int value, void* pointer);
// OPT_CMOD over every row of one module.
void clearModified(int module);
// Code by name within one module: exact, case-sensitive, integers first.
yrParameterCode moduleCodeByName(int module, const char* name);
// Enumeration within one module (OPT_NEXT of a module row).
int moduleNext(yrParameterCode code, int length, int* out, void* out2);

// Fills every module's rows from the catalogue, freeing listeners.
void fillTables();

} // namespace yrp
