#include "model/params/yrp_store.h"

#include "model/seams/params_neighbours.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

YrpLastError yrp_last_error{0, 0};
YrpHook yrp_pre_set_hook = nullptr;
YrpHook yrp_change_hook = nullptr;
YrpHook yrp_post_set_hook = nullptr;
int yrp_notify_pending = 0;
int yrp_value_exact = 1;

namespace {

struct IntRow {
    std::string name;
    std::uint32_t flags;
    int value, def, min, max;
    std::optional<int> saved;
};

struct RealRow {
    std::string name;
    std::uint32_t flags;
    double value, def, min, max;
    std::optional<double> saved;
};

struct TextRow {
    std::string name;
    std::uint32_t flags;
    char value[YRP_TEXT_SIZE];
    std::string def;
    std::optional<std::string> saved;
};

struct IntSeed {
    int index;
    const char* name;
    std::uint32_t flags;
    int initial, def, min, max;
};

struct RealSeed {
    int index;
    const char* name;
    std::uint32_t flags;
    double def, min, max;
};

struct TextSeed {
    int index;
    const char* name;
    std::uint32_t flags;
    const char* def;
    bool startsEmpty;
};

// Rows of the catalogue that the running code names. Ranges not given by the
// catalogue are chosen within the flags' policy.
const IntSeed kIntSeeds[] = {
    {0, "MENMSG", 0x8000003, 0, 0, 0, 0},
    {58, "GENOPT", 0x8000003, 0, 0, 0, 0},
    {76, "VIS_MOD", 0x233, 0, 0, 0, 6},
    {109, "TIME_LOG", 0x8000003, 0, 0, 0, 0},
    {127, "CONVNURBS", 0x233, 0, 0, 0, 1},
    {135, "VAL_CNV", 0x4000233, 2, 2, 0, 3},
    {136, "SOLID_CNV", 0x4000233, 0, 0, 0, 1},
    {137, "NOTE_CNV", 0x4000233, 0, 0, 0, 1},
    {182, "TEST", 0x8000003, 0, 0, 0, 0},
    {186, "NORAT_CNV", 0x4000233, 0, 0, 0, 1},
    {187, "RES_CNV", 0x3, 0, 0, 0, 0},
    {200, "NO143_CNV", 0x4000233, 0, 0, 0, 1},
    {218, "LAY_SH_MAX", 0x4000033, 0, 0, 0, 1024},
    {223, "LAY_SH_MOD", 0x4000133, 0, 0, 0, 1},
    {230, "HT_SH_MOD", 0x133, 1763, 1763, 1, 4095},
    {250, "PLAYBACK", 0x8000003, 69762, 69762, 0, 0},
    {257, "TARGET_CNV", 0x3, 0, 0, 0, 0},
    {297, "MAXDEG_CNV", 0x4000233, 20, 20, 1, 32},
    {431, "IS_IDLE", 0x3, 0, 0, 0, 0},
    {435, "CONVNURBSL", 0x233, 0, 0, 0, 1},
    {436, "NO143L_CNV", 0x4000233, 0, 0, 0, 1},
    {495, "PROF_MODE", 0x233, 0, 0, 0, 1},
    {523, "UM_TYPE", 0x8000231, 0, 0, 0, 1},
    {536, "CP_VERS", 0x23, 0, 0, 0, 0},
    {565, "CURCMD_MSK", 0x8000003, 0, 0, 0, 0},
    {636, "YRPMX_ACAD_SPACE", 0x4000233, 0, 1, 0, 2},
    {710, "TEST_MODE", 0x8000003, 0, 0, 0, 0},
    {799, "SETMAXDEG_CNV", 0x4000233, 0, 0, 0, 1},
    {808, "SPLITCLOSEDSRF_CNV", 0x4000033, 0, 0, 0, 1},
    {866, "NEW_COMMAND", 0x8000233, 0, 0, 0, 1},
};

const RealSeed kRealSeeds[] = {
    {1, "ROTSTP", 0x133, 30, 0, 180},
    {2, "ZOOMSTP", 0x133, 0.5, 0, 1},
    {3, "ALFA", 0x8000003, 0, 0, 0},
    {4, "PICK_TR", 0x133, 0.5, 0, 100},
    {5, "SNAP_TR", 0x133, 0.5, 0, 100},
    {6, "ARS_RSTP", 0x133, 90, 0, 360},
    {7, "IMPSCALE", 0x133, 1, 0.00001, 1000000},
};

const TextSeed kTextSeeds[] = {
    {0, "CDIRD", 0x4000003, "", false},
    {4, "EDDOPT", 0x3, "KVI CE EB RT AB ROK", false},
    {5, "CURCMD", 0x8000003, "", false},
    {6, "CURSCM", 0x8000003, "", false},
    {7, "IMPFIX", 0x3, "01", false},
    {9, "DIRROOT", 0x8000003, "", false},
    {10, "DIRLOCAL", 0x8000003, "", false},
    {11, "DIRUSER", 0x8000003, "", false},
    {12, "AUTONAME", 0x3, "autosave", false},
    {15, "SCAN_STR", 0x8000003, "", false},
    {25, "ON_EXIT", 0x8000003, "", false},
    {144, "CURR_DIM_STYLE", 0x4000003, "DefaultDimStyle", true},
    {145, "CURR_TXT_STYLE", 0x4000003, "DefaultTextStyle", true},
};

struct Store {
    IntRow ints[YRP_INT_ROWS];
    RealRow reals[YRP_REAL_ROWS];
    TextRow texts[YRP_TEXT_ROWS];
    int hookGuard = 1;
};

void fill(Store& s)
{
    for (int i = 0; i < YRP_INT_ROWS; ++i)
        s.ints[i] = IntRow{"ipa" + std::to_string(i + 1), 0x3, 0, 0, 0, 0, std::nullopt};
    for (int i = 0; i < YRP_REAL_ROWS; ++i)
        s.reals[i] = RealRow{"dpa" + std::to_string(i + 1), 0x3, 0, 0, 0, 0, std::nullopt};
    for (int i = 0; i < YRP_TEXT_ROWS; ++i) {
        TextRow& t = s.texts[i];
        t.name = "cpa" + std::to_string(i + 1);
        t.flags = 0x3;
        t.value[0] = '\0';
        t.def.clear();
        t.saved.reset();
    }
    for (const IntSeed& x : kIntSeeds)
        s.ints[x.index] = IntRow{x.name, x.flags, x.initial, x.def, x.min, x.max, std::nullopt};
    for (const RealSeed& x : kRealSeeds)
        s.reals[x.index] = RealRow{x.name, x.flags, x.def, x.def, x.min, x.max, std::nullopt};
    for (const TextSeed& x : kTextSeeds) {
        TextRow& t = s.texts[x.index];
        t.name = x.name;
        t.flags = x.flags;
        t.def = x.def;
        std::snprintf(t.value, sizeof t.value, "%s", x.startsEmpty ? "" : x.def);
    }
    s.hookGuard = 1;
}

Store& store()
{
    static std::unique_ptr<Store> s = [] {
        auto p = std::make_unique<Store>();
        fill(*p);
        return p;
    }();
    return *s;
}

int typeOf(yrParameterCode c)
{
    return (c >> 12) & 3;
}

int moduleOf(yrParameterCode c)
{
    return (c >> 14) & 7;
}

int indexOf(yrParameterCode c)
{
    return c & 0xfff;
}

int fail(int error, yrParameterCode code)
{
    yrp_last_error = {error, code};
    return error;
}

// Checks type, module and index; 0 when the code names a global row of type t.
int locate(yrParameterCode code, int type, int rows)
{
    if (code < 0 || typeOf(code) != type)
        return YRP_ERR_WRONG_TYPE;
    if (moduleOf(code) != 0 || indexOf(code) >= rows)
        return YRP_ERR_NO_PARAMETER; // modules 1-5 have no handler rows yet
    return 0;
}

void callGuarded(YrpHook hook, yrParameterCode code)
{
    Store& s = store();
    if (hook && s.hookGuard) {
        s.hookGuard = 0;
        hook(code);
        s.hookGuard = 1;
    }
}

// Steps 8 to 12 of a successful set.
int finishSet(yrParameterCode code, std::uint32_t flags)
{
    if (yrp_notify_pending && yrp_change_hook)
        yrp_change_hook(code);
    callGuarded(yrp_post_set_hook, code);
    if (flags & YRP_DOCUMENT)
        yrpMarkWorkAreaModified();
    return 0;
}

template <class T>
int rangePolicy(std::uint32_t flags, T min, T max, T& v)
{
    if (!(flags & (YRP_CHECK_MAX | YRP_CHECK_MIN | YRP_NO_ZERO | YRP_NO_NEGATIVE)))
        return 0;
    if (((flags & YRP_NO_ZERO) && v == T(0)) || ((flags & YRP_NO_NEGATIVE) && v < T(0)))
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

} // namespace

int yrp_giv(yrParameterCode code)
{
    int v = 0;
    if (locate(code, 1, YRP_INT_ROWS) != 0)
        return 0;
    if (code == EP_UM_TYPE)
        return yrpUnitType();
    v = store().ints[indexOf(code)].value;
    return v;
}

int yrp_get_giv(yrParameterCode code, int* out)
{
    if (!out)
        return fail(YRP_ERR_NO_POINTER, code);
    *out = 0;
    if (int e = locate(code, 1, YRP_INT_ROWS))
        return fail(e, code);
    *out = code == EP_UM_TYPE ? yrpUnitType() : store().ints[indexOf(code)].value;
    return 0;
}

int yrp_set_giv(yrParameterCode code, int value)
{
    if (code < 0 || typeOf(code) != 1)
        return fail(YRP_ERR_WRONG_TYPE, code);
    yrp_value_exact = 1;
    callGuarded(yrp_pre_set_hook, code);
    if (int e = locate(code, 1, YRP_INT_ROWS))
        return fail(e, code);
    IntRow& r = store().ints[indexOf(code)];
    if (!(r.flags & YRP_SETTABLE))
        return fail(YRP_ERR_NOT_SETTABLE, code);
    if (code == EP_HT_SH_MOD && yrpPlayingBeforeVersion(19))
        value = value == 0 ? 3 : value == 1 ? 15 : value == 3 ? 31 : value;
    if (int e = rangePolicy(r.flags, r.min, r.max, value))
        return fail(e, code);
    r.flags |= YRP_MODIFIED;
    r.value = value;
    yrp_notify_pending = 0; // no listener lists yet
    if (r.flags & YRP_REMEMBER) {
        if (value == r.def)
            r.saved.reset();
        else
            r.saved = value;
    }
    return finishSet(code, r.flags);
}

double yrp_gdv(yrParameterCode code)
{
    if (locate(code, 2, YRP_REAL_ROWS) != 0)
        return 0.0;
    return store().reals[indexOf(code)].value;
}

int yrp_get_gdv(yrParameterCode code, double* out)
{
    if (!out)
        return fail(YRP_ERR_NO_POINTER, code);
    *out = 0.0;
    if (int e = locate(code, 2, YRP_REAL_ROWS))
        return fail(e, code);
    *out = store().reals[indexOf(code)].value;
    return 0;
}

int yrp_set_gdv(yrParameterCode code, double value)
{
    if (code < 0 || typeOf(code) != 2)
        return fail(YRP_ERR_WRONG_TYPE, code);
    yrp_value_exact = 1;
    callGuarded(yrp_pre_set_hook, code);
    if (int e = locate(code, 2, YRP_REAL_ROWS))
        return fail(e, code);
    RealRow& r = store().reals[indexOf(code)];
    if (!(r.flags & YRP_SETTABLE))
        return fail(YRP_ERR_NOT_SETTABLE, code);
    if (std::isnan(value))
        return fail(YRP_ERR_OUT_OF_RANGE, code); // a NaN compares with no bound
    if (int e = rangePolicy(r.flags, r.min, r.max, value))
        return fail(e, code);
    if (code == EP_ALFA)
        value = std::fmod(value, 360.0);
    r.flags |= YRP_MODIFIED;
    r.value = value;
    yrp_notify_pending = 0;
    if (r.flags & YRP_REMEMBER) {
        if (std::fabs(value - r.def) <= 9.5367431640625e-7)
            r.saved.reset();
        else
            r.saved = value;
    }
    return finishSet(code, r.flags);
}

int yrp_get_gcv(yrParameterCode code, unsigned length, char* buffer)
{
    if (!buffer)
        return fail(YRP_ERR_NO_POINTER, code);
    if (length > YRP_TEXT_SIZE)
        length = YRP_TEXT_SIZE;
    if (length > 0)
        buffer[0] = '\0';
    if (int e = locate(code, 3, YRP_TEXT_ROWS))
        return fail(e, code);
    if (length == 0)
        return 0;
    const char* v = store().texts[indexOf(code)].value;
    const std::size_t n = std::min<std::size_t>(std::strlen(v), length - 1);
    std::memcpy(buffer, v, n);
    buffer[n] = '\0';
    return 0;
}

int yrp_set_gcv(yrParameterCode code, const char* text)
{
    if (code < 0 || typeOf(code) != 3)
        return fail(YRP_ERR_WRONG_TYPE, code);
    yrp_value_exact = 1;
    callGuarded(yrp_pre_set_hook, code);
    if (!text)
        return fail(YRP_ERR_NO_POINTER, code);
    if (int e = locate(code, 3, YRP_TEXT_ROWS))
        return fail(e, code);
    TextRow& r = store().texts[indexOf(code)];
    if (!(r.flags & YRP_SETTABLE))
        return fail(YRP_ERR_NOT_SETTABLE, code);
    if ((r.flags & YRP_NO_ZERO) && text[0] == '\0')
        return fail(YRP_ERR_OUT_OF_RANGE, code);
    r.flags |= YRP_MODIFIED;
    const std::size_t n = std::min<std::size_t>(std::strlen(text), YRP_TEXT_SIZE - 1);
    std::memmove(r.value, text, n); // text may point into the value itself
    r.value[n] = '\0';
    yrp_notify_pending = 0;
    if (r.flags & YRP_REMEMBER) {
        if (r.def == r.value)
            r.saved.reset();
        else
            r.saved = std::string(r.value);
    }
    return finishSet(code, r.flags);
}

const char* yrp_name(yrParameterCode code)
{
    thread_local std::string full;
    const char* row = nullptr;
    if (locate(code, 1, YRP_INT_ROWS) == 0)
        row = store().ints[indexOf(code)].name.c_str();
    else if (locate(code, 2, YRP_REAL_ROWS) == 0)
        row = store().reals[indexOf(code)].name.c_str();
    else if (locate(code, 3, YRP_TEXT_ROWS) == 0)
        row = store().texts[indexOf(code)].name.c_str();
    if (!row || (row[0] >= 'a' && row[0] <= 'z'))
        return nullptr;
    full = std::string("EP_") + row;
    return full.c_str();
}

void yrp_reset_store()
{
    fill(store());
    yrp_last_error = {0, 0};
    yrp_notify_pending = 0;
    yrp_value_exact = 1;
}
