#include "exchange/sections/settings_section.h"

#include "exchange/workareas/version_manager.h"
#include "model/storage/apf_file.h"
#include "model/storage/bin_area.h"
#include "model/storage/warea_header.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The test's version manager; a memory stream otherwise puts a shared one in
// force while it exists.
KvVersionManager* gManager = nullptr;

struct Mem : bin_area {
    Mem() { vm_set_override(gManager); }
    Mem(void* buffer, size_t size, int mode) : bin_area(buffer, size, mode) { vm_set_override(gManager); }
};

// Everything a writer puts on a memory stream.
Bytes capture(const std::function<void(yr_save_load&)>& write)
{
    Mem measure;
    write(measure);
    EXPECT_EQ(measure.errorWord(), 0);
    Bytes out(size_t(measure.position()));
    Mem area(out.data(), out.size(), 1);
    write(area);
    EXPECT_EQ(area.errorWord(), 0);
    return out;
}

int unitReports = 0;

// A current work area of the given kind with a version manager holding
// only the given optional blocks.
class SettingsSection : public ::testing::Test {
protected:
    void SetUp() override
    {
        unitReports = 0;
        savedReport_ = wa_report_unit_forced;
        wa_report_unit_forced = [] { ++unitReports; };
        wa_set_last_unit_index(0);
    }
    void TearDown() override
    {
        wa_report_unit_forced = savedReport_;
        wa_settings_write_version(kWaLastFormatVersion);
        area_.reset();
        if (manager_)
            vm_release(manager_);
        gManager = nullptr;
    }
    void makeArea(int kind, std::initializer_list<const GUID*> features, int version = kWaLastFormatVersion)
    {
        area_.reset();
        if (manager_)
            vm_release(manager_);
        manager_ = nullptr;
        area_ = std::make_unique<TestArea>(kind);
        area_->setCurrent();
        area_->area()->version = short(version);
        ASSERT_EQ(vm_create(&manager_), 0);
        for (const GUID* g : features)
            vm_add_guid(*g, manager_);
        vm_area_set(area_->area(), manager_);
        gManager = manager_;
    }
    WaSettingsRecords& records() { return *wa_settings_current(); }

    std::unique_ptr<TestArea> area_;
    KvVersionManager* manager_ = nullptr;
    void (*savedReport_)() = nullptr;
};

// Values away from the defaults in every record.
void fill(WaSettingsRecords& r)
{
    for (int v = 0; v < kWsViews; ++v) {
        r.view.i7[v][0] = float(v), r.view.i7[v][1] = float(v) + 10;
        r.view.i7[v][2] = -float(v), r.view.i7[v][3] = 5;
        r.view.i1[v][2] = 0.5f * float(v);
        r.view.i45[v] = 1;
        r.view.i52[v] = 0.7;
    }
    r.view.i18[12] = 1e-9;
    r.view.i29 = 3;
    r.view.mirror.enable[2] = 1;
    r.view.mirror.wireColour = 7;
    r.view.displayWord = 0xABCD;
    r.units.i1[kWsUnitIndex] = 3;
    r.units.i2[0] = 2.5f;
    r.attributes.i4 = 12;
    r.attributes.i16[7] = -4;
    r.attributes.i26 = 9;
    r.attributes.i29 = 1.25f;
    r.text.i2 = 4;
    r.text.i3[3] = 17;
    r.text.i12 = 0.75f;
    r.drafting.i10 = 0x12345;
    r.drafting.s(77) = 2;
    r.drafting.f(130) = 0.25f;
    std::strcpy(r.drafting.i91, "ISO");
    r.drafting.i174 = 0;
    r.drafting.i181 = 4.5f;
    r.flags.i13 = 8.0f;
    r.sketch.i1 = 1e-7;
    r.sketch.i15 = 9;
    std::strcpy(r.entries[5].i1, "Front");
    r.entries[5].i7[2] = 3.0f;
    r.viewObject.i1 = 2.0;
    r.viewObject.i4 = 5;
}

Bytes writeSection(int reduced)
{
    return capture([&](yr_save_load& s) { wa_write_settings_section(s, reduced); });
}

