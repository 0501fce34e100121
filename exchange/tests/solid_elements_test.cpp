#include "exchange/geometry/entity_add.h"
#include "exchange/geometry/legacy_records.h"
#include "exchange/geometry/solid_elements.h"
#include "kernel/base/pt3d.h"
#include "model/edb/edb.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A work area with two points and two lines between them.
struct SolidFixture : ::testing::Test {
    TestArea area{0};
    int p[2] = {0, 0};
    int line[2] = {0, 0};
    void SetUp() override
    {
        area.setCurrent();
        ASSERT_EQ(yrAddPt(Pt3d(1, 2, 3), 0, p[0]), 0);
        ASSERT_EQ(yrAddPt(Pt3d(4, -5, 6), 0, p[1]), 0);
        const float a[6] = {1, 2, 3, 4, -5, 6};
        const float b[6] = {-7, 0, 0, 1, 1, 1};
        ASSERT_EQ(yr_cv_add_line(a, 0, &line[0]), 0);
        ASSERT_EQ(yr_cv_add_line(b, 0, &line[1]), 0);
    }
    static std::uint32_t valueOf(int h)
    {
        short mask = 0;
        int word = 0;
        edb_str_inq_value_mask(h, &mask, &word);
        return std::uint32_t(word);
    }
    struct Lists {
        int nf = -1, ne = -1, nv = -1;
        int *f = nullptr, *e = nullptr, *v = nullptr;
        ~Lists()
        {
            std::free(f);
            std::free(e);
            std::free(v);
        }
        int read(int solid) { return eco3_get_solid1(solid, kSolidReqLists, &nf, &f, &ne, &e, &nv, &v, 0); }
        static std::vector<int> of(int n, const int* a) { return a ? std::vector<int>(a, a + n) : std::vector<int>{}; }
    };
};

