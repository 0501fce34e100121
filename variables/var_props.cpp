// The property-code interface of design variables, the name rules and the
// classification of a text typed where a value is expected.
#include <cctype>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fnmatch.h>

#include "model/seams/work_area.h"
#include "ui/services/number_format.h"
#include "variables/measure_units.h"
#include "variables/var_internal.h"

using namespace varint;

namespace {

struct CodeName {
    const char* name;
    int code;
};

const CodeName kCodeNames[] = {
    {"PAR_G_NMAXV", PAR_G_NMAXV}, {"PAR_G_NVARS", PAR_G_NVARS},   {"PAR_G_NVARN", PAR_G_NVARN},
    {"PAR_V_TYPE", PAR_V_TYPE},   {"PAR_V_NUSDG", PAR_V_NUSDG},   {"PAR_V_NUSDE", PAR_V_NUSDE},
    {"PAR_V_NUSNG", PAR_V_NUSNG}, {"PAR_V_NLIMS", PAR_V_NLIMS},   {"PAR_V_CYCLIC", PAR_V_CYCLIC},
    {"PAR_V_TOBEPARSED", PAR_V_TOBEPARSED},                       {"PAR_V_VAL", PAR_V_VAL},
    {"PAR_V_LIMS", PAR_V_LIMS},   {"PAR_V_NAME", PAR_V_NAME},     {"PAR_V_EXPR", PAR_V_EXPR},
    {"PAR_V_FMTVAL", PAR_V_FMTVAL},
    {"PAR_E_VAR_UND", PAR_E_VAR_UND}, {"PAR_E_VAR_DEL", PAR_E_VAR_DEL}, {"PAR_E_NAM_DUP", PAR_E_NAM_DUP},
    {"PAR_E_NAM_ERR", PAR_E_NAM_ERR}, {"PAR_E_NAM_LEN", PAR_E_NAM_LEN}, {"PAR_E_EXP_ERR", PAR_E_EXP_ERR},
    {"PAR_E_LOOP", PAR_E_LOOP},       {"PAR_E_OPT_UND", PAR_E_OPT_UND}, {"PAR_E_MEM_ERR", PAR_E_MEM_ERR},
    {"PAR_E_VAR_DIP", PAR_E_VAR_DIP}, {"PAR_E_TYP_ERR", PAR_E_TYP_ERR},
};

void copyText(const std::string& s, int length, char* buffer)
{
    if (!buffer || length <= 0) return;
    const std::size_t n = std::min(s.size(), static_cast<std::size_t>(length - 1));
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
}

} // namespace

int var_inq_value(int code, int index, int* out)
{
    yrw_area_s* area = yrw_area_inquire();
    *out = 0;
    const int len = tableOf(area).slots.len;
    if (code & 0x80) {
        switch (code) {
        case PAR_G_NMAXV:
            *out = len - 1;
            return 0;
        case PAR_G_NVARS:
            *out = len - tableOf(area).slots.nholes - 1;
            return 0;
        case PAR_G_NVARN:
            for (int i = 1; i < len; ++i)
                if (const VarRecord* r = record(area, i); r && !r->name.empty()) ++*out;
            return 0;
        default:
            return PAR_E_OPT_UND;
        }
    }
    if ((code >> 8) != 1 || code > PAR_V_TOBEPARSED) return PAR_E_OPT_UND;
    const VarRecord* r = record(area, index);
    if (!r) return code == PAR_V_TYPE ? 0 : check(area, index);
    switch (code) {
    case PAR_V_TYPE:
        *out = r->type;
        break;
    case PAR_V_NUSDG:
        *out = r->usingObjects.liveCount();
        break;
    case PAR_V_NUSDE:
        *out = r->usingVars.liveCount();
        break;
    case PAR_V_NUSNG:
        *out = r->usedVars.liveCount();
        break;
    case PAR_V_NLIMS:
        *out = (r->type == VAR_STANDARD || r->type == VAR_MEASURE) ? 0 : r->valueCount();
        break;
    case PAR_V_CYCLIC:
        *out = r->cyclic;
        break;
    default:
        *out = r->parseState;
        break;
    }
    return 0;
}

int var_inq_double(int code, int index, yrw_area_s* area, double* out)
{
    if (!area) area = yrw_area_inquire();
    if (code != PAR_V_VAL && code != PAR_V_LIMS) return PAR_E_OPT_UND;
    *out = 0;
    if (const int st = check(area, index)) return st;
    const VarRecord* r = record(area, index);
    if (code == PAR_V_VAL)
        *out = r->value;
    else
        for (int i = 0; i < r->valueCount(); ++i) out[i] = r->valueSet[i];
    return 0;
}

