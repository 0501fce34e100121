// The closed-form and line pair routines of the curve/curve intersectors:
// line/line (segments by their end distances, otherwise the infinite
// lines), arc/arc in the plane through the circle intersection, line/arc in
// the plane through the circle roots, and a line against any other curve
// through the line/curve intersection of the plane, the parameter plane and
// space.
#include <cfloat>
#include <cmath>

#include "containers/list.h"
#include "kernel/base/closed_form.h"
#include "kernel/base/csi_pt.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/line_inters.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/conic.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/intersect/cc_inters.h"
#include "kernel/solvers/line_curve_inters.h"
#include "kernel/solvers/ln_cv_inters.h"

namespace {

constexpr double kHuge = 1.7976931348623157e308;

// Where t lies against [a, b] with tolerance tol (0 inside, 1 at the start,
// 2 at the end, 3 before, 4 after); an unbounded line holds every t.
int tIn(bool bounded, double a, double b, double t, double tol)
{
    if (!bounded)
        return 0;
    if (std::fabs(t - a) <= tol)
        return 1;
    if (std::fabs(t - b) <= tol)
        return 2;
    if (t < a)
        return 3;
    if (t > b)
        return 4;
    return 0;
}

// Appends the record at pt with parameter uk in slot k, uo in the other.
template <class Rec, class P>
void appendRec(List<Rec>& out, const P& pt, int k, double uk, double uo, int fl)
{
    Rec r;
    r.pt = pt;
    r.u[k] = uk;
    r.u[1 - k] = uo;
    r.fl = fl;
    out.append(r);
}

template <class P, class V, class L>
struct LnView {
    explicit LnView(const L& l) : ln(l), p(l.pt()), v(l.vers()), bounded(!l.isIntervInfinite()),
                                  a(bounded ? l.t0() : -kHuge), b(bounded ? l.t1() : kHuge) {}
    P at(double s, double err) const
    {
        P q = p + v * s;
        q.error(err);
        return q;
    }
    double projExt(const P& q) const { return dot(q - p, v); }
    double dist(const P& q) const { return (q - at(projExt(q), 0.0)).norm(); }
    const L& ln;
    P p;
    V v;
    bool bounded;
    double a, b;
};

template <class P, class V, class L, class Rec>
Status segLnLn(const LnView<P, V, L>* ln[2], double tol, List<Rec>& out)
{
    P ends[2][2];
    double par[2][2], d[2][2] = {{0, 0}, {0, 0}};
    for (int k = 0; k < 2; ++k) {
        par[k][0] = ln[k]->a;
        par[k][1] = ln[k]->b;
        ends[k][0] = ln[k]->at(par[k][0], tol);
        ends[k][1] = ln[k]->at(par[k][1], tol);
    }
    Rec recs[2];
    int n = 0, nearOut = 0;
    for (int k = 0; k < 2; ++k) {
        const int o = 1 - k;
        for (int l = 0; l < 2; ++l) {
            d[k][l] = ln[o]->dist(ends[k][l]);
            if (n >= 2 || d[k][l] > tol)
                continue;
            const double q = ln[o]->projExt(ends[k][l]);
            if (n > 0 && std::fabs(q - recs[0].u[o]) <= tol)
                continue;
            if (tIn(true, ln[o]->a, ln[o]->b, q, tol) >= 3) {
                ++nearOut;
                continue;
            }
            Rec& r = recs[n++];
            r.pt = ends[k][l];
            r.u[k] = par[k][l];
            r.u[o] = q;
            r.fl = 0;
        }
    }
    if (n == 2) {
        const int first = recs[1].u[0] < recs[0].u[0] ? 1 : 0;
        recs[first].fl = ccOverlapStart;
        recs[1 - first].fl = ccOverlapEnd;
        out.append(recs[first]);
        out.append(recs[1 - first]);
        return stOk;
    }
    if (n == 1) {
        recs[0].fl = nearOut == 2 ? ccTangent : ccCrossing;
        out.append(recs[0]);
        return stOk;
    }
    if (nearOut == 4)
        return stLinesCoincident;
    for (int k = 0; k < 2; ++k) {
        const int o = 1 - k;
        const double sum = d[k][0] + d[k][1];
        if (!(sum > 0.0))
            continue;
        const double u = ln[k]->a + (ln[k]->b - ln[k]->a) * d[k][0] / sum;
        const P X = ln[k]->at(u, tol);
        if (!(ln[o]->dist(X) < tol))
            continue;
        const double q = ln[o]->projExt(X);
        if (tIn(true, ln[o]->a, ln[o]->b, q, tol) > 2)
            continue;
        appendRec(out, X, k, u, q, ccCrossing);
        return stOk;
    }
    return stIntersFailed;
}

// The line/line pair: segments by their end distances; otherwise the
// infinite lines, whose parameters inf finds (false when they do not meet).
template <class P, class V, class L, class Cv, class Rec, class Inf>
Status lnLnRecords(const Cv* const cv[2], int notout, List<Rec>& out, Inf inf)
{
    const L& l0 = static_cast<const L&>(*cv[0]);
    const L& l1 = static_cast<const L&>(*cv[1]);
    const double tol = std::fmax(l0.error(), l1.error());
    const LnView<P, V, L> v0(l0), v1(l1);
    const LnView<P, V, L>* ln[2] = {&v0, &v1};
    if (v0.bounded && v1.bounded) {
        const Status st = segLnLn(ln, tol, out);
        if (st != stIntersFailed)
            return st;
        if (notout)
            return stIntersFailed;
    }
    double s0, s1;
    if (!inf(v0, v1, tol, s0, s1))
        return stIntersFailed;
    if (notout && !(v0.bounded && v1.bounded) &&
        (tIn(v0.bounded, v0.a, v0.b, s0, tol) > 2 || tIn(v1.bounded, v1.a, v1.b, s1, tol) > 2))
        return stIntersFailed;
    appendRec(out, v0.at(s0, tol), 0, s0, s1, ccCrossing);
    return stOk;
}

} // namespace

