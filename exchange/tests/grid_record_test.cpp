#include "exchange/sections/grid_record.h"

#include "exchange/sections/settings_section.h"
#include "model/storage/bin_area.h"
#include "section_streams.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

using section_streams::capture;

int readBack(Bytes bytes, GridData& g)
{
    bin_area in(bytes.data(), bytes.size(), 0);
    gridReadRecord(in, g);
    return in.errorWord();
}

GridAttrSet makeSet(int n, int c)
{
    GridAttrSet s;
    s.n = n;
    s.c = c;
    for (int k = 0; k < c; ++k) {
        s.names.push_back("col" + std::to_string(k));
        s.kinds.push_back(k + 1);
    }
    for (int k = 0; k < n * c; ++k)
        s.values.push_back(0.5 * k);
    s.hasTables = true;
    for (int i = 0; i < n; ++i)
        s.tables.push_back({{"t", i, 1.25 * i}});
    return s;
}

GridData surfaceGrid()
{
    GridData g;
    g.dimension = 2;
    g.ids = {1, 2, 3};
    g.set1 = std::make_unique<GridAttrSet>(makeSet(3, 2));
    g.set2 = std::make_unique<GridAttrSet>(makeSet(4, 0)); // c = 0: tables only
    g.elements = {0, 1, 2, 1, 2, 3};
    g.hasNodes = true;
    g.nodes = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1};
    g.hasNormals = true;
    g.normalIndex = {0, 0, 0, 1, 1, 1};
    g.normals = {0, 0, 1, 0, 0, -1};
    g.headerInt = 5;
    g.afterNormals = 6;
    g.trailingInt = 7;
    g.dims[2] = 8;
    g.point[0] = 10, g.pointW = 0.5, g.vector[2] = 1;
    g.set3 = std::make_unique<GridAttrSet>(makeSet(2, 1));
    return g;
}

void expectSame(const GridData& a, const GridData& b)
{
    EXPECT_EQ(a.dimension, b.dimension);
    EXPECT_EQ(a.ids, b.ids);
    EXPECT_EQ(a.elements, b.elements);
    EXPECT_EQ(a.nodes, b.nodes);
    EXPECT_EQ(a.normalIndex, b.normalIndex);
    EXPECT_EQ(a.normals, b.normals);
    EXPECT_EQ(a.headerInt, b.headerInt);
    EXPECT_EQ(a.afterNormals, b.afterNormals);
    EXPECT_EQ(a.trailingInt, b.trailingInt);
    EXPECT_EQ(a.dims[2], b.dims[2]);
    EXPECT_EQ(a.point[0], b.point[0]);
    EXPECT_EQ(a.pointW, b.pointW);
    EXPECT_EQ(a.vector[2], b.vector[2]);
    for (auto [x, y] : {std::pair{a.set1.get(), b.set1.get()}, {a.set2.get(), b.set2.get()},
                        {a.set3.get(), b.set3.get()}}) {
        ASSERT_EQ(!x, !y);
        if (x) {
            EXPECT_EQ(*x, *y);
        }
    }
}

} // namespace

TEST(GridRecord, RoundTripWithAndWithoutBoundary)
{
    const GridData flat = surfaceGrid();
    GridData back;
    ASSERT_EQ(readBack(capture([&](yr_save_load& s) { gridWriteRecord(s, flat); }), back), 0);
    expectSame(flat, back);
    EXPECT_EQ(gridDataCheck(back), 0);

    GridData solid;
    solid.dimension = 3;
    solid.boundary = std::make_unique<GridData>(surfaceGrid());
    solid.ids = {4};
    solid.elements = {0, 1, 2, 3};
    GridData back3;
    ASSERT_EQ(readBack(capture([&](yr_save_load& s) { gridWriteRecord(s, solid); }), back3), 0);
    ASSERT_TRUE(back3.boundary);
    expectSame(*solid.boundary, *back3.boundary);
    EXPECT_EQ(back3.nodes, solid.boundary->nodes); // from the boundary grid
    ASSERT_TRUE(back3.set2);
    EXPECT_EQ(*back3.set2, *solid.boundary->set2);
    EXPECT_EQ(gridDataCheck(back3), 0);
}

