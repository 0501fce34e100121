#include "core/app/user_registry.h"
#include "core/tests/parameter_services_support.h"
#include "core/tests/test_support.h"

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using Resets = ParameterServices;
using Preferences = ParameterServices;
using Logs = ParameterServices;
using MenuScan = ParameterServices;

std::string nameOf(yrParameterCode c)
{
    return yrp_name(c);
}

int defaultOf(yrParameterCode c)
{
    int d = 0;
    yrp_get_spec(OPT_VDEF, c, 0, nullptr, &d);
    return d;
}

void saveAs(yrParameterCode c, int v)
{
    yrp_set_spec(OPT_VSAV, c, 0, &v);
}

// ---- resets -----------------------------------------------------------------------------

TEST_F(Resets, SetAllSkipsTransientAndUnsettableParameters)
{
    const auto c = plain(1, 4);
    for (yrParameterCode code : c)
        yrp_set_giv(code, defaultOf(code) + 5);
    addFlags(c[1], YRP_TRANSIENT);
    clearFlags(c[2], YRP_SETTABLE);
    saveAs(c[3], defaultOf(c[3]) + 9);
    yrp_set_allp(1);
    EXPECT_EQ(yrp_giv(c[0]), defaultOf(c[0]));
    EXPECT_EQ(yrp_giv(c[1]), defaultOf(c[1]) + 5);
    EXPECT_EQ(yrp_giv(c[2]), defaultOf(c[2]) + 5);

    // mode 2: saved values only; one without stays
    yrp_set_giv(c[0], defaultOf(c[0]) + 5);
    yrp_set_allp(2);
    EXPECT_EQ(yrp_giv(c[0]), defaultOf(c[0]) + 5);
    EXPECT_EQ(yrp_giv(c[3]), defaultOf(c[3]) + 9);
    // mode 3 on a value equal to its saved one goes to the default
    yrp_set_allp(3);
    EXPECT_EQ(yrp_giv(c[3]), defaultOf(c[3]));
}

TEST_F(Resets, NotJournalledParametersKeepTheirValuesDuringPlayback)
{
    const yrParameterCode p = plain(1, 1)[0];
    addFlags(p, YRP_NOT_JOURNALLED);
    yrp_set_giv(p, defaultOf(p) + 1);
    cpPinPlayingVersion(300);
    yrp_set_allp(1);
    EXPECT_EQ(yrp_giv(p), defaultOf(p) + 1);
    cpPinPlayingVersion(-1);
    yrp_set_allp(1);
    EXPECT_EQ(yrp_giv(p), defaultOf(p));
}

TEST_F(Resets, StashAndRestore)
{
    const yrParameterCode p = plain(1, 1)[0];
    saveAs(p, defaultOf(p) + 3);
    saveAs(EP_VIS_MOD, 2);
    const int visMod = yrp_giv(EP_VIS_MOD);
    ASSERT_NE(visMod, 2);
    ASSERT_EQ(yrp_stash_saved(), 0);
    EXPECT_EQ(yrp_def_giv(p), defaultOf(p));
    testing::internal::CaptureStdout();
    EXPECT_EQ(yrp_stash_saved(), -1); // a second stash would lose the first
    testing::internal::GetCapturedStdout();
    saveAs(p, defaultOf(p) + 7); // made meanwhile, dropped by the restore
    ASSERT_EQ(yrp_restore_saved(), 0);
    EXPECT_EQ(yrp_def_giv(p), defaultOf(p) + 3);
    EXPECT_EQ(yrp_giv(p), defaultOf(p) + 3);
    EXPECT_EQ(yrp_def_giv(EP_VIS_MOD), 2);
    EXPECT_EQ(yrp_giv(EP_VIS_MOD), visMod);
    EXPECT_EQ(yrp_restore_saved(), -1);
}

TEST_F(Resets, ApplySavedInModeOneLeavesGlobalsAlone)
{
    const yrParameterCode p = plain(1, 1)[0];
    saveAs(p, defaultOf(p) + 2);
    yrp_apply_saved(1);
    EXPECT_NE(yrp_giv(p), defaultOf(p) + 2);
    yrp_apply_saved(0);
    EXPECT_EQ(yrp_giv(p), defaultOf(p) + 2);
}

