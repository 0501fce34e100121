// Geometry entity handles: adders, the attribute block of curves, the
// display samples of conics, resolvers of stored and temporary handles.
#include "core/tests/edb_test_support.h"
#include "kernel/tests/uv_fixtures.h"

#include "ui/display/entity_handles.h"
#include "ui/display/graph_attr.h"
#include "ui/graphics/ydl_cursor.h"
#include "ui/seams/entity_handle_neighbours.h"

#include "kernel/base/kernel_options.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/geom/param_cv3d.h"

#include <cmath>
#include <vector>

namespace {

struct EntityHandles : EdbFixture {
    std::vector<What*> extra; // objects the test must let go of
    void TearDown() override
    {
        // The entities hold one use of their objects.
        for (int i = 1; i <= edb_inq_n_ptabind(); ++i)
            if (What* w = edb_str_at(i)->what)
                What::deleteObj(w);
        for (What* w : extra)
            What::deleteObj(w);
        yrDisplaySettings() = YrDisplaySettings{};
        srfDisplayIsoHook = nullptr;
        assyTempEntPlacementHook = nullptr;
        assyTempEntPlacementChainHook = nullptr;
        EdbFixture::TearDown();
    }
    // The stored curve record of an entity.
    static CvEntAttrs curveRecord(int id)
    {
        int size = 0;
        void* data = nullptr;
        EXPECT_EQ(edb_str_inq_data(id, &size, &data), 0);
        return cvEntAttrsRead(data, size);
    }
    // The type of the first display element, with the structure opened.
    static int firstElement(int id)
    {
        EXPECT_EQ(edb_str_open(id), 0);
        int type = 0;
        ydl_element_set_index(1);
        ydl_element_get_type(&type);
        edb_str_close();
        return type;
    }
};

TEST(ConicSamples, CountsFromRadiusAndTolerance)
{
    const double full = 2 * M_PI;
    EXPECT_EQ(conicSampleCount(10, 0.01, 0, full), 72);
    EXPECT_EQ(conicSampleCount(0.015, 0.01, 0, full), 5);
    EXPECT_EQ(conicSampleCount(1e6, 1e-9, 0, full), 512);
    EXPECT_EQ(conicSampleCount(10, 0.01, 0, 1e-9), 2);
}

TEST(CurveRecord, ReadsOnlyWhatTheBlockHolds)
{
    CvEntAttrs in;
    in.count = 33;
    in.lineType = "DASH";
    in.scale = 2.5f;
    in.flag = 1;
    const std::vector<unsigned char> bytes = cvEntAttrsWrite(in);
    ASSERT_EQ(bytes.size(), 14u);
    const CvEntAttrs whole = cvEntAttrsRead(bytes.data(), 14);
    EXPECT_EQ(whole.count, 33);
    EXPECT_EQ(whole.lineType, "DASH");
    EXPECT_EQ(whole.scale, 2.5f);
    EXPECT_EQ(whole.flag, 1);
    // Cut short: the name still fits, scale and flag do not.
    const CvEntAttrs cut = cvEntAttrsRead(bytes.data(), 9);
    EXPECT_EQ(cut.lineType, "DASH");
    EXPECT_EQ(cut.scale, 1.0f);
    EXPECT_EQ(cut.flag, 0);
    std::vector<unsigned char> lying = bytes;
    lying[2] = 0xFF; // name length 255 in a 14-byte block
    const CvEntAttrs bad = cvEntAttrsRead(lying.data(), 14);
    EXPECT_EQ(bad.lineType, "");
    EXPECT_EQ(bad.scale, 1.0f);
}

TEST_F(EntityHandles, CirclesAreConicsAndLinesPolylines)
{
    struct Case {
        double r;
        int samples;
    };
    for (const Case c : {Case{10, 72}, Case{0.015, 5}}) {
        auto* circle = new Arc3d(c.r);
        int id = 0;
        ASSERT_EQ(yrAddCv3d(circle, 0, id), 0);
        EXPECT_EQ(edb_inq_type(id), 41);
        EXPECT_EQ(curveRecord(id).count, c.samples);
        EXPECT_EQ(firstElement(id), YDL_CONIC);
        EXPECT_EQ(cv3dPtr(id), circle);
        EXPECT_EQ(srfPtr(id), nullptr);
        EXPECT_EQ(pt3dPtr(id), nullptr);
        EXPECT_EQ(whatPtr(id), circle);
        EXPECT_EQ(circle->getUsedCount(), 1);
        EXPECT_TRUE(edb_str_is_linked(id));
    }
    auto* line = new Line3d(Pt3d(0, 0, 0), Vect3d(3, 4, 0));
    int id = 0;
    ASSERT_EQ(yrAddCv3d(line, 0, id), 0);
    EXPECT_EQ(firstElement(id), YDL_POLYLINE);
    EXPECT_EQ(curveRecord(id).count, 2);
    for (int h : {0, -5})
        EXPECT_EQ(cv3dPtr(h), nullptr);
    EXPECT_EQ(srfPtr(0), nullptr);
    EXPECT_EQ(pt3dPtr(0), nullptr);
}

// A line that notes the sharp-points switch its polyline fit runs under.
struct SwitchWatchingLine : Line3d {
    using Line3d::Line3d;
    mutable int seen = -1;
    Status fitByPolyl(int maxPts, int& n, Array<Pt3d>& pts, Array<double>* params, double tol) const override
    {
        seen = GKFitCvByPolylOption::enableSharpPtsCvOnSrf();
        return Line3d::fitByPolyl(maxPts, n, pts, params, tol);
    }
};

TEST_F(EntityHandles, SharpAdderSwitchesTheFitModeForTheCallOnly)
{
    struct Case {
        int before, sharp, seen;
    };
    for (const Case c : {Case{0, 1, 1}, Case{0, 0, 0}, Case{1, 0, 1}, Case{1, 1, 1}}) {
        GKFitCvByPolyl_SharpPts_CvOnSrf keep;
        GKFitCvByPolylOption::m_enableSharpPtsCvOnSrf = c.before;
        auto* line = new SwitchWatchingLine(Pt3d(0, 0, 0), Vect3d(1, 2, 0));
        int id = 0;
        ASSERT_EQ(yrAddCv3dSharp(line, 0, id, c.sharp), 0);
        EXPECT_NE(id, 0);
        EXPECT_EQ(line->seen, c.seen) << c.before << c.sharp;
        EXPECT_EQ(GKFitCvByPolylOption::enableSharpPtsCvOnSrf(), c.before);
    }
}

TEST_F(EntityHandles, NegativeHandlesOnlyResolveThroughTheirTemporary)
{
    TempEnt plain;
    int t = 0;
    ASSERT_EQ(edb_temp_new_handle(&plain, &t), 0);
    ASSERT_EQ(t, -1);
    for (int h = -1; h >= -5; --h) {
        EXPECT_EQ(whatPtr(h), nullptr);
        EXPECT_EQ(cvUVPtr(h), nullptr);
        EXPECT_EQ(cv3dPtr(h), nullptr); // kind 1 is neither assembly nor kernel object
    }
}

TEST_F(EntityHandles, PointsAreCopiedWithAMarker)
{
    const Pt3d p(1, 2, 3);
    int id = 0;
    ASSERT_EQ(yrAddPt(p, 0, id), 0);
    EXPECT_EQ(edb_inq_type(id), 1);
    Pt3d* back = pt3dPtr(id);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, &p);
    EXPECT_EQ(back->z, 3);
    EXPECT_EQ(firstElement(id), YDL_MARKER);
    int index = 0;
    ASSERT_EQ(yrAddIlPt(p, id, index, 1), 0);
    EXPECT_EQ(firstElement(id), YDL_MARKER_ATTR);
    EXPECT_FALSE(edb_str_is_linked(id));
}