Status CCInters2d::intLnLn()
{
    using View = LnView<Pt2d, Vers2d, Line2d>;
    return lnLnRecords<Pt2d, Vers2d, Line2d>(cv, notout, pints,
                                             [](const View& v0, const View& v1, double, double& s0, double& s1) {
                                                 return intInfLnLn2d(v0.p, v0.v, v1.p, v1.v, s0, s1) == stOk;
                                             });
}

Status CCInters3d::intLnLn()
{
    // Closest points of the infinite lines, which must lie within the
    // tolerance of each other.
    using View = LnView<Pt3d, Vers3d, Line3d>;
    auto inf = [](const View& v0, const View& v1, double tol, double& s0, double& s1) {
        const Vect3d delta = v1.p - v0.p;
        const double a = v0.v.sqnorm(), b = dot(v0.v, v1.v), c = v1.v.sqnorm();
        const double G = a * c - b * b;
        const double n0 = c * dot(delta, v0.v) - b * dot(delta, v1.v), n1 = b * dot(delta, v0.v) - a * dot(delta, v1.v);
        if (std::fabs(G) < (std::fmax(a * c, b * b) + 1.0) * 2.220446049250313e-12 || zeroDen(n0, G) ||
            zeroDen(n1, G))
            return false;
        s0 = n0 / G;
        s1 = n1 / G;
        return sqdist(v0.at(s0, tol), v1.at(s1, tol)) < tol * tol;
    };
    return lnLnRecords<Pt3d, Vers3d, Line3d>(cv, notout, pints, inf);
}

