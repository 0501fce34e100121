// Identity undo steps on the real entity database: creation, deletion,
// value swaps, merging and the first failure of a model operation.
#include "baselib/baselib.h"
#include "edb_test_support.h"
#include "model/params/yrp_store.h"
#include "model/seams/undo_neighbours.h"
#include "model/undo/undo_record.h"
#include "model/undo/undo_step_id.h"
#include "undo_test_support.h"

#include <ostream>
#include <utility>

namespace {

// The display layer's delete as its owner describes it: the type word
// becomes negative, the value word stays.
int deleteDouble(int count, const int* handles)
{
    return edb_ents_set_type_sign(count, handles, 0, -1);
}

std::vector<std::pair<int, std::vector<int>>> gReadded;

// The group layer's re-add: records each call.
int readdDouble(int group, const std::vector<int>& members)
{
    gReadded.emplace_back(group, members);
    return 0;
}

// What must come back exactly.
struct Snapshot {
    short mask = 0;
    int value = 0;
    int flags = 0;
    int blanked = 0;
    std::vector<std::pair<int, int>> relations;
    bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& s, std::ostream* os)
{
    *os << "mask " << s.mask << " value " << s.value << " flags " << s.flags << " blanked " << s.blanked
        << " relations";
    for (const auto& [h, t] : s.relations)
        *os << " " << h << ":" << t;
}

Snapshot snap(int h)
{
    Snapshot s;
    edb_str_inq_value_mask_flags(h, &s.mask, &s.value, &s.flags);
    s.blanked = edb_str_is_blanked(h, 0);
    int n = 0;
    int* hs = nullptr;
    char* ts = nullptr;
    edb_relationt_read(h, &n, &hs, &ts);
    for (int i = 0; i < n; ++i)
        s.relations.emplace_back(hs[i], ts[i]);
    return s;
}

struct UndoEntities : EdbFixture {
    TestDocument doc;
    void SetUp() override
    {
        EdbFixture::SetUp();
        yrp_reset_store();
        ASSERT_EQ(io_load_file((baselib_home() + "/lfiles/yr.msg").c_str(), 1), 0);
        doc.makeCurrent(1);
        eco3DeleteStrHook = deleteDouble;
        yrGroupReaddMembersHook = readdDouble;
        gReadded.clear();
    }
    void TearDown() override
    {
        eco3DeleteStrHook = nullptr;
        yrGroupReaddMembersHook = nullptr;
        yr_undo_reset();
        kvSetCurrentDocument(nullptr);
        yrp_reset_store();
        EdbFixture::TearDown();
    }
    short maskOf(int h)
    {
        short mask = 0;
        edb_str_inq_mask(h, &mask);
        return mask;
    }
};

TEST_F(UndoEntities, CreationIsUndoneAndRedoneExactly)
{
    const int group = make(202);
    const int group2 = make(202);
    const int other = make(41);
    // a blanked curve with a value word, a membership and a type-2 relation
    const int a = make(41, 0x00012345);
    ASSERT_EQ(edb_relationt_add(a, group, 25), 0);
    ASSERT_EQ(edb_relationt_add(a, other, 2), 0);
    ASSERT_EQ(edb_str_set_blanked(a, 0, 1), 0);
    // a hidden surface in both groups
    const int b = make(81 | EDB_MASK_HIDDEN, 0x00000777);
    ASSERT_EQ(edb_relationt_add(b, group2, 25), 0);
    ASSERT_EQ(edb_relationt_add(b, group, 25), 0);
    const Snapshot sa = snap(a), sb = snap(b);
    ASSERT_EQ(sa.blanked, 1);

    ASSERT_EQ(yr_undo_begin(1, 2), 0);
    const int created[2] = {a, b};
    ASSERT_EQ(yr_undo_rec_ids(1, 2, created), 0);
    EXPECT_EQ(yr_undo_close(), 0);

    EXPECT_EQ(yr_undo_n(1), 0);
    EXPECT_LT(maskOf(a), 0);
    EXPECT_LT(maskOf(b), 0);
    EXPECT_TRUE(gReadded.empty());

    EXPECT_EQ(yr_redo_n(1), 0);
    EXPECT_EQ(snap(a), sa);
    EXPECT_EQ(snap(b), sb);
    using Call = std::pair<int, std::vector<int>>;
    EXPECT_EQ(gReadded, (std::vector<Call>{{group, {a, b}}, {group2, {b}}}));

    // and once more round
    EXPECT_EQ(yr_undo_n(1), 0);
    EXPECT_EQ(yr_redo_n(1), 0);
    EXPECT_EQ(snap(a), sa);
    EXPECT_EQ(snap(b), sb);
}

TEST_F(UndoEntities, DeletionComesBackInTheRecordedState)
{
    const struct {
        const char* name;
        int mask;
        bool blank;
    } cases[] = {
        {"blanked", 41, true},
        {"negative mask", -41, false},
        {"hidden", 85 | EDB_MASK_HIDDEN, false},
        {"plain", 1, false},
    };
    for (const auto& c : cases) {
        const int group = make(202);
        const int h = make(c.mask, 0x00000444);
        ASSERT_EQ(edb_relationt_add(h, group, 25), 0);
        if (c.blank) {
            ASSERT_EQ(edb_str_set_blanked(h, 0, 1), 0);
        }
        const Snapshot before = snap(h);
        gReadded.clear();

        ASSERT_EQ(yr_undo_begin(3, 0), 0);
        ASSERT_EQ(yr_undo_rec(2, h), 0);
        ASSERT_EQ(eco3_delete_str_c(1, &h), 0);
        EXPECT_LT(maskOf(h), 0) << c.name;

        EXPECT_EQ(yr_undo_n(1), 0) << c.name;
        EXPECT_EQ(snap(h), before) << c.name;
        EXPECT_EQ(gReadded.size(), 1u) << c.name;
        EXPECT_EQ(yr_redo_n(1), 0) << c.name;
        EXPECT_LT(maskOf(h), 0) << c.name;
        EXPECT_EQ(yr_undo_n(1), 0) << c.name;
        EXPECT_EQ(snap(h), before) << c.name;
    }
}

TEST_F(UndoEntities, ValueSwapUndoneTwiceGivesBackTheFirstValues)
{
    const int h = make(41, 0x00000011);
    ASSERT_EQ(edb_str_set_disp_flags(h, 0x5), 0);
    const Snapshot first = snap(h);
    ASSERT_EQ(yr_undo_begin(4, 0), 0);
    ASSERT_EQ(yr_undo_rec(10, h), 0);
    ASSERT_EQ(edb_str_set_value_mask(h, 41 | EDB_MASK_BLANKED, 0x00000022), 0);
    ASSERT_EQ(edb_str_set_disp_flags(h, 0x9), 0);
    const Snapshot second = snap(h);

    EXPECT_EQ(yr_undo_n(1), 0);
    EXPECT_EQ(snap(h), first);
    EXPECT_EQ(yr_redo_n(1), 0);
    EXPECT_EQ(snap(h), second);
    EXPECT_EQ(yr_undo_n(1), 0);
    EXPECT_EQ(snap(h), first);
}

TEST_F(UndoEntities, MergedCreationsShareOneStep)
{
    const int a = make(41), b = make(41), c = make(1);
    ASSERT_EQ(yr_undo_begin(1, 0), 0);
    const int first[2] = {a, b};
    const int second[2] = {b, c};
    ASSERT_EQ(yr_undo_rec_merge(1, 2, first), 0);
    ASSERT_EQ(yr_undo_rec_merge(1, 2, second), 0);
    ASSERT_EQ(doc.manager.undoStack.length(), 1);
    ASSERT_EQ(yr_undo_step_count(0), 1);
    const auto* step = dynamic_cast<const UndoStepId*>(doc.manager.undoStack.top()->step(0));
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->handles().length(), 4);
    EXPECT_EQ(step->handles().step(), 100);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(step->handles()[i], (std::vector<int>{a, b, b, c})[static_cast<std::size_t>(i)]);
    // another code makes its own step
    ASSERT_EQ(yr_undo_rec_merge(5, 1, &a), 0);
    EXPECT_EQ(yr_undo_step_count(0), 2);
}

