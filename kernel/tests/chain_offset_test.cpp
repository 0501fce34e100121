// Offsets of a closed square joined at its corners, and the parameter map
// between a curve and its 2D image.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/array.h"
#include "containers/list.h"
#include "containers/plist.h"
#include "kernel/algorithms/chain_offset.h"
#include "kernel/algorithms/chains.h"
#include "kernel/base/gk_init.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The unit square counter-clockwise and its sides offset by d to the right
// of the direction of travel (outwards for d > 0).
struct Square {
    PList<ParamCv3d*> cvs, offs;
    explicit Square(double d)
    {
        const Pt3d p[4] = {Pt3d(0, 0, 0), Pt3d(1, 0, 0), Pt3d(1, 1, 0), Pt3d(0, 1, 0)};
        const Vect3d out[4] = {Vect3d(0, -1, 0), Vect3d(1, 0, 0), Vect3d(0, 1, 0), Vect3d(-1, 0, 0)};
        for (int i = 0; i < 4; ++i) {
            ParamCv3d* c = new Line3d(p[i], p[(i + 1) % 4], 0.0, 0.0);
            ParamCv3d* o = new Line3d(p[i] + out[i] * d, p[(i + 1) % 4] + out[i] * d, 0.0, 0.0);
            What::initObj(c);
            What::initObj(o);
            cvs.append(c);
            offs.append(o);
        }
    }
    ~Square()
    {
        for (int i = 0; i < cvs.length(); ++i)
            if (cvs[i])
                What::deleteObj(cvs[i]);
        for (int i = 0; i < offs.length(); ++i) {
            if (offs[i]->isUsed())
                What::deleteObj(offs[i]); // the sides' use
            else
                What::delIfUnusd(offs[i]); // an inserted arc
        }
    }
};

TEST(OffsFil, ClosedSquareOutwardsAndInwards)
{
    gkInit();
    for (double d : {0.25, -0.25}) {
        Square sq(d);
        Array<Pt3d> v(4);
        Array<int> s(4);
        Array<double> ang(4);
        ASSERT_EQ(gkChainEnds(1, sq.cvs, Vers3d(0, 0, 1), v, s, ang), stOk);
        List<double> ends, starts;
        ASSERT_EQ(gkOffsFil(1, d, sq.cvs, sq.offs, Vers3d(0, 0, 1), v, s, ang, ends, starts), stOk) << d;
        int arcs = 0;
        for (int i = 0; i < sq.offs.length(); ++i) {
            if (!sq.offs[i]->isDerivedFrom(clArc3d))
                continue;
            ++arcs;
            const Arc3d& a = static_cast<const Arc3d&>(*sq.offs[i]);
            EXPECT_NEAR(a.semiaxb(), std::fabs(d), 1e-12);
            EXPECT_NEAR(a.t1() - a.t0(), kPi / 2.0, 1e-12);
            // The arc leaves the offset before it and reaches the one after.
            Pt3d a0, a1, e, b;
            a.eval(a.t0(), a0);
            a.eval(a.t1(), a1);
            sq.offs[i - 1]->eval(sq.offs[i - 1]->t1(), e);
            const ParamCv3d* next = sq.offs[(i + 1) % sq.offs.length()];
            next->eval(next->t0(), b);
            EXPECT_LT(std::sqrt((a0 - e).sqnorm()), 1e-12);
            EXPECT_LT(std::sqrt((a1 - b).sqnorm()), 1e-12);
        }
        EXPECT_EQ(arcs, d > 0 ? 4 : 0);
        EXPECT_EQ(sq.offs.length(), d > 0 ? 8 : 4);
        if (d < 0) {
            // Inner corners: each offset ends at the crossing, 0.25 short.
            ASSERT_EQ(ends.length(), 4);
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(ends[i], 0.75, 1e-9);
        }
    }
}

TEST(MapOrProj, LinearMapAndProjection)
{
    const Line3d l3(Pt3d(0, 0, 3), Pt3d(4, 0, 3), 0.0, 0.0);
    const Line2d l2(Pt2d(0, 0), Pt2d(4, 0), 0.0, 0.0);
    EXPECT_DOUBLE_EQ(gkMapOrProj(1.5, Pt2d(1.5, 0), l2, l3, 0, nullptr), 1.5);
    EXPECT_NEAR(gkMapOrProj(0.0, Pt2d(2.5, 0), l2, l3, 1, nullptr), 2.5, 1e-9);
    EXPECT_NEAR(gkMapOrProj(0.0, Pt3d(3.0, 0, 3), l3, l2, 1), 3.0, 1e-9);
}

} // namespace
