#include "model/params/yrp_store.h"
#include "model/seams/params_neighbours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct ParameterStore : ::testing::Test {
    void SetUp() override { yrp_reset_store(); }
    void TearDown() override
    {
        yrp_pre_set_hook = nullptr;
        yrp_change_hook = nullptr;
        yrp_post_set_hook = nullptr;
        cpPinPlayingVersion(-1);
        yrp_reset_store();
    }
};

TEST_F(ParameterStore, RoundTripsByCode)
{
    EXPECT_EQ(yrp_set_giv(4497, 70000), 0); // a free row: settable, no range
    EXPECT_EQ(yrp_giv(4497), 70000);
    EXPECT_EQ(yrp_set_gdv(8200, -2.5), 0);
    double d = 0;
    EXPECT_EQ(yrp_get_gdv(8200, &d), 0);
    EXPECT_DOUBLE_EQ(d, -2.5);
    EXPECT_EQ(yrp_set_gcv(EP_CURCMD, "STOP"), 0);
    char buf[16];
    EXPECT_EQ(yrp_get_gcv(EP_CURCMD, sizeof buf, buf), 0);
    EXPECT_STREQ(buf, "STOP");
    EXPECT_STREQ(yrp_name(EP_CURCMD), "EP_CURCMD");
    EXPECT_STREQ(yrp_name(4732), "EP_YRPMX_ACAD_SPACE");
    EXPECT_EQ(yrp_name(4497), nullptr); // free row
}

TEST_F(ParameterStore, CodesOutsideTheTablesAndWrongTypes)
{
    const struct {
        yrParameterCode code;
        int error;
    } cases[] = {
        {4096 + YRP_INT_ROWS, YRP_ERR_NO_PARAMETER},  // index equal to the table size
        {8192 + YRP_REAL_ROWS, YRP_ERR_WRONG_TYPE},   // a real code to the integer reader
        {0x5000, YRP_ERR_NO_PARAMETER},                // integer of module 1: no handler rows
        {28720, YRP_ERR_WRONG_TYPE},                   // a text code
        {-1, YRP_ERR_WRONG_TYPE},
    };
    for (const auto& c : cases) {
        int v = 7;
        EXPECT_EQ(yrp_get_giv(c.code, &v), c.error) << c.code;
        EXPECT_EQ(v, 0);
        EXPECT_EQ(yrp_last_error.error, c.error);
        EXPECT_EQ(yrp_last_error.code, c.code);
        EXPECT_EQ(yrp_set_giv(c.code, 1), c.error) << c.code;
    }
    // yrp_giv records nothing
    yrp_last_error = {0, 0};
    EXPECT_EQ(yrp_giv(EP_ALFA), 0);
    EXPECT_EQ(yrp_last_error.error, 0);
    char text[4];
    EXPECT_EQ(yrp_get_gcv(12288 + YRP_TEXT_ROWS, sizeof text, text), YRP_ERR_NO_PARAMETER);
    EXPECT_EQ(yrp_set_gcv(12288 + YRP_TEXT_ROWS, "x"), YRP_ERR_NO_PARAMETER);
}

TEST_F(ParameterStore, RangePolicyByFlags)
{
    // HT_SH_MOD: flags 0x133 (both bounds, clamp), 1..4095
    EXPECT_EQ(yrp_set_giv(EP_HT_SH_MOD, 5000), 0);
    EXPECT_EQ(yrp_giv(EP_HT_SH_MOD), 4095);
    EXPECT_EQ(yrp_value_exact, 0);
    EXPECT_EQ(yrp_set_giv(EP_HT_SH_MOD, 0), 0);
    EXPECT_EQ(yrp_giv(EP_HT_SH_MOD), 1);
    // MAXDEG_CNV: flags 0x4000233 (both bounds, wrap), 1..32
    EXPECT_EQ(yrp_set_giv(EP_MAXDEG_CNV, 33), 0);
    EXPECT_EQ(yrp_giv(EP_MAXDEG_CNV), 1);
    EXPECT_EQ(yrp_set_giv(EP_MAXDEG_CNV, 0), 0);
    EXPECT_EQ(yrp_giv(EP_MAXDEG_CNV), 32);
    // SPLITCLOSEDSRF_CNV: flags 0x4000033 (both bounds, refused), 0..1
    EXPECT_EQ(yrp_set_giv(EP_SPLITCLOSEDSRF_CNV, 1), 0);
    EXPECT_EQ(yrp_set_giv(EP_SPLITCLOSEDSRF_CNV, 2), YRP_ERR_OUT_OF_RANGE);
    EXPECT_EQ(yrp_giv(EP_SPLITCLOSEDSRF_CNV), 1);
    // UM_TYPE is not settable
    EXPECT_EQ(yrp_set_giv(EP_UM_TYPE, 1), YRP_ERR_NOT_SETTABLE);
    // ALFA is reduced modulo 360
    EXPECT_EQ(yrp_set_gdv(EP_ALFA, 370.0), 0);
    EXPECT_DOUBLE_EQ(yrp_gdv(EP_ALFA), 10.0);
    EXPECT_EQ(yrp_set_gdv(EP_ALFA, -370.0), 0);
    EXPECT_DOUBLE_EQ(yrp_gdv(EP_ALFA), -10.0);
}