namespace {

// The records of two full circles' common points on two arcs: the point,
// the parameters on Y (slot 0) and X (slot 1); bounded, a point off an arc
// is replaced by that arc's end when the end lies on the other arc.
template <class A, class P, class Rec>
Status arcArcRecords(const A& Y, const A& X, int notout, int count, const P* q, List<Rec>& out)
{
    const int start = out.length();
    int substituted = -1;
    for (int k = 0; k < count; ++k) {
        Rec r;
        r.pt = q[k];
        r.fl = count == 1 ? ccTangent : ccCrossing;
        if (!notout) {
            r.u[0] = Y.ptAngle(q[k]);
            r.u[1] = X.ptAngle(q[k]);
        } else {
            double ty, tx;
            const bool onY = Y.ptPar(q[k], ty, 1) == stOk, onX = X.ptPar(q[k], tx, 1) == stOk;
            if (onY && onX) {
                r.u[0] = ty;
                r.u[1] = tx;
            } else {
                bool placed = false;
                for (int side = 0; side < 2 && !placed; ++side) {
                    const A& a = side == 0 ? Y : X;
                    const A& b = side == 0 ? X : Y;
                    if (side == 0 ? onY : onX)
                        continue;
                    const double tu = a.ptAngle(q[k]);
                    const double e = tu < a.t0() ? a.t0() : a.t1();
                    P E;
                    if (a.evalCore(e, &E, nullptr, nullptr) != stOk)
                        continue;
                    double to;
                    if (b.ptPar(E, to, 1) == stOk) {
                        r.pt = E;
                        r.u[side] = e;
                        r.u[1 - side] = to;
                        placed = true;
                    }
                }
                if (!placed)
                    continue;
                substituted = out.length();
            }
        }
        out.append(r);
    }
    if (out.length() - start == 2 && substituted >= 0) {
        const Rec& a = out[start];
        const Rec& b = out[start + 1];
        const double e = std::fmax(a.pt.error(), b.pt.error());
        if (sqdist(a.pt, b.pt) < e * e)
            out.removeAt(substituted);
    }
    return out.length() > 0 ? stOk : stIntersFailed;
}

// The answer of two arcs from their circles' intersection (status st, the
// points q): concentric circles go to the overlap search (20013 when it
// finds nothing), otherwise the records of the common points.
template <class A, class P, class Rec, class Overlap>
Status circleRecords(Status st, const A& Y, const A& X, int notout, int count, const P* q, List<Rec>& out,
                     Overlap overlap)
{
    if (st == stConcentric) {
        overlap();
        return out.length() == 0 ? stLinesCoincident : stOk;
    }
    if (st != stOk)
        return st;
    return arcArcRecords(Y, X, notout, count, q, out);
}

// Line/arc records from the roots s[] of the line P + s D on the arc's
// circle (kind as circleLineRoots); slot ls for the line, as for the arc.
template <class A, class P, class V, class L, class Rec>
void lnArcRecords(const P& P0, const V& D, const L* line, const A& arc, int kind, const double* s, bool tangentMark,
                  double tol, int ls, int as, int notout, List<Rec>& out)
{
    const bool lineBounded = line && !line->isIntervInfinite();
    auto tryPar = [&](double si, int fl) {
        P X = P0 + D * si;
        X.error(tol);
        Rec r;
        r.pt = X;
        r.u[ls] = si;
        r.fl = fl;
        if (!notout) {
            r.u[as] = arc.ptAngle(X);
        } else {
            if (lineBounded && tIn(true, line->t0(), line->t1(), si, tol) >= 3)
                return false;
            double ta;
            if (arc.ptPar(X, ta, 1) != stOk)
                return false;
            r.u[as] = ta;
        }
        out.append(r);
        return true;
    };
    const int start = out.length();
    const int tfl = tangentMark ? ccTangent : ccCrossing;
    if (kind == 3) {
        if (!tryPar(s[0], tfl)) {
            tryPar(s[1], ccCrossing);
            tryPar(s[2], ccCrossing);
        }
    } else if (kind == 1) {
        tryPar(s[0], tfl);
    } else if (kind == 2) {
        tryPar(s[0], ccCrossing);
        tryPar(s[1], ccCrossing);
    }
    if (notout && out.length() == start && lineBounded) {
        // A segment ending on the arc within the tolerance.
        for (double e : {line->t0(), line->t1()}) {
            P X = P0 + D * e;
            X.error(tol);
            double ta;
            if (arc.ptPar(X, ta, 1) == stOk)
                appendRec(out, X, ls, e, ta, ccCrossing);
        }
    }
}

// A line shrunk to a point (slot ls) against another curve o: one record
// where the point lies on o (on its extension too when notout is zero).
template <class P, class L, class Cv, class Rec>
Status pointOnCurve(const L& line, const Cv& o, int notout, int ls, List<Rec>& out)
{
    const double t = !line.isIntervInfinite() ? 0.5 * (line.t0() + line.t1()) : 0.0;
    P p, q;
    line.evalCore(t, &p, nullptr, nullptr);
    double tt;
    if (notout) {
        if (!o.isPtOn(p, tt, q, nullptr))
            return stNoSolution;
    } else {
        if (!o.isPtOnExt(p, tt) || o.evalCore(tt, &q, nullptr, nullptr) != stOk)
            return stNoSolution;
    }
    appendRec(out, midPt(p, q), ls, t, tt, ccCrossing);
    return stOk;
}

// Line parameters measured from the line's start (slot ls of the records
// from n0 on) shifted back to the line's own parameters.
template <class Rec>
void shiftParams(List<Rec>& out, int n0, int ls, double start)
{
    for (int k = n0; k < out.length(); ++k)
        out[k].u[ls] += start;
}

} // namespace

