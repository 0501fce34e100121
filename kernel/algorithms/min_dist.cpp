// Minimum distances of curves and surfaces: sampled start tables refined by
// damped descents in which both points move towards each other across the
// gap until it is perpendicular to both; boundary curves of a trimmed domain
// take over when a surface point runs along one.
#include "kernel/algorithms/min_dist.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "containers/list.h"
#include "kernel/base/box.h"
#include "kernel/base/csi_pt.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/con_pln_inters.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/line3d.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/solvers/cv_cv_guess.h"
#include "kernel/solvers/proj_curve.h"
#include "kernel/solvers/surface_projection.h"
#include "kernel/surfaces/clip.h"
#include "kernel/surfaces/domain_queries.h"
#include "kernel/surfaces/point_in_loop.h"
#include "kernel/surfaces/srf_utils.h"

namespace {

constexpr double kEpsP = 2.220446049250313e-12;
constexpr double kNoDist = 1e12;

bool evCv(const ParamCv3d& c, double t, Pt3d& p, Vect3d* T, Vect3d* A)
{
    const Status st = c.evalCore(t, &p, T, A);
    return st == stOk;
}

bool evSf(const ParamSrf& s, const Pt2d& uv, Pt3d& p, Vers3d* N, Vect3d* Su, Vect3d* Sv)
{
    const Status st = s.evalCore(uv, &p, N, Su, Sv, nullptr, nullptr, nullptr);
    return st == stOk || st == stZeroCurvature;
}

// Step of one point along its curve towards the half gap h: the Newton step
// of T.h with the curvature part of the second derivative; den floor 0.1
// (used by the two-point descents) or none.
double curveStep(const Vect3d& T, const Vect3d& A, const Vect3d& h, bool floorDen)
{
    const double num = dot(T, h);
    const double w = dot(T, T);
    const double q = dot(A - T * (dot(T, A) / w), h);
    double den = w > q + (std::fabs(w) + 1.0) * kEpsP ? w - q : w;
    if (floorDen && den <= 0.1) den = 1.0;
    return num / den;
}

// The monitor of a descent: classifies the new squared distance against
// the last accepted one (clear decrease, increase, stagnation) and says
// whether to stop. A second increase in a row stops; stagnation stops when
// the caller's test (iteration cap or perpendicular gap) holds; a squared
// distance below distTol stops in the decrease band, or in every band with
// touchAnyBand. The accepted value moves on when there is neither a stop
// nor an increase.
struct Monitor {
    double prevSq;
    bool increased = false;

    explicit Monitor(double start) : prevSq(start) {}

