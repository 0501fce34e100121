#include "model/params/yrp_modules.h"
#include "model/params/yrp_store.h"
#include "model/seams/params_neighbours.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct ParameterAttributes : ::testing::Test {
    void SetUp() override { yrp_reset_store(); }
    void TearDown() override
    {
        yrp_change_hook = nullptr;
        yr_unit_force_none();
        cpPinPlayingVersion(-1);
        yrp_reset_store();
    }
};

constexpr yrParameterCode EP_USERUNIT = 28745; // module 1 text, index 73
constexpr yrParameterCode EP_PRP_CASE = 0x11009;

std::string nameBy(int selector, yrParameterCode code, int length, int* error = nullptr)
{
    std::vector<char> buffer(std::size_t(length) + 1, '#');
    int number = 0;
    const int e = yrp_get_spec(selector, code, length, &number, buffer.data());
    if (error)
        *error = e;
    return e ? std::string() : std::string(buffer.data());
}

std::string fullName(yrParameterCode code)
{
    return nameBy(OPT_NAME, code, 64);
}

TEST_F(ParameterAttributes, CodesNamesAndLookup)
{
    EXPECT_EQ(fullName(4732), "EP_YRPMX_ACAD_SPACE");
    EXPECT_EQ(yrp_giv(4732), 0);     // initial value
    EXPECT_EQ(yrp_def_giv(4732), 1); // default
    EXPECT_EQ(fullName(8195), "EP_ALFA");
    EXPECT_EQ(fullName(12288), "EP_CDIRD");
    EXPECT_EQ(fullName(5750), "EP_ASSY_RELOAD_MODE");
    EXPECT_EQ(fullName(4497), "EP_ipa402"); // free rows have names too

    EXPECT_EQ(yrp_code_by_name("EP_USERUNIT"), EP_USERUNIT);
    int type = 0, module = 0;
    yrp_get_spec(OPT_TYPE, EP_USERUNIT, 0, &type, nullptr);
    yrp_get_spec(OPT_SSYS, EP_USERUNIT, 0, &module, nullptr);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(module, 1);
    EXPECT_EQ(EP_USERUNIT & 0xfff, 73);

    const struct {
        const char* name;
        int code;
    } names[] = {
        {"USERUNIT", 0},           {"EP_EP_LY_SUBDIV", 4096 + 1660}, {"EP_LY_SUBDIV", 0},
        {"EP_ipa401", 0},          {"EP_ipa402", 0},                 {"EP_HT_SH_MOD", EP_HT_SH_MOD},
        {"EP_T_BORLEV", 0x9001},   {"EP_XH_STP1", 0xe002},           {"EP_PCL_NAME", 0x13000},
        {"EP_CVNCV_TOL", 0x160b9}, {"EP_ALFA", EP_ALFA},             {"EP_", 0},
        {"", 0},
    };
    for (const auto& n : names)
        EXPECT_EQ(yrp_code_by_name(n.name), n.code) << n.name;
    EXPECT_EQ(yrp_code_by_name(nullptr), 0);

    const struct {
        const char* name;
        int answer;
    } sources[] = {
        {"EP_DEGREE", 0x5001},        {"DEGREE", 0},        {"YRP_OPT_VMAX", 8},  {"YRP_OPT_NEXT", 2},
        {"YRP_opt_vmax", 0},          {"ep_userunit", 0},   {"EP_USERUNIT", EP_USERUNIT},
        {"EF_PCL_STYP_SETS", 90112},  {"EF_PRP_AS_ALL", -1}, {"EST_PRP_CHR", 3}, {"EF_NOTHING", 0},
    };
    for (const auto& s : sources)
        EXPECT_EQ(yrp_src_nam(s.name), s.answer) << s.name;

    EXPECT_EQ(nameBy(OPT_VDEF, EP_USERUNIT, 64), "Q8MeasureUnit.Millimeter");
}

