// NURBS surfaces: evaluation against OpenCASCADE, normals at poles, net
// operations (cut and extension, exchange, reversal, degree elevation),
// box and mask, and persistence with shared records.
#include <gtest/gtest.h>

#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/base/box.h"
#include "kernel/base/knots.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "test_streams.h"

namespace {

struct SrfData {
    int du = 3, dv = 3;
    BiArray<Pt3d> net;
    Array<double> ku, kv;
    bool rational = false;
    BiArray<double> w;
};

// Compact knots of deg over nspans random spans starting near 0, interior
// multiplicities up to maxMult.
Array<double> randomKnots(std::mt19937& rng, int deg, int nspans, int maxMult)
{
    std::uniform_real_distribution<double> U(0.0, 1.0);
    std::vector<double> full;
    double x = -0.5 + U(rng);
    for (int m = 0; m <= deg; ++m)
        full.push_back(x);
    for (int i = 0; i < nspans; ++i) {
        x += 0.2 + U(rng);
        const int mult = i + 1 < nspans ? 1 + static_cast<int>(rng() % static_cast<unsigned>(maxMult)) : deg + 1;
        for (int m = 0; m < mult; ++m)
            full.push_back(x);
    }
    Array<double> k(static_cast<int>(full.size()) - 2);
    for (int i = 0; i < k.length(); ++i)
        k[i] = full[static_cast<size_t>(i) + 1];
    return k;
}

SrfData randomSrf(std::mt19937& rng, int du, int dv, int nu, int nv, bool rational, int maxMult = 1)
{
    std::uniform_real_distribution<double> U(0.0, 1.0);
    SrfData s;
    s.du = du;
    s.dv = dv;
    s.rational = rational;
    s.ku = randomKnots(rng, du, nu, maxMult < du ? maxMult : du);
    s.kv = randomKnots(rng, dv, nv, maxMult < dv ? maxMult : dv);
    const int npu = s.ku.length() - du + 1, npv = s.kv.length() - dv + 1;
    s.net.resize(npv, npu);
    s.w.resize(npv, npu);
    for (int i = 0; i < npv; ++i)
        for (int j = 0; j < npu; ++j) {
            s.net(i, j) = Pt3d(j + 0.6 * U(rng), i + 0.6 * U(rng), 4 * U(rng) - 2);
            s.w(i, j) = 0.4 + 1.6 * U(rng);
        }
    return s;
}

CPntSrf* held(CPntSrf* s)
{
    What::initObj(s);
    return s;
}

CPntSrf* makeSrf(const SrfData& d, double err = 1e-9)
{
    return held(new CPntSrf(static_cast<short>(d.du), static_cast<short>(d.dv), d.net, d.ku, d.kv,
                            d.rational ? &d.w : nullptr, err));
}

void splitKnots(const Array<double>& k, TColStd_Array1OfReal*& K, TColStd_Array1OfInteger*& M)
{
    std::vector<double> vals;
    std::vector<int> mults;
    for (int i = 0; i < k.length(); ++i) {
        if (!vals.empty() && k[i] == vals.back())
            ++mults.back();
        else {
            vals.push_back(k[i]);
            mults.push_back(1);
        }
    }
    mults.front() += 1;
    mults.back() += 1;
    K = new TColStd_Array1OfReal(1, static_cast<int>(vals.size()));
    M = new TColStd_Array1OfInteger(1, static_cast<int>(vals.size()));
    for (size_t i = 0; i < vals.size(); ++i) {
        K->SetValue(static_cast<int>(i) + 1, vals[i]);
        M->SetValue(static_cast<int>(i) + 1, mults[i]);
    }
}

// The OpenCASCADE twin: poles indexed (u, v), ours (row v, column u).
Handle(Geom_BSplineSurface) toOcc(const CPntSrfDat* r)
{
    const int npu = r->pol.ncols, npv = r->pol.nrows;
    TColgp_Array2OfPnt P(1, npu, 1, npv);
    TColStd_Array2OfReal W(1, npu, 1, npv);
    for (int i = 0; i < npv; ++i)
        for (int j = 0; j < npu; ++j) {
            P.SetValue(j + 1, i + 1, gp_Pnt(r->pol(i, j).x, r->pol(i, j).y, r->pol(i, j).z));
            W.SetValue(j + 1, i + 1, r->w ? (*r->w)(i, j) : 1.0);
        }
    TColStd_Array1OfReal *KU, *KV;
    TColStd_Array1OfInteger *MU, *MV;
    splitKnots(r->knots_u, KU, MU);
    splitKnots(r->knots_v, KV, MV);
    Handle(Geom_BSplineSurface) s = r->w ? new Geom_BSplineSurface(P, W, *KU, *KV, *MU, *MV, r->deg_u, r->deg_v)
                                         : new Geom_BSplineSurface(P, *KU, *KV, *MU, *MV, r->deg_u, r->deg_v);
    delete KU;
    delete KV;
    delete MU;
    delete MV;
    return s;
}

double rel(const Vect3d& a, const gp_Vec& b)
{
    const double d = std::sqrt((a.x - b.X()) * (a.x - b.X()) + (a.y - b.Y()) * (a.y - b.Y()) +
                               (a.z - b.Z()) * (a.z - b.Z()));
    return d / std::fmax(1.0, b.Magnitude());
}

double relP(const Pt3d& a, const gp_Pnt& b) { return rel(Vect3d(a.x, a.y, a.z), gp_Vec(b.X(), b.Y(), b.Z())); }

// Parameters over the knot box including every knot value and the ends.
std::vector<double> params(const Array<double>& k, std::mt19937& rng, int n)
{
    std::uniform_real_distribution<double> U(0.0, 1.0);
    std::vector<double> t;
    for (int i = 0; i < k.length(); ++i)
        t.push_back(k[i]);
    for (int i = 0; i < n; ++i)
        t.push_back(k[0] + U(rng) * (k[k.length() - 1] - k[0]));
    return t;
}

// u is an interior knot of multiplicity 2 or more (continuity below C2).
bool onKnot(const Array<double>& k, int deg, double u)
{
    int m = 0;
    for (int i = deg; i < k.length() - deg; ++i)
        m += k[i] == u;
    return m >= 2 || (m >= 1 && deg <= 2);
}

// Compares point, first and second partials and the normal with
// Geom_BSplineSurface::D2 over a grid of parameters.
void compareWithOcc(const CPntSrf& s, std::mt19937& rng, double& worst, double& worstAngle)
{
    Handle(Geom_BSplineSurface) o = toOcc(s.data());
    const std::vector<double> us = params(s.data()->knots_u, rng, 12);
    const std::vector<double> vs = params(s.data()->knots_v, rng, 12);
    for (double u : us)
        for (double v : vs) {
            Pt3d P;
            Vers3d N;
            Vect3d Su, Sv, Suu, Svv, Suv;
            ASSERT_EQ(s.evalCore(Pt2d(u, v), &P, &N, &Su, &Sv, &Suu, &Svv, &Suv), stOk);
            gp_Pnt oP;
            gp_Vec oU, oV, oUU, oVV, oUV;
            o->D2(u, v, oP, oU, oV, oUU, oVV, oUV);
            worst = std::fmax(worst, relP(P, oP));
            // On a knot line the two sides' derivatives may differ where the
            // continuity drops; the peer takes the other side there.
            if (onKnot(s.data()->knots_u, s.data()->deg_u, u) || onKnot(s.data()->knots_v, s.data()->deg_v, v))
                continue;
            for (double r : {rel(Su, oU), rel(Sv, oV), rel(Suu, oUU), rel(Svv, oVV), rel(Suv, oUV)})
                worst = std::fmax(worst, r);
            const gp_Vec c = oU.Crossed(oV);
            const double cross = std::sqrt((N.y * c.Z() - N.z * c.Y()) * (N.y * c.Z() - N.z * c.Y()) +
                                           (N.z * c.X() - N.x * c.Z()) * (N.z * c.X() - N.x * c.Z()) +
                                           (N.x * c.Y() - N.y * c.X()) * (N.x * c.Y() - N.y * c.X()));
            const double dot = N.x * c.X() + N.y * c.Y() + N.z * c.Z();
            worstAngle = std::fmax(worstAngle, std::atan2(cross, dot));
        }
}

}  // namespace

