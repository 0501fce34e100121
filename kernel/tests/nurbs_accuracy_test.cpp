// Accuracy of the cached NURBS evaluation where power forms lose it: widely
// spread weights, geometry far from the origin, clamped ends, very short
// spans, non-finite parameters; and the normal of small or anisotropic
// regular surfaces. References: long double de Boor and OpenCASCADE.
#include <gtest/gtest.h>

#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "containers/bi_array.h"
#include "kernel/base/knots.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "nurbs_test_util.h"

namespace {

double dist(const Pt3d& a, double x, double y, double z)
{
    return std::sqrt((a.x - x) * (a.x - x) + (a.y - y) * (a.y - y) + (a.z - z) * (a.z - z));
}

double dist(const Pt3d& a, const gp_Pnt& b) { return dist(a, b.X(), b.Y(), b.Z()); }

// |a - b| relative to |b|.
double relOwn(const Vect3d& a, const gp_Vec& b)
{
    const gp_Vec d(a.x - b.X(), a.y - b.Y(), a.z - b.Z());
    return d.Magnitude() / std::fmax(b.Magnitude(), 1e-300);
}

// The diagonal of the control points' box.
template <class PTS>
double polySize(const PTS& pts, int n)
{
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int i = 0; i < n; ++i) {
        const double c[3] = {pts[i].x, pts[i].y, pts[i].z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::fmin(lo[k], c[k]);
            hi[k] = std::fmax(hi[k], c[k]);
        }
    }
    return std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                     (hi[2] - lo[2]) * (hi[2] - lo[2]));
}

CPntCv3d* makeCurve(const nt::CurveData& c)
{
    CPntCv3d* cv = new CPntCv3d(static_cast<short>(c.deg), c.pts, c.knots, c.rational ? &c.w : nullptr);
    What::initObj(cv);
    return cv;
}

// The long double point (and first derivative) of c at u.
void refPoint(const nt::CurveData& c, double u, long double out[3], long double der[3] = nullptr)
{
    int s;
    double lo, hi;
    gkCPntFindSpan(u, c.knots, c.pts.length(), static_cast<short>(c.deg), s, lo, hi);
    long double d[3][3];
    nt::refDers(c, s, u, d);
    for (int k = 0; k < 3; ++k) {
        out[k] = d[0][k];
        if (der)
            der[k] = d[1][k];
    }
}

// A one-span clamped curve over [a, b].
nt::CurveData oneSpan(int deg, double a, double b, const std::vector<Pt3d>& pts, const std::vector<double>& w)
{
    nt::CurveData c;
    c.deg = deg;
    c.rational = !w.empty();
    c.knots.resize(2 * deg);
    for (int i = 0; i < 2 * deg; ++i)
        c.knots[i] = i < deg ? a : b;
    c.pts.resize(static_cast<int>(pts.size()));
    c.w.resize(static_cast<int>(pts.size()));
    for (size_t i = 0; i < pts.size(); ++i) {
        c.pts[static_cast<int>(i)] = pts[i];
        c.w[static_cast<int>(i)] = w.empty() ? 1.0 : w[i];
    }
    c.values = {a, b};
    c.mults = {deg + 1, deg + 1};
    return c;
}

struct SrfNet {
    int du = 3, dv = 3;
    BiArray<Pt3d> net;  // row v, column u
    BiArray<double> w;
    Array<double> ku, kv;
    bool rational = false;
};

CPntSrf* makeSrf(const SrfNet& d)
{
    CPntSrf* s = new CPntSrf(static_cast<short>(d.du), static_cast<short>(d.dv), d.net, d.ku, d.kv,
                             d.rational ? &d.w : nullptr, 1e-9);
    What::initObj(s);
    return s;
}

