// The offset of a planar space curve: exact for lines and arcs, folded for
// offsets of offsets, an offset curve otherwise.
#include "kernel/algorithms/offset_curve.h"

#include <algorithm>
#include <cmath>

#include "kernel/algorithms/spline_fit.h"
#include "kernel/base/box_eps.h"
#include "kernel/base/circle_fit.h"
#include "kernel/base/ps_pt.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/curves/user_defined.h"
#include "kernel/geom/param_srf.h"
#include "kernel/base/geom.h"
#include "kernel/base/interval.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/offs_cv3d.h"
#include "kernel/geom/param_cv3d.h"

namespace {

constexpr double kZeroDist = 2.220446049250313e-12;

// a and b parallel in either sense: the cross product of the unit vectors is
// shorter than tol.
bool parallel(const Vers3d& a, const Vers3d& b, double tol) { return cross(a, b).norm() < tol; }

// The curve trimmed to [a, b] unless that is its interval already.
void trimTo(ParamCv3d& c, const Interval& i)
{
    if (c.isIntervInfinite() || !(c.interv() == i)) (void)c.trim(i.t0(), i.t1());
}

// An offset of an offset in the same plane: one offset of the base curve,
// or the base curve itself when the distances cancel.
ParamCv3d* fold(const OffsCv3d& oc, const Vers3d& n, double x)
{
    ParamCv3d* base = oc.baseCurve();
    const double w = oc.swap() ? -1.0 : 1.0;
    const double s = dot(n, oc.normdir()) > 0.0 ? 1.0 : -1.0;
    const double d = (s * x + oc.offsdist()) * w;
    const bool bounded = !oc.isIntervInfinite();
    if (std::fabs(d) < oc.error()) {
        if (bounded) trimTo(*base, oc.swap() ? Interval(-oc.t1(), -oc.t0()) : oc.interv());
        if (oc.swap()) base->reverse();
        return base;
    }
    auto* r = new OffsCv3d(base, oc.normdir(), d, 0);
    if (oc.swap()) r->reverse();
    if (bounded) trimTo(*r, oc.interv());
    return r;
}

} // namespace

// The sampled curvature in the plane of N, with the axes w1, w2 = N x w1:
// c > 0 where the curve turns counter-clockwise about N, its centre of
// curvature then lying on the side opposite to tangent x N. An offset by d
// goes towards the centre where d and c differ in sign.
Status checkOffsetRadius(const ParamCv3d& cv, double d, const Vers3d& N)
{
    if (cv.isLine()) return stOk;
    Vers3d w1;
    if (ucross(N, std::fabs(N.x) < 0.6 ? Vers3d::WorldX() : Vers3d::WorldY(), w1) != stOk) return stFailure;
    const Vect3d w2 = cross(N, w1);
    const int n = std::max(2, cv.nPtTab(pcnShapeTest));
    const double a = cv.isIntervInfinite() ? 0.0 : cv.t0(), b = cv.isIntervInfinite() ? 1.0 : cv.t1();
    for (int i = 0; i < n; ++i) {
        const double t = a + (b - a) * i / (n - 1);
        Vect3d d1, d2;
        if (cv.evalCore(t, nullptr, &d1, &d2) != stOk) return stFailure;
        const double x1 = dot(d1, w1), y1 = dot(d1, w2), x2 = dot(d2, w1), y2 = dot(d2, w2);
        const double c = x1 * y2 - y1 * x2;
        if (d * c >= 0.0) continue;
        const double r = std::pow(x1 * x1 + y1 * y1, 1.5) / c;
        if (std::isfinite(r) && std::fabs(d) > std::fabs(r)) return stOffsetTooLarge;
    }
    return stOk;
}

Status gkOffsetCurve(const ParamCv3d* cv, const Vers3d& n, double x, ParamCv3d*& result, int checkRadius)
{
    if (std::fabs(x) < kZeroDist) {
        result = static_cast<ParamCv3d*>(cv->clone(0));
        return stOk;
    }
    if (cv->isLine()) {
        Pt3d P0, P1;
        Vers3d w;
        if (getEnds(*cv, P0, P1) != stOk || ucross(P1 - P0, n, w) != stOk) return stFailure;
        ParamCv3d* c = static_cast<ParamCv3d*>(cv->clone(0));
        c->transl(w * x);
        result = c;
        return stOk;
    }
    if (const Arc3d* arc = Arc3d::cast(cv)) {
        const Vers3d k = arc->versk(1);
        if (parallel(k, n, std::ldexp(1.0, -20))) {
            Pt3d C;
            double r = 0.0, a = 0.0, b = 0.0;
            Vers3d i, j;
            arc->get(C, r, i, j, a, b);
            const double nr = r + (dot(k, n) > 0.0 ? x : -x);
            if (nr < kZeroDist) return stOffsetTooLarge;
            result = new Arc3d(C, nr, i, j, a, b, cv->error());
            return stOk;
        }
    }
    if (checkRadius) {
        const Status st = checkOffsetRadius(*cv, x, n);
        if (st != stOk) return st;
    }
    if (const OffsCv3d* oc = OffsCv3d::cast(cv); oc && parallel(oc->normdir(), n, Geom::angTolP)) {
        result = fold(*oc, n, x);
        return stOk;
    }
    result = new OffsCv3d(static_cast<ParamCv3d*>(cv->clone(0)), n, x, 0);
    return stOk;
}

// ---------------------------------------------------------------- offsets on surfaces