    bool operator()(double sq, double decrease, double distTol, bool touchAnyBand, bool stagnationStop)
    {
        const double ratio = sq / prevSq;
        bool stop = false;
        if (ratio <= decrease) {
            if (!touchAnyBand && sq < distTol) stop = true;
            increased = false;
        } else if (ratio > 1.0) {
            if (increased) stop = true;
            increased = true;
        } else {
            increased = false;
            if (stagnationStop) stop = true;
        }
        if (touchAnyBand && sq < distTol) stop = true;
        if (!stop && !increased) prevSq = sq;
        return stop;
    }
};

// Inserts a start row with squared distance d into the ranked table (kept
// holds the rows' distances, ascending; equal values keep their order): the
// rows behind move down and the last drops out.
void rankInsert(Array<double>& kept, BiArray<double>& table, double d, const double* row)
{
    const int keep = kept.length();
    int at = keep - 1;
    while (at > 0 && kept[at - 1] > d) --at;
    for (int r = keep - 1; r > at; --r) {
        kept[r] = kept[r - 1];
        for (int col = 0; col < table.cols(); ++col) table(r, col) = table(r - 1, col);
    }
    kept[at] = d;
    for (int col = 0; col < table.cols(); ++col) table(at, col) = row[col];
}

// Runs the descent of every start row in turn (run(i, row, q1, q2, d): the
// row in and out, the end points and their squared distance; 0 for a
// descent that ended normally), writes converged rows back and keeps the
// best. A distance below distTol ends the loop (reported as 0 exactly with
// zeroOnTouch). The best row's index, or -1 (dist 1e12) when none
// converged.
template <class Run>
int bestCandidate(BiArray<double>& table, double distTol, bool zeroOnTouch, double& dist, Pt3d& p1, Pt3d& p2, Run run)
{
    dist = kNoDist;
    int best = -1;
    Array<double> row(table.cols());
    for (int i = 0; i < table.rows(); ++i) {
        for (int c = 0; c < table.cols(); ++c) row[c] = table(i, c);
        Pt3d q1, q2;
        double d = 0.0;
        if (run(i, row, q1, q2, d) != 0 || !std::isfinite(d)) continue;
        for (int c = 0; c < table.cols(); ++c) table(i, c) = row[c];
        if (d < dist) {
            dist = d, best = i, p1 = q1, p2 = q2;
            if (d < distTol) {
                if (zeroOnTouch) dist = 0.0;
                break;
            }
        }
    }
    if (best < 0 || dist > 9e11) {
        dist = kNoDist;
        return -1;
    }
    return best;
}

double normPar(double t, double lo, double hi) { return (t - lo) / (hi - lo); }

// Whether t lies within 1% of c's interval of an earlier candidate.
bool nearEarlier(double t, const List<double>& earlier, const ParamCv3d& c)
{
    const double lo = c.t0(), hi = c.t1();
    for (int j = 0; j < earlier.length(); ++j)
        if (std::fabs(normPar(t, lo, hi) - normPar(earlier[j], lo, hi)) < 0.01) return true;
    return false;
}

// Whether uv lies within frac of the box of an earlier candidate's (u, v)
// (table columns cu, cu + 1 of rows 0 .. k-1).
bool nearEarlierUV(const Pt2d& uv, const BiArray<double>& table, int k, int cu, const Box2d& box, double frac)
{
    for (int j = 0; j < k && j < table.rows(); ++j)
        if (std::fabs(uv.x - table(j, cu)) < frac * (box.u1() - box.u0()) &&
            std::fabs(uv.y - table(j, cu + 1)) < frac * (box.v1() - box.v0()))
            return true;
    return false;
}

void raiseUVTol(Pt2d& uv, const Vect2d& duv)
{
    const double e = kEpsP * (1.0 + std::max(std::fabs(duv.x), std::fabs(duv.y)));
    if (uv.error() < e) uv.error(e);
}

void srfTanStep(const Pt3d& target, const Pt3d& q, const Vers3d& N, const Vect3d& Su, const Vect3d& Sv, Pt2d& uv,
                Vect2d& duv)
{
    duv = Vect2d(0.0, 0.0);
    eco3_uv_newton_step(target, q, N, Su, Sv, uv, duv);
}

// The parameter of a point on a boundary curve (ptPar, else its foot).
double parOn(const ParamCv3d& B, const Pt3d& p)
{
    double t = B.t0();
    if (B.ptPar(p, t, 0) == stOk) return t;
    Pt3d foot;
    if (projCvGlobal(B, p, 1, t, foot, 0, 0) != stOk && projCvGlobal(B, p, 1, t, foot, 0, 0) != 9002) t = B.t0();
    return t;
}

// A boundary curve of s's domain as a 3D curve, held until released. A
// curve on the surface holds a use of it: the surface is held meanwhile, so
// that releasing the curve never releases a surface nobody else holds.
struct Boundary {
    ParamSrf* srf;
    ParamCv2d* c2 = nullptr;
    ParamCv3d* c3 = nullptr;
    Boundary(const ParamSrf& s, int loop, int curve) : srf(const_cast<ParamSrf*>(&s))
    {
        srf->addUse();
        c2 = getOrCreaCv2d(s, loop, curve);
        if (!c2) return;
        c2->addUse();
        c3 = s.creaCv3d(*c2);
        if (!c3 && c2->isLine()) {
            // A side of the parameter box: the isoparametric curve there.
            Pt2d a, b;
            if (getEnds(*c2, a, b) != stOk) return;
            const double tol = 1e-12 * (1.0 + std::max(std::fabs(a.x), std::fabs(a.y)));
            double lo = 0.0, hi = 0.0;
            if (std::fabs(a.y - b.y) <= tol) {
                c3 = s.creaIsopCv(1, a.y);
                lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
            } else if (std::fabs(a.x - b.x) <= tol) {
                c3 = s.creaIsopCv(0, a.x);
                lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
            }
            if (c3 && c3->trim(lo, hi) != stOk) {
                What::deleteObj(c3);
                c3 = nullptr;
            }
        }
    }
    ~Boundary()
    {
        if (c3) What::deleteObj(c3);
        if (c2) What::deleteObj(c2);
        srf->removeUse();
    }
    Boundary(const Boundary&) = delete;
    Boundary& operator=(const Boundary&) = delete;
};

int d1PtSrf(double angTol, double distTol, int k, const ParamSrf& s, double best, const BiArray<double>& table,
            int cu, const Pt3d& P, Pt3d& q, Pt2d& uv, double& dist);

}  // namespace

void clampCvPar(double& t, double lo, double hi, int closed, int& count)
{
    if (t >= lo && t <= hi) {
        count = 0;
        return;
    }
    if (closed) {
        const double per = hi - lo;
        if (per > 0.0) t += t < lo ? per : -per;
        return;
    }
    t = t < lo ? lo : hi;
    ++count;
}

void eco3_uv_newton_step(const Pt3d& p, const Pt3d& q, const Vect3d& normal, const Vect3d& su, const Vect3d& sv,
                         Pt2d& uv, Vect2d& duv)
{
    const Vect3d d = p - q;
    const double s = dot(d, normal);
    const Vect3d e = d - normal * s;
    const Vect3d c = cross(su, sv);
    const double ax = std::fabs(c.x), ay = std::fabs(c.y), az = std::fabs(c.z);
    int i0 = 1, i1 = 2;  // the coordinates of Cramer's rule
    double det = c.x;
    if (ax >= ay && ax >= az) {
        i0 = 1, i1 = 2, det = c.x;
    } else if (ay >= az) {
        i0 = 2, i1 = 0, det = c.y;
    } else {
        i0 = 0, i1 = 1, det = c.z;
    }
    // su[i0] du + sv[i0] dv = e[i0], su[i1] du + sv[i1] dv = e[i1].
    const double nu = e[i0] * sv[i1] - e[i1] * sv[i0];
    const double nv = su[i0] * e[i1] - su[i1] * e[i0];
    if (!zeroDen(std::max(std::fabs(nu), std::fabs(nv)), det)) duv = Vect2d(nu / det, nv / det);
    uv.x += duv.x;
    uv.y += duv.y;
}

