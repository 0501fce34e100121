// The 3D NURBS curve's degree and continuity changes, the making of curve
// families compatible, the arc test at the joints of cubic splines, the
// polyline shortcut of degree-1 curves and the piecewise-linear
// reparameterisation.
#include <cmath>

#include "containers/list.h"
#include "containers/plist.h"
#include "kernel/base/circle_fit.h"
#include "kernel/base/curvature_helpers.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/knots.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect_utils.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/degree_elev.h"
#include "kernel/nurbs/nurbs_compat.h"
#include "kernel/nurbs/nurbs_cont.h"
#include "kernel/nurbs/nurbs_polyl.h"

// ------------------------------------------------------------ degree and continuity

void CPntCv3d::enhDeg() { gkCPntEnhDeg(*this); }

Status CPntCv3d::lowerCont() { return gkCPntLowerCont(*this); }

int CPntCv3d::unifCont() { return gkCPntUnifCont(*this); }

Status CPntCv3d::incrJointCont(double u, int cont, double tol) { return gkCPntIncrJointCont(*this, u, cont, tol); }

Status CPntCv3d::unifN(int orient, PList<Geom3d*>& objs) { return gkCPntUnifN(orient, objs); }

Status CPntCv3d::unifN(int orient, PList<CPntCv3d*>& curves) { return gkCPntUnifN(orient, curves); }

// ------------------------------------------------------------ arc test

int CPntCv3d::isArc(Pt3d& centre, double& radius) const
{
    // Only planar C2 cubic splines with enough joints to tell a circle are
    // sampled at their joints; the general test samples the others.
    const int np = dataP->pol.length();
    if (np > 130 || np < 11 || !isSpline(*this))
        return ParamCv3d::isArc(centre, radius);
    PlaneData pl;
    if (isPlanarWithCoef(pl) != ptPlanar)
        return 0;
    List<double> ts;
    gkCPntJoints(dataP->deg, dataP->knots, ts, 1, nullptr);
    const int m = ts.length();
    if (m < 3)
        return 0;

    // A frame on the plane with its origin at the first joint.
    const Vers3d nrm = pl.normal();
    Vers3d ax, ay;
    gk_ref_on_pl(nrm, ax, ay);
    Pt3d first;
    if (eval(ts[0], first) != stOk)
        return 0;
    const Mot3d frame(ax, ay, nrm, first);
    const Mot3d toPlane = inverse(frame);

    Array<Pt2d> flat(m);
    Array<Pt3d> onCurve(m);
    double e = 0.0;
    for (int i = 0; i < m; ++i) {
        Pt3d p = first;
        if (i > 0 && evalCore(ts[i], &p, nullptr, nullptr) != stOk)
            return 0;
        onCurve[i] = p;
        const Pt3d q = toPlane(p);
        flat[i] = Pt2d(q.x, q.y, p.error());
        e = std::fmax(e, p.error());
    }
    Pt2d c;
    double r = 0.0;
    if (fitCircle2d(flat, c, r, e) != stOk)
        return 0;
    centre = frame(Pt3d(c.x, c.y, 0.0, c.error()));
    radius = r;
    if (c.error() > e)
        return 0;

    // The radius of curvature at the first, the middle and the last joint
    // (the one before the last on a closed curve) must agree with the
    // circle's.
    const int last = onCurve[0] == onCurve[m - 1] ? m - 2 : m - 1;
    const int idx[3] = {0, m / 2, last};
    for (int i : idx) {
        Vect3d d1, d2;
        if (evalCore(ts[i], nullptr, &d1, &d2) != stOk)
            return 0;
        const double k = std::fabs(cvKurv(d1, d2));
        if (k < 2.220446049250313e-12)
            return 0;
        if (greaterThan(std::fabs(r - 1.0 / k), 0.3 * r))
            return 0;
    }
    return 1;
}

// ------------------------------------------------------------ polyline

Status CPntCv3d::fitByPolyl(int maxPts, int& nPts, Array<Pt3d>& pts, Array<double>* params, double tol) const
{
    const bool inf = isIntervInfinite();
    return gkCPntPolylFit(
        dataP->deg, dataP->knots, dataP->pol, errorP, inf, inf ? 0.0 : t0(), inf ? 0.0 : t1(), maxPts, nPts, pts,
        params, [this](double t, Pt3d& p) { eval(t, p); },
        [this](double t, Pt3d& p) { evalCore(t, &p, nullptr, nullptr); },
        [&]() { return ParamCv3d::fitByPolyl(maxPts, nPts, pts, params, tol); });
}

// ------------------------------------------------------------ reparameterisation

Status CPntCv3d::rcrepar(const List<double>& oldPars, const List<double>& newPars)
{
    const int n = oldPars.length();
    if (newPars.length() != n || isIntervInfinite())
        return stOutOfRange;
    const double t0v = t0(), t1v = t1();
    // A = (t0, a1 .. an, t1) and B = (t0, b1 .. bn, t1), both strictly
    // increasing.
    List<double> A, B;
    A.append(t0v);
    B.append(t0v);
    for (int j = 0; j < n; ++j) {
        A.append(oldPars[j]);
        B.append(newPars[j]);
    }
    A.append(t1v);
    B.append(t1v);
    for (int j = 0; j <= n; ++j)
        if (!(A[j] < A[j + 1]) || !(B[j] < B[j + 1]))
            return stOutOfRange;

    if (isTrimmed()) {
        const Status st = trimCPnts(t0v, t1v);
        if (st != stOk)
            return st;
    }
    const int deg = dataP->deg;
    // e[j]: the index of the first knot of piece j.
    Array<int> e(n + 2);
    e[0] = 0;
    for (int j = 1; j <= n; ++j) {
        int idx = 0;
        insJoint(A[j], 0, idx);
        e[j] = idx + deg;
    }
    Array<double>& k = dataP->knots;
    const int nk = k.length();
    e[n + 1] = nk - deg;
    for (int j = 0; j <= n; ++j) {
        const double f = (B[j + 1] - B[j]) / (A[j + 1] - A[j]);
        // The joint's own run (exactly A[j + 1] after insJoint) goes to
        // exactly B[j + 1], so the vector stays ordered.
        for (int i = e[j]; i < e[j + 1]; ++i)
            k[i] = k[i] == A[j + 1] ? B[j + 1] : std::fmin(f * (k[i] - A[j]) + B[j], B[j + 1]);
    }
    dataP->narc = gkCPntCalcNArc(deg, k);
    dropEvalData();
    return stOk;
}