Status CCInters2d::intArcArc()
{
    const Arc2d& Y = static_cast<const Arc2d&>(*cv[0]);
    const Arc2d& X = static_cast<const Arc2d&>(*cv[1]);
    const double tol = std::fmax(Y.error(), X.error());
    int count = 0;
    Pt2d q[2];
    const Status st = intCirCir2d(Y.center(1), Y.radius(), X.center(1), X.radius(), tol, 0, count, q);
    return circleRecords(st, Y, X, notout, count, q, pints, [this] { return handleOverlap(0); });
}

Status CCInters3d::intArcArc()
{
    const Arc3d& Y = static_cast<const Arc3d&>(*cv[0]);
    const Arc3d& X = static_cast<const Arc3d&>(*cv[1]);
    const double tol = std::fmax(Y.error(), X.error());
    bool coplanar = Y.coplanar(X) != 0;
    List<CSIPt> L;
    if (!coplanar) {
        PlaneData pl;
        if (Y.planeData(pl) != stOk || X.xSect(pl, L, 0) != stOk)
            return stIntersFailed;
        coplanar = L.length() > 0 && L[0].fl == 2;
    }
    if (coplanar) {
        int count = 0;
        Pt3d q[2];
        const Status st = intCirCir3d(Y.center(1), Y.radius(), X.center(1), X.radius(), tol, Y.versk(1), count, q);
        return circleRecords(st, Y, X, notout, count, q, pints, [this] { return handleOverlap(0); });
    }
    const double a1 = tol / Y.radius(), a2 = tol / X.radius();
    for (int k = 0; k < L.length(); ++k) {
        Pt3d p = L[k].pt;
        double u2 = L[k].t;
        if (notout && (u2 < X.t0() - a2 || u2 > X.t1() + a2)) {
            u2 = u2 < X.t0() ? X.t0() : X.t1();
            X.evalCore(u2, &p, nullptr, nullptr);
            if (L.length() >= 2 && p == L[1 - (k > 0 ? 1 : 0)].pt)
                continue;
        }
        double t1 = 0.0;
        if (Y.ptPar(p, t1, 0) != stOk)
            continue;
        bool held = false;
        if (notout && (t1 < Y.t0() - a1 || t1 > Y.t1() + a1)) {
            t1 = t1 < Y.t0() ? Y.t0() : Y.t1();
            held = true;
        }
        CC3Pt r;
        if (Y.evalCore(t1, &r.pt, nullptr, nullptr) != stOk)
            continue;
        r.u[0] = t1;
        r.u[1] = u2;
        r.fl = ccCrossing;
        if (held) {
            double u;
            if (X.ptPar(r.pt, u, 1) == stOk && !(L.length() >= 2 && r.pt == L[k == 0 ? 1 : 0].pt)) {
                r.u[1] = u;
                pints.append(r);
            }
        } else if (r.pt == p) {
            pints.append(r);
        }
    }
    return pints.length() > 0 ? stOk : stIntersFailed;
}

