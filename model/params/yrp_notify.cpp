// Change notification: the walk of a parameter's listeners, the update of a
// bound form field, the switches that silence parts of it, the callback
// trace and the refresh of every parameter at once.
#include "baselib/baselib.h"
#include "formlib/formlib.h"
#include "model/params/yrp_services.h"
#include "win32/folders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

int gFormRefresh = 1;
int gCallbacks = 1;
// Parameters whose notification is running: a callback that sets one of
// them again (A sets B, B sets A) does not start another walk for it.
std::vector<yrParameterCode> gRunning;

constexpr std::uint32_t STATE_BIT = 0x100000;
constexpr std::uint32_t DISABLE_BIT = 0x200000;
constexpr std::uint32_t OFF_BIT = 0x400000;
constexpr std::uint32_t CLEAR_BIT = 0x800000;

bool condition(int op, int v, int k)
{
    switch (op) {
    case 1: return v == k;
    case 2: return v != k;
    case 3: return v > k;
    case 4: return v >= k;
    case 5: return v < k;
    case 6: return v <= k;
    case 7: return (v & k) != 0;
    case 8: return (v & ~k) != 0;
    case 9: return (v | k) != 0;
    case 10: return (v | ~k) != 0;
    }
    return v != 0;
}

int minimumOf(yrParameterCode code)
{
    int m = 0;
    yrp_get_spec(OPT_VMIN, code, 0, nullptr, &m);
    return m;
}

} // namespace

int yrp_form_refresh_enable(int setting)
{
    std::swap(gFormRefresh, setting);
    return setting;
}

int yrp_callbacks_enable(int setting)
{
    std::swap(gCallbacks, setting);
    return setting;
}

void yr_format_real(int, double value, int length, char* buffer)
{
    if (!buffer || length <= 0)
        return;
    std::snprintf(buffer, std::size_t(length), "%g", value);
}

void yrp_field_state(int field, yrParameterCode code, bool resetByType)
{
    int flags = 0;
    yrp_get_spec(OPT_FLGS, code, 0, &flags, nullptr);
    const std::uint32_t f = std::uint32_t(flags);
    if (!(f & STATE_BIT))
        return;
    if (f & OFF_BIT) {
        ui_oicall(field, "S", "OFF");
        return;
    }
    ui_oicall(field, "S", "ON");
    ui_intset1("E", (f & DISABLE_BIT) ? 0 : 1, field);
    if (!(f & CLEAR_BIT))
        return;
    if (!resetByType) {
        ui_stset("L", "", field);
        return;
    }
    char type[64];
    ui_stget("T", field, sizeof type, type);
    const std::string t = type;
    if (t == "CHECKBOX")
        ui_intset1("V", 2, field);
    else if (t == "COMBOBOX")
        ui_intset1("V", -1, field);
    else if (t == "EDITTEXT")
        ui_stset("L", "", field);
    else if (t == "PUSHBUTTON")
        ui_intset1("IMAGE", 0, field);
}

