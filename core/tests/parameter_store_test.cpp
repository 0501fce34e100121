#include "model/params/yrp_store.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ParameterStore : ::testing::Test {
    void SetUp() override { yrp_reset_store(); }
    void TearDown() override
    {
        yrp_pre_set_hook = nullptr;
        yrp_change_hook = nullptr;
        yrp_post_set_hook = nullptr;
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

} // namespace
