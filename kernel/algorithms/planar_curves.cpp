#include "kernel/algorithms/planar_curves.h"

#include <cfloat>
#include <cmath>

#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/event_version.h"
#include "kernel/base/geom.h"
#include "kernel/base/line_inters.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/scalar.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/vect_comp.h"
#include "kernel/base/vect_utils.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/cv2d_from3d.h"
#include "kernel/derived/cv_proj_on_pln.h"
#include "kernel/derived/ellipse.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/nurbs_compat.h"

namespace {

constexpr double kLoose = 9.5367431640625e-07; // 2^-20
constexpr double kPi = 3.14159265358979323846;

// The version from which an arc seen edge-on is checked point by point
// against the plane in modes 1 and 2 (before it, always refused).
constexpr int kEdgeOnCheckVersion = 44;

Vect3d without(const Vect3d& v, const Vect3d& d) { return v - d * dot(v, d); }

Status projPt(const PlaneData& pl, const Pt3d& P, const Vers3d* dir, Pt3d& Q)
{
    if (!dir) {
        Q = pl.proj(P);
        return stOk;
    }
    return pl.projDir(P, *dir, Q);
}

// The extent, along the unit line direction w, of the projection of an arc
// seen edge-on: f(t) = (arc point at t projected along d onto the plane - C).w.
struct ArcProjExtent {
    double min = 0.0, max = 0.0;
    const Arc3d& arc;
    Vect3d w, d;
    Pt3d C;
    const PlaneData& pl;
    Vect3d tan0;
    Pt3d P;

    double f(double t, Vect3d* tan)
    {
        Pt3d A;
        if (arc.evalCore(t, &A, tan, nullptr) != stOk || pl.projDir(A, Vers3d(d), P) != stOk)
            return 0.0;
        return dot(P - C, w);
    }

    ArcProjExtent(const Arc3d& a, const Vect3d& w_, const Vect3d& d_, const Pt3d& C_, const PlaneData& pl_)
        : arc(a), w(w_), d(d_), C(C_), pl(pl_)
    {
        const double f0 = f(arc.t0(), &tan0), f1 = f(arc.t1(), nullptr);
        min = std::min(f0, f1);
        max = std::max(f0, f1);
    }

    void add(double t, double tol)
    {
        if (!arc.contains(t, tol))
            return;
        const double v = f(t, nullptr);
        min = std::min(min, v);
        max = std::max(max, v);
    }
};

int arcPtOnPln(const Arc3d& arc, double t, const PlaneData& pl)
{
    Pt3d A;
    return arc.eval(t, A) == stOk && isPtOnPln(A, pl);
}

// Arc seen edge-on: the image is a segment (or a point) of the line where
// the arc's plane meets the target plane.
Status projArcCollapsed(const Arc3d& arc, const PlaneData& pl, const Vect3d& d, const Pt3d& Cp, double e, double a,
                        int mode, ParamCv3d*& out, int& kind)
{
    const Vers3d n = pl.normal();
    const Vers3d xi = arc.versi(1), yj = arc.versj(1), k = arc.versk(1);
    if (mode == 1 || mode == 2) {
        if (GkEventVersion::getCurr() < kEdgeOnCheckVersion)
            return stNoOverlapBox;
        if (!arcPtOnPln(arc, arc.t1(), pl) || !arcPtOnPln(arc, arc.t0(), pl))
            return stNoOverlapBox;
        const double th = std::atan2(dot(yj, n), dot(xi, n));
        for (double t : {th, th + kPi})
            if (arc.contains(t, a) && !arcPtOnPln(arc, t, pl))
                return stNoOverlapBox;
    }
    kind = 1;
    const Vect3d xd = without(xi, d), yd = without(yj, d);
    const Vect3d& pick = maxabs(xd.x, xd.y, xd.z) > maxabs(yd.x, yd.y, yd.z) ? xd : yd;
    Vect3d L;
    if (unit(pick, L) != stOk)
        return stProjFailed;
    const double p = dot(L, xd), q = dot(L, yd);
    Vers3d w;
    if (ucross(k, n, w) != stOk)
        return stProjFailed;
    if (dot(w, L) < 0.0)
        w = -w;
    // Measured from the projected centre so that the parameters are those of
    // the line through it.
    ArcProjExtent ext(arc, w, d, Cp, pl);
    const double th = std::fabs(p) < kLoose ? kPi / 2.0 : std::atan2(q, p);
    ext.add(th, a);
    ext.add(th + kPi, a);
    if (isCoinc(ext.min, ext.max)) {
        out = gkCreaDegenCv(Cp + w * ext.min);
        return stOk;
    }
    out = new Line3d(Cp, w, ext.max, e, ext.min);
    if ((mode == 1 || mode == 2) && dot(ext.tan0, w) < 0.0)
        out->reverse();
    return stOk;
}

} // namespace