namespace {

// The roots s[] of the line P + s D on the arc's circle (kind as
// circleLineRoots) in the arc's frame; tangent tells whether a single or
// double root marks a tangency (in space only for a line in the arc's plane).
int arcLineRoots(const Arc2d& A, const Pt2d& P, const Vers2d& D, double tol, double* s, bool& tangent)
{
    const Pt2d C = A.center(1);
    const Vers2d i = A.versi(1), j = A.sensej(1);
    const Vect2d q(dot(P - C, i), dot(P - C, j)), d(dot(D, i), dot(D, j));
    const int kind = circleLineRoots(d, q, A.radius(), tol, s);
    tangent = kind != 2;
    return kind;
}

int arcLineRoots(const Arc3d& A, const Pt3d& P, const Vers3d& D, double tol, double* s, bool& tangent)
{
    const Pt3d C = A.center(1);
    const Vers3d i = A.versi(1), j = A.versj(1), k = A.versk(1);
    const Vect3d q(dot(P - C, i), dot(P - C, j), dot(P - C, k)), d(dot(D, i), dot(D, j), dot(D, k));
    int inPlane = 0;
    const int kind = circleLineRoots3d(q, d, A.radius(), tol, s, inPlane);
    tangent = kind != 2 && inPlane && std::fabs(q.z) < tol;
    return kind;
}

// The records of the line P + s D (the line itself when given; slot ls)
// against the arc (slot as).
template <class P, class V, class L, class A, class Rec>
Status lnArcPair(const P& P0, const V& D, const L* line, const A& arc, double tol, int ls, int as, int notout,
                 List<Rec>& out)
{
    double s[3];
    bool tangent = false;
    const int kind = arcLineRoots(arc, P0, D, tol, s, tangent);
    if (kind == 0)
        return stIntersFailed;
    const int start = out.length();
    lnArcRecords(P0, D, line, arc, kind, s, tangent, tol, ls, as, notout, out);
    return out.length() > start ? stOk : stIntersFailed;
}

} // namespace

Status CCInters2d::intLnArc()
{
    const Line2d& L = static_cast<const Line2d&>(*cv[ci]);
    const Arc2d& A = static_cast<const Arc2d&>(*cv[cj]);
    return lnArcPair(L.pt(), L.vers(), &L, A, std::fmax(L.error(), A.error()), ci, cj, notout, pints);
}

Status CCInters3d::intLnArc()
{
    const Line3d& L = static_cast<const Line3d&>(*cv[ci]);
    const Arc3d& A = static_cast<const Arc3d&>(*cv[cj]);
    const Pt3d P = L.pt();
    return lnArcPair(P, L.vers(), &L, A, std::fmax(P.error(), A.error()), ci, cj, notout, pints);
}

Status gkIntInfLnArc2d(const Pt2d& P, const Vers2d& D, const Arc2d& A, List<CC2Pt>& out)
{
    return lnArcPair(P, D, static_cast<const Line2d*>(nullptr), A, std::fmax(P.error(), A.error()), 0, 1, 1, out);
}

Status CCInters2d::intGenLn()
{
    const Line2d& L = static_cast<const Line2d&>(*cv[cj]);
    const ParamCv2d& O = *cv[ci];
    const bool lineBounded = !L.isIntervInfinite();
    if (L.isDegen())
        return pointOnCurve<Pt2d>(L, O, notout, cj, pints);
    // Line parameters are measured from the first end (from the base point
    // of an unbounded line) and shifted back afterwards.
    const double start = lineBounded ? L.t0() : 0.0;
    Pt2d P0;
    L.evalCore(start, &P0, nullptr, nullptr);
    const double len = (notout && lineBounded) ? L.t1() - L.t0() : 0.0;
    const int n0 = pints.length();
    const Status st = intLnCv2d(P0, L.vers(), len, O, cj, notout && lineBounded, pints);
    if (st != stOk)
        return st;
    shiftParams(pints, n0, cj, start);
    sortLnCvInters(cj, pints);
    return stOk;
}

