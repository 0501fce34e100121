// Skinning of section curves column by column, and bicubic interpolation of
// point grids (rows first, then the rows' control points across).
#include "kernel/algorithms/skinning.h"

#include <algorithm>
#include <cmath>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "containers/list.h"
#include "kernel/base/box.h"
#include "kernel/base/geom.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/nurbs/cpnt_srf.h"

namespace {

constexpr double kEpsP = 2.220446049250313e-12;

Vers3d* dirAt(PArray<Vers3d*>* dirs, int i)
{
    if (!dirs || i >= dirs->length()) return nullptr;
    return (*dirs)[i];
}

// Knots of one direction of a grid surface: k points per line, lines taken
// from the grid along that direction (alongRows: each row is a line).
Status surfaceKnots(const BiArray<Pt3d>& g, bool alongRows, const Box2d* box, Array<double>& knots)
{
    const int k = alongRows ? g.cols() : g.rows();
    const int lines = alongRows ? g.rows() : g.cols();
    knots.resize(k + 4);
    if (box) {
        const double lo = alongRows ? box->u0() : box->v0();
        const double hi = alongRows ? box->u1() : box->v1();
        for (int i = 0; i < 3; ++i) knots[i] = lo, knots[k + 1 + i] = hi;
        for (int j = 1; j + 1 < k; ++j) knots[j + 2] = lo + j * (hi - lo) / (k - 1);
        return stOk;
    }
    Array<double> sum(k, 0.0);
    int used = 0;
    for (int l = 0; l < lines; ++l) {
        List<Pt3d> pts;
        for (int j = 0; j < k; ++j) pts.append(alongRows ? g(l, j) : g(j, l));
        Array<double> ck;
        if (splineKnotsByChord(pts, ck) != stOk) continue;
        const double len = ck[k + 1];
        for (int j = 1; j + 1 < k; ++j) sum[j] += ck[j + 2] / len;
        ++used;
    }
    if (used == 0) return stPointsCoincide;
    for (int i = 0; i < 3; ++i) knots[i] = 0.0, knots[k + 1 + i] = 1.0;
    for (int j = 1; j + 1 < k; ++j) knots[j + 2] = sum[j] / used;
    return stOk;
}

}  // namespace

Status gkSkinSpline(gkSplineMode begMode, gkSplineMode endMode, int nSec, BiArray<Pt3d>& grid,
                    const Array<double>& vKnots, PArray<Vers3d*>* begDirs, PArray<Vers3d*>* endDirs,
                    BiArray<double>* const weights)
{
    const int cols = grid.cols();
    if (nSec < 2 || grid.rows() < nSec || cols < 1 || vKnots.length() != nSec + 4) return stFailure;
    if (weights && (weights->rows() < nSec || weights->cols() != cols)) return stFailure;
    const int rows = nSec + 2;
    // Work on copies: a failing column leaves the caller's arrays as they came.
    BiArray<Pt3d> g(rows, cols);
    BiArray<double> w;
    if (weights) w.resize(rows, cols, 1.0);
    if (!weights) {
        for (int i = 0; i < cols; ++i) {
            List<Pt3d> pts;
            for (int j = 0; j < nSec; ++j) pts.append(grid(j, i));
            Array<double> k = vKnots;
            Array<Pt3d> ctrl(rows);
            if (gkSpline(begMode, endMode, pts, k, ctrl, dirAt(begDirs, i), dirAt(endDirs, i), nullptr, nullptr) !=
                stOk)
                return stFailure;
            for (int j = 0; j < rows; ++j) g(j, i) = ctrl[j];
        }
    } else {
        double err = 0.0;
        for (int j = 0; j < nSec; ++j)
            for (int i = 0; i < cols; ++i) err = std::max(err, grid(j, i).error());
        for (int i = 0; i < cols; ++i) {
            List<LtPt4d> pts;
            for (int j = 0; j < nSec; ++j) {
                const Pt3d& p = grid(j, i);
                const double wt = (*weights)(j, i);
                pts.append(LtPt4d(wt * p.x, wt * p.y, wt * p.z, wt));
            }
            Array<LtPt4d> ctrl(rows);
            if (gkSpline(begMode, endMode, pts, vKnots, ctrl, Geom::tolP, dirAt(begDirs, i), dirAt(endDirs, i)) !=
                stOk)
                return stFailure;
            for (int j = 0; j < rows; ++j) {
                const LtPt4d& h = ctrl[j];
                if (h.w == 0.0 || !std::isfinite(h.w)) return stFailure;
                g(j, i) = Pt3d(h.x / h.w, h.y / h.w, h.z / h.w, err);
                w(j, i) = h.w;
            }
        }
        *weights = w;
    }
    grid = g;
    return stOk;
}

