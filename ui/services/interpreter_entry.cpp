#include "ui/services/interpreter_entry.h"

#include "baselib/baselib.h"
#include "model/params/yrp_services.h"
#include "model/params/yrp_store.h"
#include "ui/services/ui_parameter_codes.h"
#include "model/seams/params_ui.h"
#include "rasterlib/rasterlib.h"
#include "ui/seams/ui_services_neighbours.h"
#include "ui/services/command_bookkeeping.h"
#include "ui/services/entity_type_names.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <string>

void eph_set_no_output(int flag);
const char* msgText(const char* group, int number);

using namespace ui_params;

namespace {


constexpr int kTextCells = 256;

std::string deferredCommand;

// Copies text into a fixed buffer, blank-padded to its capacity.
void blankPad(char* buffer, int capacity, const std::string& text)
{
    if (!buffer || capacity <= 0)
        return;
    std::memset(buffer, ' ', std::size_t(capacity));
    std::memcpy(buffer, text.data(), std::min(text.size(), std::size_t(capacity)));
}

// The text parameter blank-padded to 256 characters (at most 255 of text).
std::string paddedText(yrParameterCode code, std::size_t* length)
{
    char text[kTextCells] = {};
    yrp_get_gcv(code, sizeof text, text);
    const std::size_t n = std::strlen(text);
    if (length)
        *length = n;
    std::string padded(text, n);
    padded.resize(kTextCells, ' ');
    return padded;
}

void postDeferred()
{
    if (!deferredCommand.empty())
        gr_ev_put_command(deferredCommand.c_str());
}

void errorRecovery()
{
    eph_set_no_output(0);
    dlSetOutput(1);
    yrp_set_giv(EP_MSG_OUT, 1);
    yrp_set_giv(EP_DLG_OUT, 1);
    yrp_set_giv(EP_HIL_MODE, 0);
    yrp_set_giv(EP_SUSP_FS1, 0);
    yr_app_var_reset_counter();
    yr_clear_cur_obj();
    if (yrp_giv(EP_TEST_MODE) == 1) {
        if (cpIsPlaying()) {
            const char* m = msgText("_CP_ERROR", 36);
            yr_cp_report(4, m ? m : "");
            yrp_set_giv(EP_PLAYBACK, yrp_giv(EP_PLAYBACK) | 0x4000);
        }
        // A test run ends through the internal-error path.
        std::raise(SIGABRT);
    }
    yrp_set_gcv(EP_BATCH_INPUT, "");
}

} // namespace

void yr_deferred_command_set(const char* text)
{
    deferredCommand = text ? text : "";
}

int utcom_(char* name, short* nameLength, short* descriptor, int* operation, int capacity)
{
    if (!operation || !descriptor || !nameLength)
        return 1;
    const int op = *operation;
    if (op == 0 || op == 2) {
        char key[16] = {};
        const int n = std::clamp(int(*nameLength), 0, std::min(capacity, 15));
        if (name)
            std::memcpy(key, name, std::size_t(n));
        int k = 0, number = 0, table = 0, code = 0;
        const int status = cmd_find(key, &k, &number, &table, &code);
        if (status == 0) {
            CmdRecord record{};
            int error = 0;
            cmd_get(8, k, number, table, &record, &error);
            descriptor[0] = short(k);
            descriptor[1] = short(number);
            descriptor[2] = short(table);
            descriptor[3] = short(code & 0xffff);
            descriptor[4] = short(record.flags >> 16);
        }
        *operation = status;
        return status;
    }
    if (op == 1 || op == 3) {
        CmdRecord record{};
        int error = 0;
        cmd_get(8, descriptor[0], descriptor[1], descriptor[2], &record, &error);
        *operation = error;
        if (error != 0) {
            *nameLength = 0;
            descriptor[4] = 0;
            blankPad(name, capacity, "");
            return 1;
        }
        const std::string text = record.name;
        *nameLength = short(std::min(text.size(), std::size_t(capacity > 0 ? capacity : 0)));
        descriptor[4] = short(record.flags >> 16);
        blankPad(name, capacity, text);
        return 0;
    }
    return 1;
}