int var_inq_text(int code, int index, int length, char* buffer)
{
    if (buffer && length > 0) buffer[0] = '\0';
    if (code != PAR_V_NAME && code != PAR_V_EXPR && code != PAR_V_FMTVAL) return PAR_E_OPT_UND;
    yrw_area_s* area = yrw_area_inquire();
    if (const int st = check(area, index)) return st;
    const VarRecord* r = record(area, index);
    if (code == PAR_V_FMTVAL) {
        if (buffer && length > 0) yr_format_number(1, r->value, length, buffer);
        return 0;
    }
    copyText(code == PAR_V_NAME ? r->name : r->expression, length, buffer);
    return 0;
}

int var_inq_units(int index, yrw_area_s* area, int* category, int* unit)
{
    if (!area) area = yrw_area_inquire();
    if (const int st = check(area, index)) return st;
    const VarRecord* r = record(area, index);
    *category = r->category;
    *unit = r->unit;
    return 0;
}

double var_get_display_value(int index)
{
    const VarRecord* r = var_get_data(index);
    if (!r) return 0;
    return muFromBaseInDimension(r->value, dimensionKey(r->category).c_str());
}

int var_get_name_or_expression(int index, yrw_area_s* area, std::string* text)
{
    if (!area) area = yrw_area_inquire();
    const VarRecord* r = record(area, index);
    if (!r) return -1;
    *text = r->name.empty() ? r->expression : r->name.substr(0, kVarNameMax);
    return 0;
}

int var_set_int_param(int, int index)
{
    return check(yrw_area_inquire(), index) == PAR_E_VAR_UND ? PAR_E_VAR_UND : PAR_E_OPT_UND;
}

int var_set_double_param(int code, int index, double value)
{
    if (check(yrw_area_inquire(), index) == PAR_E_VAR_UND) return PAR_E_VAR_UND;
    if (code != PAR_V_VAL) return PAR_E_OPT_UND;
    return var_set_value(index, value, 0);
}

int var_set_text_param(int code, int index, const char* text)
{
    if (check(yrw_area_inquire(), index) == PAR_E_VAR_UND) return PAR_E_VAR_UND;
    if (code == PAR_V_NAME) {
        if (text && *text) return var_rename(index, text);
        if (!var_check_deletable(1, &index)) return 1;
        return var_delete(1, &index);
    }
    if (code == PAR_V_EXPR) return var_set_expression_simple(index, 0, text ? text : "");
    return PAR_E_OPT_UND;
}

int par_code_by_name(const char* text)
{
    if (!text || std::strncmp(text, "PAR_", 4) != 0) return 0;
    for (const CodeName& c : kCodeNames)
        if (std::strcmp(text, c.name) == 0) return c.code;
    return 0;
}

bool var_name_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

bool var_name_invalid(const char* text)
{
    if (!text || !*text || std::strlen(text) > kVarNameMax) return true;
    if (std::isdigit(static_cast<unsigned char>(text[0]))) return true;
    if (std::strcmp(text, "_SM_THICKNESS") == 0) return true;
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80 || !var_name_char(*p)) return true;
    return false;
}

int var_name_check(int mode, const char* text)
{
    if (!text || std::strlen(text) > kVarNameMax) return 1;
    if (mode % 10 == 2 && std::isdigit(static_cast<unsigned char>(text[0]))) return 1;
    for (const char* p = text; *p; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80) {
            if (!p[1]) return 1;
            ++p; // a double-byte character is accepted as a pair
            continue;
        }
        if (!var_name_char(*p)) return 1;
    }
    return 0;
}

int var_rename(int index, const char* name)
{
    yrw_area_s* area = yrw_area_inquire();
    if (const int st = check(area, index)) return st;
    if (name && std::strlen(name) > kVarNameMax) return PAR_E_NAM_LEN;
    if (var_name_invalid(name)) return PAR_E_NAM_ERR;
    const int other = var_find(name, area);
    if (other != 0 && other != index) return PAR_E_NAM_DUP;
    return var_set_name(index, name) == 0 ? 0 : PAR_E_MEM_ERR;
}

extern "C" int par_exp_type_and_value(const char* text, int category, int unit, int* index, double* value)
{
    if (index) *index = 0;
    if (!text) return 0;
    std::string t(text);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
    if (t.empty()) return 1;
    if (!var_name_invalid(t.c_str())) {
        const int i = var_find(t.c_str(), yrw_area_inquire());
        if (i == 0) return 3;
        if (index) *index = i;
        if (value) *value = var_get_value(i);
        return 2;
    }
    char* end = nullptr;
    const double number = std::strtod(t.c_str(), &end);
    if (end != t.c_str() && *end == '\0' && std::isfinite(number)) {
        if (value) *value = number;
        return 6;
    }
    double v = 0;
    if (var_eval_text(t.c_str(), category, unit, &v) != 0) return 0;
    if (value) *value = v;
    return var_last_ref_count() > 0 ? 4 : 5;
}