Handle(Geom_BSplineSurface) toOcc(const SrfNet& d)
{
    const int npu = d.net.ncols, npv = d.net.nrows;
    TColgp_Array2OfPnt P(1, npu, 1, npv);
    TColStd_Array2OfReal W(1, npu, 1, npv);
    for (int i = 0; i < npv; ++i)
        for (int j = 0; j < npu; ++j) {
            P.SetValue(j + 1, i + 1, gp_Pnt(d.net(i, j).x, d.net(i, j).y, d.net(i, j).z));
            W.SetValue(j + 1, i + 1, d.rational ? d.w(i, j) : 1.0);
        }
    TColStd_Array1OfReal KU(1, 1), KV(1, 1);
    TColStd_Array1OfInteger MU(1, 1), MV(1, 1);
    nt::occKnots(d.ku, KU, MU);
    nt::occKnots(d.kv, KV, MV);
    if (d.rational)
        return new Geom_BSplineSurface(P, W, KU, KV, MU, MV, d.du, d.dv);
    return new Geom_BSplineSurface(P, KU, KV, MU, MV, d.du, d.dv);
}

// Long double de Boor on one span of a compact knot vector: p + 1 points of
// four (homogeneous) coordinates in Q, overwritten; answers Q[0].
void refDeBoor(const Array<double>& k, int p, double x, long double (*Q)[4])
{
    int s;
    double lo, hi;
    gkCPntFindSpan(x, k, k.length() - p + 1, static_cast<short>(p), s, lo, hi);
    const double* L = k.data() + s;
    for (int r = 1; r <= p; ++r)
        for (int j = 0; j <= p - r; ++j) {
            const long double a = (x - static_cast<long double>(L[j + r - 1])) /
                                  (static_cast<long double>(L[j + p]) - L[j + r - 1]);
            for (int c = 0; c < 4; ++c)
                Q[j][c] = (1 - a) * Q[j][c] + a * Q[j + 1][c];
        }
}

// The long double point of a surface at (u, v).
void refSrfPoint(const SrfNet& d, double u, double v, long double out[3])
{
    int su, sv;
    double lo, hi;
    gkCPntFindSpan(u, d.ku, d.ku.length() - d.du + 1, static_cast<short>(d.du), su, lo, hi);
    gkCPntFindSpan(v, d.kv, d.kv.length() - d.dv + 1, static_cast<short>(d.dv), sv, lo, hi);
    long double col[16][4];
    for (int j = 0; j <= d.dv; ++j) {
        long double row[16][4];
        for (int i = 0; i <= d.du; ++i) {
            const Pt3d& P = d.net(sv + j, su + i);
            const long double w = d.rational ? d.w(sv + j, su + i) : 1.0L;
            row[i][0] = P.x * w;
            row[i][1] = P.y * w;
            row[i][2] = P.z * w;
            row[i][3] = w;
        }
        refDeBoor(d.ku, d.du, u, row);
        for (int c = 0; c < 4; ++c)
            col[j][c] = row[0][c];
    }
    refDeBoor(d.kv, d.dv, v, col);
    for (int c = 0; c < 3; ++c)
        out[c] = col[0][c] / col[0][3];
}

// Compact clamped knots over nspans random spans from a.
Array<double> randomKnots(std::mt19937& rng, int deg, int nspans, double a)
{
    std::uniform_real_distribution<double> U(0.0, 1.0);
    std::vector<double> full(static_cast<size_t>(deg), a);
    double x = a;
    for (int i = 0; i < nspans; ++i) {
        x += 0.2 + U(rng);
        full.push_back(x);
    }
    full.insert(full.end(), static_cast<size_t>(deg - 1), x);
    Array<double> k(static_cast<int>(full.size()));
    for (int i = 0; i < k.length(); ++i)
        k[i] = full[static_cast<size_t>(i)];
    return k;
}

// A weight spread over `spread` (a factor), log-uniform.
double randomWeight(std::mt19937& rng, double spread)
{
    std::uniform_real_distribution<double> U(0.0, 1.0);
    return std::pow(spread, U(rng)) / std::sqrt(spread);
}

}  // namespace

// ------------------------------------------------------------ curves

