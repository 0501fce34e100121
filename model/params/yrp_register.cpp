// The dialog register: the dialog objects of the user interface that show
// parameters, their bindings, states and kinds; resets of a dialog's values
// and the journal blocks that record and replay them.
#include "baselib/baselib.h"
#include "formlib/formlib.h"
#include "model/params/yrp_services.h"
#include "model/params/yrp_values.h"
#include "model/seams/params_ui.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct DialogRecord {
    int shown = -1;
    int active = -1;
    int kind = 0;
    std::vector<int> bindings; // directory indexes, newest first
};

std::map<int, DialogRecord>& reg()
{
    static std::map<int, DialogRecord> r;
    return r;
}

DialogRecord* findDialog(int dialog)
{
    auto it = reg().find(dialog);
    return it == reg().end() ? nullptr : &it->second;
}

DialogRecord* notInserted(int dialog)
{
    DialogRecord* d = findDialog(dialog);
    if (!d)
        baselib::printf("ERR: Object not inserted yet (%d)\n", dialog);
    return d;
}

const YrpDirEntry* entryAt(int index)
{
    return index >= 0 && index < yrp_directory.count ? &yrp_directory.entries[index] : nullptr;
}

// Whether the dialog owns the parameter: a kind-3 listener of the dialog
// that edits it.
bool owned(const YrpDirEntry& e, int dialog)
{
    for (YrpListener* n = e.listeners ? *e.listeners : nullptr; n; n = n->next)
        if (n->kind == 3 && n->dialog == dialog && (n->flagByte & 1))
            return true;
    return false;
}

template <class F>
void forOwned(const DialogRecord& d, int dialog, F f)
{
    const std::vector<int> bindings = d.bindings; // f may set parameters that rebind
    for (int index : bindings)
        if (const YrpDirEntry* e = entryAt(index))
            if (owned(*e, dialog))
                f(*e);
}

int typeOf(yrParameterCode c)
{
    return (c >> 12) & 3;
}

} // namespace

bool yrp_reals_equal(double a, double b)
{
    if (a == b)
        return true;
    const double big = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
    const double diff = std::fabs(a - b);
    return (big > 0.0001 ? diff / big : diff) <= 0.00001;
}

int yrp_dlg_bind(int dialog, int dirIndex)
{
    DialogRecord& d = reg()[dialog];
    for (int b : d.bindings)
        if (b == dirIndex)
            return 0;
    d.bindings.insert(d.bindings.begin(), dirIndex);
    return 0;
}

int yrp_dlg_set_state(int dialog, int state)
{
    DialogRecord& d = reg()[dialog];
    d.shown = state;
    d.active = state == 0 && d.kind == 4 ? -1 : state;
    return 0;
}

int yrp_dlg_classify(int dialog)
{
    DialogRecord& d = reg()[dialog];
    char type[256] = "";
    ui_stget("T", dialog, sizeof type, type);
    d.kind = std::strcmp(type, "SHEET") == 0       ? 3
             : std::strcmp(type, "DIALOGBAR") == 0 ? 2
             : std::strcmp(type, "DOCUMENT") == 0  ? 4
                                                   : 1;
    return 0;
}

int yrp_dlg_is_active(int dialog)
{
    DialogRecord* d = findDialog(dialog);
    if (!d)
        return -1;
    if (d->kind == 4 && d->shown == 1) {
        const int window = ui_oicall(0, "GETACTIVEMDI", nullptr);
        if (window > 0)
            d->active = window == dialog ? 1 : 0;
    }
    return d->active;
}

int yrp_dlg_kind(int dialog)
{
    DialogRecord* d = notInserted(dialog);
    return d ? d->kind : 0;
}

int yrp_dlg_list(int dialog, int mode, int type, int max, int* codes)
{
    DialogRecord* d = findDialog(dialog);
    if (!d || d->active == -1)
        yrp_men_scan_dialog(dialog);
    d = findDialog(dialog);
    if (!d)
        return 0;
    if (type < 0 || type > 3)
        type = 0;
    int count = 0;
    for (int index : d->bindings) {
        const YrpDirEntry* e = entryAt(index);
        if (!e || (type && typeOf(e->code) != type))
            continue;
        if (mode == 1 && (*e->flags & 7) != 7)
            continue;
        if (max > 0) {
            if (count >= max)
                break;
            if (codes)
                codes[count] = e->code;
        }
        ++count;
    }
    return count;
}