TEST_F(EntityHandles, TrimmedSurfacesGetOneBoundaryEntityPerCurve)
{
    auto* plane = new PlaneSrf(Pt3d(0, 0, 0, 1e-9), Vect3d(10, 0, 0), Vect3d(0, 10, 0));
    plane->plim(uvfix::squareWithHole(plane));
    int id = 0;
    ASSERT_EQ(yrAddSrf(plane, 0, id), 0);
    EXPECT_EQ(edb_inq_type(id), 85);
    int size = 0;
    ASSERT_EQ(edb_str_inq_attr_size(id, &size), 0);
    EXPECT_EQ(size, 32);
    EXPECT_EQ(srfPtr(id), plane);
    EXPECT_EQ(cv3dPtr(id), nullptr);
    int edges = 0, trims = 0;
    for (int h = 1; h <= edb_inq_next_handle() - 1; ++h) {
        edges += edb_inq_type(h) == 71;
        trims += edb_inq_type(h) == 75;
    }
    EXPECT_EQ(edges, 4); // the outer square lies on the domain's sides
    EXPECT_EQ(trims, 4); // the hole does not
    const int before = edb_inq_n_ptabind();
    auto* twin = new PlaneSrf(*plane, 1);
    ASSERT_TRUE(twin->isPlim());
    int second = 0;
    ASSERT_EQ(yrAddSrf(twin, 0, second), 0);
    EXPECT_EQ(edb_inq_n_ptabind(), before + 1);
}