TEST_F(ParameterAttributes, DirectoryHoldsEveryNamedRowInNameOrder)
{
    yrp_dir_build();
    ASSERT_NE(yrp_directory.entries, nullptr);
    // named rows of the global tables plus those of modules 1 to 5
    EXPECT_GT(yrp_directory.count, 1976 + 453 + 182);
    EXPECT_LT(yrp_directory.count, YRP_ALL_ROWS);
    for (int i = 0; i < yrp_directory.count; ++i) {
        const YrpDirEntry& e = yrp_directory.entries[i];
        if (i > 0) {
            ASSERT_LT(std::strcmp(yrp_directory.entries[i - 1].name, e.name), 0) << e.name;
        }
        ASSERT_FALSE(e.name[0] >= 'a' && e.name[0] <= 'z') << e.name;
        int index = -2;
        ASSERT_EQ(yrp_code_by_name(("EP_" + std::string(e.name)).c_str(), &index), e.code);
        ASSERT_EQ(index, i);
        const int module = (e.code >> 14) & 7;
        EXPECT_EQ(e.defaultValue == nullptr, module == 3 || module == 5) << e.name;
    }
    const int count = yrp_directory.count;
    yrp_dir_build(); // built once
    EXPECT_EQ(yrp_directory.count, count);
}

TEST_F(ParameterAttributes, SelectorsAtTheTableSizeNameNoParameter)
{
    for (yrParameterCode code : {4096 + YRP_INT_ROWS, 8192 + YRP_REAL_ROWS, 12288 + YRP_TEXT_ROWS, 0x5000 + 400,
                                 0x13000 + 8, 0x16000 + 250}) {
        int number = 0;
        char buffer[64];
        void* pointer = nullptr;
        for (int selector : {OPT_NAME, OPT_FLGS, OPT_VMIN, OPT_VMAX, OPT_QMOD, OPT_XFLG, YRP_SEL_LISTENERS,
                             YRP_SEL_VALUE})
            EXPECT_EQ(yrp_get_spec(selector, code, sizeof buffer, &number, &pointer), YRP_ERR_NO_PARAMETER)
                << code << " " << selector;
        EXPECT_EQ(yrp_get_spec(OPT_VDEF, code, sizeof buffer, &number, buffer), YRP_ERR_NO_PARAMETER);
        EXPECT_EQ(yrp_get_spec(OPT_VSAV, code, 0, nullptr, &pointer), YRP_ERR_NO_PARAMETER);
        int v = 1;
        for (int selector : {OPT_FLGS, OPT_VMIN, OPT_VMAX, OPT_VDEF, OPT_XFLG, OPT_VSAV, OPT_CMOD})
            EXPECT_EQ(yrp_set_spec(selector, code, 3, &v), YRP_ERR_NO_PARAMETER) << code << " " << selector;
    }
    EXPECT_EQ(yrp_get_spec(0, 4096, 0, nullptr, nullptr), YRP_ERR_NO_SELECTOR);
    EXPECT_EQ(yrp_get_spec(OPT_CMOD, 4096, 0, nullptr, nullptr), YRP_ERR_NO_SELECTOR);
    EXPECT_EQ(yrp_set_spec(OPT_NAME, 4096, 0, nullptr), YRP_ERR_NO_SELECTOR);
    EXPECT_EQ(yrp_get_spec(OPT_FLGS, 0x1c000 | 0x1000, 0, nullptr, nullptr), YRP_ERR_NO_PARAMETER); // module 7
}

