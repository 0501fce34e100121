// Binding variables to the dimensions of a history double: categories,
// the sign rule, typing texts into a dimension and the refusals.

#include "variables/var_binding.h"

#include "dimension_double.h"
#include "variable_fixture.h"
#include "variables/seams/variable_history.h"
#include "variables/seams/variable_neighbours.h"
#include "variables/variables.h"

#include <string>

namespace {

struct Binding : VariableFixture {
    Binding()
    {
        installDimensionDouble();
        var_clear_last_warning();
    }
    static const VarDimParam& param(int entity) { return gDims[entity].param; }
};

TEST_F(Binding, CategoryOfEntities)
{
    const struct {
        int entity, category;
    } cases[] = {{501, kLinear}, {503, kAngle}, {601, kLinear}, {602, kAngle}, {699, 0}};
    for (const auto& c : cases) EXPECT_EQ(var_category_of_entity(c.entity), c.category) << c.entity;
}

TEST_F(Binding, AWrongCategoryOrACycleBindsNothing)
{
    // An angle variable that already drives an angle keeps its category.
    const int a = make("a", "30", kAngle);
    ASSERT_EQ(var_bind(a, 503, 180, nullptr, 0, 1), 53);
    EXPECT_EQ(var_bind(a, 501, 170, nullptr, 0, 1), 0);
    EXPECT_EQ(var_last_warning(), 1739);
    EXPECT_EQ(param(501).varIndex, 0);
    EXPECT_EQ(var_get_data(a)->usingObjects.liveCount(), 1);
    // A free variable takes the category of the dimension it is bound to.
    const int f = make("f", "3", kAngle);
    EXPECT_EQ(var_bind(f, 504, 170, nullptr, 0, 1), 54);
    EXPECT_EQ(var_get_data(f)->category, kLinear);

    // The variable used by w measures the very dimension.
    const int m = make("m", "5", kLinear);
    const int w = make("w", "m*2", kLinear);
    gDependency = {m, 502};
    int status = 0;
    EXPECT_EQ(var_check_bindable(w, 502, &status), 0);
    EXPECT_EQ(status, 7);
    EXPECT_EQ(var_last_warning(), 1741);
    EXPECT_EQ(var_bind(w, 502, 170, nullptr, 0, 1), 0);
    EXPECT_EQ(param(502).varIndex, 0);

    // Sketch dimensions, and measured dimensions for a variable that uses
    // others, are refused.
    var_clear_last_warning();
    const int s = make("s", "1", kLinear);
    const int profile = 1;
    EXPECT_EQ(var_bind(s, 504, 170, &profile, 0, 1), 0);
    EXPECT_EQ(var_last_warning(), 1722);
    const int u = make("u", "m+1", kLinear);
    EXPECT_EQ(var_bind(u, 505, 170, nullptr, 0, 1), 0);
    EXPECT_EQ(var_last_warning(), 1722);
    EXPECT_EQ(param(505).varIndex, 0);
}

TEST_F(Binding, ADrivenDimensionKeepsItsSign)
{
    const int v = make("v", "20", kLinear);
    ASSERT_EQ(var_bind(v, 501, 170, nullptr, 0, 1), 51);
    EXPECT_EQ(param(501).varIndex, v);
    EXPECT_EQ(param(501).value, -20);
    ASSERT_EQ(var_bind(v, 502, 170, nullptr, 0, 1), 52);
    ASSERT_EQ(var_bind_attribute(v, 70, 7405), 0);
    gQueued.clear();
    ASSERT_EQ(var_set_value(v, 30, 0), 0);
    EXPECT_EQ(param(501).value, -30);
    EXPECT_EQ(param(502).value, 30);
    EXPECT_EQ((gAttributes[{70, 7405}].value), -30);
    EXPECT_EQ(gQueued, (std::vector<int>{51, 52, 70}));

    // A dimension bound to another variable is not overwritten.
    gDims[502].param.varIndex = v + 100;
    ASSERT_EQ(var_set_value(v, 40, 0), 0);
    EXPECT_EQ(param(502).value, 30);
    EXPECT_EQ(param(501).value, -40);

    EXPECT_EQ(var_unbind_dimension(501, 170, 1), v);
    EXPECT_EQ(param(501).varIndex, 0);
    EXPECT_EQ(var_unbind_dimension(501, 170, 1), 0);
    EXPECT_EQ(var_unbind_attribute(70, 7405), v);
    ASSERT_EQ(var_set_value(v, 50, 0), 0);
    EXPECT_EQ(param(501).value, -40);
}

TEST_F(Binding, TypingIntoADimension)
{
    const int w = make("w", "4", kLinear);
    // An expression over variables: an anonymous variable drives the dimension.
    ASSERT_EQ(var_set_dimension_text(502, "w*2", 0), 0);
    int anon = 0;
    ASSERT_EQ(var_of_dimension(502, &anon), 2);
    EXPECT_EQ(var_get_data(anon)->name, "");
    EXPECT_EQ(param(502).value, 8);
    // Changing that expression changes the same variable.
    ASSERT_EQ(var_set_dimension_text(502, "w*3", 0), 0);
    int again = 0;
    EXPECT_EQ(var_of_dimension(502, &again), 2);
    EXPECT_EQ(again, anon);
    EXPECT_EQ(param(502).value, 12);
    // A number unbinds it and deletes it.
    var_undo_requests().clear();
    ASSERT_EQ(var_set_dimension_text(502, "7", 0), 0);
    EXPECT_EQ(var_of_dimension(502, &again), 0);
    EXPECT_EQ(var_get_data(anon), nullptr);
    EXPECT_EQ(param(502).value, 7);
    EXPECT_EQ(var_undo_requests(), (std::vector<std::pair<int, int>>{{89, anon}, {82, anon}}));
    EXPECT_TRUE(var_get_data(w)->usingVars.empty());

    // A name binds that variable; the empty text makes its value plain.
    ASSERT_EQ(var_set_dimension_text(501, "w", 0), 0);
    EXPECT_EQ(var_of_dimension(501, &again), 1);
    EXPECT_EQ(again, w);
    EXPECT_EQ(param(501).value, -4);
    ASSERT_EQ(var_set_dimension_text(501, "", 0), 0);
    EXPECT_EQ(var_of_dimension(501, &again), 0);
    EXPECT_EQ(param(501).value, -4);
    EXPECT_NE(var_get_data(w), nullptr); // a named variable stays

    // An anonymous variable that drives two objects is not changed in place.
    ASSERT_EQ(var_set_dimension_text(501, "w+1", 0), 0);
    ASSERT_EQ(var_of_dimension(501, &anon), 2);
    var_get_data(anon)->usingObjects.append(99, 0, 3);
    ASSERT_EQ(var_set_dimension_text(501, "w+2", 0), 0);
    ASSERT_EQ(var_of_dimension(501, &again), 2);
    EXPECT_NE(again, anon);
    EXPECT_EQ(var_get_data(anon)->expression, "w+1");
    EXPECT_EQ(param(501).value, -6);

    // Refused texts change nothing.
    const struct {
        const char* text;
        int result;
    } refused[] = {{"nosuchname", -1}, {"w*(", -1}};
    for (const auto& c : refused) {
        EXPECT_EQ(var_set_dimension_text(501, c.text, 0), c.result) << c.text;
        EXPECT_EQ(var_of_dimension(501, &anon), 2);
        EXPECT_EQ(anon, again);
    }
    EXPECT_EQ(var_set_dimension_text(699, "3", 0), 1);
}

} // namespace