TEST_F(ParameterStore, TextsAreBounded)
{
    const std::string longText(5000, 'x');
    EXPECT_EQ(yrp_set_gcv(EP_ON_EXIT, longText.c_str()), 0);
    char buf[YRP_TEXT_SIZE + 10];
    EXPECT_EQ(yrp_get_gcv(EP_ON_EXIT, sizeof buf, buf), 0);
    EXPECT_EQ(std::string(buf).size(), 4095u);
    char one[1] = {'z'};
    EXPECT_EQ(yrp_get_gcv(EP_ON_EXIT, 1, one), 0);
    EXPECT_EQ(one[0], '\0');
    char none[1] = {'z'};
    EXPECT_EQ(yrp_get_gcv(EP_ON_EXIT, 0, none), 0);
    EXPECT_EQ(none[0], 'z');
    // a text set from its own value
    yrp_set_gcv(EP_SCAN_STR, "abc");
    EXPECT_EQ(yrp_set_gcv(EP_SCAN_STR, "abc"), 0);
}

std::string gHookLog;

TEST_F(ParameterStore, HooksRunInOrderAndThePreSetHookSeesFailures)
{
    gHookLog.clear();
    yrp_pre_set_hook = [](yrParameterCode) { gHookLog += "pre "; };
    yrp_post_set_hook = [](yrParameterCode) { gHookLog += "post "; };
    EXPECT_EQ(yrp_set_giv(EP_UM_TYPE, 1), YRP_ERR_NOT_SETTABLE);
    EXPECT_EQ(gHookLog, "pre ");
    EXPECT_EQ(yrp_set_giv(EP_TARGET_CNV, 3), 0);
    EXPECT_EQ(gHookLog, "pre pre post ");
}

TEST_F(ParameterStore, ReadsRecordOnlyThroughTheCheckedReaders)
{
    const yrParameterCode userUnit = 28745; // a module 1 text
    yrp_last_error = {0, 0};
    EXPECT_EQ(yrp_giv(userUnit), 0);
    EXPECT_EQ(yrp_gdv(userUnit), 0.0);
    EXPECT_EQ(yrp_last_error.error, 0);
    int v = 5;
    EXPECT_EQ(yrp_get_giv(userUnit, &v), YRP_ERR_WRONG_TYPE);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(yrp_last_error.error, YRP_ERR_WRONG_TYPE);
    EXPECT_EQ(yrp_last_error.code, userUnit);
    v = 5;
    EXPECT_EQ(yrp_get_giv(0x5000, &v), YRP_ERR_NO_PARAMETER);
    EXPECT_EQ(v, 0);
    double d = 1;
    EXPECT_EQ(yrp_get_gdv(8192 + YRP_REAL_ROWS, &d), YRP_ERR_NO_PARAMETER);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(yrp_set_gdv(8192 + YRP_REAL_ROWS, 1.0), YRP_ERR_NO_PARAMETER);
    EXPECT_EQ(yrp_get_giv(EP_UM_TYPE, &v), 0); // answered by the measure-unit service
    EXPECT_EQ(v, 0);
    EXPECT_EQ(yrp_get_giv(EP_HT_SH_MOD, nullptr), YRP_ERR_NO_POINTER);
}

TEST_F(ParameterStore, VectorFormsStopAtTheFirstFailure)
{
    const int codes[] = {EP_HT_SH_MOD, EP_UM_TYPE, 8195, EP_MAXDEG_CNV};
    int values[] = {-1, -1, -1, -1};
    EXPECT_EQ(yrp_get_givs(4, codes, values), YRP_ERR_WRONG_TYPE);
    EXPECT_EQ(values[0], 1763);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 0);  // the failing entry reads 0
    EXPECT_EQ(values[3], -1); // later entries are left alone
    EXPECT_EQ(yrp_last_error.code, 8195);
    const int sets[] = {100, 1, 5};
    EXPECT_EQ(yrp_set_givs(3, codes, sets), YRP_ERR_NOT_SETTABLE); // UM_TYPE
    EXPECT_EQ(yrp_giv(EP_HT_SH_MOD), 100);
    const int reals[] = {8193, 8194};
    const double rv[] = {45.0, 2.0};
    EXPECT_EQ(yrp_set_gdvs(2, reals, rv), 0);
    double out[2] = {};
    EXPECT_EQ(yrp_get_gdvs(2, reals, out), 0);
    EXPECT_EQ(out[0], 45.0);
    EXPECT_EQ(out[1], 1.0); // EP_ZOOMSTP clamps to its maximum
}

