// The entity record in the archive, the command hook over temporary
// entities, clearing a database and reopening a record.
#include "edb_test_support.h"

#include "model/edb/attr_mask.h"
#include "model/edb/edb_archive.h"
#include "model/seams/edb_archive_neighbours.h"
#include "model/storage/archive_stream.h"
#include "model/storage/bin_area.h"
#include "ui/graphics/ent_struct_table.h"
#include "ui/seams/graphics_neighbours.h"

#include "scriptlib/scriptlib.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Cells 900 and up are worth writing (attribute 23 non-zero), 800 and up
// answer zero, anything else fails.
int cellValues(int cell, int attribute, double* value)
{
    if (attribute != EDB_CELL_KEPT_ATTRIBUTE || cell < 800)
        return 1;
    *value = cell >= 900 ? 2.5 : 0.0;
    return 0;
}

std::vector<std::string> gGuids;
void recordGuid(const char* guid)
{
    gGuids.emplace_back(guid);
}

struct EdbArchive : EdbFixture {
    void SetUp() override
    {
        EdbFixture::SetUp();
        eclGetValuesHook = cellValues;
        vmAddGuidHook = recordGuid;
        gGuids.clear();
        edb_saved_objects_clear();
        main.area.version = 1000;
    }
    void TearDown() override
    {
        eclGetValuesHook = nullptr;
        vmAddGuidHook = nullptr;
        yrSelectionFindIdHook = nullptr;
        in_sipar(5, 0);
        EdbFixture::TearDown();
    }

    // The counter and every record of the current table, as bytes.
    static Bytes writeAll()
    {
        bin_area measure;
        writeTo(measure);
        Bytes out(static_cast<std::size_t>(measure.position()));
        bin_area area(out.data(), out.size(), 1);
        writeTo(area);
        EXPECT_EQ(area.errorWord(), 0);
        return out;
    }
    static void writeTo(gkstream& s)
    {
        EXPECT_EQ(edb_write_counter(s), 0);
        for (int i = 1; i <= edb_inq_n_ptabind(); ++i)
            EXPECT_EQ(edb_write_header(s, i, nullptr), 0);
    }
    // Reads the counter and n records; the first failing status, else 0.
    static int readAll(Bytes bytes, int n, std::vector<unsigned>* ids = nullptr)
    {
        bin_area s(bytes.data(), bytes.size(), 0);
        if (const int rc = edb_read_counter(s))
            return rc;
        for (int i = 0; i < n; ++i) {
            unsigned id = 7;
            if (const int rc = edb_read_header(s, &id))
                return rc;
            if (ids)
                ids->push_back(id);
        }
        return 0;
    }
    // One record written by hand in the stored layout.
    static Bytes record(int value, int handle, short mask, const std::vector<int>& rel,
                        const std::vector<char>& types, bool withId, int counter = 0)
    {
        Bytes out(4096);
        bin_area s(out.data(), out.size(), 1);
        s << counter << value << handle << 0 << mask << static_cast<short>(rel.size());
        for (int h : rel)
            s << h;
        for (char c : types)
            s << c;
        if (withId)
            s << 77u;
        out.resize(static_cast<std::size_t>(s.position()));
        return out;
    }
};