Status CCIntersUV::intGenLn()
{
    const ParamCvUV& L = *cv[cj];
    const ParamCvUV& O = *cv[ci];
    const bool lineBounded = !L.isIntervInfinite();
    if (L.isDegen())
        return pointOnCurve<PtUV>(L, O, notout, cj, pints);
    int axis = 2;
    const ParamCv2d* c2 = L.cv2d();
    if (!c2) {
        axis = (L.indSid() % 2 == 0) ? 0 : 1;
    } else if (c2->isA(clLine2d)) {
        const Line2d& l2 = static_cast<const Line2d&>(*c2);
        axis = l2.isHoriz() ? 0 : (l2.isVert() ? 1 : 2);
    }
    const double start = c2 ? (lineBounded ? L.t0() : 0.0) : 0.0;
    PtUV P0;
    Vect2d d;
    if (L.evalCore(start, &P0, &d, nullptr) != stOk)
        return stIntersFailed;
    const Vers2d D(d);
    const double len = (notout && lineBounded) ? L.t1() - L.t0() : 0.0;
    const int n0 = pints.length();
    int nearMiss = 0;
    const Status st = projDirLnCvUV(P0, D, len, O, axis, cj, notout ? 0 : 3, pints, nearMiss);
    if (st != stOk)
        return st;
    shiftParams(pints, n0, cj, start);
    Vect2d T, TT;
    markLnCvTangentsUV(D, O, cj, pints, n0, T, TT);
    if (nearMiss)
        refineLnCvTangent(P0, D, len, O, cj, notout, T, TT, pints);
    sortLnCvInters(cj, pints);
    return stOk;
}

Status CCInters3d::intGenLn()
{
    const Line3d& L = static_cast<const Line3d&>(*cv[cj]);
    const ParamCv3d& O = *cv[ci];
    const bool lineBounded = !L.isIntervInfinite();
    const double start = lineBounded ? L.t0() : 0.0;
    Pt3d P0;
    L.evalCore(start, &P0, nullptr, nullptr);
    const double len = lineBounded ? L.t1() - L.t0() : 0.0;
    const int n0 = pints.length();
    const Status st = gkIntLnCv3d(P0, L.vers(), O, pints, cj, len, (notout && lineBounded) ? iomBoth : iomNone);
    if (st != stOk)
        return st;
    shiftParams(pints, n0, cj, start);
    sortLnCvInters(cj, pints);
    return stOk;
}

namespace {

// The angle th placed into [lo, hi] modulo 2 pi within the angular
// tolerance; false when no image lies there.
bool placeAngle(double th, double lo, double hi, double atol, double& out)
{
    const double twoPi = 6.283185307179586;
    for (double c : {th, th - twoPi, th + twoPi}) {
        if (c >= lo - atol && c <= hi + atol) {
            out = c;
            return true;
        }
    }
    return false;
}

} // namespace