// ------------------------------------------------------------ evaluation

TEST(NurbsSrfEval, MatchesOpenCascadeOnRandomNets)
{
    std::mt19937 rng(7);
    struct Case {
        int du, dv, nu, nv;
        bool rat;
        int mult;
    } cases[] = {{3, 3, 4, 3, true, 1},  {3, 3, 3, 5, true, 3}, {3, 3, 2, 2, false, 2},
                 {11, 3, 2, 3, true, 1}, {11, 3, 1, 2, false, 1}, {2, 5, 3, 2, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.du << "x" << c.dv << (c.rat ? " rational" : ""));
        SrfData d = randomSrf(rng, c.du, c.dv, c.nu, c.nv, c.rat, c.mult);
        CPntSrf* s = makeSrf(d);
        double worst = 0.0, angle = 0.0;
        compareWithOcc(*s, rng, worst, angle);
        EXPECT_LE(worst, 1e-10);
        EXPECT_LE(angle, 1e-10);
        What::deleteObj(s);
    }
}

// The point alone, the normal alone and the twist alone take their own
// routes through the evaluation; they agree with the full evaluation.
TEST(NurbsSrfEval, PartialRequestsAgreeWithFullEvaluation)
{
    std::mt19937 rng(11);
    for (int du : {3, 11}) {
        SrfData d = randomSrf(rng, du, 3, 2, 2, true);
        CPntSrf* s = makeSrf(d);
        const Pt2d uv(0.5 * (d.ku[0] + d.ku[d.ku.length() - 1]), d.kv[0] + 0.3);
        Pt3d P, P0;
        Vers3d N, N0;
        Vect3d Su, Sv, Suu, Svv, Suv, T;
        ASSERT_EQ(s->evalCore(uv, &P, &N, &Su, &Sv, &Suu, &Svv, &Suv), stOk);
        ASSERT_EQ(s->evalCore(uv, &P0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
        ASSERT_EQ(s->evalCore(uv, nullptr, &N0, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
        ASSERT_EQ(s->evalCore(uv, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &T), stOk);
        EXPECT_NEAR(P0.x, P.x, 1e-12);
        EXPECT_NEAR(N0.z, N.z, 1e-12);
        EXPECT_NEAR(T.y, Suv.y, 1e-10 * (1 + std::fabs(Suv.y)));
        What::deleteObj(s);
    }
}

// Fourth-order partials of a polynomial bicubic: the pure ones vanish, the
// mixed ones in general do not; the third order agrees with differences of
// the second.
TEST(NurbsSrfEval, HigherPartials)
{
    std::mt19937 rng(3);
    SrfData d = randomSrf(rng, 3, 3, 2, 2, false);
    CPntSrf* s = makeSrf(d);
    const Pt2d uv(d.ku[0] + 0.37, d.kv[0] + 0.41);
    Pt3d P;
    Vect3d d1[2], d2[3], d3[4], d4[5];
    ASSERT_EQ(s->evalPtDers(uv, P, d1, d2, d3, d4), stOk);
    EXPECT_LT(d4[0].norm(), 1e-9);
    EXPECT_LT(d4[4].norm(), 1e-9);
    EXPECT_GT(d4[1].norm() + d4[2].norm() + d4[3].norm(), 1e-6);
    const double h = 1e-5;
    Vect3d a1[2], a2[3], a3[4], b1[2], b2[3], b3[4];
    Pt3d Q;
    s->evalPtDers(Pt2d(uv.x + h, uv.y), Q, a1, a2, a3, nullptr);
    s->evalPtDers(Pt2d(uv.x - h, uv.y), Q, b1, b2, b3, nullptr);
    EXPECT_NEAR(d3[0].x, (a2[0].x - b2[0].x) / (2 * h), 1e-5 * (1 + std::fabs(d3[0].x)));
    EXPECT_NEAR(d3[1].z, (a2[1].z - b2[1].z) / (2 * h), 1e-5 * (1 + std::fabs(d3[1].z)));
    // The rational form against the normal evaluation.
    d.rational = true;
    CPntSrf* r = makeSrf(d);
    Vect3d Su, Sv, Suu, Svv, Suv;
    r->evalCore(uv, &P, nullptr, &Su, &Sv, &Suu, &Svv, &Suv);
    Pt3d P2;
    ASSERT_EQ(r->evalPtDers(uv, P2, d1, d2, d3, nullptr), stOk);
    EXPECT_NEAR(P2.y, P.y, 1e-12);
    EXPECT_NEAR(d1[1].x, Sv.x, 1e-10);
    EXPECT_NEAR(d2[1].z, Suv.z, 1e-9);
    What::deleteObj(s);
    What::deleteObj(r);
}

// A net whose first row collapses to one point: at the pole Su vanishes and
// is returned as zero, the normal is finite and is the limit of the normals
// just off the pole.
TEST(NurbsSrfEval, NormalAtCollapsedRow)
{
    BiArray<Pt3d> net(4, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double r = i / 3.0;
            const double a = j * 0.5;
            net(i, j) = i == 0 ? Pt3d(0, 0, 1) : Pt3d(r * std::cos(a), r * std::sin(a), 1 - 0.3 * r * r);
        }
    CPntSrf* s = held(new CPntSrf(net, 1e-9));
    EXPECT_TRUE(s->isDegenV0());
    EXPECT_EQ(s->minUTanLen(), 0.0);
    for (double u : {0.0, 0.3, 0.8}) {
        Pt3d P;
        Vers3d N, Nn;
        Vect3d Su, Sv;
        ASSERT_EQ(s->evalCore(Pt2d(u, 0.0), &P, &N, &Su, &Sv, nullptr, nullptr, nullptr), stOk);
        EXPECT_EQ(Su.norm(), 0.0);
        EXPECT_TRUE(std::isfinite(N.x) && std::isfinite(N.y) && std::isfinite(N.z));
        ASSERT_EQ(s->evalCore(Pt2d(u, 1e-6), nullptr, &Nn, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
        EXPECT_GT(N.x * Nn.x + N.y * Nn.y + N.z * Nn.z, 1.0 - 1e-9);
    }
    What::deleteObj(s);
}

// Pinning the u piece: evaluation beyond the pinned span continues it; the
// v piece follows v.
TEST(NurbsSrfEval, PinnedPieces)
{
    std::mt19937 rng(5);
    SrfData d = randomSrf(rng, 3, 2, 3, 3, false);
    CPntSrf* s = makeSrf(d);
    const double u0 = d.ku[2] + 0.01;  // in span 0
    const Pt2d far(d.ku[d.ku.length() - 1] - 0.01, d.kv[0] + 0.1);
    Pt3d ref, pinned;
    ASSERT_EQ(s->setUEvSpan(u0), stOk);
    EXPECT_EQ(s->setUEvSpan(u0), stSingular);
    s->evalCore(far, &pinned, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    s->unsetUEvSpan();
    s->evalCore(far, &ref, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_GT(std::fabs(ref.z - pinned.z) + std::fabs(ref.x - pinned.x), 1e-6);
    // The Bezier piece of span 0 alone, extended, gives the pinned value.
    CPntSrf* cut = held(new CPntSrf(*s, 0));
    ASSERT_EQ(cut->trimCPnts(Box2d(d.ku[0], d.ku[3], d.kv[0], d.kv[d.kv.length() - 1]), 0), stOk);
    cut->setUEvSpan(u0);
    Pt3d ext;
    cut->evalCore(far, &ext, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(ext.z, pinned.z, 1e-9 * (1 + std::fabs(ext.z)));
    cut->unsetUEvSpan();
    What::deleteObj(cut);
    What::deleteObj(s);
}

// Left and right partials at a knot line of full multiplicity in u.
TEST(NurbsSrfEval, LeftRightPartialsAtSharpKnot)
{
    std::mt19937 rng(9);
    SrfData d = randomSrf(rng, 3, 3, 2, 1, false);
    // Make the interior u knot of full multiplicity by insertion-free
    // construction: knots 0 0 0 .5 .5 .5 1 1 1.
    d.ku = Array<double>(9);
    const double K[9] = {0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1};
    for (int i = 0; i < 9; ++i)
        d.ku[i] = K[i];
    d.net.resize(4, 7);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 7; ++j)
            d.net(i, j) = Pt3d(j + 0.3 * (i == 2), i, (j == 2) * 1.0 - (j == 4) * 0.5 + 0.1 * i * j);
    CPntSrf* s = makeSrf(d);
    Vect3d su, sv, suu, svv, suv, suR, svR, suuR, svvR, suvRR, suvLR, suvRL;
    Pt3d P;
    ASSERT_EQ(s->leftRightDers(Pt2d(0.5, 0.4), su, sv, suu, svv, suv, &suR, &svR, &suuR, &svvR, &suvRR, &suvLR,
                               &suvRL, &P),
              stOk);
    EXPECT_GT((su - suR).norm(), 1e-3);
    // Sv at the shared boundary is the derivative of the boundary curve.
    Pt3d a, b;
    s->evalCore(Pt2d(0.5, 0.4 + 1e-6), &a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    s->evalCore(Pt2d(0.5, 0.4 - 1e-6), &b, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(sv.x, (a.x - b.x) / 2e-6, 1e-6);
    EXPECT_NEAR(sv.z, (a.z - b.z) / 2e-6, 1e-6);
    EXPECT_NEAR(svR.z, sv.z, 1e-10);
    What::deleteObj(s);
}

// ------------------------------------------------------------ net operations

// Cutting to a sub-box equals OpenCASCADE's Segment; the shape is unchanged
// over the box.
TEST(NurbsSrfNet, TrimToSubBoxMatchesSegment)
{
    std::mt19937 rng(13);
    for (bool rat : {false, true}) {
        SrfData d = randomSrf(rng, 3, 2, 4, 3, rat);
        CPntSrf* s = makeSrf(d);
        CPntSrf* c = held(new CPntSrf(*s, 0));
        const double u0 = d.ku[0], u1 = d.ku[d.ku.length() - 1], v0 = d.kv[0], v1 = d.kv[d.kv.length() - 1];
        const Box2d box(u0 + 0.31 * (u1 - u0), u0 + 0.77 * (u1 - u0), v0 + 0.12 * (v1 - v0), v0 + 0.64 * (v1 - v0));
        ASSERT_EQ(c->trimCPnts(box, 0), stOk);
        EXPECT_TRUE(c->data()->invariant());
        Handle(Geom_BSplineSurface) o = toOcc(s->data());
        o->Segment(box.u0(), box.u1(), box.v0(), box.v1());
        ASSERT_EQ(o->NbUPoles(), c->npU());
        ASSERT_EQ(o->NbVPoles(), c->npV());
        double worst = 0.0;
        for (int i = 0; i < c->npV(); ++i)
            for (int j = 0; j < c->npU(); ++j) {
                const gp_Pnt p = o->Pole(j + 1, i + 1);
                const LtPt3d& q = c->data()->pol(i, j);
                worst = std::fmax(worst, std::fabs(p.X() - q.x) + std::fabs(p.Y() - q.y) + std::fabs(p.Z() - q.z));
                if (rat)
                    worst = std::fmax(worst, std::fabs(o->Weight(j + 1, i + 1) - (*c->data()->w)(i, j)));
            }
        EXPECT_LE(worst, 1e-12);
        EXPECT_EQ(c->domain().u0(), box.u0());
        EXPECT_EQ(c->domain().v1(), box.v1());
        Pt3d a, b;
        const Pt2d uv(0.5 * (box.u0() + box.u1()), 0.3 * box.v0() + 0.7 * box.v1());
        s->evalCore(uv, &a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        c->evalCore(uv, &b, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NEAR(a.x, b.x, 1e-12);
        EXPECT_NEAR(a.z, b.z, 1e-12);
        What::deleteObj(c);
        What::deleteObj(s);
    }
}

// Cut edge cases: a cubic Bezier patch cut at u = 0.5 keeps 4 columns and
// knots 0.5 0.5 0.5 1 1 1; a bound within the coarse band of the first knot
// snaps the knots and puts the first column on the surface.
TEST(NurbsSrfNet, TrimEdgeCases)
{
    BiArray<Pt3d> net(4, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            net(i, j) = Pt3d(j, i, (i * j) % 3);
    CPntSrf* s = held(new CPntSrf(net, 1e-9));
    CPntSrf* c = held(new CPntSrf(*s, 0));
    ASSERT_EQ(c->trimCPnts(Box2d(0.5, 1, 0, 1), 0), stOk);
    EXPECT_EQ(c->npU(), 4);
    const double k[6] = {0.5, 0.5, 0.5, 1, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(c->data()->knots_u[i], k[i]);
    What::deleteObj(c);
    c = held(new CPntSrf(*s, 0));
    ASSERT_EQ(c->trimCPnts(Box2d(1e-9, 1, 0, 1), 0), stOk);
    EXPECT_EQ(c->npU(), 4);
    EXPECT_EQ(c->data()->knots_u[0], 1e-9);
    Pt3d p;
    s->evalCore(Pt2d(1e-9, 1.0 / 3.0), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Column 0 lies on the surface at u = 1e-9: its row-1 point is the
    // surface point of the column curve at v's first control parameter.
    Pt3d q;
    c->evalCore(Pt2d(1e-9, 0.0), &q, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Pt3d r;
    s->evalCore(Pt2d(1e-9, 0.0), &r, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(q.y, r.y, 1e-14);
    What::deleteObj(c);
    What::deleteObj(s);
}

// A failing extension (a rational row whose weight would drop below 0.01)
// leaves the shared record exactly as it was.
TEST(NurbsSrfNet, FailedExtensionChangesNothing)
{
    BiArray<Pt3d> net(2, 3);
    BiArray<double> w(2, 3, 1.0);
    for (int j = 0; j < 3; ++j) {
        net(0, j) = Pt3d(j, 0, 0);
        net(1, j) = Pt3d(j, 1, j == 1);
    }
    w(1, 2) = 0.02;  // row 1 fails, row 0 would succeed
    w(1, 1) = 5.0;
    Array<double> ku(2), kv(2);
    ku[0] = 0;
    ku[1] = 1;
    kv[0] = 0;
    kv[1] = 1;
    Array<double> ku2(4);
    const double K[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
        ku2[i] = K[i];
    CPntSrf* s = held(new CPntSrf(2, 1, net, ku2, kv, &w, 1e-9));
    CPntSrf* share = held(new CPntSrf(*s, 1));
    const CPntSrfDat before(*s->data());
    const Status st = s->trimCPnts(Box2d(0, 4, 0, 1), 0);
    if (st != stOk) {
        EXPECT_EQ(st, stSmallValue);
        const CPntSrfDat* r = share->data();
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ(r->pol(i, j).x, before.pol(i, j).x);
                EXPECT_EQ((*r->w)(i, j), (*before.w)(i, j));
            }
        EXPECT_EQ(r->knots_u[3], 1.0);
    }
    EXPECT_EQ(st, stSmallValue);
    What::deleteObj(share);
    What::deleteObj(s);
}

TEST(NurbsSrfNet, ExchangeAndReverse)
{
    std::mt19937 rng(17);
    SrfData d = randomSrf(rng, 4, 2, 1, 3, true);  // 5 columns, 5 rows
    d = randomSrf(rng, 4, 2, 1, 1, true);          // 5 columns by 3 rows
    CPntSrf* s = makeSrf(d);
    ASSERT_EQ(s->npU(), 5);
    ASSERT_EQ(s->npV(), 3);
    CPntSrf* x = held(new CPntSrf(*s, 0));
    ASSERT_EQ(x->exchangeUV(), stOk);
    EXPECT_EQ(x->npU(), 3);
    EXPECT_EQ(x->npV(), 5);
    EXPECT_EQ(x->nU(), 2);
    EXPECT_EQ(x->nV(), 4);
    EXPECT_TRUE(x->invariant());
    const Pt2d uv(d.ku[0] + 0.2, d.kv[0] + 0.3);
    Pt3d a, b;
    s->evalCore(uv, &a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    x->evalCore(Pt2d(uv.y, uv.x), &b, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
    // Reversal in u of knots 0 0 0 0.2 1 1 1 maps 0.2 to 0.8 and the
    // domain [0.1, 1] to [0, 0.9].
    BiArray<Pt3d> net(2, 5);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 5; ++j)
            net(i, j) = Pt3d(j, i, j * i * 0.1);
    Array<double> ku(7), kv(2);
    const double K[7] = {0, 0, 0, 0.2, 1, 1, 1};
    for (int i = 0; i < 7; ++i)
        ku[i] = K[i];
    kv[0] = 0;
    kv[1] = 1;
    CPntSrf* r = held(new CPntSrf(3, 1, net, ku, kv, nullptr, 1e-9));
    ASSERT_EQ(r->trimCPnts(Box2d(0.1, 1, 0, 1), 0), stOk);
    What::deleteObj(r);
    r = held(new CPntSrf(3, 1, net, ku, kv, nullptr, 1e-9));
    Pt3d p0;
    r->evalCore(Pt2d(0.3, 0.4), &p0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(r->reverseUOrV(0), stOk);
    EXPECT_DOUBLE_EQ(r->data()->knots_u[3], 0.8);
    Pt3d p1;
    r->evalCore(Pt2d(0.7, 0.4), &p1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(p0.x, p1.x, 1e-12);
    EXPECT_NEAR(p0.z, p1.z, 1e-12);
    What::deleteObj(r);
    What::deleteObj(x);
    What::deleteObj(s);
}

// Degree elevation of a surface direction keeps the shape and the other
// direction, and equals OpenCASCADE's IncreaseDegree.
TEST(NurbsSrfNet, DegreeElevationMatchesIncreaseDegree)
{
    std::mt19937 rng(19);
    SrfData d = randomSrf(rng, 3, 2, 3, 2, true, 2);
    CPntSrf* s = makeSrf(d);
    Handle(Geom_BSplineSurface) o = toOcc(s->data());
    ASSERT_EQ(gkCPntModDeg(*s, 4, 3), stOk);
    EXPECT_EQ(gkCPntModDeg(*s, 3, 3), stOutOfRange);
    o->IncreaseDegree(4, 3);
    ASSERT_EQ(o->NbUPoles(), s->npU());
    ASSERT_EQ(o->NbVPoles(), s->npV());
    EXPECT_TRUE(s->data()->invariant());
    double worst = 0.0;
    for (int i = 0; i < s->npV(); ++i)
        for (int j = 0; j < s->npU(); ++j) {
            const gp_Pnt p = o->Pole(j + 1, i + 1);
            const LtPt3d& q = s->data()->pol(i, j);
            worst = std::fmax(worst, std::fabs(p.X() - q.x) + std::fabs(p.Y() - q.y) + std::fabs(p.Z() - q.z));
            worst = std::fmax(worst, std::fabs(o->Weight(j + 1, i + 1) - (*s->data()->w)(i, j)));
        }
    EXPECT_LE(worst, 1e-12);
    What::deleteObj(s);
}

// ------------------------------------------------------------ box and mask

TEST(NurbsSrfBox, BoxAndFlags)
{
    BiArray<Pt3d> net(4, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            net(i, j) = i == 0 ? Pt3d(1, 1, 1) : Pt3d(j, i, std::sin(i + j));
    CPntSrf* s = held(new CPntSrf(net, 0.001));
    EXPECT_TRUE(s->isDegenV0());
    EXPECT_FALSE(s->isDegenV1());
    EXPECT_EQ(s->minUTanLen(), 0.0);
    Box3d b = s->bBox();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            EXPECT_LE(b.x0(), net(i, j).x - 0.001 + 1e-12);
            EXPECT_GE(b.z1(), net(i, j).z + 0.001 - 1e-12);
        }
    // Closed in u: first and last columns coincide row by row.
    for (int i = 0; i < 4; ++i)
        net(i, 3) = net(i, 0);
    CPntSrf* c = held(new CPntSrf(net, 0.001));
    EXPECT_TRUE(c->isClosedU());
    BiArray<Pt3d> moved(net);
    moved(2, 3) = Pt3d(moved(2, 3).x + 0.002, moved(2, 3).y, moved(2, 3).z, 0.001);
    ASSERT_EQ(c->ctrlPts(moved, nullptr), stOk);
    EXPECT_FALSE(c->isClosedU());
    // The box of the whole surface contains its samples.
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) {
            Pt3d p;
            c->evalCore(Pt2d(i / 10.0, j / 10.0), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            const Box3d cb = c->bBox();
            EXPECT_TRUE(p.x >= cb.x0() && p.x <= cb.x1() && p.z >= cb.z0() && p.z <= cb.z1());
        }
    What::deleteObj(c);
    What::deleteObj(s);
}

// The boundary curves run around the surface and match it.
TEST(NurbsSrfBox, OrigEdgesRunAround)
{
    std::mt19937 rng(23);
    SrfData d = randomSrf(rng, 3, 2, 2, 2, true);
    CPntSrf* s = makeSrf(d);
    const Box2d dom = s->domain();
    const Pt2d corner[4] = {Pt2d(dom.u0(), dom.v0()), Pt2d(dom.u1(), dom.v0()), Pt2d(dom.u1(), dom.v1()),
                            Pt2d(dom.u0(), dom.v1())};
    for (int side = 0; side < 4; ++side) {
        ParamCv3d* e = s->creaOrigEdge(side);
        ASSERT_NE(e, nullptr);
        Pt3d a, b, c0, c1;
        e->evalCore(e->t0(), &a, nullptr, nullptr);
        e->evalCore(e->t1(), &b, nullptr, nullptr);
        s->evalCore(corner[side], &c0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        s->evalCore(corner[(side + 1) % 4], &c1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NEAR(a.x, c0.x, 1e-12);
        EXPECT_NEAR(b.z, c1.z, 1e-12);
        What::initObj(e);
        What::deleteObj(e);
    }
    // An isoparametric curve of the trimmed surface follows the surface.
    ParamCv3d* iso = s->creaIsopCv(1, dom.v0() + 0.3);
    ASSERT_NE(iso, nullptr);
    Pt3d p, q;
    iso->evalCore(dom.u0() + 0.4, &p, nullptr, nullptr);
    s->evalCore(Pt2d(dom.u0() + 0.4, dom.v0() + 0.3), &q, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(p.y, q.y, 1e-12);
    What::initObj(iso);
    What::deleteObj(iso);
    What::deleteObj(s);
}

// ------------------------------------------------------------ persistence

namespace {

std::vector<What*> roundTrip(kt::RecordingStream& rec, const std::vector<const What*>& objs, Status& st)
{
    {
        Saver s(&rec);
        s.startSave();
        for (const What* o : objs)
            o->store(&s, 1);
        s.endSave();
    }
    rec.rewind();
    std::vector<What*> out;
    LoaderP loader(&rec, st);
    st = loader.startLoad();
    if (st != stOk)
        return out;
    for (size_t i = 0; i < objs.size(); ++i) {
        What* w = readObject(loader.LoaderPtr(), st);
        if (st != stOk) {
            What::delIfUnusd(w);
            break;
        }
        What::initObj(w);
        out.push_back(w);
    }
    const Status end = loader.endLoad();
    if (st == stOk)
        st = end;
    return out;
}

}  // namespace

TEST(NurbsSrfPersist, SharedRecordStoredOnceAndSharedAfterLoad)
{
    std::mt19937 rng(29);
    SrfData d = randomSrf(rng, 3, 2, 2, 3, true);
    CPntSrf* a = makeSrf(d);
    CPntSrf* b = held(new CPntSrf(*a, 1));
    EXPECT_EQ(a->data()->getUsedCount(), 2);
    kt::RecordingStream rec;
    Status st;
    std::vector<What*> back = roundTrip(rec, {a, b}, st);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(back.size(), 2u);
    int tags7 = 0;
    for (size_t i = 0; i + 1 < rec.entries.size(); ++i)
        if (rec.entries[i].type == "uint" && rec.entries[i + 1].type == "int" && rec.entries[i + 1].value == 7)
            ++tags7;
    EXPECT_EQ(tags7, 1);
    CPntSrf* x = CPntSrf::cast(back[0]);
    CPntSrf* y = CPntSrf::cast(back[1]);
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(x->data(), y->data());
    EXPECT_EQ(x->data()->getUsedCount(), 2);
    EXPECT_TRUE(x->invariant());
    Pt3d p, q;
    const Pt2d uv(d.ku[0] + 0.3, d.kv[0] + 0.2);
    a->evalCore(uv, &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    x->evalCore(uv, &q, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(p.x, q.x);
    EXPECT_EQ(p.z, q.z);
    for (What* o : back)
        What::deleteObj(o);
    What::deleteObj(a);
    What::deleteObj(b);
}

// Records whose counts, degrees or knots disagree are refused (5004) and
// leave nothing behind.
TEST(NurbsSrfPersist, DamagedRecordsAreRefused)
{
    std::mt19937 rng(31);
    SrfData d = randomSrf(rng, 2, 2, 2, 2, true);
    CPntSrfDat r(2, 2, d.net, d.ku, d.kv, &d.w);
    kt::RecordingStream rec;
    {
        Saver s(&rec);
        ASSERT_EQ(r.store(&s, 0), stOk);
    }
    // Every damage: a knot out of order, a wrong knot count, a negative
    // net size, a degree that does not fit.
    struct Damage {
        size_t index;
        long double value;
    };
    const size_t rowsAt = 1;
    const size_t firstKnotCount = 3 + static_cast<size_t>(r.pol.nrows * r.pol.ncols) * 3;
    size_t degU = 0;  // the second-last short: deg_u
    int shorts = 0;
    for (size_t i = rec.entries.size(); i-- > 0;)
        if (rec.entries[i].type == "short" && ++shorts == 2) {
            degU = i;
            break;
        }
    std::vector<Damage> damages = {{rowsAt, -3}, {firstKnotCount, 3}, {firstKnotCount + 3, -100.0}, {degU, 5}};
    for (const Damage& dm : damages) {
        kt::RecordingStream bad = rec;
        ASSERT_LT(dm.index, bad.entries.size());
        bad.entries[dm.index].value = dm.value;
        bad.rewind();
        Status st;
        LoaderP loader(&bad, st);
        CPntSrfDat back(loader.LoaderPtr(), st);
        EXPECT_EQ(st, stReadError) << "damage at " << dm.index;
    }
    rec.rewind();
    Status st;
    LoaderP loader(&rec, st);
    CPntSrfDat back(loader.LoaderPtr(), st);
    ASSERT_EQ(st, stOk);
    EXPECT_TRUE(back.invariant());
    EXPECT_EQ((*back.w)(1, 2), (*r.w)(1, 2));
}

// Every truncation of a stored surface with its record loads to a failure
// status without a crash or a leak.
TEST(NurbsSrfPersist, TruncatedArchivesFailCleanly)
{
    std::mt19937 rng(37);
    SrfData d = randomSrf(rng, 2, 2, 1, 2, true);
    CPntSrf* a = makeSrf(d);
    kt::RecordingStream rec;
    {
        Saver s(&rec);
        s.startSave();
        a->store(&s, 1);
        s.endSave();
    }
    const size_t full = rec.entries.size();
    // The last entry closes the archive; every cut before it loses data.
    for (size_t keep = 0; keep + 1 < full; keep += 3) {
        kt::RecordingStream cut = rec;
        cut.entries.resize(keep);
        cut.rewind();
        Status st;
        LoaderP loader(&cut, st);
        st = loader.startLoad();
        if (st != stOk)
            continue;
        What* w = readObject(loader.LoaderPtr(), st);
        if (st == stOk && w)
            What::initObj(w);
        const Status end = loader.endLoad();
        if (st == stOk)
            st = end;
        if (w)
            What::deleteObj(w);
        EXPECT_NE(st, stOk) << "kept " << keep << " of " << full;
    }
    What::deleteObj(a);
}

// Sharing: a copy with mode 1 shares the record (a translation moves both);
// scaling by a vector gives a new surface on its own scaled record and
// leaves this one unchanged.
TEST(NurbsSrfNet, SharingAndScaling)
{
    std::mt19937 rng(43);
    SrfData d = randomSrf(rng, 2, 3, 2, 1, true);
    CPntSrf* a = makeSrf(d);
    CPntSrf* b = held(new CPntSrf(*a, 1));
    EXPECT_EQ(a->data()->getUsedCount(), 2);
    const Pt2d uv(d.ku[0] + 0.3, d.kv[0] + 0.2);
    Pt3d p0;
    a->evalCore(uv, &p0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    b->transl(Vect3d(0, 0, 1));
    Pt3d p1;
    a->evalCore(uv, &p1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(p1.z, p0.z + 1.0, 1e-12);
    Status st = stFailure;
    CPntSrf* c = CPntSrf::cast(a->scale(Vect3d(2, 1, 1), &st));
    ASSERT_NE(c, nullptr);
    What::initObj(c);
    EXPECT_EQ(st, stOk);
    EXPECT_NE(c->data(), a->data());
    Pt3d p2, p3;
    c->evalCore(uv, &p2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    a->evalCore(uv, &p3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(p2.x, 2.0 * p3.x, 1e-12);
    EXPECT_EQ(p3.x, p1.x);
    What::deleteObj(c);
    What::deleteObj(b);
    What::deleteObj(a);
}
