// Knot-vector unification: degrees raised, knots merged, the second curve
// mapped onto the first one's range, near-equal knots snapped; the shapes
// do not change.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/what.h"
#include "containers/bi_array.h"
#include "kernel/base/box.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/nurbs/knot_unify.h"

namespace {

Array<double> arr(const std::vector<double>& v)
{
    Array<double> a(static_cast<int>(v.size()));
    for (int i = 0; i < a.length(); ++i) a[i] = v[static_cast<std::size_t>(i)];
    return a;
}

// A curve of degree deg on the compact knots, control points on a wavy
// spatial polygon, weights when rational.
CPntCv3d* curve(int deg, const std::vector<double>& knots, bool rational, double shift)
{
    const int np = static_cast<int>(knots.size()) - deg + 1;
    Array<Pt3d> pts(np);
    Array<double> w(np);
    for (int i = 0; i < np; ++i) {
        pts[i] = Pt3d(i + shift, std::sin(1.3 * i + shift), 0.5 * i * i - shift);
        w[i] = 1.0 + 0.25 * (i % 3);
    }
    CPntCv3d* c = new CPntCv3d(static_cast<short>(deg), pts, arr(knots), rational ? &w : nullptr);
    What::initObj(c);
    return c;
}

std::vector<Pt3d> samples(const CPntCv3d& c, int n)
{
    std::vector<Pt3d> out;
    for (int k = 0; k <= n; ++k) {
        Pt3d p;
        c.evalCore(c.t0() + (c.t1() - c.t0()) * k / n, &p, nullptr, nullptr);
        out.push_back(p);
    }
    return out;
}

}  // namespace

// Degrees (2, 3) and (3, 4), polynomial and rational, different ranges and
// interior knots: one degree, one knot vector, the same shapes.
TEST(KnotUnify, CurvesEndCompatibleWithShapesKept)
{
    struct Case {
        int degA, degB;
        std::vector<double> ka, kb;
        bool rational;
    } cases[] = {
        {2, 3, {0, 0, 0.5, 1, 1}, {0, 0, 0, 0.6, 2, 2, 2}, false},
        {3, 4, {0, 0, 0, 0.25, 0.5, 1, 1, 1}, {1, 1, 1, 1, 1.5, 3, 3, 3, 3}, true},
        {3, 2, {0, 0, 0, 1, 1, 1}, {0, 0, 0.3, 0.7, 1, 1}, true},
    };
    for (const Case& c : cases) {
        CPntCv3d* a = curve(c.degA, c.ka, c.rational, 0.0);
        CPntCv3d* b = curve(c.degB, c.kb, c.rational, 0.7);
        const std::vector<Pt3d> sa = samples(*a, 40), sb = samples(*b, 40);
        CPntCv3d::unif(*a, *b);
        const int deg = std::max(c.degA, c.degB);
        EXPECT_EQ(a->n(), deg);
        EXPECT_EQ(b->n(), deg);
        Array<double> ka, kb;
        a->getKnots(ka);
        b->getKnots(kb);
        ASSERT_EQ(ka.length(), kb.length());
        for (int i = 0; i < ka.length(); ++i) EXPECT_EQ(ka[i], kb[i]);
        EXPECT_EQ(a->np(), b->np());
        EXPECT_EQ(b->t0(), a->t0());
        EXPECT_EQ(b->t1(), a->t1());
        const std::vector<Pt3d> ta = samples(*a, 40), tb = samples(*b, 40);
        for (std::size_t k = 0; k < sa.size(); ++k) {
            EXPECT_LT(std::sqrt(sqdist(sa[k], ta[k])), 1e-13);
            EXPECT_LT(std::sqrt(sqdist(sb[k], tb[k])), 1e-13);
        }
        What::deleteObj(a);
        What::deleteObj(b);
    }
}

// Equal knots and degrees: nothing changes.
TEST(KnotUnify, EqualCurvesUnchanged)
{
    CPntCv3d* a = curve(3, {0, 0, 0, 0.5, 1, 1, 1}, false, 0.0);
    CPntCv3d* b = curve(3, {0, 0, 0, 0.5, 1, 1, 1}, false, 1.0);
    CPntCv3d::unif(*a, *b);
    EXPECT_EQ(a->nk(), 7);
    EXPECT_EQ(b->nk(), 7);
    EXPECT_EQ(a->np(), 5);
    What::deleteObj(a);
    What::deleteObj(b);
}

