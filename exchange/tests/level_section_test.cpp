#include "exchange/sections/level_section.h"
#include "exchange/sections/ars_section.h"

#include "exchange/workareas/work_area.h"
#include "model/storage/bin_area.h"
#include "section_streams.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using section_streams::capture;

int readLevels(Bytes bytes)
{
    bin_area in(bytes.data(), bytes.size(), 0);
    unsigned code = 0;
    in.read_code(code);
    EXPECT_EQ(code, 3u);
    return wa_read_levels_section(in);
}

class LevelSection : public ::testing::Test {
protected:
    void SetUp() override { source_.setCurrent(); }
    void TearDown() override
    {
        levelRecordRemoveArea(source_.area());
        levelRecordRemoveArea(target_.area());
    }
    Bytes write()
    {
        source_.setCurrent();
        return capture([](yr_save_load& s) { EXPECT_EQ(wa_write_levels_section(s), 0); });
    }
    TestArea source_{0}, target_{0};
};

} // namespace

TEST_F(LevelSection, TableWithoutDescriptionsIsTwoWordsThreePackedTablesAndTheEnd)
{
    LevelRecord& r = levelRecordOf(source_.area());
    r.mode = 2;
    r.current = 33;
    r.display[33] = 1;
    r.secondary[1023] = 1;
    const Bytes expected = capture([](yr_save_load& s) {
        s.write_section(3);
        s << 2 << 33;
        std::vector<int> words(96, 0);
        words[1] = 1 << 1;              // level 33: bit 1 of the second word
        words[32 + 31] = int(1u << 31); // level 1023 of the second table
        s.write_ints(96, words.data());
        s.write_code(254);
    });
    EXPECT_EQ(write(), expected);
}

TEST_F(LevelSection, RoundTripKeepsSwitchesAndDescriptions)
{
    LevelRecord& r = levelRecordOf(source_.area());
    r.mode = 1;
    r.current = 7;
    for (int level : {0, 31, 32, 500, 1023})
        r.display[size_t(level)] = 1;
    r.secondary[64] = 1;
    r.descriptions[5] = "walls";
    r.descriptions[6] = ""; // present but empty: a short 0
    r.descriptions[1023] = std::string(300, 'x');
    const Bytes b = write();
    target_.setCurrent();
    ASSERT_EQ(readLevels(b), 0);
    const LevelRecord& back = levelRecordOf(target_.area());
    EXPECT_EQ(back.mode, 1);
    EXPECT_EQ(back.current, 7);
    EXPECT_EQ(back.display, r.display);
    EXPECT_EQ(back.secondary, r.secondary);
    EXPECT_EQ(back.descriptions, r.descriptions);
}

TEST_F(LevelSection, DamagedTablesLeaveTheLevelsAsTheyWere)
{
    LevelRecord& r = levelRecordOf(source_.area());
    r.display[3] = 1;
    r.descriptions[2] = "doors";
    const Bytes good = write();
    target_.setCurrent();
    levelRecordOf(target_.area()).current = 99;
    // Every truncation ends in the stream's error or a missing end code.
    const size_t codeSize = capture([](yr_save_load& s) { s.write_section(3); }).size();
    for (size_t n = codeSize; n < good.size(); ++n) {
        EXPECT_NE(readLevels(Bytes(good.begin(), good.begin() + long(n))), 0) << n;
        EXPECT_EQ(levelRecordOf(target_.area()).current, 99) << n;
    }
    // A negative description length.
    const Bytes negative = capture([](yr_save_load& s) {
        s.write_section(3);
        s << 0 << 0;
        std::vector<int> words(96, 0);
        words[64] = 1;
        s.write_ints(96, words.data());
        s << short(-5);
        s.write_code(254);
    });
    EXPECT_EQ(readLevels(negative), 0x1002E);
    EXPECT_FALSE(levelRecordOf(target_.area()).descriptions[0].has_value());
}

TEST(LevelPacking, BitJOfWordIIsLevel32IPlusJ)
{
    const struct {
        int level, word;
        unsigned bit;
    } cases[] = {{0, 0, 1u}, {31, 0, 1u << 31}, {32, 1, 1u}, {33, 1, 2u}, {1023, 31, 1u << 31}};
    for (const auto& c : cases) {
        std::array<unsigned char, kLevelCount> switches{};
        switches[size_t(c.level)] = 1;
        const auto words = wa_pack_levels(switches);
        EXPECT_EQ(unsigned(words[size_t(c.word)]), c.bit) << c.level;
        EXPECT_EQ(wa_unpack_levels(words), switches) << c.level;
    }
}

// A freed work area takes its levels, reference systems and colour set
// with it: the records kept by address start afresh for that address.
TEST(LevelSectionAreas, FreedAreaLeavesNoRecords)
{
    TestArea keep(0);
    keep.setCurrent();
    yrw_area_s* area = nullptr;
    ASSERT_EQ(yrw_area_alloc(0, &area), 0);
    levelRecordOf(area).current = 7;
    arsStateOf(area).lastGroup = 3;
    yrw_area_select(keep.area());
    const auto address = reinterpret_cast<std::uintptr_t>(area);
    ASSERT_EQ(yrw_area_free(area), 0);
    yrw_area_s* same = reinterpret_cast<yrw_area_s*>(address);
    EXPECT_EQ(levelRecordOf(same).current, 0);
    EXPECT_EQ(arsStateOf(same).lastGroup, -1);
    levelRecordRemoveArea(same);
    arsStateRemoveArea(same);
}
