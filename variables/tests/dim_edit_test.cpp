// The driving-dimension edit without a form: the caller's text is taken as
// typed, numbers are clamped or snapped for range and set variables, names
// bind, expressions make an anonymous variable, and the dimension keeps its
// sign.

#include "variables/dim_edit.h"

#include "dimension_double.h"
#include "model/params/yrp_services.h"
#include "model/params/yrp_store.h"
#include "variable_fixture.h"
#include "variables/seams/variable_neighbours.h"
#include "variables/var_binding.h"
#include "variables/variables.h"

#include <cstring>
#include <string>

namespace {

// What the user types into a field of the edit.
void typeText(const char* text)
{
    ASSERT_EQ(yrp_set_gcv(kDimEditTextField, text), 0);
    yrp_notify_change(kDimEditTextField);
}
void typeValue(double value)
{
    ASSERT_EQ(yrp_set_gdv(kDimEditValueField, value), 0);
    yrp_notify_change(kDimEditValueField);
}

struct DimEdit : VariableFixture {
    DimEdit()
    {
        installDimensionDouble();
        var_clear_last_warning();
    }
    int make(const char* name, const char* expr) { return VariableFixture::make(name, expr, kLinear); }
    // Runs the edit without a form on the entity (with its present value)
    // and the typed text.
    int run(int entity, const char* typed, std::string* out = nullptr)
    {
        char text[256] = {};
        std::strncpy(text, typed, sizeof text - 1);
        int length = -1, profile = 7;
        const int r = dimedit_run(0, gDims[entity].param.value, entity, 170, text, &length, &profile);
        EXPECT_EQ(profile, -1);
        if (out) *out = text;
        if (r == 0) {
            EXPECT_EQ(length, int(std::strlen(text)));
        }
        return r;
    }
    static const VarDimParam& param(int entity) { return gDims[entity].param; }
};

TEST_F(DimEdit, ASetVariableSnapsAndTheDimensionKeepsItsSign)
{
    const struct {
        int entity;
        const char* typed;
        double expected;
    } cases[] = {
        {502, "7", 5}, {502, "7.5", 10}, {502, "11", 10}, {502, "1", 5}, {501, "7", -5}, {501, "11", -10},
    };
    const double set[] = {5, 10};
    int n = 0;
    for (const auto& c : cases) {
        installDimensionDouble();
        const int s = make(("s" + std::to_string(n++)).c_str(), "10");
        ASSERT_EQ(var_set_type(s, VAR_SET, 2, set), 0);
        ASSERT_NE(var_bind(s, c.entity, 170, nullptr, 0, 1), 0);
        EXPECT_EQ(run(c.entity, c.typed), 0) << c.typed;
        EXPECT_EQ(param(c.entity).value, c.expected) << c.entity << " " << c.typed;
        // The number made the dimension a plain value.
        EXPECT_EQ(param(c.entity).varIndex, 0) << c.typed;
        EXPECT_EQ(var_get_value(s), 10);
    }
    // A range clamps.
    installDimensionDouble();
    const double range[] = {2, 4};
    const int r = make("r", "3");
    ASSERT_EQ(var_set_type(r, VAR_RANGE, 2, range), 0);
    ASSERT_NE(var_bind(r, 501, 170, nullptr, 0, 1), 0);
    EXPECT_EQ(run(501, "9"), 0);
    EXPECT_EQ(param(501).value, -4);
}

TEST_F(DimEdit, PlainNamedAndExpressionTexts)
{
    // A plain dimension takes the number with its sign.
    EXPECT_EQ(run(501, "12"), 0);
    EXPECT_EQ(param(501).value, -12);
    EXPECT_EQ(param(501).varIndex, 0);

    // A new valid name creates a standard variable holding the value.
    std::string out;
    EXPECT_EQ(run(502, "len", &out), 0);
    const int len = var_find("len");
    ASSERT_GT(len, 0);
    EXPECT_EQ(param(502).varIndex, len);
    EXPECT_EQ(var_get_value(len), 15);
    EXPECT_EQ(var_get_data(len)->type, VAR_STANDARD);
    EXPECT_EQ(out, "len");

    // The name of a variable that uses others binds it.
    make("w", "3");
    const int h = make("h", "w*2");
    EXPECT_EQ(run(504, "h"), 0);
    EXPECT_EQ(param(504).varIndex, h);
    EXPECT_EQ(param(504).value, 6);

    // An expression makes an anonymous variable; the edit cannot change it
    // without a form.
    EXPECT_EQ(run(503, "w*10"), 0);
    int anon = 0;
    ASSERT_EQ(var_of_dimension(503, &anon), 2);
    EXPECT_EQ(var_get_data(anon)->expression, "w*10");
    EXPECT_EQ(param(503).value, 30);
    EXPECT_EQ(run(503, "w*20"), 1);
    EXPECT_EQ(run(504, "5"), 1); // h's value comes from w

    // An invalid name is refused in the field and nothing changes.
    EXPECT_EQ(run(501, "a-b"), 0);
    EXPECT_EQ(param(501).value, -12);
    EXPECT_EQ(param(501).varIndex, 0);
}

TEST_F(DimEdit, ARefusedAssignmentCreatesNothing)
{
    // w depends on dimension 502: neither a new expression over w nor a new
    // name for it may be made.
    const int w = make("w", "3");
    gDependency = {w, 502};
    const int before = var_table_len();
    EXPECT_EQ(run(502, "w*2"), 1);
    EXPECT_EQ(var_last_warning(), 1741);
    EXPECT_EQ(var_table_len(), before);
    EXPECT_EQ(param(502).varIndex, 0);
    EXPECT_EQ(param(502).value, 15);

    // A named variable whose value change is refused is not changed.
    const int v = make("v", "15");
    ASSERT_NE(var_bind(v, 502, 170, nullptr, 0, 1), 0);
    gDependency = {v, 502};
    var_undo_requests().clear();
    ASSERT_EQ(dimedit_begin(0, 15, 502, "v"), 0);
    typeValue(40.0);
    EXPECT_EQ(dimedit_view().pending, 2);
    EXPECT_EQ(dimedit_finish(0, 502, 170, nullptr, nullptr), 1);
    EXPECT_EQ(var_get_value(v), 15);
    EXPECT_TRUE(var_undo_requests().empty());
}

TEST_F(DimEdit, TheFieldsFollowEachOther)
{
    const double set[] = {5, 10};
    const int s = make("s", "10");
    ASSERT_EQ(var_set_type(s, VAR_SET, 2, set), 0);
    ASSERT_NE(var_bind(s, 502, 170, nullptr, 0, 1), 0);
    ASSERT_EQ(dimedit_begin(1, 0, 502, "10"), 0);
    // The value field snaps and makes the variable's change pending.
    typeValue(6.0);
    DimEditView v = dimedit_view();
    EXPECT_EQ(v.mode, 1);
    EXPECT_EQ(v.value, 5);
    EXPECT_EQ(v.pending, 2);
    EXPECT_EQ(yrp_gdv(kDimEditValueField), 5);
    // Typing the name of an expression variable disables the value field.
    const int w = make("w", "2");
    const int h = make("h", "w+1");
    typeText("h");
    v = dimedit_view();
    EXPECT_EQ(v.varIndex, h);
    EXPECT_FALSE(v.valueFieldOn);
    EXPECT_EQ(v.value, 3);
    // Apply binds h in place of s.
    EXPECT_EQ(dimedit_finish(0, 502, 170, nullptr, nullptr), 0);
    EXPECT_EQ(param(502).varIndex, h);
    EXPECT_EQ(param(502).value, 3);
    EXPECT_EQ(var_get_value(s), 10);
    // Outside an edit the fields change nothing.
    typeText("w");
    EXPECT_EQ(dimedit_view().varIndex, h);
    EXPECT_GT(w, 0);
}

TEST_F(DimEdit, ASnappedNumberIsPrintedInTheDisplayUnit)
{
    KvComPtr<IMuDimension> linear = dimension(u"Q8MeasureUnit.Linear");
    ASSERT_EQ(linear->setDisplayUnit(KvBstr(u"Q8MeasureUnit.Centimeter")), S_OK);
    const double set[] = {50, 100};
    const int s = make("s", "100");
    ASSERT_EQ(var_set_type(s, VAR_SET, 2, set), 0);
    ASSERT_NE(var_bind(s, 502, 170, nullptr, 0, 1), 0);
    ASSERT_EQ(dimedit_begin(1, 0, 502, "100"), 0);
    typeText("60");
    const DimEditView v = dimedit_view();
    EXPECT_EQ(v.value, 50);
    EXPECT_EQ(std::stod(v.text), 5.0) << v.text;
    dimedit_finish(1, 502, 170, nullptr, nullptr);
}

} // namespace
