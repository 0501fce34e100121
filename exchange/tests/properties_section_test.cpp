#include "exchange/sections/properties_section.h"

#include "exchange/workareas/work_area.h"
#include "model/storage/bin_area.h"
#include "section_streams.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using section_streams::capture;

// Entities that exist unless listed as missing; records what was done.
class FakeEntities : public PropEntities {
public:
    std::set<int> missing;
    std::vector<std::pair<int, std::int32_t>> attributes;
    std::vector<std::pair<int, int>> dropped;
    std::set<int> textures;

    int setAttribute(int entity, std::int32_t handle) override
    {
        if (missing.count(entity))
            return 517;
        attributes.emplace_back(entity, handle);
        return 0;
    }
    void dropProperty(int owner, int property) override { dropped.emplace_back(owner, property); }
    int entityType(int) override { return 7; }
    std::shared_ptr<void> resolveTexture(int id) override
    {
        if (!textures.count(id))
            return nullptr;
        return std::make_shared<int>(id);
    }
};

struct ClassSpec {
    std::string name;
    int entity = 0;
    int kind = 1;
    int count = 0;
    int flags = 0;
};

void writeClass(yr_save_load& s, int version, const ClassSpec& c)
{
    s.write_code(80);
    if (version >= 908)
        s << int(c.name.size() + 1);
    s.write_text(c.name.c_str());
    s << 3;
    s.write_text("ab");
    s << 0;
    s << c.entity << c.kind << (c.kind == 1 ? 4 : c.kind == 2 ? 8 : 0) << c.count;
    s << c.flags << 11 << 12;
    if (c.kind == 1)
        s << -5 << 5;
    else if (c.kind == 2)
        s << -1.5 << 2.5;
    else if (c.kind == 3)
        s << 64;
    s.put(char(0));
}

// A property head; the value follows from the caller.
void writePropertyHead(yr_save_load& s, int entity, int owner, int kind, int size, int count)
{
    s.write_code(81);
    s << 1 << entity << owner << kind << size << count << 0 << 0;
}

void writeIntProperty(yr_save_load& s, int entity, int owner, int value)
{
    writePropertyHead(s, entity, owner, 1, 4, 1);
    s << value;
    s.put(char(0));
}

class PropertiesSection : public ::testing::Test {
protected:
    void SetUp() override
    {
        area_.setCurrent();
        area_.area()->version = 1700;
        wa_set_prop_entities(&entities_);
    }
    void TearDown() override
    {
        wa_set_prop_entities(nullptr);
        propStoreRemoveArea(area_.area());
    }
    // Reads the section (its code included) and keeps what was printed.
    int read(const Bytes& bytes)
    {
        Bytes copy = bytes;
        bin_area in(copy.data(), copy.size(), 0);
        unsigned code = 0;
        in.read_code(code);
        EXPECT_EQ(code, 5u);
        testing::internal::CaptureStdout();
        const int rc = wa_read_props_section(in);
        printed_ = testing::internal::GetCapturedStdout();
        return rc;
    }
    Bytes section(const std::function<void(yr_save_load&)>& records)
    {
        return capture([&](yr_save_load& s) {
            s.write_section(5);
            records(s);
            s.write_code(254);
        });
    }
    PropStore& store() { return propStoreOf(area_.area()); }

    TestArea area_{0};
    FakeEntities entities_;
    std::string printed_;
};

} // namespace

TEST_F(PropertiesSection, EmptySectionIsSilent)
{
    EXPECT_EQ(read(section([](yr_save_load&) {})), 0);
    EXPECT_EQ(printed_, "");
    EXPECT_TRUE(store().classes.empty());
}