void yrp_field_update(YrpListener* node, yrParameterCode code)
{
    if (!node)
        return;
    const bool skip = yrp_get_skip_unchanged() && (node->options & 1);
    const int type = (code >> 12) & 3;
    const int field = node->field;
    const bool offset = node->offsetMask & 1;
    int v = 0;
    double g = 0.0;
    bool d = false;
    if (type == 1) {
        v = yrp_giv(code);
        if (skip && v == node->cachedInt)
            return;
        node->cachedInt = v;
        d = condition(node->condition, v, node->operand);
    } else if (type == 2) {
        g = yrp_gdv(code);
        if (skip && std::fabs(g - node->cachedReal) < 1e-6)
            return;
        node->cachedReal = g;
    } else if (type != 3) {
        return;
    }
    auto writeValue = [&] {
        if (type == 1) {
            ui_intset1("V", offset ? v - minimumOf(code) : v, field);
        } else if (type == 2) {
            ui_dblset("V", g, field);
        } else {
            std::vector<char> text(YRP_TEXT_SIZE);
            yrp_get_gcv(code, YRP_TEXT_SIZE, text.data());
            ui_stset("V", text.data(), field);
        }
    };
    switch (node->mode) {
    case 0:
        writeValue();
        break;
    case 1:
        yrp_field_state(field, code, false);
        break;
    case 2:
        writeValue();
        yrp_field_state(field, code, false);
        break;
    case 3:
        if (type == 1)
            ui_intset1("V", d ? 1 : 0, field);
        break;
    case 4:
        if (type == 1)
            ui_intset1("E", d ? 1 : 0, field);
        break;
    case 5:
        if (type == 1 && d)
            ui_stset("L", "", field);
        break;
    case 6:
        if (type == 1)
            ui_oicall(field, "S", d ? "ON" : "OFF");
        break;
    case 7:
        if (type == 1)
            ui_intset1("PFC", offset ? v : v + 1, field);
        break;
    case 8: {
        char text[YRP_TEXT_SIZE];
        if (type == 1)
            std::snprintf(text, sizeof text, "%i", v);
        else if (type == 2)
            yr_format_real(0, g, sizeof text, text);
        else
            yrp_get_gcv(code, sizeof text, text);
        ui_stset("L", text, field);
        break;
    }
    default:
        break;
    }
}

void yrp_callback_trace(yrParameterCode code)
{
    char name[32] = "";
    yrp_get_spec(OPT_NAME, code, sizeof name, nullptr, name);
    baselib::printf("Callback parametro: %s \n", name);
    if (yrp_giv(EP_TEST) & 4) {
        const std::string path = kvTempFolder() + "/CB_pars.log";
        if (std::FILE* f = std::fopen(path.c_str(), "a")) {
            std::fprintf(f, "Callback parametro: %s \n", name);
            std::fclose(f);
        }
    }
}

int yrp_notify_change(yrParameterCode code)
{
    YrpListener** head = nullptr;
    if (int e = yrp_get_spec(YRP_SEL_LISTENERS, code, 0, nullptr, &head))
        return e;
    if (!head || std::find(gRunning.begin(), gRunning.end(), code) != gRunning.end())
        return 0;
    gRunning.push_back(code);
    for (YrpListener* n = *head; n;) {
        YrpListener* next = n->next; // a callback may not free its own node, but may add others
        switch (n->kind) {
        case 1:
            if (gFormRefresh && yrp_dlg_is_active(n->dialog) == 1)
                yrp_field_update(n, code);
            break;
        case 2:
            if (gCallbacks && n->callback) {
                n->callback(code);
                if (yrp_giv(EP_TEST) & 8)
                    yrp_callback_trace(code);
            }
            break;
        case 3:
            if (gFormRefresh && yrp_dlg_is_active(n->dialog) == 1)
                yrp_expr_node_notify(n);
            break;
        case 4:
            yrp_expr_item_notify(n->item);
            break;
        default:
            break;
        }
        n = next;
    }
    gRunning.pop_back();
    return 0;
}

int yrp_refresh_all(int mode)
{
    if (!yrp_change_hook)
        return 0;
    yrp_dir_build();
    const bool trace = (yrp_giv(EP_GENOPT) & 0x4000) != 0;
    if (trace) {
        baselib::printf(" Agg All Pars: begin\n");
        yrp_expr_stats_reset();
    }
    yrp_expr_set_immediate(0);
    for (int i = 0; i < yrp_directory.count; ++i) {
        const YrpDirEntry& e = yrp_directory.entries[i];
        if (mode == 1 && !(*e.flags & YRP_UNIT_DEPENDENT))
            continue;
        if (e.listeners && *e.listeners)
            yrp_change_hook(e.code);
    }
    yrp_expr_set_immediate(1);
    yrp_expr_process_marked();
    if (trace) {
        yrp_expr_stats_print();
        baselib::printf(" Agg All Pars: end\n");
    }
    return 0;
}
