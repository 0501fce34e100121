// Intervals, angular intervals and the range relations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>

#include "kernel/base/interval.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "typed_mem_stream.h"

namespace {

const double PI = 3.141592653589793;
const double TWO_PI = 6.283185307179586;

struct RangeCase {
    double a, b;
    GCompare expected;
};

} // namespace

TEST(Interval, CompareUnitRangeWithEveryKindOfRange)
{
    const Interval unit(0, 1);
    const RangeCase cases[] = {
        {0, 1, gcEqual},         {1, 2, gcTouch},       {-1, 0, gcTouch},
        {0.5, 2, gcOverlap},     {-1, 0.5, gcOverlap},  {0.2, 0.8, gcContains},
        {0, 0.5, gcContainsTouch}, {0.5, 1, gcContainsTouch}, {-1, 2, gcInside},
        {0, 2, gcInsideTouch},   {-1, 1, gcInsideTouch}, {2, 3, gcDisjoint},
        {-3, -2, gcDisjoint},    {1 + 1e-10, 2, gcTouch}, {1 + 1e-8, 2, gcDisjoint},
    };
    for (const RangeCase& c : cases) {
        EXPECT_EQ(unit.compare(c.a, c.b, 1e-9), c.expected) << "[" << c.a << ", " << c.b << "]";
        EXPECT_EQ(unit.compare(Interval(c.a, c.b), 1e-9), c.expected);
    }
}

TEST(Interval, ContainsOverlapsAndEquality)
{
    const Interval unit(0, 1);
    EXPECT_EQ(unit.contains(1 + 1e-12), 1); // closed, relative fine tolerance
    EXPECT_EQ(unit.contains(1 + 1e-10), 0);
    EXPECT_EQ(unit.contains(1.0, 0.0), 0);  // open test
    EXPECT_EQ(unit.contains(0.5, 0.0), 1);
    EXPECT_EQ(unit.overlaps(1.0, 2.0, 0.0), 0);
    EXPECT_EQ(unit.overlaps(1.0, 2.0, 1e-9), 1);
    EXPECT_TRUE(unit == Interval(1e-13, 1 - 1e-13));
    EXPECT_TRUE(unit != Interval(0, 1.001));
    EXPECT_EQ(unit.nearestEnd(0.5), 0); // a tie answers the start
    EXPECT_EQ(unit.nearestEnd(0.6), 1);
    EXPECT_EQ(unit.len(), 1.0);
}

TEST(Interval, IntersectionAndInvariant)
{
    Interval out(-7, -6);
    EXPECT_EQ(Interval(0, 2).inters(Interval(1, 3), &out), stOk);
    EXPECT_EQ(out.t0(), 1);
    EXPECT_EQ(out.t1(), 2);
    EXPECT_EQ(Interval(0, 2).inters(Interval(3, 4), &out), stNoOverlap);
    EXPECT_EQ(out.t0(), 1); // unchanged
    EXPECT_EQ(Interval(0, 2).inters(Interval(2, 4), &out), stOk); // touching within tolerance
    EXPECT_EQ(out.t0(), 2);
    EXPECT_EQ(out.t1(), 2);

    EXPECT_TRUE(Interval(0, 1).invariant());
    Interval reversed(2, 1); // kept as given, reported by the invariant
    EXPECT_EQ(reversed.t0(), 2);
    EXPECT_FALSE(reversed.invariant());
    reversed.change(5, 3);
    EXPECT_EQ(reversed.t0(), 5);
}

TEST(Interval, ParameterPositionTable)
{
    struct Case {
        double t, t0, t1, tol;
        TestTIntv expected;
    } const cases[] = {
        {0.5, 0, 1, 0.1, ttInside},   {-0.05, 0, 1, 0.1, ttAtStart}, {1.2, 0, 1, 0.1, ttAfter},
        {0, 0, 0.1, 0.1, ttAtBoth},   {-0.5, 0, 1, 0.1, ttBefore},   {0.95, 0, 1, 0.1, ttAtEnd},
        {0.9, 0, 1, 0.01, ttInside},  {0.1, 0, 0.1, 0.1, ttAtBoth},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gkTestTIntv(c.t, c.t0, c.t1, c.tol), c.expected) << c.t << " in [" << c.t0 << ", " << c.t1 << "]";
}

