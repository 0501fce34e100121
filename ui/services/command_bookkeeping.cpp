#include "ui/services/command_bookkeeping.h"

#include "baselib/baselib.h"
#include "core/seams/application_neighbours.h"
#include "formlib/formlib.h"
#include "formlib/formlib_files.h"
#include "model/params/yrp_store.h"
#include "ui/services/ui_parameter_codes.h"
#include "rasterlib/rasterlib.h"
#include "scriptlib/scriptlib_args.h"
#include "ui/seams/ui_services_neighbours.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

using namespace ui_params;

namespace {

constexpr int kRingSize = 16;
constexpr std::size_t kTextMax = 1024;

struct Entry {
    int type = 0;
    int obj = 0;
    std::string text;
    bool hasText = false;
};

struct Bookkeeping {
    Entry pending;
    bool replay = false;
    bool menuInput = false;
    Entry ring[kRingSize];
    int current = 0;
};

Bookkeeping book;

const char* const kRingOps[] = {"CLEAR", "GETN", "GETC", "EXLST", "MENU", "LIST", "STORE", "ICLEAR", "IGNEXT"};

bool skipped(const std::string& text)
{
    return strcasecmp(text.c_str(), "Dovi::Ac_SetEos") == 0 || strcasecmp(text.c_str(), "Dovi::SendReturn") == 0;
}

std::string attribute(int obj, const char* name)
{
    char buffer[1024] = {};
    return ui_stget(name, obj, sizeof buffer, buffer) == 0 ? std::string(buffer) : std::string();
}

// A menu item's label: up to a tab or "...", single "&" removed.
std::string menuLabel(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t' || text.compare(i, 3, "...") == 0)
            break;
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&')
                out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

void runLast()
{
    yr_input_clear();
    if (yrp_giv(EP_GUI_CUST))
        return;
    const Entry& e = book.ring[book.current];
    if (!e.hasText)
        return;
    if (!yrp_giv(EP_DOC_TYPE)) {
        int error = 0;
        const int frame = ui_select(1, 5, "N=IDR_MAINFRAME", &error);
        if (frame) {
            const std::string query = "C='" + e.text + "'";
            if (!ui_select(frame, 5, query.c_str(), &error))
                return;
        }
    }
    book.replay = true;
    gr_ev_put_command(e.text.c_str());
    if (e.obj && attribute(e.obj, "T") == "BUTTON")
        ui_intset1("V", 1, e.obj);
}

void listRing()
{
    for (int k = 1; k <= kRingSize; ++k) {
        const int i = (book.current + k) % kRingSize;
        const Entry& e = book.ring[i];
        if (!e.hasText)
            continue;
        std::string label = e.text;
        const std::string type = e.obj ? attribute(e.obj, "T") : std::string();
        if (type == "BUTTON")
            label = attribute(e.obj, "B");
        else if (type == "MENUITEM")
            label = menuLabel(attribute(e.obj, "L"));
        baselib::printf("%2d - %s - (Type: %d, OI: %d)\n", i, label.c_str(), e.type, e.obj);
    }
}

} // namespace

int yr_input_note(int type, int obj, const char* text)
{
    if (type != 3 && type != 5 && type != 6 && type != 8 && type != 9)
        return 0;
    const bool menu = type == 8 || type == 9;
    if (menu && book.menuInput && !book.replay)
        return 0;
    book.pending.type = type;
    book.pending.obj = obj;
    book.pending.text = text ? std::string(text, strnlen(text, kTextMax)) : std::string();
    book.pending.hasText = text != nullptr;
    if (menu) {
        if (book.replay) {
            book.pending.type = book.ring[book.current].type;
            book.pending.obj = book.ring[book.current].obj;
        }
        book.menuInput = true;
        book.replay = false;
    }
    return 0;
}

void yr_input_clear()
{
    book.pending = Entry{};
}

int yr_cmd_store()
{
    const Entry& p = book.pending;
    if (p.type == 0)
        return 0;
    const Entry& last = book.ring[book.current];
    if (last.hasText && last.text == p.text && last.type == p.type && last.obj == p.obj)
        return 0;
    if (skipped(p.text)) {
        baselib::printf("Storage of %s skipped!\n", p.text.c_str());
        return 0;
    }
    book.current = (book.current + 1) % kRingSize;
    book.ring[book.current] = p;
    book.ring[book.current].hasText = true;
    yr_input_clear();
    return 0;
}

int yr_cmd_ring_clear()
{
    for (Entry& e : book.ring)
        e = Entry{};
    book.current = 0;
    return 0;
}

int yr_menu_input_clear()
{
    book.menuInput = false;
    return 0;
}

int yr_cmd_ring_op(int op, int* count)
{
    switch (op) {
    case 0:
        return yr_cmd_ring_clear();
    case 1: {
        int n = 0;
        for (const Entry& e : book.ring)
            n += e.hasText;
        if (count)
            *count = n;
        return 0;
    }
    case 2:
    case 4:
        return 0;
    case 3:
        runLast();
        return 0;
    case 5:
        listRing();
        return 0;
    case 6:
        return yr_cmd_store();
    case 7:
        yr_input_clear();
        return 0;
    case 8:
        return yr_menu_input_clear();
    default:
        return 1;
    }
}

int yr_cmd_ring_op_name(const char* name, int* count)
{
    if (!name)
        return 1;
    for (int op = 0; op < int(sizeof kRingOps / sizeof *kRingOps); ++op)
        if (strcasecmp(name, kRingOps[op]) == 0)
            return yr_cmd_ring_op(op, count);
    return 0; // a name not in the table does nothing
}

int yrf_LstCmdStack()
{
    int type = -1, kind = 0, writable = 0, n = 0;
    if (in_qpar(1, &type, &kind, &writable, &n) != 0)
        return 1;
    int count = -1;
    int result = 1;
    if (type >= 0 && type <= 3) {
        int op = 0;
        if (!in_gparj(1, 1, &op))
            return 1;
        result = yr_cmd_ring_op(op, &count);
    } else if (type == 4) {
        char name[64] = {};
        if (!in_gparc(1, 1, sizeof name, name, nullptr))
            return 1;
        result = yr_cmd_ring_op_name(name, &count);
    }
    in_fpar();
    if (result == 0 && count >= 0 && (!in_cputs(1, 0, 1, 1) || !in_cputj(1, count)))
        return 1;
    return result;
}

int yr_cmd_may_run_in(int code, bool inDrawing, int drawingMode)
{
    const int c = (code >> 18) & 7;
    const bool mode = drawingMode != 0;
    int result = 0;
    if (c == 0 && inDrawing)
        result = 66004;
    else if (c == 1 && inDrawing && !mode)
        result = 66003;
    else if ((c == 2 || c == 6) && inDrawing && mode)
        result = 66005;
    else if ((c == 6 || c == 7) && !inDrawing)
        result = 66002;
    if (yrp_giv(EP_PROF_MODE) == 1 && (code & 0x400000)) {
        if (!skEditingCheck())
            return 65837;
        if ((code & 0xfff) == 0x87D) {
            if (skKeepFlag())
                skSetKeepFlag(0);
        } else {
            sk_end_session();
        }
    }
    return result;
}

int yr_cmd_may_run(int code)
{
    return yr_cmd_may_run_in(code, isDrawingWarea(), drwGetActiveMode());
}

// ---- application variables ----------------------------------------------------------

namespace {

struct AppVariables {
    int records[2][64] = {};
    int int20 = 0, int24 = 0, int29 = 0, int30 = 0, int33 = 0;
    double real21 = 0;
    double table22[64] = {};
    double point23[3] = {};
    int procCounter = 0; // 27
    int typeFlags[1024] = {};
    int table31[64] = {};
    double real34 = 0, real35 = 0;
};

AppVariables vars;

struct VarView {
    void* data;
    int elementSize;
    int count;
    bool writable;
};

bool view(int number, VarView& v)
{
    switch (number) {
    case 1:
    case 2:
        v = {vars.records[number - 1], 4, 64, true};
        return true;
    case 20:
        v = {&vars.int20, 4, 1, false};
        return true;
    case 21:
        v = {&vars.real21, 8, 1, false};
        return true;
    case 22:
        v = {vars.table22, 8, 64, true};
        return true;
    case 23:
        v = {vars.point23, 8, 3, false};
        return true;
    case 24:
        v = {&vars.int24, 4, 1, false};
        return true;
    case 27:
        v = {&vars.procCounter, 4, 1, true};
        return true;
    case 28:
        v = {vars.typeFlags, 4, 1024, true};
        return true;
    case 29:
        v = {&vars.int29, 4, 1, false};
        return true;
    case 30:
        v = {&vars.int30, 4, 1, false};
        return true;
    case 31:
        v = {vars.table31, 4, 64, true};
        return true;
    case 33:
        v = {&vars.int33, 4, 1, false};
        return true;
    case 34:
        v = {&vars.real34, 8, 1, true};
        return true;
    case 35:
        v = {&vars.real35, 8, 1, true};
        return true;
    default:
        // The variables kept by the display, input, history and selection
        // layers are not available yet.
        return false;
    }
}

} // namespace

int yr_app_var(int number, void* buffer, int write, int length, int index)
{
    VarView v{};
    if (!buffer || length <= 0 || !view(number, v))
        return 1;
    if (write && !v.writable)
        return 1;
    char* base = static_cast<char*>(v.data);
    std::size_t offset = 0;
    std::size_t bytes = std::size_t(length);
    if (length <= v.elementSize) {
        // One element, by its index from 1 (a single value also by 0).
        const int i = v.count == 1 && index == 0 ? 1 : index;
        if (i < 1 || i > v.count)
            return 1;
        offset = std::size_t(i - 1) * std::size_t(v.elementSize);
    } else if (std::size_t(length) > std::size_t(v.count) * std::size_t(v.elementSize)) {
        return 1;
    }
    if (write)
        std::memcpy(base + offset, buffer, bytes);
    else
        std::memcpy(buffer, base + offset, bytes);
    return 0;
}

void yr_app_var_reset_counter()
{
    vars.procCounter = 0;
}

void yr_cmd_bookkeeping_reset()
{
    book = Bookkeeping{};
    vars = AppVariables{};
}