Status CCInters2d::intLnEll()
{
    const Line2d& L = static_cast<const Line2d&>(*cv[ci]);
    const Conic2d& E = static_cast<const Conic2d&>(*cv[cj]);
    const Pt2d P = L.pt(), C = E.center(1);
    const Vers2d D = L.vers(), i = E.versi(1), j = E.sensej(1);
    Vect2d q(dot(P - C, i), dot(P - C, j));
    const Vect2d d(dot(D, i), dot(D, j));
    const double a = E.semiaxa(), b = E.semiaxb();
    const double tol = std::fmax(L.error(), E.error());
    const double A = a * a * d.y * d.y + b * b * d.x * d.x;
    const double cr = d.y * q.x - d.x * q.y;
    const double o = std::fabs(cr) - std::sqrt(A);
    double u;
    const bool tangent = std::fabs(o) < tol;
    if (tangent) {
        // Move the line onto the parallel tangent line (towards the centre
        // when outside, away when inside).
        const Vect2d n(d.y, -d.x);
        q = q + n * (cr < 0.0 ? o : -o);
        u = 0.0;
    } else {
        if (A - cr * cr < 0.0)
            return stIntersFailed;
        u = std::sqrt(A - cr * cr) * a * b;
    }
    const double B = -(b * b * d.x * q.x + a * a * d.y * q.y);
    const double s[2] = {(B - u) / A, (B + u) / A};
    const bool lineBounded = !L.isIntervInfinite();
    const bool ellBounded = !E.isIntervInfinite();
    const double lo = ellBounded ? E.t0() : -kHuge, hi = ellBounded ? E.t1() : kHuge;
    const double atol = tol / std::fmax(std::fmin(a, b), 1e-300);
    const int n = tangent ? 1 : 2;
    const int start = pints.length();
    int marks[2] = {0, 0};
    double th[2] = {0, 0};
    for (int k = 0; k < n; ++k) {
        const double t = std::atan2(a * (q.y + s[k] * d.y), b * (q.x + s[k] * d.x));
        bool placed = placeAngle(t, lo, hi, atol, th[k]);
        if (!notout || !ellBounded) {
            if (!placed)
                th[k] = t;
            placed = true;
        }
        int lt = 0;
        if (notout && lineBounded) {
            lt = L.isTIn(s[k], tol);
            if (lt == ttBefore) marks[k] |= 1;
            if (lt == ttAfter) marks[k] |= 2;
        }
        if (!placed) {
            const double ref = t < lo ? lo : hi;
            marks[k] |= (t < ref) ? 4 : 8;
        }
        if (placed && lt < ttBefore) {
            CC2Pt r;
            r.pt = P + D * s[k];
            r.pt.error(tol);
            r.u[ci] = s[k];
            r.u[cj] = th[k];
            r.fl = tangent ? ccTangent : ccCrossing;
            pints.append(r);
            marks[k] = 0;
        }
    }
    // Points beyond an end: the end itself when it lies on the other curve.
    for (int k = 0; k < n; ++k) {
        if (!marks[k])
            continue;
        const bool lineEnd = marks[k] & 3, ellEnd = marks[k] & 12;
        double sl = 0.0, te = 0.0;
        Pt2d PL, PE;
        if (lineEnd) {
            sl = (marks[k] & 1) ? L.t0() : L.t1();
            PL = P + D * sl;
            PL.error(tol);
        }
        if (ellEnd) {
            te = (marks[k] & 4) ? lo : hi;
            E.evalCore(te, &PE, nullptr, nullptr);
        }
        CC2Pt r;
        r.fl = ccCrossing;
        DblE par;
        if (lineEnd && ellEnd) {
            const double e = std::fmax(PL.error(), PE.error());
            if (sqdist(PL, PE) < e * e) {
                r.pt = midPt(PL, PE);
                r.u[ci] = sl;
                r.u[cj] = te;
            } else if (L.ptParE(PE, par, 1) == stOk) {
                r.pt = PE;
                r.u[ci] = par.value();
                r.u[cj] = te;
            } else if (E.ptParE(PL, par, 1) == stOk) {
                r.pt = PL;
                r.u[ci] = sl;
                r.u[cj] = par.value();
            } else {
                continue;
            }
        } else if (lineEnd) {
            if (E.ptParE(PL, par, 1) != stOk)
                continue;
            r.pt = PL;
            r.u[ci] = sl;
            r.u[cj] = par.value();
        } else {
            if (L.ptParE(PE, par, 1) != stOk)
                continue;
            r.pt = PE;
            r.u[ci] = par.value();
            r.u[cj] = te;
        }
        r.pt.error(tol);
        pints.append(r);
    }
    (void)start;
    return pints.length() > 0 ? stOk : stIntersFailed;
}
