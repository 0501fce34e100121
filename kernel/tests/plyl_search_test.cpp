// The coarse closest-approach search between two polylines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/base/plyl_search.h"

namespace {

SegPairDist2d seg2(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    const double A0[2] = {ax, ay}, A1[2] = {bx, by}, B0[2] = {cx, cy}, B1[2] = {dx, dy};
    return SegPairDist2d(A0, A1, B0, B1);
}

// Brute-force closest pair on a fine grid of (s, t), refined near the best.
double bruteD2(const SegPairDist3d& sp)
{
    double best = 1e300;
    const int N = 400;
    for (int i = 0; i <= N; ++i)
        for (int j = 0; j <= N; ++j) {
            const double s = double(i) / N, t = double(j) / N;
            double d2 = 0.0;
            for (int k = 0; k < 3; ++k) {
                const double r = t * sp.v[k] + sp.w[k] - s * sp.u[k];
                d2 += r * r;
            }
            best = std::min(best, d2);
        }
    return best;
}

} // namespace

TEST(SegPairDist, TableOfSegmentPairs)
{
    struct Case {
        double seg[8];
        double s, t, d2;
    } cases[] = {
        // Crossing at right angles in the middle of both.
        {{0, 0, 2, 0, 1, -1, 1, 1}, 0.5, 0.5, 0.0},
        // Parallel, B beyond A's end.
        {{0, 0, 1, 0, 2, 1, 3, 1}, 1.0, 0.0, 2.0},
        // The foot on A's line falls before A: s = 0, t inside B.
        {{0, 0, 1, 0, -1, -1, -1, 1}, 0.0, 0.5, 1.0},
        // ... after A's end.
        {{0, 0, 1, 0, 3, -1, 3, 1}, 1.0, 0.5, 4.0},
        // Both parameters outside: the nearest corners.
        {{0, 0, 1, 0, 2, 1, 3, 2}, 1.0, 0.0, 2.0},
        // Degenerate A (a point) against B.
        {{0.5, 1, 0.5, 1, 0, 0, 1, 0}, 0.0, 0.5, 1.0},
        // Both degenerate.
        {{0, 0, 0, 0, 3, 4, 3, 4}, 0.0, 0.0, 25.0},
        // Collinear overlapping.
        {{0, 0, 2, 0, 1, 0, 3, 0}, 0.5, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const double* q = c.seg;
        const SegPairDist2d sp = seg2(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]);
        EXPECT_NEAR(sp.s, c.s, 1e-15) << q[0] << "," << q[4];
        EXPECT_NEAR(sp.t, c.t, 1e-15) << q[0] << "," << q[4];
        EXPECT_NEAR(sp.d2, c.d2, 1e-15) << q[0] << "," << q[4];
    }
    // Crossing at 90 degrees has a positive angle measure, a shallow
    // crossing (below 30 degrees) a negative one.
    const SegPairDist2d cross = seg2(0, 0, 2, 0, 1, -1, 1, 1);
    EXPECT_GT(cross.det - cross.a * cross.c / 4.0, 0.0);
    const SegPairDist2d shallow = seg2(0, 0, 2, 0, 0, -0.1, 2, 0.1);
    EXPECT_LT(shallow.det - shallow.a * shallow.c / 4.0, 0.0);
}

TEST(SegPairDist, RandomSpatialPairsMatchBruteForce)
{
    unsigned state = 12345;
    auto rnd = [&state]() {
        state = state * 1103515245u + 12345u;
        return ((state >> 8) & 0xffff) / 65535.0 * 4.0 - 2.0;
    };
    for (int n = 0; n < 40; ++n) {
        double p[12];
        for (double& x : p)
            x = rnd();
        const SegPairDist3d sp(p, p + 3, p + 6, p + 9);
        EXPECT_GE(sp.s, 0.0);
        EXPECT_LE(sp.s, 1.0);
        EXPECT_GE(sp.t, 0.0);
        EXPECT_LE(sp.t, 1.0);
        // Never worse than the grid; the grid is within its spacing.
        const double brute = bruteD2(sp);
        EXPECT_LE(sp.d2, brute + 1e-12) << n;
        EXPECT_GE(sp.d2, brute - 0.05) << n;
    }
}

