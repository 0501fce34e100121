#include "ui/views/highlight.h"

#include "ui/views/view_display.h"
#include "ui/views/view_params.h"

#include "baselib/baselib.h"
#include "exchange/workareas/work_area.h"
#include "model/edb/edb.h"

#include <algorithm>
#include <set>
#include <vector>

void (*yrDisplayHighlightHook)(int, int, int, const int*) = nullptr;

namespace {

struct HighlightState {
    int level = 0;
    bool levelsEnabled = false;
    std::vector<int> list;
    bool overflow = false;
    int pending = 0;
    int echoEntity = 0;
    int suspended = 0;
    std::set<int> tempHighlighted;
};

HighlightState& hl()
{
    static HighlightState s;
    return s;
}

constexpr int kLevelBit[4] = {16, 32, 64, 128};

int flagsOf(int h)
{
    int f = 0;
    edb_str_inq_disp_flags(h, &f);
    return f;
}

void setTemp(int h, bool on)
{
    if (h >= 0)
        return;
    if (on)
        hl().tempHighlighted.insert(h);
    else
        hl().tempHighlighted.erase(h);
}

void displayHighlight(int on, int n, const int* handles)
{
    if (yrDisplayHighlightHook)
        yrDisplayHighlightHook(hl().level != 3, on, n, handles);
}

bool debugTrace()
{
    return (viewIntParam("US_OPT1") & 1) != 0;
}

// Unhighlights a batch at the current level, through the viewport code
// which takes the entities out of the list.
void unhighlightBatch(const std::vector<int>& batch)
{
    if (!batch.empty())
        yr_highlight_ents_on_lev_core(hl().level, int(batch.size()), batch.data(), 0);
}

} // namespace

int yr_hl_set_level(int level)
{
    const int previous = hl().level;
    if (level >= 0 && level <= 3)
        hl().level = level;
    return previous;
}

int yr_hl_enable_levels(int flag)
{
    hl().levelsEnabled = flag != 0;
    return 0;
}

int yr_hl_levels_enabled(int* out)
{
    if (out)
        *out = hl().levelsEnabled ? 1 : 0;
    return 0;
}

int yr_hl_level_test(int entity, int level)
{
    if (level == -1)
        level = hl().level;
    if (level < 0 || level > 3)
        return 0;
    return flagsOf(entity) & kLevelBit[level];
}

int yr_hl_mark(int entity)
{
    auto f = static_cast<std::uint32_t>(flagsOf(entity));
    const int level = hl().level;
    if (level == 3)
        f |= 128u;
    else
        f = (f & ~0xF0u) | std::uint32_t(kLevelBit[level]);
    edb_str_set_disp_flags(entity, f);
    return 0;
}

int yr_hl_unmark(int entity)
{
    auto f = static_cast<std::uint32_t>(flagsOf(entity));
    if (hl().levelsEnabled)
        f &= ~std::uint32_t(kLevelBit[hl().level]);
    else
        f &= ~0xF0u;
    edb_str_set_disp_flags(entity, f);
    return 0;
}

int yr_echo_add(int n, const int* handles)
{
    HighlightState& s = hl();
    if (n <= 0 || !handles)
        return 0;
    const std::size_t before = s.list.size();
    for (int i = 0; i < n; ++i) {
        const int h = handles[i];
        if (h == 0 || h == s.echoEntity)
            continue;
        const bool already = (flagsOf(h) & 0xFF) >= 16 && h > 0;
        yr_hl_mark(h);
        if (already || s.overflow)
            continue;
        if (s.list.size() > YR_ECHO_LIST_MAX - 1) {
            for (int t : s.list)
                setTemp(t, false);
            s.list.clear();
            s.overflow = true;
            s.pending = 0;
        } else {
            s.list.push_back(h);
            setTemp(h, true);
        }
    }
    if (!s.overflow && s.list.size() > before)
        s.pending = int(s.list.size() - before);
    return 0;
}

