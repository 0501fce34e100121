#include "exchange/sections/display_sections.h"

#include "exchange/storage/warea_archive.h"
#include "model/storage/apf_file.h"
#include "model/storage/bin_area.h"
#include "scenelib/lighting.h"
#include "rasterlib/raster_bitmaps.h"
#include "ui/views/image_objects.h"
#include "section_streams.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

using section_streams::capture;

int readWith(Bytes bytes, int (*reader)(yr_save_load&), const LoadContext* context = nullptr)
{
    bin_area in(bytes.data(), bytes.size(), 0);
    in.setLoadContext(context);
    return reader(in);
}

void writeColour(yr_save_load& s, int tag)
{
    for (int k = 0; k < 3; ++k) {
        const unsigned char rgb[3] = {(unsigned char)tag, 2, 3};
        s.write_bytes(3, rgb);
    }
    s << 0.5 << 1.5 << tag << 2.5;
}

void writeSet(yr_save_load& s, const char* name, unsigned standard)
{
    s << int(2);
    s.write_text(name);
    s << 2u;
    for (int k = 0; k < 2; ++k) {
        writeColour(s, 10 + k);
        s.write_text("steel");
        s << 7.0;
    }
    const unsigned char special[6] = {1, 2, 3, 4, 5, 6};
    s.write_bytes(3, special), s.write_bytes(3, special + 3);
    s << int(9) << standard;
    for (unsigned k = 0; k < standard; ++k)
        writeColour(s, int(k));
    s.write_code(254);
}

char gNamedSet[64] = "Pastel";

class DisplaySections : public ::testing::Test {
protected:
    void SetUp() override
    {
        area_.setCurrent();
        colorSetFactoryReset();
        apfArchiveServicesReset();
        apfArchiveServices().textParam = [](int code, unsigned capacity, char* out) {
            std::snprintf(out, capacity, "%s%d", gNamedSet, code);
        };
    }
    void TearDown() override
    {
        apfArchiveServicesReset();
        colorSetFactoryReset();
        colorSetRemoveArea(area_.area());
    }
    TestArea area_{0};
};

} // namespace

TEST_F(DisplaySections, ColourSetNamesAndCounts)
{
    struct Case {
        int version;
        const char* stored;
        unsigned standard;
        int status;
        const char* name;
    } cases[] = {
        {1103, "Default", kYrStandardColours, 0, "BlueDark"},
        {1104, "Default", kYrStandardColours, 0, "Default"},
        {1501, "Default", kYrStandardColours, 0, "BlueDark"},
        {1503, "Default", kYrStandardColours, 0, "Default"},
        {1103, "Night", kYrStandardColours, 0, "Night"},
        {1652, "Night", kYrStandardColours - 1, 3, nullptr},
    };
    for (const Case& c : cases) {
        area_.area()->version = short(c.version);
        colorSetRemoveArea(area_.area());
        const Bytes b = capture([&](yr_save_load& s) { writeSet(s, c.stored, c.standard); });
        EXPECT_EQ(readWith(b, wa_read_colorset_section), c.status) << c.version << c.stored;
        if (!c.name)
            continue;
        const YrColorset* set = colorSetOfArea(area_.area());
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->name, c.name);
        ASSERT_EQ(set->documentColours.size(), 2u);
        EXPECT_EQ(set->documentColours[1].colour.i, 11);
        EXPECT_EQ(set->documentColours[1].material.name, "steel");
        EXPECT_EQ(set->special[1].g, 5);
        EXPECT_EQ(set->value, 9);
        EXPECT_EQ(set->standard[kYrStandardColours - 1].i, kYrStandardColours - 1);
    }
    area_.area()->version = 1652;
}

