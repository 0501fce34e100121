// Whole-store resets: applying the saved values, yrp_set_allp and the
// preference stash; and the typed value access they share with the
// preferences and the logs.
#include "baselib/baselib.h"
#include "model/params/yrp_bindings.h"
#include "model/params/yrp_rows.h"
#include "model/params/yrp_services.h"
#include "model/params/yrp_values.h"
#include "model/seams/params_neighbours.h"
#include "model/seams/params_ui.h"

#include <array>
#include <optional>
#include <vector>

using namespace yrp;

// ---- typed values ------------------------------------------------------------------------------

bool yrpCurrent(yrParameterCode code, YrpValue& out)
{
    out.type = typeOf(code);
    switch (out.type) {
    case 1: return yrp_get_giv(code, &out.i) == 0;
    case 2: return yrp_get_gdv(code, &out.g) == 0;
    case 3: {
        std::vector<char> buf(YRP_TEXT_SIZE);
        if (yrp_get_gcv(code, YRP_TEXT_SIZE, buf.data()) != 0)
            return false;
        out.s = buf.data();
        return true;
    }
    }
    return false;
}

namespace {

void put(YrpValue& out, int v)
{
    out.type = 1;
    out.i = v;
}

void put(YrpValue& out, double v)
{
    out.type = 2;
    out.g = v;
}

void put(YrpValue& out, const std::string& v)
{
    out.type = 3;
    out.s = v;
}

void put(YrpValue& out, const char* v)
{
    out.type = 3;
    out.s = v ? v : "";
}

} // namespace

bool yrpSaved(yrParameterCode code, YrpValue& out)
{
    const int slot = unitSlot(moduleOf(code));
    return visitRow(
        code,
        [&](auto& r) {
            if (!r.saved[slot])
                return false;
            put(out, *r.saved[slot]);
            return true;
        },
        false);
}

bool yrpDefault(yrParameterCode code, YrpValue& out)
{
    const int slot = unitSlot(moduleOf(code));
    return visitRow(
        code,
        [&](auto& r) {
            put(out, r.def[slot]);
            return true;
        },
        false);
}

bool yrpEqual(const YrpValue& a, const YrpValue& b, bool relative)
{
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case 1: return a.i == b.i;
    case 2: return relative ? yrp_reals_equal(a.g, b.g) : a.g == b.g;
    case 3: return a.s == b.s;
    }
    return true;
}

int yrpSet(yrParameterCode code, const YrpValue& v)
{
    switch (v.type) {
    case 1: return yrp_set_giv(code, v.i);
    case 2: return yrp_set_gdv(code, v.g);
    case 3: return yrp_set_gcv(code, v.s.c_str());
    }
    return YRP_ERR_WRONG_TYPE;
}

std::string yrpText(const YrpValue& v)
{
    char buf[64];
    switch (v.type) {
    case 1: std::snprintf(buf, sizeof buf, "%d", v.i); return buf;
    case 2: std::snprintf(buf, sizeof buf, "%g", v.g); return buf;
    case 3: return v.s;
    }
    return "";
}

// ---- applying saved values -----------------------------------------------------------------------

namespace {

const yrParameterCode kExempt[6] = {24581, 28758, 28775, 37106, 41021, 41022};

bool exempt(yrParameterCode code)
{
    for (yrParameterCode c : kExempt)
        if (c == code)
            return true;
    return false;
}

// The saved value, or for unit-dependent parameters the saved-or-default.
bool savedForApply(yrParameterCode code, bool unit, YrpValue& v)
{
    if (yrpSaved(code, v))
        return true;
    return unit && yrpDefault(code, v);
}

} // namespace

int yrp_apply_saved(int mode)
{
    const int callbacks = yrp_callbacks_enable(0);
    yrp_dir_build();
    const bool oldJournal = cpIsPlayingBeforeVersion(228) != 0;
    if (!oldJournal) {
        if (mode == 2)
            yr_style_reset_doc_defaults_units(2);
        else
            yr_style_reset_doc_defaults();
    }
    const int unitType = yrp_giv(EP_UM_TYPE);
    for (int k = 0; k < yrp_directory.count; ++k) {
        const YrpDirEntry& e = yrp_directory.entries[k];
        const std::uint32_t flags = *e.flags;
        const bool unit = (flags & YRP_UNIT_DEPENDENT) != 0;
        if (mode == 1 && moduleOf(e.code) == 0)
            continue;
        if (mode == 2 && !unit)
            continue;
        if ((flags & YRP_STYLE_CONTROLLED) && !oldJournal)
            continue;
        if (exempt(e.code))
            continue;
        YrpValue v;
        if (typeOf(e.code) == 2 && unit) {
            if (unitType == 0)
                yr_unit_force_inch();
            else
                yr_unit_force_mm();
            if (savedForApply(e.code, true, v))
                yrpSet(e.code, v);
            yr_unit_force_none();
        }
        if (!savedForApply(e.code, unit, v))
            continue;
        if (e.code == EP_COL) {
            const int colours = yr_colorset_count();
            YrpValue def;
            if (colours > 0 && v.i > colours && yrpDefault(e.code, def))
                v = def;
        }
        yrpSet(e.code, v);
    }
    yrp_callbacks_enable(callbacks);
    return mode == 1 ? yr_style_post_reset() : 0;
}