int readSection(const Bytes& bytes)
{
    Bytes copy = bytes;
    Mem in(copy.data(), copy.size(), 0);
    unsigned code = 0;
    in.read_code(code);
    EXPECT_EQ(code, 2u);
    return wa_read_settings_section(in);
}

} // namespace

TEST_F(SettingsSection, RoundTripGivesEqualRecordsAndBytes)
{
    for (int kind : {0, 1}) {
        makeArea(kind, {&kWsFeature1});
        fill(records());
        const Bytes first = writeSection(0);
        wa_settings_records_reset(records());
        ASSERT_EQ(readSection(first), 0) << kind;
        EXPECT_EQ(records().view.i29, 3);
        EXPECT_EQ(records().view.mirror.wireColour, kind == 0 ? 7 : 1);
        EXPECT_EQ(records().units.i1[kWsUnitIndex], 3);
        EXPECT_EQ(records().attributes.i26, 9);
        EXPECT_EQ(records().drafting.s(77), 2);
        EXPECT_STREQ(records().drafting.i91, "ISO");
        EXPECT_EQ(records().drafting.i174, 0);
        EXPECT_STREQ(records().entries[5].i1, "Front");
        EXPECT_EQ(records().viewObject.i4, 5);
        EXPECT_EQ(records().sketch.i15, 9);
        // Reading and writing again changes nothing.
        EXPECT_EQ(writeSection(0), first) << kind;
        EXPECT_EQ(records().units.i1[kWsSaveStamp], 1);
    }
}

TEST_F(SettingsSection, ReducedSectionHoldsRecords92_93_98)
{
    makeArea(0, {});
    WaSettingsRecords& r = records();
    const Bytes reduced = writeSection(1);
    const size_t code = sizeof(int);
    const size_t expected = code                                                            // section code
        + code + capture([&](yr_save_load& s) { wsWriteRec92(s, r.text); }).size() + code  // 92 .. 99
        + code + capture([&](yr_save_load& s) { wsWriteRec93(s, r.units); }).size() + code // 93 .. 99
        + code + capture([&](yr_save_load& s) { wsWriteRec98(s, r.viewObject); }).size()  // 98
        + code;                                                                             // 254
    EXPECT_EQ(reduced.size(), expected);
    // Reading it leaves the view and drafting records alone.
    r.view.i29 = 77;
    r.drafting.i181 = 9.0f;
    ASSERT_EQ(readSection(reduced), 0);
    EXPECT_EQ(r.view.i29, 77);
    EXPECT_EQ(r.drafting.i181, 9.0f);
}

TEST_F(SettingsSection, Record91LengthFollowsOptionalBlocks)
{
    struct Case {
        std::vector<const GUID*> features;
        size_t items23to29Bytes; // bytes beyond the 22 fixed items
    } cases[] = {
        {{&kWsFeature1}, 5 * 2 + 2 * 4}, // 29 items
        {{&kWsFeature2}, 3 * 2},         // 25 items
        {{}, 0},                         // 22 items
    };
    const size_t fixed = 2 * 4 + 8 * 2 + 4 * 4 + 8 + 16 + 6 * 2;
    for (const Case& c : cases) {
        makeArea(0, {});
        for (const GUID* g : c.features)
            vm_add_guid(*g, manager_);
        WsRecord91 r;
        r.i28 = 3.0f;
        const Bytes b = capture([&](yr_save_load& s) { wsWriteRec91(s, r); });
        EXPECT_EQ(b.size(), fixed + c.items23to29Bytes);
        WsRecord91 back;
        back.i28 = -1.0f;
        Bytes copy = b;
        Mem in(copy.data(), copy.size(), 0);
        wa_read_record91(in, back);
        EXPECT_EQ(in.errorWord(), 0);
        EXPECT_EQ(in.position(), int(b.size()));
        EXPECT_EQ(back.i28, c.features.size() && c.features[0] == &kWsFeature1 ? 3.0f : -1.0f);
    }
}

