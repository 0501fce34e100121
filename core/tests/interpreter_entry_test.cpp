#include "baselib/baselib.h"
#include "model/params/yrp_store.h"
#include "rasterlib/rasterlib.h"
#include "ui/services/command_bookkeeping.h"
#include "ui/services/entity_type_names.h"
#include "ui/services/interpreter_entry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int EP_BATCH_INPUT = 12416;
constexpr int EP_TEST_MODE = 4806;
constexpr int EP_VUZ_DEBUG = 4630;
constexpr int EP_MSG_OUT = 4173;

struct InterpreterEntry : ::testing::Test {
    void SetUp() override
    {
        yrp_reset_store();
        yr_cmd_bookkeeping_reset();
        yr_deferred_command_set("");
        gr_ev_clear();
    }
    void TearDown() override
    {
        yr_deferred_command_set("");
        gr_ev_clear();
    }
    static std::string text(int code)
    {
        char buf[300] = {};
        yrp_get_gcv(code, sizeof buf, buf);
        return buf;
    }
};

TEST_F(InterpreterEntry, ParameterTextByLengthAndPosition)
{
    ASSERT_EQ(yrp_set_gcv(EP_BATCH_INPUT, "AB"), 0);
    const int code = EP_BATCH_INPUT;
    const short read = 0, write = 1;
    char cell[8] = "xxxxxxx";
    int length = 4, position = 0;
    utvar4_(&code, cell, &position, &length, &read);
    EXPECT_EQ(std::string(cell, 5), "AB  x");

    short ch = 0;
    length = 1;
    position = 2;
    utvar4_(&code, &ch, &position, &length, &read);
    EXPECT_EQ(ch, 'B');
    ch = 99;
    position = 300;
    utvar4_(&code, &ch, &position, &length, &read);
    EXPECT_EQ(ch, 99);

    char one[2] = {'Z', 0};
    position = 5;
    utvar4_(&code, one, &position, &length, &write);
    EXPECT_EQ(text(EP_BATCH_INPUT), "AB  Z");
    position = 256;
    utvar4_(&code, one, &position, &length, &write);
    EXPECT_EQ(text(EP_BATCH_INPUT), "AB  Z");

    // A whole text, cut to 255 characters.
    std::string longText(300, 'q');
    length = 300;
    utvar4_(&code, longText.data(), &position, &length, &write);
    EXPECT_EQ(text(EP_BATCH_INPUT), std::string(255, 'q'));
}

TEST_F(InterpreterEntry, ParameterNumbersAndApplicationVariables)
{
    const int code = EP_MSG_OUT;
    int value = 2;
    const short read = 0, write = 1;
    const int zero = 0;
    utvar4_(&code, &value, &zero, &zero, &write);
    EXPECT_EQ(yrp_giv(EP_MSG_OUT), 2);
    value = 0;
    utvar4_(&code, &value, &zero, &zero, &read);
    EXPECT_EQ(value, 2);

    // Type 0: the application variables, with their checks.
    const int var34 = 34, eight = 8, one = 1;
    double r = 1.5;
    utvar4_(&var34, &r, &one, &eight, &write);
    double back = 0;
    utvar4_(&var34, &back, &one, &eight, &read);
    EXPECT_EQ(back, 1.5);
    // Bit 20: not a parameter, nothing happens.
    const int notParam = EP_MSG_OUT | 0x100000;
    value = 5;
    utvar4_(&notParam, &value, &zero, &zero, &write);
    EXPECT_EQ(yrp_giv(EP_MSG_OUT), 2);
}

