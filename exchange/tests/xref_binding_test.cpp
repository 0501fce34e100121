#include "exchange/workareas/work_area.h"
#include "exchange/workareas/xref_binding.h"
#include "platform/com/com_object.h"
#include "platform/xrefhelper/xref_helper.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A top work area whose helper holds the folder "/data/tex" with two files.
struct XrefBinding : ::testing::Test {
    TestArea top{0};
    KvComPtr<IXReference> wood, stone, folder;
    void SetUp() override
    {
        yrw_area_set_top(top.area());
        xref_add_file(top.area(), "/data/tex/wood.png", wood.put());
        xref_add_file(top.area(), "/data/tex/stone.jpg", stone.put());
        ASSERT_TRUE(wood && stone);
        ASSERT_EQ(wood->GetParent(folder.put()), S_OK);
        ASSERT_TRUE(folder);
    }
    void TearDown() override
    {
        xref_area_release(top.area());
        yrw_area_set_top(nullptr);
    }
    void select(IXReference* r)
    {
        std::int32_t id = 0;
        ASSERT_EQ(r->GetId(&id), S_OK);
        ASSERT_TRUE(xref_select_by_id(top.area(), id));
    }
};

TEST_F(XrefBinding, PathSearchesOfTheCurrentReference)
{
    const char* text = "C:\\models/wood.png/old\\wood.png";
    const char* rest = nullptr;
    // Without a current reference every search fails and rest stays at the start.
    EXPECT_EQ(xref_find_path(top.area(), text), -1);
    EXPECT_EQ(xref_find_path_from(top.area(), text, 4, &rest), -1);
    EXPECT_EQ(rest, text);

    select(wood.get());
    struct Case {
        const char* text;
        int start;
        int result;
        int restAt; // offset of rest in text
    } cases[] = {
        {text, 0, 18, 18},         // the first whole component
        {text, 18, 31, 31},        // the next one after the start
        {text, 19, 31, 31},
        {"wood.pngx/wood", 0, -1, 14}, // no whole component: rest at the end
        {"", 0, -1, 0},
        {"abc", 9, -1, 3},         // a start outside the text keeps rest inside it
        {"abc", -5, -1, 3},
    };
    for (const Case& c : cases) {
        rest = nullptr;
        EXPECT_EQ(xref_find_path_from(top.area(), c.text, c.start, &rest), c.result) << c.text << " " << c.start;
        EXPECT_EQ(rest, c.text + c.restAt) << c.text << " " << c.start;
    }
    EXPECT_EQ(xref_find_path(top.area(), text), 18);
    EXPECT_EQ(xref_find_path(top.area(), nullptr), -1);
}

TEST_F(XrefBinding, DumpsPrintPathsAndNames)
{
    select(folder.get());
    testing::internal::CaptureStdout();
    xref_print_all(top.area());
    xref_print_current_item(top.area(), 0);
    xref_print_current(top.area());
    xref_print_current_item(top.area(), 7);
    const std::string out = testing::internal::GetCapturedStdout();
    // Sub-items from the last to the first, then one by index, then the
    // folder itself (an empty name); a bad index prints the failing call.
    EXPECT_EQ(out, "/data/tex\\stone.jpg\n/data/tex\\wood.png\n/data/tex\\wood.png\n/data/tex\\\n"
                   "GetSubItem call failed " + std::to_string(int(E_INVALIDARG)) + "\n");

    testing::internal::CaptureStdout();
    xref_print_helper_set(top.area());
    const std::string set = testing::internal::GetCapturedStdout();
    EXPECT_EQ(set.rfind("\n \n Helper Set size: 3\n\n \n Helper Set size: 3\n", 0), 0u) << set;
    EXPECT_NE(set.find("XReference: Nome -wood.png- path -/data/tex/wood.png- subItem -- ID -"), std::string::npos)
        << set;
    EXPECT_NE(set.find("Nome -- path -/data/tex- subItem -wood.png- ID -1000- GUID -{"), std::string::npos) << set;

    // Without a current reference nothing is printed.
    xref_area_release(top.area());
    testing::internal::CaptureStdout();
    xref_print_all(top.area());
    xref_print_current(top.area());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