TEST_F(ParameterAttributes, NamesAreCutToTheBuffer)
{
    int e = 0;
    EXPECT_EQ(nameBy(OPT_NAME, 4732, 32), "EP_YRPMX_ACAD_SPACE");
    EXPECT_EQ(nameBy(OPT_NAME, 4732, 8), "EP_YRPM");
    nameBy(OPT_NAME, 4732, 3, &e);
    EXPECT_EQ(e, YRP_ERR_BUFFER_SHORT);
    EXPECT_EQ(yrp_get_spec(OPT_NAME, 4732, 32, nullptr, nullptr), YRP_ERR_NO_POINTER);
    EXPECT_EQ(nameBy(OPT_NAME, 0x9001, 32), "EP_T_BORLEV"); // through module 2
    EXPECT_EQ(nameBy(OPT_NAME, 0x5000, 32), "EP_i1p001");   // a placeholder row

    // the selector list
    char buffer[32];
    int number = 0;
    EXPECT_EQ(yrp_get_spec(YRP_SEL_LIST, 0, 13, &number, buffer), 0);
    EXPECT_EQ(number, OPT_NEXT);
    EXPECT_STREQ(buffer, "YRP_OPT_NEXT");
    EXPECT_EQ(yrp_get_spec(YRP_SEL_LIST, 11, 12, &number, buffer), 0);
    EXPECT_EQ(number, OPT_VSAV);
    EXPECT_STREQ(buffer, ""); // too short for the whole name
    EXPECT_EQ(yrp_get_spec(YRP_SEL_LIST, 12, 32, &number, buffer), YRP_ERR_NO_FURTHER);
}

// Copies into a caller's buffer of length 0 write nothing, on every path.
TEST_F(ParameterAttributes, EmptyBuffersAreNeverWritten)
{
    char one = 'z';
    int number = 0;
    EXPECT_EQ(yrp_get_spec(YRP_SEL_LIST, 3, 0, &number, &one), 0);
    EXPECT_EQ(one, 'z');
    EXPECT_EQ(yrp_get_spec(OPT_VDEF, 12292, 0, nullptr, &one), 0); // EP_EDDOPT, default not empty
    EXPECT_EQ(one, 'z');
    EXPECT_EQ(yrp_get_spec(OPT_VDEF, EP_USERUNIT, 0, nullptr, &one), 0);
    EXPECT_EQ(one, 'z');
    EXPECT_EQ(yrp_get_spec(OPT_NEXT, 4731, 0, &number, &one), 0);
    EXPECT_EQ(number, 4732);
    EXPECT_EQ(one, 'z');
    EXPECT_EQ(yrp_get_gcv(12288 + YRP_TEXT_ROWS, 0, &one), YRP_ERR_NO_PARAMETER);
    EXPECT_EQ(one, 'z');
    EXPECT_EQ(yrp_get_gcv(EP_USERUNIT, 0, &one), 0); // module text, bound
    EXPECT_EQ(one, 'z');
    EXPECT_EQ(yrp_get_gcv(0xb011, 0, &one), YRP_ERR_NO_PARAMETER); // T_L_PATH: drawing layer's table
    EXPECT_EQ(one, 'z');
    EXPECT_EQ(yrp_get_gcv(0x13000, 0, &one), 0); // module 4 keeps its texts
    EXPECT_EQ(one, 'z');
    // with room for the NUL only
    char two[2] = {'a', 'b'};
    EXPECT_EQ(yrp_get_spec(OPT_VDEF, 12292, 1, nullptr, two), 0);
    EXPECT_EQ(two[0], '\0');
    EXPECT_EQ(two[1], 'b');
}

TEST_F(ParameterAttributes, EnumerationVisitsEveryRowOnce)
{
    const struct {
        yrParameterCode from;
        int next;
    } steps[] = {
        {0, 4096},         {-5, 4096},          {4096, 4097},      {6245, 8192},    {8751, 12288},
        {12497, 0x5000},   {0x518f, 0x6000},    {0x7077, 0x9000},  {0xb034, 0xd000}, {0xf001, 0x11000},
        {0x13007, 0x15000}, {0x17001, YRP_ERR_NO_FURTHER},
    };
    for (const auto& s : steps) {
        int next = -1;
        const int e = yrp_get_spec(OPT_NEXT, s.from, 0, &next, nullptr);
        if (s.next == YRP_ERR_NO_FURTHER)
            EXPECT_EQ(e, YRP_ERR_NO_FURTHER) << s.from;
        else
            EXPECT_EQ(next, s.next) << s.from;
    }
    char buffer[32];
    int next = 0;
    EXPECT_EQ(yrp_get_spec(OPT_NEXT, 4731, sizeof buffer, &next, buffer), 0);
    EXPECT_STREQ(buffer, "EP_YRPMX_ACAD_SPACE");

    std::set<int> seen;
    int code = 0, steps_taken = 0, e = 0;
    while ((e = yrp_get_spec(OPT_NEXT, code, 0, &code, nullptr)) == 0 && steps_taken++ < 10000) {
        ASSERT_TRUE(seen.insert(code).second) << code;
        int flags = 0;
        ASSERT_EQ(yrp_get_spec(OPT_FLGS, code, 0, &flags, nullptr), 0) << code;
    }
    EXPECT_EQ(e, YRP_ERR_NO_FURTHER);
    EXPECT_EQ(int(seen.size()), YRP_ALL_ROWS);
    EXPECT_EQ(*seen.begin(), 4096);
    EXPECT_EQ(*seen.rbegin(), 0x17001);
}

