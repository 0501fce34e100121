#include "ui/services/entity_type_names.h"

#include <cstring>

namespace {

struct TypeName {
    const char* name;
    int code;
};

// Searched in this order; the first match gives the code.
constexpr TypeName kTypeNames[] = {
    {"ET_POINT", 1},        {"ET_RCURVE", 41},      {"ET_CURVE", 41},        {"ET_RSURF", 81},
    {"ET_RPLIM", 85},       {"ET_TPATH", 101},      {"ET_TOOL", 111},        {"ET_TEXT", 121},
    {"ET_FEMEL", 131},      {"ET_FEMEL1", 132},     {"ET_FEMEL2", 133},      {"ET_FEMEL3", 134},
    {"ET_FEMEL4", 135},     {"ET_FEMEL5", 136},     {"ET_FEMEL6", 137},      {"ET_FEMEL7", 138},
    {"ET_FEMEL8", 139},     {"ET_FEMEL9", 140},     {"ET_FEMEL10", 141},     {"ET_SOLID", 151},
    {"ET_HOR_DIM", 170},    {"ET_VER_DIM", 172},    {"ET_ALFA_DIM", 173},    {"ET_DIAG_DIM", 174},
    {"ET_SEMI_DIM", 175},   {"ET_RAD_DIM", 176},    {"ET_DIAM_DIM", 178},    {"ET_ANG_DIM", 180},
    {"ET_ANGX_DIM", 182},   {"ET_ANGY_DIM", 184},   {"ET_ANGA_DIM", 185},    {"ET_AREA_DIM", 186},
    {"ET_PAR2L_DIM", 187},  {"ET_DATUM", 188},      {"ET_LENARC_DIM", 189},  {"ET_LABEL", 190},
    {"ET_BALOON", 192},     {"ET_XHATCH", 194},     {"ET_DRF_SYM", 197},     {"ET_SECTION", 198},
    {"ET_PROFILE", 161},    {"ET_COMP", 165},       {"ET_GRID", 201},        {"ET_WORKPLANE", 220},
    {"ET_VIEW", 200},       {"ET_PCLASS", 240},     {"ET_PROP", 241},        {"ET_GROUP", 202},
    {"ET_HANDLE", 206},     {"ET_ALL", 1024},       {"ET_SURFS", 1025},      {"ET_TEXTS", 1026},
    {"ET_DIMS", 1027},      {"ET_FEMELS", 1028},    {"ET_INS_SOL", 407},     {"ET_INS_PRO", 417},
    {"ET_INS_VIS", 456},    {"ET_INS_GROUP", 458},  {"ET_INS_COMP", 421},    {"ET_INS_WP", 476},
    {"ET_ONLY_INS", 256},   {"ET_SYMBOL", 164},     {"ET_INS_SYMBOL", 420},
};
static_assert(sizeof kTypeNames / sizeof *kTypeNames == 63);

} // namespace

int yr_entity_type_by_name(const char* name)
{
    if (!name || std::strncmp(name, "ET_", 3) != 0)
        return 0;
    for (const TypeName& t : kTypeNames)
        if (std::strcmp(name, t.name) == 0)
            return t.code;
    return 0;
}