Status projArcOnPln(const Arc3d& arc, const PlaneData& pl, ParamCv3d*& out, int& kind, const Vers3d* dir, int mode)
{
    out = nullptr;
    kind = 0;
    const double e = std::max(arc.error(), pl.error());
    const double R = arc.semiaxb();
    const double a = std::max(e / R, kLoose);
    const Vers3d n = pl.normal();
    const Vers3d d = dir ? *dir : n;
    const Pt3d C = arc.center(1);
    Pt3d Cp;
    Status st = projPt(pl, C, dir, Cp);
    if (st != stOk)
        return st;
    const Vers3d xi = arc.versi(1), yj = arc.versj(1), k = arc.versk(1);

    if (std::fabs(dot(d, k)) < a)
        return projArcCollapsed(arc, pl, d, Cp, e, a, mode, out, kind);

    if (cross(k, n).sqnorm() < a * a) {
        if ((mode == 1 || mode == 2) && !isPtOnPln(C, pl))
            return stNoOverlapBox;
        Arc3d* img = new Arc3d(Cp, R, Vers3d(without(xi, n)), Vers3d(without(yj, n)), arc.t0(), arc.t1(), e);
        img->center(Cp, 1);
        out = img;
        return stOk;
    }

    if (mode == 1 || mode == 2) {
        const Vect3d v = without(n, k);
        double cx = 0.0, cy = 0.0;
        gkVecScomp(v, xi, yj, cx, cy);
        const double th = std::atan2(cy, cx);
        const double th2 = th > 0.0 ? th - kPi : th + kPi;
        int inside = 0;
        for (double t : {th, th2}) {
            if (!arc.contains(t, a))
                continue;
            ++inside;
            if (!arcPtOnPln(arc, t, pl))
                return stNoOverlapBox;
        }
        if (inside < 2 && (!arcPtOnPln(arc, arc.t0(), pl) || !arcPtOnPln(arc, arc.t1(), pl)))
            return stNoOverlapBox;
    }
    kind = 1;

    Vect3d u1, u2;
    double r1 = R, r2 = R;
    if (!dir || isParal(d, n, a)) {
        Vers3d m1, m2;
        if (ucross(d, k, m1) != stOk || ucross(m1, d, m2) != stOk)
            return stFailure;
        u1 = m1;
        u2 = m2;
        r2 = std::fabs(costheta(d, k)) * R;
    } else {
        const double nd = dot(n, d);
        auto P = [&](const Vect3d& v) { return v - d * (dot(v, n) / nd); };
        const Vect3d p = P(xi), q = P(yj);
        const double pq = dot(p, q);
        double al1 = 0.0, al2 = kPi / 2.0;
        if (std::fabs(2.0 * pq) >= kLoose) {
            double x1 = 0.0, x2 = 0.0;
            if (gkSolve2(-2.0 * pq, 2.0 * (q.sqnorm() - p.sqnorm()), 2.0 * pq, x1, x2) != 2)
                return stFailure;
            al1 = std::atan(x1);
            al2 = std::atan(x2);
        }
        const Vect3d w1 = P(xi * std::cos(al1) + yj * std::sin(al1));
        const Vect3d w2 = P(xi * std::cos(al2) + yj * std::sin(al2));
        r1 = R * w1.norm();
        r2 = R * w2.norm();
        if (unit(w1, u1) != stOk || unit(w2, u2) != stOk)
            return stFailure;
    }
    ParamCv3d* ell = gkNewEllipse3d(Cp, r1, Vers3d(u1), r2, Vers3d(u2), 0.0, 2.0 * kPi, e);
    if (!ell)
        return stFailure;
    if ((dot(d, k) > 0.0) != (dot(d, cross(u1, u2)) > 0.0))
        ell->reverse();
    if (!arc.isClosed()) {
        Pt3d A0, A1, B0, B1;
        double s0 = 0.0, s1 = 0.0;
        st = arc.eval(arc.t0(), A0);
        if (st == stOk)
            st = arc.eval(arc.t1(), A1);
        if (st == stOk)
            st = projPt(pl, A0, dir, B0);
        if (st == stOk)
            st = projPt(pl, A1, dir, B1);
        if (st == stOk)
            st = ell->ptPar(B0, s0, 1);
        if (st == stOk)
            st = ell->ptPar(B1, s1, 1);
        if (st == stOk) {
            if (s0 > s1)
                s0 -= 2.0 * kPi;
            st = ell->trim(s0, s1);
        }
        if (st != stOk) {
            What::deleteObj(ell);
            return st;
        }
    }
    out = ell;
    return stOk;
}