void utvar4_(const int* codePtr, void* value, const int* positionPtr, const int* lengthPtr, const short* setPtr)
{
    if (!codePtr || !value)
        return;
    const int code = *codePtr;
    const int position = positionPtr ? *positionPtr : 0;
    const int length = lengthPtr ? *lengthPtr : 0;
    const bool set = setPtr && *setPtr != 0;
    if (code & 0x100000)
        return;
    switch ((code >> 12) & 3) {
    case 0:
        yr_app_var(code, value, set ? 1 : 0, length, position);
        return;
    case 1:
        if (set)
            yrp_set_giv(code, *static_cast<int*>(value));
        else
            *static_cast<int*>(value) = yrp_giv(code);
        return;
    case 2:
        if (set)
            yrp_set_gdv(code, *static_cast<double*>(value));
        else
            *static_cast<double*>(value) = yrp_gdv(code);
        return;
    default:
        break;
    }
    char* buffer = static_cast<char*>(value);
    if (length >= 2) {
        if (set) {
            const std::size_t n = std::min(length, kTextCells - 1);
            yrp_set_gcv(code, std::string(buffer, strnlen(buffer, n)).c_str());
        } else {
            const std::string padded = paddedText(code, nullptr);
            std::memcpy(buffer, padded.data(), std::size_t(std::min(length, kTextCells)));
        }
        return;
    }
    if (set) {
        if (position < 1 || position > kTextCells - 1)
            return;
        std::size_t oldLength = 0;
        std::string padded = paddedText(code, &oldLength);
        padded[std::size_t(position - 1)] = buffer[0];
        padded.resize(std::max(std::size_t(position), oldLength));
        yrp_set_gcv(code, padded.c_str());
    } else {
        if (position < 1 || position > kTextCells)
            return;
        const std::string padded = paddedText(code, nullptr);
        *static_cast<short*>(value) = short(static_cast<signed char>(padded[std::size_t(position - 1)]));
    }
}

int utvar_()
{
    return 0;
}

int utli2_()
{
    return 0;
}

int utcost_(const char* name, void*, short* kind, void*, void*, double* value, int* notFound)
{
    if (notFound)
        *notFound = 0;
    if (!name || !kind || !value || !notFound)
        return 0;
    const auto upper = [&](std::size_t i) { return char(std::toupper(static_cast<unsigned char>(name[i]))); };
    int resolved = 0;
    const char first = upper(0);
    if (first == 'E' && name[1] && upper(1) == 'T') {
        resolved = yr_entity_type_by_name(name);
    } else if (first == 'E' && name[1] && upper(1) == 'C' && name[2] && upper(2) == 'L') {
        resolved = ecl_attr_by_name(name);
        if (!resolved) {
            *notFound = 1;
            return 0;
        }
    } else if (first == 'E') {
        resolved = yrp_src_nam(name);
    } else if (first == 'H') {
        resolved = hist_const_by_name(name);
        if (!resolved) {
            *notFound = 1;
            return 0;
        }
    } else if (first == 'P') {
        resolved = var_attr_by_name(name);
    }
    if (resolved == 0) {
        *notFound = 1;
        return 0;
    }
    *kind = 5;
    *value = double(resolved);
    return 0;
}

int utpcost_(const char*, const short*, short*, double*)
{
    // Names are resolved only inside an evaluation of the variables module.
    if (!varExprContextPresent())
        return 0;
    return 0;
}

int utinf_(const short* record)
{
    const int code = record ? record[0] : -1;
    switch (code) {
    case 0:
        errorRecovery();
        break;
    case 3: {
        const short recovery[1] = {0};
        utinf_(recovery);
        yrp_set_giv(EP_VUZ_DEBUG, 1);
        postDeferred();
        break;
    }
    case 4:
        yrp_set_giv(EP_VUZ_DEBUG, 0);
        postDeferred();
        break;
    case 5:
        cpPlaybackStart();
        break;
    case 6:
        cpPlaybackEnd();
        break;
    case 7:
        cpCaptureStart();
        break;
    case 8:
        cpCaptureEnd();
        break;
    default:
        break;
    }
    return code == 1 || code == 2 || code == 6 || code > 8 ? 0 : 1;
}