// ---- preferences --------------------------------------------------------------------------

std::string prefsPath(const char* sub = nullptr)
{
    char* p = yr_reg_user_key_path("Saved Preferences");
    std::string s = p;
    std::free(p);
    return sub ? s + "\\" + sub : s;
}

bool prefValue(const std::string& name, std::string& out, const char* sub = nullptr)
{
    return kvRegGetString(HKEY_CURRENT_USER, prefsPath(sub).c_str(), name.c_str(), out);
}

// A module-1 integer row that takes part in the preferences.
yrParameterCode moduleOneRow()
{
    for (int i = 0; i < yrp_directory.count; ++i) {
        const YrpDirEntry& e = yrp_directory.entries[i];
        if ((e.code >> 14) == 1 && ((e.code >> 12) & 3) == 1 && (*e.flags & 3) == 3 &&
            !(*e.flags & (YRP_TRANSIENT | YRP_UNIT_DEPENDENT | YRP_CHECK_MAX | YRP_CHECK_MIN)))
            return e.code;
    }
    return 0;
}

TEST_F(Preferences, SaveWritesOnlyDepartingValuesAndReplacesTheOldOnes)
{
    TempRegistry registry;
    const auto c = plain(1, 2);
    saveAs(c[0], defaultOf(c[0]) + 4);
    kvRegSetString(HKEY_CURRENT_USER, prefsPath().c_str(), nameOf(c[1]).c_str(), "77");
    yrp_set_spec(OPT_VSAV, EP_USERUNIT, 0, const_cast<char*>("Q8MeasureUnit.Inch"));
    ASSERT_EQ(yrp_pref_save(), 0);
    std::string v;
    ASSERT_TRUE(prefValue(nameOf(c[0]), v));
    EXPECT_EQ(v, std::to_string(defaultOf(c[0]) + 4));
    EXPECT_FALSE(prefValue(nameOf(c[1]), v));
    EXPECT_FALSE(prefValue("EP_USERUNIT", v));
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (prefsPath() + ".new").c_str(), &k), ERROR_FILE_NOT_FOUND);
}