// ---------------------------------------------------------------------------
// Planarity of sets of curves.

namespace {

// The ends of a straight curve (its evaluation at 0 and 1 when it has no
// domain).
void curveEnds(const ParamCv3d& c, Pt3d& A0, Pt3d& A1)
{
    const double t0 = c.isIntervInfinite() ? 0.0 : c.t0();
    const double t1 = c.isIntervInfinite() ? 1.0 : c.t1();
    c.eval(t0, A0);
    c.eval(t1, A1);
}

double maxTol(const Pt3d& a, const Pt3d& b) { return std::max(a.error(), b.error()); }

// What the scan of a set of curves knows so far.
struct PlaneScan {
    enum Known { none, point, line, plane } known = none;
    Pt3d S;        // the known point
    Pt3d Q, Q1;    // the known line: two points
    Vect3d D;      // and its direction
    PlaneData& pl; // the known plane

    explicit PlaneScan(PlaneData& p) : pl(p) {}

    void setLine(const Pt3d& a, const Pt3d& b)
    {
        known = line;
        Q = a;
        Q1 = b;
        D = b - a;
    }
    void setPlane(const Pt3d& P, const Vers3d& n, double err)
    {
        pl = PlaneData(P, n, err);
        known = plane;
    }

    // Answers 0 (not in one plane) or 1 (go on).
    int planar(const PlaneData& B, const ParamCv3d& c)
    {
        switch (known) {
        case plane:
            return equiv(pl, B, static_cast<float>(std::max(pl.error(), B.error())), &c, &c);
        case line:
            if (!isPtOnPln(Q, B) || !isPtOnPln(Q1, B))
                return 0;
            break;
        case point:
            if (!isPtOnPln(S, B))
                return 0;
            break;
        case none:
            break;
        }
        pl = B;
        known = plane;
        return 1;
    }

    int straight(const Pt3d& A0, const Pt3d& A1)
    {
        const Vect3d A = A1 - A0;
        Vers3d nrm;
        switch (known) {
        case plane:
            return isPtOnPln(A0, pl) && isPtOnPln(A1, pl);
        case line: {
            double t = 0.0, s = 0.0;
            const Status st = gk_int_unl_lines(Q, D, A0, A, t, s);
            Status us;
            if (st == stOk)
                us = ucross(D, A, nrm);
            else if (st == stLinesParallel)
                us = ucross(D, A0 - Q, nrm);
            else
                return 0;
            if (us == stOk)
                setPlane(Q, nrm, maxTol(Q, A0));
            return 1;
        }
        case point:
            if (ucross(A, S - A0, nrm) == stOk) {
                setPlane(A0, nrm, maxTol(S, A0));
                return 1;
            }
            break;
        case none:
            break;
        }
        setLine(A0, A1);
        return 1;
    }

    int degenerate(const Pt3d& P)
    {
        Vers3d nrm;
        switch (known) {
        case plane:
            return isPtOnPln(P, pl);
        case line:
            if (ucross(D, P - Q, nrm) == stOk)
                setPlane(Q, nrm, maxTol(Q, P));
            return 1;
        case point:
            if (S == P)
                return 1;
            setLine(S, P);
            return 1;
        case none:
            S = P;
            known = point;
            return 1;
        }
        return 1;
    }
};

} // namespace