TEST_F(SolidFixture, ElementsGoThroughTheDisplayStructureWithBoxAndMark)
{
    const int vertices[] = {p[0], p[1]};
    const int edges[] = {line[0], 0, line[1]};
    int solid = 0, value = 0;
    ASSERT_EQ(yr_sol_create(0, nullptr, 3, edges, 2, vertices, 0, &solid, &value), 0);
    ASSERT_GT(solid, 0);
    EXPECT_EQ(ent_type_of(solid), 151);
    for (int h : {p[0], p[1], line[0], line[1]})
        EXPECT_NE(valueOf(h) & kSolidElementMark, 0u) << h;

    // The structure lists vertices and edges by type; the 0 edge added nothing.
    Lists l;
    ASSERT_EQ(l.read(solid), 0);
    EXPECT_EQ(l.nf, 0);
    EXPECT_EQ(l.f, nullptr); // an empty list is not written
    EXPECT_EQ(Lists::of(l.ne, l.e), (std::vector<int>{line[0], line[1]}));
    EXPECT_EQ(Lists::of(l.nv, l.v), (std::vector<int>{p[0], p[1]}));

    // The stored box is the union of the elements' boxes.
    float box[6] = {};
    ASSERT_EQ(eco3_get_solid1(solid, kSolidReqBox, box, 0), 0);
    EXPECT_FLOAT_EQ(box[0], -7);
    EXPECT_FLOAT_EQ(box[1], 4);
    EXPECT_FLOAT_EQ(box[2], -5);
    EXPECT_FLOAT_EQ(box[3], 2);
    EXPECT_FLOAT_EQ(box[4], 0);
    EXPECT_FLOAT_EQ(box[5], 6);

    // Only a solid answers; the list may be empty.
    EXPECT_EQ(eco3_get_solid1(solid, 0), 0);
    EXPECT_EQ(eco3_get_solid1(p[0], 0), -1);
    EXPECT_EQ(eco3_set_solid1(p[0], 0), -1);
    std::int16_t s = 9;
    std::int32_t w = 9;
    ASSERT_EQ(eco3_get_solid1(solid, kSolidReqHeader, &s, &w, 0), 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(w, 0);
}

TEST_F(SolidFixture, SettingTheListsRebuildsTheStructureAndItsBox)
{
    const int vertices[] = {p[0]};
    int solid = 0, value = 0;
    ASSERT_EQ(yr_sol_create(0, nullptr, 0, nullptr, 1, vertices, 0, &solid, &value), 0);

    // A text-like entity referenced by the structure is not an element.
    int other = 0, index = 0;
    ASSERT_EQ(edb_str_create(nullptr, 0, &other, &index), 0);
    ASSERT_EQ(edb_str_define(190, 0xF), 0);
    ASSERT_EQ(edb_str_close(), 0);

    const int faces[] = {other};
    const int edges[] = {line[1]};
    const int verts[] = {p[1]};
    ASSERT_EQ(eco3_set_solid1(solid, kSolidReqLists, 1, faces, 1, edges, 1, verts, 0), 0);
    Lists l;
    ASSERT_EQ(l.read(solid), 0);
    EXPECT_EQ(l.nf, 0);
    EXPECT_EQ(Lists::of(l.ne, l.e), std::vector<int>{line[1]});
    EXPECT_EQ(Lists::of(l.nv, l.v), std::vector<int>{p[1]}); // the old vertex is gone
    float box[6] = {};
    ASSERT_EQ(eco3_get_solid1(solid, kSolidReqBox, box, 0), 0);
    EXPECT_FLOAT_EQ(box[0], -7);
    EXPECT_FLOAT_EQ(box[5], 6);

    // The update from a record does the same and keeps the solid.
    EclBodyTopology record;
    EclClearBodyTopology(&record);
    int recordVertices[] = {p[0], p[1]};
    record.nVertices = 2;
    record.vertices = recordVertices;
    ASSERT_EQ(yr_sol_update_topo(solid, &record, 1), 0);
    Lists m;
    ASSERT_EQ(m.read(solid), 0);
    EXPECT_EQ(m.ne, 0);
    EXPECT_EQ(Lists::of(m.nv, m.v), (std::vector<int>{p[0], p[1]}));
    EXPECT_EQ(yr_sol_update_topo(p[0], &record, 0), -1);
}

TEST_F(SolidFixture, ABoxNeverStoredIsComputedOnceAndKept)
{
    const int edges[] = {line[0]};
    int solid = 0, value = 0;
    ASSERT_EQ(yr_sol_create(0, nullptr, 1, edges, 0, nullptr, 0, &solid, &value), 0);
    ASSERT_EQ(edb_str_truncate_data(solid, 0), 0);
    float box[6] = {};
    ASSERT_EQ(eco3_get_solid1(solid, kSolidReqBox, box, 0), 0);
    EXPECT_FLOAT_EQ(box[0], 1);
    EXPECT_FLOAT_EQ(box[1], 4);
    int size = 0;
    ASSERT_EQ(edb_str_inq_attr_size(solid, &size), 0);
    EXPECT_EQ(size, 24);

    // A stored box is read as stored.
    const float stored[6] = {0, 1, 0, 1, 0, 1};
    ASSERT_EQ(eco3_set_solid1(solid, kSolidReqBox, stored, 0), 0);
    ASSERT_EQ(eco3_get_solid1(solid, kSolidReqBox, box, 0), 0);
    EXPECT_EQ(std::memcmp(box, stored, sizeof box), 0);
}

TEST_F(SolidFixture, WithoutStructureTheListsComeFromTheTopologyStore)
{
    // A solid record with no display structure and no body cell.
    int solid = 0, index = 0;
    const float empty[6] = {FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX};
    ASSERT_EQ(edb_str_create(empty, 24, &solid, &index), 0);
    ASSERT_EQ(edb_str_set_value_mask(solid, 151, 0xF), 0);
    int sentinel[1] = {7};
    Lists l;
    l.f = l.e = l.v = nullptr;
    int* untouched = sentinel;
    EXPECT_EQ(eco3_get_solid1(solid, kSolidReqLists, &l.nf, &untouched, &l.ne, &l.e, &l.nv, &l.v, 0),
              kSolidNoBody);
    EXPECT_EQ(l.nf + l.ne + l.nv, 0);
    EXPECT_EQ(untouched, sentinel);

    int nf = 0, ne = 0, nv = 0;
    int *f = nullptr, *e = nullptr, *v = nullptr;
    EXPECT_EQ(yr_sol_get_cell_geoms(solid, &nf, &f, &ne, &e, &nv, &v), kSolidNoBody);
    EXPECT_EQ(f, nullptr);
    std::vector<int> surfaces;
    EXPECT_EQ(yr_get_solid_srf(solid, surfaces), kSolidNoBody);
    EXPECT_TRUE(surfaces.empty());
    // Item 0 always matches; without a body nothing else does.
    EXPECT_EQ(yr_sol_is_from_item(0, solid, 0), 0);
    EXPECT_EQ(yr_sol_is_from_item(0, solid, 12), 1);
    EXPECT_EQ(yr_sol_is_from_item(1, solid, 12), 1);

    // Setting the lists gives the solid its first structure.
    const int verts[] = {p[0]};
    ASSERT_EQ(eco3_set_solid1(solid, kSolidReqLists, 0, nullptr, 0, nullptr, 1, verts, 0), 0);
    Lists m;
    ASSERT_EQ(m.read(solid), 0);
    EXPECT_EQ(Lists::of(m.nv, m.v), std::vector<int>{p[0]});
}

TEST_F(SolidFixture, MadeFromARecordTheElementsAreShownOnlyThroughTheSolid)
{
    ASSERT_EQ(edb_str_is_linked(p[0]), 1);
    EclBodyTopology record;
    EclClearBodyTopology(&record);
    int verts[] = {p[0]};
    int edges[] = {0, line[0]};
    record.nVertices = 1;
    record.vertices = verts;
    record.nEdges = 2;
    record.edges = edges;
    int solid = 0;
    ASSERT_EQ(yr_sol_create_from_topo(&record, 0x100, &solid), 0);
    EXPECT_EQ(edb_str_is_linked(p[0]), 0);
    EXPECT_EQ(edb_str_is_linked(line[0]), 0);
    EXPECT_EQ(edb_str_is_linked(solid), 1);
    Lists l;
    ASSERT_EQ(l.read(solid), 0);
    EXPECT_EQ(Lists::of(l.ne, l.e), std::vector<int>{line[0]});
}

TEST(SolidRecords, ClearedRecordsHoldEmptyNames)
{
    EclBodyTopology r;
    std::memset(&r, 0x55, sizeof r);
    EXPECT_EQ(EclClearBodyTopology(&r), 0);
    ASSERT_NE(r.name, nullptr);
    ASSERT_NE(r.name2, nullptr);
    EXPECT_STREQ(r.name, "");
    EXPECT_STREQ(r.name2, "");
    EXPECT_EQ(r.nFaces + r.nEdges + r.nVertices, 0);
    EXPECT_EQ(r.faces, nullptr);
}

} // namespace