int d1PtCv(double angTol, double distTol, int k, const ParamCv3d& c, const Pt3d& P, Pt3d& q, double best, double& t,
           const List<double>& earlier, double& dist)
{
    const int maxIter = k > 0 ? 15 : 40;
    const double lo = c.t0(), hi = c.t1();
    const int closed = c.isClosed();
    double prevStep = 0.0, saved = t;
    Monitor mon(1e11);
    bool& increased = mon.increased;
    int iter = 0, cnt = 0;
    Vect3d T, A;
    if (!evCv(c, t, q, nullptr, nullptr)) return -1;
    for (;;) {
        if (!evCv(c, t, q, &T, nullptr)) return -1;
        const Vect3d d = q - P;
        const double sq = d.sqnorm();
        dist = sq;
        const double td = dot(T, d);
        const bool stop =
            mon(sq, 1.0 - distTol, distTol, true, td * td < angTol * sq * T.sqnorm() || iter >= maxIter);
        if (increased) {
            dist = mon.prevSq;
            t = saved;
        } else {
            saved = t;
        }
        if (!evCv(c, t, q, &T, &A)) return -1;
        if (stop) return 0;
        if (k > 0 && !increased && best < dist && nearEarlier(t, earlier, c)) return 1;
        if (increased) {
            t += 0.1 * prevStep;
        } else {
            const Vect3d e = P - q;
            const double num = dot(T, e), w = T.sqnorm();
            if (zeroDen(num, w)) {
                dist = (P - q).sqnorm();
                return P == q ? 0 : -1;
            }
            const double step = curveStep(T, A, e, false);
            t += step;
            prevStep = step;
        }
        clampCvPar(t, lo, hi, closed, cnt);
        if (cnt > 1) {
            if (!evCv(c, t, q, nullptr, nullptr)) return -1;
            dist = (q - P).sqnorm();
            return 0;
        }
        ++iter;
    }
}

int d1CvCv(double angTol, double distTol, int k, const ParamCv3d& c1, const ParamCv3d& c2,
           const BiArray<double>& table, double best, Array<double>& params, Pt3d& p1, Pt3d& p2, double& dist)
{
    const int maxIter = k > 0 ? 15 : 50;
    double prevStep1 = 0.0, prevStep2 = 0.0;
    Monitor mon(DBL_MAX);
    bool& increased = mon.increased;
    int sameDir = 0, iter = 0, cnt1 = 0, cnt2 = 0;
    List<double> e1, e2;
    for (int j = 0; j < k && j < table.rows(); ++j) e1.append(table(j, 0)), e2.append(table(j, 1));
    double t1 = params[0], t2 = params[1], s1 = t1, s2 = t2;
    Vect3d T1, T2, A1, A2;
    for (;;) {
        if (!evCv(c1, t1, p1, &T1, nullptr) || !evCv(c2, t2, p2, &T2, nullptr)) return -1;
        const Vect3d d = p2 - p1;
        const double sq = d.sqnorm();
        dist = sq;
        const double a = dot(T1, d), b = dot(T2, d);
        const bool perp = a * a < angTol * sq * T1.sqnorm() && b * b < angTol * sq * T2.sqnorm();
        const bool stop = mon(sq, 1.0 - distTol, distTol, false, iter >= maxIter || perp);
        if (increased) {
            dist = mon.prevSq;
            t1 = s1, t2 = s2;
        } else {
            s1 = t1, s2 = t2;
        }
        if (!evCv(c1, t1, p1, &T1, &A1) || !evCv(c2, t2, p2, &T2, &A2)) return -1;
        params[0] = t1, params[1] = t2;
        if (stop) return 0;
        if (k > 0 && !increased && best < dist && nearEarlier(t1, e1, c1)) return 1;
        double st1, st2;
        if (increased) {
            st1 = 0.1 * prevStep1;
            st2 = 0.1 * prevStep2;
        } else {
            const Vect3d h = (p2 - p1) * 0.5;
            st1 = curveStep(T1, A1, h, true);
            st2 = curveStep(T2, A2, h, true);
            if (st1 * prevStep1 >= 0.0 && st2 * prevStep2 >= 0.0) {
                ++sameDir;
                // Acceleration on long runs of steps that keep their
                // directions on both curves: one more unit per whole ten
                // steps of the run, at most 10. An overshoot is caught by the
                // monitor, which restores the pair and damps the next step.
                if (sameDir > 10) {
                    const double f = std::min(10.0, 1.0 + sameDir / 10);
                    st1 *= f;
                    st2 *= f;
                }
            } else {
                sameDir = 0;
            }
            prevStep1 = st1;
            prevStep2 = st2;
        }
        t1 += st1;
        t2 -= st2;
        clampCvPar(t1, c1.t0(), c1.t1(), c1.isClosed(), cnt1);
        clampCvPar(t2, c2.t0(), c2.t1(), c2.isClosed(), cnt2);
        if (!evCv(c1, t1, p1, &T1, nullptr) || !evCv(c2, t2, p2, &T2, nullptr)) return -1;
        params[0] = t1, params[1] = t2;
        if (cnt1 > 1) {
            if (cnt2 >= 2) {
                dist = (p2 - p1).sqnorm();
                return 0;
            }
            const int r = d1PtCv(angTol, distTol, k, c2, p1, p2, best, t2, e2, dist);
            params[1] = t2;
            return r;
        }
        if (cnt2 > 1) {
            const int r = d1PtCv(angTol, distTol, k, c1, p2, p1, best, t1, e1, dist);
            params[0] = t1;
            return r;
        }
        ++iter;
    }
}

