#include "exchange/sections/section_writers.h"

#include "exchange/sections/display_sections.h"
#include "exchange/storage/warea_archive.h"
#include "exchange/workareas/work_area.h"
#include "model/storage/bin_area.h"
#include "model/storage/load_errors.h"
#include "scenelib/lighting.h"
#include "section_streams.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using section_streams::capture;

// Reads a section written by a writer: its code, then the reader.
int readBack(Bytes bytes, int code, int (*reader)(yr_save_load&))
{
    bin_area in(bytes.data(), bytes.size(), 0);
    unsigned found = 0;
    in.read_code(found);
    EXPECT_EQ(found, unsigned(code));
    return reader(in);
}

YrColorset sampleSet()
{
    YrColorset set;
    set.name = "Night";
    for (int k = 0; k < 2; ++k) {
        YrDocColour d;
        d.colour.c[2] = YrRgb{10, 20, (unsigned char)(30 + k)};
        d.colour.d1 = 0.5 + k;
        d.colour.i = 7 + k;
        d.colour.d3 = -2.25;
        d.material = YrMaterial{k ? "brass" : "steel", 1.5 * k};
        set.documentColours.push_back(d);
    }
    set.special[1] = YrRgb{4, 5, 6};
    set.value = 9;
    set.standard[kYrStandardColours - 1].i = 42;
    set.standard[3].c[0] = YrRgb{1, 2, 3};
    return set;
}

class SectionWriters : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousTop_ = yrw_area_top();
        yrw_area_set_top(main_.area());
        area_.setCurrent();
        colorSetFactoryReset();
    }
    void TearDown() override
    {
        colorSetFactoryReset();
        colorSetRemoveArea(area_.area());
        colorSetRemoveArea(main_.area());
        colorSetRemoveArea(target_.area());
        yrw_area_set_top(previousTop_);
    }
    yrw_area_s* previousTop_ = nullptr;
    TestArea main_{0}, area_{0}, target_{0};
};

} // namespace

TEST_F(SectionWriters, ColourSetRoundTripsFromTheAreaOrTheMainOne)
{
    for (bool own : {true, false}) {
        colorSetRemoveArea(area_.area());
        colorSetRemoveArea(target_.area());
        yrw_area_s* holder = own ? area_.area() : main_.area();
        colorSetEnsureArea(holder);
        ASSERT_EQ(colorSetApplyArea(holder, sampleSet()), 0);
        area_.setCurrent();
        const Bytes b = capture([](yr_save_load& s) { EXPECT_EQ(wa_write_colorset_section(s), 0); });
        target_.setCurrent();
        ASSERT_EQ(readBack(b, 16, wa_read_colorset_section), 0) << own;
        const YrColorset* back = colorSetOfArea(target_.area());
        ASSERT_NE(back, nullptr);
        const YrColorset want = sampleSet();
        EXPECT_EQ(back->name, want.name);
        ASSERT_EQ(back->documentColours.size(), 2u);
        EXPECT_EQ(back->documentColours[1].colour.c[2].b, 31);
        EXPECT_EQ(back->documentColours[1].colour.i, 8);
        EXPECT_DOUBLE_EQ(back->documentColours[1].colour.d1, 1.5);
        EXPECT_DOUBLE_EQ(back->documentColours[0].colour.d3, -2.25);
        EXPECT_EQ(back->documentColours[1].material.name, "brass");
        EXPECT_DOUBLE_EQ(back->documentColours[1].material.value, 1.5);
        EXPECT_EQ(back->special[1].b, 6);
        EXPECT_EQ(back->value, 9);
        EXPECT_EQ(back->standard[kYrStandardColours - 1].i, 42);
        EXPECT_EQ(back->standard[3].c[0].g, 2);
        colorSetRemoveArea(holder);
    }
}

