#include "exchange/geometry/view_support.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

TEST(ViewSupport, TaggedIntegersDecodeAndOrder)
{
    struct Case {
        std::int32_t tag, decoded;
    };
    const Case cases[] = {{-4, -2},          {8, 4},           {2, 1},       {7, -100},     {3, INT_MAX},
                          {5, INT_MAX - 1},  {9, INT_MIN},     {17, INT_MIN + 1}, {33, INT_MIN + 2},
                          {65, INT_MAX - 2}, {129, -100},      {1, -100}};
    for (const Case& c : cases)
        EXPECT_EQ(decodeTaggedInt(TaggedKey{1.0, c.tag}), c.decoded) << c.tag;
    EXPECT_TRUE(TaggedKey::less({1.0, 9}, {1.0, 3}));  // smallest before largest
    EXPECT_TRUE(TaggedKey::less({1.0, 2}, {1.0, 8}));  // 1 before 4
    EXPECT_TRUE(TaggedKey::less({0.5, 3}, {1.0, 9}));  // the double first

    const TaggedKey sorted[] = {{0.0, 0}, {1.0, 2}, {1.0, 8}, {2.0, 0}};
    const TaggedKeyArray array{sorted, 4};
    EXPECT_EQ(array.find({1.0, 8}), 2);
    EXPECT_EQ(array.find({1.0, 4}), ~2); // decodes to 2: between 1 and 4
    EXPECT_EQ(array.find({3.0, 0}), ~4);
    EXPECT_EQ(array.find({-1.0, 0}), ~0);
    EXPECT_EQ((TaggedKeyArray{sorted, 0}).find({1.0, 2}), -1);
}

TEST(ViewSupport, ViewCurveFlagsAndLists)
{
    ViewCurve c;
    EXPECT_EQ(c.setFlag(3, true), 0);
    EXPECT_EQ(c.setFlag(40, true), 1);
    EXPECT_EQ(c.flagWord(0), 1u << 3);
    EXPECT_EQ(c.flagWord(1), 1u << 8);
    EXPECT_EQ(c.hasFlag(40), 1);
    c.setFlag(40, false);
    EXPECT_EQ(c.hasFlag(40), 0);
    EXPECT_EQ(c.setFlag(64, true), 0);

    std::vector<ViewCurve> records(9);
    ViewCurveList list;
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(list.push(&records[std::size_t(i)]));
    EXPECT_EQ(list.capacity(), 8);
    ASSERT_TRUE(list.push(&records[8])); // the 9th grows the array to 16 first
    EXPECT_EQ(list.capacity(), 16);
    EXPECT_EQ(list.at(8), &records[8]);
    list.setFlag(5, true);
    list.setOwner(77);
    list.setTriple(1, 2, 3);
    for (const ViewCurve& r : records) {
        EXPECT_EQ(r.hasFlag(5), 1);
        EXPECT_EQ(r.owner(), 77);
        EXPECT_EQ(r.triple()[2], 3);
    }
}

TEST(ViewSupport, MovedPointsKeepTheLargerError)
{
    const Mot3d shift = translation(1000.0, 0.0, 0.0);
    Pt3d out;
    transfPointWithError(shift, out, Pt3d(1, 2, 3, 0.25));
    EXPECT_EQ(out.x, 1001.0);
    EXPECT_FLOAT_EQ(float(out.error()), 0.25f);
    transfPointWithError(shift, out, Pt3d(1, 2, 3, 0.0));
    EXPECT_DOUBLE_EQ(out.error(), float(Zoda::erB() * (1001.0 + 1.0)));
}

#include "exchange/geometry/entity_add.h"
#include "test_areas.h"

TEST(ViewSupport, TrimCurvesNeedASurface)
{
    TestArea area(0);
    area.setCurrent();
    int point = 0;
    ASSERT_EQ(yrAddPt(Pt3d(0, 0, 0), 0, point), 0);
    EXPECT_EQ(yr_srf_mark_trim_curves(1 << 28, point), 1);
    EXPECT_EQ(yr_srf_mark_trim_curves(1 << 28, 9999), 1);
}

