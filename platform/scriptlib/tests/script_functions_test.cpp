#include "scriptlib/scriptlib.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

int answerSeven(LPG_stack* stack)
{
    stack->returnIntValue(7);
    return 0;
}

TEST(ScriptlibFunctions, RegistrationByNameNumberAndModule)
{
    in_function_reset();
    int status = -1;
    incrfuCpp("f", answerSeven, 1000, &status);
    EXPECT_EQ(status, 0);
    incrfuCpp("f", answerSeven, 1001, &status);
    EXPECT_EQ(status, 2);  // the name is taken
    incrfuCpp("g", answerSeven, 1000, &status);
    EXPECT_EQ(status, 2);  // the number is taken
    incrfuCpp("", answerSeven, 1002, &status);
    EXPECT_EQ(status, 1);
    incrfuCpp("h", nullptr, 1002, &status);
    EXPECT_EQ(status, 1);

    const int module = 0;
    EXPECT_EQ(inplugins(answerSeven, "p1", 2, &module), 0);
    EXPECT_EQ(inplugins(answerSeven, "p2", 2, &module), 0);
    EXPECT_EQ(inplugins(answerSeven, "p3", 1, &module), 1);  // only kind 2
    EXPECT_EQ(in_function_count(), 3);

    LPG_stack stack;
    EXPECT_EQ(in_function_call("p2", stack), 0);
    ASSERT_NE(stack.result(), nullptr);
    EXPECT_EQ(stack.result()->intCast()->get(), 7);
    EXPECT_EQ(in_function_call("none", stack), -1);

    EXPECT_EQ(inplugdel(&module), 0);
    EXPECT_EQ(inplugdel(&module), 1);
    EXPECT_EQ(in_function_count(), 1);
    in_function_reset();
}

TEST(ScriptlibFunctions, ArgumentCheck)
{
    auto stackOf = [](std::initializer_list<int> kinds) {
        auto s = std::make_unique<LPG_stack>();
        for (int k : kinds) {
            if (k == LPG_INT)
                s->push(std::make_unique<LPG_int>(1));
            else if (k == LPG_DOUBLE)
                s->push(std::make_unique<LPG_double>(1.5));
            else
                s->push(std::make_unique<LPG_string>(std::string("t")));
        }
        return s;
    };
    const struct {
        std::initializer_list<int> kinds;
        const char* signature;
        int error;
    } cases[] = {
        {{LPG_STRING, LPG_STRING}, "S,S", 0},
        {{LPG_INT, LPG_STRING}, "S,S", 30},
        {{LPG_DOUBLE, LPG_STRING, LPG_INT}, "N,S,N", 0},
        {{LPG_STRING}, "S,S", 31},
        {{LPG_STRING, LPG_STRING, LPG_STRING}, "S,S", 31},
        {{LPG_INT, LPG_STRING, LPG_STRING}, "N+256,...", 0},
        {{}, "", 0},
        {{LPG_INT}, "", 31},
        {{LPG_STRING}, "*", 0},
    };
    for (const auto& c : cases) {
        auto s = stackOf(c.kinds);
        EXPECT_EQ(s->argCheck(c.signature), c.error) << c.signature;
        EXPECT_EQ(s->error(), c.error) << c.signature;
    }

    LPG_string texts(std::vector<std::string>{"a", "b"});
    EXPECT_EQ(texts.elementCount(), 2);
    EXPECT_EQ(texts.rows(), 2);
    texts.setAt(5, "x");  // outside: nothing
    EXPECT_EQ(texts.getAt(5), "");
    EXPECT_EQ(texts.intCast(), nullptr);
}

} // namespace