TEST(AngInterv, NormalPositionKeepsLength)
{
    struct Case {
        double a, b, e0, e1;
        bool ok;
    } const cases[] = {
        {PI, 2.5 * PI, -PI, 0.5 * PI, true},
        {-3 * PI, -PI, -PI, PI, true},
        {0, 3 * PI, -2 * PI, PI, false}, // too long: kept, fails the invariant
        {0, TWO_PI, 0, TWO_PI, true},
        {10 * TWO_PI + 1, 10 * TWO_PI + 2, 1, 2, true},
        {-10 * TWO_PI - 2, -10 * TWO_PI - 1, -2, -1, true},
    };
    for (const Case& c : cases) {
        AngInterv ai(c.a, c.b);
        EXPECT_NEAR(ai.t0(), c.e0, 1e-12) << c.a << "," << c.b;
        EXPECT_NEAR(ai.t1(), c.e1, 1e-12) << c.a << "," << c.b;
        EXPECT_NEAR(ai.len(), c.b - c.a, 1e-12);
        EXPECT_EQ(static_cast<bool>(ai.invariant()), c.ok);
    }
    AngInterv def;
    EXPECT_EQ(def.t0(), 0.0);
    EXPECT_EQ(def.t1(), TWO_PI);
    EXPECT_TRUE(def.invariant());

    // change and construction from an Interval normalise too; a copy does not need to.
    def.change(PI, 2.5 * PI);
    EXPECT_NEAR(def.t0(), -PI, 1e-15);
    AngInterv fromRange(Interval(PI, 2.5 * PI));
    EXPECT_NEAR(fromRange.t1(), 0.5 * PI, 1e-15);

    EXPECT_EQ(gkIsAngIntvOK(0, TWO_PI), 1);
    EXPECT_EQ(gkIsAngIntvOK(-7, 0), 0);
    EXPECT_EQ(gkIsAngIntvAdj(-7, -6), 1);
}

TEST(AngInterv, ComplementAndContainsAcrossTheTurn)
{
    AngInterv a(0, 0.5 * PI);
    a.complement();
    EXPECT_NEAR(a.t0(), 0.5 * PI, 1e-15);
    EXPECT_NEAR(a.t1(), TWO_PI, 1e-15);
    AngInterv b(0.5 * PI, PI);
    b.complement();
    EXPECT_NEAR(b.t0(), -PI, 1e-15);
    EXPECT_NEAR(b.t1(), 0.5 * PI, 1e-15);

    const AngInterv upper(PI, TWO_PI);
    EXPECT_EQ(upper.contains(-0.1, 1e-9), 1); // wraps to 2pi - 0.1
    EXPECT_EQ(upper.contains(0.1, 1e-9), 0);
    EXPECT_EQ(upper.contains(TWO_PI + 3.5, 1e-9), 1);

    // The nearer end may be found one turn away.
    const AngInterv wide(0.5, 6.0);
    EXPECT_EQ(wide.nearestEnd(-0.1), 1);
    EXPECT_EQ(static_cast<const Interval&>(wide).nearestEnd(-0.1), 0);
    EXPECT_EQ(wide.nearestEnd(0.1), 0);
    EXPECT_EQ(wide.nearestEnd(6.2), 1);
}