// A degree-6 single-span curve with weights spread over seven orders of
// magnitude: the ends are the end control points, and the points between
// agree with long double de Boor.
TEST(NurbsAccuracy, WideWeightSpreadCurveKeepsItsEnds)
{
    const double a = -42.101486145996027, b = -37.516337178164576;
    const std::vector<Pt3d> P = {{3.0062020900112052, -68.671758567326137, 6.998113027879457},
                                 {2.2331234831768931, -59.954179606975892, 3.8493761261761432},
                                 {1.5908725516155704, -65.52274232328736, -2.1034638623134727},
                                 {1.0218777358796429, -66.673880870802265, 7.1261274784363104},
                                 {4.505791168516569, -63.62686514598257, -0.33827320451192788},
                                 {4.7116624447763282, -58.528982423485942, -1.6681724446855954},
                                 {-6.7868059163396754, -70.029666937135048, -5.9632664418357857}};
    const std::vector<double> w = {9098.7401128762849,   0.0026917398424460199, 27.44376708562206,
                                   0.0088515636487314781, 0.0019377140419922314, 815.12561465347733,
                                   0.00031729322654238475};
    const nt::CurveData c = oneSpan(6, a, b, P, w);
    const double size = polySize(c.pts, c.pts.length());
    CPntCv3d* cv = makeCurve(c);
    Pt3d p;
    ASSERT_EQ(cv->evalCore(b, &p, nullptr, nullptr), stOk);
    EXPECT_LE(dist(p, P[6].x, P[6].y, P[6].z), 1e-14 * size);
    ASSERT_EQ(cv->evalCore(a, &p, nullptr, nullptr), stOk);
    EXPECT_LE(dist(p, P[0].x, P[0].y, P[0].z), 1e-14 * size);
    double worst = 0.0;
    for (int k = 0; k <= 200; ++k) {
        const double u = a + (b - a) * k / 200.0;
        ASSERT_EQ(cv->evalCore(u, &p, nullptr, nullptr), stOk);
        long double r[3];
        refPoint(c, u, r);
        worst = std::fmax(worst, dist(p, double(r[0]), double(r[1]), double(r[2])));
    }
    EXPECT_LE(worst, 1e-12 * size);
    What::deleteObj(cv);
}

// Random rational curves of degrees 1 to 9 far from the origin with weights
// spread up to 10^4: points within 1e-12 of the curve's size of long double
// de Boor, first derivatives within 1e-10 of their size; points close to
// OpenCASCADE's.
TEST(NurbsAccuracy, FarRationalCurvesWithSpreadWeights)
{
    std::mt19937 rng(77031);
    std::uniform_real_distribution<double> U(0.0, 1.0);
    for (int trial = 0; trial < 36; ++trial) {
        const int deg = 1 + trial % 9;
        const double spread = trial % 2 ? 1e4 : 1e2;
        const double far = trial % 3 == 0 ? 1e3 : 80.0;
        nt::CurveData c;
        c.deg = deg;
        c.rational = true;
        const int nspans = 1 + static_cast<int>(rng() % 5);
        c.knots = randomKnots(rng, deg, nspans, -far * 0.5);
        const int np = c.knots.length() - deg + 1;
        c.pts.resize(np);
        c.w.resize(np);
        for (int i = 0; i < np; ++i) {
            c.pts[i] = Pt3d(far + 0.4 * U(rng), -far + 0.4 * U(rng), far + 0.4 * U(rng));
            c.w[i] = randomWeight(rng, spread);
        }
        const double size = polySize(c.pts, np);
        CPntCv3d* cv = makeCurve(c);
        Handle(Geom_BSplineCurve) oc = nt::toOcc(c);
        const double a = c.knots[0], b = c.knots[c.knots.length() - 1];
        double worstRef = 0.0, worstOcc = 0.0, worstD = 0.0;
        for (int k = 0; k <= 400; ++k) {
            const double u = a + (b - a) * k / 400.0;
            Pt3d p;
            Vect3d d1, d2;
            ASSERT_EQ(cv->evalCore(u, &p, &d1, &d2), stOk);
            long double r[3], r1[3];
            refPoint(c, u, r, r1);
            worstRef = std::fmax(worstRef, dist(p, double(r[0]), double(r[1]), double(r[2])));
            worstOcc = std::fmax(worstOcc, dist(p, oc->Value(u)));
            worstD = std::fmax(worstD, relOwn(d1, gp_Vec(double(r1[0]), double(r1[1]), double(r1[2]))));
        }
        EXPECT_LE(worstRef, 1e-12 * size) << trial;
        // OpenCASCADE's own points drift here (up to 1e-9 of the size): it
        // serves as a check of the geometry, long double as the judge.
        EXPECT_LE(worstOcc, 1e-8 * size) << trial;
        EXPECT_LE(worstD, 1e-10) << trial;
        What::deleteObj(cv);
    }
}

