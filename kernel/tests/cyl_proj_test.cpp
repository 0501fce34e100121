// The cylinder's closed-form answers: projection against the radial closed
// form and OpenCASCADE, the choice between the two candidates, projection
// along a direction and the line/cylinder intersection; plane sections and
// their cosine curves; axis queries, the NURBS form and the older record.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <gp_Ax3.hxx>

#include <cmath>
#include <memory>
#include <random>

#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/event_version.h"
#include "kernel/base/ps_pt.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/what.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/cos2d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/derived/ellipse.h"
#include "kernel/intersect/ln_cyl_inters.h"
#include "kernel/legacy/legacy_records.h"
#include "kernel/nurbs/cpnt_srf.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double k2Pi = 6.283185307179586;

double len(const Vect3d& v) { return std::sqrt(v.sqnorm()); }

// A cylinder held for the test's scope.
struct Cyl {
    Cyl(const Pt3d& c, double r, const Vers3d& i, const Vers3d& j, double t0, double t1, double v0, double v1,
        int rev = 0)
        : s(new CylSrf(new Arc3d(c, r, i, j, t0, t1, 0.0), v0, v1, rev))
    {
        What::initObj(s);
    }
    ~Cyl() { What::deleteObj(s); }
    CylSrf* operator->() const { return s; }
    CylSrf* s;
};

// The unit cylinder about the z axis over the given angles and heights.
Cyl zCyl(double t0, double t1, double v0 = -5.0, double v1 = 5.0, double r = 1.0)
{
    return Cyl(Pt3d(0, 0, 0), r, Vers3d::WorldX(), Vers3d::WorldY(), t0, t1, v0, v1);
}

template <class T>
struct Owned {
    explicit Owned(T* p) : ptr(p)
    {
        if (ptr) What::initObj(ptr);
    }
    ~Owned()
    {
        if (ptr) What::deleteObj(ptr);
    }
    T* operator->() const { return ptr; }
    T* ptr;
};

double angleGap(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), k2Pi);
    return std::min(d, k2Pi - d);
}

} // namespace

// 1000 points of random frames: the foot is the radial closed form
// (absolute 1e-12) and OpenCASCADE's nearest point (1e-9), its parameters
// the angle and height there.
TEST(CylSrfProj, RandomPointsMatchClosedFormAndOcc)
{
    std::mt19937 rng(161);
    std::uniform_real_distribution<double> u(-1.0, 1.0), ur(0.2, 4.0);
    for (int n = 0; n < 1000; ++n) {
        Vect3d x, y;
        do {
            x = Vect3d(u(rng), u(rng), u(rng));
            y = Vect3d(u(rng), u(rng), u(rng));
        } while (x.norm() < 0.1 || cross(x, y).norm() < 0.1);
        const Vers3d i(x);
        const Vers3d j(cross(cross(i, y), i));
        const Vers3d k(cross(i, j));
        const Pt3d c(3 * u(rng), 3 * u(rng), 3 * u(rng));
        const double r = ur(rng);
        Cyl cyl(c, r, i, j, 0.0, k2Pi, -20.0, 20.0);
        const Pt3d P(c.x + 8 * u(rng), c.y + 8 * u(rng), c.z + 8 * u(rng));
        PSPt res;
        ASSERT_EQ(cyl->proj(P, res, nullptr, psmExtended, 0.0), stOk) << n;
        const double h = dot(P - c, k);
        const Vect3d w = (P - c) - k * h;
        const Pt3d want = c + k * h + w * (r / w.norm());
        EXPECT_LT(len(res.pt - want), 1e-12) << n;
        EXPECT_NEAR(res.uv.v(), h, 1e-12);
        EXPECT_LT(angleGap(res.uv.u(), std::atan2(dot(w, j), dot(w, i))), 1e-12);
        Pt3d on;
        cyl->eval(res.uv.pt2d(), on);
        EXPECT_LT(len(on - want), 1e-12);
        Handle(Geom_CylindricalSurface) oc = new Geom_CylindricalSurface(
            gp_Ax3(gp_Pnt(c.x, c.y, c.z), gp_Dir(k.x, k.y, k.z), gp_Dir(i.x, i.y, i.z)), r);
        GeomAPI_ProjectPointOnSurf pj(gp_Pnt(P.x, P.y, P.z), oc, 0.0, k2Pi, -20.0, 20.0);
        ASSERT_GT(pj.NbPoints(), 0);
        const gp_Pnt op = pj.NearestPoint();
        EXPECT_LT(len(res.pt - Pt3d(op.X(), op.Y(), op.Z())), 1e-9) << n;
        double ou = 0.0, ov = 0.0;
        pj.LowerDistanceParameters(ou, ov);
        EXPECT_LT(angleGap(res.uv.u(), ou), 1e-9);
        EXPECT_NEAR(res.uv.v(), ov, 1e-9);
    }
}