TEST_F(EntityHandles, UntrimmedPlanesStoreTwentyEightBytesAndTwoIsolines)
{
    static int seen[2];
    srfDisplayIsoHook = [](int, int a, int b) {
        seen[0] = a;
        seen[1] = b;
    };
    auto* plane = new PlaneSrf(Pt3d(0, 0, 0), Vect3d(1, 0, 0), Vect3d(0, 1, 0));
    int id = 0;
    ASSERT_EQ(yrAddSrf(plane, 0, id), 0);
    EXPECT_EQ(edb_inq_type(id), 81);
    int size = 0;
    edb_str_inq_attr_size(id, &size);
    EXPECT_EQ(size, 28);
    EXPECT_EQ(seen[0], 2);
    EXPECT_EQ(seen[1], 2);
    EntGraphAttr back;
    ASSERT_EQ(entReadGraphAttr(id, &back), 0);
    EXPECT_EQ(back.marker, -1);
}

TEST_F(EntityHandles, AssemblyTemporaryResolvesOnceToAMovedClone)
{
    TestArea leafArea;
    TestAssyTemp assy;
    yrw_area_select(&leafArea.area);
    auto* circle = new Arc3d(1.0);
    int leaf = 0;
    ASSERT_EQ(yrAddCv3d(circle, 0, leaf), 0);
    yrw_area_select(&main.area);
    assy.leafArea = &leafArea.area;
    assy.leaf = leaf;
    int t = 0;
    ASSERT_EQ(edb_temp_new_handle(&assy, &t), 0);
    assyTempEntPlacementHook = [](const AssyTempEnt*, double m[16]) {
        const double shift[16] = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1};
        std::copy(shift, shift + 16, m);
        return 0;
    };
    ParamCv3d* first = cv3dPtr(t);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, circle);
    EXPECT_EQ(cv3dPtr(t), first);
    EXPECT_EQ(yrw_area_inquire(), &main.area);
    const Pt3d c = Arc3d::cast(first)->center(0);
    EXPECT_NEAR(c.x, 5, 1e-12);
    EXPECT_NEAR(c.z, 7, 1e-12);
    EXPECT_EQ(srfPtr(t), nullptr); // the cached copy is a curve
    extra.push_back(assy.what);
    yrw_area_select(&leafArea.area);
    What::deleteObj(circle);
    yrw_area_select(&main.area);
}

TEST_F(EntityHandles, DrawingSymbolScaledAboutItsFixedPoint)
{
    TestArea leafArea;
    TestAssyTemp assy;
    yrw_area_select(&leafArea.area);
    auto* circle = new Arc3d(Pt3d(3, 1, 0), 1.5, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0, 2 * M_PI, 1e-9);
    int leaf = 0;
    ASSERT_EQ(yrAddCv3d(circle, 0, leaf), 0);
    main.area.kind = 1;
    yrw_area_select(&main.area);
    assy.leafArea = &leafArea.area;
    assy.leaf = leaf;
    int t = 0;
    ASSERT_EQ(edb_temp_new_handle(&assy, &t), 0);
    assyTempEntPlacementChainHook = [](const AssyTempEnt*, std::vector<PlacementLevel>& chain) {
        // A quarter turn about z, then scale 2 about V = (1, 2, 0).
        chain = {PlacementLevel{{0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0}, {1, 2, 0}, 2.0}};
        return 0;
    };
    ParamCv3d* placed = cv3dPtr(t);
    ASSERT_NE(placed, nullptr);
    const Arc3d* arc = Arc3d::cast(placed);
    ASSERT_NE(arc, nullptr);
    // The centre (3, 1) turns to (-1, 3), then V + 2 ((-1, 3) - V) = (-3, 4).
    EXPECT_NEAR(arc->center(0).x, -3, 1e-12);
    EXPECT_NEAR(arc->center(0).y, 4, 1e-12);
    EXPECT_NEAR(arc->semiaxa(), 3, 1e-12);
    extra.push_back(assy.what);
    yrw_area_select(&leafArea.area);
    What::deleteObj(circle);
    yrw_area_select(&main.area);
    main.area.kind = 0;
}

} // namespace