int gkCvCvDist(double angTol, double distTol, int n, const ParamCv3d& c1, const ParamCv3d& c2, double& dist,
               Pt3d& p1, Pt3d& p2, Array<double>& params)
{
    if (n < 1) return -1;
    BiArray<double> table(n, 2);
    int touching = 0;
    cvCvGuess(distTol, c1, c2, table, 2 * n, n, touching);
    if (touching) {
        Pt3d q1, q2;
        if (!evCv(c1, table(0, 0), q1, nullptr, nullptr) || !evCv(c2, table(0, 1), q2, nullptr, nullptr)) {
            dist = kNoDist;
            return stNoConvergence;
        }
        dist = 0.0;
        if (params.length() < 2) params.resize(2);
        params[0] = table(0, 0), params[1] = table(0, 1);
        p1 = q1, p2 = q2;
        return 0;
    }
    Pt3d b1, b2;
    const int best = bestCandidate(table, distTol, false, dist, b1, b2,
                                   [&](int i, Array<double>& pair, Pt3d& q1, Pt3d& q2, double& d) {
                                       return d1CvCv(angTol, distTol, i, c1, c2, table, dist, pair, q1, q2, d);
                                   });
    if (best < 0) return stNoConvergence;
    p1 = b1, p2 = b2;
    if (params.length() < 2) params.resize(2);
    params[0] = table(best, 0), params[1] = table(best, 1);
    return 0;
}

// ------------------------------------------------------------ curve/surface

namespace {

// Start triples (t, u, v) of the curve/surface descents.
void cvSrfGuess(double tol, const ParamCv3d& c, const ParamSrf& s, BiArray<double>& table, int cs, int ss, int keep,
                int& touching)
{
    Array<double> kept(keep, 1e10);
    for (int i = 0; i < keep; ++i) table(i, 0) = c.t0(), table(i, 1) = 0.0, table(i, 2) = 0.0;
    const double lo = c.t0(), hi = c.t1();
    const bool cClosed = c.isClosed();
    const int nc = cs + (cClosed ? 0 : 1);
    const double cStep = (cClosed ? hi - lo : 0.98 * (hi - lo)) / nc;
    const Box2d box = s.getUVBox(1);
    const bool clU = s.isClosedU(), clV = s.isClosedV();
    const int nu = ss + (clU ? 0 : 1), nv = ss + (clV ? 0 : 1);
    const double du = (clU ? box.u1() - box.u0() : 0.98 * (box.u1() - box.u0())) / ss;
    const double dv = (clV ? box.v1() - box.v0() : 0.98 * (box.v1() - box.v0())) / ss;
    const double u0 = 0.99 * box.u0() + 0.01 * box.u1(), v0 = 0.99 * box.v0() + 0.01 * box.v1();
    const bool planar = s.isPlanar() == 1;
    // The grid of surface samples, evaluated once.
    Array<Pt3d> grid(planar ? 0 : nu * nv);
    Array<int> usable(planar ? 0 : nu * nv, 0);
    if (!planar) {
        for (int a = 0; a < nu; ++a)
            for (int b = 0; b < nv; ++b) {
                const Pt2d uv(u0 + a * du, v0 + b * dv);
                UVInData in;
                if (s.isPlim()) {
                    s.testIn(PtUV(uv, &s), in);
                    if (in.pos == uvOutside) continue;
                }
                if (evSf(s, uv, grid[a * nv + b], nullptr, nullptr, nullptr)) usable[a * nv + b] = 1;
            }
    }
    const double t0 = 0.99 * lo + 0.01 * hi;
    for (int i = 0; i < nc; ++i) {
        const double t = t0 + i * cStep;
        Pt3d q;
        if (!evCv(c, t, q, nullptr, nullptr)) continue;
        double bd = kept[keep - 1];
        double cu = 0.0, cv = 0.0;
        bool found = false;
        if (planar) {
            PSPt res(&s);
            if (s.proj(q, res, nullptr, psmDomain, 0.0) == stOk) {
                bd = (q - res.pt).sqnorm();
                cu = res.uv.pt2d().x, cv = res.uv.pt2d().y;
                found = true;
            }
        } else {
            for (int a = 0; a < nu; ++a)
                for (int b = 0; b < nv; ++b) {
                    if (!usable[a * nv + b]) continue;
                    const double d = (grid[a * nv + b] - q).sqnorm();
                    if (d < bd) bd = d, cu = u0 + a * du, cv = v0 + b * dv, found = true;
                }
        }
        if (!found || !(bd < kept[keep - 1])) continue;
        const double row[3] = {t, cu, cv};
        rankInsert(kept, table, bd, row);
    }
    touching = kept[0] < tol ? 1 : 0;
}

// Outcome of a boundary step: failed, ended by a continuation, or going on.
struct BStep {
    int fail = 0;
    bool ended = false;
    int result = 0;
};

struct CvSrfState {
    double angTol, distTol;
    int k;
    const ParamCv3d& c;
    const ParamSrf& s;
    const BiArray<double>& table;
    double best;
    double& t;
    Pt2d& uv;
    Pt3d& p1;
    Pt3d& p2;
    double& dist;
    double savedT;
    Pt2d savedUV;
    int remL = -1, remJ = -1;
    Vect3d T, A, Su, Sv;
    Vers3d N;

    bool evalAll()
    {
        return evCv(c, t, p1, &T, &A) && evSf(s, uv, p2, &N, &Su, &Sv);
    }

