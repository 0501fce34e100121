#include "core/tests/parameter_services_support.h"

#include <cstring>

namespace {

using Expressions = ParameterServices;

std::string nameOf(yrParameterCode c)
{
    return yrp_name(c);
}

TEST_F(Expressions, ABareParameterLoadsAndShowsItsValue)
{
    const yrParameterCode p = plain(1, 1)[0];
    std::string code;
    ASSERT_EQ(yrp_expr_compile_code(nameOf(p).c_str(), code), "");
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(code[0], 1);
    std::int32_t loaded = 0;
    std::memcpy(&loaded, code.data() + 1, 4);
    EXPECT_EQ(loaded, p);
    EXPECT_EQ(code[5], 29);
}

TEST_F(Expressions, ConstantsTakeTheSmallestOpcode)
{
    const std::string x = nameOf(plain(1, 1)[0]);
    const std::pair<int, int> cases[] = {{126, 6}, {127, 5}, {32766, 5}, {32767, 4}};
    for (auto [value, opcode] : cases) {
        std::string code;
        ASSERT_EQ(yrp_expr_compile_code((x + "==" + std::to_string(value)).c_str(), code), "");
        EXPECT_EQ(int(code[5]), opcode) << value;
    }
}

TEST_F(Expressions, CompileErrors)
{
    const std::string x = nameOf(plain(1, 1)[0]);
    const std::pair<std::string, std::string> cases[] = {
        {"-" + x, ""},
        {"*" + x, "Sintax error"},
        {"E(" + x + "==1", "Parenthesis level error"},
        {x + ")", "Parenthesis level error"},
        {"FOO==1", "Unrecognized identifier"},
        {"EP_NO_SUCH_PARAMETER", "Unrecognized identifier"},
        {x + " ==1", "Sintax error"}, // the blank ends the first subexpression
    };
    for (const auto& [text, message] : cases) {
        std::string code;
        testing::internal::CaptureStdout();
        EXPECT_EQ(yrp_expr_compile_code(text.c_str(), code), message) << text;
        testing::internal::GetCapturedStdout();
    }
}

TEST_F(Expressions, OversizedSubexpressionsAreRefusedAndNotRegistered)
{
    const auto codes = plain(1, 33);
    ASSERT_EQ(codes.size(), 33u);
    std::string many = "V(" + nameOf(codes[0]);
    for (std::size_t i = 1; i < codes.size(); ++i)
        many += "+" + nameOf(codes[i]);
    many += ")";
    std::string longer = "V(1";
    for (int i = 0; i < 400; ++i)
        longer += "+1";
    longer += ")";
    const Form f = shownForm();
    for (const std::string& text : {many, longer}) {
        testing::internal::CaptureStdout();
        yrp_expr_compile(text.c_str(), f.field, f.dialog, false, nullptr);
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(yrp_expr_last_error().empty());
        EXPECT_EQ(yrp_expr_item_count(), 0);
        EXPECT_EQ(yrp_dlg_binding_count(f.dialog), 0);
    }
}

TEST_F(Expressions, EnableForms)
{
    const yrParameterCode p = plain(1, 1)[0];
    for (const std::string& text : {nameOf(p) + "==1:E", "E(" + nameOf(p) + "==1)"}) {
        clean();
        const Form f = shownForm();
        yrp_expr_compile(text.c_str(), f.field, f.dialog, false, nullptr);
        ASSERT_EQ(yrp_expr_last_error(), "") << text;
        yrp_set_giv(p, 1);
        EXPECT_EQ(attr(f.field, "E"), "1") << text;
        yrp_set_giv(p, 0);
        EXPECT_EQ(attr(f.field, "E"), "0") << text;
    }
}

TEST_F(Expressions, DivisionByZeroWritesNothing)
{
    const auto codes = plain(1, 2);
    const Form f = shownForm();
    yrp_set_giv(codes[0], 8);
    yrp_expr_compile(("V(" + nameOf(codes[0]) + "/" + nameOf(codes[1]) + ")").c_str(), f.field, f.dialog, false,
                     nullptr);
    yrp_set_giv(codes[1], 0);
    EXPECT_EQ(ui_write_count(f.field), 0);
    yrp_set_giv(codes[1], 2);
    EXPECT_EQ(attr(f.field, "V"), "4");
}

TEST_F(Expressions, DialogsShareAnItemUntilBothUnbind)
{
    const auto codes = plain(1, 2);
    const std::string text = "E(" + nameOf(codes[0]) + "+" + nameOf(codes[1]) + "==2)";
    const Form a = shownForm();
    const Form b = shownForm();
    yrp_expr_compile(text.c_str(), a.field, a.dialog, false, nullptr);
    yrp_expr_compile(text.c_str(), b.field, b.dialog, false, nullptr);
    ASSERT_EQ(yrp_expr_item_count(), 1);
    yrp_set_giv(codes[0], 1);
    yrp_set_giv(codes[1], 1);
    EXPECT_EQ(attr(a.field, "E"), "1");
    EXPECT_EQ(attr(b.field, "E"), "1");
    yrp_dlg_remove(a.dialog);
    EXPECT_TRUE(yrp_expr_item_live(0));
    yrp_dlg_remove(b.dialog);
    EXPECT_FALSE(yrp_expr_item_live(0));
}

TEST_F(Expressions, RefreshAllRunsAnExpressionOnce)
{
    const auto codes = plain(1, 3);
    const Form f = shownForm();
    const std::string text =
        "E(" + nameOf(codes[0]) + "+" + nameOf(codes[1]) + "+" + nameOf(codes[2]) + "==0)";
    yrp_expr_compile(text.c_str(), f.field, f.dialog, false, nullptr);
    yrp_expr_stats_reset();
    yrp_refresh_all(0);
    EXPECT_EQ(yrp_expr_counter(3), 1);
    EXPECT_EQ(yrp_expr_counter(0), 3); // each parameter notified it
    EXPECT_EQ(attr(f.field, "E"), "1");
}

TEST_F(Expressions, UnitDependentRealValuesGetALinearDimension)
{
    const yrParameterCode r = plain(2, 1)[0];
    addFlags(r, YRP_UNIT_DEPENDENT);
    const Form f = shownForm();
    yrp_expr_compile(nameOf(r).c_str(), f.field, f.dialog, false, nullptr);
    EXPECT_EQ(attr(f.field, "MU_DIMENSION"), "Q8MeasureUnit.Linear");
}

TEST_F(Expressions, BindFieldRunsItsExpressionOnce)
{
    const yrParameterCode p = plain(1, 1)[0];
    yrp_set_giv(p, 4);
    const Form f = shownForm();
    ui_stset("EP", (nameOf(p) + " L(" + nameOf(p) + ")").c_str(), f.field);
    yrp_expr_bind_field(f.field);
    EXPECT_EQ(attr(f.field, "V"), "4");
    EXPECT_EQ(attr(f.field, "L"), "4");
    // nothing stays bound
    yrp_set_giv(p, 5);
    EXPECT_EQ(attr(f.field, "V"), "4");
}

} // namespace