#include "exchange/seams/view_neighbours.h"
#include "kernel/base/box.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/nurbs/cpnt_srf.h"

#include <cmath>
#include <memory>

namespace {

YrViewportView gView;
int viewOf(int viewport, YrViewportView* view)
{
    if (viewport != 4)
        return 1;
    *view = gView;
    return 0;
}

TEST(ViewSupport, ViewportsAreClassifiedByNormalUpAndOffset)
{
    yrViewportViewHook = viewOf;
    struct Case {
        int perspective;
        float normal[3], up[3], offset[3];
        int classification;
    } cases[] = {
        {0, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}, 3},           // top view
        {0, {0, 0, 1}, {0, 1, 0}, {0, 5, 0}, 0},           // top view, origin moved
        {0, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}, 0},           // along Z, turned
        {1, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}, 2},           // perspective
        {0, {0, -1, 0}, {0, 0, 1}, {3, 3, 3}, 1},          // front view
        {0, {-1, 0, 0}, {0, 0, -1}, {0, 0, 0}, 1},         // side view, upside down
        {0, {0, -1, 0}, {0, 0.6f, 0.8f}, {0, 0, 0}, 2},    // principal normal, tilted up
        {0, {0.57735f, 0.57735f, 0.57735f}, {0, 1, 0}, {0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        gView = YrViewportView{};
        gView.transf = Transf3d(Vect3d(1, 0, 0), Vect3d(0, 1, 0), Vect3d(0, 0, 1), Pt3d(7, 0, 0));
        gView.perspective = c.perspective;
        std::copy(c.normal, c.normal + 3, gView.normal);
        std::copy(c.up, c.up + 3, gView.up);
        std::copy(c.offset, c.offset + 3, gView.offset);
        HlViewTransf t;
        ASSERT_EQ(yr_hl_view_transf(4, &t), 0);
        EXPECT_EQ(t.classification, c.classification) << c.normal[0] << c.normal[1] << c.normal[2];
        EXPECT_DOUBLE_EQ(t.transf(LtPt3d(0, 0, 0)).x, 7.0);
    }
    HlViewTransf missing;
    missing.classification = 3;
    EXPECT_EQ(yr_hl_view_transf(1, &missing), 1);
    EXPECT_EQ(missing.classification, 2);
    EXPECT_DOUBLE_EQ(missing.transf(LtPt3d(1, 2, 3)).z, 3.0);
    yrViewportViewHook = nullptr;
    EXPECT_EQ(yr_hl_view_transf(4, &missing), 1); // no viewports yet
}

TEST(ViewSupport, MovedCurvesCarryTheErrorOfWhereTheyLand)
{
    const double far = 1.0e6;
    const Transf3d shift(Vect3d(1, 0, 0), Vect3d(0, 1, 0), Vect3d(0, 0, 1), Pt3d(far, 0, 0));
    Line3d line(Pt3d(0, 0, 0), Vect3d(1, 1, 0));
    const double small = line.error();
    transfCurveWithError(shift, line);
    Pt3d start;
    ASSERT_EQ(line.evalCore(line.t0(), &start, nullptr, nullptr), stOk);
    EXPECT_DOUBLE_EQ(start.x, far);
    // The bound times the box's largest coordinate plus one (the box is
    // widened by the error it held), never below what it was.
    const double expected = Zoda::erB() * (far + 1.0);
    EXPECT_NEAR(line.error(), expected, expected * 1e-5);
    EXPECT_GT(line.error(), small);
    const double raised = line.error();
    const Transf3d back(Vect3d(1, 0, 0), Vect3d(0, 1, 0), Vect3d(0, 0, 1), Pt3d(-far, 0, 0));
    transfCurveWithError(back, line);
    EXPECT_EQ(line.error(), raised); // moving home keeps the larger error
}

CPntSrf* flatPatch(float z);