    // The tangent-line step: the curve's tangent segment meets the surface's
    // tangent plane at X, and both points move there. 1 moved, 0 not, -1 a
    // failed evaluation.
    int tangentLine(double* prevDt, Vect2d* prevDuv)
    {
        const double sigma = dot(T, p2 - p1) >= 0.0 ? 1.0 : -1.0;
        double len = c.length();
        if (!std::isfinite(len) || len <= 0.0) len = 1.0;
        const Pt3d end = p1 + T * (sigma * len);
        if ((end - p1).sqnorm() == 0.0) return 0;
        Line3d seg(p1, end, 0.0, 0.0);
        PlaneData pl(p2, N, p2.error());
        CSIPt hit;
        if (lnPlnTest(seg, pl, &hit, 0.0f) != 0) return 0;
        const Pt3d X = hit.pt;
        const double dt = dot(T, X - p1) / T.sqnorm();
        t += dt;
        Vect2d duv;
        srfTanStep(X, p2, N, Su, Sv, uv, duv);
        if (prevDt) *prevDt = dt, *prevDuv = duv;
        return evalAll() ? 1 : -1;
    }

    BStep boundary()
    {
        BStep r;
        int cnt = 0;
        clampCvPar(t, c.t0(), c.t1(), c.isClosed(), cnt);
        const bool clamped = cnt > 0;
        int l = -1, j = -1;
        Pt2d to = uv;
        if (clipPtOnDomain(s, savedUV, to, l, j) != 0) {
            r.fail = -1;
            return r;
        }
        uv = to;
        if (!evalAll()) {
            r.fail = -1;
            return r;
        }
        if (l < 0 && clamped) {
            r.ended = true;
            r.result = d1PtSrf(angTol, distTol, k, s, best, table, 1, p1, p2, uv, dist);
            return r;
        }
        if (l >= 0) {
            if (l == remL && j == remJ) {
                Boundary B(s, l, j);
                if (!B.c3) {
                    r.fail = -1;
                    return r;
                }
                r.ended = true;
                if (clamped) {
                    double tb = parOn(*B.c3, p2);
                    List<double> none;
                    r.result = d1PtCv(angTol, distTol, 0, *B.c3, p1, p2, best, tb, none, dist);
                } else {
                    Array<double> pair(2);
                    pair[0] = t, pair[1] = parOn(*B.c3, p2);
                    BiArray<double> none(0, 2);
                    r.result = d1CvCv(angTol, distTol, 0, c, *B.c3, none, best, pair, p1, p2, dist);
                    t = pair[0];
                }
                return r;
            }
            remL = l, remJ = j;
        }
        return r;
    }
};

int d1PtSrf(double angTol, double distTol, int k, const ParamSrf& s, double best, const BiArray<double>& table,
            int cu, const Pt3d& P, Pt3d& q, Pt2d& uv, double& dist)
{
    const int maxIter = k > 0 ? 15 : 50;
    const Box2d box = s.getUVBox(1);
    Monitor mon(1e11);
    bool& increased = mon.increased;
    Pt2d saved = uv;
    Vect2d prevDuv(0.0, 0.0);
    int iter = 0, remL = -1, remJ = -1;
    Vers3d N;
    Vect3d Su, Sv;
    for (;;) {
        if (!evSf(s, uv, q, &N, nullptr, nullptr)) return -1;
        const Vect3d d = q - P;
        const double sq = d.sqnorm();
        dist = sq;
        const double nd = dot(N, d);
        bool stop = mon(sq, 0.998, distTol, false, iter >= maxIter || nd * nd > (1.0 - angTol) * sq);
        if (increased) {
            dist = mon.prevSq;
            uv = saved;
        } else {
            saved = uv;
        }
        if (!evSf(s, uv, q, &N, &Su, &Sv)) return -1;
        if (stop) return 0;
        if (k > 0 && !increased && best < dist && nearEarlierUV(uv, table, k, cu, box, 0.01)) return 1;
        Vect2d duv;
        if (increased) {
            duv = prevDuv * 0.1;
            uv.x += duv.x, uv.y += duv.y;
            raiseUVTol(uv, duv);
        } else {
            srfTanStep(P, q, N, Su, Sv, uv, duv);
            prevDuv = duv;
        }
        const double floorTol = std::max<double>(uv.error(), kEpsP);
        int l = -1, j = -1;
        const double mv = (uv.x - saved.x) * (uv.x - saved.x) + (uv.y - saved.y) * (uv.y - saved.y);
        if (mv < floorTol * floorTol) {
            stop = true;
        } else if (clipPtOnDomain(s, saved, uv, l, j) != 0) {
            stop = true;
        }
        if (!evSf(s, uv, q, nullptr, nullptr, nullptr)) return -1;
        if (stop) {
            dist = (q - P).sqnorm();
            return 0;
        }
        if (l >= 0) {
            if (l == remL && j == remJ) {
                Boundary B(s, l, j);
                if (!B.c3) return -1;
                double tb = parOn(*B.c3, q);
                List<double> none;
                return d1PtCv(angTol, distTol, 0, *B.c3, P, q, best, tb, none, dist);
            }
            remL = l, remJ = j;
        }
        ++iter;
    }
}

}  // namespace

