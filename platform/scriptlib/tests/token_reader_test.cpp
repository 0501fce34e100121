#include "scriptlib/scriptlib.h"

#include "rasterlib/rasterlib.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

namespace {

// Standard input replaced by a string for the length of a test.
class StdinFrom {
public:
    explicit StdinFrom(const std::string& text) : in_(text), old_(std::cin.rdbuf(in_.rdbuf())) {}
    ~StdinFrom()
    {
        std::cin.rdbuf(old_);
        std::cin.clear();
    }

private:
    std::istringstream in_;
    std::streambuf* old_;
};

TEST(TokenReader, PostedCommandsComeBeforeStandardInput)
{
    in_flush_line();
    StdinFrom in("TYPED 12.5 'a text' \"x y\";LAST\n");
    ASSERT_EQ(gr_ev_put_command("STOP YES"), 0);
    InToken t{};
    const struct {
        int kind;
        const char* text;
    } want[] = {{IN_WORD, "STOP"}, {IN_WORD, "YES"}, {IN_WORD, "TYPED"}, {IN_NUMBER, "12.5"},
                {IN_TEXT, "a text"}, {IN_TEXT, "x y"}, {IN_WORD, "LAST"}, {IN_END, ""}};
    for (const auto& w : want) {
        EXPECT_EQ(in_pars(&t), w.kind) << w.text;
        EXPECT_STREQ(t.text, w.text);
        if (w.kind == IN_NUMBER) {
            EXPECT_DOUBLE_EQ(t.value, 12.5);
        }
    }
}

TEST(TokenReader, LongTokensAreCutAndPostsAreBounded)
{
    in_flush_line();
    StdinFrom in(std::string(5000, 'W') + " 'unterminated\n");
    InToken t{};
    EXPECT_EQ(in_pars(&t), IN_WORD);
    EXPECT_EQ(t.length, static_cast<int>(IN_TOKEN_MAX));
    EXPECT_EQ(in_pars(&t), IN_TEXT);
    EXPECT_STREQ(t.text, "unterminated");
    EXPECT_EQ(gr_ev_put_command(std::string(4096, 'x').c_str()), -1);
    EXPECT_EQ(gr_ev_pending(), 0u);
}

TEST(TokenReader, FlushDropsTheRestOfTheLine)
{
    in_flush_line();
    StdinFrom in("A B C\nD\n");
    InToken t{};
    EXPECT_EQ(in_pars(&t), IN_WORD);
    EXPECT_TRUE(in_line_pending());
    in_flush_line();
    EXPECT_EQ(in_pars(&t), IN_WORD);
    EXPECT_STREQ(t.text, "D");
    EXPECT_FALSE(in_line_pending());
}

} // namespace