TEST(SegBoxClip, HitsMissesAndClippedRange)
{
    const Box2d box(0.0, 1.0, 0.0, 1.0);
    struct Case {
        double x0, y0, x1, y1;
        bool hit;
        double lo, hi;
    } cases[] = {
        {-1.0, 0.5, 2.0, 0.5, true, 1.0 / 3.0, 2.0 / 3.0}, // through
        {0.5, 0.5, 0.6, 0.6, true, 0.0, 1.0},              // inside
        {-1.0, 2.0, 2.0, 2.0, false, 0, 0},                // parallel above
        {-1.0, 0.0, -0.5, 3.0, false, 0, 0},               // stops short
        {2.0, 0.5, 1.0, 0.5, true, 1.0, 1.0},              // touches going down
        {-1.0, 0.0, 1.0, 2.0, true, 0.5, 0.5},             // touches the corner (0, 1) only
        {2.0, -1.0, -1.0, 2.0, true, 1.0 / 3.0, 2.0 / 3.0}, // diagonal from above x
    };
    for (const Case& c : cases) {
        double lo = -9, hi = -9;
        const bool hit = segBoxClip(Pt2d(c.x0, c.y0), Pt2d(c.x1, c.y1), box, lo, hi);
        EXPECT_EQ(hit, c.hit) << c.x0 << "," << c.y0;
        if (hit) {
            EXPECT_NEAR(lo, c.lo, 1e-15);
            EXPECT_NEAR(hi, c.hi, 1e-15);
        }
    }
    double lo, hi;
    EXPECT_TRUE(segBoxClip(Pt3d(-1, 0.5, 0.5), Pt3d(3, 0.5, 0.5), Box3d(0, 1, 0, 1, 0, 1), lo, hi));
    EXPECT_DOUBLE_EQ(lo, 0.25);
    EXPECT_DOUBLE_EQ(hi, 0.5);
    EXPECT_FALSE(segBoxClip(Pt3d(-1, 0.5, 1.5), Pt3d(3, 0.5, 1.5), Box3d(0, 1, 0, 1, 0, 1), lo, hi));
}

TEST(FindNearRuns, RunsAndAlwaysKeptEnds)
{
    // A polyline along y = 5, far from the unit box.
    std::vector<Pt2d> far;
    for (int k = 0; k < 6; ++k)
        far.push_back(Pt2d(k * 0.1, 5.0));
    List<int> runs;
    findNearRuns(far.data(), Box2d(0.0, 1.0, 0.0, 1.0), 6, runs, 0);
    ASSERT_EQ(runs.len, 4);
    EXPECT_EQ(runs[0], 1);
    EXPECT_EQ(runs[1], 2);
    EXPECT_EQ(runs[2], 5);
    EXPECT_EQ(runs[3], 6);
    List<int> none;
    findNearRuns(far.data(), Box2d(0.0, 1.0, 0.0, 1.0), 6, none, 1);
    EXPECT_EQ(none.len, 0);

    // Points 0..9 along x; the box covers x in [3.2, 4.6], grown by half a
    // segment to [2.7, 5.1]: segments 3 to 6 meet it.
    std::vector<Pt3d> line;
    for (int k = 0; k < 10; ++k)
        line.push_back(Pt3d(k, 0.0, 0.0));
    List<int> mid;
    findNearRuns(line.data(), Box3d(3.2, 4.6, -1, 1, -1, 1), 10, mid, 1);
    ASSERT_EQ(mid.len, 2);
    EXPECT_EQ(mid[0], 3); // segment 3 (x 2..3) reaches 3.2 - 0.5
    EXPECT_EQ(mid[1], 7); // segment 6 (x 5..6) reaches 4.6 + 0.5; 7 does not
}

TEST(PlylPairSearch, SingleRightAngleCrossingGivesOneCandidate)
{
    // A along x at y = 0.5, B along y at x = 2.5: they cross in the middle
    // of segment 3 of A and segment 1 of B.
    std::vector<Pt2d> A, B;
    for (int k = 0; k < 6; ++k)
        A.push_back(Pt2d(k, 0.5, 1e-3));
    for (int k = 0; k < 4; ++k)
        B.push_back(Pt2d(2.5, k, 1e-3));
    PlylPairSearch<Pt2d> search(A.data(), 6, B.data(), 4);
    search.runsA.append(1);
    search.runsA.append(6);
    search.runsB.append(1);
    search.runsB.append(4);
    ASSERT_EQ(search.search(), 1);
    const PlylCand& c = search.cand(0);
    EXPECT_EQ(c.i, 3);
    EXPECT_EQ(c.j, 1);
    EXPECT_DOUBLE_EQ(c.s, 0.5);
    EXPECT_DOUBLE_EQ(c.t, 0.5);
    EXPECT_EQ(c.d2, 0.0);
    double at[2];
    search.candParams(0, at);
    EXPECT_DOUBLE_EQ(at[0], 2.5); // x of the crossing
    EXPECT_DOUBLE_EQ(at[1], 0.5); // y of the crossing

    // Without runs there is nothing to search.
    PlylPairSearch<Pt2d> empty(A.data(), 6, B.data(), 4);
    EXPECT_EQ(empty.search(), 0);
}

