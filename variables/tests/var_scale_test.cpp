// Classification of variables by their category or the objects they
// drive, and their scaling by a factor.

#include "variables/var_scale.h"

#include "platform/baselib/baselib.h"
#include "variable_fixture.h"
#include "variables/seams/variable_history.h"
#include "variables/variables.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The history double: dimension parameters by object (kind 0-3, or absent)
// and entity types by object.
std::map<int, int> gParamKinds;
std::map<int, int> gEntityTypes;
int gListCount = 0;

int paramKind(int, int object, int* kind)
{
    const auto it = gParamKinds.find(object);
    if (it == gParamKinds.end()) return 1;
    if (it->second < 0) return 1040;
    *kind = it->second;
    return 0;
}
int entityType(int object, int* type)
{
    const auto it = gEntityTypes.find(object);
    if (it == gEntityTypes.end()) return 1040;
    *type = it->second;
    return 0;
}
int structureOf(int item, int* structure)
{
    *structure = item + 1000;
    return 0;
}
int listCount()
{
    return gListCount;
}
void setListCount(int n)
{
    gListCount = n;
}

constexpr int kLinearCategory = 1;
constexpr int kAngleCategory = 2;

struct Scaling : VariableFixture {
    Scaling()
    {
        gParamKinds = {{11, 2}, {12, 2}, {13, 3}, {14, 1}, {15, 0}, {16, -1}, {17, 7}};
        gEntityTypes = {{21, 170}, {22, 189}, {23, 180}, {24, 185}, {25, 100}};
        VarHistoryServices& h = var_history();
        h.dimensionKind = paramKind;
        h.entityType = entityType;
        h.createdStructure = structureOf;
        h.updateListCount = listCount;
        h.setUpdateListCount = setListCount;
    }
    // Makes the variable drive objects given as (kind, object) pairs.
    void drive(int index, std::initializer_list<std::pair<int, int>> objects)
    {
        int key = 100;
        for (const auto& [kind, object] : objects) var_get_data(index)->usingObjects.append(key++, object, kind);
    }
};

TEST_F(Scaling, ClassificationByCategoryAndByDrivenObjects)
{
    const struct {
        std::initializer_list<std::pair<int, int>> objects;
        int expected;
    } cases[] = {
        {{}, 4},                                 // drives nothing: a plain number
        {{{2, 11}}, 2},                          // a length parameter
        {{{2, 11}, {2, 12}, {3, 0}}, 2},         // two lengths and another object
        {{{2, 11}, {2, 13}}, 1},                 // a length and an angle
        {{{2, 14}, {2, 11}}, 1},                 // a plain number and a length
        {{{2, 13}, {4, 0}}, 5},                  // an angle and another object
        {{{3, 0}, {4, 0}}, 4},                   // only other objects
        {{{2, 14}}, 4},                          // a plain-number parameter
        {{{2, 15}}, 0},                          // a parameter of no kind
        {{{2, 16}}, 0},                          // a parameter that cannot be fetched
        {{{2, 0}}, 0},                           // no object
        {{{2, 15}, {2, 11}}, 2},                 // the unclassified ones do not count
        {{{2, 17}}, 1},                          // a kind above 3 counts as nothing
        {{{2, 21}, {2, 22}}, 2},                 // drafting lengths by entity type
        {{{2, 23}, {2, 24}}, 5},                 // drafting angles
        {{{2, 25}}, 0},                          // another entity type
        {{{2, 99}}, 0},                          // an entity that cannot be read
        {{{1, 11}}, 2},                          // an item's created structure, the object in aux
        {{{9, 11}}, 0},                          // another kind: identifier without object
    };
    int n = 0;
    for (const auto& c : cases) {
        const int v = make(("v" + std::to_string(n++)).c_str(), "1");
        drive(v, c.objects);
        EXPECT_EQ(var_classify(var_get_data(v)), c.expected) << "case " << n - 1;
    }
    const int w = make("w", "1", kLinearCategory);
    const int a = make("a", "30", kAngleCategory);
    const int h = make("h", "w*2", kLinearCategory);
    const int b = make("b", "a/2", kAngleCategory);
    EXPECT_EQ(var_classify(var_get_data(w)), 2);
    EXPECT_EQ(var_classify(var_get_data(h)), 3);
    EXPECT_EQ(var_classify(var_get_data(a)), 5);
    EXPECT_EQ(var_classify(var_get_data(b)), 6);
    // The state word of the work area is 2 only while classifying.
    area.state = 3;
    var_classify(var_get_data(w));
    EXPECT_EQ(area.state, 3);
}