TEST(ViewSupport, MovedSurfacesCarryTheErrorOfWhereTheyLand)
{
    const double far = 1.0e6;
    auto* srf = flatPatch(0.0f);
    ASSERT_NE(srf, nullptr);
    What::initObj(srf);
    const double small = srf->error();
    transfSurfaceWithError(Transf3d(Vect3d(1, 0, 0), Vect3d(0, 1, 0), Vect3d(0, 0, 1), Pt3d(0, 0, far)), *srf);
    Pt3d p;
    ASSERT_EQ(srf->eval(Pt2d(0.5, 0.5), p), stOk);
    EXPECT_DOUBLE_EQ(p.z, far);
    const double expected = Zoda::erB() * (far + 1.0);
    EXPECT_NEAR(srf->error(), expected, expected * 1e-5);
    EXPECT_GT(srf->error(), small);
    What::deleteObj(srf);
}

CPntSrf* flatPatch(float z)
{
    float net[100][100][4] = {};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            net[i][j][0] = float(j);
            net[i][j][1] = float(i);
            net[i][j][2] = z;
            net[i][j][3] = 1.0f;
        }
    const float k[2] = {0, 1};
    return CPntSrf::fromYr40(1, 2, k, 1, 2, k, 3, net, nullptr);
}

TEST(ViewSupport, FacePlanesHoldTheirSurfaceAndPlane)
{
    auto* srf = flatPatch(2.0f);
    ASSERT_NE(srf, nullptr);
    What::initObj(srf);
    {
        FacePlane held(srf, 5, 0);
        EXPECT_EQ(srf->getUsedCount(), 2);
        ASSERT_NE(held.plane(), nullptr);
        EXPECT_NEAR(std::fabs(held.plane()->z), 1.0, 1e-12);
        EXPECT_EQ(held.spare(), 0);
        // Not a plane surface and the flag clear: the plane stays.
        held.releasePlane();
        EXPECT_NE(held.plane(), nullptr);
    }
    EXPECT_EQ(srf->getUsedCount(), 1);
    {
        FacePlane borrowed(srf, 5, 1);
        EXPECT_EQ(srf->getUsedCount(), 1);
        EXPECT_EQ(borrowed.plane(), nullptr);
    }
    EXPECT_EQ(srf->getUsedCount(), 1);
    What::deleteObj(srf);

    CurvesRoot root;
    EXPECT_EQ(root.marker, -1);
    EXPECT_EQ(root.solids.length(), 0);
    EXPECT_EQ(root.curves.count(), 0);
}

} // namespace

#include "kernel/curves/line2d.h"
#include "kernel/derived/cv_on_srf.h"

namespace {

TEST(ViewSupport, CurvesOnASurfaceFollowTheGivenSurfaceOthersMove)
{
    auto* from = flatPatch(0.0f);
    auto* to = flatPatch(4.0f);
    What::initObj(from);
    What::initObj(to);
    const Transf3d shift(Vect3d(1, 0, 0), Vect3d(0, 1, 0), Vect3d(0, 0, 1), Pt3d(0, 0, 100));
    {
        Line2d uv(Pt2d(0.25, 0.25), Pt2d(0.75, 0.25), 0.0, 0.0);
        CvOnSrf on(&uv, from);
        yr_hl_transform_curve(shift, on, to);
        EXPECT_EQ(on.surf(), to);
        Pt3d p;
        ASSERT_EQ(on.evalCore(on.t0(), &p, nullptr, nullptr), stOk);
        EXPECT_NEAR(p.z, 4.0, 1e-12); // on the given surface, not moved by the transformation
    }
    Line3d line(Pt3d(0, 0, 0), Vect3d(1, 0, 0));
    yr_hl_transform_curve(shift, line, to);
    Pt3d q;
    ASSERT_EQ(line.evalCore(line.t0(), &q, nullptr, nullptr), stOk);
    EXPECT_DOUBLE_EQ(q.z, 100.0);
    What::deleteObj(from);
    What::deleteObj(to);
}

} // namespace