TEST_F(EdbArchive, RoundTripKeepsBytesAndDropsTransientAndDeadCells)
{
    const int a = make(41, 0x0000801F);
    const int b = make(81, 0x0000000F);
    const int c = make(202, 0x0000000F);
    edb_str_set_disp_flags(b, EDB_FLAG_KEEP_LINKS);
    // a: a live cell, a dead cell, a failing cell, a transient link, a
    // display link to b (kept) and to c (dropped), a feature link.
    ASSERT_EQ(edb_relationt_add(a, 901, 1), 0);
    ASSERT_EQ(edb_relationt_add(a, 801, 1), 0);
    ASSERT_EQ(edb_relationt_add(a, 5, 1), 0);
    ASSERT_EQ(edb_relationt_add(a, b, 3), 0);
    ASSERT_EQ(edb_relationt_add(a, b, 2), 0);
    ASSERT_EQ(edb_relationt_add(a, c, 22), 0);
    ASSERT_EQ(edb_relationt_add(a, b, 51), 0);
    ASSERT_EQ(edb_relationt_add(b, c, 25), 0);
    const Bytes first = writeAll();
    ASSERT_FALSE(gGuids.empty());
    for (const std::string& g : gGuids)
        EXPECT_EQ(g, EDB_FEATURE_GUID);

    TestArea copy;
    copy.area.version = 1000;
    yrw_area_select(&copy.area);
    ASSERT_EQ(readAll(first, 3), 0);
    EXPECT_EQ(edb_inq_next_handle(), c + 1);
    // A group folder is always written as posted and posted again on
    // reading; a grouped entity never; the rest as they were (a was not).
    EXPECT_TRUE(edb_str_is_linked(c));
    EXPECT_FALSE(edb_str_is_linked(b));
    EXPECT_FALSE(edb_str_is_linked(a));
    int n = 0;
    int* rel = nullptr;
    char* types = nullptr;
    ASSERT_EQ(edb_relationt_read(a, &n, &rel, &types), 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(std::vector<int>(rel, rel + n), (std::vector<int>{901, b, b}));
    EXPECT_EQ(std::vector<char>(types, types + n), (std::vector<char>{1, 2, 51}));
    // b is grouped: bit 31 was added on writing; c is a group folder.
    int value = 0;
    ASSERT_EQ(edb_str_inq_value(b, &value), 0);
    EXPECT_EQ(static_cast<std::uint32_t>(value), 0x8000000Fu);
    ASSERT_EQ(edb_str_inq_value(c, &value), 0);
    EXPECT_EQ(value, 0xF);

    // Display flags are not stored: the display gives them back.
    edb_str_set_disp_flags(b, EDB_FLAG_KEEP_LINKS);
    const Bytes second = writeAll();
    EXPECT_EQ(first, second);
    yrw_area_select(&main.area);
}

TEST_F(EdbArchive, VersionRulesOnTheValueWord)
{
    struct Case {
        int version;
        bool grouped;
        std::uint32_t stored;
        std::uint32_t expected;
    };
    const std::uint32_t old = (5u << 21) | (9u << 17) | (2u << 15) | (1u << 8) | 0x80000000u;
    const Case cases[] = {
        {926, false, 0x73F, 0x73F},
        {930, false, 0x73F, 0x00F},
        {924, false, 0x73F, 0x00F},
        {934, false, 0x73F, 0x73F},
        {933, true, 0x00F, 0x8000060F},
        {934, true, 0x00F, 0x0000000F},
        {899, false, old, 0x80000000u | (5u << 21) | (9u << 15) | (2u << 11) | (1u << 6) | 0xF},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.version);
        TestArea area;
        area.area.version = static_cast<short>(k.version);
        yrw_area_select(&area.area);
        const std::vector<int> rel = k.grouped ? std::vector<int>{9} : std::vector<int>{};
        const std::vector<char> types = k.grouped ? std::vector<char>{25} : std::vector<char>{};
        ASSERT_EQ(readAll(record(static_cast<int>(k.stored), 3, 41, rel, types, true), 1), 0);
        int value = 0;
        ASSERT_EQ(edb_str_inq_value(3, &value), 0);
        EXPECT_EQ(static_cast<std::uint32_t>(value), k.expected);
        yrw_area_select(&main.area);
    }
    yrw_area_select(&main.area);
}

TEST_F(EdbArchive, ObjectIdOnlyAbove799AndNeverInTheObjectField)
{
    for (int version : {799, 800}) {
        TestArea area;
        area.area.version = static_cast<short>(version);
        yrw_area_select(&area.area);
        std::vector<unsigned> ids;
        ASSERT_EQ(readAll(record(0xF, 4, 41, {}, {}, version > 799), 1, &ids), 0);
        EXPECT_EQ(ids, std::vector<unsigned>{version > 799 ? 77u : 0u});
        EXPECT_EQ(edb_str_find(4)->what, nullptr);
        yrw_area_select(&main.area);
    }
    yrw_area_select(&main.area);
}

TEST_F(EdbArchive, DamagedRecordsLeaveTheTableAsItWas)
{
    make();
    make();
    const int count = edb_inq_n_ptabind();
    const int last = edb_inq_next_handle() - 1;
    const Bytes good = record(0xF, 9, 41, {4, 5, 6}, {7, 7, 7}, true, 9);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases = {
        {"negative count", record(0xF, 9, 41, {}, {}, true, 9)},
        {"handle not after the last", record(0xF, 2, 41, {}, {}, true, 9)},
        {"counter below the last record", record(0xF, 9, 41, {}, {}, true, 1)},
        {"count beyond the stream", good},
    };
    // The count field follows counter, value, handle, posted and mask.
    const std::size_t countAt = 4 + 4 + 4 + 4 + 2;
    cases[0].bytes[countAt] = 0xFF;
    cases[0].bytes[countAt + 1] = 0xFF;
    cases[3].bytes[countAt] = 0x40;
    for (std::size_t cut = 1; cut < good.size(); ++cut)
        cases.push_back({"truncated", Bytes(good.begin(), good.begin() + static_cast<long>(cut))});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_NE(readAll(k.bytes, 1), 0);
        EXPECT_EQ(edb_inq_n_ptabind(), count);
        edb_current_table()->lastHandle = last;
    }
    ASSERT_EQ(readAll(good, 1), 0);
    EXPECT_EQ(edb_inq_n_ptabind(), count + 1);
}

