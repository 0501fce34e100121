// Spatial and planar transformations, rigid motions and transformation
// records, compared with OpenCASCADE where it has the same operation.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <random>
#include <sstream>

#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include "kernel/base/app_vect3d.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/transf_data.h"

namespace {

const double kPi = 3.141592653589793;

// Largest difference between our map and OpenCASCADE's 3x4 matrix.
double maxDiff(const Transf3d& t, const gp_Trsf& g)
{
    const double* m = t.entries();
    double d = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) d = std::max(d, std::fabs(m[3 * c + r] - g.Value(r + 1, c + 1)));
    return d;
}

TEST(Rotation, AgreesWithOpenCascadeOnRandomAxes)
{
    std::mt19937_64 gen(20240501);
    std::uniform_real_distribution<double> coord(-50.0, 50.0), dir(-1.0, 1.0), ang(-7.0, 7.0);
    double worst = 0;
    for (int i = 0; i < 10000; ++i) {
        Vect3d k(dir(gen), dir(gen), dir(gen));
        if (k.norm() < 1e-3) continue;
        Pt3d p(coord(gen), coord(gen), coord(gen));
        double a = ang(gen);
        Mot3d ours = rotation(AppVect3d(k, p), a);
        gp_Trsf ref;
        ref.SetRotation(gp_Ax1(gp_Pnt(p.x, p.y, p.z), gp_Dir(k.x, k.y, k.z)), a);
        double d = maxDiff(ours, ref);
        double bound = 1e-14 * (1.0 + Vect3d(p).norm());
        ASSERT_LE(d, bound) << "case " << i;
        worst = std::max(worst, d / bound);
        EXPECT_TRUE(ours.invariant());
    }
    EXPECT_LE(worst, 1.0);
}

TEST(Rotation, ClosedForms)
{
    Pt3d q = rotz(kPi / 2)(Pt3d(1, 0, 0));
    EXPECT_NEAR(q.x, 0.0, 1e-16);
    EXPECT_NEAR(q.y, 1.0, 1e-16);
    // A non-unit axis gives the same matrix as the unit one.
    Mot3d a = rotation(Vect3d(0, 0, 2), kPi / 2), b = rotz(kPi / 2);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(a.entries()[i], b.entries()[i], 1e-16);
    // About an axis through (1, 0, 0), the origin turns to (2, 0, 0).
    Pt3d o = rotation(AppVect3d(Vect3d(0, 0, 1), Pt3d(1, 0, 0)), kPi)(Pt3d(0, 0, 0));
    EXPECT_NEAR(o.x, 2.0, 1e-15);
    EXPECT_NEAR(o.y, 0.0, 1e-15);
}

TEST(Motion, InverseCompositionAndFrames)
{
    Mot3d m = rotation(AppVect3d(Vect3d(1, -2, 0.5), Pt3d(3, 1, -4)), 0.83);
    Pt3d p(10, -20, 30);
    Pt3d back = inverse(m)(m(p));
    EXPECT_NEAR((back - p).norm(), 0.0, 1e-12);
    EXPECT_TRUE(gkIsTransfIdentic(inverse(m)(m)));
    EXPECT_TRUE(gkIsTransfIdentic(translation(1, 2, 3)(translation(-1, -2, -3))));
    EXPECT_FALSE(gkIsTransfIdentic(translation(0, 0, 1e-5)));

    // Composition applies the right-hand map first.
    Pt3d r = translation(1, 0, 0)(rotz(kPi / 2))(Pt3d(1, 0, 0));
    EXPECT_NEAR(r.x, 1.0, 1e-15);
    EXPECT_NEAR(r.y, 1.0, 1e-15);

    Mot3d f(Vers3d(1, 0, 0), Vers3d(1, 1, 0), Pt3d(0, 0, 0));
    EXPECT_NEAR((f.uy() - Vect3d(0, 1, 0)).norm(), 0.0, 1e-16);
    EXPECT_NEAR((f.uz() - Vect3d(0, 0, 1)).norm(), 0.0, 1e-16);

    // A planar motion lifted into space.
    Mot3d lifted(translation(5, 6)(rotation(kPi / 2)));
    Pt3d l = lifted(Pt3d(1, 0, 7));
    EXPECT_NEAR(l.x, 5.0, 1e-15);
    EXPECT_NEAR(l.y, 7.0, 1e-15);
    EXPECT_NEAR(l.z, 7.0, 1e-15);

    // normalize keeps the translation and orthonormalises the axes.
    Mot3d skew = Mot3d::fromEntries(std::array<double, 12>{2, 0, 0, 0.1, 3, 0, 0, 0.2, 0.5, 7, 8, 9}.data());
    normalize(skew);
    EXPECT_TRUE(skew.isOrthonormal());
    EXPECT_EQ(skew.entries()[9], 7.0);
}

