// The user's preferences: the saved values of the parameter store, kept in
// the registry of the current user below the product key, in "Saved
// Preferences" and its sub-keys "Mm" and "Inches" for unit-dependent ones.
#include "baselib/baselib.h"
#include "model/seams/application_services.h"
#include "win32/registry.h"
#include "model/params/yrp_rows.h"
#include "model/params/yrp_services.h"
#include "model/params/yrp_values.h"
#include "model/seams/params_neighbours.h"
#include "model/seams/params_ui.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace yrp;

namespace {

std::string userPath(const char* subKey)
{
    char* p = yr_reg_user_key_path(subKey);
    std::string s = p ? p : "";
    std::free(p);
    return s;
}

// Listed and settable, not transient.
bool takesPart(std::uint32_t flags)
{
    return (flags & 3) == 3 && !(flags & YRP_TRANSIENT);
}

bool writeValue(HKEY key, const std::string& name, const std::string& text)
{
    return RegSetValueExA(key, name.c_str(), REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          DWORD(text.size() + 1)) == ERROR_SUCCESS;
}

// The unit-dependent values of one row: for each unit system a text when its
// saved value exists and differs from its default.
template <class V>
void unitTexts(const NumRow<V>& r, std::string out[2], bool have[2])
{
    for (int u = 0; u < 2; ++u) {
        have[u] = false;
        if (!r.saved[u])
            continue;
        YrpValue s, d;
        s.type = d.type = std::is_same_v<V, int> ? 1 : 2;
        if constexpr (std::is_same_v<V, int>) {
            s.i = *r.saved[u];
            d.i = r.def[u];
        } else {
            s.g = u == 1 ? yr_unit_to_inch(*r.saved[u]) : *r.saved[u];
            d.g = u == 1 ? yr_unit_to_inch(r.def[u]) : r.def[u];
        }
        if (yrpEqual(s, d, true))
            continue;
        out[u] = yrpText(s);
        have[u] = true;
    }
}

void unitTexts(const TextRow& r, std::string out[2], bool have[2])
{
    for (int u = 0; u < 2; ++u) {
        have[u] = r.saved[u] && *r.saved[u] != (r.def[u] ? r.def[u] : "");
        if (have[u])
            out[u] = *r.saved[u];
    }
}

// Writes every taking-part value below key (with its "Mm" and "Inches"
// sub-keys); false at the first failed write.
bool writeAll(HKEY key, HKEY mm, HKEY inches)
{
    yrp_dir_build();
    for (int k = 0; k < yrp_directory.count; ++k) {
        const YrpDirEntry& e = yrp_directory.entries[k];
        if (!takesPart(*e.flags) || e.code == EP_USERUNIT)
            continue;
        const std::string name = std::string("EP_") + e.name;
        if (*e.flags & YRP_UNIT_DEPENDENT) {
            std::string texts[2];
            bool have[2] = {false, false};
            visitRow(
                e.code, [&](auto& r) { unitTexts(r, texts, have); return 0; }, 0);
            if ((have[0] && !writeValue(mm, name, texts[0])) || (have[1] && !writeValue(inches, name, texts[1])))
                return false;
            continue;
        }
        YrpValue saved, def;
        if (!yrpSaved(e.code, saved) || !yrpDefault(e.code, def) || yrpEqual(saved, def, true))
            continue;
        if (!writeValue(key, name, yrpText(saved)))
            return false;
    }
    return true;
}

// Loads the values of one key into the store.
void loadKey(const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), &key) != ERROR_SUCCESS)
        return;
    std::vector<char> data(4096);
    for (DWORD index = 0;; ++index) {
        char name[33];
        DWORD nameLen = sizeof name;
        DWORD type = 0;
        DWORD dataLen = DWORD(data.size() - 1);
        const LONG r = RegEnumValueA(key, index, name, &nameLen, &type,
                                     reinterpret_cast<BYTE*>(data.data()), &dataLen);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        if (r != ERROR_SUCCESS) {
            baselib::printf("Error in read from Registry Key \"%s\"\n", path.c_str());
            break;
        }
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            continue;
        data[std::min<std::size_t>(dataLen, data.size() - 1)] = '\0';
        const yrParameterCode code = yrp_code_by_name(name);
        if (code == 0)
            continue;
        int flags = 0;
        if (yrp_get_spec(OPT_FLGS, code, 0, &flags, nullptr) != 0 || !takesPart(std::uint32_t(flags)))
            continue;
        const bool setCurrent = moduleOf(code) == 0 || moduleOf(code) == 5;
        const char* text = data.data();
        char* end = nullptr;
        switch (typeOf(code)) {
        case 1: {
            const long v = std::strtol(text, &end, 10);
            if (end == text || *end)
                break;
            int i = int(v);
            yrp_set_spec(OPT_VSAV, code, 0, &i);
            if (setCurrent)
                yrp_set_giv(code, i);
            break;
        }
        case 2: {
            double g = std::strtod(text, &end);
            if (end == text || *end)
                break;
            if (yr_unit_type() == 1)
                g = yr_unit_from_inch(g);
            yrp_set_spec(OPT_VSAV, code, 0, &g);
            if (setCurrent)
                yrp_set_gdv(code, g);
            break;
        }
        case 3:
            yrp_set_spec(OPT_VSAV, code, 0, const_cast<char*>(text));
            if (setCurrent)
                yrp_set_gcv(code, text);
            break;
        }
    }
    RegCloseKey(key);
}

} // namespace