TEST_F(DisplaySections, ColourSetFailures)
{
    // A document-colour count beyond the stream ends in its read error.
    const Bytes huge = capture([](yr_save_load& s) {
        s << int(2);
        s.write_text("X");
        s << 0xFFFFFFFFu;
    });
    EXPECT_EQ(readWith(huge, wa_read_colorset_section), kArcErrPastEnd);
    // The factory's refusals.
    const Bytes good = capture([](yr_save_load& s) { writeSet(s, "N", kYrStandardColours); });
    colorSetFactory().makeRgb = [](unsigned char, unsigned char, unsigned char) -> YrRgb* { return nullptr; };
    EXPECT_EQ(readWith(good, wa_read_colorset_section), 2);
    colorSetFactoryReset();
    colorSetFactory().makeColour = []() -> YrColour* { return nullptr; };
    EXPECT_EQ(readWith(good, wa_read_colorset_section), 4);
    colorSetFactoryReset();
    colorSetFactory().makeSet = []() -> YrColorset* { return nullptr; };
    EXPECT_EQ(readWith(good, wa_read_colorset_section), 1);
    // A set by name only: the name parameter of the work-area kind.
    colorSetFactoryReset();
    colorSetEnsureArea(area_.area());
    const Bytes byName = capture([](yr_save_load& s) {
        s << int(1);
        s.write_code(254);
    });
    EXPECT_EQ(readWith(byName, wa_read_colorset_section), 0);
    EXPECT_EQ(colorSetOfArea(area_.area()), nullptr);
    EXPECT_EQ(colorSetNameOfArea(area_.area()), "Pastel12347");
}

namespace {

void writeLight(yr_save_load& s, int type, float x, const char* name)
{
    s << type << int(1);
    const unsigned char colour[4] = {9, 8, 7, 6};
    s.write_bytes(4, colour);
    const float pos[3] = {x, 2 * x, 3 * x}, dir[3] = {0, 1, 0};
    s.write_floats(3, pos), s.write_floats(3, dir);
    s << 30.0 << 0.25 << 100.0 << int(0) << int(1);
    s.write_text(name);
}

} // namespace

TEST_F(DisplaySections, LightsCurrentLayoutAndScale)
{
    const Bytes b = capture([](yr_save_load& s) {
        s << int(4) << int(3);
        const unsigned char ambient[4] = {1, 2, 3, 4};
        s.write_bytes(4, ambient);
        s << 0.5 << 0.75 << 1.5f;
        float m[12] = {};
        m[11] = 8;
        s.write_floats(12, m);
        writeLight(s, 1, 5, "stored headlight"); // only its switch counts
        writeLight(s, 0, 1, "Sun");
        writeLight(s, 2, 2, "Spot");
        s.write_code(254);
    });
    LoadContext inch;
    inch.set(1, 25.4);
    ASSERT_EQ(readWith(b, [](yr_save_load& s) { return wa_read_lights_section(s, 0); }, &inch), 0);
    IGfxLighting* l = wa_area_lighting(area_.area());
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->lights.size(), 3u);
    EXPECT_EQ(l->lights[0].name, "Headlight");
    EXPECT_EQ(l->lights[0].type, 0);
    EXPECT_EQ(l->ambient[3], 4);
    EXPECT_EQ(l->matrix[11], 8.0f);
    EXPECT_EQ(l->lights[1].name, "Sun");
    EXPECT_FLOAT_EQ(l->lights[1].position[2], 3.0f * 25.4f);
    EXPECT_FLOAT_EQ(l->lights[2].position[0], 2.0f * 25.4f);
    EXPECT_DOUBLE_EQ(l->lights[2].range, 100.0 * 25.4);
    EXPECT_DOUBLE_EQ(l->lights[1].range, 100.0); // a directional light keeps its range

    // A nested work area keeps no light attributes.
    ASSERT_EQ(readWith(b, [](yr_save_load& s) { return wa_read_lights_section(s, 1); }), 0);
    EXPECT_EQ(wa_area_lighting(area_.area()), nullptr);
}