TEST_F(Preferences, AFailedSaveKeepsTheOldPreferences)
{
    TempRegistry registry;
    const yrParameterCode p = plain(1, 1)[0];
    saveAs(p, defaultOf(p) + 4);
    ASSERT_EQ(yrp_pref_save(), 0);
    saveAs(p, defaultOf(p) + 5);
    // The registry file cannot be replaced: every write fails.
    const std::string blocker = registry.path() + "/HKCU.reg.tmp." + std::to_string(::getpid());
    std::filesystem::create_directory(blocker);
    std::filesystem::create_directory(blocker + "/x");
    testing::internal::CaptureStdout();
    EXPECT_EQ(yrp_pref_save(), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error in create Registry Key"), std::string::npos);
    std::filesystem::remove_all(blocker);
    std::string v;
    ASSERT_TRUE(prefValue(nameOf(p), v));
    EXPECT_EQ(v, std::to_string(defaultOf(p) + 4));
}

TEST_F(Preferences, LoadSetsSavedAndCurrentValues)
{
    TempRegistry registry;
    yrp_dir_build();
    const auto c = plain(1, 2);
    const yrParameterCode m1 = moduleOneRow();
    ASSERT_NE(m1, 0);
    const std::string path = prefsPath();
    kvRegSetString(HKEY_CURRENT_USER, path.c_str(), nameOf(c[0]).c_str(), std::to_string(defaultOf(c[0]) + 6));
    kvRegSetString(HKEY_CURRENT_USER, path.c_str(), nameOf(m1).c_str(), std::to_string(defaultOf(m1) + 1));
    addFlags(c[1], YRP_TRANSIENT);
    kvRegSetString(HKEY_CURRENT_USER, path.c_str(), nameOf(c[1]).c_str(), "55");
    kvRegSetString(HKEY_CURRENT_USER, path.c_str(), "EP_NOT_A_PARAMETER", "1");
    kvRegSetString(HKEY_CURRENT_USER, path.c_str(), "NOT_EP", "1");
    char* options = yr_reg_user_key_path("Options");
    kvRegSetString(HKEY_CURRENT_USER, options, "EP_USERUNIT", "Q8MeasureUnit.Inch");
    std::free(options);
    static yrParameterCode watched = 0;
    static int sets = 0;
    watched = m1;
    sets = 0;
    yrp_pre_set_hook = [](yrParameterCode code) { sets += code == watched; };

    ASSERT_EQ(yrp_pref_load(), 0);
    EXPECT_EQ(yrp_giv(c[0]), defaultOf(c[0]) + 6);
    EXPECT_EQ(yrp_def_giv(c[0]), defaultOf(c[0]) + 6);
    EXPECT_EQ(yrp_def_giv(m1), defaultOf(m1) + 1);
    EXPECT_EQ(sets, 0); // a module-1 value changes the saved value only
    EXPECT_NE(yrp_giv(c[1]), 55);
    EXPECT_NE(yrp_def_giv(c[1]), 55);
    EXPECT_STREQ(yrp_def_gcv(EP_USERUNIT), "Q8MeasureUnit.Inch");
}

// A module row of type that takes part and depends on the unit system.
yrParameterCode unitRow(int type)
{
    for (int i = 0; i < yrp_directory.count; ++i) {
        const YrpDirEntry& e = yrp_directory.entries[i];
        const int m = e.code >> 14;
        if ((m == 3 || m == 5) && ((e.code >> 12) & 3) == type && (*e.flags & 3) == 3 &&
            (*e.flags & YRP_UNIT_DEPENDENT) && !(*e.flags & YRP_TRANSIENT))
            return e.code;
    }
    return 0;
}

TEST_F(Preferences, UnitDependentValuesGoToMmAndInches)
{
    TempRegistry registry;
    yrp_dir_build();
    const yrParameterCode r = unitRow(2);
    ASSERT_NE(r, 0);
    double mm = 0.0, inch = 0.0;
    yr_unit_force_mm();
    yrp_get_spec(OPT_VDEF, r, 0, nullptr, &mm);
    mm += 1.5;
    yrp_set_spec(OPT_VSAV, r, 0, &mm);
    yr_unit_force_inch();
    yrp_get_spec(OPT_VDEF, r, 0, nullptr, &inch);
    inch += 0.25;
    yrp_set_spec(OPT_VSAV, r, 0, &inch);
    yr_unit_force_none();
    ASSERT_EQ(yrp_pref_save(), 0);
    std::string v;
    ASSERT_TRUE(prefValue(nameOf(r), v, "Mm"));
    EXPECT_DOUBLE_EQ(std::stod(v), mm);
    ASSERT_TRUE(prefValue(nameOf(r), v, "Inches"));
    EXPECT_DOUBLE_EQ(std::stod(v), inch);
    EXPECT_FALSE(prefValue(nameOf(r), v));

    clean();
    ASSERT_EQ(yrp_pref_load(), 0);
    const void* saved = nullptr;
    yr_unit_force_inch();
    yrp_get_spec(OPT_VSAV, r, 0, nullptr, &saved);
    EXPECT_DOUBLE_EQ(*static_cast<const double*>(saved), inch);
    yr_unit_force_mm();
    yrp_get_spec(OPT_VSAV, r, 0, nullptr, &saved);
    EXPECT_DOUBLE_EQ(*static_cast<const double*>(saved), mm);
    yr_unit_force_none();
}

// ---- logs -------------------------------------------------------------------------------------

TEST_F(Logs, LogLinesOnTheOutputWindowAndInTheFile)
{
    TempFolder tmp;
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    const yrParameterCode p = plain(1, 1)[0];
    yrp_set_giv(p, defaultOf(p) + 5);
    yrp_set_giv(EP_TEST, 4);
    testing::internal::CaptureStdout();
    EXPECT_EQ(yrp_param_log(4), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "YRPAR " + nameOf(p) + " " + std::to_string(defaultOf(p) + 5) + "\n";
    EXPECT_NE(out.find("(int) " + line), std::string::npos);
    yrp_set_giv(EP_TEST, 0);
    ::unsetenv("TMPDIR");
    std::ifstream file(tmp.path() + "/pars.log");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(line), std::string::npos);
    EXPECT_EQ(text.find("(int)"), std::string::npos);
    EXPECT_EQ(yrp_param_log(7), 1);
}

TEST_F(Logs, TypeFiveListsParametersWithoutASavedValue)
{
    const auto c = plain(1, 2);
    saveAs(c[1], yrp_giv(c[1]) + 1);
    yrp_set_giv(c[1], yrp_giv(c[1]) + 1);
    testing::internal::CaptureStdout();
    yrp_param_log(5);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" " + nameOf(c[0]) + " "), std::string::npos);
    EXPECT_EQ(out.find(" " + nameOf(c[1]) + " "), std::string::npos);
}

