#include "model/edb/edb.h"
#include "model/edb/ent_mark.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

constexpr int kMark = 1 << 28;

// History items of the test: item id = entity handle.
std::map<int, std::map<int, int>> gItems;
std::vector<int> gGroupMembersMarked;
int gProfileResult = 0;

int item(int entity)
{
    return gItems.count(entity) ? entity : 0;
}
int attr(int it, int a)
{
    auto i = gItems.find(it);
    if (i == gItems.end())
        return 0;
    auto j = i->second.find(a);
    return j == i->second.end() ? 0 : j->second;
}
void setAttr(int it, int a, int v)
{
    gItems[it][a] = v;
}
int groupAncestor(int entity, const std::vector<int>& groups)
{
    return !groups.empty() && entity == 2 ? 1 : 0; // entity 2 lies in the listed group
}
void groupMembers(int, int, int group)
{
    gGroupMembersMarked.push_back(group);
}
int profile(int, int)
{
    return gProfileResult;
}

class EntityMarking : public ::testing::Test {
protected:
    void SetUp() override
    {
        gItems.clear();
        gGroupMembersMarked.clear();
        gProfileResult = 0;
        auto& s = ent_mark_neighbours();
        s.histItem = item;
        s.histAttr = attr;
        s.histSetAttr = setAttr;
        s.groupAncestorIn = groupAncestor;
        s.groupMarkMembers = groupMembers;
        s.profileMark = profile;
        area_.setCurrent();
    }
    void TearDown() override { ent_mark_neighbours_reset(); }
    int make(int mask)
    {
        int h = 0, i = 0;
        EXPECT_EQ(edb_str_create(nullptr, 0, &h, &i), 0);
        EXPECT_EQ(edb_str_set_value_mask(h, mask, 0), 0);
        return h;
    }
    bool marked(int e)
    {
        int flags = 0;
        edb_str_inq_disp_flags(e, &flags);
        return (flags & kMark) != 0;
    }
    short mask(int e)
    {
        short m = 0;
        edb_str_inq_mask(e, &m);
        return m;
    }
    TestArea area_{0};
};

TEST_F(EntityMarking, SavingMarksLiveEntitiesByType)
{
    struct Case {
        int mask;
        bool marked;
    };
    const Case cases[] = {
        {1, true},    {41, true},  {81, true},  {121, true}, {170, true}, {201, true}, {50, false},
        {-41, false}, // deleted and without history
        {0x100 | 41, true}, // blanked curve (257-511): unblanked and marked
        {167, true},
    };
    std::vector<int> handles;
    for (const Case& c : cases)
        handles.push_back(make(c.mask));
    EXPECT_EQ(ent_mark(kMark, -1, 0, nullptr), 0);
    for (std::size_t i = 0; i < handles.size(); ++i)
        EXPECT_EQ(marked(handles[i]), cases[i].marked) << cases[i].mask;
    EXPECT_EQ(mask(handles[8]), 41);
    // Marking twice changes nothing; clearing takes the bits away.
    EXPECT_EQ(ent_mark(kMark, -1, 0, nullptr), 0);
    EXPECT_TRUE(marked(handles[0]));
    EXPECT_EQ(ent_mark_clear(kMark), 0);
    for (int h : handles)
        EXPECT_FALSE(marked(h));
    // The copy of mode 1 leaves type 167 out.
    ent_mark(kMark, 1, 0, nullptr);
    EXPECT_FALSE(marked(handles[9]));
}

TEST_F(EntityMarking, DeletedCurvesFollowTheirHistory)
{
    const int needed = make(-41);  // undone item that made it: state 0
    const int dead = make(-41);    // item flagged deleted: state -1
    const int unused = make(-41);  // live item that nobody uses any more
    setAttr(needed, HistEvCreaNstr_id, needed);
    setAttr(needed, HistEvNundone, 1);
    setAttr(dead, HistEvCreaNstr_id, dead);
    setAttr(dead, HistEvNundone, 1);
    setAttr(dead, HistEvNdel_flag, 1);
    setAttr(unused, HistEvCreaNstr_id, unused);
    EXPECT_EQ(ent_hist_state(needed), 0);
    EXPECT_EQ(ent_hist_state(dead), -1);
    EXPECT_EQ(ent_hist_state(unused), -1);
    EXPECT_EQ(attr(unused, HistEvNdel_flag), 1); // flagged on the way
    ent_mark(kMark, -1, 0, nullptr);
    EXPECT_TRUE(marked(needed));
    EXPECT_FALSE(marked(dead));
    EXPECT_FALSE(marked(unused));
    ent_mark_clear(kMark);
    // A copy (mode 0) takes a state-0 curve only when its item is not undone.
    ent_mark(kMark, 0, 0, nullptr);
    EXPECT_FALSE(marked(needed));
}

TEST_F(EntityMarking, ModelsDropTypes197And198)
{
    const int a = make(197), b = make(198);
    ent_mark(kMark, -1, 0, nullptr);
    EXPECT_FALSE(marked(a));
    EXPECT_EQ(mask(a), -197);
    EXPECT_EQ(mask(b), -198);
    TestArea drawing(1);
    drawing.setCurrent();
    const int c = make(197);
    ent_mark(kMark, -1, 0, nullptr);
    EXPECT_TRUE(marked(c));
    EXPECT_EQ(mask(c), 197);
}

TEST_F(EntityMarking, ListModeTakesGroupMembersThroughTheirGroup)
{
    const int group = make(202);
    const int member = make(41); // handle 2, inside the group
    ASSERT_EQ(member, 2);
    const int loose = make(41);
    const int list[] = {group, member, loose};
    gProfileResult = 0;
    ent_mark(kMark, 11, 3, list); // 11 arrives as 3
    EXPECT_TRUE(marked(group));
    EXPECT_FALSE(marked(member)); // comes with the group, not by itself
    EXPECT_TRUE(marked(loose));
    EXPECT_EQ(gGroupMembersMarked, std::vector<int>{group});
}

TEST_F(EntityMarking, TheProfileModulesResultIsTheResult)
{
    make(161);
    gProfileResult = 33;
    EXPECT_EQ(ent_mark(kMark, -1, 0, nullptr), 33);
}

} // namespace
