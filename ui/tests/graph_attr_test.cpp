// Graphic attributes of surface entities, the attributes common to the
// faces of a body, tessellation settings and entity tolerances.
#include "core/tests/edb_test_support.h"

#include "ui/display/entity_handles.h"
#include "ui/display/graph_attr.h"
#include "ui/graphics/ydl_builders.h"
#include "ui/seams/graph_attr_neighbours.h"

#include "model/params/yrp_store.h"

#include "kernel/base/box.h"
#include "kernel/base/what.h"
#include "kernel/curves/line3d.h"
#include "kernel/surfaces/plane_srf.h"

#include <vector>

namespace {

std::vector<int> g_faces;
int facesOfBody(int, std::vector<int>& out)
{
    out = g_faces;
    return 0;
}

struct GraphAttr : EdbFixture {
    EntGraphAttr saved{};
    void SetUp() override
    {
        EdbFixture::SetUp();
        getCurrentGraphAttr(&saved);
    }
    void TearDown() override
    {
        for (int i = 1; i <= edb_inq_n_ptabind(); ++i)
            if (What* w = edb_str_at(i)->what)
                What::deleteObj(w);
        setCurrentGraphAttr(&saved);
        yrBodyFaceSurfacesHook = nullptr;
        g_faces.clear();
        yrp_reset_store();
        EdbFixture::TearDown();
    }
    static int plane(double err = 1e-9)
    {
        auto* s = new PlaneSrf(Pt3d(0, 0, 0, err), Vect3d(1, 0, 0), Vect3d(0, 1, 0));
        int id = 0;
        EXPECT_EQ(yrAddSrf(s, 0, id), 0);
        return id;
    }
    static EntGraphAttr sample(float tolerance1)
    {
        EntGraphAttr r{1, 2, 3, 4, {5, 6, 7, 8, 9}, 0, tolerance1, 0.5f, 0.25f};
        return r;
    }
};

TEST_F(GraphAttr, UntrimmedSurfacesKeepTwentyEightBytesAndTakeTheCurrentWord)
{
    const int s = plane();
    EntGraphAttr current = sample(0.1f);
    current.toleranceWord = 0.75f;
    setCurrentGraphAttr(&current);
    EntGraphAttr mine = sample(0.3f);
    ASSERT_EQ(entWriteGraphAttr(s, &mine), 0);
    int size = 0;
    ASSERT_EQ(edb_str_inq_attr_size(s, &size), 0);
    EXPECT_EQ(size, ENT_GRAPH_ATTR_UNTRIMMED);
    EntGraphAttr back{};
    ASSERT_EQ(entReadGraphAttr(s, &back), 0);
    EXPECT_EQ(back.marker, -1);
    EXPECT_EQ(back.tolerance1, 0.3f);
    EXPECT_EQ(back.toleranceWord, 0.75f);
    // Only the marker differs.
    mine.toleranceWord = 0.75f;
    EXPECT_EQ(graphAttrEqual(&back, &mine), 1);
    back.setting[4] = 10;
    EXPECT_EQ(graphAttrEqual(&back, &mine), 0);
    EXPECT_DOUBLE_EQ(boxRelTolerance(Box3d(-3, 1, 0, 2, 0, 0), 1e-6), 4e-6);
}

TEST_F(GraphAttr, FacesOfABodyShareTheirRecordOrNot)
{
    const int a = plane(), b = plane(), c = plane();
    const EntGraphAttr same = sample(0.1f), other = sample(0.2f);
    for (int s : {a, b, c})
        ASSERT_EQ(entWriteGraphAttr(s, &same), 0);
    EntGraphAttr current = sample(0.9f);
    setCurrentGraphAttr(&current);
    EntGraphAttr out{};
    EXPECT_EQ(commonFaceGraphAttr(a, &out), 1); // no body
    yrBodyFaceSurfacesHook = facesOfBody;
    struct Case {
        std::vector<int> faces;
        int result;
        float tolerance1; // of the record answered
    };
    const int unknown = 9999; // no entity: its type cannot be read
    for (const Case& k : {Case{{a, b, c}, 0, 0.1f}, Case{{a, unknown, c}, 0, 0.1f}, Case{{unknown, a}, 1, 0.9f},
                          Case{{}, 0, 0.9f}}) {
        g_faces = k.faces;
        out = EntGraphAttr{};
        EXPECT_EQ(commonFaceGraphAttr(a, &out), k.result) << k.faces.size();
        EXPECT_EQ(out.tolerance1, k.tolerance1) << k.faces.size();
    }
    ASSERT_EQ(entWriteGraphAttr(c, &other), 0);
    g_faces = {a, b, c};
    EXPECT_EQ(commonFaceGraphAttr(a, &out), 1);
}

TEST_F(GraphAttr, TessellationSettingsFromParametersOrDefaults)
{
    // A parameter the store cannot read takes its default; one it holds
    // gives its value.
    const int codes[5] = {20796, 20797, 20798, 20799, 20800};
    const int defaults[5] = {0, 2, 1, 25, 25};
    TessSettings d{}, p{};
    p.marker = 5;
    ASSERT_EQ(readTessDefaults(&d), 0);
    ASSERT_EQ(readTessParams(&p), 0);
    EXPECT_EQ(d.marker, -1);
    EXPECT_EQ(p.marker, 0);
    for (int i = 0; i < 5; ++i) {
        int v = 0;
        const bool readable = yrp_get_giv(codes[i], &v) == 0;
        EXPECT_EQ(d.setting[i], readable ? v : defaults[i]) << i;
        EXPECT_EQ(p.setting[i], readable ? v : 0) << i;
    }
    double r = 0;
    EXPECT_EQ(d.value1, yrp_get_gdv(57387, &r) == 0 ? static_cast<float>(r) : 0.15f);
    EXPECT_EQ(d.value2, yrp_get_gdv(57386, &r) == 0 ? static_cast<float>(r) : 0.15f);
}

TEST_F(GraphAttr, TolerancesRaisedAndReadByEntityType)
{
    int point = 0, curve = 0;
    ASSERT_EQ(yrAddPt(Pt3d(1, 2, 3, 1e-9), 0, point), 0);
    ASSERT_EQ(yrAddCv3d(new Line3d(Pt3d(0, 0, 0), Vect3d(1, 0, 0)), 0, curve), 0);
    const int surface = plane(1e-9);
    for (int h : {point, curve, surface}) {
        const double before = entityTolerance(h);
        ASSERT_GT(before, 0) << h;
        // Not raised below the present error, raised above it.
        ASSERT_EQ(raiseEntityTolerance(h, before / 2), 0);
        EXPECT_EQ(entityTolerance(h), before) << h;
        ASSERT_EQ(raiseEntityTolerance(h, 1e-4), 0);
        EXPECT_NEAR(entityTolerance(h), 1e-4, 1e-4 * 1e-6) << h;
    }
    EXPECT_EQ(raiseEntityTolerance(9999, 1e-4), 1);
    EXPECT_EQ(entityTolerance(9999), 0);
    EXPECT_EQ(entityTolerance(make(151)), 0);
    EXPECT_EQ(entityTolerance(make(161)), 0); // a profile without members

    // Another type: relative to its display box.
    const int drawn = make(30);
    ASSERT_EQ(edb_str_select(drawn), 0);
    ASSERT_EQ(edb_str_define(30, 0xF), 0);
    const float pts[2][3] = {{-3, 0, 0}, {1, 2, 0}};
    ASSERT_EQ(ydl_add_polyline(2, pts), 0);
    ASSERT_EQ(edb_str_close(), 0);
    EXPECT_DOUBLE_EQ(entityTolerance(drawn), 4 * Zoda::erBP);
    EXPECT_EQ(raiseEntityTolerance(drawn, 1), 0);
    EXPECT_DOUBLE_EQ(entityTolerance(drawn), 4 * Zoda::erBP);
    EXPECT_EQ(entityTolerance(make(31)), 0); // no display box
}

} // namespace