int d1CvSrf(double angTol, double distTol, int k, const ParamCv3d& c, const ParamSrf& s,
            const BiArray<double>& table, double best, double& t, Pt2d& uv, Pt3d& p1, Pt3d& p2, double& dist)
{
    const int maxIter = k <= 1 ? 80 : 15;
    const Box2d box = s.getUVBox(1);
    CvSrfState S{angTol, distTol, k, c, s, table, best, t, uv, p1, p2, dist, t, uv, -1, -1, {}, {}, {}, {}, {}};
    const double startT = t;
    const Pt2d startUV = uv;
    double prevDt = 0.0;
    Vect2d prevDuv(0.0, 0.0);
    int iter = 0;
    Monitor mon(1e11);
    bool& increased = mon.increased;
    if (!S.evalAll()) return -1;
    // Opening move.
    const int moved = S.tangentLine(nullptr, nullptr);
    if (moved < 0) return -1;
    if (moved > 0) {
        const BStep b = S.boundary();
        if (b.fail) {
            t = startT, uv = startUV;
            if (!S.evalAll()) return -1;
        } else if (b.ended) {
            return b.result;
        }
    }
    for (;;) {
        if (!evCv(c, t, p1, &S.T, nullptr) || !evSf(s, uv, p2, &S.N, nullptr, nullptr)) return -1;
        const Vect3d d = p2 - p1;
        const double sq = d.sqnorm();
        dist = sq;
        const double nd = dot(S.N, d), td = dot(S.T, d);
        const bool perp = nd * nd > (1.0 - angTol) * sq && td * td < angTol * sq * S.T.sqnorm();
        const bool stop = mon(sq, 1.0 - distTol, distTol, false, iter >= maxIter || perp);
        if (increased) {
            dist = mon.prevSq;
            t = S.savedT, uv = S.savedUV;
        } else {
            S.savedT = t, S.savedUV = uv;
        }
        if (!S.evalAll()) return -1;
        if (stop) return 0;
        if (k > 0 && !increased && best < dist && nearEarlierUV(uv, table, k, 1, box, 0.01)) return 1;
        bool degenerate = false;
        if (increased) {
            const double dt = 0.1 * prevDt;
            const Vect2d duv = prevDuv * 0.1;
            t += dt;
            uv.x += duv.x, uv.y += duv.y;
            raiseUVTol(uv, duv);
        } else if (S.Su.sqnorm() < kEpsP * kEpsP || S.Sv.sqnorm() < kEpsP * kEpsP) {
            degenerate = true;
        } else if (iter > 40) {
            if (S.tangentLine(&prevDt, &prevDuv) < 0) return -1;
        } else {
            const Vect3d h = (p1 - p2) * 0.5;
            const Pt3d M = p2 + h;
            const double dt = curveStep(S.T, S.A, h * -1.0, true);
            t += dt;
            Vect2d duv;
            srfTanStep(M, p2, S.N, S.Su, S.Sv, uv, duv);
            prevDt = dt, prevDuv = duv;
        }
        const BStep b = S.boundary();
        if (b.fail) return -1;
        if (b.ended) return b.result;
        if (degenerate) {
            dist = (p2 - p1).sqnorm();
            return 0;
        }
        ++iter;
    }
}

int gkCvSrfDist(double angTol, double distTol, int n, const ParamCv3d& c, const ParamSrf& s, double& dist, Pt3d& p1,
                Pt3d& p2, double& t, Pt2d& uv)
{
    if (n < 3) return -1;
    BiArray<double> table(n, 3);
    int touching = 0;
    cvSrfGuess(distTol, c, s, table, 2 * n, n - 2, n, touching);
    if (touching) {
        Pt3d q1, q2;
        const Pt2d w(table(0, 1), table(0, 2));
        if (!evCv(c, table(0, 0), q1, nullptr, nullptr) || !evSf(s, w, q2, nullptr, nullptr, nullptr)) {
            dist = kNoDist;
            return stNoConvergence;
        }
        dist = 0.0, t = table(0, 0), uv = w, p1 = q1, p2 = q2;
        return 0;
    }
    Pt3d b1, b2;
    const int best = bestCandidate(table, distTol, true, dist, b1, b2,
                                   [&](int i, Array<double>& row, Pt3d& q1, Pt3d& q2, double& d) {
                                       Pt2d w(row[1], row[2]);
                                       const int r = d1CvSrf(angTol, distTol, i, c, s, table, dist, row[0], w, q1,
                                                             q2, d);
                                       row[1] = w.x, row[2] = w.y;
                                       return r;
                                   });
    if (best < 0) return stNoConvergence;
    p1 = b1, p2 = b2;
    t = table(best, 0);
    uv = Pt2d(table(best, 1), table(best, 2));
    return 0;
}

// ------------------------------------------------------------ surface/surface

namespace {

// m x m samples over box; trimmed surfaces start from an inside position and
// bring positions behind a trimming edge back onto it.
int srfDistGrid(const ParamSrf& s, int m, Array<Pt2d>& uvs, BiArray<Pt3d>& pts, const Box2d& box)
{
    uvs.resize(m * m);
    pts.resize(m, m);
    double du = (box.u1() - box.u0()) / (m - 1), dv = (box.v1() - box.v0()) / (m - 1);
    if (!s.isPlim()) {
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j) {
                const Pt2d uv(box.u0() + i * du, box.v0() + j * dv);
                uvs[i * m + j] = uv;
                if (!evSf(s, uv, pts(i, j), nullptr, nullptr, nullptr)) return stNoConvergence;
            }
        return 0;
    }
    Pt2d S(box.u0(), box.v0());
    bool inside = false, lastOutside = true, haveS = false;
    for (int i = 0; i < m && !inside; ++i)
        for (int j = 0; j < m && !inside; ++j) {
            const Pt2d g(box.u0() + i * du, box.v0() + j * dv);
            UVInData in;
            s.testIn(PtUV(g, &s), in);
            lastOutside = in.pos == uvOutside;
            if (!lastOutside) S = g, haveS = true;
            if (in.pos == uvInside) inside = true;
        }
    if (haveS && (inside || !lastOutside)) {
        du = (box.u1() - S.x) / (m - 1);
        dv = (box.v1() - S.y) / (m - 1);
    } else {
        PtUV f(&s);
        if (findUVIn(s, f, nullptr, 0, 0) != stOk) return stSrfParamNotFound;
        S = f.pt2d();
    }
    Pt2d L = S;
    Pt3d LP;
    if (!evSf(s, L, LP, nullptr, nullptr, nullptr)) return stNoConvergence;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            const Pt2d g(S.x + i * du, S.y + j * dv);
            const double lim = kEpsP * (1.0 + std::max(std::fabs(L.x), std::fabs(L.y)));
            if (std::fabs(g.x - L.x) < lim && std::fabs(g.y - L.y) < lim) {
                uvs[i * m + j] = L, pts(i, j) = LP;
                continue;
            }
            Pt2d to = g;
            int l = -1, cv = -1;
            if (clipPtOnDomain(s, L, to, l, cv) != 0) to = L;
            Pt3d P;
            if (!evSf(s, to, P, nullptr, nullptr, nullptr)) return stNoConvergence;
            uvs[i * m + j] = to, pts(i, j) = P;
            if (l < 0) L = to, LP = P;
        }
    return 0;
}