int yrp_dlg_refresh(int dialog)
{
    DialogRecord* d = notInserted(dialog);
    if (!d)
        return -1;
    const std::vector<int> bindings = d->bindings;
    for (int index : bindings)
        if (const YrpDirEntry* e = entryAt(index))
            yrp_notify_change(e->code);
    return 0;
}

int yrp_dlg_remove(int dialog)
{
    DialogRecord* d = findDialog(dialog);
    if (!d) {
        baselib::printf("ERR: Object already removed (%d)\n", dialog);
        return 0;
    }
    while (!d->bindings.empty()) {
        const YrpDirEntry* e = entryAt(d->bindings.front());
        YrpListener** head = nullptr;
        if (!e || yrp_get_spec(YRP_SEL_LISTENERS, e->code, 0, nullptr, &head) != 0 || !head)
            return -1;
        d->bindings.erase(d->bindings.begin());
        // Every element of the dialog goes, whatever the order of the list.
        std::vector<int> items;
        for (YrpListener* n = *head; n; n = n->next)
            if (n->kind == 4)
                items.push_back(n->item);
        yrp_lsn_remove_dialog(head, dialog);
        for (int item : items)
            yrp_expr_item_unbind(item, dialog);
    }
    reg().erase(dialog);
    return 0;
}

void yrp_dlg_clear()
{
    reg().clear();
}

int yrp_dlg_binding_count(int dialog)
{
    DialogRecord* d = findDialog(dialog);
    return d ? int(d->bindings.size()) : -1;
}

int yrp_dlg_count()
{
    return int(reg().size());
}

int yrp_dlg_remember(int dialog)
{
    DialogRecord* d = notInserted(dialog);
    if (!d)
        return -1;
    forOwned(*d, dialog, [](const YrpDirEntry& e) {
        if (!(*e.flags & YRP_TRANSIENT))
            yrp_set_spec(OPT_VSAV, e.code, 0, nullptr);
    });
    return 0;
}

int yrp_dlg_reset_saved(int dialog)
{
    DialogRecord* d = notInserted(dialog);
    if (!d)
        return -1;
    forOwned(*d, dialog, [](const YrpDirEntry& e) {
        YrpValue v;
        if (yrpSaved(e.code, v) || yrpDefault(e.code, v))
            yrpSet(e.code, v);
    });
    return 0;
}

int yrp_dlg_reset_style(int dialog)
{
    DialogRecord* d = notInserted(dialog);
    if (!d)
        return -1;
    forOwned(*d, dialog, [](const YrpDirEntry& e) {
        YrpValue v;
        v.type = typeOf(e.code);
        if (*e.flags & YRP_STYLE_CONTROLLED) {
            std::vector<char> buf(YRP_TEXT_SIZE);
            void* out = v.type == 1 ? static_cast<void*>(&v.i)
                        : v.type == 2 ? static_cast<void*>(&v.g)
                                      : static_cast<void*>(buf.data());
            if (yr_style_param_value(e.code, out) == 0) {
                if (v.type == 3)
                    v.s = buf.data();
                yrpSet(e.code, v);
                return;
            }
        }
        if (yrpDefault(e.code, v))
            yrpSet(e.code, v);
    });
    yr_style_post_reset();
    return 0;
}

// ---- journal blocks ------------------------------------------------------------------------------

