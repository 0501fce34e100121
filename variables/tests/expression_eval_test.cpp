#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "variables/expression_eval.h"

#ifdef KV_HAVE_MUPARSER
#include <muParser.h>
#endif

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

double eval(const char* text, int* status = nullptr)
{
    double v = NAN;
    const int st = in_eval_expr(text, &v);
    if (status) *status = st;
    return st == 0 ? v : NAN;
}

TEST(ExpressionEval, OperatorsFunctionsAndErrors)
{
    const int saved = in_set_error_switch(1);
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1+2*3", 7},        {"(1+2)*3", 9},      {"2^3^2", 512},    {"-2^2", -4},
        {"10/4-1", 1.5},     {"sin(30)", std::sin(30 * kDeg)}, {"atan2(1,1)", 45}, {"max(1,5,3)", 5},
        {" 2 * 1.5e1 ", 30}, {"sqrt(16)+abs(-2)", 6},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(eval(c.text), c.value) << c.text;
    int st = 0;
    const char* bad[] = {"", "1+", "(1", "2 3", "sqrt(-1)", "sin(1,2)", "1/0", "0x10", "nofunc(2)"};
    for (const char* b : bad) {
        eval(b, &st);
        EXPECT_NE(st, 0) << b;
    }
    std::string deep(1000, '(');
    deep += "1" + std::string(1000, ')');
    eval(deep.c_str(), &st);
    EXPECT_EQ(st, IN_EVAL_TOO_DEEP);
    in_set_error_switch(saved);
}

TEST(ExpressionEval, UnknownNamesFailSilentlyOnlyWithTheSwitchOn)
{
    in_set_name_callback([](const char* name, double* v) {
        if (std::strcmp(name, "width") != 0) return 1;
        *v = 4;
        return 0;
    });
    EXPECT_EQ(eval("width*2"), 8);
    const int saved = in_set_error_switch(1);
    int st = 0;
    testing::internal::CaptureStderr();
    eval("height+1", &st);
    EXPECT_EQ(st, IN_EVAL_UNKNOWN);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    in_set_error_switch(0);
    testing::internal::CaptureStderr();
    eval("height+1", &st);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("height"), std::string::npos);
    in_set_error_switch(saved);
    in_set_name_callback(nullptr);
}

TEST(ExpressionEval, AtSymbols)
{
    in_at_symbols_clear();
    int st = -1;
    in_at_symbol("12 plain", 1024, 0, 1.0f, 0, &st);
    EXPECT_EQ(st, 99);
    in_at_symbol("@ 3", 1024, 0, 1.0f, 0, &st);
    EXPECT_EQ(st, 23);
    in_at_symbol("@toolong7 3", 1024, 0, 1.0f, 0, &st);
    EXPECT_EQ(st, 23);
    in_at_symbol("@x 3", 1024, 2, 1.0f, 0, &st);
    EXPECT_EQ(st, 24);
    in_at_symbol("@x1 0.1", 1024, 0, 0.1f, 0, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(eval("@x1*1"), static_cast<double>(0.1f));
    for (int i = 0; i < IN_AT_SYMBOLS - 1; ++i) {
        const std::string t = "@s" + std::to_string(i) + " 1";
        in_at_symbol(t.c_str(), 1024, 1, 0, i, &st);
        ASSERT_EQ(st, 0) << i;
    }
    in_at_symbol("@over 1", 1024, 1, 0, 1, &st);
    EXPECT_EQ(st, 25);
    in_at_symbol("@x1 2", 1024, 1, 0, 2, &st); // an existing symbol is replaced
    EXPECT_EQ(st, 0);
    EXPECT_EQ(eval("@x1"), 2);
    in_at_symbols_clear();
}

#ifdef KV_HAVE_MUPARSER
// Random expressions over numbers, + - * / ^, parentheses and a few calls.
class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}
    std::string expr(int depth)
    {
        const int pick = depth <= 0 ? 0 : static_cast<int>(rng_() % 7);
        switch (pick) {
        case 0:
            return number();
        case 1:
            return "(" + expr(depth - 1) + ")";
        case 2:
            return expr(depth - 1) + op() + expr(depth - 1);
        case 3:
            return "(" + expr(depth - 1) + ")^" + std::to_string(rng_() % 4);
        case 4: {
            const char* f[] = {"sin", "cos", "abs", "exp", "atan"};
            return std::string(f[rng_() % 5]) + "(" + expr(depth - 1) + ")";
        }
        case 5:
            return "sqrt(abs(" + expr(depth - 1) + "))";
        default:
            return "(-" + expr(depth - 1) + ")";
        }
    }

private:
    std::string number()
    {
        char b[32];
        std::snprintf(b, sizeof b, "%.4f", std::uniform_real_distribution<double>(0.01, 20.0)(rng_));
        return b;
    }
    const char* op()
    {
        const char* ops[] = {"+", "-", "*", "/"};
        return ops[rng_() % 4];
    }
    std::mt19937 rng_;
};

double degSin(double x)
{
    return std::sin(x * kDeg);
}
double degCos(double x)
{
    return std::cos(x * kDeg);
}
double degAtan(double x)
{
    return std::atan(x) / kDeg;
}

TEST(ExpressionEval, AgreesWithMuparserOnRandomExpressions)
{
    mu::Parser oracle;
    oracle.DefineFun("sin", degSin);
    oracle.DefineFun("cos", degCos);
    oracle.DefineFun("atan", degAtan);
    Generator gen(20261218);
    const int saved = in_set_error_switch(1);
    int compared = 0;
    for (int i = 0; i < 10000; ++i) {
        const std::string text = gen.expr(4);
        oracle.SetExpr(text);
        double expected = NAN;
        try {
            expected = oracle.Eval();
        } catch (const mu::Parser::exception_type& e) {
            ADD_FAILURE() << text << ": " << e.GetMsg();
            continue;
        }
        int st = 0;
        const double got = eval(text.c_str(), &st);
        if (!std::isfinite(expected)) {
            EXPECT_NE(st, 0) << text;
            continue;
        }
        ASSERT_EQ(st, 0) << text;
        EXPECT_NEAR(got, expected, 1e-12 * std::max(1.0, std::fabs(expected))) << text;
        ++compared;
    }
    EXPECT_GT(compared, 9000);
    in_set_error_switch(saved);
}
#endif

} // namespace
