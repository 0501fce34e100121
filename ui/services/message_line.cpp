#include "ui/services/message_line.h"

#include "baselib/baselib.h"
#include "formlib/formlib.h"
#include "formlib/formlib_files.h"
#include "model/params/yrp_store.h"
#include "ui/services/ui_parameter_codes.h"
#include "rasterlib/rasterlib_cursor.h"
#include "ui/seams/ui_services_neighbours.h"

#include <cstring>

const char* msgText(const char* group, int number);

using namespace ui_params;

namespace {

constexpr int kLevels = 16;
constexpr int kTextSize = 256;
constexpr int kLookupTries = 8;


struct MessageLine {
    char stack[kLevels][kTextSize] = {};
    int level = 0;
    // Pushes made while the stack was full; each pop takes one back before
    // it lowers the level, so pushes and pops stay balanced.
    int overflow = 0;
    int shownLength = 0;
    int busyCursor = 0;
    int area = 0;
    int staticArea = 0;
    int triesLeft = kLookupTries;
};

MessageLine line;

int findArea(const char* name)
{
    const std::string query = std::string("NAME=") + name;
    int error = 0;
    const int obj = ui_select(1, 5, query.c_str(), &error);
    return error == 0 ? obj : 0;
}

} // namespace

void yr_msg_reset()
{
    line = MessageLine{};
}

void yr_msg_out(const char* text)
{
    if (yrp_giv(EP_MSG_OUT) == 0)
        return;
    char* buffer = line.stack[line.level];
    if (text) {
        std::strncpy(buffer, text, kTextSize - 1);
        buffer[kTextSize - 1] = '\0';
    }
    const bool progress = std::strstr(buffer, "..") != nullptr;
    if (progress || (line.shownLength != 0 && buffer[0] == '\0')) {
        yr_msg_force();
        const int shape = yrp_giv(EP_BUSYCUR);
        if (progress && shape != 0) {
            line.busyCursor = 1;
            gr_s_cursor(shape);
            return;
        }
    }
    if (line.busyCursor) {
        line.busyCursor = 0;
        gr_s_arrow_cursor();
    }
}

void yr_msg_force()
{
    if (yrp_giv(EP_MSG_OUT) == 0)
        return;
    while (line.triesLeft > 0) {
        line.area = findArea("IDP_MSGAREA");
        line.staticArea = findArea("IDP_STATIC_MSGAREA");
        --line.triesLeft;
        if (line.area)
            line.triesLeft = 0;
    }
    const char* text = line.stack[line.level];
    line.shownLength = int(std::strlen(text));
    if (!line.area) {
        if (*text)
            baselib::printf("%s\n", text);
        return;
    }
    if (yrp_giv(EP_MSGAREA_HL) != 0) {
        if (*text) {
            ui_stset("L", text, line.staticArea);
            ui_intset1("S", 3, line.staticArea);
        } else {
            ui_intset1("S", 2, line.staticArea);
        }
    } else {
        ui_intset1("S", 2, line.staticArea);
        ui_stset("L", text, line.area);
    }
    // Speech compares with the text shown before: it comes before the store.
    yr_speak_msg(text);
    yrp_set_gcv(EP_CUR_MSG, text);
}

int yr_msg_push()
{
    if (line.level >= kLevels - 1) {
        ++line.overflow;
        return line.level;
    }
    ++line.level;
    line.stack[line.level][0] = '\0';
    yr_msg_out(nullptr);
    return line.level;
}

int yr_msg_pop()
{
    if (line.overflow > 0) {
        --line.overflow;
        return line.level;
    }
    if (line.level <= 0) {
        baselib::printf("MSG POP: -1\n");
        return line.level;
    }
    --line.level;
    yr_msg_out(nullptr);
    return line.level;
}

int yr_msg_popto(int level)
{
    if (level < 0 || level >= line.level + (line.overflow > 0 ? 1 : 0))
        return line.level;
    line.overflow = 0;
    line.level = level;
    yr_msg_out(nullptr);
    return level;
}

int yr_msg_stkliv()
{
    return line.level;
}

int yr_msg_get(int size, char* buffer)
{
    if (!buffer)
        return 0;
    if (size <= 0) {
        buffer[0] = '\0';
        return 0;
    }
    const char* text = line.stack[line.level];
    int n = int(std::strlen(text));
    if (n > size - 1)
        n = size - 1;
    std::memcpy(buffer, text, std::size_t(n));
    buffer[n] = '\0';
    return n;
}

void yr_msg_out_num(int number)
{
    if (number == 0) {
        yr_msg_out("");
        return;
    }
    const char* text = msgText("_YR_ALL_", number);
    yr_msg_out(text ? text : "");
}

void yr_msg_out_empty()
{
    yr_msg_out("");
}

void yr_bell()
{
    gr_bell(3);
}