TEST(AngInterv, CompareAcrossTwoPi)
{
    const double tol = 1e-9;
    struct Case {
        double a0, a1, b0, b1;
        GCompare expected;
    } const cases[] = {
        {-0.5 * PI, 0.5 * PI, 1.5 * PI, 2.5 * PI, gcEqual},  // B normalised onto A
        {0, PI, 0.5 * PI, 1.5 * PI, gcOverlap},
        {0, TWO_PI, 0.25 * PI, 0.5 * PI, gcContains},
        {0.25 * PI, 0.5 * PI, 0, TWO_PI, gcInside},
        {0, 1, 2, 3, gcDisjoint},
        {-0.5, 0.5, TWO_PI - 0.2, TWO_PI + 0.2, gcContains},
        {5.5, 6.5, 0, 0.1, gcContains},                        // A itself crosses 2pi
        {5.5, 6.0, -0.5, 0.1, gcOverlap},                      // overlap found one turn away
        {0, PI, PI, 1.5 * PI, gcOverlap},                      // touching ends: never a touch relation
        // Arcs running round the circle past the other one.
        {0, 1, 0.5, 6.5, gcOverlap},              // B runs round past A's start: not inside A
        {0.5, 6.5, 0, 1, gcOverlap},              // and the same seen from B
        {0, 1, 0.5, 2 * PI + 0.2, gcOverlap},     // B covers all of A but (0.2, 0.5)
        {0, 1, 1.5, 2 * PI - 0.5, gcDisjoint},    // B ends before A starts again
        {0, 1, 1.5, 2 * PI + 0.5, gcOverlap},     // B comes back into A
        {0.2, 0.4, 0.5, 2 * PI + 0.1, gcDisjoint}, // long B in the gap round A
        {0.2, 0.4, 0.5, 2 * PI + 0.3, gcOverlap},
        {0.2, 0.4, 0.1, 2 * PI + 0.05, gcInside},  // B starts before A and runs almost round
        {0.1, 6.0, 5.0, 6.2, gcOverlap},
        {0.1, 6.0, 6.1, 6.2, gcDisjoint},
        {-3.0, 3.0, 2.0, 4.0, gcOverlap},          // B past A's end, not back to its start
        {-3.0, 3.0, 3.05, 3.25, gcDisjoint},       // B in the gap round A
        {0, TWO_PI, 0, TWO_PI, gcEqual},           // two full circles
        {1, 1 + TWO_PI, -2, -2 + TWO_PI, gcEqual}, // full circles from different starts
        {0, TWO_PI, 1, 6.5, gcContains},
        {1, 6.5, 0, TWO_PI, gcInside},
    };
    for (const Case& c : cases) {
        const AngInterv A(c.a0, c.a1);
        EXPECT_EQ(A.compare(c.b0, c.b1, tol), c.expected) << c.a0 << "," << c.a1 << " vs " << c.b0 << "," << c.b1;
        EXPECT_EQ(A.compare(AngInterv(c.b0, c.b1), tol), c.expected);
        // The Interval form of the call reaches the angular comparison.
        EXPECT_EQ(static_cast<const Interval&>(A).compare(c.b0, c.b1, tol), c.expected);
    }
}

namespace {

// Membership of an angle in the arc that starts at s and has length l.
bool onArc(double theta, double s, double l)
{
    double d = std::fmod(theta - s, TWO_PI);
    if (d < 0)
        d += TWO_PI;
    return d <= l;
}

// Shortest distance of two angles round the circle.
double circleGap(double x, double y)
{
    double d = std::fmod(std::fabs(x - y), TWO_PI);
    return d < PI ? d : TWO_PI - d;
}

// The relation of B to A found by sampling the circle densely.
GCompare sampledRelation(double a0, double la, double b0, double lb)
{
    const int n = 20000;
    int onlyA = 0, onlyB = 0, both = 0;
    for (int k = 0; k < n; ++k) {
        const double theta = TWO_PI * (k + 0.5) / n;
        const bool inA = onArc(theta, a0, la);
        const bool inB = onArc(theta, b0, lb);
        onlyA += inA && !inB;
        onlyB += inB && !inA;
        both += inA && inB;
    }
    if (both == 0)
        return gcDisjoint;
    if (onlyA == 0 && onlyB == 0)
        return gcEqual;
    if (onlyB == 0)
        return gcContains;
    if (onlyA == 0)
        return gcInside;
    return gcOverlap;
}

} // namespace