namespace {

TEST_F(Expressions, DebugLevels)
{
    const yrParameterCode p = plain(1, 1)[0];
    yrp_set_giv(p, 1);
    const std::string text = "E(" + nameOf(p) + "==1)";
    const Form f = shownForm();

    yrp_expr_set_debug(1);
    testing::internal::CaptureStderr();
    yrp_expr_compile(text.c_str(), f.field, f.dialog, false, nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[YRP Compiler] Load int parameter:\t " + nameOf(p)), std::string::npos) << err;
    EXPECT_NE(err.find("Byte const: \t 1\nOperator:     \t ==\nOperator:     \t E\n"), std::string::npos) << err;
    EXPECT_NE(err.find("End of (sub)expression (9 code bytes)"), std::string::npos);

    clean();
    yrp_set_giv(p, 1);
    const Form g = shownForm();
    yrp_expr_set_debug(2);
    testing::internal::CaptureStderr();
    yrp_expr_compile(text.c_str(), g.field, g.dialog, false, nullptr);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[YRP Processor] Expression: \t " + text), std::string::npos) << err;
    EXPECT_NE(err.find("Load Int par: \t " + std::to_string(p) + " = 1"), std::string::npos) << err;
    EXPECT_NE(err.find("\nResult:  1\n"), std::string::npos) << err;
    EXPECT_EQ(yrp_dlg_binding_count(g.dialog), 0); // nothing registered
    EXPECT_EQ(attr(g.field, "E"), "<none>");

    yrp_expr_set_debug(3);
    testing::internal::CaptureStdout();
    yrp_expr_compile(text.c_str(), g.field, g.dialog, false, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Compiled subexp: \"" + text + "\"\n");
    yrp_expr_set_debug(0);
}

} // namespace

namespace {

TEST_F(Expressions, ComparingRealsLeavesTooFewValuesAndWritesNothing)
{
    // Reals load into their own register, so the comparison has no two
    // integers to work on: the run stops before the field action.
    const auto r = plain(2, 2);
    const Form f = shownForm();
    yrp_expr_compile(("E(" + nameOf(r[0]) + "==" + nameOf(r[1]) + ")").c_str(), f.field, f.dialog, false, nullptr);
    ASSERT_EQ(yrp_expr_last_error(), "");
    yrp_refresh_all(0);
    EXPECT_EQ(ui_write_count(f.field), 0);
}

} // namespace