// A degree-9 curve with a span of length 1e-35 answers the right point (or
// a failure) and never a non-finite point with status 0; non-finite
// parameters answer a failure, polynomial or rational.
TEST(NurbsAccuracy, VeryShortSpanAndNonFiniteParameters)
{
    for (bool rational : {false, true}) {
        nt::CurveData c;
        c.deg = 9;
        c.rational = rational;
        c.knots.resize(19);
        for (int i = 0; i < 19; ++i)
            c.knots[i] = i < 9 ? 0.0 : (i == 9 ? 1e-35 : 1.0);
        c.pts.resize(11);
        c.w.resize(11);
        for (int i = 0; i < 11; ++i) {
            c.pts[i] = Pt3d(i, i % 3, i / 2.0);
            c.w[i] = rational ? 1.0 + 0.1 * i : 1.0;
        }
        CPntCv3d* cv = makeCurve(c);
        for (double u : {0.0, 1e-36, 1e-35, 0.5, 1.0}) {
            Pt3d p;
            Vect3d d1, d2;
            const Status st = cv->evalCore(u, &p, &d1, &d2);
            if (st != stOk)
                continue;
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << u;
            EXPECT_TRUE(std::isfinite(d1.x) && std::isfinite(d2.x)) << u;
            long double r[3];
            refPoint(c, u, r);
            EXPECT_LE(dist(p, double(r[0]), double(r[1]), double(r[2])), 1e-12 * 10) << u;
        }
        Pt3d p;
        for (double u : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL}) {
            Vect3d d1;
            EXPECT_NE(cv->evalCore(u, &p, nullptr, nullptr), stOk) << rational << " " << u;
            EXPECT_NE(cv->evalCore(u, &p, &d1, nullptr), stOk) << rational << " " << u;
        }
        What::deleteObj(cv);
    }
}

// ------------------------------------------------------------ surfaces