std::vector<int> gSkipSeen;

TEST_F(ParameterStore, ChangeHookRewritesFieldsWhenTheValueWasAdjusted)
{
    gSkipSeen.clear();
    yrp_change_hook = [](yrParameterCode) { gSkipSeen.push_back(yrp_get_skip_unchanged()); };
    EXPECT_EQ(yrp_set_giv(EP_HT_SH_MOD, 5000), 0); // no listener: no notification
    EXPECT_TRUE(gSkipSeen.empty());
    ASSERT_EQ(yrp_set_callback(EP_HT_SH_MOD, 1, [](yrParameterCode) { return 0; }), 0);
    EXPECT_EQ(yrp_set_giv(EP_HT_SH_MOD, 5000), 0); // clamped
    EXPECT_EQ(yrp_set_giv(EP_HT_SH_MOD, 100), 0);  // exact
    EXPECT_EQ(gSkipSeen, (std::vector<int>{0, 1}));
    EXPECT_EQ(yrp_get_skip_unchanged(), 1);
}

TEST_F(ParameterStore, OldJournalsMapTheHatchMode)
{
    const struct {
        int playing;
        int value;
        int stored;
    } cases[] = {
        {18, 0, 3}, {18, 1, 15}, {18, 3, 31}, {18, 7, 7}, {19, 0, 1}, {19, 3, 3}, {-1, 1, 1},
    };
    for (const auto& c : cases) {
        cpPinPlayingVersion(c.playing);
        EXPECT_EQ(yrp_set_giv(EP_HT_SH_MOD, c.value), 0);
        EXPECT_EQ(yrp_giv(EP_HT_SH_MOD), c.stored) << c.playing << " " << c.value;
    }
}

TEST_F(ParameterStore, RememberedSetsKeepASavedValueOnlyWhenItDiffers)
{
    const yrParameterCode acadSpace = 4732; // flags 0x4000233, default 1
    const void* atDefault = nullptr;
    ASSERT_EQ(yrp_get_spec(OPT_VSAV, acadSpace, 0, nullptr, &atDefault), 0);
    int index = -1;
    ASSERT_EQ(yrp_code_by_name("EP_YRPMX_ACAD_SPACE", &index), acadSpace);
    EXPECT_EQ(yrp_directory.entries[index].defaultValue, atDefault);
    EXPECT_EQ(yrp_set_giv(acadSpace, 2), 0);
    const void* saved = nullptr;
    yrp_get_spec(OPT_VSAV, acadSpace, 0, nullptr, &saved);
    EXPECT_NE(saved, atDefault);
    EXPECT_EQ(yrp_def_giv(acadSpace), 2);
    EXPECT_EQ(yrp_set_giv(acadSpace, 1), 0); // equal to the default: the slot empties
    yrp_get_spec(OPT_VSAV, acadSpace, 0, nullptr, &saved);
    EXPECT_EQ(saved, atDefault);
    EXPECT_EQ(yrp_def_giv(acadSpace), 1);

    // texts and reals by the same rule (reals within 2^-20)
    ASSERT_EQ(yrp_set_spec(OPT_VSAV, EP_CURCMD, 0, const_cast<char*>("LINE")), 0);
    EXPECT_STREQ(yrp_def_gcv(EP_CURCMD), "LINE");
    ASSERT_EQ(yrp_set_spec(OPT_VSAV, EP_CURCMD, 0, const_cast<char*>("")), 0);
    EXPECT_STREQ(yrp_def_gcv(EP_CURCMD), "");
    double nearDefault = 30.0 + 1e-7;
    ASSERT_EQ(yrp_set_spec(OPT_VSAV, 8193, 0, &nearDefault), 0); // EP_ROTSTP, default 30
    yrp_get_spec(OPT_VSAV, 8193, 0, nullptr, &saved);
    const void* realDefault = nullptr;
    yrp_set_spec(OPT_VSAV, 8193, 0, nullptr); // the current value, 30
    yrp_get_spec(OPT_VSAV, 8193, 0, nullptr, &realDefault);
    EXPECT_EQ(saved, realDefault);
    EXPECT_STREQ(yrp_def_gcv(12432), "DefaultDimStyle"); // starts empty, defaults to the style
    char value[8] = "x";
    yrp_get_gcv(12432, sizeof value, value);
    EXPECT_STREQ(value, "");
}

