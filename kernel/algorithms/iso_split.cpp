#include "kernel/algorithms/iso_split.h"

#include <cmath>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/algorithms/curve_queries.h"
#include "kernel/algorithms/spline_fit.h"
#include "kernel/algorithms/spline_interp.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/geom.h"
#include "kernel/base/knots.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/unit_tangent.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/surfaces/clip.h"

Status gkSplitIso(int dir, double value, const ParamSrf& s, PList<ParamCv3d*>& out, int strict, int cloneFlag,
                  int overDomain)
{
    (void)overDomain; // the curve on the surface over the domain comes with its class
    const Box2d dom = s.domain();
    const double c0 = dir ? dom.v0() : dom.u0(), c1 = dir ? dom.v1() : dom.u1();
    if (strict) {
        if (!(greaterThan(value, c0) && lowerThan(value, c1)))
            return stOk;
    } else {
        const Box2d uvb = s.getUVBox(0);
        const double b0 = dir ? uvb.v0() : uvb.u0(), b1 = dir ? uvb.v1() : uvb.u1();
        if (value < b0 || value > b1)
            return stOk;
    }
    const double width = dir ? dom.du() : dom.dv();
    Pt2d a, b;
    if (dir) {
        a = Pt2d(map01BoxU(dom, -0.1), value);
        b = Pt2d(map01BoxU(dom, 1.1), value);
    } else {
        a = Pt2d(value, map01BoxV(dom, -0.1));
        b = Pt2d(value, map01BoxV(dom, 1.1));
    }
    List<CPlimIPt> recs;
    const Status cst = gkClipLnPlim(PtUV(a, &s, s.error()), PtUV(b, &s, s.error()), recs);
    if (recs.length() == 0 && cst == stClipOutside)
        return stOk;
    ParamCv3d* iso = s.creaIsopCv(dir, value);
    if (!iso)
        return stOk;
    What::initObj(iso);
    const double lo = iso->t0(), hi = iso->t1();
    auto par = [&](double pos) { return lo + (pos - 0.1 * width) / width * (hi - lo); };
    auto piece = [&](double t0, double t1) {
        if (!(t1 > t0))
            return;
        ParamCv3d* c = static_cast<ParamCv3d*>(iso->clone(cloneFlag));
        if (c->trim(t0, t1) == stOk)
            out.append(c);
        else
            What::delIfUnusd(c);
    };
    bool inside = cst == stOk;
    double start = lo;
    for (int i = 0; i < recs.length(); ++i) {
        const double t = par(recs[i].ccp.u[0]);
        switch (recs[i].ccp.fl) {
        case 0:
            if (inside)
                piece(start, t);
            else
                start = t;
            inside = !inside;
            break;
        case 2:
            if (strict && inside) {
                piece(start, t);
                inside = false;
            } else if (!strict && !inside) {
                start = t;
            }
            break;
        case 3:
            if (!strict) {
                piece(start, t);
                inside = false;
            }
            break;
        case 4:
            if (strict)
                start = t;
            inside = true;
            break;
        default:
            break;
        }
    }
    if (inside)
        piece(start, hi);
    What::deleteObj(iso);
    return stOk;
}

Status gkLocalOffsCv(const ParamCv3d& C, const Vers3d& N, double t0, double d, CPntCv3d*& out)
{
    out = nullptr;
    Status st = stOk;
    ParamCv3d* sp = nullptr;
    if (C.isDerivedFrom(clCPntCv3d)) {
        sp = static_cast<ParamCv3d*>(C.clone(0));
    } else {
        sp = fitCvBySpline(C, st, Geom::tol(), 10000, 0, nullptr, 1, 0);
        if (st != stOk || !sp) {
            if (sp)
                What::delIfUnusd(sp);
            return st != stOk ? st : stFailure;
        }
        Pt3d P, Q;
        C.eval(t0, P);
        double t = mapParToCv(C, *sp, t0);
        if (sp->projGue(P, t, Q, t) == stOk)
            t0 = t;
    }
    What::initObj(sp);
    const CPntCv3d& S = static_cast<const CPntCv3d&>(*sp);
    Array<double> knots;
    S.getKnots(knots);
    List<double> J;
    gkCPntJoints(S.n(), knots, J, 1, nullptr);
    const int m = J.length();
    int k = 0, i = m - 1;
    for (int j = 0; j < m; ++j)
        if (J[j] < t0 && !isCoinc(J[j], t0))
            k = j;
    for (int j = m - 1; j >= 0; --j)
        if (J[j] > t0 && !isCoinc(J[j], t0))
            i = j;
    List<Pt3d> pts;
    Pt3d P;
    S.eval(S.t0(), P);
    pts.append(P);
    for (int j = 1; j <= m - 2; ++j) {
        Vect3d T;
        S.eval(J[j], P, T);
        Vers3d side;
        if (ucross(T, N, side) != stOk)
            break;
        const double c = j < k ? static_cast<double>(j) / k : (j > i ? static_cast<double>(m - 1 - j) / (m - 1 - i) : 1.0);
        pts.append(P + side * (c * d));
    }
    S.eval(S.t1(), P);
    pts.append(P);
    Vers3d T0, T1;
    if (unitTangentAt(C, C.t0(), T0) != stOk || unitTangentAt(C, C.t1(), T1) != stOk) {
        What::deleteObj(sp);
        return stFailure;
    }
    out = gkSpline(static_cast<gkSplineMode>(0), static_cast<gkSplineMode>(0), pts, st, &T0, &T1);
    What::deleteObj(sp);
    return st;
}