void srfSrfGuess(double tol, const Array<Pt2d>& uv1, const Array<Pt2d>& uv2, const ParamSrf& s1, const ParamSrf& s2,
                 const BiArray<Pt3d>& g1, const BiArray<Pt3d>& g2, BiArray<double>& table, int keep, int& touching)
{
    const int m = g1.rows();
    Array<double> kept(keep, 1e10);
    for (int r = 0; r < keep; ++r)
        for (int col = 0; col < 4; ++col) table(r, col) = col < 2 ? uv1[0][col] : uv2[0][col - 2];
    const int iu1 = s1.isClosedU() ? m - 1 : m, iv1 = s1.isClosedV() ? m - 1 : m;
    const int iu2 = s2.isClosedU() ? m - 1 : m, iv2 = s2.isClosedV() ? m - 1 : m;
    for (int i = 0; i < iu1; ++i)
        for (int j = 0; j < iv1; ++j) {
            double bd = kept[keep - 1];
            int bk = -1, bl = -1;
            for (int a = 0; a < iu2; ++a)
                for (int b = 0; b < iv2; ++b) {
                    const double d = (g1(i, j) - g2(a, b)).sqnorm();
                    if (d < bd) bd = d, bk = a, bl = b;
                }
            if (bk < 0) continue;
            const Pt2d& a1 = uv1[i * m + j];
            const Pt2d& a2 = uv2[bk * m + bl];
            const double row[4] = {a1.x, a1.y, a2.x, a2.y};
            rankInsert(kept, table, bd, row);
        }
    touching = kept[0] < tol ? 1 : 0;
}