// The merge itself: mapping onto the other range, a near-equal knot
// snapped to the first vector's value, the lacking knots listed.
TEST(KnotUnify, MergeMapsAndSnaps)
{
    struct Case {
        std::vector<double> k1, k2;
        std::vector<double> k1After, k2After, l1, l2;
    } cases[] = {
        // [0, 2] mapped onto [0, 1].
        {{0, 0, 1, 2, 2}, {0, 0, 0.25, 1, 1}, {0, 0, 0.5, 1, 1}, {0, 0, 0.25, 1, 1}, {0.5}, {0.25}},
        // 0.5 + 1e-9 within tolerance of 0.5: k2's knot takes k1's value.
        {{0, 0, 0.5 + 1e-9, 1, 1}, {0, 0, 0.5, 1, 1}, {0, 0, 0.5 + 1e-9, 1, 1}, {0, 0, 0.5 + 1e-9, 1, 1}, {}, {}},
        // Far apart: both inserted.
        {{0, 0, 0.6, 1, 1}, {0, 0, 0.4, 1, 1}, {0, 0, 0.6, 1, 1}, {0, 0, 0.4, 1, 1}, {0.6}, {0.4}},
    };
    for (const Case& c : cases) {
        Array<double> k1 = arr(c.k1), k2 = arr(c.k2);
        List<double> l1, l2;
        unifKnots(k1, 2, k2, l1, l2);
        for (int i = 0; i < k1.length(); ++i) EXPECT_DOUBLE_EQ(k1[i], c.k1After[static_cast<std::size_t>(i)]);
        for (int i = 0; i < k2.length(); ++i) EXPECT_EQ(k2[i], c.k2After[static_cast<std::size_t>(i)]);
        ASSERT_EQ(l1.length(), static_cast<int>(c.l1.size()));
        ASSERT_EQ(l2.length(), static_cast<int>(c.l2.size()));
        for (int i = 0; i < l1.length(); ++i) EXPECT_DOUBLE_EQ(l1[i], c.l1[static_cast<std::size_t>(i)]);
        for (int i = 0; i < l2.length(); ++i) EXPECT_DOUBLE_EQ(l2[i], c.l2[static_cast<std::size_t>(i)]);
    }
}

namespace {

// A surface of degrees (du, dv) on the compact knots, a wavy net.
CPntSrf* surface(int du, int dv, const std::vector<double>& ku, const std::vector<double>& kv, bool rational)
{
    const int nu = static_cast<int>(ku.size()) - du + 1, nv = static_cast<int>(kv.size()) - dv + 1;
    BiArray<Pt3d> net(nv, nu);
    BiArray<double> w(nv, nu);
    for (int i = 0; i < nv; ++i)
        for (int j = 0; j < nu; ++j) {
            net(i, j) = Pt3d(j, i, std::sin(0.7 * i + 1.3 * j));
            w(i, j) = 1.0 + 0.2 * ((i + j) % 3);
        }
    CPntSrf* s = new CPntSrf(static_cast<short>(du), static_cast<short>(dv), net, arr(ku), arr(kv),
                             rational ? &w : nullptr, 0.0);
    What::initObj(s);
    return s;
}

// Points on a 9 x 9 grid of the domain, fractions of its ranges.
std::vector<Pt3d> grid(const CPntSrf& s)
{
    std::vector<Pt3d> out;
    const Box2d d = s.domain();
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            Pt3d p;
            s.evalCore(Pt2d(d.u0() + (d.u1() - d.u0()) * i / 8, d.v0() + (d.v1() - d.v0()) * j / 8), &p, nullptr,
                       nullptr, nullptr, nullptr, nullptr, nullptr);
            out.push_back(p);
        }
    return out;
}

}  // namespace

// One direction of each surface made compatible with a direction of the
// other: degrees, knots and point counts agree, the shapes stay.
TEST(KnotUnify, SurfaceDirections)
{
    using Fn = void (*)(CPntSrf&, CPntSrf&);
    struct Case {
        Fn fn;
        int dirA, dirB;
    } cases[] = {{&CPntSrf::unifU, 0, 0}, {&CPntSrf::unifV, 1, 1}, {&CPntSrf::unifUV, 0, 1}, {&CPntSrf::unifVU, 1, 0}};
    for (const Case& c : cases) {
        for (const bool rational : {false, true}) {
            CPntSrf* a = surface(2, 3, {0, 0, 0.5, 1, 1}, {0, 0, 0, 0.4, 1, 1, 1}, rational);
            CPntSrf* b = surface(3, 2, {0, 0, 0, 0.3, 2, 2, 2}, {1, 1, 2.5, 3, 3}, rational);
            const std::vector<Pt3d> ga = grid(*a), gb = grid(*b);
            c.fn(*a, *b);
            Array<double>* ka = c.dirA ? a->knotsV() : a->knotsU();
            Array<double>* kb = c.dirB ? b->knotsV() : b->knotsU();
            ASSERT_EQ(ka->length(), kb->length());
            for (int i = 0; i < ka->length(); ++i) EXPECT_EQ((*ka)[i], (*kb)[i]);
            EXPECT_EQ(c.dirA ? a->nV() : a->nU(), c.dirB ? b->nV() : b->nU());
            EXPECT_EQ(c.dirA ? a->npV() : a->npU(), c.dirB ? b->npV() : b->npU());
            delete ka;
            delete kb;
            const std::vector<Pt3d> ha = grid(*a), hb = grid(*b);
            for (std::size_t k = 0; k < ga.size(); ++k) {
                EXPECT_LT(std::sqrt(sqdist(ga[k], ha[k])), 1e-13);
                EXPECT_LT(std::sqrt(sqdist(gb[k], hb[k])), 1e-13);
            }
            What::deleteObj(a);
            What::deleteObj(b);
        }
    }
}