// Points on the axis, far points, the seam of a full cylinder, a guess
// whose candidate is trimmed away, and the distance answers.
TEST(CylSrfProj, CandidatesSeamAndAxis)
{
    Cyl full = zCyl(0.0, k2Pi);
    PSPt res;
    // On the axis: every generator is as near.
    const Pt3d onAxis(0.0, 0.0, 1.5);
    PtUV uv;
    Pt3d q;
    EXPECT_EQ(full->projExt(onAxis, uv, q, nullptr, nullptr), stProjFailed);
    EXPECT_EQ(full->proj(onAxis, res, nullptr, psmDomain, 0.0), stProjFailed);
    EXPECT_DOUBLE_EQ(full->minDist(onAxis, nullptr, nullptr, 1), 1.0);
    EXPECT_DOUBLE_EQ(full->minDist(onAxis, &q, nullptr, 1), 1.0);
    ASSERT_EQ(full->ptPar(onAxis, uv, 0), stOk);
    EXPECT_EQ(uv.u(), 0.0);
    EXPECT_EQ(uv.v(), 1.5);

    // Twice the radius away: the near point first, the far one opposite.
    const Pt3d far(0.0, 2.0, 0.5);
    PtUV uv2;
    Pt3d q2;
    ASSERT_EQ(full->projExt(far, uv, q, &uv2, &q2), stOk);
    EXPECT_LT(len(q - Pt3d(0, 1, 0.5)), 1e-15);
    EXPECT_LT(len(q2 - Pt3d(0, -1, 0.5)), 1e-15);
    EXPECT_NEAR(uv.u(), kPi / 2, 1e-15);
    EXPECT_NEAR(uv2.u(), 3 * kPi / 2, 1e-15);
    ASSERT_EQ(full->proj(far, res, nullptr, psmDomain, 0.0), stOk);
    EXPECT_LT(len(res.pt - Pt3d(0, 1, 0.5)), 1e-15);
    EXPECT_DOUBLE_EQ(full->minDist(far, nullptr, nullptr, 1), 1.0);

    // Angle 0 with a guess at u = 6.2: the other image of the seam, 2 pi.
    const PtUV guess(6.2, 0.0, full.s, 1e-9);
    ASSERT_EQ(full->proj(Pt3d(3.0, 0.0, 0.0), res, &guess, psmDomain, 0.0), stOk);
    EXPECT_EQ(res.uv.u(), k2Pi);
    SrfUVN frame;
    ASSERT_EQ(full->proj(Pt3d(3.0, 0.0, 0.0), res, frame, &guess, psmDomain), stOk);
    EXPECT_LT(len(frame.n - Vect3d(1, 0, 0)), 1e-15);
    EXPECT_LT(len(frame.sv - Vect3d(0, 0, 1)), 1e-15);

    // A half cylinder over [0, pi]; the point below the x axis projects
    // near at 3pi/2 (outside) and far at pi/2 (inside).
    Cyl half = zCyl(0.0, kPi);
    const Pt3d below(0.0, -2.0, 1.0);
    ASSERT_EQ(half->proj(below, res, nullptr, psmDomain, 0.0), stOk);
    EXPECT_LT(len(res.pt - Pt3d(0, 1, 1)), 1e-15);
    const PtUV nearGuess(4.7, 1.0, half.s, 1e-9);
    EXPECT_EQ(half->proj(below, res, &nearGuess, psmDomain, 0.0), stProjOutside);
    EXPECT_LT(len(res.pt - Pt3d(0, -1, 1)), 1e-15);
    EXPECT_EQ(half->proj(below, res, &nearGuess, psmExtended, 0.0), stProjOutside);
}