TEST_F(ParameterAttributes, DefinitionChangesNeedTheRedefinableBit)
{
    int v = 5;
    double d = 2.0;
    EXPECT_EQ(yrp_set_spec(OPT_VMIN, EP_HT_SH_MOD, 0, &v), YRP_ERR_NOT_SETTABLE);
    EXPECT_EQ(yrp_set_spec(OPT_FLGS, EP_HT_SH_MOD, 0x33, nullptr), YRP_ERR_NOT_SETTABLE);
    EXPECT_EQ(yrp_set_spec(OPT_XFLG, EP_HT_SH_MOD, 0x40000133, nullptr), 0); // no check at all
    EXPECT_EQ(yrp_set_spec(OPT_VMIN, EP_HT_SH_MOD, 0, nullptr), YRP_ERR_NO_POINTER);
    EXPECT_EQ(yrp_set_spec(OPT_VMIN, EP_HT_SH_MOD, 0, &v), 0);
    EXPECT_EQ(yrp_set_giv(EP_HT_SH_MOD, 2), 0);
    EXPECT_EQ(yrp_giv(EP_HT_SH_MOD), 5);
    EXPECT_EQ(yrp_set_spec(OPT_FLGS, EP_HT_SH_MOD, 0x33, nullptr), 0);
    int flags = 0;
    yrp_get_spec(OPT_FLGS, EP_HT_SH_MOD, 0, &flags, nullptr);
    EXPECT_EQ(std::uint32_t(flags), 0x40000033u); // the bit stays
    EXPECT_EQ(yrp_set_spec(OPT_VDEF, EP_HT_SH_MOD, 0, &v), 0);
    EXPECT_EQ(yrp_def_giv(EP_HT_SH_MOD), 5);
    EXPECT_EQ(yrp_set_spec(OPT_XFLG, 8196, 0x40000133, nullptr), 0); // EP_PICK_TR
    EXPECT_EQ(yrp_set_spec(OPT_VMAX, 8196, 0, &d), 0);
    double max = 0;
    EXPECT_EQ(yrp_get_spec(OPT_VMAX, 8196, 0, nullptr, &max), 0);
    EXPECT_EQ(max, 2.0);
    // texts have no bounds and their defaults cannot change
    EXPECT_EQ(yrp_set_spec(OPT_XFLG, EP_CURCMD, 0x40000003, nullptr), 0);
    EXPECT_EQ(yrp_get_spec(OPT_VMIN, EP_CURCMD, 0, nullptr, &v), YRP_ERR_WRONG_TYPE);
    EXPECT_EQ(yrp_set_spec(OPT_VMIN, EP_CURCMD, 0, &v), YRP_ERR_WRONG_TYPE);
    EXPECT_EQ(yrp_set_spec(OPT_VDEF, EP_CURCMD, 0, const_cast<char*>("x")), YRP_ERR_NOT_SETTABLE);
    EXPECT_EQ(yrp_get_spec(OPT_VMIN, EP_USERUNIT, 0, nullptr, &v), YRP_ERR_WRONG_TYPE);
    EXPECT_EQ(yrp_set_spec(OPT_XFLG, EP_USERUNIT, 0x40000003, nullptr), 0);
    EXPECT_EQ(yrp_set_spec(OPT_VDEF, EP_USERUNIT, 0, const_cast<char*>("x")), YRP_ERR_NOT_SETTABLE);
}