TEST_F(ParameterStore, DocumentSettingsSetWithoutAWorkArea)
{
    ASSERT_EQ(yrp_set_spec(OPT_XFLG, 4497, int(YRP_DOCUMENT | YRP_SETTABLE), nullptr), 0);
    EXPECT_EQ(yrp_set_giv(4497, 9), 0);
    EXPECT_EQ(yrp_giv(4497), 9);
}

struct RowState {
    std::string value;
    int flags = 0;
    const void* saved = nullptr;
    std::string savedValue;
    bool operator==(const RowState&) const = default;
};

RowState stateOf(yrParameterCode code)
{
    RowState s;
    char text[64] = "";
    const int type = (code >> 12) & 3;
    if (type == 1)
        s.value = std::to_string(yrp_giv(code));
    else if (type == 2)
        s.value = std::to_string(yrp_gdv(code));
    else
        yrp_get_gcv(code, sizeof text, text), s.value = text;
    yrp_get_spec(OPT_FLGS, code, 0, &s.flags, nullptr);
    yrp_get_spec(OPT_VSAV, code, 0, nullptr, &s.saved);
    s.savedValue = type == 1   ? std::to_string(yrp_def_giv(code))
                   : type == 2 ? std::to_string(yrp_def_gdv(code))
                               : std::string(yrp_def_gcv(code));
    return s;
}

TEST_F(ParameterStore, FailedSetsChangeNothing)
{
    const yrParameterCode text = 12400, real = 8196; // EP_PICK_TR: 0..100, clamps
    ASSERT_EQ(yrp_set_spec(OPT_XFLG, text, int(YRP_NO_ZERO | YRP_SETTABLE | YRP_REMEMBER), nullptr), 0);
    ASSERT_EQ(yrp_set_gcv(text, "kept"), 0);
    ASSERT_EQ(yrp_set_spec(OPT_XFLG, real, int(0x4000033), nullptr), 0); // refuses, remembers
    ASSERT_EQ(yrp_set_gdv(real, 7.5), 0);
    ASSERT_EQ(yrp_set_spec(OPT_XFLG, EP_SPLITCLOSEDSRF_CNV, int(0x4000033), nullptr), 0);
    ASSERT_EQ(yrp_set_giv(EP_SPLITCLOSEDSRF_CNV, 1), 0);
    const struct {
        yrParameterCode code;
        int (*set)();
        int error;
    } cases[] = {
        {EP_UM_TYPE, [] { return yrp_set_giv(EP_UM_TYPE, 1); }, YRP_ERR_NOT_SETTABLE},
        {EP_SPLITCLOSEDSRF_CNV, [] { return yrp_set_giv(EP_SPLITCLOSEDSRF_CNV, 2); }, YRP_ERR_OUT_OF_RANGE},
        {real, [] { return yrp_set_gdv(8196, 101.0); }, YRP_ERR_OUT_OF_RANGE},
        {real, [] { return yrp_set_gdv(8196, std::nan("")); }, YRP_ERR_OUT_OF_RANGE},
        {text, [] { return yrp_set_gcv(12400, ""); }, YRP_ERR_OUT_OF_RANGE},
        {text, [] { return yrp_set_gcv(12400, nullptr); }, YRP_ERR_NO_POINTER},
        {text, [] { return yrp_set_giv(12400, 1); }, YRP_ERR_WRONG_TYPE},
    };
    for (const auto& c : cases) {
        const RowState before = stateOf(c.code);
        EXPECT_EQ(c.set(), c.error) << c.code;
        EXPECT_EQ(yrp_last_error.error, c.error);
        EXPECT_EQ(yrp_last_error.code, c.code);
        EXPECT_TRUE(stateOf(c.code) == before) << c.code;
    }
}

TEST_F(ParameterStore, DefaultReadersReportClashesOnlyWhenAsked)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(yrp_def_giv_check(4732, 5), 5);
    EXPECT_EQ(yrp_def_gdv(12288), 0.0); // a text code: error line, 0
    EXPECT_STREQ(yrp_def_gcv(4096 + YRP_INT_ROWS), "");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, " Error 65539 in \"yrp_def_gdv\", parameter 12288\n"
                   " Error 65539 in \"yrp_def_gcv\", parameter 6246\n");
    ASSERT_EQ(yrp_set_giv(EP_GENOPT, 0x2000), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(yrp_def_giv_check(4732, 5), 5);
    EXPECT_EQ(yrp_def_giv_check(4732, 1), 1);
    EXPECT_STREQ(yrp_def_gcv_check(12292, "KVI"), "KVI");
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "yrp_def_giv - valori iniziali diversi parametro YRPMX_ACAD_SPACE: 1 5\n"
                   "yrp_def_gcv - valori iniziali diversi parametro EDDOPT: KVI CE EB RT AB ROK | KVI\n");
}

} // namespace