TEST(GridRecord, OlderFormats)
{
    TestArea area(0);
    area.setCurrent();
    wa_settings_current()->units.i2[0] = 0.25f;
    const GridData boundary = surfaceGrid();
    // Marker 1002: no boundary flag; a 3D grid still has its boundary.
    const Bytes b1002 = capture([&](yr_save_load& s) {
        s << 1002 << 3;
        gridWriteRecord(s, boundary);
        s << 1 << 4 << 0 << 9; // N, M, R, header int
        s << 42;
        s << 0 << 0;           // no sets
        const int e[4] = {0, 1, 2, 3};
        s.write_ints(4, e);
        s << 0 << 11;          // no normals, int
        const double seven[7] = {1, 2, 3, 0, 0, 0, 1};
        s.write_doubles(7, seven);
        s << 0 << 12;          // no third set, trailing int
    });
    GridData g;
    ASSERT_EQ(readBack(b1002, g), 0);
    ASSERT_TRUE(g.boundary);
    EXPECT_EQ(g.ids, std::vector<int>{42});
    EXPECT_EQ(g.trailingInt, 12);
    EXPECT_EQ(g.nodes, boundary.nodes);

    // A legacy record with f2: one column "CODE"; rows of three get the
    // fourth value from the unit settings.
    const Bytes legacy = capture([](yr_save_load& s) {
        s << 2;                                // dimension
        s << 2 << 3 << 2 << 0 << 1 << 5;       // N, M, R, f1, f2, header int
        const int ids[2] = {7, 8}, el[3] = {0, 1, 0};
        s.write_ints(2, ids), s.write_ints(3, el);
        const double rows[6] = {1, 2, 3, 4, 5, 6};
        s.write_doubles(6, rows);
        const double codes[2] = {3.5, 4.5};
        s.write_doubles(2, codes);
    });
    GridData l;
    ASSERT_EQ(readBack(legacy, l), 0);
    ASSERT_TRUE(l.set1);
    EXPECT_EQ(l.set1->names, std::vector<std::string>{"CODE"});
    EXPECT_EQ(l.set1->kinds, std::vector<int>{1});
    EXPECT_EQ(l.set1->values, (std::vector<double>{3.5, 4.5}));
    EXPECT_EQ(l.nodes, (std::vector<double>{1, 2, 3, 0.25, 4, 5, 6, 0.25}));
    EXPECT_EQ(l.vector[1], 1.0);
}

TEST(GridRecord, BadCountsAndBadGrids)
{
    struct Case {
        const char* what;
        std::function<void(yr_save_load&)> body;
        int status;
    } cases[] = {
        {"negative N", [](yr_save_load& s) { s << 1006 << 2 << 0 << -4 << 0 << 0 << 0; }, kGridBadRecord},
        {"N past the end", [](yr_save_load& s) { s << 1006 << 2 << 0 << (1 << 30) << 0 << 0 << 0; }, kArcErrPastEnd},
        {"set with negative columns", [](yr_save_load& s) { s << 1006 << 2 << 0 << 0 << 0 << 0 << 0 << 1 << 3 << -1; },
         kGridBadRecord},
        {"set values past the end",
         [](yr_save_load& s) {
             s << 1006 << 2 << 0 << 0 << 0 << 0 << 0 << 1 << 100000 << 1;
             s.write_text("x");
             s << 1;
         },
         kArcErrPastEnd},
    };
    for (const auto& c : cases) {
        GridData g;
        EXPECT_EQ(readBack(capture(c.body), g), c.status) << c.what;
    }

    struct Check {
        const char* what;
        std::function<void(GridData&)> change;
    } checks[] = {
        {"dimension 0", [](GridData& g) { g.dimension = 0; }},
        {"dimension 4", [](GridData& g) { g.dimension = 4; }},
        {"3D without boundary", [](GridData& g) { g.dimension = 3; }},
        {"short element list", [](GridData& g) { g.elements = {0, 1}; }},
        {"normals without index", [](GridData& g) { g.normalIndex.clear(); }},
        {"index without normals", [](GridData& g) { g.hasNormals = false; }},
    };
    for (const auto& c : checks) {
        GridData g = surfaceGrid();
        c.change(g);
        EXPECT_EQ(gridDataCheck(g), kGridBadRecord) << c.what;
    }
}