TEST_F(Logs, JournalState)
{
    std::vector<std::string> journal;
    cpPinRecording(&journal);
    yrp_journal_state(7);
    // Rows whose built-in value departs from their default are listed too;
    // the head and the end are fixed.
    ASSERT_GE(journal.size(), 6u);
    EXPECT_EQ(journal[0], "CPPARS");
    EXPECT_EQ(journal[1].rfind(" EP_CP_VERS ", 0), 0u);
    EXPECT_EQ(journal[4].rfind(" EP_NEW_VG2D ", 0), 0u);
    EXPECT_EQ(journal.back(), "0");

    yrp_set_allp(1); // everything back to its default
    journal.clear();
    yrp_journal_state(7);
    const std::size_t base = journal.size();
    EXPECT_EQ(base, 6u); // "CPPARS", the four head lines and "0"
    const yrParameterCode t = plain(3, 1)[0];
    yrp_set_gcv(t, "say \"hi\"");
    journal.clear();
    yrp_journal_state(7);
    ASSERT_EQ(journal.size(), base + 1);
    bool found = false;
    for (const std::string& l : journal)
        found |= l == " " + nameOf(t) + " \"say \"\"hi\"\"\" \"\"";
    EXPECT_TRUE(found);

    // a line over 499 characters is left out with a warning
    yrp_set_gcv(t, std::string(490, 'x').c_str());
    journal.clear();
    testing::internal::CaptureStdout();
    yrp_journal_state(7);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(journal.size(), base);
    EXPECT_NE(out.find(nameOf(t)), std::string::npos);

    cpPinRecording(nullptr);
    journal.clear();
    yrp_journal_state(7);
    EXPECT_TRUE(journal.empty());
}

TEST_F(Logs, QuoteText)
{
    char out[8];
    yrp_quote_text(sizeof out, "a\"b", out);
    EXPECT_STREQ(out, "a\"\"b");
    yrp_quote_text(4, "ab\"cd", out);
    EXPECT_STREQ(out, "ab"); // a doubled quote is never cut in half
}

// ---- menu scan and helpers ----------------------------------------------------------------------

TEST_F(MenuScan, ScansBindAndASecondScanStartsAfresh)
{
    const yrParameterCode p = plain(1, 1)[0];
    const int menu = ui_create(0, "MAINMENU", "MENU");
    const int item = ui_create(menu, "ITEM", "MENUITEM");
    ui_stset("EP", ("E(" + nameOf(p) + "==1)").c_str(), item);
    YrpListener** head = nullptr;
    yrp_get_spec(YRP_SEL_LISTENERS, p, 0, nullptr, &head);
    yrp_lsn_add(head, 1)->dialog = menu; // a field binding of an earlier scan
    yrp_set_giv(p, 1);
    EXPECT_EQ(yrp_men_stat(1), 1);
    EXPECT_EQ(attr(item, "E"), "1");
    EXPECT_EQ(yrp_dlg_is_active(menu), 1);
    const int registered = yrp_dlg_count();
    EXPECT_EQ(yrp_men_stat(1), 1);
    int kind1 = 0, kind3 = 0;
    for (YrpListener* n = *head; n; n = n->next) {
        kind1 += n->kind == 1;
        kind3 += n->kind == 3;
    }
    EXPECT_EQ(kind1, 0);
    EXPECT_EQ(kind3, 1); // the element of the first scan is not kept twice
    yrp_set_giv(p, 0);
    EXPECT_EQ(attr(item, "E"), "0");
    EXPECT_EQ(yrp_dlg_count(), registered);
}