TEST_F(DisplaySections, LightsOlderLayout)
{
    const Bytes b = capture([](yr_save_load& s) {
        s << int(3) << short(1) << 2.0f;
        for (int i = 0; i < 16; ++i) {
            float xyz[12];
            for (int k = 0; k < 12; ++k)
                xyz[k] = float(k); // x0..x3, y0..y3, z0..z3
            s.write_floats(12, xyz);
            const float cone = i == 0 ? 200.0f : 60.0f, f1 = i == 1 ? 0.0f : 0.5f, f2 = 3.0f;
            s << cone << f1 << f2;
            const float three[3] = {};
            s.write_floats(3, three);
            s << short(i == 2 ? 7 : 1) << short(1);
        }
        s << short(1);
        s.write_code(254);
    });
    ASSERT_EQ(readWith(b, [](yr_save_load& s) { return wa_read_lights_section(s, 0); }), 0);
    IGfxLighting* l = wa_area_lighting(area_.area());
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->lights.size(), 17u);
    EXPECT_EQ(l->lights[0].on, 0);
    EXPECT_EQ(l->lights[1].type, 1);        // cone 200 became 180: positional
    EXPECT_DOUBLE_EQ(l->lights[1].cone, 90.0);
    EXPECT_EQ(l->lights[2].type, 2);        // spot
    EXPECT_DOUBLE_EQ(l->lights[2].range, 6000.0);
    EXPECT_EQ(l->lights[3].type, 0);        // kind 7 became 0
    EXPECT_DOUBLE_EQ(l->lights[4].range, 0.95 / (0.5 * 0.05));
    EXPECT_DOUBLE_EQ(l->lights[4].factor, 1.0); // clamped
    EXPECT_FLOAT_EQ(l->lights[4].position[0], 1.0f); // the second vector
    EXPECT_FLOAT_EQ(l->lights[4].position[1], 5.0f);
    EXPECT_FLOAT_EQ(l->lights[4].direction[2], 8.0f); // the first vector
    EXPECT_EQ(l->stateFlag, 1);
}

TEST_F(DisplaySections, ImageSection)
{
    int (*saved)() = wa_images_load_switch;
    // Off: skipped to its end code (the file form can seek).
    char path[] = "/tmp/img_fixtureXXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    std::remove(path);
    {
        apf_file out(path);
        out << int(0) << int(2);
        out.write_code(241);
        out << 3.5;
        out.write_code(242);
        out.write_code(254);
        out << int(77);
        ASSERT_EQ(out.finish(), 0);
    }
    wa_images_load_switch = [] { return 0; };
    {
        apf_file in(path, 0);
        EXPECT_EQ(wa_read_images_section(in), 0);
        int after = 0;
        in >> after;
        EXPECT_EQ(after, 77);
    }
    std::remove(path);

    wa_images_load_switch = [] { return 1; };
    struct Case {
        int external, count;
        bool endCode;
        int status;
    } cases[] = {{0, 0, true, 0}, {1, 0, false, 0}, {0, 2, true, kArcErrBadCode}, {0, -1, true, kArcErrBadCode}};
    for (const Case& c : cases) {
        const Bytes b = capture([&](yr_save_load& s) {
            s << c.external << c.count;
            if (c.endCode)
                s.write_code(254);
        });
        EXPECT_EQ(readWith(b, wa_read_images_section), c.status) << c.external << c.count;
    }

    // Two image records between their codes become two image objects of
    // the current work area, identifiers and scales kept.
    {
        YrImageObject first, second;
        first.identifier = 5;
        first.scale = 2.0;
        second.identifier = 9;
        first.source = rl_bitmap_new(4, 3);
        second.source = rl_bitmap_new(2, 2);
        ASSERT_TRUE(first.source && second.source);
        const Bytes b = capture([&](yr_save_load& s) {
            s << int(0) << int(2);
            for (const YrImageObject* im : {&first, &second}) {
                s.write_code(241);
                ASSERT_EQ(imageWriteRecord(*im, &s), 0);
                s.write_code(242);
            }
            s.write_code(254);
        });
        EXPECT_EQ(readWith(b, wa_read_images_section), 0);
        ASSERT_EQ(image_count(area_.area()), 2);
        const YrImageObject* a = image_next(area_.area(), nullptr);
        ASSERT_NE(a, nullptr);
        const YrImageObject* c = image_next(area_.area(), const_cast<YrImageObject*>(a));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(a->identifier, 5);
        EXPECT_EQ(a->scale, 2.0);
        EXPECT_EQ(c->identifier, 9);
        while (YrImageObject* im = image_next(area_.area(), nullptr))
            image_delete(area_.area(), im);
        rl_bitmap_free(first.source);
        rl_bitmap_free(second.source);
    }
    wa_images_load_switch = saved;
}