TEST_F(PropertiesSection, RecordsAreTiedToTheirEntitiesByObjectHandles)
{
    const Bytes b = section([](yr_save_load& s) {
        writeClass(s, 1700, {"weight", 100, 2, 1});
        writePropertyHead(s, 101, 50, 2, 8, 1);
        s << 3.25;
        s.put(char(0));
        writeClass(s, 1700, {"tags", 200, 1, 2});
        writeIntProperty(s, 201, 50, 4);
        writeIntProperty(s, 202, 51, 9);
    });
    ASSERT_EQ(read(b), 0);
    EXPECT_EQ(printed_, "");
    ASSERT_EQ(store().classes.size(), 2u);
    const PropClassRecord& weight = store().classes.front();
    EXPECT_EQ(weight.name, "weight");
    EXPECT_EQ(weight.extra1, "ab");
    EXPECT_EQ(weight.realMin, -1.5);
    EXPECT_EQ(weight.realMax, 2.5);
    const PropClassRecord& tags = store().classes.back();
    EXPECT_EQ(tags.intMin, -5);
    EXPECT_EQ(tags.intMax, 5);
    ASSERT_EQ(tags.properties.size(), 2u);
    EXPECT_EQ(tags.properties.front().entity, 201); // file order kept
    EXPECT_EQ(tags.properties.back().entity, 202);
    // Every entity's attribute word is a handle that finds its own record.
    ASSERT_EQ(entities_.attributes.size(), 5u);
    for (const auto& [entity, handle] : entities_.attributes) {
        const void* o = store().object(handle);
        ASSERT_NE(o, nullptr) << entity;
        if (entity % 100 == 0)
            EXPECT_EQ(static_cast<const PropClassRecord*>(o)->entity, entity);
        else
            EXPECT_EQ(static_cast<const PropRecord*>(o)->entity, entity);
    }
    double v = 0;
    std::memcpy(&v, weight.properties.front().slot, sizeof v);
    EXPECT_EQ(v, 3.25);
}

TEST_F(PropertiesSection, LossesAreReportedOnceWithTotals)
{
    entities_.missing = {100, 301};
    const Bytes b = section([](yr_save_load& s) {
        writeClass(s, 1700, {"gone", 100, 1, 2});
        writeIntProperty(s, 101, 50, 1);
        writeIntProperty(s, 102, 51, 2);
        writeClass(s, 1700, {"kept", 300, 1, 2});
        writeIntProperty(s, 301, 52, 3);
        writeIntProperty(s, 302, 53, 4);
    });
    ASSERT_EQ(read(b), 0);
    EXPECT_EQ(printed_, "\n\n***WARNIG. User defined class and/or properties lost\n\n"
                        "Lost user defined class gone\n"
                        "Lost user defined property (class kept, property id 301, entity id 52, entity type 7)\n"
                        "\n"
                        "Total class lost        : 1\n"
                        "Total properties deleted: 2\n"
                        "Total properties lost   : 1\n");
    // The lost class's properties lose their relation and entity.
    EXPECT_EQ(entities_.dropped, (std::vector<std::pair<int, int>>{{50, 101}, {51, 102}}));
    ASSERT_EQ(store().classes.size(), 1u);
    const PropClassRecord& kept = store().classes.front();
    EXPECT_EQ(kept.name, "kept");
    EXPECT_EQ(kept.count, 1);
    ASSERT_EQ(kept.properties.size(), 1u);
    EXPECT_EQ(kept.properties.front().entity, 302);
    // The handles of the dropped records find nothing any more.
    for (const auto& [entity, handle] : entities_.attributes) {
        if (entity == 101 || entity == 102) {
            EXPECT_EQ(store().object(handle), nullptr);
        }
    }
}

TEST_F(PropertiesSection, PropertyLostFirstStillPrintsTheHeaderOnce)
{
    entities_.missing = {201, 300};
    const Bytes b = section([](yr_save_load& s) {
        writeClass(s, 1700, {"a", 200, 1, 1});
        writeIntProperty(s, 201, 50, 1);
        writeClass(s, 1700, {"b", 300, 1, 0});
    });
    ASSERT_EQ(read(b), 0);
    EXPECT_EQ(printed_, "\n\n***WARNIG. User defined class and/or properties lost\n\n"
                        "Lost user defined property (class a, property id 201, entity id 50, entity type 7)\n"
                        "Lost user defined class b\n"
                        "\n"
                        "Total class lost        : 1\n"
                        "Total properties deleted: 0\n"
                        "Total properties lost   : 1\n");
    ASSERT_EQ(store().classes.size(), 1u);
    EXPECT_EQ(store().classes.front().count, 0);
}

