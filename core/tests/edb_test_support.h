// Work-area doubles and display and temporary-entity doubles for the tests
// of the entity database and the entity parameters.
#pragma once

#include "model/edb/edb.h"
#include "model/seams/assembly_neighbours.h"
#include "model/seams/display_neighbours.h"
#include "model/seams/work_area.h"

#include <gtest/gtest.h>

#include <vector>

// A work area owning its entity table.
struct TestArea {
    EdbTable table;
    yrw_area_s area;
    TestArea() { area.edbTable = &table; }
};

// A display structure that counts its references and refreshes.
class RecordingYdl : public IYdlStruct {
public:
    unsigned refs = 1;
    int refreshes = 0;
    int clears = 0;
    float box[6] = {1, 0, 1, 0, 1, 0}; // empty
    std::vector<IYdlStruct*> elements;
    int elementKind = 0;
    YdlOwner own;

    unsigned addRef() override { return ++refs; }
    unsigned release() override { return --refs; }
    void getBox(float b[6]) override
    {
        for (int i = 0; i < 6; ++i)
            b[i] = box[i];
    }
    void refresh() override { ++refreshes; }
    int count() override { return static_cast<int>(elements.size()); }
    IYdlStruct* elementAt(int p) override
    {
        return p >= 0 && p < count() ? elements[static_cast<std::size_t>(p)] : nullptr;
    }
    void add(IYdlStruct* e) override { elements.push_back(e); }
    void remove(IYdlStruct* e) override { std::erase(elements, e); }
    void clear() override
    {
        ++clears;
        elements.clear();
    }
    int kind() override { return elementKind; }
    YdlOwner* owner() override { return &own; }
};

// An assembly temporary whose leaf lives in another work area.
class TestAssyTemp : public AssyTempEnt {
public:
    yrw_area_s* leafArea = nullptr;
    int leaf = 0;
    std::vector<int> path;
    double scale = 1.0;

    yrw_area_s* getWarea() const override { return leafArea; }
    int getLeaf() const override { return leaf; }
    void getPath(std::vector<int>& out) const override { out = path; }
    double getScale() const override { return scale; }
};

// Selects a work area for the test and resets the database's process state.
struct EdbFixture : ::testing::Test {
    TestArea main;
    void SetUp() override
    {
        ydl_context_reset();
        edb_set_change_hook(nullptr);
        yrw_area_select(&main.area);
    }
    void TearDown() override
    {
        ydl_context_reset();
        edb_set_change_hook(nullptr);
        yrw_area_roles_clear();
    }
    // An entity with a value mask in another work area and an assembly
    // temporary here standing for it; the temporary's handle.
    int makeLeafTemp(TestArea& leafArea, TestAssyTemp& assy, int mask)
    {
        yrw_area_select(&leafArea.area);
        assy.leafArea = &leafArea.area;
        assy.leaf = make(mask);
        yrw_area_select(&main.area);
        int t = 0;
        EXPECT_EQ(edb_temp_new_handle(&assy, &t), 0);
        return t;
    }
    // Creates an entity with a value mask; its handle.
    static int make(int mask = 41, std::uint32_t value = 0x0000000F)
    {
        int h = 0, i = 0;
        EXPECT_EQ(edb_str_create(nullptr, 0, &h, &i), 0);
        EdbStruct* s = edb_str_find(h);
        s->mask = static_cast<std::int16_t>(mask);
        s->value = value;
        return h;
    }
};
