// Variables across work areas: "::name" names the main area, an unknown
// component leaves a name unresolved, and copying variables into another
// area renames the dependent ones whose names are taken.

#include "variables/var_areas.h"

#include "containers/pair_map.h"
#include "unit_fixture.h"
#include "variables/seams/variable_history.h"
#include "variables/variables.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Areas : UnitFixture {
    yrw_area_s main, component;
    Areas()
    {
        std::strcpy(main.name, "Main");
        yrw_area_set_top(&main);
        yrw_area_select(&main);
    }
    ~Areas() override
    {
        var_release_area(&component);
        var_release_area(&main);
        yrw_area_roles_clear();
    }
    int make(yrw_area_s* area, const char* name, const char* expr)
    {
        yrw_area_select(area);
        int st = -1;
        const int i = var_create(name, expr, &st);
        EXPECT_EQ(st, 0) << name;
        return i;
    }
};

TEST_F(Areas, SplittingAreaNames)
{
    const struct {
        const char* text;
        int exclude;
        int at;
        yrw_area_s* area;
        const char* prefix;
    } cases[] = {
        {"width", 0, 0, &component, "width"},   {"::width", 0, 2, &main, ""},
        {"Main::width", 0, 6, &main, "Main"},   {"Bracket::width", 0, 9, nullptr, "Bracket"},
        {"::width", 1, 2, &main, ""},
    };
    yrw_area_select(&component);
    for (const auto& c : cases) {
        char text[64];
        std::strcpy(text, c.text);
        yrw_area_s* area = reinterpret_cast<yrw_area_s*>(1);
        EXPECT_EQ(var_split_area_name(text, c.exclude, &area), c.at) << c.text;
        EXPECT_EQ(area, c.area) << c.text;
        EXPECT_STREQ(text, c.prefix);
    }
    yrw_area_select(&main);
    char own[] = "::width";
    yrw_area_s* area = nullptr;
    var_split_area_name(own, 1, &area);
    EXPECT_EQ(area, nullptr); // the current area is excluded
    EXPECT_TRUE(var_has_area_prefix("a::b"));
    EXPECT_FALSE(var_has_area_prefix("a:b"));
}