TEST_F(PropertiesSection, NameFormAndComponentFlagFollowTheFileVersion)
{
    const struct {
        int version;
        const char* name;
        int flags;
    } cases[] = {
        {907, "YR_COMP_NAME", 0x2000},  {907, "other", 0},  {908, "YR_COMP_SECT", 0x2001},
        {909, "YR_COMP_NAME", 0x2000},  {909, "YR_COMP_NAMEX", 0}, {910, "YR_COMP_NAME", 0},
        {910, "YR_COMP_SECT", 1},
    };
    for (const auto& c : cases) {
        propStoreRemoveArea(area_.area());
        area_.area()->version = short(c.version);
        const int given = std::string(c.name) == "YR_COMP_SECT" ? 1 : 0;
        const Bytes b = section([&](yr_save_load& s) { writeClass(s, c.version, {c.name, 100, 1, 0, given}); });
        ASSERT_EQ(read(b), 0) << c.version << c.name;
        ASSERT_EQ(store().classes.size(), 1u);
        EXPECT_EQ(store().classes.front().name, c.name) << c.version;
        EXPECT_EQ(store().classes.front().flags, c.flags) << c.version << c.name;
        EXPECT_EQ(store().classes.front().intMax, 5) << c.version << c.name; // aligned after the name
    }
}

TEST_F(PropertiesSection, ValuesInlineOrInBlocks)
{
    const Bytes b = section([](yr_save_load& s) {
        writeClass(s, 1700, {"t", 100, 3, 2});
        writePropertyHead(s, 101, 50, 3, 5, 1);
        s.write_text("abcd");
        s.put(char(0));
        writePropertyHead(s, 102, 50, 3, 20, 1);
        s.write_text("a text of nineteen.");
        s.put(char(0));
        writeClass(s, 1700, {"n", 200, 1, 1});
        writePropertyHead(s, 201, 50, 1, 12, 3);
        const int v[3] = {7, 8, 9};
        s.write_ints(3, v);
        s.put(char(0));
    });
    ASSERT_EQ(read(b), 0);
    const PropClassRecord& t = store().classes.front();
    const PropRecord& small = t.properties.front();
    EXPECT_TRUE(small.inlineValue);
    EXPECT_EQ(small.size, 8);
    EXPECT_STREQ(reinterpret_cast<const char*>(small.slot), "abcd");
    const PropRecord& large = t.properties.back();
    EXPECT_FALSE(large.inlineValue);
    EXPECT_EQ(large.size, 20);
    EXPECT_STREQ(reinterpret_cast<const char*>(large.block.data()), "a text of nineteen.");
    const PropRecord& ints = store().classes.back().properties.front();
    ASSERT_EQ(ints.block.size(), 12u);
    int back[3] = {};
    std::memcpy(back, ints.block.data(), sizeof back);
    EXPECT_EQ(back[2], 9);
}

TEST_F(PropertiesSection, TexturePropertiesKeepTheirTextureOrAreDeleted)
{
    entities_.textures = {9};
    auto texture = [](yr_save_load& s, int entity, int id) {
        writePropertyHead(s, entity, 50, 1, 12, 3);
        const int v[3] = {0, 0, id};
        s.write_ints(3, v);
        s.put(char(0));
    };
    const Bytes b = section([&](yr_save_load& s) {
        writeClass(s, 1700, {"YR_TXT_INT", 100, 1, 2});
        texture(s, 101, 9);
        texture(s, 102, 10);
    });
    ASSERT_EQ(read(b), 0);
    const PropClassRecord& c = store().classes.front();
    ASSERT_EQ(c.properties.size(), 1u);
    EXPECT_EQ(c.count, 1);
    ASSERT_NE(c.properties.front().texture, nullptr);
    EXPECT_EQ(*static_cast<int*>(c.properties.front().texture.get()), 9);
    EXPECT_EQ(entities_.dropped, (std::vector<std::pair<int, int>>{{50, 102}}));
    // A deleted property is no loss: nothing is printed.
    EXPECT_EQ(printed_, "");
}