namespace {

TEST_F(EntityHandles, AFailedAddTakesTheHalfBuiltEntityOutAgain)
{
    auto* circle = new Arc3d(2.0);
    What::initObj(circle); // the test's own use
    YdlFactory::failNext(1); // the entity's display structure cannot be made
    int id = -1;
    EXPECT_EQ(yrAddCv3d(circle, 0, id), YDL_ERR_NULL);
    YdlFactory::failNext(0);
    EXPECT_EQ(id, 0);
    ASSERT_EQ(edb_inq_n_ptabind(), 1);
    const int h = edb_str_inq_id(1);
    short mask = 0;
    ASSERT_EQ(edb_str_inq_mask(h, &mask), 0);
    EXPECT_LT(mask, 0); // marked deleted
    EXPECT_EQ(whatPtr(h), nullptr);
    EXPECT_EQ(circle->getUsedCount(), 1);
    EXPECT_FALSE(edb_str_is_linked(h));
    What::deleteObj(circle);
}

} // namespace

#include "ui/display/proc_helpers.h"

#include "kernel/base/transf3d.h"

namespace {

TEST_F(EntityHandles, NormalisedParametersOfCurveAndSurfaceEntities)
{
    auto* circle = new Arc3d(Pt3d(0, 0, 0), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0, 2 * M_PI, 1e-9);
    int cv = 0;
    ASSERT_EQ(yrAddCv3d(circle, 0, cv), 0);
    auto* plane = new PlaneSrf(Pt3d(0, 0, 0), Vect3d(10, 0, 0), Vect3d(0, 4, 0));
    int srf = 0;
    ASSERT_EQ(yrAddSrf(plane, 0, srf), 0);

    double p[3], d1[3], d2[3];
    ASSERT_EQ(cvEntEvalNorm(cv, 0.25, p, d1, d2), 0);
    const double span = 2 * M_PI;
    EXPECT_NEAR(p[0], 0, 1e-12);
    EXPECT_NEAR(p[1], 2, 1e-12);
    EXPECT_NEAR(d1[0], -2 * span, 1e-9); // d/ds of (2 cos 2 pi s, 2 sin 2 pi s)
    EXPECT_NEAR(d2[1], -2 * span * span, 1e-9);
    EXPECT_EQ(cvEntEvalNorm(srf, 0.5, p, nullptr, nullptr), -1);
    float s = -1;
    ASSERT_EQ(cvEntNormParam(cv, M_PI, &s), 0);
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_EQ(cvEntNormParam(srf, 1.0, &s), 65548);
    const double uv[2] = {5, 1};
    float st[2];
    ASSERT_EQ(srfEntNormPoint(srf, uv, st), 0);
    EXPECT_FLOAT_EQ(st[0], 0.5f);
    EXPECT_FLOAT_EQ(st[1], 0.25f);
    EXPECT_EQ(srfEntNormPoint(cv, uv, st), 65548);
}

TEST(PlaneProjection, AlongADirectionOrOrthogonalWhenItLiesInThePlane)
{
    const double e[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 2};
    const Mot3d plane = Mot3d::fromEntries(e); // z = 2
    const Pt3d along = projPtOnPlaneDir(plane, Vers3d(1, 0, 1), Pt3d(0, 0, 0));
    EXPECT_NEAR(along.x, 2, 1e-12);
    EXPECT_NEAR(along.z, 2, 1e-12);
    const Pt3d flat = projPtOnPlaneDir(plane, Vers3d(1, 0, 0), Pt3d(1, 1, 5));
    EXPECT_NEAR(flat.x, 1, 1e-12);
    EXPECT_NEAR(flat.z, 2, 1e-12);
}

} // namespace