TEST_F(SettingsSection, DrawingTailOnlyWhenSet)
{
    makeArea(1, {});
    WsRecord91 r;
    const size_t plain = capture([&](yr_save_load& s) { wsWriteRec91(s, r); }).size();
    EXPECT_FALSE(vm_has_guid(kWsFeature3, manager_));
    std::strcpy(r.text1, "A3");
    const Bytes tail = capture([&](yr_save_load& s) { wsWriteRec91(s, r); });
    EXPECT_TRUE(vm_has_guid(kWsFeature3, manager_));
    EXPECT_EQ(tail.size(), plain + 3 + 1 + 4 + 2);
    WsRecord91 back;
    Bytes copy = tail;
    Mem in(copy.data(), copy.size(), 0);
    wa_read_record91(in, back);
    EXPECT_STREQ(back.text1, "A3");
    EXPECT_EQ(back.tailFloat, 1.0f);
}

TEST_F(SettingsSection, DrawingViewRecordStoresIdentityMirrors)
{
    makeArea(1, {});
    WsViewRecord r;
    r.mirror.enable[0] = 1;
    r.mirror.plane[0] = 9.0f;
    const Bytes b = capture([&](yr_save_load& s) { wsWriteRec90(s, r); });
    EXPECT_TRUE(vm_has_guid(kWsFeatureA, manager_));
    EXPECT_FALSE(vm_has_guid(kWsFeatureD, manager_));
    const size_t each = 12 * 4 + 5 * 4;
    ASSERT_GE(b.size(), 5 * each);
    const unsigned char* tail = b.data() + b.size() - 5 * each;
    for (int k = 0; k < 5; ++k) {
        float m[12];
        int32_t ints[5];
        std::memcpy(m, tail + k * each, sizeof m);
        std::memcpy(ints, tail + k * each + sizeof m, sizeof ints);
        const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        EXPECT_EQ(std::memcmp(m, identity, sizeof m), 0) << k;
        const int32_t want[5] = {0, 1, 0, 0, 0};
        EXPECT_EQ(std::memcmp(ints, want, sizeof ints), 0) << k;
    }
}

// Record 95 written in the layout of an older format version, read back by
// a work area of that version.
TEST_F(SettingsSection, DraftingItem174Gate)
{
    struct Case {
        int version;
        int16_t expected;
    } cases[] = {{1548, 0}, {1547, 1}, {1549, 1}, {1563, 0}, {1600, 1}, {1617, 0}};
    for (const Case& c : cases) {
        makeArea(0, {}, c.version);
        WsDraftingRecord r;
        r.i174 = 0;
        wa_settings_write_version(c.version);
        const Bytes b = capture([&](yr_save_load& s) { wsWriteRec95(s, r); });
        WsDraftingRecord back;
        back.i174 = 7;
        Bytes copy = b;
        Mem in(copy.data(), copy.size(), 0);
        wa_read_drafting_settings(in, back);
        EXPECT_EQ(in.errorWord(), 0);
        EXPECT_EQ(in.position(), int(b.size())) << c.version;
        EXPECT_EQ(back.i174, c.expected) << c.version;
    }
}

TEST_F(SettingsSection, Version1600TreatsRecord89AsOld)
{
    makeArea(0, {}, 1600);
    WaSettingsRecords& r = records();
    wa_settings_write_version(1600);
    // w: bits 0-3 = 5, 8-11 = 6, 12-15 = 7, 16-20 = 9, 7 = 1.
    r.drafting.i10 = 5 | (6 << 8) | (7 << 12) | (9 << 16) | (1 << 7);
    r.drafting.i158_169[0] = 42;
    r.drafting.i19 = 11;
    r.flags.i1 = r.flags.i6 = -1;
    const Bytes b = writeSection(0);
    wa_settings_records_reset(r);
    ASSERT_EQ(readSection(b), 0);
    EXPECT_EQ(r.flags.i1, 6);
    EXPECT_EQ(r.flags.i2, 7);
    EXPECT_EQ(r.flags.i3, 5);
    EXPECT_EQ(r.flags.i6, 9);
    EXPECT_EQ(r.flags.i9, 1);
    EXPECT_EQ(r.drafting.i158_169[0], 0); // derived, not read
    EXPECT_EQ(r.drafting.i158_169[1], 11);
}

