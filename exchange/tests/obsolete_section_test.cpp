#include "exchange/sections/obsolete_section.h"

#include "model/storage/apf_file.h"
#include "model/storage/archive_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

std::string tempPath()
{
    char path[] = "/tmp/obsolete_sectionXXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    return path;
}

} // namespace

TEST(ObsoleteSection, SkipsToItsEndOrStaysBeforeAnotherSection11)
{
    struct Case {
        const char* what;
        std::function<void(apf_file&)> body; // after the section code 11
        int status;
        int next; // the int read after the call
    } cases[] = {
        {"end code found", [](apf_file& s) { s << 1 << 2.5; s.write_code(254); s << 77; }, 0, 77},
        {"another section 11 first", [](apf_file& s) { s << 66; s.write_code(11); s << 3; s.write_code(254); }, 0x1002E, 66},
        {"no end at all", [](apf_file& s) { s << 55 << 1; }, 0x1002E, 55},
    };
    for (const Case& c : cases) {
        const std::string path = tempPath();
        {
            apf_file out(path.c_str());
            out.write_code(11);
            c.body(out);
            ASSERT_EQ(out.finish(), 0);
        }
        apf_file in(path.c_str(), 0);
        unsigned code = 0;
        in.read_code(code);
        ASSERT_EQ(code, 11u);
        EXPECT_EQ(wa_skip_section(in), c.status) << c.what;
        EXPECT_EQ(in.errorWord(), 0) << c.what;
        int next = 0;
        in >> next;
        EXPECT_EQ(next, c.next) << c.what;
        std::remove(path.c_str());
    }
}