// A model operation that fails is reported: the macro step stays for a
// later try, and what the step changed before is put back.
TEST_F(UndoEntities, AFailingModelOperationIsReported)
{
    const int curve = make(41);
    const int gone = 99999; // no such entity
    ASSERT_EQ(yr_undo_begin(1, 0), 0);
    ASSERT_EQ(yr_undo_rec_link_remove(146, curve, gone), 0);
    EXPECT_EQ(yr_undo_n(1), EDB_ERR_HANDLE);
    EXPECT_EQ(yr_undo_count(), 1);

    // the display layer's delete is missing: the creation cannot be undone
    eco3DeleteStrHook = nullptr;
    ASSERT_EQ(yr_undo_begin(1, 0), 0);
    ASSERT_EQ(yr_undo_rec(1, curve), 0);
    EXPECT_EQ(yr_undo_n(1), 1);
    EXPECT_GT(maskOf(curve), 0);
    EXPECT_EQ(yr_undo_count(), 2);
}

TEST_F(UndoEntities, RelationOfType51IsAddedAndRemovedAgain)
{
    const int curve = make(41), surface = make(81);
    ASSERT_EQ(edb_relationt_add(surface, curve, 51), 0);
    ASSERT_EQ(yr_undo_begin(1, 0), 0);
    ASSERT_EQ(yr_undo_rec_link_remove(146, curve, surface), 0);
    ASSERT_EQ(edb_relationt_remove(surface, curve, 51), 0);
    EXPECT_EQ(yr_undo_n(1), 0);
    EXPECT_EQ(edb_relationt_find(surface, curve, 51), 0);
    EXPECT_EQ(yr_redo_n(1), 0);
    EXPECT_EQ(edb_relationt_find(surface, curve, 51), EDB_ERR_NO_RELATION);
}

TEST_F(UndoEntities, BlankingAndShowingSwapTheBlankedState)
{
    const int h = make(41);
    ASSERT_EQ(yr_undo_begin(17, 2), 0);
    ASSERT_EQ(yr_undo_rec(5, h), 0);
    ASSERT_EQ(edb_str_set_blanked(h, 0, 1), 0);
    EXPECT_EQ(yr_undo_n(1), 0);
    EXPECT_EQ(edb_str_is_blanked(h, 0), 0);
    EXPECT_EQ(yr_redo_n(1), 0);
    EXPECT_EQ(edb_str_is_blanked(h, 0), 1);
}

} // namespace
