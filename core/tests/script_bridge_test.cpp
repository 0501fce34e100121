#include "scriptlib/scriptlib_args.h"
#include "ui/services/script_bridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

InArgument num(int v, bool writable = false)
{
    InArgument a;
    a.type = 1;
    a.writable = writable;
    a.ints = {v};
    return a;
}

InArgument text(const std::string& t)
{
    InArgument a;
    a.type = 4;
    a.dim1 = int(t.size());
    a.texts = {t};
    return a;
}

struct Call {
    int result = -1;
    int hasResult = -1;
    std::string label;
    std::string out;
};

Call call(int n, std::vector<InArgument> args)
{
    const short number = short(n);
    const short count = short(args.size());
    in_frame_set(std::move(args));
    char label[12];
    const int length = sizeof label;
    Call c;
    testing::internal::CaptureStdout();
    c.result = utfun_(&number, &count, &c.hasResult, label, &length);
    c.out = testing::internal::GetCapturedStdout();
    c.label.assign(label, sizeof label);
    return c;
}

// Bodies installed for one test; the default is the general failure.
struct ScriptBridge : ::testing::Test {
    std::vector<int> installed;
    void install(int n, ScriptFunctionBody b)
    {
        utfun_set_body(n, b);
        installed.push_back(n);
    }
    void TearDown() override
    {
        for (int n : installed)
            utfun_set_body(n, nullptr);
    }
};

TEST_F(ScriptBridge, NumbersOutsideTheTableFailSilently)
{
    for (int n : {0, 103, -4}) {
        const Call c = call(n, {});
        EXPECT_EQ(c.result, 1);
        EXPECT_EQ(c.out, "");
        EXPECT_EQ(c.hasResult, 0);
    }
}

TEST_F(ScriptBridge, ArgumentChecks)
{
    // Function 7 takes two single numbers.
    struct Case {
        std::vector<InArgument> args;
        const char* out;
        int perr;
    } cases[] = {
        {{num(1)}, "", 12},
        {std::vector<InArgument>(10, num(1)), "", 12},
        {{num(1), text("x")}, "\a(UTFUN) -  Tipo parametro errato \n", 0},
        {{num(1), num(2), num(3)}, "\a(UTFUN) -  Parametro non scrivibile \n", 0},
        {{num(1), num(2), num(3, true), num(4, true)}, "\a(UTFUN) -  Parametro non scrivibile \n", 0},
        {{num(1), num(2), num(3, true), text("A"), text("B"), }, "", 12},
    };
    for (const Case& c : cases) {
        const Call r = call(7, c.args);
        EXPECT_EQ(r.result, 1) << c.args.size();
        EXPECT_EQ(r.out, c.out) << c.args.size();
        if (c.perr) {
            EXPECT_EQ(in_frame_errors(), std::vector<int>{c.perr}) << c.args.size();
        }
    }

    // A list where one number is wanted; a literal where a variable is.
    InArgument rows = num(1);
    rows.dim1 = 2;
    EXPECT_EQ(call(7, {rows, num(2)}).out, "\a(UTFUN) -  Rango parametro errato \n");
    EXPECT_EQ(call(31, {text("t"), text("l"), text("v")}).out, "\a(UTFUN) -  Parametro non scrivibile \n");
    // Nine arguments pass the count check of function 16 (at most seven
    // regular ones and two trailing); its body then fails.
    InArgument points;
    points.type = 6;
    points.writable = true;
    std::vector<InArgument> nine = {num(1), num(2), points, num(1), num(1), num(1), num(1),
                                    num(0, true), text("ERR_L")};
    EXPECT_EQ(call(16, nine).result, 2);
}

TEST_F(ScriptBridge, ErrorVariableAndLabel)
{
    install(7, [](int) { return 65537; });
    const int calls = scriptFunctions[7].calls;
    Call c = call(7, {num(1), num(2), num(0, true), text("ERR_LBL")});
    EXPECT_EQ(c.result, 2);
    EXPECT_EQ(c.label, "LBL         ");
    EXPECT_EQ(in_frame_arguments()[2].ints[0], 65537);
    EXPECT_TRUE(in_frame_finished());
    EXPECT_EQ(scriptFunctions[7].calls, calls + 1);

    // The variable alone: the script tests it.
    c = call(7, {num(1), num(2), num(0, true)});
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(in_frame_arguments()[2].ints[0], 65537);
    // Neither: the failure is reported.
    c = call(7, {num(1), num(2)});
    EXPECT_EQ(c.result, 1);
    EXPECT_EQ(c.out, "\a(UTFUN) - Errore 65537 in funzione applicativa\n");
    // A body not built yet answers the general failure.
    EXPECT_EQ(call(8, {num(1)}).out, "\a(UTFUN) - Errore 1 in funzione applicativa\n");
}

TEST_F(ScriptBridge, TextResultsAndBufferRelease)
{
    install(68, [](int) {
        const char* texts[] = {"ab", "abcdefg", "", nullptr};
        return utfun_result_texts(texts, 4, true);
    });
    Call c = call(68, {});
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.hasResult, 1);
    const InResult& r = in_frame_result();
    EXPECT_EQ(r.type, 4);
    EXPECT_EQ(r.list, 2);
    EXPECT_EQ(r.dim1, 4);
    EXPECT_EQ(r.dim2, 7);
    EXPECT_EQ(r.texts, (std::vector<std::string>{"ab", "abcdefg", ""}));

    install(69, [](int) {
        std::vector<int> many(1000);
        for (int i = 0; i < 1000; ++i)
            many[std::size_t(i)] = i;
        return utfun_result_ints(many.data(), 1000, true);
    });
    c = call(69, {});
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(in_frame_result().ints.size(), 1000u);
    EXPECT_EQ(in_frame_result().ints[999], 999);
    EXPECT_EQ(utfun_int_capacity(), 256);
}

TEST_F(ScriptBridge, NamesAreCopies)
{
    std::string name = "GETPAR";
    EXPECT_EQ(utfun_set_name(1, name.c_str()), 0);
    name[0] = 'X';
    EXPECT_STREQ(scriptFunctions[1].name, "GETPAR");
    EXPECT_EQ(utfun_set_name(1, "GETPARS"), 0);
    EXPECT_STREQ(scriptFunctions[1].name, "GETPARS");
    EXPECT_EQ(utfun_set_name(103, "X"), 1);
}

} // namespace
