#include "edb_test_support.h"

#include "model/edb/attr_mask.h"
#include "model/entparams/yrp_entity.h"

#include <climits>
#include <cstring>

namespace {

struct EntityParameters : EdbFixture {
    void SetUp() override
    {
        EdbFixture::SetUp();
        yrp_reset_store();
        yrp_entity_clear_kinds();
        entGetBox3dHook = nullptr;
        assyMakeTempEntHook = nullptr;
    }
    void TearDown() override
    {
        yrp_entity_clear_kinds();
        entGetBox3dHook = nullptr;
        assyMakeTempEntHook = nullptr;
        EdbFixture::TearDown();
    }
    static std::uint32_t word(int level, int colour, int lineType, int width)
    {
        std::int32_t w = 0;
        eco3_modify_mask(&w, level, colour, lineType, width);
        return static_cast<std::uint32_t>(w);
    }
    static int colourOf(int handle)
    {
        int value = 0;
        edb_str_inq_value(handle, &value);
        short l, c, t, w;
        eco3_attr_from_mask(value, &l, &c, &t, &w);
        return c;
    }
};

constexpr int kUnknownInt = 0x5000 + 300; // a module-1 code no kind answers
constexpr int kRealCode = 0x6000 + 1;

// State seen by the test accessors of kind 41.
yrw_area_s* gSeenArea = nullptr;
int gParentValue = 0;
int gAnswer = 0;

int recordArea(int, int n, const int* codes, int* values, int*)
{
    gSeenArea = yrw_area_inquire();
    for (int i = 0; i < n; ++i)
        if (codes[i] == EP_ENT_PID)
            values[i] = gParentValue;
    return gAnswer;
}

int realScale(int, int n, const int* codes, double* values, int*)
{
    for (int i = 0; i < n; ++i)
        values[i] = codes[i] == EP_ENT_SCALE ? 2.0 : 0.0;
    return 0;
}

TEST_F(EntityParameters, KindsWithoutAccessorsAnswerNotAnswered)
{
    const int h = make(131);
    yrp_last_error = YrpLastError{-5, -6};
    int v = 42;
    EXPECT_EQ(yrp_get_eiv(h, EP_COL, &v), YRP_ERR_NOT_ANSWERED);
    EXPECT_EQ(v, 42);
    EXPECT_EQ(yrp_last_error.error, -5);
    EXPECT_EQ(yrp_last_error.code, -6);
    const int plain = make(101);
    double d = 0;
    EXPECT_EQ(yrp_get_edv(plain, kRealCode, &d), YRP_ERR_NOT_ANSWERED);
    EXPECT_EQ(yrp_set_ecv(plain, EP_ENT_NAME, "x"), YRP_ERR_NOT_ANSWERED);
    EXPECT_EQ(yrp_get_eivs(plain, 0, nullptr, nullptr), 0);
    EXPECT_EQ(yrp_get_eiv(999, EP_COL, &v), YRP_ERR_NOT_READABLE);
    EXPECT_FALSE(yrp_entity_register_kind(101, YrpKindAccessors{}));
    EXPECT_FALSE(yrp_entity_register_kind(250, YrpKindAccessors{}));
}

TEST_F(EntityParameters, PlainKindReadsCommonCodesWithStatuses)
{
    const int h = make(101, word(5, 12, 3, 2));
    const int codes[] = {EP_COL, kRealCode, kUnknownInt};
    int values[] = {-1, -1, -1};
    int statuses[] = {0, 0, 0};
    const int rc = yrp_get_eivs_ext(h, 3, codes, values, statuses);
    EXPECT_EQ(values[0], 12);
    EXPECT_EQ(values[1], -1);
    EXPECT_EQ(values[2], -1);
    EXPECT_EQ(statuses[0], 0);
    EXPECT_EQ(statuses[1], YRP_ERR_WRONG_TYPE);
    EXPECT_TRUE(statuses[2] == YRP_ERR_NO_PARAMETER || statuses[2] == YRP_ERR_NOT_ANSWERED);
    EXPECT_EQ(rc, statuses[2]);
    EXPECT_EQ(yrp_last_error.code, kUnknownInt);

    const int all[] = {EP_ENT_TYPE, EP_LEV, EP_SEL_LTYPE, EP_PEN, EP_WIDTH, EP_ENT_VALID, EP_ENT_STYP, EP_ENT_PID};
    int got[8];
    ASSERT_EQ(yrp_get_eivs(h, 8, all, got), 0);
    const int want[] = {101, 5, 3, 0, 2, 1, 0, 0};
    EXPECT_EQ(std::memcmp(got, want, sizeof want), 0);
    // A parent lookup after a failing code replaces its error.
    const int pidLast[] = {kUnknownInt, EP_ENT_PID};
    EXPECT_EQ(yrp_get_eivs(h, 2, pidLast, got), 0);
    // An erased entity of the kind still answers, as invalid.
    edb_str_set_value_mask(h, -101, word(5, 12, 3, 2));
    ASSERT_EQ(yrp_get_eiv(h, EP_ENT_VALID, got), 0);
    EXPECT_EQ(got[0], 0);
}

TEST_F(EntityParameters, PlainKindWritesThroughTheSetterChecks)
{
    const int h = make(111, word(0, 3, 1, 0));
    ASSERT_EQ(yrp_set_eiv(h, EP_COL, 100), 0);
    EXPECT_EQ(colourOf(h), 63); // clamped to the row's maximum
    EXPECT_EQ(yrp_set_eiv(h, EP_ENT_VALID, 1), YRP_ERR_NOT_SETTABLE);
    EXPECT_EQ(yrp_last_error.code, EP_ENT_VALID);
    EXPECT_EQ(yrp_set_eiv(h, kRealCode, 1), YRP_ERR_WRONG_TYPE);

    // Every code failing its check: the word is stored again, unchanged.
    int before = 0;
    edb_str_inq_value(h, &before);
    const int modified = main.area.modifiedCount;
    const int failing[] = {EP_ENT_PID, EP_ENT_VALID};
    const int bad[] = {4, 1};
    EXPECT_EQ(yrp_set_eivs(h, 2, failing, bad), YRP_ERR_NOT_SETTABLE);
    int after = 0;
    edb_str_inq_value(h, &after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(main.area.modifiedCount, modified + 1);
    // Only settable codes the kind does not apply: nothing is stored. A
    // global parameter answers 0x10005, a code no store reads 0x10002.
    const int unknown[] = {0x5000 + 192, 4096 + 90};
    const int any[] = {1, 0};
    EXPECT_EQ(yrp_set_eivs(h, 2, unknown, any), YRP_ERR_NOT_ANSWERED);
    EXPECT_EQ(yrp_last_error.code, 4096 + 90);
    EXPECT_EQ(main.area.modifiedCount, modified + 1);

    // The type-18 target follows T_SOLHID: set, replaced, removed.
    ASSERT_EQ(yrp_set_eiv(h, EP_T_SOLHID, 7), 0);
    ASSERT_EQ(yrp_set_eiv(h, EP_T_SOLHID, 9), 0);
    int v = 0;
    ASSERT_EQ(yrp_get_eiv(h, EP_T_SOLHID, &v), 0);
    EXPECT_EQ(v, 9);
    EXPECT_EQ(edb_relationt_find(h, 7, YRP_REL_SOLHID), EDB_ERR_NO_RELATION);
    ASSERT_EQ(yrp_set_eiv(h, EP_T_SOLHID, 0), 0);
    ASSERT_EQ(yrp_get_eiv(h, EP_T_SOLHID, &v), 0);
    EXPECT_EQ(v, 0);
}

TEST_F(EntityParameters, SetterChecksByTableRow)
{
    int v = 5;
    EXPECT_EQ(yrp_check_eiv(0x11000 + 1, &v), YRP_ERR_NO_PARAMETER); // module 4
    EXPECT_EQ(yrp_check_eiv(0x5000 + 400, &v), YRP_ERR_NO_PARAMETER);
    EXPECT_EQ(yrp_check_eiv(-1, &v), YRP_ERR_WRONG_TYPE);
    v = 0;
    EXPECT_EQ(yrp_check_eiv(EP_LTYPE, &v), 0); // below the minimum: clamped
    EXPECT_EQ(v, 1);
    double d = 1;
    EXPECT_EQ(yrp_check_edv(EP_COL, &d), YRP_ERR_WRONG_TYPE);
    EXPECT_EQ(yrp_check_ecv(EP_ENT_NAME, ""), 0);
    EXPECT_EQ(yrp_check_ecv(EP_COL, "x"), YRP_ERR_WRONG_TYPE);
}

TEST_F(EntityParameters, AssemblyTemporaryIsAnsweredInItsLeafWorkArea)
{
    YrpKindAccessors kind{};
    kind.getInts = recordArea;
    kind.getReals = realScale;
    ASSERT_TRUE(yrp_entity_register_kind(41, kind));
    const int root = make(167);
    const int comp = make(165);

    TestArea leafArea;
    TestAssyTemp assy;
    const int t = makeLeafTemp(leafArea, assy, 41);
    const int leaf = assy.leaf;
    assy.path = {comp, leaf};
    assy.scale = 3.5;

    int v = 0;
    gAnswer = YRP_ERR_NOT_ANSWERED;
    gSeenArea = nullptr;
    EXPECT_EQ(yrp_get_eiv(t, EP_ENT_PID, &v), YRP_ERR_NOT_ANSWERED);
    EXPECT_EQ(gSeenArea, &leafArea.area);
    EXPECT_EQ(yrw_area_inquire(), &main.area);

    // ENT_PID through the temporary: a parent of 0 removes the leaf and
    // names the component; under the root it stays 0.
    gAnswer = 0;
    gParentValue = 0;
    ASSERT_EQ(yrp_get_eiv(t, EP_ENT_PID, &v), 0);
    EXPECT_EQ(v, comp);
    assy.path = {root, leaf};
    ASSERT_EQ(yrp_get_eiv(t, EP_ENT_PID, &v), 0);
    EXPECT_EQ(v, 0);
    // A parent inside the leaf's component with a deeper path asks for an
    // assembly temporary of the new path; without one the value stays.
    assy.path = {root, comp, leaf};
    gParentValue = 77;
    ASSERT_EQ(yrp_get_eiv(t, EP_ENT_PID, &v), 0);
    EXPECT_EQ(v, 77);
    assyMakeTempEntHook = [](const std::vector<int>& path, int* out) {
        *out = path.back() == 77 && path.size() == 3 ? -40 : 0;
        return 0;
    };
    ASSERT_EQ(yrp_get_eiv(t, EP_ENT_PID, &v), 0);
    EXPECT_EQ(v, -40);

    double d = 0;
    ASSERT_EQ(yrp_get_edv(t, EP_ENT_SCALE, &d), 0);
    EXPECT_EQ(d, 3.5);
    EXPECT_EQ(yrw_area_inquire(), &main.area);

    // An unknown leaf: not readable, and the caller's area is back.
    assy.leaf = 555;
    EXPECT_EQ(yrp_get_eiv(t, EP_COL, &v), YRP_ERR_NOT_READABLE);
    EXPECT_EQ(yrw_area_inquire(), &main.area);
    TempEnt plain;
    int tp = 0;
    ASSERT_EQ(edb_temp_new_handle(&plain, &tp), 0);
    EXPECT_EQ(yrp_get_eiv(tp, EP_COL, &v), YRP_ERR_NOT_READABLE);
}

int gBoxCalls = 0;
yrw_area_s* gBoxArea = nullptr;
int countingBox(int, int type, float box[6])
{
    ++gBoxCalls;
    gBoxArea = yrw_area_inquire();
    for (int i = 0; i < 6; ++i)
        box[i] = static_cast<float>(type + i);
    return 0;
}

TEST_F(EntityParameters, BoxCodesOfATemporaryComputeTheBoxOnce)
{
    TestArea leafArea;
    TestAssyTemp assy;
    const int t = makeLeafTemp(leafArea, assy, 101);
    entGetBox3dHook = countingBox;

    const int codes[] = {24586, 24587, 24588, 24589, 24590, 24591};
    double values[6] = {};
    ASSERT_EQ(yrp_get_edvs(t, 6, codes, values), 0);
    EXPECT_EQ(gBoxCalls, 1);
    EXPECT_EQ(gBoxArea, &main.area);
    EXPECT_EQ(values[0], 101.0);
    EXPECT_EQ(values[5], 106.0);
    double one = 0;
    ASSERT_EQ(yrp_get_edv(t, EP_ENT_ZMAX, &one), 0);
    EXPECT_EQ(gBoxCalls, 2);
    // A non-box code among them goes through the frame (no double reader
    // for the plain kind).
    const int mixed[] = {24586, kRealCode};
    EXPECT_EQ(yrp_get_edvs(t, 2, mixed, values), YRP_ERR_NOT_ANSWERED);
    EXPECT_EQ(gBoxCalls, 2);
    EXPECT_EQ(yrp_ent_box_value(t, 101, 0, kRealCode, &one), YRP_ERR_NO_BOX_CODE);
    entGetBox3dHook = nullptr;
    EXPECT_EQ(yrp_get_edv(t, EP_ENT_XMIN, &one), EDB_ERR_EMPTY_BOX);
    EXPECT_EQ(yrp_ent_box[0], 0.0f);
}

TEST_F(EntityParameters, ParentFromRelations)
{
    const int group = make(202);
    const int h = make(101);
    int parent = -1;
    ASSERT_EQ(yrp_ent_parent(h, &parent), 0);
    EXPECT_EQ(parent, 0);
    edb_relationt_add(h, group, 25);
    edb_relationt_add(h, 900, 8);
    ASSERT_EQ(yrp_ent_parent(h, &parent), 0);
    EXPECT_EQ(parent, group);
    edb_relationt_add(h, 31, 4); // a history item without an entity
    ASSERT_EQ(yrp_ent_parent(h, &parent), 0);
    EXPECT_EQ(parent, 0);
    const int self = make(101);
    edb_relationt_add(self, self, 25);
    ASSERT_EQ(yrp_ent_parent(self, &parent), 0);
    EXPECT_EQ(parent, 0);
    EXPECT_EQ(yrp_ent_parent(4444, &parent), EDB_ERR_HANDLE);
}

TEST_F(EntityParameters, TextCopiesRespectTheBufferLength)
{
    const int h = make(101);
    char buffer[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(yrp_ent_name_get(h, 0, buffer), 0);
    EXPECT_EQ(yrp_ent_name_get(h, -3, buffer), 0);
    EXPECT_EQ(buffer[0], 'a');
    EXPECT_EQ(yrp_ent_name_get(h, 4, buffer), 0);
    EXPECT_EQ(buffer[0], '\0');
    yrp_copy_text(buffer, 3, "wxyz");
    EXPECT_STREQ(buffer, "wx");
    EXPECT_EQ(yrp_ent_name_set(h, "name"), YRP_ERR_NOT_ANSWERED); // no history item
}

} // namespace
