#include "baselib/baselib.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string writeTemp(const std::string& text)
{
    char name[] = "/tmp/kvbaseXXXXXX";
    const int fd = ::mkstemp(name);
    ::close(fd);
    std::ofstream(name, std::ios::binary) << text;
    return name;
}

struct TempFile {
    explicit TempFile(const std::string& text) : path(writeTemp(text)) {}
    ~TempFile() { std::remove(path.c_str()); }
    std::string path;
};

TEST(MessageCatalogue, GroupsBasesAndEscapes)
{
    TempFile a("# catalogue\n"
               "group _YR_ALL_ 0\n"
               "510 Select an entity\n"
               "1097 \\aInput not valid\\n\n"
               "\n"
               "group _YR_ERR_ 65536\n"
               "42 Load failed\n"
               "7\n");
    ASSERT_EQ(io_load_file(a.path.c_str(), 1), 0);
    EXPECT_STREQ(io_msg_text("_YR_ALL_", 510), "Select an entity");
    EXPECT_STREQ(io_msg_text("_YR_ALL_", 1097), "\aInput not valid\n");
    EXPECT_STREQ(io_msg_text("_YR_ERR_", 7), "");
    EXPECT_STREQ(io_msg_code(65578), "Load failed");
    EXPECT_EQ(io_msg_text("_YR_ALL_", 511), nullptr);
    EXPECT_EQ(io_msg_group_base("_YR_ERR_"), 65536);

    // a second catalogue adds to the first (mode 0), a group may continue
    TempFile b("group _YR_ALL_ 0\n511 More\ngroup _API_MSG 90000\n1 Plug-in\n");
    ASSERT_EQ(io_load_file(b.path.c_str(), 0), 0);
    EXPECT_STREQ(io_msg_text("_YR_ALL_", 510), "Select an entity");
    EXPECT_STREQ(io_msg_text("_YR_ALL_", 511), "More");
    // mode 1 replaces
    ASSERT_EQ(io_load_file(b.path.c_str(), 1), 0);
    EXPECT_EQ(io_msg_text("_YR_ALL_", 510), nullptr);
}

TEST(MessageCatalogue, MalformedFilesChangeNothing)
{
    TempFile good("group G 0\n1 kept\n");
    ASSERT_EQ(io_load_file(good.path.c_str(), 1), 0);
    const struct {
        std::string text;
        int status;
        int line;
    } cases[] = {
        {"group G 0\n" + std::string(5000, 'x') + "\n", 54001, 2},
        {"group G\n", 54002, 1},
        {"group 9bad! 0\n", 54002, 1},
        {"group G 99999999999\n", 54002, 1},
        {"groups G 0\n", 54002, 1},
        {"1 before any group\n", 54003, 1},
        {"group G 0\n12x text\n", 54004, 2},
        {"group H 2147483000\n999999 beyond int\n", 54004, 2},
        {"group H 0\n1 a\n1 b\n", 54005, 3},
        {"group H 0\n1 bad \\q escape\n", 54006, 2},
        {"group H 0\n1 trailing \\", 54006, 2},
        {"group G 5\n", 54007, 1},
    };
    for (const auto& c : cases) {
        TempFile f(c.text);
        EXPECT_EQ(io_load_file(f.path.c_str(), 0), c.status) << c.text.substr(0, 40);
        EXPECT_EQ(io_que_int(0, 6), c.line) << c.text.substr(0, 40);
        EXPECT_STREQ(io_msg_text("G", 1), "kept");
        EXPECT_EQ(io_msg_text("H", 1), nullptr);
    }
    EXPECT_EQ(io_load_file("/nonexistent/yr.msg", 0), 101);
}

TEST(CommandTable, ReadFindAndGet)
{
    TempFile f("# NAME CODE TABLE FLAGS\n"
               "STOP 0x1 1 0x800000\n"
               "CNV.PRESET 9 1 0\n"
               "YES 0 2 0\n"
               "Quit:Now 0x240001 1 0\n");
    cmd_init(256);
    ASSERT_EQ(cmd_read(f.path.c_str()), 0);
    int key = 0, number = 0, table = 0, code = 0;
    ASSERT_EQ(cmd_find("stop", &key, &number, &table, &code), 0);
    EXPECT_EQ(key, 1);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(table, CMD_TABLE_COMMANDS);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(cmd_find("YES", &key, &number, &table, &code), 0);
    EXPECT_EQ(key, 3);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(table, CMD_TABLE_SUBCOMMANDS);
    EXPECT_EQ(cmd_find("NOPE", &key, nullptr, nullptr, nullptr), 1);

    CmdRecord r{};
    int err = -1;
    cmd_get(8, 1, 1, 1, &r, &err);
    EXPECT_EQ(err, 0);
    EXPECT_STREQ(r.name, "STOP");
    EXPECT_EQ(r.flags, 0x800000u);
    cmd_get(8, 4, 0, 0, &r, &err);
    EXPECT_EQ(err, 0);
    EXPECT_STREQ(r.name, "Quit:Now");
    EXPECT_EQ(r.code, 0x240001);
    cmd_get(8, 99, 0, 0, &r, &err);
    EXPECT_EQ(err, 1);
    cmd_get(8, 1, 2, 1, &r, &err); // wrong number
    EXPECT_EQ(err, 1);
}