Status gkSkinSpline(gkSplineMode begMode, gkSplineMode endMode, int nSec, BiArray<Pt3d>& grid,
                    const Array<double>& vKnots, BiArray<double>* const weights, Vers3d* begDir, Vers3d* endDir)
{
    PArray<Vers3d*> b(grid.cols(), begDir);
    PArray<Vers3d*> e(grid.cols(), endDir);
    return gkSkinSpline(begMode, endMode, nSec, grid, vKnots, &b, endDir ? &e : nullptr, weights);
}

CPntSrf* gkSkinSpline(gkSplineMode begMode, gkSplineMode endMode, int nSec, short uDegree, const Array<double>& uKnots,
                      const Array<double>& vKnots, BiArray<Pt3d>& grid, Status& st, PArray<Vers3d*>* begDirs,
                      PArray<Vers3d*>* endDirs, BiArray<double>* const weights)
{
    st = gkSkinSpline(begMode, endMode, nSec, grid, vKnots, begDirs, endDirs, weights);
    if (st != stOk) return nullptr;
    if (uDegree < 1 || uKnots.length() != grid.cols() + uDegree - 1) {
        st = stFailure;
        return nullptr;
    }
    return new CPntSrf(uDegree, 3, grid, uKnots, vKnots, weights, kEpsP);
}

CPntSrf* gkSkinSpline(gkSplineMode begMode, gkSplineMode endMode, int nSec, short uDegree, const Array<double>& uKnots,
                      const Array<double>& vKnots, BiArray<Pt3d>& grid, Status& st, BiArray<double>* const weights,
                      Vers3d* begDir, Vers3d* endDir)
{
    st = gkSkinSpline(begMode, endMode, nSec, grid, vKnots, weights, begDir, endDir);
    if (st != stOk) return nullptr;
    if (uDegree < 1 || uKnots.length() != grid.cols() + uDegree - 1) {
        st = stFailure;
        return nullptr;
    }
    return new CPntSrf(uDegree, 3, grid, uKnots, vKnots, weights, kEpsP);
}

Status gkSplineSrf(const BiArray<Pt3d>& points, CPntSrf*& out, Box2d* box)
{
    out = nullptr;
    const int r = points.rows(), c = points.cols();
    if (r < 2 || c < 2) return stFailure;
    Array<double> uk, vk;
    short du = 1, dv = 1;
    BiArray<Pt3d> net;
    if (c == 2) {
        uk.resize(2);
        uk[0] = 0.0, uk[1] = 1.0;
        net = points;
    } else {
        if (surfaceKnots(points, true, box, uk) != stOk) return stPointsCoincide;
        net.resize(r == 2 ? 2 : r + 2, c + 2);
        for (int j = 0; j < r; ++j) {
            List<Pt3d> row;
            for (int i = 0; i < c; ++i) row.append(points(j, i));
            Array<double> k = uk;
            Array<Pt3d> ctrl(c + 2);
            const Status st = gkSpline(splCircle, splCircle, row, k, ctrl, nullptr, nullptr, nullptr, nullptr);
            if (st != stOk) return st;
            for (int i = 0; i < c + 2; ++i) net(j, i) = ctrl[i];
        }
        du = 3;
    }
    if (r == 2) {
        vk.resize(2);
        vk[0] = 0.0, vk[1] = 1.0;
    } else {
        if (surfaceKnots(points, false, box, vk) != stOk) return stPointsCoincide;
        const Status st = gkSkinSpline(splCircle, splCircle, r, net, vk, static_cast<PArray<Vers3d*>*>(nullptr), nullptr, nullptr);
        if (st != stOk) return st;
        dv = 3;
    }
    out = new CPntSrf(du, dv, net, uk, vk, nullptr, kEpsP);
    return stOk;
}
