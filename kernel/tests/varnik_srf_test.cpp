// The patch-grid surface: cells, the power-basis patch sum, sharing of the
// patch block, the refused store, a surface without data; and the sample
// point grid.
#include <gtest/gtest.h>

#include <vector>

#include "containers/bi_array.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/sample_grid.h"
#include "kernel/base/what.h"
#include "kernel/derived/varnik_srf.h"
#include "kernel/geom/param_cv3d.h"

namespace {

struct Grid {
    explicit Grid(int nu, int nv) : patches(nu * nv, std::vector<double>(243, 0.0)), arr(nu, nv)
    {
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) arr(i, j) = patches[i * nv + j].data();
    }
    double& c(int i, int j, int a, int b, int k) { return patches[i * arr.cols() + j][(a * 9 + b) * 3 + k]; }
    std::vector<std::vector<double>> patches;
    BiArray<const double*> arr;
};

}  // namespace

TEST(VarnikSrf, CellsAndLocalCoordinates)
{
    struct Case {
        double u;
        int cell;
        double s;
    } cases[] = {{1.05, 0, 1.05}, {1.2, 1, 0.2}, {3.0, 2, 1.0}, {0.0, 0, 0.0}, {-0.5, 0, -0.5}, {3.4, 2, 1.4}};
    for (const Case& c : cases) {
        double s = 0.0;
        EXPECT_EQ(VarnikSrf::cellOf(c.u, 3.0, s), c.cell) << c.u;
        EXPECT_NEAR(s, c.s, 1e-15) << c.u;
    }
}

// Only c[8][8] gives a constant; only c[8][7] (x) gives x = s; c[7][8]
// gives t. Each cell uses its own patch.
TEST(VarnikSrf, PatchSums)
{
    Grid g(3, 1);
    g.c(0, 0, 8, 8, 0) = 1; g.c(0, 0, 8, 8, 1) = 2; g.c(0, 0, 8, 8, 2) = 3;
    g.c(1, 0, 8, 7, 0) = 1;
    g.c(2, 0, 7, 8, 1) = 1;
    VarnikSrf* s = new VarnikSrf(new VarnikData{1, 3, &g.arr});
    What::initObj(s);
    struct Case {
        double u, v, x, y, z;
    } cases[] = {{0.3, 0.5, 1, 2, 3}, {1.05, 0.9, 1, 2, 3}, {1.5, 0.7, 0.5, 0, 0}, {2.05, 0.25, 1.05, 0, 0},
                 {2.5, 0.25, 0, 0.25, 0}};
    for (const Case& c : cases) {
        Pt3d P;
        ASSERT_EQ(s->eval(Pt2d(c.u, c.v), P), stOk);
        EXPECT_NEAR(P.x, c.x, 1e-14) << c.u;
        EXPECT_NEAR(P.y, c.y, 1e-14) << c.u;
        EXPECT_NEAR(P.z, c.z, 1e-14) << c.u;
    }
    // Derivatives are numeric: x = s in cell 1 gives Su = (1, 0, 0).
    Pt3d P;
    Vers3d n;
    Vect3d su, sv;
    s->eval(Pt2d(1.5, 0.5), P, n, su, sv);
    EXPECT_NEAR(su.x, 1.0, 1e-6);
    int flags[12];
    flags[11] = 42;
    s->hasApproxDers(flags);
    for (int k = 0; k < 11; ++k) EXPECT_EQ(flags[k], 1);
    EXPECT_EQ(flags[11], 42);

    // Edge 2 runs from (umax, vmax) to (umin, vmax).
    ParamCv3d* e = s->creaOrigEdge(2);
    ASSERT_NE(e, nullptr);
    Pt3d a, b, sa, sb;
    e->evalCore(e->t0(), &a, nullptr, nullptr);
    e->evalCore(e->t1(), &b, nullptr, nullptr);
    s->eval(Pt2d(3, 1), sa);
    s->eval(Pt2d(0, 1), sb);
    EXPECT_NEAR((a - sa).norm(), 0.0, 1e-12);
    EXPECT_NEAR((b - sb).norm(), 0.0, 1e-12);
    What::delIfUnusd(e);

    // A copy shares the block; destroying it leaves the original usable.
    What* copy = s->clone(0);
    What::initObj(copy);
    What::deleteObj(copy);
    ASSERT_EQ(s->eval(Pt2d(0.3, 0.5), P), stOk);
    EXPECT_NEAR(P.z, 3.0, 1e-14);

    // Storing would lose the surface: refused.
    EXPECT_EQ(s->store(nullptr, 1), stWriteError);
    What::deleteObj(s);
}