PlaneTest checkCvsOnPlane(const PArray<const ParamCv3d*>& cvs, PlaneData& pl)
{
    const int n = cvs.length();
    if (n == 0)
        return ptNotPlanar;
    if (n == 1) {
        switch (cvs[0]->isPlanarWithCoef(pl)) {
        case ptPlanar:
            return ptAllInPlane;
        case ptStraight:
            return ptStraight;
        default:
            return ptNotPlanar;
        }
    }
    PlaneScan scan(pl);
    for (int i = 0; i < n; ++i) {
        const ParamCv3d& c = *cvs[i];
        PlaneData B;
        Pt3d A0, A1;
        int go = 0;
        switch (c.isPlanarWithCoef(B)) {
        case ptNotPlanar:
            return ptNotPlanar;
        case ptPlanar:
            go = scan.planar(B, c);
            break;
        case ptStraight:
            curveEnds(c, A0, A1);
            go = scan.straight(A0, A1);
            break;
        case ptDegenerate:
            curveEnds(c, A0, A1);
            go = scan.degenerate(A0);
            break;
        default:
            return ptUndecided;
        }
        if (!go)
            return ptNotPlanar;
    }
    if (scan.known == PlaneScan::plane)
        return ptAllInPlane;
    return scan.known == PlaneScan::line ? ptStraight : ptNotPlanar;
}

PlaneTest checkCvsOnPlane(const PList<const ParamCv3d*>& cvs, PlaneData& pl)
{
    PArray<const ParamCv3d*> arr(cvs.length());
    for (int i = 0; i < cvs.length(); ++i)
        arr[i] = cvs[i];
    return checkCvsOnPlane(arr, pl);
}

PlaneTest checkCvsOnPlane(const PArray<const ParamCv3d*>& cvs, Mot3d& frame)
{
    PlaneData pl;
    const PlaneTest res = checkCvsOnPlane(cvs, pl);
    if (res != ptAllInPlane)
        return res;
    const ParamCv3d& c = *cvs[0];
    Pt3d O;
    Vect3d T;
    c.eval(c.isIntervInfinite() ? 0.0 : c.t0(), O, T);
    const Vers3d N = pl.normal();
    Vers3d x, y;
    const double len = T.norm();
    if (len < Zoda::epsP) {
        gk_ref_on_pl(N, x, y);
    } else {
        y = Vers3d(cross(N, T / len));
        x = Vers3d(cross(y, N));
    }
    frame = Mot3d(x, y, N, O);
    return ptAllInPlane;
}

PlaneTest checkCvsOnPlane(const PList<const ParamCv3d*>& cvs, Mot3d& frame)
{
    PArray<const ParamCv3d*> arr(cvs.length());
    for (int i = 0; i < cvs.length(); ++i)
        arr[i] = cvs[i];
    return checkCvsOnPlane(arr, frame);
}

int gkIsCvOnGivenPln(const ParamCv3d& cv, const PlaneData& pl)
{
    PlaneData B;
    Pt3d A0, A1;
    switch (cv.isPlanarWithCoef(B)) {
    case ptPlanar:
        return equiv(B, pl, static_cast<float>(std::max(B.error(), pl.error())), &cv, &cv) ? 1 : 0;
    case ptStraight:
        curveEnds(cv, A0, A1);
        return isPtOnPln(A0, pl) && isPtOnPln(A1, pl);
    case ptDegenerate:
        curveEnds(cv, A0, A1);
        return isPtOnPln(A0, pl);
    default:
        return 0;
    }
}

PlaneTest checkCvsOnGivenPlane(const PList<const ParamCv3d*>& cvs, const PlaneData& pl)
{
    for (int i = 0; i < cvs.length(); ++i)
        if (!gkIsCvOnGivenPln(*cvs[i], pl))
            return ptNotPlanar;
    return ptAllInPlane;
}