int yrp_capture_dialog(int dialog)
{
    if (!cpIsRecording() || (yrp_giv(EP_PLAYBACK) & 1))
        return 0;
    DialogRecord* d = notInserted(dialog);
    if (!d)
        return -1;
    std::vector<const YrpDirEntry*> own;
    forOwned(*d, dialog, [&](const YrpDirEntry& e) { own.push_back(&e); });
    if (own.empty())
        return 0;
    in_log("yr_set_par_start", 0, -1, 0);
    for (const YrpDirEntry* e : own) {
        char line[500] = "";
        const std::string name = std::string("EP_") + e->name;
        switch (typeOf(e->code)) {
        case 1: std::snprintf(line, sizeof line, "%s %d", name.c_str(), yrp_giv(e->code)); break;
        case 2: std::snprintf(line, sizeof line, "%s %g", name.c_str(), yrp_gdv(e->code)); break;
        case 3: {
            std::vector<char> buf(YRP_TEXT_SIZE);
            yrp_get_gcv(e->code, YRP_TEXT_SIZE, buf.data());
            std::snprintf(line, sizeof line, "%s %s", name.c_str(), buf.data());
            break;
        }
        }
        if (line[0])
            in_log(line, 0, -1, 0);
    }
    in_log("yr_set_par_end", 0, -1, 0);
    return 0;
}

int yrp_play_dialog(int dialog)
{
    if (!cpIsPlaying())
        return 0;
    static int blank = -1;
    if (blank < 0)
        blank = yr_find_oi("IDP_PARAM_BLANK");
    if (blank > 0 && dialog == blank)
        return 0;
    int blocks = 1;
    char type[64] = "";
    ui_stget("T", dialog, sizeof type, type);
    if (std::strcmp(type, "SHEET") == 0) {
        char list[1024] = "";
        ui_stget("LIST", dialog, sizeof list, list);
        blocks = std::atoi(list);
    }
    for (int b = 0; b < blocks; ++b) {
        char line[500];
        if (yr_journal_next_line(0, "yr_set_par_start", sizeof line, line) != 0)
            break;
        yrp_play_values();
    }
    return 0;
}

void yrp_play_values()
{
    if (!cpIsPlaying())
        return;
    yr_style_callbacks_detach();
    const bool print = (yrp_giv(EP_PLAYBACK) & 0x200) != 0;
    for (;;) {
        char line[500];
        char name[500] = "";
        char value[500] = "";
        const int fields =
            yr_journal_next_line(0, nullptr, sizeof line, line) == 0 ? std::sscanf(line, "%499s %499s", name, value) : -1;
        if (fields < 1) {
            baselib::printf("Playback: data not aligned (yr_par_set_end)\n");
            yr_style_callbacks_attach();
            return;
        }
        if (std::strncmp(line, "yr_set_par_end", 14) == 0) {
            yr_style_callbacks_attach();
            return;
        }
        const yrParameterCode code = yrp_code_by_name(name);
        if (code == 0)
            continue;
        const bool hook = yrp_post_set_hook != nullptr;
        switch (typeOf(code)) {
        case 1: {
            if (fields < 2)
                break;
            char* end = nullptr;
            const long v = std::strtol(value, &end, 10);
            if (*end || end == value)
                break;
            const int old = yrp_giv(code);
            if (!hook && old == int(v))
                break;
            yrp_set_giv(code, int(v));
            if (print)
                baselib::printf("Playback: %s : Current Value = %d ; Playback Value = %d\n", name, old, int(v));
            break;
        }
        case 2: {
            if (fields < 2)
                break;
            char* end = nullptr;
            const double v = std::strtod(value, &end);
            if (*end || end == value)
                break;
            const double old = yrp_gdv(code);
            if (!hook && yrp_reals_equal(old, v))
                break;
            yrp_set_gdv(code, v);
            if (print)
                baselib::printf("Playback: %s : Current Value = %g ; Playback Value = %g\n", name, old, v);
            break;
        }
        case 3: {
            const char* after = std::strstr(line, name) + std::strlen(name);
            if (*after == '\0')
                break;
            const std::string text = after + 1;
            std::vector<char> old(YRP_TEXT_SIZE);
            yrp_get_gcv(code, YRP_TEXT_SIZE, old.data());
            if (!hook && text == old.data())
                break;
            yrp_set_gcv(code, text.c_str());
            if (print)
                baselib::printf("Playback: %s : Current Value = %s ; Playback Value = %s\n", name, old.data(),
                                text.c_str());
            break;
        }
        }
    }
}