TEST_F(Scaling, LengthsScaleAnglesStayAndProblemsAreReported)
{
    const int w = make("w", "1", kLinearCategory);
    const int a = make("a", "30", kAngleCategory);
    const int bad = make("bad", "4");
    drive(bad, {{2, 11}, {2, 13}});
    const double set[] = {2, 4};
    const int s = make("s", "2", kLinearCategory);
    ASSERT_EQ(var_set_type(s, VAR_SET, 2, set), 0);
    gListCount = 5;

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(var_scale_all(1, 1.0), 0);
    EXPECT_EQ(var_scale_all(1, 1.0 + 1e-13), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(var_get_value(w), 1);

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(var_scale_all(1, 25.4), 2);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Variable " + std::to_string(bad) +
                       " (bad 4) is inconsistent\nSmart Object Local Variables have not been scaled\n");
    EXPECT_DOUBLE_EQ(var_get_value(w), 25.4);
    EXPECT_EQ(var_get_value(a), 30);
    EXPECT_EQ(var_get_value(bad), 4);
    EXPECT_EQ(var_get_data(s)->valueSet, (std::vector<double>{50.8, 101.6}));
    EXPECT_DOUBLE_EQ(var_get_value(s), 50.8);
    EXPECT_EQ(gListCount, 5);

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(var_scale_event(2, 2.0), 1);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("One or more variables were not scaled"),
              std::string::npos);
}

TEST_F(Scaling, InModeOneUsersDivideByTheFactorInEitherOrder)
{
    // w before its user h, and the user g before its variable v.
    const int w = make("w", "10", kLinearCategory);
    const int h = make("h", "w*2", kLinearCategory);
    const int g = make("g", "1", kLinearCategory);
    const int v = make("v", "3", kLinearCategory);
    ASSERT_EQ(var_set_expression_simple(g, 0, "v*2"), 0);
    const int n = make("n", "w+1"); // a plain number that uses a length
    ASSERT_LT(g, v);
    ::testing::internal::CaptureStdout();
    var_scale_all(1, 25.4);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(var_get_data(h)->expression, "25.4*((w/25.4)*2)");
    EXPECT_EQ(var_get_data(g)->expression, "25.4*((v/25.4)*2)");
    EXPECT_DOUBLE_EQ(var_get_value(w), 254);
    EXPECT_DOUBLE_EQ(var_get_value(h), 508);
    EXPECT_DOUBLE_EQ(var_get_value(g), 152.4);
    EXPECT_EQ(var_get_data(n)->expression, "(w/25.4)+1");
    EXPECT_DOUBLE_EQ(var_get_value(n), 11);

    // The factor is printed with eight significant digits.
    ::testing::internal::CaptureStdout();
    var_scale_all(1, 1.0 / 3.0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(var_get_data(h)->expression, "0.33333333*(25.4*(((w/0.33333333)/25.4)*2))");
    EXPECT_NEAR(var_get_value(w), 254.0 / 3.0, 1e-9);
    EXPECT_NEAR(var_get_value(h), 508.0 / 3.0, 1e-6);
}

} // namespace