TEST_F(PropertiesSection, DamagedSectionsEndInACode)
{
    // A property before any class.
    EXPECT_EQ(read(section([](yr_save_load& s) { writeIntProperty(s, 1, 2, 3); })), 0x1000B);
    EXPECT_EQ(printed_, "");
    // An unknown record code, and a code 0.
    EXPECT_EQ(read(section([](yr_save_load& s) { s.write_code(82); })), 0x1002E);
    EXPECT_EQ(read(capture([](yr_save_load& s) {
                  s.write_section(5);
                  s.write_code(0);
              })),
              0x1002E);
    // Lengths and counts beyond what the file holds: no allocation of that
    // size, an error code.
    EXPECT_EQ(read(section([](yr_save_load& s) {
                  s.write_code(80);
                  s << 0x7FFFFFFF;
              })),
              0x1000B);
    EXPECT_NE(read(section([](yr_save_load& s) {
                  writeClass(s, 1700, {"n", 100, 1, 1});
                  writePropertyHead(s, 101, 50, 1, 4, 0x7FFFFFFF);
              })),
              0);
    EXPECT_NE(read(section([](yr_save_load& s) {
                  writeClass(s, 1700, {"n", 100, 1, 1});
                  writePropertyHead(s, 101, 50, 2, 8, 0x3FFFFFFF);
              })),
              0);
    // Every truncation of a good section ends in a code.
    entities_.missing = {100};
    const Bytes good = section([](yr_save_load& s) {
        writeClass(s, 1700, {"gone", 100, 3, 1});
        writePropertyHead(s, 101, 50, 3, 12, 1);
        s.write_text("eleven byte");
        s.put(char(0));
        writeClass(s, 1700, {"kept", 200, 2, 1});
        writePropertyHead(s, 201, 50, 2, 16, 2);
        const double v[2] = {1, 2};
        s.write_doubles(2, v);
        s.put(char(0));
    });
    ASSERT_EQ(read(good), 0);
    for (size_t n = 4; n < good.size(); ++n) {
        propStoreRemoveArea(area_.area());
        EXPECT_NE(read(Bytes(good.begin(), good.begin() + long(n))), 0) << n;
        for (const PropClassRecord& c : store().classes)
            EXPECT_EQ(int(c.properties.size()) <= c.count, true) << n;
    }
    // Random byte flips end in a code or a readable section, never in a
    // crash or a leak (the sanitizer build checks).
    std::mt19937 random(45);
    for (int i = 0; i < 3000; ++i) {
        Bytes flipped = good;
        flipped[4 + random() % (flipped.size() - 4)] ^= static_cast<unsigned char>(1u << (random() % 8));
        propStoreRemoveArea(area_.area());
        read(flipped);
    }
}

TEST_F(PropertiesSection, OnlyMarkedClassesAndPropertiesAreWrittenAndReadBack)
{
    PropClassRecord& text = store().classes.emplace_back();
    text.name = "note";
    text.entity = 100;
    text.kind = 3;
    text.blockLimit = 64;
    text.marked = kPropMarkBit | 5;
    for (const char* value : {"abcd", "a longer text value"}) {
        PropRecord& p = text.properties.emplace_back();
        p.entity = 101 + int(text.properties.size());
        p.owner = 50;
        p.kind = 3;
        p.count = 1;
        p.size = int(std::strlen(value)) + 1;
        p.inlineValue = p.size <= 8;
        if (p.inlineValue)
            std::memcpy(p.slot, value, size_t(p.size));
        else
            p.block.assign(value, value + p.size);
        p.marked = kPropMarkBit;
    }
    PropRecord& unmarkedProperty = text.properties.emplace_back();
    unmarkedProperty.entity = 109;
    unmarkedProperty.kind = 3;
    text.count = 3;
    PropClassRecord& hidden = store().classes.emplace_back();
    hidden.name = "hidden";
    hidden.entity = 200;
    hidden.kind = 1;
    hidden.properties.emplace_back().marked = kPropMarkBit;

    const Bytes b = capture([](yr_save_load& s) { EXPECT_EQ(wa_write_props_section(s), 0); });
    EXPECT_EQ(text.marked, 5u);
    EXPECT_EQ(text.properties.front().marked, 0u);
    EXPECT_EQ(hidden.properties.front().marked, kPropMarkBit); // passed over

    TestArea other(0);
    other.setCurrent();
    other.area()->version = 1700;
    Bytes copy = b;
    bin_area in(copy.data(), copy.size(), 0);
    EXPECT_EQ(in.read_code_value(), 5u);
    ASSERT_EQ(wa_read_props_section(in), 0);
    const PropStore& back = propStoreOf(other.area());
    ASSERT_EQ(back.classes.size(), 1u);
    const PropClassRecord& c = back.classes.front();
    EXPECT_EQ(c.name, "note");
    EXPECT_EQ(c.blockLimit, 64);
    EXPECT_EQ(c.count, 2);
    ASSERT_EQ(c.properties.size(), 2u);
    EXPECT_EQ(c.properties.front().size, 8);
    EXPECT_STREQ(reinterpret_cast<const char*>(c.properties.front().slot), "abcd");
    EXPECT_STREQ(reinterpret_cast<const char*>(c.properties.back().block.data()), "a longer text value");
    propStoreRemoveArea(other.area());
    area_.setCurrent();
}