TEST_F(EdbArchive, RandomFlipsNeverCorruptTheTable)
{
    for (int i = 0; i < 3; ++i)
        make();
    edb_relationt_add(2, 3, 7);
    edb_relationt_add(2, 1, 25);
    const Bytes good = writeAll();
    std::mt19937 rng(5);
    for (int round = 0; round < 400; ++round) {
        Bytes bytes = good;
        for (int k = 0; k < 3; ++k)
            bytes[rng() % bytes.size()] ^= static_cast<unsigned char>(1u << (rng() % 8));
        TestArea area;
        area.area.version = 1000;
        yrw_area_select(&area.area);
        readAll(bytes, 3);
        EXPECT_LE(edb_inq_n_ptabind(), 3);
        for (int i = 1; i <= edb_inq_n_ptabind(); ++i)
            EXPECT_GT(edb_str_at(i)->handle, i > 1 ? edb_str_at(i - 1)->handle : 0);
        yrw_area_select(&main.area);
    }
    yrw_area_select(&main.area);
}

// A temporary entity that counts its destruction.
struct CountedTemp : TempEnt {
    int* deaths;
    explicit CountedTemp(int* d) : deaths(d) {}
    ~CountedTemp() override { ++*deaths; }
};

TEST_F(EdbArchive, PreCommandHookDiscardsOnlyUnkeptUnselectedTemporaries)
{
    int deaths = 0;
    int plain = 0, kept = 0, selected = 0;
    ASSERT_EQ(edb_temp_new_handle(new CountedTemp(&deaths), &plain), 0);
    auto* keptTemp = new CountedTemp(&deaths);
    keptTemp->keep = 1;
    ASSERT_EQ(edb_temp_new_handle(keptTemp, &kept), 0);
    ASSERT_EQ(edb_temp_new_handle(new CountedTemp(&deaths), &selected), 0);
    static int selectedHandle;
    selectedHandle = selected;
    yrSelectionFindIdHook = [](int h) { return h == selectedHandle ? 1 : 0; };

    // Inside a running procedure only the mark moves.
    in_sipar(5, 1);
    EXPECT_EQ(edb_temp_pre_command(), 0);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(edb_temp_count(), 3);
    EXPECT_EQ(edb_temp_since_mark(), 0);

    in_sipar(5, 0);
    EXPECT_EQ(edb_temp_pre_command(), 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(edb_temp_count(), 2);
    EXPECT_EQ(getTempEnt(plain), nullptr);
    EXPECT_EQ(getTempEnt(kept), keptTemp);
    EXPECT_NE(getTempEnt(selected), nullptr);

    EXPECT_EQ(edb_temp_discard(kept), 1);
    EXPECT_EQ(edb_temp_discard(selected), 0);
    EXPECT_EQ(deaths, 2);
    ASSERT_EQ(edb_db_clear(&main.area), 0);
    EXPECT_EQ(deaths, 3);
}

TEST_F(EdbArchive, ClearingEmptiesTheDatabaseAndDeletesTemporaries)
{
    EXPECT_EQ(edb_db_clear(nullptr), EDB_ERR_NO_DATABASE);
    RecordingYdl scene;
    main.table.scene = &scene;
    const int a = make();
    edb_relationt_add(a, 1, 7);
    edb_relationt_add(a, 2, 7);
    edb_relationt_add(a, 3, 7);
    edb_str_set_attrs(a, "abcd", 4);
    int deaths = 0, t = 0;
    ASSERT_EQ(edb_temp_new_handle(new CountedTemp(&deaths), &t), 0);
    ASSERT_EQ(edb_db_clear(&main.area), 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(edb_inq_n_ptabind(), 0);
    EXPECT_EQ(edb_temp_count(), 0);
    EXPECT_EQ(scene.clears, 1);
    EXPECT_EQ(main.table.scene, &scene);
    make(); // the table works again
    EXPECT_EQ(edb_inq_n_ptabind(), 1);
    main.table.scene = nullptr;
}

TEST_F(EdbArchive, ReopenAnswersMaskAndAttributesAndClearsFlags)
{
    const int a = make(81);
    edb_str_set_attrs(a, "xyz", 3);
    edb_str_set_disp_flags(a, 0x800);
    int size = -1;
    void* data = nullptr;
    short mask = 0;
    EXPECT_EQ(edb_str_reopen(0, &size, &data, &mask), EDB_ERR_HANDLE);
    edb_str_reopen(1, &size, &data, &mask);
    EXPECT_EQ(mask, 81);
    ASSERT_EQ(size, 3);
    EXPECT_EQ(std::memcmp(data, "xyz", 3), 0);
    int flags = -1;
    edb_str_inq_disp_flags(a, &flags);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(edb_open_struct(), edb_str_find(a));
}

TEST(AttrMaskFromOld, MovesColourLineTypeAndWidth)
{
    std::int32_t mask = static_cast<std::int32_t>((9u << 17) | (2u << 15) | (1u << 8) | (3u << 21) | 0x400u);
    attr_mask_from_old(&mask);
    short layer, colour, lineType, width;
    eco3_attr_from_mask(mask, &layer, &colour, &lineType, &width);
    EXPECT_EQ(layer, 3);
    EXPECT_EQ(colour, 9);
    EXPECT_EQ(lineType, 3);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(mask & 0x71F, 0xF);
}

} // namespace
