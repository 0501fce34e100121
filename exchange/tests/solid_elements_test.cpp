#include "exchange/geometry/entity_add.h"
#include "exchange/geometry/solid_elements.h"
#include "kernel/base/pt3d.h"
#include "model/edb/edb.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

namespace {

TEST(SolidElements, SolidsKeepTheirBoxAndMarkTheirElements)
{
    TestArea area(0);
    area.setCurrent();
    int a = 0, b = 0;
    ASSERT_EQ(yrAddPt(Pt3d(1, 2, 3), 0, a), 0);
    ASSERT_EQ(yrAddPt(Pt3d(4, 5, 6), 0, b), 0);
    const int vertices[] = {a, b};
    const int edges[] = {0};
    int solid = 0, value = 0;
    ASSERT_EQ(yr_sol_create(0, nullptr, 1, edges, 2, vertices, 0, &solid, &value), 0);
    ASSERT_GT(solid, 0);
    EXPECT_EQ(ent_type_of(solid), 151);
    for (int v : vertices) {
        short mask = 0;
        int word = 0;
        edb_str_inq_value_mask(v, &mask, &word);
        EXPECT_NE(std::uint32_t(word) & kSolidElementMark, 0u);
    }
    // Only a solid answers; the list may be empty.
    EXPECT_EQ(eco3_get_solid1(solid, 0), 0);
    EXPECT_EQ(eco3_get_solid1(a, 0), -1);
    EXPECT_EQ(eco3_set_solid1(a, 0), -1);

    std::int16_t s = 9;
    std::int32_t w = 9;
    float box[6] = {};
    ASSERT_EQ(eco3_get_solid1(solid, kSolidReqHeader, &s, &w, kSolidReqBox, box, 0), 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(w, 0);
    const float stored[6] = {0, 1, 0, 1, 0, 1};
    ASSERT_EQ(eco3_set_solid1(solid, kSolidReqBox, stored, 0), 0);
    ASSERT_EQ(eco3_get_solid1(solid, kSolidReqBox, box, 0), 0);
    EXPECT_EQ(std::memcmp(box, stored, sizeof box), 0);

    // Without a topology store the lists cannot be read.
    int nf = 5, ne = 5, nv = 5;
    int *f = nullptr, *e = nullptr, *v = nullptr;
    EXPECT_EQ(eco3_get_solid1(solid, kSolidReqLists, &nf, &f, &ne, &e, &nv, &v, 0), 1026);
    EXPECT_EQ(nf + ne + nv, 0);
    EXPECT_EQ(f, nullptr);
}

TEST(SolidElements, ClearedRecordsHoldEmptyNames)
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