PlaneTest cvLnCommonPlane(const Pt3d& P, const Vect3d& V, const ParamCv3d& cv, PlaneData& pl, double tol)
{
    Pt3d corners[8];
    boxVertexes(cv.bBox(), corners);
    double t0 = DBL_MAX, t1 = -DBL_MAX;
    for (const Pt3d& c : corners) {
        const double t = dot(c - P, V);
        t0 = std::min(t0, t);
        t1 = std::max(t1, t);
    }
    const Pt3d Q0 = P + V * t0, Q1 = P + V * t1;
    PlaneData B;
    Pt3d A0, A1;
    Vers3d nrm;
    switch (cv.isPlanarWithCoef(B)) {
    case ptPlanar:
        if (!isPtOnPln(Q0, B) || !isPtOnPln(Q1, B))
            return ptNotPlanar;
        pl = B;
        return ptAllInPlane;
    case ptStraight: {
        curveEnds(cv, A0, A1);
        double t = 0.0, s = 0.0;
        const Status st = gk_int_unl_lines(Q0, V, A0, A1 - A0, t, s);
        Status us;
        if (st == stOk)
            us = ucross(V, A1 - A0, nrm);
        else if (st == stLinesParallel)
            us = ucross(V, A0 - Q0, nrm);
        else
            return ptNotPlanar;
        if (us != stOk)
            return ptStraight;
        pl = PlaneData(Q0, nrm, tol > 0.0 ? tol : maxTol(Q0, A0));
        return ptAllInPlane;
    }
    case ptDegenerate:
        curveEnds(cv, A0, A1);
        if (ucross(V, A0 - Q0, nrm) != stOk)
            return ptStraight;
        pl = PlaneData(Q0, nrm, tol > 0.0 ? tol : maxTol(Q0, A0));
        return ptAllInPlane;
    case ptNotPlanar:
        return ptNotPlanar;
    default:
        return ptUndecided;
    }
}

// ---------------------------------------------------------------------------
// Projections and 2D images.

namespace {

// Trims a NURBS image to the source's domain when the domain is not the
// knot range.
template <class Img>
void trimToDomain(Img* img, const CPntCv3d& src)
{
    const Interval k = src.knotsInterval();
    if (!isCoinc(src.t0(), k.t0()) || !isCoinc(src.t1(), k.t1()))
        img->trim(src.t0(), src.t1());
}

} // namespace

Status gkCurveProjOnPln(const ParamCv3d* cv, const PlaneData& pl, ParamCv3d*& out, int& changed, const Vers3d* dir)
{
    out = nullptr;
    changed = 0;
    if (!cv)
        return stFailure;
    if (cv->isLine()) {
        Pt3d A0, A1, B0, B1;
        curveEnds(*cv, A0, A1);
        Status st = projPt(pl, A0, dir, B0);
        if (st == stOk)
            st = projPt(pl, A1, dir, B1);
        if (st != stOk)
            return st;
        out = creaLnOrCPCv(B0, B1);
        changed = cv->isDerivedFrom(clLine3d) ? 0 : 1;
        return out ? stOk : stFailure;
    }
    if (cv->isDerivedFrom(clArc3d))
        return projArcOnPln(static_cast<const Arc3d&>(*cv), pl, out, changed, dir, 0);
    if (cv->isDerivedFrom(clCPntCv3d)) {
        const CPntCv3d& src = static_cast<const CPntCv3d&>(*cv);
        Array<Pt3d> pts;
        src.getCtrlPts(pts);
        for (int i = 0; i < pts.length(); ++i) {
            Pt3d Q;
            const Status st = projPt(pl, pts[i], dir, Q);
            if (st != stOk)
                return st;
            pts[i] = Q;
        }
        Array<double> knots, w;
        src.getKnots(knots);
        const bool rational = src.getWeights(w);
        CPntCv3d* img = new CPntCv3d(src.n(), pts, knots, rational ? &w : nullptr);
        trimToDomain(img, src);
        out = img;
        return stOk;
    }
    // No exact image: the derived projection is orthogonal, so it serves
    // only the projection along the normal.
    if (dir && !isParal(*dir, pl.normal(), Geom::angTol()))
        return stProjFailed;
    out = new CvProjOnPln(cv, pl, 0);
    return out ? stOk : stFailure;
}