int yr_echo_remove(int n, const int* handles)
{
    HighlightState& s = hl();
    if (n <= 0 || !handles)
        return 0;
    std::vector<int> gone;
    for (int i = 0; i < n; ++i) {
        const int h = handles[i];
        if (h == 0 || h == s.echoEntity)
            continue;
        if ((flagsOf(h) & 0xFF) <= 15 && h > 0)
            continue;
        yr_hl_unmark(h);
        if (!s.overflow && (flagsOf(h) & 0xF0) == 0) {
            setTemp(h, false);
            gone.push_back(h);
        }
    }
    if (s.overflow || gone.empty())
        return 0;
    s.pending = 0;
    std::erase_if(s.list, [&](int h) { return std::find(gone.begin(), gone.end(), h) != gone.end(); });
    return 0;
}

int yr_echo_on(int n, const int* handles, int)
{
    if (n > 0 && handles) {
        yr_echo_add(n, handles);
        displayHighlight(1, n, handles);
    }
    return 0;
}

int yr_echo_off(int n, const int* handles)
{
    if (n > 0 && handles) {
        yr_echo_remove(n, handles);
        displayHighlight(0, n, handles);
    }
    return 0;
}

int yr_echo_off_all()
{
    HighlightState& s = hl();
    if (s.suspended)
        return 0;
    if (!s.list.empty()) {
        if (debugTrace())
            baselib::printf("yr_echo_off_all\n");
        std::vector<int> batch;
        for (int h : s.list)
            if (!s.levelsEnabled || yr_hl_level_test(h, -1))
                batch.push_back(h);
        unhighlightBatch(batch);
    } else if (s.overflow) {
        const yrw_area_s* area = yrw_area_inquire();
        const int first = (area ? area->baseIndex : 0) + 1;
        std::vector<int> batch;
        for (int i = std::max(first, 1); i <= edb_inq_n_ptabind(); ++i) {
            const EdbStruct* e = edb_str_at(i);
            if (!e || e->mask < 0 || e->mask > 255 || (e->dispFlags & 0xFF) <= 15)
                continue;
            if (s.levelsEnabled && !(e->dispFlags & std::uint32_t(kLevelBit[s.level])))
                continue;
            batch.push_back(e->handle);
            if (batch.size() == YR_ECHO_LIST_MAX) {
                unhighlightBatch(batch);
                batch.clear();
            }
        }
        unhighlightBatch(batch);
    }
    s.pending = 0;
    if (!s.levelsEnabled) {
        s.list.clear();
        s.overflow = false;
    }
    return 0;
}

int yr_echo_off_pending()
{
    HighlightState& s = hl();
    if (s.overflow)
        return yr_echo_off_all();
    if (s.pending != 0) {
        const int p = std::min<int>(s.pending, int(s.list.size()));
        std::vector<int> tail(s.list.end() - p, s.list.end());
        s.pending = 0;
        yr_unhighlight_ents_lev0(int(tail.size()), tail.data());
    }
    return 0;
}

int yr_echo_off_level()
{
    const bool was = hl().levelsEnabled;
    hl().levelsEnabled = true;
    yr_echo_off_all();
    hl().levelsEnabled = was;
    return 0;
}

int yr_highlight_ents_cb(int n, const int* handles, int, int, int)
{
    yr_highlight_ents_lev0(1, n, handles);
    return 0;
}

int yr_highlight_ents_cb2(const short* n, const int* handles, int, int, int, int* out)
{
    yr_highlight_ents_lev0(1, n ? *n : 0, handles);
    if (out)
        *out = 0;
    return 0;
}

void yr_echo_point(const float point[3])
{
    // The highlight ignores a call without entities: nothing is drawn.
    (void)point;
    yr_highlight_ents_cb(1, nullptr, 0, 0, 0);
}

int yr_echo_count()
{
    return int(hl().list.size());
}

const int* yr_echo_list()
{
    return hl().list.data();
}

int yr_echo_overflow()
{
    return hl().overflow ? 1 : 0;
}

int yr_echo_pending()
{
    return hl().pending;
}

void yr_hl_set_echo_entity(int handle)
{
    hl().echoEntity = handle;
}

bool yr_hl_temp_highlighted(int handle)
{
    return hl().tempHighlighted.count(handle) != 0;
}

void yr_echo_set_suspended(int on)
{
    hl().suspended = on;
}

void yr_hl_reset()
{
    hl() = HighlightState{};
}
