// Layer construct: the general conversion of a parametric surface to a
// bicubic NURBS surface.
//
// The surface is sampled on a grid that starts small (at most 5 x 5, 2 in a
// ruled direction, 2 x 2 for a plane) and grows one column or one row at a
// time where a check fails. Every row is interpolated by a cubic spline on
// the column parameters; the control points of the rows are then
// interpolated across the rows, which gives the control net. Each row is
// refined until the surface between its samples lies within the tolerance
// of its spline; the net is refined until the surface between the rows lies
// within the tolerance of the NURBS and the first and last rows match the
// surface's cross-boundary tangent and curvature. The numbers of control
// points are bounded by the caller; reaching a bound is no failure
// (20044 with the distance reached).
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "containers/bi_array.h"
#include "core/containers/array.h"
#include "core/containers/list.h"
#include "kernel/algorithms/spline_interp.h"
#include "kernel/base/box.h"
#include "kernel/base/curvature_helpers.h"
#include "kernel/base/ps_pt.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"

namespace {

constexpr double fracs[3] = {0.5, 0.25, 0.75};
constexpr double maxTanAngle = 0.0017453292519943296;  // 0.1 degree

struct Col {
    double u;
    double s;
};

struct Row {
    double v = 0.0;
    double t = 0.0;
    bool hasDir0 = false, hasDir1 = false;
    Vers3d dir0, dir1;
    std::vector<Pt3d> ctrl;  // stale when its size is not the number of columns + 2
};

// Curvature relative difference against its bound: true when it is too large.
bool kurvDiffers(double k1, double k2, double absBound, double relBound)
{
    if (k1 < Zoda::epsP || k2 < Zoda::epsP) return std::fabs(k1 - k2) > absBound;
    return std::fabs(k1 - k2) / ((k1 + k2) / 2.0) > relBound;
}

class SrfToNurbs {
public:
    SrfToNurbs(const ParamSrf& s, double tol, int maxU, int maxV) : S(s), tol(tol), tol2(tol * tol)
    {
        if (maxU < 4) maxU = 100;
        if (maxV < 4) maxV = 100;
        Lu = maxU - 2;
        Lv = maxV - 2;
        dom = s.domain();
        const Box3d b = s.bBox();
        diag = b.isEmpty() ? 0.0 : std::sqrt(b.dx() * b.dx() + b.dy() * b.dy() + b.dz() * b.dz());
    }