TEST_F(MenuScan, AToolbarWithoutSwitchOffCallback)
{
    const yrParameterCode p = plain(1, 1)[0];
    const int bar = ui_create(0, "TB_VIEW", "TOOLBAR");
    ui_stset("CB_SON", "on_cb", bar);
    ui_stset("EP", ("E(" + nameOf(p) + "==1)").c_str(), ui_create(bar, "B1", "PUSHBUTTON"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(yrp_men_check_callbacks(bar), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Errore      : il menu non ha CALLBACK per spegnimento menu\nMenu [TOOLBAR] TB_VIEW\n\n");
    ui_stset("CB_SOFF", "off_cb", bar);
    EXPECT_EQ(yrp_men_check_callbacks(bar), 0);
}

TEST_F(MenuScan, AScannedDialogIsNotScannedAgain)
{
    const yrParameterCode p = plain(1, 1)[0];
    const Form f = shownForm();
    ui_stset("EP", ("E(" + nameOf(p) + "==1)").c_str(), f.field);
    yrp_dlg_remove(f.dialog);
    yrp_men_scan_dialog(f.dialog);
    yrp_dlg_set_state(f.dialog, 1);
    yrp_men_scan_dialog(f.dialog);
    int n = 0;
    YrpListener** head = nullptr;
    yrp_get_spec(YRP_SEL_LISTENERS, p, 0, nullptr, &head);
    for (YrpListener* l = *head; l; l = l->next)
        n += l->kind == 3;
    EXPECT_EQ(n, 1);
}

TEST_F(MenuScan, Helpers)
{
    EXPECT_EQ(yrp_safe_acos(1.0000001), 0.0);
    EXPECT_EQ(yrp_safe_acos(-1.0), 3.141592653589793);
    EXPECT_DOUBLE_EQ(yrp_safe_acos(0.5), std::acos(0.5));
    int codes[3] = {};
    EXPECT_EQ(yrp_dir_codes(0, 0, 3, codes), 3);
    EXPECT_EQ(yrp_dir_codes(0, 0, 0, codes), 0);
    int status = 0;
    EXPECT_EQ(yrp_spec_special(-7, 0, &status), 0);
    EXPECT_EQ(status, YRP_ERR_NO_SELECTOR);

    yrp_set_giv(EP_TEST, 0x20);
    testing::internal::CaptureStdout();
    onCurrentFileChanged(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " Cambiato EP_CUR_FILE: \n");
    yrp_set_giv(EP_TEST, 0);

    char out[64];
    yrp_copy_hatch_xml("<xhatch/>", out, sizeof out);
    EXPECT_STREQ(out, "<xhatch/>");
    // A cut pattern is closed again and terminated within the length.
    const std::string text = "<xhatch><pattern>abc</pattern><pattern>" + std::string(60, 'q') + "</pattern></xhatch>";
    char cut[40];
    yrp_copy_hatch_xml(text.c_str(), cut, sizeof cut);
    EXPECT_STREQ(cut, "<xhatch><pattern>abc</pattern></xhatch>");
}

} // namespace

namespace {

TEST_F(Resets, StyleControlledParametersTakeSavedValuesOnlyFromOldJournals)
{
    const yrParameterCode p = plain(1, 1)[0];
    addFlags(p, YRP_STYLE_CONTROLLED);
    saveAs(p, defaultOf(p) + 2);
    yrp_apply_saved(0);
    EXPECT_NE(yrp_giv(p), defaultOf(p) + 2);
    cpPinPlayingVersion(227); // recorded before version 228
    yrp_apply_saved(0);
    EXPECT_EQ(yrp_giv(p), defaultOf(p) + 2);
}

TEST_F(MenuScan, AHatchCutAfterItsLastSubPatternIsClosed)
{
    const std::string text =
        "<xhatch><pattern><sub_pattern>a</sub_pattern>" + std::string(40, 'c') + "</pattern></xhatch>";
    char cut[80];
    std::memset(cut, '#', sizeof cut);
    yrp_copy_hatch_xml(text.c_str(), cut, 70);
    EXPECT_STREQ(cut, "<xhatch><pattern><sub_pattern>a</sub_pattern></pattern></xhatch>");
}

} // namespace