namespace {

TEST_F(Binding, EventsAreSwitchedByPlainNumbers)
{
    const int on = make("on", "1");
    ASSERT_EQ(var_bind_item(on, 80), 0);
    EXPECT_EQ(gEventVariables[80].first, on);
    EXPECT_EQ(var_get_data(on)->usingObjects.find(80, 0, 3), 0);
    gQueued.clear();
    ASSERT_EQ(var_set_value(on, 0, 0), 0);
    EXPECT_TRUE(gQueued.empty()); // only a change from a source object queues it
    EXPECT_EQ(var_bind_item(on, 99), -1);
    // A length variable cannot switch an event.
    const int len = make("len", "5", kLinear);
    ASSERT_NE(var_bind(len, 502, 170, nullptr, 0, 1), 0);
    EXPECT_EQ(var_bind_item(len, 81), -1);
    EXPECT_EQ(var_last_warning(), 1739);
    EXPECT_EQ(var_unbind_item(80), on);
    EXPECT_EQ(gEventVariables[80].first, 0);
    EXPECT_TRUE(var_get_data(on)->usingObjects.empty());
    EXPECT_EQ(var_unbind_item(80), 0);
}

TEST_F(Binding, CleanUpsAndDissolving)
{
    const int w = make("w", "4", kLinear);
    const int h = make("h", "w*2", kLinear);
    const int n = make("n", "w+h");
    ASSERT_EQ(var_set_dimension_text(502, "h+1", 0), 0); // an anonymous variable
    int anon = 0;
    ASSERT_EQ(var_of_dimension(502, &anon), 2);
    ASSERT_NE(var_bind(w, 501, 170, nullptr, 0, 1), 0);
    const int unused = make("unused", "3");
    const int alone = make(nullptr, "unused*2");

    // Dissolving h: its users hold its value.
    ASSERT_EQ(var_dissolve(h), 0);
    EXPECT_EQ(var_get_data(n)->expression, "w+(8)");
    EXPECT_EQ(var_get_value(n), 12);
    EXPECT_TRUE(var_get_data(h)->usingVars.empty());
    // The anonymous variable used nothing else: it was unbound and deleted,
    // the dimension keeps its value.
    EXPECT_EQ(var_get_data(anon), nullptr);
    EXPECT_EQ(var_of_dimension(502, &anon), 0);
    EXPECT_EQ(param(502).value, 9);

    EXPECT_EQ(var_delete_if_deletable(unused, 0), 0); // alone uses it
    EXPECT_EQ(var_delete_anonymous({alone, w}), 1);
    EXPECT_EQ(var_get_data(alone), nullptr);
    EXPECT_EQ(var_delete_if_deletable(unused, 1), 0); // named
    EXPECT_EQ(var_delete_if_deletable(unused, 0), 1);

    // Purging: w keeps driving 501 until its text is cleared.
    var_undo_requests().clear();
    const int deleted = var_purge();
    EXPECT_EQ(deleted, 3); // n, then h and w
    EXPECT_EQ(param(501).varIndex, 0);
    EXPECT_EQ(param(501).value, -4);
    EXPECT_EQ(var_get_data(w), nullptr);
}

} // namespace