namespace {

// An arc of the world XY plane (or tilted against it) as a 2D curve.
Status arcTo2d(const Arc3d& arc, ParamCv2d*& out, int& changed)
{
    const Pt3d C = arc.center(1);
    const double r = arc.semiaxb();
    const Vers3d X = arc.versi(1), Y = arc.versj(1);
    const Vect3d N = cross(X, Y);
    const double tol = arc.error();
    const double c = std::max(tol / r, kLoose);
    const Pt2d C2(C.x, C.y);

    if (c > std::fabs(N.z)) {
        changed = 1;
        const Vect2d x2(X.x, X.y), y2(Y.x, Y.y);
        const Vect2d& pick = std::max(std::fabs(X.x), std::fabs(X.y)) > std::max(std::fabs(Y.x), std::fabs(Y.y)) ? x2 : y2;
        Vect2d u = pick / pick.norm();
        const double lo = arc.t0(), hi = arc.t1();
        Pt3d M;
        Vect3d T;
        arc.eval(0.5 * (lo + hi), M, T);
        if (isParal(T, Vers3d::WorldZ(), Geom::angTol()))
            arc.eval((3.0 * lo + hi) / 4.0, M, T);
        if (u.x * T.x + u.y * T.y <= 0.0)
            u = -u;
        const double px = u.x * X.x + u.y * X.y, py = u.x * Y.x + u.y * Y.y;
        const double th = std::fabs(px) < kLoose ? kPi / 2.0 : std::atan2(py, px);
        double mn = DBL_MAX, mx = -DBL_MAX;
        for (double t : {th, th + kPi, lo, hi}) {
            Pt3d A;
            if (!arc.contains(t, c) || arc.eval(t, A) != stOk)
                continue;
            const double s = u.x * (A.x - C.x) + u.y * (A.y - C.y);
            mn = std::min(mn, s);
            mx = std::max(mx, s);
        }
        if (mn > mx)
            return stFailure;
        out = new Line2d(C2, Vers2d(u.x, u.y), mx, std::max(tol, r * std::fabs(N.z)), mn);
        return stOk;
    }
    if (c * c > N.x * N.x + N.y * N.y) {
        const double err = 1.0 - N.z * N.z < c * c ? tol : r * std::sqrt(1.0 - N.z * N.z);
        const Vers2d u(X.x, X.y);
        if (N.z < 0.0)
            out = new Arc2d(C2, r, u, 1, -arc.t1(), -arc.t0(), err);
        else
            out = new Arc2d(C2, r, u, 0, arc.t0(), arc.t1(), err);
        return stOk;
    }
    // The arc seen tilted: an elliptic arc whose major axis is the in-plane
    // direction u3 perpendicular to N's tilt. The arc's angle t becomes the
    // ellipse angle t - phi, phi being u3's angle in the arc's frame; seen
    // from below (N.z < 0) the ellipse runs reversed, as the planar arc does.
    const double l = std::hypot(N.x, N.y);
    if (!(l > 0.0))
        return stFailure;
    const Vect3d u3(-N.y / l, N.x / l, 0.0);
    const double phi = std::atan2(u3.x * Y.x + u3.y * Y.y + u3.z * Y.z, u3.x * X.x + u3.y * X.y + u3.z * X.z);
    const Vers2d u2(u3.x, u3.y);
    const double b = r * std::fabs(N.z);
    if (N.z < 0.0)
        out = new Ellipse2d(C2, r, b, u2, 1, -(arc.t1() - phi), -(arc.t0() - phi), tol);
    else
        out = new Ellipse2d(C2, r, b, u2, 0, arc.t0() - phi, arc.t1() - phi, tol);
    return stOk;
}

} // namespace

Status gkCv2dFrom3d(const ParamCv3d* cv, ParamCv2d*& out, int& changed)
{
    out = nullptr;
    changed = 0;
    if (!cv)
        return stFailure;
    if (cv->isLine() || cv->isDegen()) {
        Pt3d A0, A1;
        curveEnds(*cv, A0, A1);
        out = creaLnOrCPCv(Pt2d(A0.x, A0.y), Pt2d(A1.x, A1.y));
        changed = cv->isDerivedFrom(clLine3d) ? 0 : 1;
        return out ? stOk : stFailure;
    }
    if (cv->isDerivedFrom(clArc3d))
        return arcTo2d(static_cast<const Arc3d&>(*cv), out, changed);
    if (cv->isDerivedFrom(clCPntCv3d)) {
        const CPntCv3d& src = static_cast<const CPntCv3d&>(*cv);
        Array<Pt3d> pts;
        src.getCtrlPts(pts);
        Array<Pt2d> p2(pts.length());
        for (int i = 0; i < pts.length(); ++i)
            p2[i] = Pt2d(pts[i].x, pts[i].y);
        Array<double> knots, w;
        src.getKnots(knots);
        const bool rational = src.getWeights(w);
        CPntCv2d* img = new CPntCv2d(src.n(), p2, knots, rational ? &w : nullptr);
        img->setError(src.error());
        trimToDomain(img, src);
        out = img;
        return stOk;
    }
    out = new Cv2dFrom3d(cv);
    return out ? stOk : stFailure;
}
