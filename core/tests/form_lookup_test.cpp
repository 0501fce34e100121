#include "core/tests/parameter_services_support.h"
#include "core/tests/test_support.h"

#include "baselib/baselib.h"
#include "rasterlib/rasterlib_cursor.h"
#include "scriptlib/scriptlib_args.h"
#include "ui/seams/ui_services_neighbours.h"
#include "ui/services/form_lookup.h"

#include <filesystem>
#include <fstream>

namespace {

struct FormLookup : ParameterServices {
    TempFolder user;
    void SetUp() override
    {
        ParameterServices::SetUp();
        std::filesystem::create_directories(user.path() + "/uifiles");
        gccenput("UIUSER", user.path().c_str());
    }
    void TearDown() override
    {
        gccenput("UIUSER", "");
        uiReadyFlag = 0;
        ParameterServices::TearDown();
    }
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(user.path() + "/uifiles/" + name) << text;
    }
    int state(int obj)
    {
        int v = -1;
        ui_intget1("S", obj, &v);
        return v;
    }
};

TEST_F(FormLookup, LoadedNameIsFoundBelowTheRoot)
{
    const int dlg = ui_create(0, "IDD_PARAM_AREA", "DIALOG");
    const int field = ui_create(dlg, "IDC_VALUE", "EDIT");
    EXPECT_EQ(yr_find_oi("IDD_PARAM_AREA"), dlg);
    EXPECT_EQ(yr_find_oi("IDC_VALUE"), field);
    EXPECT_EQ(yr_find_oi_son(dlg, "IDC_VALUE"), field);
    EXPECT_EQ(yr_find_oi_son(dlg, "IDC_NONE"), 0);
    EXPECT_EQ(yr_find_oi("IDD_NOWHERE"), 0);
}

TEST_F(FormLookup, UnloadedFormIsLoadedFromTheUserFolder)
{
    // The lower-cased name is the file name; one top object is answered
    // itself even when it carries another name.
    write("idd_single.hrc", "IDD_OTHER DIALOG T=DIALOG\n  IDC_OK BUTTON L=OK\n");
    const int single = yr_find_oi("IDD_SINGLE");
    ASSERT_NE(single, 0);
    EXPECT_EQ(attr(single, "N"), "IDD_OTHER");
    EXPECT_EQ(attr(yr_find_oi_son(single, "IDC_OK"), "L"), "OK");

    // Two top objects: the one of that name, or nothing.
    write("idd_pair.hrc", "IDD_FIRST DIALOG\nIDD_PAIR DIALOG\n");
    const int pair = yr_find_oi("IDD_PAIR");
    ASSERT_NE(pair, 0);
    EXPECT_EQ(attr(pair, "N"), "IDD_PAIR");
    write("idd_missing.hrc", "IDD_A DIALOG\nIDD_B DIALOG\n");
    EXPECT_EQ(yr_find_oi("IDD_MISSING"), 0);

    // A damaged file loads nothing.
    write("idd_bad.hrc", "    IDD_BAD DIALOG\n");
    EXPECT_EQ(yr_find_oi("IDD_BAD"), 0);
}

TEST_F(FormLookup, LongNamesAreCut)
{
    // The search uses the first 253 characters of the name, the file name
    // the first 127 (lower-cased).
    const std::string name(300, 'N');
    const int cut = ui_create(0, name.substr(0, 253).c_str(), "DIALOG");
    EXPECT_EQ(yr_find_oi(name.c_str()), cut);
    ui_destroy(cut);
    write(std::string(127, 'n') + ".hrc", "IDD_LONG DIALOG\n");
    const int loaded = yr_find_oi(name.c_str());
    ASSERT_NE(loaded, 0);
    EXPECT_EQ(attr(loaded, "N"), "IDD_LONG");
}

TEST_F(FormLookup, UserFolderComesBeforeTheInstallation)
{
    TempFolder home;
    std::filesystem::create_directories(home.path() + "/uifiles");
    std::ofstream(home.path() + "/uifiles/idd_both.hrc") << "IDD_BOTH DIALOG L=home\n";
    std::ofstream(home.path() + "/uifiles/idd_home.hrc") << "IDD_HOME DIALOG L=home\n";
    write("idd_both.hrc", "IDD_BOTH DIALOG L=user\n");
    ::setenv("KV_HOME", home.path().c_str(), 1);
    EXPECT_EQ(attr(yr_find_oi("IDD_BOTH"), "L"), "user");
    EXPECT_EQ(attr(yr_find_oi("IDD_HOME"), "L"), "home");
    ::unsetenv("KV_HOME");
}

TEST_F(FormLookup, StateCodes)
{
    const int dlg = ui_create(0, "IDD_STATE", "DIALOG");
    EXPECT_EQ(yr_ui_oi_state(dlg, 0), 0);
    EXPECT_EQ(state(dlg), 0) << "nothing before the interface is up";
    EXPECT_EQ(yr_ui_oi_state(0, 1), 0);

    uiReadyFlag = 1;
    const int repaints = gr_q_repaints();
    EXPECT_EQ(yr_ui_oi_state(dlg, 0), 0);
    EXPECT_EQ(state(dlg), 2);
    EXPECT_EQ(gr_q_repaints(), repaints + 1);
    EXPECT_EQ(yr_ui_oi_state_by_name("IDD_STATE", 1), 0);
    EXPECT_EQ(state(dlg), 3);
    EXPECT_EQ(yr_ui_oi_state(dlg, -4), 0);
    EXPECT_EQ(state(dlg), 1);
    ui_stset("CB_SON", "RUN.SOMETHING", dlg);
    ui_intset1("S", 3, dlg);
    yr_ui_oi_state(dlg, -4);
    EXPECT_EQ(state(dlg), 3) << "a CB_SON command runs instead of showing the form";
    EXPECT_EQ(yr_ui_oi_state(dlg, 7), 0);
    EXPECT_EQ(yr_ui_set_image(dlg, 12), 0);
    EXPECT_EQ(attr(dlg, "IMAGE"), "12");
}

} // namespace
