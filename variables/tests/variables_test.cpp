#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "unit_fixture.h"
#include "variables/variables.h"

namespace {

struct Variables : UnitFixture {
    yrw_area_s area;
    Variables() { yrw_area_select(&area); }
    ~Variables() override
    {
        var_release_area(&area);
        yrw_area_roles_clear();
    }
    int make(const char* name, const char* expr)
    {
        int st = -1;
        const int i = var_create(name, expr, &st);
        EXPECT_EQ(st, 0) << name;
        return i;
    }
    std::string expression(int index) { return var_get_data(index)->expression; }
};

TEST_F(Variables, ChangeReevaluatesDependentsInOrder)
{
    const int a = make("a", "3");
    const int b = make("b", "a*2");
    const int c = make("c", "b+1");
    const int d = make("d", "c+a"); // reached from a directly and through c
    EXPECT_EQ(var_get_value(d), 10);
    EXPECT_EQ(var_set_value(a, 5, 0), 0);
    EXPECT_EQ(var_get_value(b), 10);
    EXPECT_EQ(var_get_value(c), 11);
    EXPECT_EQ(var_get_value(d), 16);
    EXPECT_EQ(var_get_data(b)->previousValue, 6);
    EXPECT_EQ(expression(a), "5");
    EXPECT_EQ(expression(b), "a*2");

    // After the expression becomes a constant, b no longer uses a.
    EXPECT_EQ(var_set_expression_simple(b, 0, "7"), 0);
    EXPECT_EQ(var_get_data(a)->usingVars.find(b, var_area_handle(&area), 0), -1);
    EXPECT_EQ(var_get_value(c), 8);
}

TEST_F(Variables, SetAndRangeRulesAndValuesFromExpressions)
{
    const int s = make("s", "5");
    const double set[] = {10, 5};
    ASSERT_EQ(var_set_type(s, VAR_SET, 2, set), 0);
    const struct {
        double in, out;
    } cases[] = {{7.5, 10}, {7.4, 5}, {12, 10}, {1, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(var_set_value(s, c.in, 0), 0);
        EXPECT_EQ(var_get_value(s), c.out) << c.in;
    }
    const int r = make("r", "9");
    const double one = 4;
    ASSERT_EQ(var_set_type(r, VAR_RANGE, 1, &one), 0);
    EXPECT_EQ(var_get_value(r), 4);
    EXPECT_EQ(var_get_data(r)->valueSet, (std::vector<double>{4, 4}));

    const int d = make("d", "s*2");
    EXPECT_EQ(var_set_value(d, 3, 0), PAR_E_VAR_DIP);
    EXPECT_EQ(var_get_value(d), 10);
    EXPECT_EQ(var_set_type(d, VAR_RANGE, 1, &one), PAR_E_TYP_ERR);
    EXPECT_EQ(var_set_value(0, 1, 0), PAR_E_VAR_UND);
    EXPECT_EQ(var_set_value(99, 1, 0), PAR_E_VAR_UND);
}

TEST_F(Variables, CreationChecksNamesAndExpressions)
{
    make("x", "1");
    const struct {
        std::string name;
        const char* expr;
        int status;
    } cases[] = {
        {std::string(257, 'n'), "1", PAR_E_NAM_LEN},
        {"_SM_THICKNESS", "1", PAR_E_NAM_ERR},
        {"1x", "1", PAR_E_NAM_ERR},
        {"a-b", "1", PAR_E_NAM_ERR},
        {"x", "1", PAR_E_NAM_DUP},
        {"y", "x+unknown", PAR_E_EXP_ERR},
        {"y", "2+", PAR_E_EXP_ERR},
    };
    for (const auto& c : cases) {
        int st = 0;
        EXPECT_EQ(var_create(c.name.c_str(), c.expr, &st), 0) << c.name;
        EXPECT_EQ(st, c.status) << c.name;
    }
    EXPECT_EQ(var_table_len(), 2);
    int st = -1;
    const int n = var_create(std::string(256, 'n').c_str(), nullptr, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(var_get_value(n), 0);
    EXPECT_EQ(expression(n), "0");
    EXPECT_EQ(expression(make("p", "5+3/2")), "6.5");
}

TEST_F(Variables, CyclesAreRefusedAndChangeNothing)
{
    const int a = make("a", "1");
    make("b", "a+1");
    const int c = make("c", "b*2");
    EXPECT_EQ(var_set_expression_simple(a, 0, "c+1"), PAR_E_LOOP);
    EXPECT_EQ(var_set_expression_simple(a, 0, "a+1"), PAR_E_LOOP);
    EXPECT_EQ(expression(a), "1");
    EXPECT_EQ(var_get_value(c), 4);
    EXPECT_EQ(var_check_expression(a, "b"), PAR_E_LOOP);
    EXPECT_EQ(var_check_expression(a, "2"), 0);
    EXPECT_EQ(var_change(a, VAR_STANDARD, "c", 0, 1, std::array<std::int16_t, 1>{static_cast<std::int16_t>(c)}.data(),
                         std::array<std::int32_t, 1>{var_area_handle(&area)}.data(), 0, nullptr),
              -1);
    EXPECT_EQ(expression(a), "1");
}

TEST_F(Variables, DamagedCyclicTableGivesLoopInsteadOfWalkingForever)
{
    const int a = make("a", "1");
    make("b", "a+1");
    const int b = 2;
    // A damaged table: a also claims to be used by b's user chain in a loop.
    var_get_data(b)->usingVars.append(a, var_area_handle(&area), 0);
    EXPECT_EQ(var_set_value(a, 2, 0), PAR_E_LOOP);
    EXPECT_NE(var_would_cycle(b, &area, a, &area), 0);
    const int c = make("c", "5");
    EXPECT_NE(var_would_cycle(c, &area, a, &area), 0);
    SlotList order;
    slot_list_add(&order, b);
    slot_list_add(&order, a);
    EXPECT_EQ(var_order_by_use(&order), -1);
    slot_list_free(&order);
}

TEST_F(Variables, FailedReevaluationKeepsTheOldValue)
{
    const int a = make("a", "4");
    const int b = make("b", "sqrt(a)");
    const int c = make("c", "b+1");
    EXPECT_EQ(var_set_value(a, -4, 0), PAR_E_EXP_ERR);
    EXPECT_EQ(var_get_value(a), -4);
    EXPECT_EQ(var_get_value(b), 2);
    EXPECT_EQ(var_get_data(b)->evalFailed, 1);
    EXPECT_FALSE(std::isnan(var_get_value(c)));
    EXPECT_EQ(var_set_value(a, 9, 0), 0);
    EXPECT_EQ(var_get_value(b), 3);
    EXPECT_EQ(var_get_value(c), 4);
    EXPECT_EQ(var_get_data(b)->evalFailed, 0);
}

TEST_F(Variables, LongExpressionsAndTooManyReferencesAreRefused)
{
    const int a = make("a", "1");
    std::string longText = "1";
    while (longText.size() <= 255) longText += "+1";
    EXPECT_EQ(var_set_expression_simple(a, 0, longText.c_str()), PAR_E_EXP_ERR);
    make("v", "1");
    std::string many = "v";
    for (int i = 0; i < 100; ++i) many += "+v";
    ASSERT_LE(many.size(), 255u);
    const int b = make("b", "2");
    EXPECT_EQ(var_set_expression_simple(b, 0, many.c_str()), PAR_E_EXP_ERR);
    EXPECT_EQ(var_get_value(b), 2);
    EXPECT_EQ(expression(a), "1");
}

TEST_F(Variables, DeleteRestoreKeepsIndicesAndNeverReusesThem)
{
    const int a = make("a", "1");
    const int b = make("b", "a+1");
    EXPECT_EQ(var_check_deletable(1, &a), 0); // b uses a
    EXPECT_EQ(var_check_deletable(1, &b), 1);
    EXPECT_EQ(var_delete(1, &b), 0);
    EXPECT_EQ(var_get_data(b), nullptr);
    EXPECT_EQ(var_get_data(a)->usingVars.liveCount(), 0);
    EXPECT_EQ(var_table_deleted(), 1);
    const int c = make("c", "3");
    EXPECT_GT(c, b);
    EXPECT_EQ(var_find("b"), 0);
    EXPECT_EQ(var_restore(1, &b), 0);
    ASSERT_NE(var_get_data(b), nullptr);
    EXPECT_EQ(var_find("b"), b);
    EXPECT_EQ(var_set_value(a, 4, 0), 0);
    EXPECT_EQ(var_get_value(b), 5);
    int out = 0;
    EXPECT_EQ(var_inq_value(PAR_G_NMAXV, 0, &out), 0);
    EXPECT_EQ(out, 3);
}

TEST_F(Variables, RenamingRewritesExpressionsOnNameBoundaries)
{
    const int a = make("a", "30");
    const int f = make("f", "a+sin(a)");
    const int len = make("len", "2");
    const int length = make("length", "3");
    const int xlen = make("xlen", "4");
    const int g = make("g", "len*length+xlen+len");
    EXPECT_EQ(var_rename(a, "ab"), 0);
    EXPECT_EQ(expression(f), "ab+sin(ab)");
    EXPECT_EQ(var_rename(len, "size"), 0);
    EXPECT_EQ(expression(g), "size*length+xlen+size");
    EXPECT_EQ(var_find("len"), 0);
    EXPECT_EQ(var_rename(length, "size"), PAR_E_NAM_DUP);
    EXPECT_EQ(var_rename(xlen, "_SM_THICKNESS"), PAR_E_NAM_ERR);
    EXPECT_EQ(var_rename(xlen, std::string(257, 'q').c_str()), PAR_E_NAM_LEN);
    EXPECT_EQ(var_set_value(a, 90, 0), 0);
    EXPECT_DOUBLE_EQ(var_get_value(f), 91);
}

TEST_F(Variables, UnitsInExpressions)
{
    KvComPtr<IMuDimension> linear = dimension(u"Q8MeasureUnit.Linear");
    const int lengthCategory = muDimensionIndex("Q8MeasureUnit.Linear");
    const int a = make("a", "25.4");
    ASSERT_EQ(var_set_category(a, lengthCategory), 0); // millimetres shown
    EXPECT_EQ(var_get_value(a), 25.4);
    make("b", "2");
    linear->setDisplayUnit(KvBstr(u"Q8MeasureUnit.Inch"));
    const int c = make("c", "0");
    ASSERT_EQ(var_set_category(c, lengthCategory), 0);
    const int inch = muUnitIndex("Q8MeasureUnit.Inch");
    EXPECT_EQ(var_get_data(c)->unit, inch);
    ASSERT_EQ(var_set_expression_simple(c, 0, "a + b"), 0);
    EXPECT_DOUBLE_EQ(var_get_value(c), 76.2);

    const struct {
        const char* text;
        int kind;
        double value;
        int index;
    } cases[] = {
        {"  ", 1, NAN, 0}, {"", 1, NAN, 0},        {"a", 2, 25.4, a},    {"width", 3, NAN, 0},
        {"a*2", 4, 50.8, 0}, {"2*3", 5, 152.4, 0}, {"12.5", 6, 12.5, 0}, {"2*", 0, NAN, 0},
    };
    for (const auto& k : cases) {
        int index = -1;
        double value = NAN;
        EXPECT_EQ(par_exp_type_and_value(k.text, lengthCategory, inch, &index, &value), k.kind) << k.text;
        if (!std::isnan(k.value)) {
            EXPECT_NEAR(value, k.value, 1e-12) << k.text;
        }
        if (k.kind == 2) {
            EXPECT_EQ(index, k.index);
        }
    }
    EXPECT_EQ(par_exp_type_and_value(nullptr, 0, 0, nullptr, nullptr), 0);
}

TEST_F(Variables, PropertyCodesAndTexts)
{
    const int a = make("a", "2.5");
    make("", "1");
    EXPECT_EQ(par_code_by_name("PAR_V_EXPR"), 770);
    EXPECT_EQ(par_code_by_name("PAR_V_NOTHING"), 0);
    EXPECT_EQ(par_code_by_name("par_v_expr"), 0);
    int out = -1;
    EXPECT_EQ(var_inq_value(PAR_G_NVARN, 0, &out), 0);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(var_inq_value(PAR_V_TYPE, 77, &out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(var_inq_value(PAR_V_NUSDE, 77, &out), PAR_E_VAR_UND);
    char text[4];
    EXPECT_EQ(var_inq_text(PAR_V_FMTVAL, a, sizeof text, text), 0);
    EXPECT_STREQ(text, "2.5");
    EXPECT_EQ(var_inq_text(PAR_V_NAME, a, 1, text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(var_set_double_param(PAR_V_LIMS, a, 1), PAR_E_OPT_UND);
    EXPECT_EQ(var_set_double_param(PAR_V_VAL, a, 1.5), 0);
    EXPECT_EQ(var_get_value(a), 1.5);
    EXPECT_EQ(var_set_text_param(PAR_V_EXPR, a, "3*2"), 0);
    EXPECT_EQ(var_get_value(a), 6);
    EXPECT_EQ(var_set_text_param(PAR_V_NAME, a, ""), 0);
    EXPECT_EQ(var_get_data(a), nullptr);
}

TEST_F(Variables, TableOperations)
{
    const int a = make("a", "2");
    // An unnamed variable from a text without references is not made.
    EXPECT_EQ(var_create_from_text(nullptr, "5+3", 8), 0);
    const int t = var_create_from_text(nullptr, "a*3", 6);
    ASSERT_GT(t, 0);
    EXPECT_EQ(var_get_data(t)->usedVars.liveCount(), 1);

    // Linking is checked before anything changes.
    const int b = make("b", "1");
    const std::int16_t gone[] = {99};
    const std::int32_t here[] = {var_area_handle(&area)};
    EXPECT_EQ(var_change(b, VAR_STANDARD, "x", 4, 1, gone, here, 0, nullptr), 1);
    EXPECT_EQ(var_get_value(b), 1);
    EXPECT_EQ(var_change_from_text(b, VAR_STANDARD, "7", 7, 0, nullptr), -1);
    EXPECT_EQ(var_change_from_text(b, VAR_STANDARD, "a+1", 3, 0, nullptr), 0);
    EXPECT_EQ(var_get_value(b), 3);
    EXPECT_EQ(var_set_value(a, 5, 0), 0);
    EXPECT_EQ(var_get_value(b), 6);

    // Reading a value text keeps the double.
    char text[64] = "0.1+a";
    int length = sizeof text;
    double value = 0;
    std::int16_t idx[kVarRefsMax];
    std::int32_t areas[kVarRefsMax];
    int count = 0;
    int error = 0;
    var_read_text(text, &length, 0, 0, &value, idx, areas, &count, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(value, 5.1);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(text, "5");
    char at[] = "@q 1";
    var_read_text(at, &length, 0, 0, &value, idx, areas, &count, &error);
    EXPECT_EQ(error, 0);
    EXPECT_STREQ(at, "@q 1");

    SlotList order;
    slot_list_add(&order, b);
    slot_list_add(&order, t);
    slot_list_add(&order, a);
    EXPECT_EQ(var_order_by_use(&order), 0);
    EXPECT_EQ(order.slots[0], a);
    slot_list_erase(&order, t);
    var_get_data(a)->usingVars.append(t, var_area_handle(&area), 0);
    EXPECT_EQ(var_order_by_use(&order), -1); // a user missing from the list
    slot_list_free(&order);

    std::string autoName;
    var_next_auto_name(&area, &autoName);
    EXPECT_EQ(autoName, "$1");
    make("$7", "1");
    var_next_auto_name(&area, &autoName);
    EXPECT_EQ(autoName, "$8");
}

} // namespace

#include "containers/pair_map.h"

namespace {

TEST_F(Variables, MergeClearsTheSlotOfTheDestroyedSourceVariable)
{
    yrw_area_s copied;
    yrw_area_select(&copied);
    const int s1 = make("w", "10");
    const int s2 = make("h", "5.0011");
    var_get_data(s1)->usingObjects.append(70, 71, 2);
    yrw_area_select(&area);
    const int t1 = make("w", "10.001");
    const int t2 = make("h", "5");

    pair_map pairs;
    pair_map_init(&pairs);
    pair_map_add(&pairs, s1, t1);
    pair_map copies;
    pair_map_init(&copies);
    pair_map_add(&copies, 70, 170);
    pair_map_add(&copies, 71, 171);
    pair_map recorded;
    pair_map_init(&recorded);
    std::vector<int> regenerate;
    VarMergeRequest q;
    q.source = &copied;
    q.target = &area;
    q.pairs = &pairs;
    q.copies = &copies;
    q.indexPairs = &recorded;
    q.regenerate = &regenerate;
    EXPECT_EQ(var_merge_areas(&q), 0); // exactly 0.001 apart is no difference
    EXPECT_EQ(var_get_data(t1)->usingObjects.find(170, 171, 2), 0);
    EXPECT_EQ(var_get_data_in(s1, &copied), nullptr);
    EXPECT_EQ(pair_map_lookup(&recorded, s1), t1);
    // The cleared slot is neither live nor restorable.
    yrw_area_select(&copied);
    EXPECT_EQ(var_restore(1, &s1), 0);
    EXPECT_EQ(var_get_data(s1), nullptr);
    int live = 0;
    var_inq_value(PAR_G_NVARS, 0, &live);
    EXPECT_EQ(live, 1);
    yrw_area_select(&area);

    pair_map_free(&pairs);
    pair_map_init(&pairs);
    pair_map_add(&pairs, s2, t2);
    EXPECT_EQ(var_merge_areas(&q), 1); // 0.0011 apart
    EXPECT_EQ(var_merge_areas(&q), -1); // the source is gone

    // Prefix mode renames what it cannot merge.
    yrw_area_select(&copied);
    const int s3 = make("depth", "2");
    yrw_area_select(&area);
    q.mode = 2;
    q.text = "c_";
    EXPECT_EQ(var_merge_areas(&q), 0);
    EXPECT_EQ(var_get_data_in(s3, &copied)->name, "c_depth");
    std::string longPrefix(256, 'p');
    q.text = longPrefix.c_str();
    EXPECT_EQ(var_merge_areas(&q), -1);

    pair_map_free(&pairs);
    pair_map_free(&copies);
    pair_map_free(&recorded);
    var_release_area(&copied);
}

} // namespace

namespace {

TEST_F(Variables, DisplayTextsAndDrivenWarnings)
{
    const int a = make("a", "2.5");
    const int anon = make("", "4");
    char name[3];
    char value[16];
    EXPECT_EQ(var_format_for_display(a, name, sizeof name, value, sizeof value), 1);
    EXPECT_STREQ(name, "a");
    EXPECT_EQ(var_format_for_display(anon, name, sizeof name, value, sizeof value), 2);
    EXPECT_STREQ(name, "4");
    EXPECT_EQ(var_format_for_display(77, name, sizeof name, value, sizeof value), -1);

    EXPECT_EQ(var_warn_if_driven(a, 1), 0);
    var_get_data(a)->type = VAR_MEASURE;
    EXPECT_EQ(var_warn_if_driven(a, 0), 1);

    dimtext_load_settings();
    EXPECT_EQ(dimtext_setting(0), 1);
    EXPECT_EQ(dimtext_setting(2), 0);
    {
        DimtextModeScope scope(5);
        EXPECT_EQ(dimtext_get_mode(), 5);
    }
    EXPECT_EQ(dimtext_get_mode(), 1);
}

} // namespace

#include "variables/seams/variable_neighbours.h"

namespace {

TEST_F(Variables, UndoStepsAreAskedForBeforeEachChange)
{
    var_undo_requests().clear();
    const int a = make("a", "1");
    var_set_value(a, 2, 0);
    var_set_expression_simple(a, 0, "3");
    const double range[] = {0, 10};
    var_set_type(a, VAR_RANGE, 2, range);
    var_delete(1, &a);
    // A refused change asks for nothing.
    var_set_value(a, 4, 0);
    const std::vector<std::pair<int, int>> expected = {{81, a}, {85, a}, {83, a}, {86, a}, {85, a}, {82, a}};
    EXPECT_EQ(var_undo_requests(), expected);
}

} // namespace