    CPntSrf* run(Status& st, double& err);

private:
    Status evalPt(double u, double v, Pt3d& p) const
    {
        return S.evalCore(Pt2d(u, v), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == stOk
                   ? stOk
                   : stNoConvergence;
    }
    int nu() const { return static_cast<int>(cols.size()); }
    int nv() const { return static_cast<int>(rows.size()); }
    Status colParams();
    Status rowParams();
    Array<double> uKnots() const;
    Array<double> vKnots() const;
    Status rowSpline(int r, Array<Pt3d>& ctrl, std::unique_ptr<CPntCv3d>& cv) const;
    Status insertCol(int c, double u, const Pt3d& P, int rowOfP, double parGuess);
    Status refineRow(int r, bool newRow);
    Status insertRow(int r, double v, double t);
    CPntSrf* build(Status& st);
    // One pass of checks; true when something was inserted. st gets a
    // failure (null net) when a refinement failed.
    bool check(Status& st);
    bool boundaryRowFails(int r);
    double measure();

    const ParamSrf& S;
    double tol, tol2;
    int Lu = 0, Lv = 0;
    Box2d dom;
    double diag = 0.0;
    std::vector<Col> cols;
    std::vector<Row> rows;
    std::vector<std::vector<Pt3d>> pts;  // pts[row][col]
    bool limit = false;
    bool final_ = false;
    double maxD2 = 0.0;
    int startIns = 0, endIns = 0;
    int firstTests = 0, lastTests = 0;
    std::unique_ptr<CPntSrf> nurbs;
    std::unique_ptr<CPntCv3d> edge0, edge1;
};

// Parameters of the stations along a family of lines of samples (rows for
// the column parameters, columns for the row parameters): the cumulative
// chord lengths of each line, averaged over the lines. A line in which two
// neighbouring samples coincide gives none; when no line gives any, lines
// collapsed to points give evenly spaced parameters, others 20045.
template <class PointAt>
Status chordParams(int nLines, int nAlong, PointAt pointAt, std::vector<double>& out)
{
    out.assign(nAlong, 0.0);
    bool any = false, allCollapsed = true;
    std::vector<double> len(nAlong, 0.0);
    for (int l = 0; l < nLines; ++l) {
        bool ok = true, collapsed = true;
        for (int k = 1; k < nAlong; ++k) {
            const Pt3d& a = pointAt(l, k - 1);
            const double d = (pointAt(l, k) - a).norm();
            if (d <= relEps(a, Zoda::epsP)) ok = false;
            else collapsed = false;
            len[k] = len[k - 1] + d;
        }
        if (!collapsed) allCollapsed = false;
        if (!ok) continue;
        any = true;
        for (int k = 0; k < nAlong; ++k) out[k] += len[k];
    }
    if (!any) {
        if (!allCollapsed) return stPointsCoincide;
        for (int k = 0; k < nAlong; ++k) out[k] = static_cast<double>(k) / (nAlong - 1);
        return stOk;
    }
    for (int k = 0; k < nAlong; ++k) out[k] /= nLines;
    for (int k = 1; k < nAlong; ++k)
        if (!(out[k] > out[k - 1])) return stPointsCoincide;
    return stOk;
}

Status SrfToNurbs::colParams()
{
    std::vector<double> s;
    const Status st = chordParams(nv(), nu(), [&](int r, int c) -> const Pt3d& { return pts[r][c]; }, s);
    if (st != stOk) return st;
    for (int c = 0; c < nu(); ++c) cols[c].s = s[c];
    return stOk;
}

Status SrfToNurbs::rowParams()
{
    std::vector<double> t;
    const Status st = chordParams(nu(), nv(), [&](int c, int r) -> const Pt3d& { return pts[r][c]; }, t);
    if (st != stOk) return st;
    for (int r = 0; r < nv(); ++r) rows[r].t = t[r];
    return stOk;
}

Array<double> SrfToNurbs::uKnots() const
{
    const int n = nu();
    Array<double> k(n + 4);
    k[0] = k[1] = cols[0].s;
    for (int i = 0; i < n; ++i) k[i + 2] = cols[i].s;
    k[n + 2] = k[n + 3] = cols[n - 1].s;
    return k;
}

Array<double> SrfToNurbs::vKnots() const
{
    const int m = nv();
    Array<double> k(m + 4);
    k[0] = k[1] = rows[0].t;
    for (int i = 0; i < m; ++i) k[i + 2] = rows[i].t;
    k[m + 2] = k[m + 3] = rows[m - 1].t;
    return k;
}

Status SrfToNurbs::rowSpline(int r, Array<Pt3d>& ctrl, std::unique_ptr<CPntCv3d>& cv) const
{
    const Row& row = rows[r];
    List<Pt3d> p(nu());
    for (int c = 0; c < nu(); ++c) p.append(pts[r][c]);
    Array<double> k = uKnots();
    ctrl.resize(nu() + 2);
    Vers3d d0 = row.dir0, d1 = row.dir1;
    const Status st = gkSpline(splCircle, splCircle, p, k, ctrl, row.hasDir0 ? &d0 : nullptr,
                               row.hasDir1 ? &d1 : nullptr, nullptr, nullptr);
    if (st != stOk) return st;
    cv.reset(new CPntCv3d(3, ctrl, k, nullptr));
    return stOk;
}

// A column after c at u; row rowOfP gets P, every other row is evaluated.
Status SrfToNurbs::insertCol(int c, double u, const Pt3d& P, int rowOfP, double par)
{
    std::vector<Pt3d> col(nv());
    for (int r = 0; r < nv(); ++r) {
        if (r == rowOfP) col[r] = P;
        else if (evalPt(u, rows[r].v, col[r]) != stOk) return stNoConvergence;
    }
    for (int r = 0; r < nv(); ++r) pts[r].insert(pts[r].begin() + c + 1, col[r]);
    cols.insert(cols.begin() + c + 1, Col{u, par});
    return stOk;
}

Status SrfToNurbs::refineRow(int r, bool newRow)
{
    const double v = rows[r].v;
    for (int e = 0; e < 2; ++e) {
        Vect3d su;
        const bool ok = S.evalCore(Pt2d(e == 0 ? dom.u0() : dom.u1(), v), nullptr, nullptr, &su, nullptr, nullptr,
                                   nullptr, nullptr) == stOk &&
                        su.norm() > 0.0;
        (e == 0 ? rows[r].hasDir0 : rows[r].hasDir1) = ok;
        if (ok) (e == 0 ? rows[r].dir0 : rows[r].dir1) = Vers3d(su);
    }
    bool rowLimit = false;
    for (;;) {
        Array<Pt3d> ctrl;
        std::unique_ptr<CPntCv3d> cv;
        const Status ss = rowSpline(r, ctrl, cv);
        if (ss != stOk) return ss;
        auto keep = [&] {
            rows[r].ctrl.assign(ctrl.length(), Pt3d());
            for (int i = 0; i < ctrl.length(); ++i) rows[r].ctrl[i] = ctrl[i];
        };
        bool inserted = false;
        for (int c = 0; c + 1 < nu() && !inserted; ++c) {
            const double k0 = cols[c].s, k1 = cols[c + 1].s;
            bool fails = false;
            double fu = 0.0, fpar = 0.0, fd2 = 0.0;
            Pt3d fP;
            for (double f : fracs) {
                const double u = (1 - f) * cols[c].u + f * cols[c + 1].u;
                Pt3d P, Q;
                if (evalPt(u, v, P) != stOk) return stNoConvergence;
                const double g = (1 - f) * k0 + f * k1;
                double t = g;
                const Status ps = cv->projGue(P, g, Q, t);
                const double d2 = (P - Q).sqnorm();
                if (ps != stOk || d2 > tol2 || t < k0 - Zoda::epsP || t > k1 + Zoda::epsP) {
                    fails = true;
                    fu = u;
                    fpar = g;
                    fP = P;
                    fd2 = ps == stOk ? d2 : tol2;
                    break;
                }
            }
            if (!fails) {
                // Curvature across the row's ends.
                const bool atStart = c == 0 && startIns == 0;
                const bool atEnd = c + 2 == nu() && endIns == 0;
                for (int e = 0; e < 2 && !fails; ++e) {
                    if ((e == 0 && !atStart) || (e == 1 && !atEnd)) continue;
                    const double ue = e == 0 ? cols.front().u : cols.back().u;
                    Vect3d a, b;
                    if (S.evalCore(Pt2d(ue, v), nullptr, nullptr, &a, nullptr, &b, nullptr, nullptr) != stOk)
                        continue;
                    Vect3d ca, cb;
                    if (cv->evalCore(e == 0 ? cv->t0() : cv->t1(), nullptr, &ca, &cb) != stOk) continue;
                    // A vanishing derivative (a collapsed row) has no curvature to match.
                    if (a.norm() <= relEps(a, Zoda::epsP) || ca.norm() <= relEps(ca, Zoda::epsP)) continue;
                    const double ks = std::fabs(cvKurv(a, b)), kc = std::fabs(cvKurv(ca, cb));
                    if (diag > 0.0 && kurvDiffers(ks, kc, 0.1 / diag, 0.05)) {
                        if (e == 0) ++startIns;
                        else ++endIns;
                        fails = true;
                        fu = (cols[c].u + cols[c + 1].u) / 2;
                        fpar = (k0 + k1) / 2;
                        if (evalPt(fu, v, fP) != stOk) return stNoConvergence;
                        fd2 = 0.0;
                    }
                }
            }
            if (!fails) continue;
            if (nu() >= Lu) {
                maxD2 = std::max(maxD2, fd2);
                limit = rowLimit = true;
                break;
            }
            const Status is = insertCol(c, fu, fP, r, fpar);
            if (is != stOk) return is;
            inserted = true;
            if (newRow && nv() <= 5) {
                newRow = false;
                const Status cs = colParams();
                if (cs != stOk) return cs;
            } else {
                // The new column's parameter from the mean distance to column c,
                // the later ones shifted to keep their mean distance.
                double m0 = 0.0, m1 = 0.0;
                for (int q = 0; q < nv(); ++q) {
                    m0 += (pts[q][c + 1] - pts[q][c]).norm();
                    m1 += (pts[q][c + 2] - pts[q][c + 1]).norm();
                }
                m0 /= nv();
                m1 /= nv();
                // Collapsed rows give no distances: keep the sample's parameter.
                cols[c + 1].s = m0 > 0.0 && m1 > 0.0 ? cols[c].s + m0 : fpar;
                const double shift = m0 > 0.0 && m1 > 0.0 ? cols[c + 1].s + m1 - cols[c + 2].s : 0.0;
                for (int q = c + 2; q < nu(); ++q) cols[q].s += shift;
                for (int q = 1; q < nu(); ++q)
                    if (!(cols[q].s > cols[q - 1].s)) return stPointsCoincide;
            }
        }
        if (!inserted) {
            keep();
            break;
        }
    }
    return limit ? stFitTolerance : stOk;
}

Status SrfToNurbs::insertRow(int r, double v, double t)
{
    Row row;
    row.v = v;
    row.t = t;
    std::vector<Pt3d> p(nu());
    for (int c = 0; c < nu(); ++c)
        if (evalPt(cols[c].u, v, p[c]) != stOk) return stNoConvergence;
    rows.insert(rows.begin() + r + 1, row);
    pts.insert(pts.begin() + r + 1, p);
    const Status s = refineRow(r + 1, true);
    return s == stFitTolerance ? stOk : s;
}

CPntSrf* SrfToNurbs::build(Status& st)
{
    const int n = nu();
    for (int r = 0; r < nv(); ++r) {
        if (static_cast<int>(rows[r].ctrl.size()) == n + 2) continue;
        Array<Pt3d> ctrl;
        std::unique_ptr<CPntCv3d> cv;
        st = rowSpline(r, ctrl, cv);
        if (st != stOk) return nullptr;
        rows[r].ctrl.assign(ctrl.length(), Pt3d());
        for (int i = 0; i < ctrl.length(); ++i) rows[r].ctrl[i] = ctrl[i];
    }
    st = rowParams();
    if (st != stOk) return nullptr;
    const Array<double> kv = vKnots();
    const int m = nv();
    BiArray<Pt3d> net(m + 2, n + 2);
    for (int i = 0; i < n + 2; ++i) {
        List<Pt3d> p(m);
        for (int r = 0; r < m; ++r) p.append(rows[r].ctrl[i]);
        Array<double> k = kv;
        Array<Pt3d> ctrl(m + 2);
        st = gkSpline(p, k, ctrl, nullptr, nullptr);
        if (st != stOk) return nullptr;
        for (int j = 0; j < m + 2; ++j) net(j, i) = ctrl[j];
        if (i == 0) edge0.reset(new CPntCv3d(3, ctrl, kv, nullptr));
        if (i == n + 1) edge1.reset(new CPntCv3d(3, ctrl, kv, nullptr));
    }
    st = stOk;
    return new CPntSrf(3, 3, net, uKnots(), kv, nullptr, Zoda::epsP);
}

// Squared distance of P to the NURBS from a guess; -1 when the projection
// fails. With a range the foot must lie inside it.
double projDist2(const ParamSrf& n, const Pt3d& P, const Pt2d& g, const Box2d* range, double tol2)
{
    PSPt res(&n);
    PtUV guess(g, &n);
    if (n.proj(P, res, &guess, psmDomain, tol2) != stOk) return -1.0;
    if (range) {
        const double e = 1e-9 * (1.0 + std::fabs(range->u1()) + std::fabs(range->v1()));
        const Pt2d f = res.uv.pt2d();
        if (f.x < range->u0() - e || f.x > range->u1() + e || f.y < range->v0() - e || f.y > range->v1() + e)
            return -1.0;
    }
    return (P - res.pt).sqnorm();
}

double cvDist2(const CPntCv3d& c, const Pt3d& P, double guess)
{
    Pt3d Q;
    double t = guess;
    if (c.projGue(P, guess, Q, t) != stOk) return -1.0;
    return (P - Q).sqnorm();
}

bool SrfToNurbs::boundaryRowFails(int r)
{
    const Row& row = rows[r];
    const bool first = r == 0;
    for (int c = 0; c < nu(); ++c) {
        Vect3d sv, svv, nv1, nvv;
        if (S.evalCore(Pt2d(cols[c].u, row.v), nullptr, nullptr, nullptr, &sv, nullptr, &svv, nullptr) != stOk)
            return true;
        if (nurbs->evalCore(Pt2d(cols[c].s, row.t), nullptr, nullptr, nullptr, &nv1, nullptr, &nvv, nullptr) != stOk)
            return true;
        const double a = sv.norm(), b = nv1.norm();
        if (a > 0.0 && b > 0.0) {
            const double cosA = std::clamp(dot(sv, nv1) / (a * b), -1.0, 1.0);
            if (std::acos(cosA) > maxTanAngle) return true;
        }
        const double k1 = std::fabs(cvKurv(sv, svv)), k2 = std::fabs(cvKurv(nv1, nvv));
        const double bound = diag > 0.0 ? 0.1 / diag : 0.0;
        if (!kurvDiffers(k1, k2, bound, 0.05)) continue;
        const double dv = 0.01 * (dom.v1() - dom.v0());
        const double v2 = first ? row.v + dv : row.v - dv;
        Vect3d sv2, svv2;
        if (S.evalCore(Pt2d(cols[c].u, v2), nullptr, nullptr, nullptr, &sv2, nullptr, &svv2, nullptr) != stOk)
            return true;
        const double k3 = std::fabs(cvKurv(sv2, svv2));
        if (!kurvDiffers(k1, k3, 10.0 * bound, 0.5)) return true;
    }
    return false;
}

bool SrfToNurbs::check(Status& st)
{
    st = stOk;
    bool inserted = false;
    for (int r = 0; r + 1 < nv() && !final_; ++r) {
        for (double f : fracs) {
            const Row &a = rows[r], &b = rows[r + 1];
            const double v = (1 - f) * a.v + f * b.v, t = (1 - f) * a.t + f * b.t;
            double worst = -2.0;  // -2: all passed
            Pt3d P;
            if (evalPt(dom.u0(), v, P) != stOk) { st = stNoConvergence; return false; }
            double d2 = cvDist2(*edge0, P, t);
            if (d2 < 0.0 || d2 > tol2) worst = d2 < 0.0 ? tol2 : d2;
            for (int c = 0; c + 1 < nu() && worst == -2.0; ++c) {
                for (double g : fracs) {
                    if (limit && g != 0.5) continue;
                    const double u = (1 - g) * cols[c].u + g * cols[c + 1].u;
                    if (evalPt(u, v, P) != stOk) { st = stNoConvergence; return false; }
                    const Box2d range(cols[c].s, cols[c + 1].s, a.t, b.t);
                    d2 = projDist2(*nurbs, P, Pt2d((1 - g) * cols[c].s + g * cols[c + 1].s, t),
                                   limit ? nullptr : &range, tol2);
                    if (d2 < 0.0 || d2 > tol2) {
                        worst = d2 < 0.0 ? tol2 : d2;
                        break;
                    }
                }
            }
            if (worst == -2.0) {
                if (evalPt(dom.u1(), v, P) != stOk) { st = stNoConvergence; return false; }
                d2 = cvDist2(*edge1, P, t);
                if (d2 < 0.0 || d2 > tol2) worst = d2 < 0.0 ? tol2 : d2;
            }
            if (worst == -2.0) continue;
            if (nv() >= Lv) {
                maxD2 = std::max(maxD2, worst);
                final_ = limit = true;
                return inserted;
            }
            st = insertRow(r, v, t);
            if (st != stOk) return false;
            inserted = true;
            ++r;  // the new row is checked in the next pass
            break;
        }
    }
    if (final_) return inserted;
    // Cross-boundary tangent and curvature of the first and last rows.
    const bool twoRows = nv() == 2;
    bool firstInserted = false;
    if (firstTests < 2) {
        ++firstTests;
        if (boundaryRowFails(0)) {
            if (nv() >= Lv) {
                final_ = limit = true;
                return inserted;
            }
            st = insertRow(0, (rows[0].v + rows[1].v) / 2, (rows[0].t + rows[1].t) / 2);
            if (st != stOk) return false;
            inserted = firstInserted = true;
        }
    }
    if (lastTests < 2 && !(twoRows && firstInserted)) {
        ++lastTests;
        const int r = nv() - 1;
        if (boundaryRowFails(r)) {
            if (nv() >= Lv) {
                final_ = limit = true;
                return inserted;
            }
            st = insertRow(r - 1, (rows[r - 1].v + rows[r].v) / 2, (rows[r - 1].t + rows[r].t) / 2);
            if (st != stOk) return false;
            inserted = true;
        }
    }
    return inserted;
}

// Largest squared distance over every check sample.
double SrfToNurbs::measure()
{
    double worst = maxD2;
    for (int r = 0; r + 1 < nv(); ++r) {
        for (double f : fracs) {
            const double v = (1 - f) * rows[r].v + f * rows[r + 1].v, t = (1 - f) * rows[r].t + f * rows[r + 1].t;
            Pt3d P;
            if (evalPt(dom.u0(), v, P) == stOk) worst = std::max(worst, cvDist2(*edge0, P, t));
            if (evalPt(dom.u1(), v, P) == stOk) worst = std::max(worst, cvDist2(*edge1, P, t));
            for (int c = 0; c + 1 < nu(); ++c)
                for (double g : fracs) {
                    if (evalPt((1 - g) * cols[c].u + g * cols[c + 1].u, v, P) != stOk) continue;
                    worst = std::max(worst, projDist2(*nurbs, P, Pt2d((1 - g) * cols[c].s + g * cols[c + 1].s, t),
                                                      nullptr, tol2));
                }
        }
    }
    return worst;
}

CPntSrf* SrfToNurbs::run(Status& st, double& err)
{
    st = stConvToNurbsFailed;
    if (S.isDomainInfinite() || !(tol > 0.0)) return nullptr;
    int n = S.isRuledU(0, nullptr) ? 2 : std::min(Lu, 5);
    int m = S.isRuledV(0, nullptr) ? 2 : std::min(Lv, 5);
    if (!(n == 2 && m == 2) && S.isPlanar() == ptPlanar) n = m = 2;
    cols.resize(n);
    rows.resize(m);
    pts.assign(m, std::vector<Pt3d>(n));
    for (int i = 0; i < n; ++i) cols[i] = Col{dom.u0() + i * (dom.u1() - dom.u0()) / (n - 1), 0.0};
    for (int j = 0; j < m; ++j) rows[j].v = dom.v0() + j * (dom.v1() - dom.v0()) / (m - 1);
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i)
            if (evalPt(cols[i].u, rows[j].v, pts[j][i]) != stOk) return nullptr;
    if (colParams() != stOk) return nullptr;
    for (int j = 0; j < nv(); ++j) {
        const Status s = refineRow(j, false);
        if (s != stOk && s != stFitTolerance) return nullptr;
    }
    for (;;) {
        Status bs;
        nurbs.reset(build(bs));
        if (!nurbs) return nullptr;
        if (final_) break;
        Status cs;
        const bool inserted = check(cs);
        if (cs != stOk) return nullptr;
        if (!inserted) break;
    }
    if (limit) {
        if (!final_) final_ = true;
        err = std::sqrt(std::max(0.0, measure()));
        st = stFitTolerance;
    } else {
        st = stOk;
    }
    if (nurbs->error() < tol) nurbs->setError(tol);
    return nurbs.release();
}

}  // namespace

CPntSrf* ParamSrf::convToNurbs(double tol, Status& st, double& err, int maxU, int maxV, int) const
{
    SrfToNurbs conv(*this, tol, maxU, maxV);
    return conv.run(st, err);
}