// Along a direction: the nearer of two hits, the modes that look behind or
// for the first hit, a direction along the axis, a nearly parallel one.
TEST(CylSrfProj, AlongADirection)
{
    Cyl cyl = zCyl(0.0, k2Pi);
    PSPt res;
    const Pt3d P(-3.0, 0.0, 1.0);
    const Vers3d ex = Vers3d::WorldX();
    struct Case {
        Pt3d p;
        Vers3d dir;
        PSMode mode;
        Status want;
        Pt3d foot;
    };
    const Case cases[] = {
        {P, ex, psmDomain, stOk, Pt3d(-1, 0, 1)},
        {P, Vers3d(-1, 0, 0), psmDomain, stOk, Pt3d(-1, 0, 1)},
        // Both hits lie ahead of P.
        {P, ex, psmDirBehind, stProjFailed, Pt3d()},
        // Looking back from beyond the cylinder: the farther hit behind.
        {Pt3d(3.0, 0.0, 1.0), ex, psmDirBehind, stOk, Pt3d(-1, 0, 1)},
        {Pt3d(3.0, 0.0, 1.0), ex, psmDirFirstHit, stOk, Pt3d(-1, 0, 1)},
        // One way misses: nothing to choose.
        {Pt3d(-3.0, 2.0, 1.0), ex, psmDomain, stProjOutside, Pt3d()},
        {Pt3d(-3.0, 2.0, 1.0), ex, psmDirFirstHit, stProjFailed, Pt3d()},
        // Along the axis, off the surface.
        {Pt3d(0.5, 0.0, 0.0), Vers3d::WorldZ(), psmDomain, stProjOutside, Pt3d()},
    };
    for (const Case& c : cases) {
        const Status st = cyl->projDir(c.p, c.dir, res, nullptr, c.mode);
        EXPECT_EQ(st, c.want) << c.p.x << " " << c.p.y << " " << c.mode;
        if (st == stOk && c.want == stOk) {
            EXPECT_LT(len(res.pt - c.foot), 1e-12) << c.p.x << " " << c.mode;
        }
    }
    // A guess picks the hit near it.
    const PtUV guess(0.1, 1.0, cyl.s, 1e-9);
    ASSERT_EQ(cyl->projDir(P, ex, res, &guess, psmDomain), stOk);
    EXPECT_LT(len(res.pt - Pt3d(1, 0, 1)), 1e-12);
    // Nearly along the axis the tolerance grows as 1 / sin.
    const double a = 1e-3;
    const Vers3d steep(std::sin(a), 0.0, std::cos(a));
    Cyl tall = zCyl(0.0, k2Pi, -2000.0, 2000.0);
    ASSERT_EQ(tall->projDir(Pt3d(0.0, 0.0, 0.0), steep, res, nullptr, psmExtended), stOk);
    EXPECT_NEAR(res.uv.error(), tall->error() / std::sin(a), 1e-6 * tall->error() / std::sin(a));
    EXPECT_NEAR(std::fabs(res.uv.v()), 1.0 / std::tan(a), 1e-9);
    SrfUVN frame;
    ASSERT_EQ(cyl->projDir(P, ex, res, frame, nullptr, psmDomain), stOk);
    EXPECT_LT(len(frame.n - Vect3d(-1, 0, 0)), 1e-15);
}