TEST(AngInterv, CompareAgreesWithSampledCircle)
{
    // Random arcs whose ends stay well apart on the circle, so that a dense
    // sampling decides every relation exactly.
    std::uint64_t seed = 12345;
    const auto next = [&seed]() {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(seed >> 11) / 9007199254740992.0; // [0, 1)
    };
    int tried = 0;
    for (int i = 0; tried < 3000 && i < 100000; ++i) {
        const double a0 = -TWO_PI + 2 * TWO_PI * next();
        const double la = TWO_PI * next();
        const double b0 = -TWO_PI + 2 * TWO_PI * next();
        const double lb = TWO_PI * next();
        const double ends[4] = {a0, a0 + la, b0, b0 + lb};
        bool apart = la < TWO_PI - 1e-3 && lb < TWO_PI - 1e-3 && la > 1e-3 && lb > 1e-3;
        for (int p = 0; p < 4 && apart; ++p)
            for (int q = p + 1; q < 4 && apart; ++q)
                apart = circleGap(ends[p], ends[q]) > 1e-3;
        if (!apart)
            continue;
        ++tried;
        const GCompare expected = sampledRelation(a0, la, b0, lb);
        const AngInterv A(a0, a0 + la);
        EXPECT_EQ(A.compare(b0, b0 + lb, 1e-9), expected)
            << "[" << a0 << ", " << a0 + la << "] vs [" << b0 << ", " << b0 + lb << "]";
        EXPECT_EQ(A.overlaps(b0, b0 + lb, 1e-9), expected != gcDisjoint ? 1 : 0)
            << "[" << a0 << ", " << a0 + la << "] vs [" << b0 << ", " << b0 + lb << "]";
    }
    EXPECT_EQ(tried, 3000);
}

TEST(AngInterv, IntersectionPieces)
{
    const double tol = 1e-9;
    AngInterv* first = reinterpret_cast<AngInterv*>(0x1);
    AngInterv* second = reinterpret_cast<AngInterv*>(0x1);

    // Disjoint: 3007 and both outputs untouched.
    EXPECT_EQ(AngInterv(0, 1).inters(AngInterv(2, 3), tol, &first, &second), stNoOverlap);
    EXPECT_EQ(first, reinterpret_cast<AngInterv*>(0x1));
    EXPECT_EQ(second, reinterpret_cast<AngInterv*>(0x1));

    // One piece: delivered, but the answer stays 3007.
    EXPECT_EQ(AngInterv(0, PI).inters(AngInterv(0.5 * PI, 1.5 * PI), tol, &first, &second), stNoOverlap);
    ASSERT_NE(first, nullptr);
    std::unique_ptr<AngInterv> p1(first);
    EXPECT_NEAR(first->t0(), 0.5 * PI, 1e-15);
    EXPECT_NEAR(first->t1(), PI, 1e-15);
    EXPECT_EQ(second, nullptr);

    // Identical ranges: two pieces and 0.
    EXPECT_EQ(AngInterv(0, PI).inters(AngInterv(0, PI), tol, &first, &second), stOk);
    std::unique_ptr<AngInterv> q1(first), q2(second);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->t0(), 0);
    EXPECT_EQ(first->t1(), PI);
    EXPECT_EQ(second->t0(), 0);
    EXPECT_EQ(second->t1(), PI);

    // Two arcs that meet at both ends of the circle: two real pieces.
    EXPECT_EQ(AngInterv(0, 4).inters(AngInterv(3, 7), tol, &first, &second), stOk);
    std::unique_ptr<AngInterv> r1(first), r2(second);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(first->t0(), 3, 1e-15);
    EXPECT_NEAR(first->t1(), 4, 1e-15);
    EXPECT_NEAR(second->t0(), 0, 1e-15);
    EXPECT_NEAR(second->t1(), 7 - TWO_PI, 1e-15);

    // The other range's start lies in this one only a turn away: the piece
    // is taken in that turn, so it never spans more than the true overlap
    // ([5pi/4, 3pi/2], not the over-long [-3pi/4, 3pi/2]).
    EXPECT_EQ(AngInterv(0.5 * PI, 1.5 * PI).inters(AngInterv(-0.75 * PI, 0), tol, &first, &second), stNoOverlap);
    std::unique_ptr<AngInterv> w1(first);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NEAR(first->t0(), 1.25 * PI, 1e-15);
    EXPECT_NEAR(first->t1(), 1.5 * PI, 1e-15);
    EXPECT_TRUE(first->invariant());
}