int modifiedCount()
{
    int count = 0, code = 0;
    while (yrp_get_spec(OPT_NEXT, code, 0, &code, nullptr) == 0) {
        int q = 0;
        yrp_get_spec(OPT_QMOD, code, 0, &q, nullptr);
        count += q;
    }
    return count;
}

TEST_F(ParameterAttributes, ModifiedBitsAreClearedOneByOneOrEverywhere)
{
    ASSERT_EQ(yrp_set_giv(EP_HT_SH_MOD, 7), 0);
    ASSERT_EQ(yrp_set_gcv(EP_CURCMD, "X"), 0);
    ASSERT_EQ(yrp_set_giv(EP_PRP_CASE, 1), 0);
    // module rows that keep no value: their bit is set through the flags
    ASSERT_EQ(yrp_set_spec(OPT_XFLG, 0x9001, 0x20000003, nullptr), 0);
    ASSERT_EQ(yrp_set_spec(OPT_XFLG, 0x16000, 0x20080133, nullptr), 0);
    int q = 0;
    yrp_get_spec(OPT_QMOD, EP_HT_SH_MOD, 0, &q, nullptr);
    EXPECT_EQ(q, 1);
    EXPECT_EQ(modifiedCount(), 5);
    EXPECT_EQ(yrp_set_spec(OPT_CMOD, EP_HT_SH_MOD, 0, nullptr), 0);
    yrp_get_spec(OPT_QMOD, EP_HT_SH_MOD, 0, &q, nullptr);
    EXPECT_EQ(q, 0);
    EXPECT_EQ(modifiedCount(), 4);
    EXPECT_EQ(yrp_set_spec(OPT_CMOD, 0, 0, nullptr), 0);
    EXPECT_EQ(modifiedCount(), 0);
}

int gCalls[2];
int firstCallback(yrParameterCode)
{
    ++gCalls[0];
    return 0;
}
int secondCallback(yrParameterCode)
{
    ++gCalls[1];
    return 0;
}

std::vector<YrpListener*> listeners(yrParameterCode code)
{
    YrpListener** head = nullptr;
    EXPECT_EQ(yrp_get_spec(YRP_SEL_LISTENERS, code, 0, nullptr, &head), 0);
    std::vector<YrpListener*> nodes;
    for (YrpListener* n = head ? *head : nullptr; n; n = n->next)
        nodes.push_back(n);
    return nodes;
}

TEST_F(ParameterAttributes, OneCallbackListenerPerParameter)
{
    for (yrParameterCode code : {EP_HT_SH_MOD, EP_USERUNIT, EP_PRP_CASE}) {
        EXPECT_EQ(yrp_set_callback(code, 1, firstCallback), 0);
        EXPECT_EQ(yrp_set_callback(code, 1, secondCallback), 0);
        auto nodes = listeners(code);
        ASSERT_EQ(nodes.size(), 1u) << code;
        EXPECT_EQ(nodes[0]->kind, 2);
        EXPECT_EQ(nodes[0]->callback, &secondCallback);
        EXPECT_EQ(yrp_set_callback(code, 0, secondCallback), 0);
        EXPECT_TRUE(listeners(code).empty());
    }
    // attach only works inside yrp_set_callback
    EXPECT_EQ(yrp_set_spec(YRP_SEL_ATTACH, EP_HT_SH_MOD, 0, reinterpret_cast<void*>(&firstCallback)),
              YRP_ERR_NO_SELECTOR);
    EXPECT_TRUE(listeners(EP_HT_SH_MOD).empty());
    EXPECT_EQ(yrp_set_callback(12288 + YRP_TEXT_ROWS, 1, firstCallback), YRP_ERR_NO_PARAMETER);
}

