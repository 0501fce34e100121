#include "core/tests/parameter_services_support.h"

namespace {

using Register = ParameterServices;

std::string nameOf(yrParameterCode c)
{
    return yrp_name(c);
}

int gSets = 0;

TEST_F(Register, BindingsStatesAndKinds)
{
    const yrParameterCode p = plain(1, 1)[0];
    const int d = ui_create(0, "D", "DOCUMENT");
    yrp_dlg_bind(d, dirIndex(p));
    yrp_dlg_bind(d, dirIndex(p));
    EXPECT_EQ(yrp_dlg_binding_count(d), 1);
    yrp_dlg_classify(d);
    EXPECT_EQ(yrp_dlg_kind(d), 4);
    yrp_dlg_set_state(d, 0);
    EXPECT_EQ(yrp_dlg_is_active(d), -1); // a hidden document is asked again
    yrp_dlg_set_state(d, 1);
    ui_set_active_mdi(ui_create(0, "OTHER", "DOCUMENT"));
    EXPECT_EQ(yrp_dlg_is_active(d), 0);
    ui_set_active_mdi(d);
    EXPECT_EQ(yrp_dlg_is_active(d), 1);

    testing::internal::CaptureStdout();
    EXPECT_EQ(yrp_dlg_remove(12345), 0);
    EXPECT_EQ(yrp_dlg_refresh(12345), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERR: Object already removed (12345)\nERR: Object not inserted yet (12345)\n");
}

TEST_F(Register, CaptureWritesOnlyOwnedParameters)
{
    const auto codes = plain(1, 2);
    std::vector<std::string> journal;
    cpPinRecording(&journal);
    const Form f = shownForm();
    // An enable expression reads the parameter without editing it.
    yrp_expr_compile(("E(" + nameOf(codes[0]) + "==1)").c_str(), f.field, f.dialog, false, nullptr);
    yrp_capture_dialog(f.dialog);
    EXPECT_TRUE(journal.empty());

    const int value = ui_create(f.dialog, "VAL", "EDITTEXT");
    yrp_expr_compile(nameOf(codes[1]).c_str(), value, f.dialog, false, nullptr);
    yrp_set_giv(codes[1], 5);
    yrp_capture_dialog(f.dialog);
    EXPECT_EQ(journal, (std::vector<std::string>{"yr_set_par_start", nameOf(codes[1]) + " 5", "yr_set_par_end"}));
}

TEST_F(Register, PlaybackSetsOnlyChangedValuesUnlessAPostSetHookExists)
{
    const yrParameterCode p = plain(1, 1)[0];
    yrp_set_giv(p, 5);
    cpPinPlayingVersion(300);
    const std::vector<std::string> journal = {nameOf(p) + " 5", "yr_set_par_end"};
    yrp_pre_set_hook = [](yrParameterCode) { ++gSets; };
    gSets = 0;
    cpPinPlayback(&journal);
    yrp_play_values();
    EXPECT_EQ(gSets, 0);
    yrp_post_set_hook = [](yrParameterCode) {};
    cpPinPlayback(&journal);
    yrp_play_values();
    EXPECT_EQ(gSets, 1);
}

TEST_F(Register, PlaybackValues)
{
    const yrParameterCode r = plain(2, 1)[0];
    const yrParameterCode t = plain(3, 1)[0];
    EXPECT_TRUE(yrp_reals_equal(1000.0, 1000.005));
    EXPECT_FALSE(yrp_reals_equal(1.0, 1.0001));
    cpPinPlayingVersion(300);
    yrp_set_gdv(r, 1000.005);
    const std::vector<std::string> journal = {
        "yr_warn_msg skipped",  nameOf(r) + " 1000.0", nameOf(t) + " two  blanks here ",
        "EP_NO_SUCH 4",         "yr_set_par_end",
    };
    cpPinPlayback(&journal);
    yrp_play_values();
    EXPECT_EQ(yrp_gdv(r), 1000.005); // equal under the relative comparison
    char text[64];
    yrp_get_gcv(t, sizeof text, text);
    EXPECT_STREQ(text, "two  blanks here ");
}

TEST_F(Register, AnEarlyEndIsReported)
{
    const yrParameterCode p = plain(1, 1)[0];
    cpPinPlayingVersion(300);
    const std::vector<std::string> journal = {nameOf(p) + " 7"};
    cpPinPlayback(&journal);
    testing::internal::CaptureStdout();
    yrp_play_values();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Playback: data not aligned (yr_par_set_end)\n");
    EXPECT_EQ(yrp_giv(p), 7);
}

TEST_F(Register, PlayDialogFindsItsBlock)
{
    const yrParameterCode p = plain(1, 1)[0];
    cpPinPlayingVersion(300);
    const Form f = shownForm();
    const std::vector<std::string> journal = {"other line", "yr_set_par_start", nameOf(p) + " 3", "yr_set_par_end"};
    cpPinPlayback(&journal);
    // The block must be the next line: a different line stops the search.
    yrp_play_dialog(f.dialog);
    EXPECT_NE(yrp_giv(p), 3);
    const std::vector<std::string> aligned(journal.begin() + 1, journal.end());
    cpPinPlayback(&aligned);
    yrp_play_dialog(f.dialog);
    EXPECT_EQ(yrp_giv(p), 3);
}

TEST_F(Register, RememberAndResetOwnedParameters)
{
    const auto codes = plain(1, 2);
    const Form f = shownForm();
    yrp_expr_compile((nameOf(codes[0]) + " " + nameOf(codes[1])).c_str(), f.field, f.dialog, false, nullptr);
    addFlags(codes[1], YRP_TRANSIENT);
    yrp_set_giv(codes[0], 11);
    yrp_set_giv(codes[1], 12);
    yrp_dlg_remember(f.dialog);
    EXPECT_EQ(yrp_def_giv(codes[0]), 11);
    EXPECT_NE(yrp_def_giv(codes[1]), 12); // transient: not remembered
    yrp_set_giv(codes[0], 1);
    yrp_dlg_reset_saved(f.dialog);
    EXPECT_EQ(yrp_giv(codes[0]), 11);
    yrp_dlg_reset_style(f.dialog); // no style: the defaults
    int def = -1;
    yrp_get_spec(OPT_VDEF, codes[0], 0, nullptr, &def);
    EXPECT_EQ(yrp_giv(codes[0]), def);
    int listed[4] = {};
    EXPECT_EQ(yrp_dlg_list(f.dialog, 0, 1, 4, listed), 2);
    EXPECT_EQ(yrp_dlg_list(f.dialog, 0, 2, 4, listed), 0);
}

} // namespace