TEST(Interval, StoreAndLoadRoundTrip)
{
    TypedMemStream s;
    {
        Saver saver(&s);
        Interval i(-2.5, 7.25);
        i.addUse();
        EXPECT_EQ(i.store(&saver, 1), stOk); // the header flag is ignored
        AngInterv a(0.25, 1.5);
        EXPECT_EQ(a.store(&saver, 0), stOk);
    }
    ASSERT_GE(s.items_.size(), 6u);
    EXPECT_EQ(s.items_[0].type, 'i'); // uCount first: no object header
    EXPECT_EQ(s.items_[0].num, 1);

    s.rewind();
    Status st = stOk;
    LoaderP loader(&s, st);
    Interval i(&loader, st);
    EXPECT_EQ(st, stOk);
    EXPECT_EQ(i.t0(), -2.5);
    EXPECT_EQ(i.t1(), 7.25);
    EXPECT_EQ(i.getUsedCount(), 0);
    AngInterv a(&loader, st);
    EXPECT_EQ(st, stOk);
    EXPECT_EQ(a.t0(), 0.25);
    EXPECT_EQ(a.t1(), 1.5);
}

TEST(Interval, StoreAndLoadFailures)
{
    {   // write error
        TypedMemStream s;
        s.failAfter = 1;
        Saver saver(&s);
        EXPECT_EQ(Interval(0, 1).store(&saver, 0), stWriteError);
    }
    {   // truncated record
        TypedMemStream s;
        s.put(0);
        s.put(1.0);
        Status st = stOk;
        LoaderP loader(&s, st);
        Interval i(&loader, st);
        EXPECT_EQ(st, stReadError);
    }
    {   // negative use count
        TypedMemStream s;
        s.put(-3);
        s.put(1.0);
        s.put(2.0);
        Status st = stOk;
        LoaderP loader(&s, st);
        Interval i(&loader, st);
        EXPECT_EQ(st, stReadError);
    }
    {   // an angular range read back is normalised
        TypedMemStream s;
        s.put(0);
        s.put(PI);
        s.put(2.5 * PI);
        Status st = stOk;
        LoaderP loader(&s, st);
        AngInterv a(&loader, st);
        EXPECT_EQ(st, stOk);
        EXPECT_NEAR(a.t0(), -PI, 1e-15);
    }
}

TEST(Interval, PrintCloneAndCast)
{
    Interval i(1, 2);
    std::ostringstream os;
    i.print(os);
    EXPECT_NE(os.str().find("uCount = 0\n"), std::string::npos);
    EXPECT_NE(os.str().find("end0=1, end1=2\n"), std::string::npos);

    std::unique_ptr<What> c(AngInterv(0, 1).clone(0));
    EXPECT_EQ(c->getDesc(), clAngInterv);
    EXPECT_NE(Interval::cast(c.get()), nullptr);
    EXPECT_NE(AngInterv::cast(c.get()), nullptr);
    std::unique_ptr<What> d(i.clone(0));
    EXPECT_EQ(AngInterv::cast(d.get()), nullptr);
    EXPECT_TRUE(d->isDerivedFrom(clWhat));
}