TEST_F(SettingsSection, WindowWithEqualBoundsGetsWidth)
{
    makeArea(0, {&kWsFeatureB});
    WaSettingsRecords& r = records();
    for (auto& v : r.view.i45)
        v = 1;
    r.view.i52[0] = 0.5994664118222;
    r.view.i7[1][0] = r.view.i7[1][1] = 3.0f; // equal x bounds
    r.view.i7[1][2] = 2.0f, r.view.i7[1][3] = -2.0f; // reversed y bounds
    const Bytes b = writeSection(0);
    ASSERT_EQ(readSection(b), 0);
    EXPECT_GT(r.view.i7[1][1] - r.view.i7[1][0], 0.0f);
    EXPECT_LT(r.view.i7[1][0], 3.0f);
    EXPECT_GT(r.view.i7[1][1], 3.0f);
    EXPECT_EQ(r.view.i7[1][2], -2.0f);
    EXPECT_EQ(r.view.i7[1][3], 2.0f);
    // The focal length of the stored angle, rounded only near an integer.
    const double f = 21.633076528 / std::tan(0.5994664118222 / 2);
    const double expect = (std::ceil(f) - f < 0.01) ? std::ceil(f) : (f - std::floor(f) < 0.01 ? std::floor(f) : f);
    EXPECT_DOUBLE_EQ(wa_last_focal_length(), expect);
}

TEST_F(SettingsSection, BadViewAngleIndexIsRefused)
{
    makeArea(0, {&kWsFeatureB});
    for (int16_t bad : {0, 6, -3}) {
        WaSettingsRecords& r = records();
        for (auto& v : r.view.i45)
            v = bad;
        const Bytes b = writeSection(0);
        EXPECT_EQ(readSection(b), kWsBadRecord) << bad;
    }
}

TEST_F(SettingsSection, UnitIndexOutOfRangeGivesMillimetres)
{
    makeArea(0, {});
    WaSettingsRecords& r = records();
    r.units.i1[kWsUnitIndex] = 8;
    const Bytes b = writeSection(1);
    r.units.i1[kWsUnitIndex] = 4;
    ASSERT_EQ(readSection(b), 0);
    EXPECT_EQ(unitReports, 1);
    EXPECT_EQ(r.units.i1[kWsUnitIndex], 0);
    EXPECT_EQ(wa_last_unit_index(), 0);
}

TEST_F(SettingsSection, UnknownRecordCodeAndEmptySection)
{
    makeArea(0, {});
    Bytes bad = capture([](yr_save_load& s) {
        s.write_section(2);
        s.write_code(88);
        s.write_code(254);
    });
    EXPECT_EQ(readSection(bad), kWsBadRecord);

    // A section of only 254 takes the last unit read.
    wa_set_last_unit_index(1);
    Bytes empty = capture([](yr_save_load& s) {
        s.write_section(2);
        s.write_code(254);
    });
    records().attributes.i4 = 33;
    ASSERT_EQ(readSection(empty), 0);
    EXPECT_EQ(records().units.i1[kWsUnitIndex], 1);
    EXPECT_EQ(records().attributes.i4, 33);
}

TEST_F(SettingsSection, OldDivisionIsGuarded)
{
    struct Case {
        float i13;
        float i84;
        float expected;
    } cases[] = {{2.0f, 8.0f, 4.0f}, {0.0f, 8.0f, 8.0f}, {NAN, 8.0f, 8.0f}};
    for (const Case& c : cases) {
        makeArea(0, {}, 908);
        WsDraftingRecord r;
        r.i13 = c.i13;
        r.f(84) = c.i84;
        wa_settings_write_version(908);
        const Bytes b = capture([&](yr_save_load& s) { wsWriteRec95(s, r); });
        WsDraftingRecord back;
        Bytes copy = b;
        Mem in(copy.data(), copy.size(), 0);
        wa_read_drafting_settings(in, back);
        EXPECT_EQ(back.f(84), c.expected) << c.i13;
    }
}

TEST_F(SettingsSection, FileFormFixtureReads)
{
    makeArea(0, {&kWsFeatureB, &kWsFeatureD});
    WaSettingsRecords& r = records();
    fill(r);
    char path[] = "/tmp/ws_fixtureXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::remove(path);
    {
        apf_file out(path);
        ASSERT_EQ(wa_write_settings_section(out, 0), 0);
        ASSERT_EQ(out.finish(), 0);
    }
    wa_settings_records_reset(r);
    {
        apf_file in(path, 0);
        unsigned code = 0;
        in.read_code(code);
        ASSERT_EQ(code, 2u);
        EXPECT_EQ(wa_read_settings_section(in), 0);
    }
    std::remove(path);
    EXPECT_EQ(r.view.displayWord, 0xABCDu);
    EXPECT_EQ(r.view.mirror.enable[2], 1);
    EXPECT_EQ(r.drafting.f(130), 0.25f);
}