int d1SrfSrf(double cosTol, double distTol, int k, const ParamSrf& s1, const ParamSrf& s2,
             const BiArray<double>& table, double best, Array<double>& quad, Pt3d& p1, Pt3d& p2, double& dist)
{
    const double angTol = 1.0 - cosTol;
    Pt2d uv1(quad[0], quad[1]), uv2(quad[2], quad[3]);
    const int maxIter = k > 0 ? 15 : 50;
    const Box2d box1 = s1.getUVBox(1);
    Monitor mon(1e11);
    bool& increased = mon.increased;
    Pt2d sv1 = uv1, sv2 = uv2;
    Vect2d prevDuv1(0.0, 0.0), prevDuv2(0.0, 0.0);
    int iter = 0, rl1 = -1, rj1 = -1, rl2 = -1, rj2 = -1;
    Vers3d N1, N2;
    Vect3d Su1, Sv1, Su2, Sv2;
    int result = 0;
    bool stop = false;
    auto finish = [&](int r) {
        quad[0] = uv1.x, quad[1] = uv1.y, quad[2] = uv2.x, quad[3] = uv2.y;
        return r;
    };
    while (!stop) {
        if (!evSf(s1, uv1, p1, &N1, nullptr, nullptr) || !evSf(s2, uv2, p2, &N2, nullptr, nullptr))
            return finish(-1);
        const Vect3d d = p2 - p1;
        const double sq = d.sqnorm();
        dist = sq;
        const double a = dot(N1, d), b = dot(N2, d);
        const bool aligned = a * a > cosTol * sq && b * b > cosTol * sq;
        stop = mon(sq, 1.0 - distTol, distTol, true, iter >= maxIter || aligned);
        if (increased) {
            dist = mon.prevSq;
            uv1 = sv1, uv2 = sv2;
        } else {
            sv1 = uv1, sv2 = uv2;
        }
        if (!evSf(s1, uv1, p1, &N1, &Su1, &Sv1) || !evSf(s2, uv2, p2, &N2, &Su2, &Sv2)) return finish(-1);
        if (stop) break;
        if (k > 0 && !increased && best < dist && nearEarlierUV(uv1, table, k, 0, box1, 0.05)) return finish(1);
        if (increased) {
            const Vect2d a = prevDuv1 * 0.1, b = prevDuv2 * 0.1;
            uv1.x += a.x, uv1.y += a.y, uv2.x += b.x, uv2.y += b.y;
            raiseUVTol(uv1, a);
            raiseUVTol(uv2, b);
        } else if (Su1.sqnorm() < kEpsP * kEpsP || Sv1.sqnorm() < kEpsP * kEpsP || Su2.sqnorm() < kEpsP * kEpsP ||
                   Sv2.isZero(kEpsP)) {
            stop = true;
            break;
        } else if (iter < 40) {
            const Pt3d M = midPt(p1, p2);
            srfTanStep(M, p1, N1, Su1, Sv1, uv1, prevDuv1);
            srfTanStep(M, p2, N2, Su2, Sv2, uv2, prevDuv2);
        } else {
            const Pt3d q1 = p1;
            srfTanStep(p2, p1, N1, Su1, Sv1, uv1, prevDuv1);
            srfTanStep(q1, p2, N2, Su2, Sv2, uv2, prevDuv2);
        }
        // The boundary step.
        int l1 = -1, j1 = -1, l2 = -1, j2 = -1;
        if (clipPtOnDomain(s1, sv1, uv1, l1, j1) != 0 || clipPtOnDomain(s2, sv2, uv2, l2, j2) != 0) return finish(-1);
        if (!evSf(s1, uv1, p1, nullptr, nullptr, nullptr) || !evSf(s2, uv2, p2, nullptr, nullptr, nullptr))
            return finish(-1);
        if (l1 < 0 && l2 >= 0) {
            if (l2 == rl2 && j2 == rj2) {
                Boundary B2(s2, l2, j2);
                if (!B2.c3) return finish(-1);
                BiArray<double> tb(std::max(k, 1), 3, 0.0);
                for (int r = 0; r < k; ++r) tb(r, 1) = table(r, 0), tb(r, 2) = table(r, 1);
                double tc = parOn(*B2.c3, p2);
                result = d1CvSrf(angTol, distTol, k, *B2.c3, s1, tb, best, tc, uv1, p2, p1, dist);
                stop = true;
            } else {
                rl2 = l2, rj2 = j2;
            }
        } else if (l1 >= 0) {
            if (l1 == rl1 && j1 == rj1) {
                Boundary B1(s1, l1, j1);
                if (!B1.c3) return finish(-1);
                if (l2 < 0) {
                    BiArray<double> tb(std::max(k, 1), 3, 0.0);
                    for (int r = 0; r < k; ++r) tb(r, 1) = table(r, 2), tb(r, 2) = table(r, 3);
                    double tc = parOn(*B1.c3, p1);
                    result = d1CvSrf(angTol, distTol, k, *B1.c3, s2, tb, best, tc, uv2, p1, p2, dist);
                    stop = true;
                } else if (l2 == rl2 && j2 == rj2) {
                    Boundary B2(s2, l2, j2);
                    if (!B2.c3) return finish(-1);
                    Array<double> pair(2);
                    pair[0] = parOn(*B1.c3, p1), pair[1] = parOn(*B2.c3, p2);
                    BiArray<double> none(0, 2);
                    result = d1CvCv(angTol, distTol, 0, *B1.c3, *B2.c3, none, best, pair, p1, p2, dist);
                    stop = true;
                } else {
                    rl2 = l2, rj2 = j2;
                }
            } else {
                rl1 = l1, rj1 = j1;
                if (l2 >= 0) rl2 = l2, rj2 = j2;
            }
        }
        if (stop) {
            if (result != 0) return finish(result);
            Pt2d a, b;
            if (s1.ptPar(p1, a, 1) != stOk || s2.ptPar(p2, b, 1) != stOk) return finish(-1);
            uv1 = a, uv2 = b;
            return finish(0);
        }
        ++iter;
        if (iter >= maxIter) break;
    }
    dist = (p2 - p1).sqnorm();
    return finish(result);
}

Box2d shrunk(const ParamSrf& s)
{
    const Box2d b = s.getUVBox(1);
    const double eu = 0.01 * (b.u1() - b.u0()), ev = 0.01 * (b.v1() - b.v0());
    return Box2d(b.u0() + eu, b.u1() - eu, b.v0() + ev, b.v1() - ev);
}

}  // namespace

int gkSrfSrfDist(double angTol, double distTol, int n, const ParamSrf& s1, const ParamSrf& s2, double& dist,
                 Pt3d& p1, Pt3d& p2, Array<double>& params)
{
    if (n < 3) return -1;
    const int m = n - 1;
    Array<Pt2d> uv1, uv2;
    BiArray<Pt3d> g1, g2;
    int st = srfDistGrid(s1, m, uv1, g1, shrunk(s1));
    if (st != 0) return st;
    st = srfDistGrid(s2, m, uv2, g2, shrunk(s2));
    if (st != 0) return st;
    BiArray<double> table(n, 4);
    int touching = 0;
    srfSrfGuess(distTol, uv1, uv2, s1, s2, g1, g2, table, n, touching);
    if (touching) {
        Pt3d q1, q2;
        if (!evSf(s1, Pt2d(table(0, 0), table(0, 1)), q1, nullptr, nullptr, nullptr) ||
            !evSf(s2, Pt2d(table(0, 2), table(0, 3)), q2, nullptr, nullptr, nullptr)) {
            dist = kNoDist;
            return stNoConvergence;
        }
        dist = 0.0, p1 = q1, p2 = q2;
        if (params.length() < 4) params.resize(4);
        for (int c = 0; c < 4; ++c) params[c] = table(0, c);
        return 0;
    }
    Pt3d b1, b2;
    const int best = bestCandidate(table, distTol, true, dist, b1, b2,
                                   [&](int i, Array<double>& quad, Pt3d& q1, Pt3d& q2, double& d) {
                                       return d1SrfSrf(1.0 - angTol, distTol, i, s1, s2, table, dist, quad, q1, q2, d);
                                   });
    if (best < 0) return stNoConvergence;
    p1 = b1, p2 = b2;
    if (params.length() < 4) params.resize(4);
    for (int c = 0; c < 4; ++c) params[c] = table(best, c);
    return 0;
}
