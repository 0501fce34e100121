#include "exchange/sections/drafting_snapshot.h"

#include "exchange/sections/entity_section.h"
#include "model/edb/edb.h"
#include "model/storage/bin_area.h"
#include "model/storage/settings_records.h"
#include "section_streams.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

using section_streams::capture;

// Reads a snapshot; the status and whether every byte was taken.
std::pair<int, bool> readSnapshot(Bytes bytes, int type, const double* scale = nullptr)
{
    bin_area in(bytes.data(), bytes.size(), 0);
    const int rc = wa_read_drafting_snapshot(in, type, scale);
    return {rc, in.position() == int(bytes.size())};
}

class DraftingSnapshot : public ::testing::Test {
protected:
    void SetUp() override { area_.setCurrent(); }
    void setVersion(int v) { area_.area()->version = short(v); }
    WaSettingsRecords& r() { return *wa_settings_current(); }
    TestArea area_{0};
};

} // namespace

TEST_F(DraftingSnapshot, CurrentLayoutsRoundTrip)
{
    struct Case {
        int type;
        int version;
    } cases[] = {{197, 1652}, {198, 1652}, {170, 1651}, {121, 1638}, {190, 1652}, {32, 1652}};
    for (const Case& c : cases) {
        setVersion(c.version);
        wa_settings_records_reset(r());
        r().drafting.i13 = 2.5f;
        r().drafting.s(92) = 7;
        r().drafting.s(140) = 3;
        r().drafting.f(83) = 1.5f;
        r().text.i8 = 0.75f;
        r().flags.i12 = 4;
        wa_dimension_text(c.type) = "<>";
        const Bytes b = capture([&](yr_save_load& s) { EXPECT_EQ(wa_write_drafting_snapshot(s, c.type), 0); });
        wa_settings_records_reset(r());
        wa_dimension_text(c.type).clear();
        const auto [rc, all] = readSnapshot(b, c.type);
        EXPECT_EQ(rc, 0) << c.type;
        EXPECT_TRUE(all) << c.type;
        const bool symbol = c.type == 197 || c.type == 198;
        EXPECT_EQ(r().drafting.s(92), 7) << c.type;
        EXPECT_EQ(r().drafting.i13, symbol ? 2.5f : 1.0f) << c.type;
        EXPECT_EQ(r().flags.i12, symbol ? 4 : 0) << c.type;
        EXPECT_EQ(r().drafting.s(140), wa_is_dimension_type(c.type) ? 3 : 0) << c.type;
        EXPECT_EQ(r().text.i8, (c.type == 121 || c.type == 190) ? 0.75f : 0.0f) << c.type;
        EXPECT_EQ(wa_dimension_text(c.type), symbol ? "" : "<>") << c.type;
    }
}

TEST_F(DraftingSnapshot, FontAlreadyInASlot)
{
    setVersion(1652);
    r().text.i3[4] = 33; // slot 5
    r().text.i2 = 1;
    const Bytes b = capture([&](yr_save_load& s) {
        WsTextRecord saved = r().text;
        r().text.i2 = 5;
        wa_write_drafting_snapshot(s, 197);
        r().text = saved;
    });
    int16_t before[16];
    std::memcpy(before, r().text.i3, sizeof before);
    ASSERT_EQ(readSnapshot(b, 197).first, 0);
    EXPECT_EQ(r().text.i2, 5);
    EXPECT_EQ(std::memcmp(before, r().text.i3, sizeof before), 0);

    // A font in no slot takes the first free one.
    r().text.i3[0] = 1;
    for (int k = 1; k < 16; ++k)
        r().text.i3[k] = k == 4 ? 33 : (k < 3 ? int16_t(k + 1) : 0);
    EXPECT_EQ(font_slot_of(44), 4);
    EXPECT_EQ(r().text.i3[3], 44);
    EXPECT_EQ(font_slot_of(-2), 1);
}

TEST_F(DraftingSnapshot, ScaleOnlyWithALoadScale)
{
    setVersion(1652);
    r().drafting.f(87) = 2.0f;
    r().drafting.s(146) = 1;
    r().drafting.i148_151[0][0] = 3.0f;
    const Bytes b = capture([&](yr_save_load& s) { wa_write_drafting_snapshot(s, 170); });
    ASSERT_EQ(readSnapshot(b, 170).first, 0);
    EXPECT_EQ(r().drafting.f(87), 2.0f);
    EXPECT_EQ(r().drafting.i148_151[0][0], 3.0f);
    const double ten = 10.0;
    ASSERT_EQ(readSnapshot(b, 170, &ten).first, 0);
    EXPECT_EQ(r().drafting.f(87), 20.0f);
    EXPECT_EQ(r().drafting.i148_151[0][0], 30.0f);
}

// The legacy head, written as an older program did.
void writeHead(yr_save_load& s, int version, int16_t font)
{
    if (version >= 804)
        s << int16_t(6);
    const float six[6] = {1, 2, 3, 4, 5, 6};
    s.write_floats(6, six);
    s << int16_t(3) << font;
    if (version >= 1558)
        s << 1 << 0 << 1;
    if (version >= 1560)
        s << 0.5f << 2 << 3;
    if (version >= 1562)
        s << 4 << 0.25f;
    s << int16_t(0); // item 52
    if (version >= 900) {
        s.write_text("iso");
        s << int16_t(1) << int16_t(2) << int16_t(3) << int16_t(4);
    }
    if (version >= 906)
        s << int16_t(5);
    if (version >= 900)
        s.write_text("gost");
}