TEST_F(ParameterAttributes, AddressSelectorsHandOutPointers)
{
    void* p = nullptr;
    ASSERT_EQ(yrp_get_spec(YRP_SEL_VALUE, EP_HT_SH_MOD, 0, nullptr, &p), 0);
    EXPECT_EQ(*static_cast<int*>(p), 1763);
    ASSERT_EQ(yrp_get_spec(YRP_SEL_VALUE, EP_CDIRD, 0, nullptr, &p), 0);
    yrp_set_gcv(EP_CDIRD, "/tmp/x");
    EXPECT_STREQ(static_cast<char*>(p), "/tmp/x");
    ASSERT_EQ(yrp_get_spec(YRP_SEL_VALUE, EP_PRP_CASE, 0, nullptr, &p), 0); // module 4 keeps values
    // modules that bind their values elsewhere have no address to give
    EXPECT_EQ(yrp_get_spec(YRP_SEL_VALUE, 0x5001, 0, nullptr, &p), YRP_ERR_WRONG_TYPE);
    EXPECT_EQ(yrp_get_spec(YRP_SEL_VALUE, 0x16000, 0, nullptr, &p), YRP_ERR_WRONG_TYPE);
    EXPECT_EQ(yrp_get_spec(YRP_SEL_VALUE, EP_HT_SH_MOD, 0, nullptr, nullptr), YRP_ERR_NO_POINTER);
}

TEST_F(ParameterAttributes, ModuleRowsApplyTheRangePolicy)
{
    // a stored module row redefined as the test row: 1..63
    int lo = 1, hi = 63;
    ASSERT_EQ(yrp_set_spec(OPT_XFLG, EP_PRP_CASE, 0x4000013f, nullptr), 0);
    ASSERT_EQ(yrp_set_spec(OPT_VMIN, EP_PRP_CASE, 0, &lo), 0);
    ASSERT_EQ(yrp_set_spec(OPT_VMAX, EP_PRP_CASE, 0, &hi), 0);
    ASSERT_EQ(yrp_set_spec(OPT_XFLG, EP_PRP_CASE, 0x13f, nullptr), 0);
    EXPECT_EQ(yrp_set_giv(EP_PRP_CASE, 70), 0);
    EXPECT_EQ(yrp_giv(EP_PRP_CASE), 63);
    EXPECT_EQ(yrp_value_exact, 0);
    ASSERT_EQ(yrp_set_spec(OPT_XFLG, EP_PRP_CASE, 0x23f, nullptr), 0);
    EXPECT_EQ(yrp_set_giv(EP_PRP_CASE, 70), 0);
    EXPECT_EQ(yrp_giv(EP_PRP_CASE), 1);
    ASSERT_EQ(yrp_set_spec(OPT_XFLG, EP_PRP_CASE, 0x3f, nullptr), 0);
    EXPECT_EQ(yrp_set_giv(EP_PRP_CASE, 70), YRP_ERR_OUT_OF_RANGE);
    EXPECT_EQ(yrp_giv(EP_PRP_CASE), 1);
    EXPECT_EQ(yrp_last_error.error, YRP_ERR_OUT_OF_RANGE);
    EXPECT_EQ(yrp_last_error.code, EP_PRP_CASE);

    // the catalogue's own module 4 rows
    EXPECT_EQ(yrp_set_giv(0x11004, 4), 0); // PRP_TYPE 1..3 wraps
    EXPECT_EQ(yrp_giv(0x11004), 1);
    EXPECT_EQ(yrp_set_giv(0x11006, 40000), 0); // PRP_MAXCH clamps
    EXPECT_EQ(yrp_giv(0x11006), 32767);
    EXPECT_EQ(yrp_set_giv(0x1100c, 1), 0); // PCL_RPROT: setting only removes it
    EXPECT_EQ(yrp_giv(0x1100c), 0);
    EXPECT_EQ(yrp_set_giv(0x11000, 1), YRP_ERR_NOT_SETTABLE); // PCL_NPRPS is read only
    EXPECT_EQ(yrp_set_gdv(0x12002, 2.5), 0);
    EXPECT_EQ(yrp_gdv(0x12002), 2.5);
    EXPECT_EQ(yrp_set_gcv(0x13000, "CLASS"), 0);
    char text[16];
    EXPECT_EQ(yrp_get_gcv(0x13000, sizeof text, text), 0);
    EXPECT_STREQ(text, "CLASS");
    EXPECT_EQ(yrp_get_giv(0x11000 + 40, &lo), YRP_ERR_NO_PARAMETER);
    EXPECT_EQ(yrb_par_get_int(0x9001, &lo), YRP_ERR_WRONG_TYPE); // another module's code
}