TEST_F(SettingsSection, CopyGoesThroughMemory)
{
    makeArea(0, {});
    WaSettingsRecords source;
    fill(source);
    WaSettingsRecords target;
    ASSERT_EQ(wa_copy_settings(source, target), 0);
    EXPECT_EQ(target.view.i29, 3);
    EXPECT_EQ(target.text.i3[3], 17);
    EXPECT_STREQ(target.entries[5].i1, "Front");
    EXPECT_EQ(target.drafting.i181, 4.5f);
    EXPECT_EQ(target.attributes.i26, 9);
    EXPECT_EQ(target.flags.i13, 8.0f);
}

#include "model/params/yrp_store.h"

TEST_F(SettingsSection, ConstrainedViewOrientations)
{
    const int constrained = yrp_src_nam("EP_CONSTRAINED_VIEWS"), usa = yrp_src_nam("EP_VIEW_USA");
    ASSERT_NE(constrained, 0);
    ASSERT_NE(usa, 0);
    const int keptConstrained = yrp_giv(constrained), keptUsa = yrp_giv(usa);
    struct Case {
        int kind, constrained, usa, first;
        int expected[kWsViews];
    } cases[] = {
        {0, 1, 0, 0, {7, 4, 2, 0, 0}},
        {0, 1, 1, 0, {2, 0, 7, 5, 0}},
        {0, 0, 1, 0, {0, 0, 0, 0, 0}},
        {0, 1, 1, 3, {0, 0, 0, 0, 0}}, // the first int of items 26-36 is not 0
        {1, 1, 1, 0, {0, 0, 0, 0, 0}}, // a drawing
    };
    for (const Case& c : cases) {
        makeArea(c.kind, {&kWsFeatureB});
        yrp_set_giv(constrained, c.constrained);
        yrp_set_giv(usa, c.usa);
        records().view.i26 = c.first;
        const Bytes b = writeSection(0);
        ASSERT_EQ(readSection(b), 0);
        for (int v = 0; v < kWsViews; ++v) {
            EXPECT_EQ(records().view.orientation[0][v], c.expected[v]) << c.usa << " view " << v;
            EXPECT_EQ(records().view.orientation[1][v], c.expected[v]);
        }
    }
    yrp_set_giv(constrained, keptConstrained);
    yrp_set_giv(usa, keptUsa);
}

TEST_F(SettingsSection, LengthScaling)
{
    makeArea(0, {});
    WaSettingsRecords& r = records();
    r.drafting.i1 = 1, r.drafting.s(120) = 0;  // scaled
    r.drafting.i3[1] = 1, r.drafting.s(119) = 1; // kept
    r.drafting.i13 = 2, r.drafting.i181 = 3, r.drafting.f(87) = 4;
    r.drafting.f(83) = 5, r.drafting.s(135) = 1; // kept
    r.text.older1[1] = 6, r.text.i12 = 7;
    r.view.i7[4][1] = 8, r.view.i37[2] = 9, r.view.i15[0][5] = 10, r.view.i11[1] = 11; // i11 kept
    wa_scale_settings_lengths(10);
    wa_scale_grid_settings(2);
    EXPECT_EQ(r.drafting.i1, 10);
    EXPECT_EQ(r.drafting.i3[1], 1);
    EXPECT_EQ(r.drafting.i13, 20);
    EXPECT_EQ(r.drafting.i181, 30);
    EXPECT_EQ(r.drafting.f(87), 40);
    EXPECT_EQ(r.drafting.f(83), 5);
    EXPECT_EQ(r.text.older1[1], 60);
    EXPECT_EQ(r.text.i12, 70);
    EXPECT_EQ(r.view.i7[4][1], 16);
    EXPECT_EQ(r.view.i37[2], 18);
    EXPECT_EQ(r.view.i15[0][5], 20);
    EXPECT_EQ(r.view.i11[1], 11);
}
