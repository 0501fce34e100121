// Parameter logs (lines the script command yrpar replays) and the journal's
// parameter state at the start of a recording.
#include "baselib/baselib.h"
#include "model/params/yrp_rows.h"
#include "model/params/yrp_services.h"
#include "model/params/yrp_values.h"
#include "model/seams/params_neighbours.h"
#include "model/seams/params_ui.h"
#include "win32/folders.h"

#include <cstdio>
#include <string>

using namespace yrp;

namespace {

// The saved value, else (for unit-dependent parameters) the default.
bool savedForCompare(yrParameterCode code, std::uint32_t flags, YrpValue& v)
{
    if (yrpSaved(code, v))
        return true;
    return (flags & YRP_UNIT_DEPENDENT) && yrpDefault(code, v);
}

bool listed(int type, const YrpValue& cur, const YrpValue& def, bool hasSaved, const YrpValue& saved)
{
    const bool eqDef = yrpEqual(cur, def, true);
    const bool eqSaved = hasSaved && yrpEqual(cur, saved, true);
    switch (type) {
    case 1: return eqDef;
    case 2: return eqSaved;
    case 3: return eqDef || eqSaved;
    case 4: return !eqDef;
    case 5: return !eqSaved;
    case 6: return !eqDef || !eqSaved;
    }
    return false;
}

std::string quoted(const std::string& s)
{
    std::vector<char> buf(YRP_TEXT_SIZE);
    yrp_quote_text(YRP_TEXT_SIZE, s.c_str(), buf.data());
    return buf.data();
}

} // namespace

void yrp_quote_text(int length, const char* source, char* dest)
{
    if (!dest || length <= 0)
        return;
    int n = 0;
    for (const char* p = source ? source : ""; *p; ++p) {
        const int need = *p == '"' ? 2 : 1;
        if (n + need > length - 1)
            break;
        dest[n++] = *p;
        if (*p == '"')
            dest[n++] = '"';
    }
    dest[n] = '\0';
}

int yrp_param_log(int type)
{
    if (type < 1 || type > 6)
        return 1;
    std::FILE* file = nullptr;
    if (yrp_giv(EP_TEST) & 4)
        file = std::fopen((kvTempFolder() + "/pars.log").c_str(), "w");
    yrp_dir_build();
    for (int k = 0; k < yrp_directory.count; ++k) {
        const YrpDirEntry& e = yrp_directory.entries[k];
        const std::uint32_t flags = *e.flags;
        if ((flags & 3) != 3 || (flags & YRP_TRANSIENT))
            continue;
        YrpValue cur, def, saved;
        if (!yrpCurrent(e.code, cur) || !yrpDefault(e.code, def))
            continue;
        const bool hasSaved = savedForCompare(e.code, flags, saved);
        if (!listed(type, cur, def, hasSaved, saved))
            continue;
        const std::string name = std::string("EP_") + e.name;
        const char* prefix = cur.type == 1 ? "(int) " : cur.type == 2 ? "(dbl) " : "(chr) ";
        const std::string value = cur.type == 3 ? "\"" + cur.s + "\"" : yrpText(cur);
        baselib::printf("%sYRPAR %s %s\n", prefix, name.c_str(), value.c_str());
        if (file)
            std::fprintf(file, "YRPAR %s %s\n", name.c_str(), value.c_str());
    }
    if (file)
        std::fclose(file);
    return 0;
}

namespace {

// The saved-or-default value in one unit system.
YrpValue savedOrDefault(yrParameterCode code)
{
    YrpValue v;
    if (!yrpSaved(code, v))
        yrpDefault(code, v);
    return v;
}

std::string field(const YrpValue& v)
{
    if (v.type != 3)
        return yrpText(v);
    std::string text = "\"";
    text += quoted(v.s);
    text += '"';
    return text;
}

void logLine(const std::string& line, const char* name)
{
    if (line.size() > 499) {
        // The journal keeps lines of 499 characters: the parameter cannot be
        // recorded, and the playback will differ from the recording.
        baselib::printf("CPPARS: %s left out, its line is longer than 499 characters\n", name);
        return;
    }
    in_log(line.c_str(), 0, 0, 0);
}

} // namespace

int yrp_journal_state(int mode)
{
    if (mode != 7 || !cpIsRecording())
        return 0;
    in_log("CPPARS", 0, 0, 0);
    for (yrParameterCode c : {EP_CP_VERS, EP_YR_F_VERS, EP_UNIT, EP_NEW_VG2D}) {
        const char* name = yrp_name(c);
        const std::string n = name ? name : "";
        char line[128];
        std::snprintf(line, sizeof line, " %s %d %d", n.c_str(), yrp_giv(c), savedOrDefault(c).i);
        in_log(line, 0, 0, 0);
    }
    yrp_dir_build();
    for (int k = 0; k < yrp_directory.count; ++k) {
        const YrpDirEntry& e = yrp_directory.entries[k];
        const std::uint32_t flags = *e.flags;
        if (!(flags & YRP_SETTABLE) || (flags & (YRP_NOT_JOURNALLED | YRP_TRANSIENT)))
            continue;
        if (e.code == EP_MAIL_DIR || e.code == EP_CP_VERS)
            continue;
        yr_unit_force_none();
        if (yr_style_controls_param(e.code, flags))
            continue;
        YrpValue cur;
        if (!yrpCurrent(e.code, cur))
            continue;
        const std::string name = std::string("EP_") + e.name;
        std::string line = " " + name + " " + field(cur);
        if (flags & YRP_UNIT_DEPENDENT) {
            YrpValue sod[2], def[2];
            bool savedDiffers = false;
            for (int u = 0; u < 2; ++u) {
                if (u == 0)
                    yr_unit_force_mm();
                else
                    yr_unit_force_inch();
                sod[u] = savedOrDefault(e.code);
                yrpDefault(e.code, def[u]);
                YrpValue s;
                if (yrpSaved(e.code, s) && !yrpEqual(s, def[u], true))
                    savedDiffers = true;
            }
            yr_unit_force_none();
            const int inForce = yr_unit_type() == 1 ? 1 : 0;
            if (!savedDiffers && yrpEqual(cur, sod[inForce], true))
                continue;
            logLine(line + " " + field(sod[0]) + " " + field(sod[1]), name.c_str());
            continue;
        }
        YrpValue saved, def;
        yrpDefault(e.code, def);
        const bool hasSaved = yrpSaved(e.code, saved);
        const YrpValue& sod = hasSaved ? saved : def;
        if (!(hasSaved && !yrpEqual(saved, def, true)) && yrpEqual(cur, sod, true))
            continue;
        logLine(line + " " + field(sod), name.c_str());
    }
    yr_unit_force_none();
    in_log("0", 0, 0, 0);
    return 0;
}