TEST_F(InterpreterEntry, Constants)
{
    short kind = 0;
    double value = 0;
    int notFound = -1;
    EXPECT_EQ(utcost_("ET_POINT", nullptr, &kind, nullptr, nullptr, &value, &notFound), 0);
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(notFound, 0);

    kind = 0;
    utcost_("EP_MSG_OUT", nullptr, &kind, nullptr, nullptr, &value, &notFound);
    EXPECT_EQ(notFound, 0);
    EXPECT_EQ(value, double(EP_MSG_OUT));

    for (const char* unknown : {"ET_NOTHING", "EP_NOTHING", "ECLNtype", "HIST_X", "PAR_V_TYPE", "ZZZ", ""}) {
        notFound = 0;
        utcost_(unknown, nullptr, &kind, nullptr, nullptr, &value, &notFound);
        EXPECT_EQ(notFound, 1) << unknown;
    }

    EXPECT_EQ(yr_entity_type_by_name("ET_CURVE"), 41);
    EXPECT_EQ(yr_entity_type_by_name("ET_RCURVE"), 41);
    EXPECT_EQ(yr_entity_type_by_name("ET_INS_SYMBOL"), 420);
    EXPECT_EQ(yr_entity_type_by_name("et_point"), 0);
    EXPECT_EQ(yr_entity_type_by_name("POINT"), 0);
}

TEST_F(InterpreterEntry, CommandTableQueries)
{
    const std::string path = ::testing::TempDir() + "utcom_commands.crt";
    {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("STOP 0x0C0001 1 0x800000\nLINE 0x000003 1 0\n", f);
        std::fclose(f);
    }
    ASSERT_EQ(cmd_init(16), 0);
    ASSERT_EQ(cmd_read(path.c_str()), 0);
    char name[20];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, "STOP", 4);
    short length = 4;
    short descriptor[5] = {};
    int operation = 0;
    const int found = utcom_(name, &length, descriptor, &operation, sizeof name);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(operation, 0) << "the table's status over the operation cell";
    EXPECT_NE(descriptor[0], 0);

    std::memset(name, 'x', sizeof name);
    operation = 1;
    EXPECT_EQ(utcom_(name, &length, descriptor, &operation, sizeof name), 0);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(std::string(name, sizeof name), "STOP" + std::string(16, ' '));

    std::memcpy(name, "NOSUCHCMD", 9);
    length = 9;
    operation = 0;
    EXPECT_NE(utcom_(name, &length, descriptor, &operation, sizeof name), 0);
    EXPECT_NE(operation, 0);

    descriptor[0] = 32000;
    operation = 3;
    EXPECT_EQ(utcom_(name, &length, descriptor, &operation, sizeof name), 1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(std::string(name, sizeof name), std::string(20, ' '));
    operation = 9;
    EXPECT_EQ(utcom_(name, &length, descriptor, &operation, sizeof name), 1);
}

TEST_F(InterpreterEntry, StateNotices)
{
    yrp_set_giv(EP_TEST_MODE, 0);
    yrp_set_gcv(EP_BATCH_INPUT, "pending");
    yrp_set_giv(EP_MSG_OUT, 0);
    int counter = 9;
    const int var27 = 27, four = 4, one = 1;
    const short write = 1;
    utvar4_(&var27, &counter, &one, &four, &write);
    const short recovery[1] = {0};
    EXPECT_EQ(utinf_(recovery), 1);
    EXPECT_EQ(text(EP_BATCH_INPUT), "");
    EXPECT_EQ(yrp_giv(EP_MSG_OUT), 1);
    EXPECT_EQ(yr_app_var(27, &counter, 0, 4, 1), 0);
    EXPECT_EQ(counter, 0);

    // Debug off with no deferred command only clears the flag.
    yrp_set_giv(EP_VUZ_DEBUG, 1);
    const short debugOff[1] = {4};
    EXPECT_EQ(utinf_(debugOff), 1);
    EXPECT_EQ(yrp_giv(EP_VUZ_DEBUG), 0);
    EXPECT_EQ(gr_ev_pending(), 0u);
    yr_deferred_command_set("REDRAW");
    const short debugOn[1] = {3};
    EXPECT_EQ(utinf_(debugOn), 1);
    EXPECT_EQ(yrp_giv(EP_VUZ_DEBUG), 1);
    std::string posted;
    ASSERT_TRUE(gr_ev_get_command(posted));
    EXPECT_EQ(posted, "REDRAW");

    for (short c : {1, 2, 6, 9, 40}) {
        const short r[1] = {c};
        EXPECT_EQ(utinf_(r), 0) << c;
    }
    for (short c : {5, 7, 8}) {
        const short r[1] = {c};
        EXPECT_EQ(utinf_(r), 1) << c;
    }
}

} // namespace