// The line against the unbounded cylinder of radius 2 about the z axis.
TEST(IntLnCylSrf, RootsTangentsAndParallelLines)
{
    Cyl cyl = zCyl(0.0, k2Pi, 0.0, 1.0, 2.0);
    struct Case {
        Line3d line;
        Status want;
        short n;
        double t1, t2;
    };
    const Case cases[] = {
        // Through the axis: two roots at distance 2 from the foot.
        {Line3d(Pt3d(-5, 0, 3), Vers3d::WorldX()), stOk, 2, 3.0, 7.0},
        // Tangent at (0, 2).
        {Line3d(Pt3d(-4, 2, 0), Vers3d::WorldX()), stOk, 1, 4.0, 0.0},
        // Beside it.
        {Line3d(Pt3d(-4, 2.5, 0), Vers3d::WorldX()), stIntersFailed, 0, 0.0, 0.0},
        // Along the surface, and parallel off it (unbounded and bounded).
        {Line3d(Pt3d(2, 0, 0), Vers3d::WorldZ()), stLineParallelAxis, 0, 0.0, 0.0},
        {Line3d(Pt3d(1, 0, 0), Vers3d::WorldZ()), stIntersFailed, 0, 0.0, 0.0},
        {Line3d(Pt3d(0, 2, 0), Pt3d(0, 2, 5), 1e-9, 0.0), stLineParallelAxis, 0, 0.0, 0.0},
        {Line3d(Pt3d(0, 3, 0), Pt3d(0, 3, 5), 1e-9, 0.0), stIntersFailed, 0, 0.0, 0.0},
        // Oblique through the axis at 45 degrees: roots at +-2 sqrt 2.
        {Line3d(Pt3d(0, 0, 0), Vers3d(Vect3d(1, 0, 1))), stOk, 2, -2.0 * std::sqrt(2.0), 2.0 * std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        short n = -1;
        double t1 = 99.0, t2 = 99.0;
        const Status st = intLnCylSrf(c.line, *cyl.s, n, t1, t2);
        EXPECT_EQ(st, c.want) << c.line.pt(1).y;
        if (c.want != stOk) continue;
        EXPECT_EQ(n, c.n);
        EXPECT_NEAR(t1, c.t1, 1e-12);
        if (c.n == 2) {
            EXPECT_NEAR(t2, c.t2, 1e-12);
        }
    }
}

// The plane z = x tan a cuts the unit cylinder in an ellipse whose curve in
// the parameter plane is v = tan a cos u; its image is the ellipse with
// semi-axes 1 / cos a and 1, whichever way the ellipse runs and whichever
// of its axes carries the slope.
TEST(CylSect, ObliqueSectionIsACosineCurveAndBack)
{
    for (int rev = 0; rev < 2; ++rev) {
        // A reversed cylinder measures v downwards: v = -tan a cos u.
        Cyl cyl(Pt3d(0, 0, 0), 1.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, k2Pi, -5.0, 5.0, rev);
        const double vs = rev ? -1.0 : 1.0;
        for (double a : {0.3, -0.7, 1.2}) {
            for (int turn : {1, -1, 2, -2}) {
                // |turn| 2: the slope on the second axis (a first semi-axis 1).
                const Vers3d slope(std::cos(a), 0.0, std::sin(a));
                const Vers3d across(0.0, turn > 0 ? 1.0 : -1.0, 0.0);
                const bool swapped = std::abs(turn) == 2;
                const Vers3d vi = swapped ? across : slope, vj = swapped ? slope : across;
                const int sense = dot(cross(vi, vj), Vect3d(0, 0, 1)) > 0.0 ? 1 : -1;
                const double la = swapped ? 1.0 : 1.0 / std::cos(a), lb = swapped ? 1.0 / std::cos(a) : 1.0;
                Ellipse3d e(Pt3d(0, 0, 0), la, lb, vi, vj, 0.0, k2Pi, 0.0);
                Owned<ParamCv2d> uv(cylSectUVCv(e, *cyl.s));
                ASSERT_NE(uv.ptr, nullptr);
                const Cos2d* cs = Cos2d::cast(uv.ptr);
                ASSERT_NE(cs, nullptr) << a;
                EXPECT_EQ(cs->sense(), sense);
                for (int m = 0; m <= 12; ++m) {
                    Pt2d p;
                    cs->eval(cs->t0() + (cs->t1() - cs->t0()) * m / 12.0, p);
                    EXPECT_NEAR(p.y, vs * std::tan(a) * std::cos(p.x), 1e-13) << a << " " << sense << " " << m;
                }
                Owned<ParamCv3d> back(cyl->creaCv3d(*cs));
                ASSERT_NE(back.ptr, nullptr);
                const Ellipse3d* be = Ellipse3d::cast(back.ptr);
                ASSERT_NE(be, nullptr);
                EXPECT_NEAR(be->semiaxa(), 1.0 / std::cos(a), 1e-13);
                EXPECT_NEAR(be->semiaxb(), 1.0, 1e-13);
                // The image runs with the UV curve and lies on the ellipse.
                for (int m = 0; m <= 12; ++m) {
                    const double t = cs->t0() + (cs->t1() - cs->t0()) * m / 12.0;
                    Pt2d p;
                    cs->eval(t, p);
                    Pt3d s, b;
                    cyl->eval(p, s);
                    be->eval(t, b);
                    EXPECT_LT(len(s - b), 1e-12) << a << " " << sense << " " << m;
                    EXPECT_NEAR(b.z, b.x * std::tan(a), 1e-12);
                }
                // The UV curve runs the ellipse's way around the axis.
                Pt2d p0, p1;
                cs->eval(cs->t0(), p0);
                cs->eval(cs->t0() + 0.05, p1);
                const double step = p1.x - p0.x;
                Pt3d q0, q1;
                double t0 = 0.0;
                DblE tp;
                cyl->eval(p0, q0);
                ASSERT_EQ(e.ptParE(q0, tp, 0), stOk);
                t0 = tp.value();
                e.eval(t0 + 0.05, q1);
                PtUV w;
                cyl->ptPar(q1, w, 0);
                EXPECT_LT(angleGap(w.u(), p0.x + step), 1e-12) << a << " " << sense;
                EXPECT_NEAR(step, 0.05 * sense, 1e-12);
            }
        }
    }
}

// Circles at height d give the line v = d over [0, 2pi], or [-2pi, 0] below
// zero; a section beyond the v range gives nothing; the tolerance of a thick
// cylinder shrinks by 2pi / r from event version 66 on.
TEST(CylSect, CirclesRangesAndVersions)
{
    struct Case {
        double t0, t1, d;
        bool found;
        double lo, hi;
    };
    const Case cases[] = {
        {0.0, k2Pi, 2.0, true, 0.0, k2Pi},
        {-k2Pi, 0.0, -1.0, true, -k2Pi, 0.0},
        {0.0, k2Pi, 7.0, false, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        Cyl cyl = zCyl(c.t0, c.t1);
        Arc3d circle(Pt3d(0, 0, c.d), 1.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, k2Pi, 0.0);
        Owned<ParamCv2d> uv(cylSectUVCv(circle, *cyl.s));
        ASSERT_EQ(uv.ptr != nullptr, c.found) << c.d;
        if (!c.found) continue;
        ASSERT_TRUE(uv->isA(clLine2d));
        EXPECT_EQ(uv->t0(), c.lo);
        EXPECT_EQ(uv->t1(), c.hi);
        for (double t : {c.lo, 0.5 * (c.lo + c.hi), c.hi}) {
            Pt2d p;
            uv->eval(t, p);
            EXPECT_NEAR(p.x, t, 1e-13);
            EXPECT_NEAR(p.y, c.d, 1e-13);
        }
    }
    Cyl thick = zCyl(0.0, k2Pi, -5.0, 5.0, 10.0);
    Ellipse3d e(Pt3d(0, 0, 0), 10.0 / std::cos(0.5), 10.0, Vers3d(std::cos(0.5), 0.0, std::sin(0.5)),
                Vers3d::WorldY(), 0.0, k2Pi, 1e-6);
    const double tol = e.error();
    for (int version : {65, 66}) {
        GkEventVersion::enable(true);
        GkEventVersion::setCurr(version);
        Owned<ParamCv2d> uv(cylSectUVCv(e, *thick.s));
        GkEventVersion::enable(false);
        ASSERT_NE(uv.ptr, nullptr);
        const double want = version >= 66 ? tol * k2Pi / 10.0 : tol;
        EXPECT_NEAR(uv->error(), want, 1e-3 * want) << version;
    }
}

// Axis, origin and base circles in both orientations; the axis answer;
// overlaps of coaxial cylinders; a cosine curve of amplitude 0.
TEST(CylSrfQueries, AxisBasesAndOverlaps)
{
    for (int rev = 0; rev < 2; ++rev) {
        Cyl cyl(Pt3d(1, 2, 3), 2.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, kPi, 1.0, 4.0, rev);
        const double s = rev ? -1.0 : 1.0;
        Owned<Line3d> ax(cyl->axis(1));
        Pt3d a0, a1;
        ax->eval(ax->t0(), a0);
        ax->eval(ax->t1(), a1);
        EXPECT_LT(len(a0 - Pt3d(1, 2, 3 + s)), 1e-15);
        EXPECT_LT(len(a1 - Pt3d(1, 2, 3 + 4 * s)), 1e-15);
        EXPECT_LT(len(cyl->orig(1) - Pt3d(1, 2, 3 + s)), 1e-15);
        Owned<Arc3d> b1(cyl->base1(bfAsSurface, 1, 1));
        Owned<Arc3d> b2(cyl->base2(bfAsSurface, 1));
        Owned<Arc3d> own(cyl->base1(bfOwn, 1, 0));
        EXPECT_LT(len(b1->center(1) - Pt3d(1, 2, 3 + s)), 1e-15);
        EXPECT_LT(len(b2->center(1) - Pt3d(1, 2, 3 + 4 * s)), 1e-15);
        EXPECT_LT(len(own->center(1) - Pt3d(1, 2, 3)), 1e-15);
        // base1 and base2 run opposite ways; both flip with the orientation.
        EXPECT_LT(dot(b1->versk(1), b2->versk(1)), 0.0);
        EXPECT_GT(dot(b1->versk(1), Vect3d(0, 0, 1)) * s, 0.0);
        Line3d axis;
        Vers3d ref;
        double r = 0.0, h = 0.0, ang = 0.0;
        EXPECT_EQ(cyl->computeSrfAxis(axis, ref, r, h, &ang), 3);
        EXPECT_EQ(r, 2.0);
        EXPECT_EQ(h, 3.0);
        EXPECT_NEAR(ang, kPi, 1e-15);
        Vers3d dir;
        EXPECT_EQ(cyl->isRuledV(0, &dir), 1);
        EXPECT_LT(len(dir - Vect3d(0, 0, s)), 1e-15);
        EXPECT_EQ(cyl->isRuledU(0, nullptr), 0);
    }
    Cyl a = zCyl(0.0, k2Pi, 0.0, 2.0);
    Cyl b = zCyl(0.0, kPi, 1.0, 5.0);
    Cyl c = zCyl(0.0, k2Pi, 0.0, 2.0, 1.5);
    Cyl d(Pt3d(5, 0, 0), 1.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, k2Pi, 0.0, 2.0);
    EXPECT_EQ(a->extOverlaps(*b.s), 1);
    EXPECT_EQ(a->extOverlaps(*c.s), 0);
    EXPECT_EQ(a->extOverlaps(*d.s), 0);

    Cos2d flat(1.0, 0.0, 0.3, 0.0, 0.0);
    Owned<ParamCv3d> e(a->creaCv3d(flat));
    const Ellipse3d* el = Ellipse3d::cast(e.ptr);
    ASSERT_NE(el, nullptr);
    EXPECT_NEAR(el->semiaxa(), 1.0, 1e-15);
    EXPECT_NEAR(el->semiaxb(), 1.0, 1e-15);
}

// The ruled rational form lies on the cylinder with the same corners; the
// older record of a cylinder rebuilds it within single precision, and a
// record of another shape is refused with nothing changed.
TEST(CylSrfNurbs, RuledFormAndOlderRecord)
{
    const Vers3d i(Vect3d(1, 1, 0)), j(Vect3d(-1, 1, 1));
    const Vers3d jj(cross(cross(i, j), i));
    for (int rev = 0; rev < 2; ++rev) {
        Cyl cyl(Pt3d(1, -2, 0.5), 1.5, i, jj, 0.5, 4.0, -1.0, 2.0, rev);
        Status st = stFailure;
        double err = 0.0;
        Owned<CPntSrf> n(cyl->convToNurbs(1e-6, st, err, 0, 0, 0));
        ASSERT_NE(n.ptr, nullptr);
        EXPECT_EQ(st, stOk);
        const Box2d nb = n->getUVBox(0);
        Owned<Line3d> ax(cyl->axis(1));
        for (int p = 0; p <= 8; ++p)
            for (int q = 0; q <= 2; ++q) {
                Pt3d P;
                n->eval(Pt2d(nb.u0() + (nb.u1() - nb.u0()) * p / 8.0, nb.v0() + (nb.v1() - nb.v0()) * q / 2.0), P);
                Pt3d foot;
                const double t = ax->projExt(P, foot);
                EXPECT_NEAR(len(P - foot), 1.5, 1e-12) << rev << " " << p;
                EXPECT_NEAR(t, q == 0 ? -1.0 : q == 2 ? 2.0 : 0.5, 1e-12);
            }
        Pt3d c0, c1;
        n->eval(Pt2d(nb.u0(), nb.v0()), c0);
        cyl->eval(Pt2d(0.5, -1.0), c1);
        EXPECT_LT(len(c0 - c1), 1e-12);

        auto rec = std::make_unique<_surf_s>();
        ASSERT_EQ(cyl->ParamSrf::yr40get(*rec), stOk);
        EXPECT_EQ(rec->degreeU, 2);
        EXPECT_EQ(rec->degreeV, 1);
        EXPECT_EQ(rec->dim, 4);
        Cyl back = zCyl(0.0, k2Pi);
        ASSERT_EQ(back->ParamSrf::yr40mod(*rec), stOk);
        EXPECT_TRUE(back->invariant());
        // The same patch (a reversed cylinder comes back with its own
        // orientation, so its parameters may run the other way).
        EXPECT_NEAR(back->length(), 3.0, 1e-5);
        EXPECT_NEAR(back->radius(), 1.5, 1e-5);
        for (double u : {0.5, 2.0, 4.0})
            for (double v : {-1.0, 0.5, 2.0}) {
                Pt3d P;
                cyl->eval(Pt2d(u, v), P);
                PSPt on;
                EXPECT_EQ(back->proj(P, on, nullptr, psmExtended, 0.0), stOk) << rev << " " << u << " " << v;
                EXPECT_LT(len(P - on.pt), 1e-5) << rev << " " << u << " " << v;
            }
        rec->degreeU = 3;
        const Box2d before = back->getUVBox(0);
        EXPECT_EQ(back->ParamSrf::yr40mod(*rec), stYr40BadRecord);
        EXPECT_EQ(back->getUVBox(0).v1(), before.v1());
        rec->degreeU = 2;
        rec->net[0][1][0] += 0.5f;  // no longer a circle
        EXPECT_EQ(back->ParamSrf::yr40mod(*rec), stYr40BadRecord);
        EXPECT_EQ(back->getUVBox(0).u1(), before.u1());
    }
}