TEST_F(Areas, TheMainAreaByItsEmptyPrefixAndUnresolvedComponents)
{
    const int width = make(&main, "width", "10");
    const int twice = make(&component, "twice", "::width*2");
    EXPECT_EQ(var_get_value(twice), 20);
    const VarRecord* r = var_get_data(twice);
    ASSERT_EQ(r->usedVars.liveCount(), 1);
    EXPECT_EQ(r->usedVars[0].key, width);
    EXPECT_EQ(var_area_from_handle(r->usedVars[0].aux), &main);
    EXPECT_EQ(r->parseState, 1);
    // A local width does not hide the main one.
    make(&component, "width", "3");
    EXPECT_EQ(var_get_value(twice), 20);

    // A name in a component nobody has: unresolved on re-parse, no error.
    yrw_area_select(&component);
    const int lost = var_insert(VAR_STANDARD, "lost", "Bracket::width+1", nullptr, 7, 0, nullptr, nullptr, 0,
                                nullptr, 0, 0, 0);
    ASSERT_GT(lost, 0);
    var_get_data(lost)->parseState = 1;
    int status = -1;
    EXPECT_EQ(var_reparse_area(1, &component, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(var_get_data(lost)->parseState, 3);
    // The link to the main area is registered both ways; the value is
    // brought up to date by the update.
    EXPECT_EQ(var_get_data(twice)->parseState, 1);
    EXPECT_GE(var_get_data_in(width, &main)->usingVars.find(twice, var_area_handle(&component), 0), 0);
    // Without a component the name stays an error outside a re-parse.
    double v = 0;
    EXPECT_NE(var_eval_text("Bracket::width", 0, 0, &v), 0);

    // A change in the main area reaches the component on update.
    yrw_area_select(&main);
    ASSERT_EQ(var_set_value(width, 12, 0), 0);
    EXPECT_EQ(var_get_data_in(twice, &component)->value, 24);
    var_mark_reparse(&component);
    EXPECT_EQ(var_get_data_in(twice, &component)->parseState, 1);
    EXPECT_EQ(var_update_area(&component), 0);
    EXPECT_EQ(var_get_data_in(twice, &component)->parseState, 2);
    EXPECT_EQ(var_get_data_in(lost, &component)->parseState, 3);
}

TEST_F(Areas, RewritingNamesTouchesWholeNamesOnly)
{
    const VarNameMap names = {{"len", "len_AM"}, {"w", ""}};
    const struct {
        const char* in;
        const char* out;
        bool changed;
    } cases[] = {
        {"len*2", "len_AM*2", true},       {"len+len", "len_AM+len_AM", true}, {"length+len2", "length+len2", false},
        {"Arm::len", "Arm::len", false}, {"w+1", "w+1", false},             {"(len)", "(len_AM)", true},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(var_rewrite_names(&text, names), c.changed) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST_F(Areas, CopiedDependentVariablesGetFreeNames)
{
    // The destination holds len, and in the second round len_AM as well.
    for (int round = 0; round < 2; ++round) {
        yrw_area_s source;
        yrw_area_s destination;
        make(&destination, "len", "1");
        if (round == 1) make(&destination, "len_AM", "2");
        const int shared = make(&destination, "w", "4");
        const int len = make(&source, "len", "5");
        VarRecord* r = var_get_data(len);
        r->type = VAR_DEPENDENT;
        r->dependentItem = 900;
        r->usingObjects.append(901, 902, 2);
        const int user = make(&source, "user", "len*2");
        const int sw = make(&source, "w", "4");
        const int anon = make(&source, nullptr, "len+w");
        var_get_data(anon)->usingObjects.append(903, 904, 2);

        pair_map ids;
        pair_map_init(&ids);
        pair_map_add(&ids, 900, 1900);
        pair_map_add(&ids, 901, 1901);
        pair_map_add(&ids, 902, 1902);
        pair_map_add(&ids, 903, 1903);
        std::vector<VarRefEntry> reported;
        ASSERT_EQ(var_copy_area(&source, &destination, &ids, &reported), 0);

        const std::string copyName = round == 0 ? "len_AM" : "len_AM1";
        yrw_area_select(&destination);
        const int copied = var_find(copyName.c_str());
        ASSERT_GT(copied, 0) << round;
        EXPECT_EQ(var_get_data(copied)->type, VAR_DEPENDENT);
        EXPECT_EQ(var_get_data(copied)->dependentItem, 1900);
        EXPECT_EQ(var_get_data(copied)->usingObjects.find(1901, 1902, 2), 0);
        const int userCopy = var_find("user");
        ASSERT_GT(userCopy, 0);
        EXPECT_EQ(var_get_data(userCopy)->expression, copyName + "*2");
        EXPECT_EQ(var_get_value(userCopy), 10);
        // w exists in the destination: not copied, the existing one is used.
        EXPECT_EQ(var_find("w"), shared);
        EXPECT_EQ(pair_map_lookup(&ids, sw), shared);
        int anonCopy = 0;
        ASSERT_TRUE(pair_map_find_value(&ids, anon, &anonCopy));
        EXPECT_EQ(var_get_data(anonCopy)->expression, copyName + "+w");
        EXPECT_EQ(var_get_value(anonCopy), 9);
        // The renamed and the rewritten variables report their objects.
        ASSERT_EQ(reported.size(), 2u);
        EXPECT_EQ(reported[0].key, 1901);
        EXPECT_EQ(reported[1].key, 1903);
        EXPECT_EQ(reported[1].aux, 904); // the map does not know 904
        EXPECT_EQ(user > 0, true);
        pair_map_free(&ids);
        var_release_area(&source);
        var_release_area(&destination);
        yrw_area_select(&main);
    }
}

TEST_F(Areas, MatchingFindsTheDestinationNameOfEachMode)
{
    yrw_area_s source, destination;
    const int sw = make(&source, "w", "4");
    const int slen = make(&source, "len", "5");
    const int sm = make(&source, "m", "7");
    var_get_data(sm)->type = VAR_MEASURE;
    const int sdep = make(&source, "dep", "8");
    var_get_data(sdep)->type = VAR_DEPENDENT;
    make(&source, nullptr, "w+1");
    const std::string longPrefix(254, 'p');
    const int dw = make(&destination, "w", "4");
    const int dpre = make(&destination, "pre_len", "5");
    const int dsuf = make(&destination, "len_s", "6");
    const int dlong = make(&destination, (longPrefix + "l").c_str(), "1");
    const int dm = make(&destination, "m", "7"); // a standard variable against a measure one
    make(&destination, "dep", "8");
    const std::string tooLong(260, 's');

    struct Case {
        int mode;
        const char* text;
        int answer;
        std::vector<std::pair<int, int>> pairs; // (destination, source)
        int conflict;
    };
    const std::vector<Case> cases = {
        {1, nullptr, 0, {{dw, sw}}, 1},
        {1, "pre_", 0, {{dw, sw}}, 1},
        {2, "pre_", 0, {{dpre, slen}}, 0},
        {2, nullptr, 0, {{dw, sw}, {dm, sm}}, 0},
        {2, longPrefix.c_str(), 0, {{dlong, slen}}, 0},
        {3, "_s", 0, {{dsuf, slen}}, 0},
        {13, "_s", slen, {{dsuf, slen}}, 0},
        {12, "pre_", 0, {{dpre, slen}}, 0},
        {3, tooLong.c_str(), -sw, {}, 0},
        {4, "copy", -sw, {}, 0},
    };
    for (const Case& c : cases) {
        pair_map pairs;
        pair_map_init(&pairs);
        int conflict = -1;
        EXPECT_EQ(var_match_areas(&source, &destination, c.mode, c.text, &pairs, &conflict), c.answer) << c.mode;
        std::vector<std::pair<int, int>> got;
        for (int i = 0; i < pairs.count; ++i) got.emplace_back(pairs.pairs[i].key, pairs.pairs[i].value);
        EXPECT_EQ(got, c.pairs) << c.mode;
        EXPECT_EQ(conflict, c.conflict) << c.mode;
        pair_map_free(&pairs);
    }
    var_release_area(&source);
    var_release_area(&destination);
    yrw_area_select(&main);
}

TEST_F(Areas, ACopyStopsAtAReferenceItCannotMap)
{
    yrw_area_s source, destination;
    const int a = make(&source, "a", "1");
    const int b = make(&source, "b", "a+1");
    // b's reference to a is broken: a is not in the table any more.
    var_get_data(b)->usedVars.append(a + 40, var_area_handle(&source), 0);
    pair_map ids;
    pair_map_init(&ids);
    EXPECT_EQ(var_copy_area(&source, &destination, &ids, nullptr), -1);
    yrw_area_select(&destination);
    EXPECT_GT(var_find("a"), 0); // copied before the failure
    EXPECT_EQ(var_find("b"), 0);
    pair_map_free(&ids);
    var_release_area(&source);
    var_release_area(&destination);
    yrw_area_select(&main);
}

} // namespace

namespace {

TEST_F(Areas, RenamingAComponentRewritesItsPrefixOnly)
{
    yrw_area_select(&main);
    const int v = make(&main, "v", "1");
    VarRecord* r = var_get_data(v);
    const struct {
        const char* before;
        const char* after;
        bool changed;
    } cases[] = {
        {"Arm::width", "Arm2::width", true},
        {"XArm::width+Arm::h", "XArm::width+Arm2::h", true},
        {"2*(Arm::a)-Arm::b", "2*(Arm2::a)-Arm2::b", true},
        {"_Arm::w", "_Arm2::w", true},
        {"Armature::w", "Armature::w", false},
        {"Arm:w", "Arm:w", false},
    };
    for (const auto& c : cases) {
        r->expression = c.before;
        EXPECT_EQ(var_rename_area_prefix(r, "Arm", "Arm2"), c.changed) << c.before;
        EXPECT_EQ(r->expression, c.after) << c.before;
    }
    EXPECT_EQ(var_rename_area("Arm", "NoSuchComponent"), -1);
}

TEST_F(Areas, LinksAcrossAreasGoAwayWithTheArea)
{
    const int width = make(&main, "width", "10");
    const int twice = make(&component, "twice", "::width*2");
    yrw_area_select(&main);
    ASSERT_EQ(var_get_data(width)->usingVars.liveCount(), 1);
    EXPECT_EQ(var_any_cyclic(&component), 0);
    var_get_data(width)->crossAreaUser = 1;
    var_clear_cross_users(&main);
    EXPECT_EQ(var_get_data(width)->crossAreaUser, 0);

    // The copy of an area takes the links of the old one.
    yrw_area_s replacement;
    yrw_area_select(&main);
    var_replace_area(&component, &replacement);
    EXPECT_GE(var_get_data(width)->usingVars.find(twice, var_area_handle(&replacement), 0), 0);
    var_replace_area(&replacement, &component);

    var_release_area(&component);
    EXPECT_TRUE(var_get_data(width)->usingVars.empty());
    // A change no longer reaches the released area.
    EXPECT_EQ(var_set_value(width, 11, 0), 0);
    var_release_area(&replacement);
}

} // namespace

namespace {

std::vector<int> gUpdated;
void recordUpdate(int item)
{
    gUpdated.push_back(item);
}

TEST_F(Areas, ChangedCrossAreaValuesReachTheirObjects)
{
    var_history().queueUpdate = recordUpdate;
    gUpdated.clear();
    make(&main, "width", "10");
    const int twice = make(&component, "twice", "::width*2");
    const int local = make(&component, "local", "5");
    yrw_area_select(&component);
    var_get_data(twice)->usingObjects.append(77, 0, 3);
    var_get_data(local)->usingObjects.append(78, 0, 3);
    var_get_data(local)->previousValue = 1; // local variables are not pushed here
    EXPECT_EQ(var_apply_cross_changes(&component), 0);
    EXPECT_TRUE(gUpdated.empty()); // twice has not changed
    var_get_data(twice)->previousValue = 3;
    EXPECT_EQ(var_apply_cross_changes(&component), 0);
    EXPECT_EQ(gUpdated, std::vector<int>{77});
    var_history_reset();
}

} // namespace