namespace {

TEST_F(Scaling, OldDocumentsGetTheCategoriesTheirUsesShow)
{
    const int len = make("len", "4");
    drive(len, {{2, 11}});
    const int ang = make("ang", "30");
    drive(ang, {{2, 23}});
    const int mixed = make("mixed", "2");
    drive(mixed, {{2, 11}, {2, 13}});
    const int plain = make("plain", "3", kAngleCategory);
    drive(plain, {{2, 14}}); // an angle category stays whatever it drives
    const int number = make("number", "5");

    area.version = 1600;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(var_scale_all(2, 2.0), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Variable " + std::to_string(mixed) + " (mixed 2) is inconsistent\n");
    EXPECT_EQ(var_get_data(len)->category, kLinearCategory);
    EXPECT_EQ(var_get_data(ang)->category, kAngleCategory);
    EXPECT_EQ(var_get_data(mixed)->category, 0);
    EXPECT_EQ(var_get_data(plain)->category, kAngleCategory);
    EXPECT_EQ(var_get_data(number)->category, 0);
    EXPECT_EQ(var_repair_categories(), 0); // lengths and angles are left; nothing else changes
}

// Smart features 70 (readable, its first local named by a length
// dimension), 71 (list unreadable) and 72.
std::map<int, std::vector<VarSmartLocal>> gLocals;
std::map<int, std::vector<VarSmartRef>> gRefs;
std::vector<int> gWritten, gModes;
int gMode = 0;

void smartFeatures(std::vector<int>& events)
{
    events = {70, 71, 72};
}
int readLocals(int event, std::vector<VarSmartLocal>& out)
{
    if (!gLocals.count(event)) return 1040;
    out = gLocals[event];
    return 0;
}
int writeLocals(int event, const std::vector<VarSmartLocal>& in)
{
    gLocals[event] = in;
    gWritten.push_back(event);
    return 0;
}
int readRefs(int event, std::vector<VarSmartRef>& out)
{
    out = gRefs[event];
    return 0;
}
int swapMode(int mode)
{
    gModes.push_back(mode);
    return std::exchange(gMode, mode);
}

struct SmartLocals : Scaling {
    SmartLocals()
    {
        gLocals = {{70, {{"2*3", 0, 0, 1}, {"", 0, 0, 9}, {"oops(", 0, 0, 4}}}, {72, {{"w+1", kAngleCategory, 0, 0}}}};
        gRefs = {{70, {{0, 2}, {7, 2}}}, {72, {{0, 2}}}};
        gWritten.clear();
        gModes.clear();
        gMode = 5;
        VarHistoryServices& h = var_history();
        h.liveSmartFeatures = smartFeatures;
        h.readSmartLocals = readLocals;
        h.writeSmartLocals = writeLocals;
        h.readSmartRefs = readRefs;
        h.swapEvaluationMode = swapMode;
    }
};

TEST_F(SmartLocals, TheRepairGivesLocalsTheKindOfTheirDimension)
{
    make("w", "5");
    EXPECT_EQ(var_repair_categories(), 1);
    EXPECT_EQ(gModes, (std::vector<int>{2, 5})); // evaluation mode 2 for the walk, then back
    EXPECT_EQ(gWritten, (std::vector<int>{70, 72}));
    const std::vector<VarSmartLocal>& l = gLocals[70];
    EXPECT_EQ(l[0].category, kLinearCategory);
    EXPECT_DOUBLE_EQ(l[0].value, 6);
    EXPECT_EQ(l[1].category, 0);  // no dimension names it
    EXPECT_EQ(l[1].value, 9);     // no text: kept
    EXPECT_EQ(l[2].value, 4);     // cannot be evaluated: kept
    EXPECT_EQ(gLocals[72][0].category, kAngleCategory); // an angle stays
    EXPECT_DOUBLE_EQ(gLocals[72][0].value, 6);
}

TEST_F(SmartLocals, ScalingSetsLocalsAgainOnlyInNewerAreasAndNotInModeOne)
{
    make("w", "5");
    struct Case {
        int mode;
        short version;
        int answer;
        std::vector<int> written;
    };
    for (const Case& c : {Case{2, 1632, 0, {70, 72}}, Case{2, 1631, 0, {}}, Case{1, 1700, 1, {}}}) {
        area.version = c.version;
        gWritten.clear();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(var_scale_smart_locals(c.mode), c.answer);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.mode == 1 ? "Smart Object Local Variables have not been scaled\n" : "");
        EXPECT_EQ(gWritten, c.written) << c.mode << " " << c.version;
    }
    EXPECT_DOUBLE_EQ(gLocals[70][0].value, 6);
}

} // namespace