TEST(Motion, FrameOfThreePoints)
{
    Mot3d m;
    Mot3d untouched = translation(1, 1, 1);
    m = untouched;
    EXPECT_EQ(gkMot3Pt(Pt3d(0, 0, 0), Pt3d(0, 0, 0), Pt3d(1, 1, 1), m), stCoincidentPoints);
    EXPECT_EQ(m.entries()[9], 1.0);
    EXPECT_EQ(gkMot3Pt(Pt3d(0, 0, 0), Pt3d(1, 0, 0), Pt3d(2, 0, 0), m), stCollinear);
    EXPECT_EQ(m.entries()[9], 1.0);
    // The errors of the points decide coincidence.
    EXPECT_EQ(gkMot3Pt(Pt3d(0, 0, 0, 0.1), Pt3d(0.05, 0, 0), Pt3d(0, 1, 0), m), stCoincidentPoints);

    ASSERT_EQ(gkMot3Pt(Pt3d(0, 0, 0), Pt3d(2, 0, 0), Pt3d(5, 3, 0), m), stOk);
    EXPECT_TRUE(gkIsTransfIdentic(m));

    Pt3d p0(1, 2, 3), p1(4, 6, 3), p2(-2, 5, 7);
    ASSERT_EQ(gkMot3Pt(p0, p1, p2, m), stOk);
    EXPECT_TRUE(m.isOrthonormal());
    EXPECT_NEAR((m.orig() - p0).norm(), 0.0, 1e-15);
    EXPECT_NEAR((m.ux() - Vers3d(p1 - p0)).norm(), 0.0, 1e-15);
    EXPECT_NEAR(dot(m.uz(), p2 - p0), 0.0, 1e-13);   // p2 in the xy plane
    EXPECT_GT(dot(m.uy(), p2 - p0), 0.0);            // in its upper half

    // Taking one frame to another maps the points onto each other.
    Mot3d turn = rotation(AppVect3d(Vect3d(1, 1, 1), Pt3d(2, 0, 0)), 1.1);
    Pt3d b0 = turn(p0), b1 = turn(p1), b2 = turn(p2);
    ASSERT_EQ(gkMot3PtTo3Pt(p0, p1, p2, b0, b1, b2, m), stOk);
    for (const Pt3d* a : {&p0, &p1, &p2}) EXPECT_NEAR((m(*a) - turn(*a)).norm(), 0.0, 1e-12);
    EXPECT_EQ(gkMot3PtTo3Pt(p0, p0, p2, b0, b1, b2, m), stCoincidentPoints);
}

TEST(Motion, MirrorAndScaleMatrices)
{
    Vers3d n(1, 2, -2);
    Pt3d on(3, -1, 2);
    PlaneData plane(on, n, 0.0);
    Transf3d mirror = gkMirrorMatFromCoef(plane);
    gp_Trsf ref;
    ref.SetMirror(gp_Ax2(gp_Pnt(on.x, on.y, on.z), gp_Dir(n.x, n.y, n.z)));
    EXPECT_LE(maxDiff(mirror, ref), 1e-13);
    EXPECT_NEAR(mirror.det3x3(), -1.0, 1e-14);

    Transf3d s = gkScaleMat(2, Pt3d(1, 1, 1));
    EXPECT_NEAR((s(Pt3d(1, 1, 1)) - Pt3d(1, 1, 1)).norm(), 0.0, 1e-15);
    EXPECT_NEAR((s(Pt3d(2, 1, 1)) - Pt3d(3, 1, 1)).norm(), 0.0, 1e-15);
    EXPECT_NEAR(gkScaleMat(3.0).det3x3(), 27.0, 1e-13);

    // The world-to-plane map sends the plane to z = 0.
    Mot3d toPlane = gkMatFromCoef(plane);
    EXPECT_NEAR(toPlane(on).z, 0.0, 1e-14);
    EXPECT_NEAR(toPlane(on + 2.0 * static_cast<const Vect3d&>(n)).z, 2.0, 1e-14);
}

TEST(Transf3d, PointErrorAndPrint)
{
    // The mapped point's error follows its mapped coordinates.
    Pt3d p(0, 0, 0, 0);
    Pt3d q = translation(1000, 0, 0)(p);
    EXPECT_EQ(q.error(), static_cast<float>(1001 * 2.220446049250313e-12));
    std::ostringstream os;
    Transf3d().print(os);
    EXPECT_EQ(os.str(), "classe = 37\nuCount = 0\nm = (1,0,0\n     0,1,0\n     0,0,1\n     0,0,0)\n");
}