TEST_F(SectionWriters, ColourSetRefusalsEndWithoutTheEndCode)
{
    struct Case {
        const char* what;
        void (*breakFactory)(YrColorsetFactory&);
        bool withColours;
        int status;
    } cases[] = {
        {"no set", [](YrColorsetFactory& f) { f.makeSet = []() -> YrColorset* { return nullptr; }; }, true, 1},
        {"no document colour", [](YrColorsetFactory& f) { f.makeDocColour = []() -> YrDocColour* { return nullptr; }; }, true, 1},
        {"no material", [](YrColorsetFactory& f) { f.makeMaterial = []() -> YrMaterial* { return nullptr; }; }, true, 1},
        {"no rgb (colour record)", [](YrColorsetFactory& f) { f.makeRgb = [](unsigned char, unsigned char, unsigned char) -> YrRgb* { return nullptr; }; }, true, 1},
        {"no rgb (specials)", [](YrColorsetFactory& f) { f.makeRgb = [](unsigned char, unsigned char, unsigned char) -> YrRgb* { return nullptr; }; }, false, 2},
        {"no standard colour", [](YrColorsetFactory& f) { f.makeColour = []() -> YrColour* { return nullptr; }; }, true, 3},
    };
    for (const Case& c : cases) {
        colorSetFactoryReset();
        YrColorset set = sampleSet();
        if (!c.withColours)
            set.documentColours.clear();
        colorSetEnsureArea(area_.area());
        ASSERT_EQ(colorSetApplyArea(area_.area(), set), 0);
        c.breakFactory(colorSetFactory());
        int status = -1;
        const Bytes b = capture([&](yr_save_load& s) { status = wa_write_colorset_section(s); });
        EXPECT_EQ(status, c.status) << c.what;
        colorSetFactoryReset();
        target_.setCurrent();
        EXPECT_NE(readBack(b, 16, wa_read_colorset_section), 0) << c.what; // no end code
        area_.setCurrent();
    }
    // Neither the area nor the main area has a set of its own: the set is
    // attached by name again on reading.
    colorSetRemoveArea(area_.area());
    colorSetRemoveArea(main_.area());
    const Bytes byName = capture([](yr_save_load& s) { EXPECT_EQ(wa_write_colorset_section(s), 0); });
    const Bytes expected = capture([](yr_save_load& s) {
        s.write_section(16);
        s << int(1);
        s.write_code(254);
    });
    EXPECT_EQ(byName, expected);
    // Missing colours in the record writers.
    capture([](yr_save_load& s) {
        EXPECT_EQ(colorsetWriteRGB(s, nullptr), 1);
        EXPECT_EQ(colorsetWriteColour(s, nullptr), 1);
    });
}

TEST_F(SectionWriters, LightsOfAModelRoundTrip)
{
    IGfxLighting* l = lights_create_defaults();
    area_.area()->view->lighting = l;
    l->ambient[2] = 77;
    l->value1 = 0.25;
    l->value3 = 3.5f;
    l->matrix[10] = -4;
    l->lights.resize(3);
    l->lights[0].on = 0;
    l->lights[1].type = 1;
    l->lights[1].name = "Lamp";
    l->lights[1].position[1] = 12;
    l->lights[2].type = 2;
    l->lights[2].cone = 15;
    l->lights[2].range = 600;
    l->lights[2].flag2 = 1;
    l->lights[2].name = "Spot";
    const Bytes b = capture([](yr_save_load& s) { EXPECT_EQ(wa_write_lights_section(s), 0); });
    area_.area()->view->lighting = nullptr;
    lights_destroy(l);

    target_.setCurrent();
    ASSERT_EQ(readBack(b, 17, [](yr_save_load& s) { return wa_read_lights_section(s, 0); }), 0);
    const IGfxLighting* back = wa_area_lighting(target_.area());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->lights.size(), 3u);
    EXPECT_EQ(back->ambient[2], 77);
    EXPECT_DOUBLE_EQ(back->value1, 0.25);
    EXPECT_FLOAT_EQ(back->value3, 3.5f);
    EXPECT_FLOAT_EQ(back->matrix[10], -4.0f);
    EXPECT_EQ(back->lights[0].on, 0);
    EXPECT_EQ(back->lights[0].name, "Headlight");
    EXPECT_EQ(back->lights[1].name, "Lamp");
    EXPECT_FLOAT_EQ(back->lights[1].position[1], 12.0f);
    EXPECT_EQ(back->lights[2].type, 2);
    EXPECT_DOUBLE_EQ(back->lights[2].cone, 15.0);
    EXPECT_DOUBLE_EQ(back->lights[2].range, 600.0);
    EXPECT_EQ(back->lights[2].flag2, 1);
    if (IGfxLighting* t = wa_area_lighting(target_.area())) {
        target_.area()->view->lighting = nullptr;
        lights_destroy(t);
    }
}

TEST_F(SectionWriters, LightsOfADrawingOrWithoutAttributesAreKindOne)
{
    const Bytes expected = capture([](yr_save_load& s) {
        s.write_section(17);
        s << int(1);
        s.write_code(254);
    });
    TestArea drawing(1);
    drawing.setCurrent();
    IGfxLighting* l = lights_create_defaults();
    if (drawing.area()->view)
        drawing.area()->view->lighting = l;
    EXPECT_EQ(capture([](yr_save_load& s) { EXPECT_EQ(wa_write_lights_section(s), 0); }), expected);
    if (drawing.area()->view)
        drawing.area()->view->lighting = nullptr;
    lights_destroy(l);
    area_.setCurrent();
    ASSERT_EQ(wa_area_lighting(area_.area()), nullptr);
    EXPECT_EQ(capture([](yr_save_load& s) { EXPECT_EQ(wa_write_lights_section(s), 0); }), expected);
}