namespace {

struct OnSrfData {
    const ParamCv3d* cv;
    const ParamSrf* srf;
    double along;  // distance walked along the surface
    double normal; // distance along the surface normal
};

// The offset point of t: 0, or 1 when it cannot be found.
int offsOnSrfPoint(const OnSrfData& d, double t, Pt3d& out)
{
    Pt3d P;
    Vect3d T;
    if (d.cv->evalCore(t, &P, &T, nullptr) != stOk) return 1;
    PSPt foot(d.srf);
    const Status ps = d.srf->proj(P, foot, nullptr, psmExtended, 0.0);
    if (ps != stOk && ps != 9002) return 1;
    Pt2d uv(foot.uv.u(), foot.uv.v());
    Pt3d Q;
    Vers3d N;
    Vect3d Su, Sv;
    if (d.srf->evalCore(uv, &Q, &N, &Su, &Sv, nullptr, nullptr, nullptr) != stOk) return 1;
    if (d.along == 0.0) {
        out = Q + N * d.normal;
        return 0;
    }
    Vers3d D;
    if (ucross(N, T, D) != stOk) return 1;
    // D in the tangent plane's basis Su, Sv.
    const double a11 = dot(Su, Su), a12 = dot(Su, Sv), a22 = dot(Sv, Sv);
    const double det = a11 * a22 - a12 * a12;
    if (det < 1e-5) return 1;
    const double b1 = dot(D, Su), b2 = dot(D, Sv);
    double du = (b1 * a22 - b2 * a12) / det * d.along, dv = (a11 * b2 - a12 * b1) / det * d.along;
    const double tiny = (std::max({std::fabs(Q.x), std::fabs(Q.y), std::fabs(Q.z)}) + 1.0) * 2.220446049250313e-12;
    Pt3d last = Q;
    for (int round = 0; round < 4; ++round) {
        Pt3d prev = Q;
        double walked = 0.0;
        for (int k = 1; k <= 8; ++k) {
            Pt3d S;
            if (d.srf->evalCore(Pt2d(uv.x + du * k / 8.0, uv.y + dv * k / 8.0), &S, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr) != stOk)
                return 1;
            walked += std::sqrt((S - prev).sqnorm());
            prev = S;
        }
        if (walked < tiny) return 1;
        last = prev;
        if (std::fabs(std::fabs(d.along) - walked) < Geom::tolP || round == 3) {
            if (d.normal != 0.0) {
                Pt3d S;
                Vers3d M;
                if (d.srf->evalCore(Pt2d(uv.x + du, uv.y + dv), &S, &M, nullptr, nullptr, nullptr, nullptr, nullptr) !=
                    stOk)
                    return 1;
                last = S + M * d.normal;
            }
            break;
        }
        du *= std::fabs(d.along / walked);
        dv *= std::fabs(d.along / walked);
    }
    out = last;
    return 0;
}

// The user-defined curve's evaluator: points only, the first derivative by
// central differences at the two ends of the curve's domain.
int offsOnSrfEval(void* data, double t, double P[3], double D1[3], double D2[3])
{
    const OnSrfData& d = *static_cast<const OnSrfData*>(data);
    Pt3d Q;
    if (offsOnSrfPoint(d, t, Q) != 0) return 1;
    P[0] = Q.x, P[1] = Q.y, P[2] = Q.z;
    for (int i = 0; i < 3; ++i) D1[i] = D2[i] = 0.0;
    const double a = d.cv->t0(), b = d.cv->t1(), h = 0.001 * (b - a);
    if (t == a || t == b) {
        Pt3d L, R;
        if (offsOnSrfPoint(d, t - h, L) == 0 && offsOnSrfPoint(d, t + h, R) == 0) {
            D1[0] = (R.x - L.x) / (2 * h), D1[1] = (R.y - L.y) / (2 * h), D1[2] = (R.z - L.z) / (2 * h);
        }
    }
    return 0;
}

int keepData(void*, void** copy)
{
    *copy = nullptr;
    return 0;
}

int dropNothing(void*) { return 0; }

} // namespace

Status gkOffsOnSrf(ParamCv3d& C, ParamSrf& S, double* const dists, ParamCv3d*& out)
{
    if (C.isIntervInfinite()) return stFailure;
    OnSrfData data{&C, &S, dists[0], dists[1]};
    // The client's own type 0 comes back after the fit.
    const UDCvEvalFn e0 = UDCv::evalP[0];
    const UDSaveFn s0 = UDCv::saveP[0];
    const UDLoadFn l0 = UDCv::loadP[0];
    const UDCloneFn c0 = UDCv::cloneP[0];
    const UDDestFn d0 = UDCv::destP[0];
    (void)gkDefUDCv(0, &offsOnSrfEval, nullptr, nullptr, &keepData, &dropNothing);
    const double tol = std::max(C.error(), S.error());
    UDCv* ud = nullptr;
    {
        GKFastMode fast;
        fast.enable();
        ud = new UDCv(0, &data, C.t0(), C.t1(), nullptr, tol);
        What::initObj(ud);
    }
    Status st = stOk;
    ParamCv3d* fit = fitCvBySpline(*ud, st, std::max(Geom::tolP, tol), 302, 0, nullptr, 0, 0);
    What::deleteObj(ud);
    (void)gkDefUDCv(0, e0, s0, l0, c0, d0);
    if (!fit) return st != stOk ? st : stFailure;
    out = fit;
    return st;
}