int yrp_pref_save()
{
    const std::string path = userPath("Saved Preferences");
    // The new preferences are written under a temporary key and take the
    // place of the old ones only once every value is written, so that a
    // failed save keeps the old preferences.
    const std::string temp = path + ".new";
    RegDeleteTreeA(HKEY_CURRENT_USER, temp.c_str());
    HKEY key = nullptr, mm = nullptr, inches = nullptr;
    const std::string tempMm = temp + "\\Mm", tempInches = temp + "\\Inches";
    const char* failed = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, temp.c_str(), &key) != ERROR_SUCCESS)
        failed = "";
    else if (RegCreateKeyExA(HKEY_CURRENT_USER, tempMm.c_str(), &mm) != ERROR_SUCCESS)
        failed = "\\Mm";
    else if (RegCreateKeyExA(HKEY_CURRENT_USER, tempInches.c_str(), &inches) != ERROR_SUCCESS)
        failed = "\\Inches";
    const bool written = !failed && writeAll(key, mm, inches);
    for (HKEY k : {key, mm, inches})
        if (k)
            RegCloseKey(k);
    if (failed || !written) {
        baselib::printf("Error in create Registry Key \"%s%s\"\n", path.c_str(), failed ? failed : "");
        RegDeleteTreeA(HKEY_CURRENT_USER, temp.c_str());
        return 1;
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
    HKEY target = nullptr;
    LONG r = RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), &target);
    if (r == ERROR_SUCCESS) {
        r = RegCopyTreeA(HKEY_CURRENT_USER, temp.c_str(), target);
        RegCloseKey(target);
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, temp.c_str());
    if (r != ERROR_SUCCESS) {
        baselib::printf("Error in create Registry Key \"%s\"\n", path.c_str());
        return 1;
    }
    return 0;
}

// The saved unit of the user, from "Options".
int yrp_pref_load_unit()
{
    std::string unit;
    if (kvRegGetString(HKEY_CURRENT_USER, userPath("Options").c_str(), "EP_USERUNIT", unit) &&
        unit.size() < 4096 && yrp_code_by_name("EP_USERUNIT") != 0)
        yrp_set_spec(OPT_VSAV, EP_USERUNIT, 0, const_cast<char*>(unit.c_str()));
    return 0;
}

int yrp_pref_load()
{
    const int callbacks = yrp_callbacks_enable(0);
    const int refresh = yrp_form_refresh_enable(0);
    yrp_pref_load_unit();
    const std::string path = userPath("Saved Preferences");
    loadKey(path);
    yr_unit_force_mm();
    loadKey(path + "\\Mm");
    yr_unit_force_inch();
    loadKey(path + "\\Inches");
    yr_unit_force_none();
    yrp_callbacks_enable(callbacks);
    yrp_form_refresh_enable(refresh);
    return 0;
}