TEST(PlylPairSearch, LocalMinimaAndManyCandidatesBeyondTheInlineStorage)
{
    // A zigzag B over a straight A: every valley is a local minimum of the
    // distance (no contact, zero error, so the threshold is 0).
    const int nA = 3, nB = 41;
    std::vector<Pt3d> A = {Pt3d(0, 0, 0, 0.0), Pt3d(20, 0, 0, 0.0), Pt3d(40, 0, 0, 0.0)};
    std::vector<Pt3d> B;
    for (int k = 0; k < nB; ++k)
        B.push_back(Pt3d(k, (k % 4 == 2) ? 1.0 : 3.0, 0.0, 0.0));
    PlylPairSearch<Pt3d> search(A.data(), nA, B.data(), nB);
    findNearRuns(A.data(), Box3d(0, 40, 1, 3, 0, 0), nA, search.runsA, 0);
    findNearRuns(B.data(), Box3d(0, 40, 0, 0, 0, 0), nB, search.runsB, 0);
    const int n = search.search();
    EXPECT_GT(n, 8);
    EXPECT_EQ(search.capacity >= n, true);
    // Every valley (B points 2, 6, 10, ...) is near one of the candidates.
    for (int v = 2; v < nB; v += 4) {
        bool found = false;
        for (int k = 0; k < n; ++k) {
            double at[2];
            search.candParams(k, at);
            if (std::fabs(at[1] - v) <= 1.0)
                found = true;
        }
        EXPECT_TRUE(found) << v;
    }

    // A PtUV polyline behaves like the planar one.
    std::vector<PtUV> U, V;
    for (int k = 0; k < 6; ++k)
        U.push_back(PtUV(k, 0.5, nullptr, 1e-3));
    for (int k = 0; k < 4; ++k)
        V.push_back(PtUV(2.5, k, nullptr, 1e-3));
    PlylPairSearch<PtUV> uv(U.data(), 6, V.data(), 4);
    uv.runsA.append(1);
    uv.runsA.append(6);
    uv.runsB.append(1);
    uv.runsB.append(4);
    EXPECT_EQ(uv.search(), 1);
}

TEST(PlylPairSearch, DamagedRunListsAreRefused)
{
    std::vector<Pt2d> A = {Pt2d(0, 0), Pt2d(1, 0)};
    std::vector<Pt2d> B = {Pt2d(0.5, -1), Pt2d(0.5, 1)};
    PlylPairSearch<Pt2d> odd(A.data(), 2, B.data(), 2);
    odd.runsA.append(1);
    odd.runsB.append(1);
    odd.runsB.append(2);
    EXPECT_EQ(odd.search(), 0);
    PlylPairSearch<Pt2d> beyond(A.data(), 2, B.data(), 2);
    beyond.runsA.append(1);
    beyond.runsA.append(2);
    beyond.runsB.append(1);
    beyond.runsB.append(9);
    EXPECT_EQ(beyond.search(), 0);
}

TEST(PlylPairSearch, EveryCrossingOfTwoWavesHasACandidate)
{
    // Two sampled waves that cross many times; the crossing segment pairs
    // are found by brute force and each must have a candidate next to it.
    const int n = 121;
    std::vector<Pt2d> A, B;
    for (int k = 0; k < n; ++k) {
        const double x = 24.0 * k / (n - 1);
        A.push_back(Pt2d(x, std::sin(x), 1e-6));
        B.push_back(Pt2d(x + 0.05, 0.5 * std::sin(1.3 * x + 0.4), 1e-6));
    }
    Box2d boxA, boxB;
    for (int k = 0; k < n; ++k) {
        boxA.sum(A[k].coord());
        boxB.sum(B[k].coord());
    }
    PlylPairSearch<Pt2d> search(A.data(), n, B.data(), n);
    findNearRuns(A.data(), boxB, n, search.runsA, 0);
    findNearRuns(B.data(), boxA, n, search.runsB, 0);
    const int found = search.search();

    int crossings = 0;
    for (int i = 1; i < n; ++i)
        for (int j = 1; j < n; ++j) {
            const double a0[2] = {A[i - 1].x, A[i - 1].y}, a1[2] = {A[i].x, A[i].y};
            const double b0[2] = {B[j - 1].x, B[j - 1].y}, b1[2] = {B[j].x, B[j].y};
            if (SegPairDist2d(a0, a1, b0, b1).d2 > 1e-20)
                continue;
            ++crossings;
            bool near = false;
            for (int k = 0; k < found; ++k)
                if (std::abs(search.cand(k).i - i) <= 1 && std::abs(search.cand(k).j - j) <= 1)
                    near = true;
            EXPECT_TRUE(near) << "crossing at segments " << i << ", " << j;
        }
    EXPECT_GE(crossings, 6);
    EXPECT_GE(found, crossings / 2);
}