// ---- yrp_set_allp --------------------------------------------------------------------------------

namespace {

void resetOne(yrParameterCode code, int mode)
{
    YrpValue current, saved, def;
    if (!yrpCurrent(code, current))
        return;
    const bool hasSaved = yrpSaved(code, saved);
    if ((mode == 2 || mode == 3) && hasSaved && !yrpEqual(saved, current, false)) {
        yrpSet(code, saved);
        return;
    }
    if ((mode == 1 || mode == 3) && yrpDefault(code, def) && !yrpEqual(def, current, false))
        yrpSet(code, def);
}

} // namespace

int yrp_set_allp(int mode)
{
    yrp_view_callbacks_off();
    yrp_dir_build();
    const bool playing = cpIsPlaying() != 0;
    if (mode >= 1 && mode <= 3) {
        for (int k = 0; k < yrp_directory.count; ++k) {
            const YrpDirEntry& e = yrp_directory.entries[k];
            const std::uint32_t flags = *e.flags;
            if (!(flags & YRP_SETTABLE) || (flags & YRP_TRANSIENT))
                continue;
            if (playing && (flags & YRP_NOT_JOURNALLED))
                continue;
            if (flags & YRP_UNIT_DEPENDENT) {
                yr_unit_force_other();
                resetOne(e.code, mode);
                yr_unit_force_none();
            }
            resetOne(e.code, mode);
        }
    }
    yrp_view_callbacks_on();
    return 0;
}

// ---- the preference stash ----------------------------------------------------------------------

namespace {

template <class V>
using Slots = std::vector<std::array<std::optional<V>, 2>>;

struct ModuleStash {
    Slots<int> ints;
    Slots<double> reals;
    Slots<std::string> texts;
};

struct Stash {
    bool active = false;
    std::string sfLib, libGrp;
    int dynDelay = 0;
    ModuleStash modules[6];
};

Stash& stash()
{
    static Stash s;
    return s;
}

template <class Row, class V>
void moveOut(std::vector<Row>& rows, Slots<V>& slots)
{
    slots.assign(rows.size(), {});
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int u = 0; u < 2; ++u) {
            slots[i][std::size_t(u)] = std::move(rows[i].saved[u]);
            rows[i].saved[u].reset();
        }
}

// Moves the stashed values back; calls back(index, value) for every value
// of slot 0 that came back.
template <class Row, class V, class F>
void moveBack(std::vector<Row>& rows, Slots<V>& slots, F back)
{
    for (std::size_t i = 0; i < rows.size() && i < slots.size(); ++i) {
        for (int u = 0; u < 2; ++u)
            rows[i].saved[u] = std::move(slots[i][std::size_t(u)]);
        if (rows[i].saved[0])
            back(int(i), *rows[i].saved[0]);
    }
    slots.clear();
}

std::string textOf(yrParameterCode code)
{
    std::vector<char> buf(YRP_TEXT_SIZE);
    yrp_get_gcv(code, YRP_TEXT_SIZE, buf.data());
    return buf.data();
}

} // namespace

int yrp_stash_saved()
{
    Stash& s = stash();
    if (s.active) {
        baselib::printf("yrp_stash_saved: preferences already set aside\n");
        return -1;
    }
    yrp_lengths_forget();
    s.sfLib = textOf(EP_SF_LIB);
    s.libGrp = textOf(EP_LIB_GRP);
    s.dynDelay = yrp_giv(EP_DYN_DELAY);
    Tables* t = modules();
    for (int m = 0; m < 6; ++m) {
        if (m == 4)
            continue; // property classes keep their defaults
        moveOut(t[m].ints, s.modules[m].ints);
        moveOut(t[m].reals, s.modules[m].reals);
        moveOut(t[m].texts, s.modules[m].texts);
    }
    s.active = true;
    return 0;
}

int yrp_restore_saved()
{
    Stash& s = stash();
    if (!s.active)
        return -1;
    yrp_set_gcv(EP_SF_LIB, s.sfLib.c_str());
    yrp_set_gcv(EP_SF_LIB_INCH, s.sfLib.c_str());
    yrp_set_gcv(EP_LIB_GRP, s.libGrp.c_str());
    yrp_set_giv(EP_DYN_DELAY, s.dynDelay);
    Tables* t = modules();
    moveBack(t[0].ints, s.modules[0].ints, [](int i, int v) {
        const yrParameterCode code = codeOf(0, 1, i);
        if (code != EP_VIS_MOD && code != EP_DISPLAY_MODE)
            yrp_set_giv(code, v);
    });
    moveBack(t[0].reals, s.modules[0].reals, [](int i, double v) { yrp_set_gdv(codeOf(0, 2, i), v); });
    moveBack(t[0].texts, s.modules[0].texts,
             [](int i, const std::string& v) { yrp_set_gcv(codeOf(0, 3, i), v.c_str()); });
    auto none = [](int, const auto&) {};
    for (int m = 1; m < 6; ++m) {
        if (m == 4)
            continue;
        moveBack(t[m].ints, s.modules[m].ints, none);
        moveBack(t[m].reals, s.modules[m].reals, none);
        moveBack(t[m].texts, s.modules[m].texts, none);
    }
    s.active = false;
    return 0;
}