TEST_F(DraftingSnapshot, LegacyLayouts)
{
    // A 1651 symbol reads the legacy head and the symbol rows.
    setVersion(1651);
    const Bytes symbol = capture([](yr_save_load& s) {
        writeHead(s, 1651, 12);
        s << 7.0f << 8.0f << 9.0f << 0x0305;  // item 3's first float, items 1, 2, 10
        s << int16_t(1);                     // item 120
        s << int16_t(2) << 0.5f << 0.75f;    // items 105, 131, 132
        s << 1 << 2 << 3;                    // record 89 items 1 to 3
    });
    auto [rc, all] = readSnapshot(symbol, 197);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(all);
    EXPECT_EQ(r().drafting.i3[0], 7.0f);
    EXPECT_EQ(r().drafting.i10, 0x0305);
    EXPECT_EQ(r().drafting.s(120), 1);
    EXPECT_STREQ(r().drafting.i97, "gost");
    EXPECT_EQ(r().text.i3[r().text.i2 - 1], 12);
    EXPECT_EQ(r().flags.i3, 3);
    EXPECT_EQ(r().text.i12, 0.25f);

    // Type 121 ends after the head; an older dimension layout is refused.
    setVersion(1637);
    const Bytes head = capture([](yr_save_load& s) { writeHead(s, 1637, 1); });
    std::tie(rc, all) = readSnapshot(head, 121);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(all);
    EXPECT_EQ(readSnapshot(head, 170).first, kEntBadCode);

    // Below 900 the texts are empty and item 92 is 2.
    setVersion(850);
    const Bytes old = capture([](yr_save_load& s) {
        writeHead(s, 850, 1);
        s << 1.0f << 1.0f << 1.0f << 0;
    });
    std::tie(rc, all) = readSnapshot(old, 197);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(all);
    EXPECT_EQ(r().drafting.s(92), 2);
    EXPECT_STREQ(r().drafting.i91, "");
}

TEST_F(DraftingSnapshot, SymbolEntityKeepsItsOwnSettings)
{
    WaSettingsRecords& current = r();
    // The symbol is made with its own settings, then the work area's change.
    current.drafting.i1 = 11.0f;
    current.text.i4 = 9;
    WaSymbolRecord sym;
    std::strcpy(sym.name, "ARROW");
    sym.a[2] = 1.0f;
    const Bytes block = wa_pack_symbol(sym);
    WaSectionRecord sec;
    std::strcpy(sec.name, "A-A");
    sec.points = {0, 0, 1, 1};
    sec.j[3] = 4;
    const Bytes sblock = wa_pack_section(sec);
    current.drafting.i1 = 22.0f;
    current.text.i4 = 1;
    int h = 0, i = 0;
    for (auto [type, b] : {std::pair{197, &block}, std::pair{198, &sblock}}) {
        edb_str_create(b->data(), int(b->size()), &h, &i);
        edb_str_set_value_mask(h, type, 0);
        edb_str_set_disp_flags(h, 0x10000000);
    }
    Bytes out(1 << 16);
    int written = 0;
    {
        bin_area s(out.data(), out.size(), 1);
        ASSERT_EQ(wa_write_entity_section(s), 0);
        written = s.position();
    }
    out.resize(size_t(written));
    EXPECT_EQ(current.drafting.i1, 22.0f); // restored after writing

    TestArea target(0);
    target.setCurrent();
    wa_settings_current()->drafting.i1 = 33.0f;
    bin_area in(out.data(), out.size(), 0);
    unsigned code = 0;
    in.read_code(code);
    ASSERT_EQ(wa_read_entity_section(in), 0);
    EXPECT_EQ(wa_settings_current()->drafting.i1, 33.0f); // restored after reading
    int size = 0;
    void* data = nullptr;
    edb_str_inq_data(edb_str_inq_id(1), &size, &data);
    WaSettingsRecords packed;
    ASSERT_TRUE(wa_unpack_symbol_settings(static_cast<unsigned char*>(data), size, 197, packed));
    EXPECT_EQ(packed.drafting.i1, 11.0f);
    EXPECT_EQ(packed.text.i4, 9);
    WaSymbolRecord back;
    ASSERT_TRUE(wa_unpack_symbol(static_cast<unsigned char*>(data), size, back));
    EXPECT_STREQ(back.name, "ARROW");
    EXPECT_EQ(back.a[2], 1.0f);
    edb_str_inq_data(edb_str_inq_id(2), &size, &data);
    WaSectionRecord sback;
    ASSERT_TRUE(wa_unpack_section(static_cast<unsigned char*>(data), size, sback));
    EXPECT_STREQ(sback.name, "A-A");
    EXPECT_EQ(sback.points, sec.points);
    EXPECT_EQ(sback.j[3], 4);
    yrw_area_select(area_.area());
}