TEST(VarnikSrf, LoadedSurfaceHasNoDataAndFails)
{
    Status st = stFailure;
    VarnikSrf* s = new VarnikSrf(static_cast<Loader*>(nullptr), st);
    What::initObj(s);
    EXPECT_EQ(st, stOk);
    Pt3d P;
    EXPECT_EQ(s->eval(Pt2d(0, 0), P), stFailure);
    What::deleteObj(s);
}

TEST(SampleGrid, SinglePointLinksToItself)
{
    SampleGrid g(1, 1);
    SampleGridPoint* p = g.firstPoint();
    EXPECT_EQ(p->right, p);
    EXPECT_EQ(p->down, p);
    EXPECT_EQ(p->p.x, 0.0);
}

// Stepping right cols times returns to the start (the last step answers
// 0); a column inserted after the last lies between last and first; a
// row inserted copies its header.
TEST(SampleGrid, WalksAndInsertions)
{
    SampleGrid g(3, 4);
    SampleGridCursor cur(g);
    cur.reset();
    SampleGridPoint* start = cur.point();
    int answers[4];
    for (int i = 0; i < 4; ++i) answers[i] = cur.stepRight();
    EXPECT_EQ(cur.point(), start);
    EXPECT_EQ(answers[0], 1);
    EXPECT_EQ(answers[3], 0);
    EXPECT_EQ(cur.col(), g.firstCol());

    // Cursor on the last column, insert: the new point sits between the
    // last and the first of every row.
    for (int i = 0; i < 3; ++i) cur.stepRight();
    SampleGridPoint* last = cur.point();
    SampleGridPoint* made = cur.insertCol(7.0, 8.0);
    EXPECT_EQ(last->right, made);
    EXPECT_EQ(made->right, start);
    EXPECT_EQ(g.cols(), 5);
    EXPECT_EQ(cur.col()->next->d0, 7.0);
    cur.reset();
    int steps = 1;
    while (cur.stepRight()) ++steps;
    EXPECT_EQ(steps, 5);
    // Every row got its point: the new column is a closed ring of 3.
    SampleGridPoint* q = made;
    for (int i = 0; i < 3; ++i) q = q->down;
    EXPECT_EQ(q, made);

    SampleGridRow hdr;
    hdr.i0 = 5;
    hdr.d1 = 2.5;
    cur.reset();
    SampleGridPoint* newRowPt = cur.insertRow(hdr);
    EXPECT_EQ(g.rows(), 4);
    EXPECT_EQ(start->down, newRowPt);
    EXPECT_EQ(g.firstRow()->next->i0, 5);
    EXPECT_EQ(g.firstRow()->next->d1, 2.5);
    int down = 1;
    cur.reset();
    while (cur.stepDown()) ++down;
    EXPECT_EQ(down, 4);
}

TEST(SampleGrid, SideSampleDefaults)
{
    SrfSideSample s;
    EXPECT_EQ(s.n[2].x, 1.0);
    EXPECT_EQ(s.d[5].sqnorm(), 0.0);
    EXPECT_FLOAT_EQ(s.p.error(), 2.220446049250313e-12f);
    CvSideSample c;
    EXPECT_EQ(c.d[5].sqnorm(), 0.0);
}