TEST(CommandTable, MalformedFilesChangeNothing)
{
    TempFile good("STOP 1 1 0\n");
    cmd_init(3);
    ASSERT_EQ(cmd_read(good.path.c_str()), 0);
    const struct {
        std::string text;
        int status;
        int line;
    } cases[] = {
        {std::string(5000, 'A') + " 1 1 0\n", 55001, 1},
        {"A 1 1\n", 55002, 1},
        {"A 1 1 0 extra\n", 55002, 1},
        {std::string(112, 'A') + " 1 1 0\n", 55003, 1}, // one longer than the record holds
        {"A/B 1 1 0\n", 55003, 1},
        {"A 0x1FFFFFFFF 1 0\n", 55004, 1},
        {"A -1 1 0\n", 55004, 1},
        {"A 1 0 0\n", 55004, 1},
        {"A 1 1000 0\n", 55004, 1},
        {"A 0xZZ 1 0\n", 55004, 1},
        {"B 1 1 0\nb 2 1 0\n", 55005, 2},
        {"stop 2 1 0\n", 55005, 1},
        {"A 1 1 0\nB 1 1 0\nC 1 1 0\n", 55006, 3},
    };
    for (const auto& c : cases) {
        TempFile f(c.text);
        EXPECT_EQ(cmd_read(f.path.c_str()), c.status) << c.text.substr(0, 30);
        EXPECT_EQ(cmd_que_line(), c.line) << c.text.substr(0, 30);
        EXPECT_EQ(cmd_getcheck(), 1);
    }
    // the same name in another table is a different command
    TempFile sub("STOP 0 2 0\n");
    EXPECT_EQ(cmd_read(sub.path.c_str()), 0);
    EXPECT_EQ(cmd_read("/nonexistent/yr.crt"), 101);
}

TEST(CommandTable, RunTimeCommands)
{
    cmd_init(16);
    static int calls = 0;
    const int key = cmd_rtc_put("MYCMD", 0x45, [] { return ++calls; });
    ASSERT_GT(key, 0);
    CmdRtcHandler h = nullptr;
    EXPECT_EQ(cmd_rtc_get(key, 0, 0, 0, &h, 0, 0), 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h(), 1);
    int table = 0;
    EXPECT_EQ(cmd_find("mycmd", nullptr, nullptr, &table, nullptr), 0);
    EXPECT_EQ(table, CMD_TABLE_RUNTIME);
    EXPECT_EQ(cmd_rtc_put("NOHANDLER", 0x46, nullptr), key + 1);
    EXPECT_EQ(cmd_rtc_get(key + 1, 0, 0, 0, &h, 0, 0), 1);
    EXPECT_EQ(h, nullptr);
}

TEST(Baselib, CallbacksAndEnvironment)
{
    static int ran = 0;
    EXPECT_EQ(baselib_callback("winio_ut_ini", [] { ++ran; }), 0);
    EXPECT_EQ(baselib_callback("", [] {}), -1);
    EXPECT_EQ(baselib_callback(nullptr, [] {}), -1);
    EXPECT_EQ(baselib_callback("x", nullptr), -1);
    EXPECT_EQ(baselib_callback(std::string(64, 'n').c_str(), [] {}), -1);
    EXPECT_EQ(ioini_(), 0);
    EXPECT_EQ(ioini_(), 0); // once
    EXPECT_EQ(ran, 1);
    io_end();

    EXPECT_EQ(gccenget("INTERACTIVE"), nullptr);
    EXPECT_EQ(gccenput("INTERACTIVE", "0"), 0);
    EXPECT_STREQ(gccenget("INTERACTIVE"), "0");
    EXPECT_EQ(gccenput("A=B", "0"), -1);

    char lang[4] = {};
    EXPECT_EQ(io_set_chr(0, 101, "I"), 0);
    EXPECT_EQ(io_que_chr(0, 101, 2, lang), 0);
    EXPECT_STREQ(lang, "I");
    EXPECT_EQ(io_que_chr(0, 102, 2, lang), 104);
}

TEST(SystemQueries, UserBaseFolderLoginAndCharacterSet)
{
    char out[256];
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    ASSERT_EQ(gcqsys(13, out, sizeof out), 0);
    EXPECT_STREQ(out, "/data/home");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("USER", "someone", 1);
    ASSERT_EQ(gcqsys(2, out, sizeof out), 0);
    EXPECT_STREQ(out, "someone");
    EXPECT_NE(gcqsys(2, out, 4), 0); // no room: nothing given
    EXPECT_NE(gcqsys(99, out, sizeof out), 0);
    EXPECT_EQ(jcset(2), 0);
    EXPECT_EQ(jcqset(), 2);
    EXPECT_EQ(jcset(3), -1);
    EXPECT_EQ(jcqset(), 2);
    jcset(0);
}

} // namespace