// A rational 9x9 Bezier patch near (80, 0, 80) with weights 5 and 0.2 in a
// checkerboard: the corners are the corner control points.
TEST(NurbsAccuracy, DegreeNinePatchKeepsItsCorners)
{
    SrfNet d;
    d.du = d.dv = 9;
    d.rational = true;
    d.net.resize(10, 10);
    d.w.resize(10, 10);
    for (int j = 0; j <= 9; ++j)
        for (int i = 0; i <= 9; ++i) {
            d.net(j, i) = Pt3d(80 + 0.4 * i / 9, 0.4 * j / 9, 80 + 0.1 * ((i * j) % 3 - 1));
            d.w(j, i) = (i + j) % 2 == 0 ? 5.0 : 0.2;
        }
    d.ku.resize(18);
    d.kv.resize(18);
    for (int i = 0; i < 18; ++i)
        d.ku[i] = d.kv[i] = i < 9 ? 0.0 : 1.0;
    CPntSrf* s = makeSrf(d);
    Handle(Geom_BSplineSurface) o = toOcc(d);
    const double size = 0.6;
    for (int cu = 0; cu <= 1; ++cu)
        for (int cv = 0; cv <= 1; ++cv) {
            Pt3d p;
            ASSERT_EQ(s->evalCore(Pt2d(cu, cv), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
            const Pt3d& q = d.net(9 * cv, 9 * cu);
            EXPECT_LE(dist(p, q.x, q.y, q.z), 1e-14 * size) << cu << cv;
        }
    double worst = 0.0;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            Pt3d p;
            ASSERT_EQ(s->evalCore(Pt2d(i / 20.0, j / 20.0), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                      stOk);
            worst = std::fmax(worst, dist(p, o->Value(i / 20.0, j / 20.0)));
        }
    EXPECT_LE(worst, 1e-12 * size);
    What::deleteObj(s);
}

// Random rational surfaces of degrees 1 to 9 far from the origin, weights
// spread up to 10^4: points within 1e-12 of the size of long double de
// Boor; points and first partials close to OpenCASCADE's.
TEST(NurbsAccuracy, FarRationalSurfacesWithSpreadWeights)
{
    std::mt19937 rng(5151);
    std::uniform_real_distribution<double> U(0.0, 1.0);
    for (int trial = 0; trial < 18; ++trial) {
        SrfNet d;
        d.du = 1 + trial % 9;
        d.dv = 1 + (trial * 4) % 9;
        d.rational = true;
        const double spread = trial % 2 ? 1e4 : 1e2;
        const double far = trial % 3 == 0 ? 1e3 : 80.0;
        d.ku = randomKnots(rng, d.du, 1 + static_cast<int>(rng() % 3), far);
        d.kv = randomKnots(rng, d.dv, 1 + static_cast<int>(rng() % 3), -far);
        const int npu = d.ku.length() - d.du + 1, npv = d.kv.length() - d.dv + 1;
        d.net.resize(npv, npu);
        d.w.resize(npv, npu);
        for (int j = 0; j < npv; ++j)
            for (int i = 0; i < npu; ++i) {
                d.net(j, i) = Pt3d(far + 0.4 * i / npu, -far + 0.4 * j / npv, far + 0.2 * U(rng));
                d.w(j, i) = randomWeight(rng, spread);
            }
        const double size = 0.6;
        CPntSrf* s = makeSrf(d);
        Handle(Geom_BSplineSurface) o = toOcc(d);
        const double u0 = d.ku[0], u1 = d.ku[d.ku.length() - 1], v0 = d.kv[0], v1 = d.kv[d.kv.length() - 1];
        double worst = 0.0, worstOcc = 0.0, worstD = 0.0;
        for (int i = 0; i <= 16; ++i)
            for (int j = 0; j <= 16; ++j) {
                const double u = u0 + (u1 - u0) * i / 16.0, v = v0 + (v1 - v0) * j / 16.0;
                Pt3d p;
                Vect3d Su, Sv;
                ASSERT_EQ(s->evalCore(Pt2d(u, v), &p, nullptr, &Su, &Sv, nullptr, nullptr, nullptr), stOk);
                gp_Pnt q;
                gp_Vec ou, ov;
                o->D1(u, v, q, ou, ov);
                worstOcc = std::fmax(worstOcc, dist(p, q));
                long double r[3];
                refSrfPoint(d, u, v, r);
                worst = std::fmax(worst, dist(p, double(r[0]), double(r[1]), double(r[2])));
                worstD = std::fmax(worstD, std::fmax(relOwn(Su, ou), relOwn(Sv, ov)));
            }
        EXPECT_LE(worst, 1e-12 * size) << trial;
        // OpenCASCADE drifts by up to about 1e-8 of the size here.
        EXPECT_LE(worstOcc, 1e-7 * size) << trial;
        EXPECT_LE(worstD, 1e-6) << trial;
        What::deleteObj(s);
    }
}

// A bicubic polynomial surface with a patch 1e-35 long in u answers finite
// points (or a failure) there; non-finite parameters answer a failure.
TEST(NurbsAccuracy, SurfaceShortPatchAndNonFiniteParameters)
{
    for (bool rational : {false, true}) {
        SrfNet d;
        d.du = d.dv = 3;
        d.rational = rational;
        d.ku = Array<double>(7);
        const double ku[7] = {0, 0, 0, 1e-35, 1, 1, 1};
        for (int i = 0; i < 7; ++i)
            d.ku[i] = ku[i];
        d.kv = Array<double>(6);
        for (int i = 0; i < 6; ++i)
            d.kv[i] = i < 3 ? 0.0 : 1.0;
        d.net.resize(4, 5);
        d.w.resize(4, 5);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 5; ++i) {
                d.net(j, i) = Pt3d(i, j, (i * j) % 3);
                d.w(j, i) = 1.0 + 0.1 * (i + j);
            }
        CPntSrf* s = makeSrf(d);
        Handle(Geom_BSplineSurface) o = toOcc(d);
        for (double u : {0.0, 1e-36, 0.5})
            for (double v : {0.0, 0.3}) {
                Pt3d p;
                Vect3d Su, Sv;
                if (s->evalCore(Pt2d(u, v), &p, nullptr, &Su, &Sv, nullptr, nullptr, nullptr) != stOk)
                    continue;
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
                EXPECT_TRUE(std::isfinite(Su.x) && std::isfinite(Sv.x));
                EXPECT_LE(dist(p, o->Value(u, v)), 1e-12 * 5) << u << " " << v;
            }
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (const Pt2d& uv : {Pt2d(nan, 0.5), Pt2d(0.5, nan), Pt2d(HUGE_VAL, 0.5)}) {
            Pt3d p;
            Vers3d n;
            EXPECT_NE(s->evalCore(uv, &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
            EXPECT_NE(s->evalCore(uv, &p, &n, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
            EXPECT_NE(s->evalPtDers(uv, p, nullptr, nullptr, nullptr, nullptr), stOk);
        }
        What::deleteObj(s);
    }
}

// The normal of a regular surface does not depend on its size or on the
// length of its parameter range: a bilinear patch over a u range of 1e-7,
// and the same patch scaled to 5e-4, keep the normal of the unit patch.
TEST(NurbsAccuracy, NormalOfSmallOrAnisotropicRegularPatch)
{
    struct Case {
        double scale, uRange;
    };
    for (const Case& k : {Case{1.0, 1e-7}, Case{5e-4, 1.0}, Case{5e-4, 1e-7}, Case{1.0, 1.0}, Case{1e-6, 1e6}}) {
        SrfNet d;
        d.du = d.dv = 1;
        d.net.resize(2, 2);
        d.net(0, 0) = Pt3d(0, 0, 0);
        d.net(0, 1) = Pt3d(k.scale, 0, 0);
        d.net(1, 0) = Pt3d(0, k.scale, 0);
        d.net(1, 1) = Pt3d(k.scale, k.scale, k.scale);
        d.ku = Array<double>(2);
        d.ku[0] = 0.0;
        d.ku[1] = k.uRange;
        d.kv = Array<double>(2);
        d.kv[0] = 0.0;
        d.kv[1] = 1.0;
        CPntSrf* s = makeSrf(d);
        Pt3d p;
        Vers3d n;
        Vect3d Su, Sv;
        ASSERT_EQ(s->evalCore(Pt2d(0.5 * k.uRange, 0.5), &p, &n, &Su, &Sv, nullptr, nullptr, nullptr), stOk)
            << k.scale << " " << k.uRange;
        // Unit patch at (0.5, 0.5): Su = (1, 0, 0.5), Sv = (0, 1, 0.5).
        const double e = 1.0 / std::sqrt(6.0);
        EXPECT_NEAR(n.x, -e, 1e-9) << k.scale << " " << k.uRange;
        EXPECT_NEAR(n.y, -e, 1e-9);
        EXPECT_NEAR(n.z, 2 * e, 1e-9);
        EXPECT_NEAR(Sv.y, k.scale, 1e-9 * k.scale);
        EXPECT_NEAR(Su.x, k.scale / k.uRange, 1e-9 * k.scale / k.uRange);
        What::deleteObj(s);
    }
}