TEST(TransfData, PointsInEveryMode)
{
    struct Case {
        TransfData t;
        Pt3d in;
        Vect3d out;
        int scaleFlag;
    };
    AppVers3d normal(Vers3d(0, 0, 1), Pt3d(0, 0, 1));
    Case cases[] = {
        {TransfData(Pt3d(5, 5, 5), Vect3d(1, 2, 3), 1.0), Pt3d(1, 1, 1), Vect3d(2, 3, 4), 0},
        {TransfData(Pt3d(1, 0, 0), Vect3d(0, 0, 0), 2.0), Pt3d(2, 0, 0), Vect3d(3, 0, 0), 1},
        {TransfData(Pt3d(1, 0, 0), Vect3d(0, 0, 1), 90.0, 1.0), Pt3d(2, 0, 0), Vect3d(1, 1, 0), 0},
        {TransfData(Pt3d(0, 0, 0), Vect3d(0, 0, 1), 90.0, 2.0), Pt3d(1, 0, 0), Vect3d(0, 2, 0), 1},
        {TransfData(Pt3d(0, 0, 2), Vect3d(0, 0, 0)), Pt3d(1, 2, 3), Vect3d(1, 2, 1), 0},
        {TransfData(normal, 3.0), Pt3d(1, 2, 2), Vect3d(1, 2, 4), 1},
        {TransfData(3.0), Pt3d(1, 2, 3), Vect3d(3, 6, 9), 1},
        {TransfData(rotz(kPi)), Pt3d(1, 2, 3), Vect3d(-1, -2, 3), 0},
    };
    for (const Case& c : cases) {
        Pt3d r = c.t.transf(c.in);
        EXPECT_NEAR((r.vec() - c.out).norm(), 0.0, 1e-14) << "mode " << c.t.mode();
        EXPECT_EQ(c.t.scaleFlag(), c.scaleFlag) << "mode " << c.t.mode();
    }
    // A mirror record with a null normal uses (0, 0, 1).
    EXPECT_EQ(TransfData(Pt3d(0, 0, 2), Vect3d(0, 0, 0)).dir(), Vect3d(0, 0, 1));
    EXPECT_EQ(TransfData(Pt3d(), Vect3d(0, 3, 0)).dir(), Vect3d(0, 1, 0));
    // The uniform scale scales the error; the centre's error is a floor.
    TransfData big(3.0);
    EXPECT_FLOAT_EQ(static_cast<float>(big.transf(Pt3d(1, 2, 3, 1e-4)).error()), 3e-4f);
    TransfData moveBy(Pt3d(0, 0, 0, 1e-3), Vect3d(1, 0, 0), 1.0);
    EXPECT_FLOAT_EQ(static_cast<float>(moveBy.transf(Pt3d(0, 0, 0)).error()), 1e-3f);
    TransfData raw(1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 5, 6);
    EXPECT_EQ(raw.mode(), tmMatrix);
    EXPECT_EQ(raw.orig().vec(), Vect3d(4, 5, 6));
    EXPECT_NEAR(TransfData(Pt3d(), Vect3d(0, 0, 1), 180.0, 1.0).angle(), kPi, 1e-15);
}

TEST(Planar, MotionsAndTransformations)
{
    Pt2d q = rotation(kPi / 2)(Pt2d(1, 0));
    EXPECT_NEAR(q.x, 0.0, 1e-16);
    EXPECT_NEAR(q.y, 1.0, 1e-16);
    Mot2d twice = rotation(kPi / 2)(rotation(kPi / 2));
    const double* e = twice.entries();
    EXPECT_NEAR(e[0], -1.0, 1e-15);
    EXPECT_EQ(e[4], 0.0);
    EXPECT_EQ(e[5], 0.0);
    Pt2d r = translation(1, 2)(rotation(kPi / 2))(Pt2d(1, 0));
    EXPECT_NEAR(r.x, 1.0, 1e-15);
    EXPECT_NEAR(r.y, 3.0, 1e-15);

    Mot2d m = translation(3, -4)(rotation(0.7));
    EXPECT_TRUE(gkIsTransf2dIdentic(inverse(m)(m)));
    EXPECT_FALSE(gkIsTransf2dIdentic(m));

    Mot2d bad(Vers2d(1, 0), Vers2d(1, 1), Pt2d(0, 0));
    EXPECT_NEAR(bad.det2x2(), std::sqrt(0.5), 1e-15);
    EXPECT_FALSE(bad.invariant());

    // The planar rule takes the error from the coordinates before mapping.
    Pt2d far(1000, 0, 0);
    Pt2d moved = translation(-1000, 0)(far);
    EXPECT_EQ(moved.x, 0.0);
    EXPECT_EQ(moved.error(), static_cast<float>(1001 * 2.220446049250313e-12));

    Transf2d shared(Vect2d(1, 0), Vect2d(0, 1), Pt2d(2, 3));
    What::initObj(&shared);
    What::initObj(&shared);
    {
        GKTransfSharedObjs scope;
        EXPECT_EQ(shared.scale(2.0), stOk);
        EXPECT_EQ(shared.scale(2.0), stRefused);
    }
    EXPECT_EQ(shared.entries()[4], 4.0);
    shared.removeUse();
    shared.removeUse();
}

}  // namespace