int par_exp_type_and_value_simple(const char* text, int* index, double* value)
{
    return par_exp_type_and_value(text, 0, 0, index, value);
}

int var_find_matching(const char* pattern, int capacity, int* indices)
{
    yrw_area_s* area = yrw_area_inquire();
    const bool wild = pattern && std::strpbrk(pattern, "*?[");
    if (pattern && *pattern && !wild) {
        const int i = var_find(pattern, area);
        if (i == 0 || capacity < 1) return 0;
        indices[0] = i;
        return 1;
    }
    int n = 0;
    for (int i = 1; i < tableOf(area).slots.len && n < capacity; ++i) {
        const VarRecord* r = record(area, i);
        if (!r || r->name.empty()) continue;
        if (!pattern || !*pattern || fnmatch(pattern, r->name.c_str(), 0) == 0) indices[n++] = i;
    }
    return n;
}

int var_order_before(int a, int b, bool byName)
{
    yrw_area_s* area = yrw_area_inquire();
    const VarRecord* ra = record(area, a);
    const VarRecord* rb = record(area, b);
    if (!ra || !rb) return -1;
    const std::int32_t here = var_area_handle(area);
    const bool aUsesB = ra->usedVars.find(b, here, 0) >= 0;
    const bool bUsesA = rb->usedVars.find(a, here, 0) >= 0;
    if ((!ra->usedVars.empty() && rb->usedVars.empty()) || aUsesB) return 0;
    if ((ra->usedVars.empty() && !rb->usedVars.empty()) || bUsesA) return 1;
    if (byName) return std::strcmp(ra->name.c_str(), rb->name.c_str()) <= 0 ? 1 : 0;
    return b >= a ? 1 : 0;
}

int var_has_reserved_suffix()
{
    yrw_area_s* area = yrw_area_inquire();
    for (int i = 1; i < tableOf(area).slots.len; ++i) {
        const VarRecord* r = record(area, i);
        if (!r || r->name.size() < 2) continue;
        const std::string tail = r->name.substr(r->name.size() - 2);
        const bool inWide = r->name.size() >= 3 && static_cast<unsigned char>(r->name[r->name.size() - 3]) >= 0x80;
        if (!inWide && (tail == "$G" || tail == "$E" || tail == "$I")) return 1;
    }
    return 0;
}

// ---- display texts and dimension text settings ------------------------------------------------

#include "core/seams/application_neighbours.h"
#include "model/params/yrp_store.h"

namespace {

constexpr yrParameterCode kDimDecimals = 20574;
constexpr yrParameterCode kDimtextCodes[3] = {20583, 20581, 20582};
int gDimtext[3] = {1, 1, 0};

} // namespace

int var_warn_if_driven(int index, int warn)
{
    const VarRecord* r = var_get_data(index);
    if (!r || (r->type != VAR_MEASURE && r->type != VAR_DEPENDENT)) return 0;
    if (warn) {
        const char* text = msgText("_YR_ALL_", 1721);
        yr_warn_msg(text ? text : "");
    }
    return 1;
}

int var_format_for_display(int index, char* name, int nameSize, char* value, int valueSize)
{
    const VarRecord* r = var_get_data(index);
    if (!r) return -1;
    int decimals = 0;
    if (yrp_get_giv(kDimDecimals, &decimals) != 0) decimals = 0;
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", std::abs(decimals) > 15 ? 15 : std::abs(decimals));
    char printed[64];
    std::snprintf(printed, sizeof printed, format, r->value);
    copyText(printed, valueSize, value);
    copyText(r->name.empty() ? r->expression : r->name, nameSize, name);
    return r->name.empty() ? 2 : 1;
}

void dimtext_load_settings()
{
    const int defaults[3] = {1, 1, 0};
    for (int i = 0; i < 3; ++i)
        if (yrp_get_giv(kDimtextCodes[i], &gDimtext[i]) != 0) gDimtext[i] = defaults[i];
}

int dimtext_get_mode()
{
    return gDimtext[0];
}

void dimtext_set_mode(int mode)
{
    gDimtext[0] = mode;
}

int dimtext_setting(int which)
{
    return which >= 0 && which < 3 ? gDimtext[which] : 0;
}