TEST_F(ParameterAttributes, UnboundModuleRowsCheckThenAnswerNoBinding)
{
    int v = 7;
    EXPECT_EQ(yrp_get_giv(0x5000, &v), YRP_ERR_NO_PARAMETER);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(yrp_get_giv(0x5001, &v), YRP_ERR_NO_PARAMETER);            // DEGREE: no work area
    EXPECT_EQ(yrp_set_giv(0x5001, 2), YRP_ERR_NO_PARAMETER);
    EXPECT_EQ(yrp_set_giv(0x500e, 2), YRP_ERR_NOT_SETTABLE);              // ENT_TYPE is read only
    EXPECT_EQ(yrp_set_gdv(0x16000 + 21, 0.0), YRP_ERR_OUT_OF_RANGE);      // FILS_RADF: only above zero
    EXPECT_EQ(yrp_set_gcv(0xb011, "x"), YRP_ERR_NO_PARAMETER);            // T_L_PATH: drawing layer's
    EXPECT_EQ(yrp_set_gdv(0x6000 + 150, 1.0), YRP_ERR_NO_PARAMETER);      // beyond the table
    EXPECT_EQ(yrp_get_giv(0x1d000, &v), YRP_ERR_NO_PARAMETER);            // module 7
    int flags = 0;
    yrp_get_spec(OPT_FLGS, 0x5001, 0, &flags, nullptr);
    EXPECT_EQ(flags & int(YRP_MODIFIED), 0); // nothing was stored
    EXPECT_EQ(yrb_par_code_by_name("EP_PRP_TYPE"), 0x11004);
    EXPECT_EQ(yrp_module_rows[3].codeByName("EP_GTOL"), 0xe000);
    EXPECT_EQ(yrp_module_rows[3].codeByName("GTOL"), 0);
    EXPECT_EQ(yrp_module_rows[1].codeByName("EP_i1p001"), 0x5000); // modules find placeholders
}

TEST_F(ParameterAttributes, UnitPairsFollowTheUnitType)
{
    const yrParameterCode CVNCV_TOL = 0x16000 + 185, XH_STP1 = 0xe002;
    double d = 0;
    ASSERT_EQ(yrp_get_spec(OPT_VDEF, CVNCV_TOL, 0, nullptr, &d), 0);
    EXPECT_DOUBLE_EQ(d, 0.001);
    ASSERT_EQ(yrp_get_spec(OPT_VDEF, XH_STP1, 0, nullptr, &d), 0);
    EXPECT_DOUBLE_EQ(d, 4.0);
    yr_unit_force_inch();
    EXPECT_EQ(yrp_giv(EP_UM_TYPE), 1);
    ASSERT_EQ(yrp_get_spec(OPT_VDEF, CVNCV_TOL, 0, nullptr, &d), 0);
    EXPECT_DOUBLE_EQ(d, 0.0001);
    ASSERT_EQ(yrp_get_spec(OPT_VDEF, XH_STP1, 0, nullptr, &d), 0);
    EXPECT_DOUBLE_EQ(d, 5.08);
    // a saved value per unit system
    double saved = 6.0;
    ASSERT_EQ(yrp_set_spec(OPT_VSAV, XH_STP1, 0, &saved), 0);
    EXPECT_DOUBLE_EQ(yrp_def_gdv(XH_STP1), 6.0);
    yr_unit_force_mm();
    EXPECT_DOUBLE_EQ(yrp_def_gdv(XH_STP1), 4.0);
    // without a pointer the saved value is the current one, which has no binding yet
    EXPECT_EQ(yrp_set_spec(OPT_VSAV, XH_STP1, 0, nullptr), YRP_ERR_NO_PARAMETER);
}

} // namespace
