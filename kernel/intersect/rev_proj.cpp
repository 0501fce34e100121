// Orthogonal projection onto a surface of revolution reduced to its
// generating curve: the point is turned about the axis into the half-plane
// of the curve (and the opposite one) and projected onto the curve there.
#include <algorithm>
#include <functional>
#include <cfloat>
#include <cmath>
#include <vector>

#include "kernel/base/box.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/ps_pt.h"
#include "kernel/base/pt2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/intersect/cs_inters.h"
#include "kernel/curves/arc3d.h"
#include "kernel/surfaces/blend_srf.h"
#include "kernel/surfaces/point_in_loop.h"
#include "kernel/surfaces/rev_srf.h"
#include "kernel/surfaces/srf_utils.h"

namespace {

// w turned by the angle about the unit axis a.
Vect3d turn(const Vect3d& w, const Vect3d& a, double ang)
{
    const double c = std::cos(ang), s = std::sin(ang);
    return w * c + cross(a, w) * s + a * ((1.0 - c) * dot(a, w));
}

struct Cand {
    double u, v, key;
    Pt3d S;
};

// Whether the candidate is not a local minimum of the distance (a saddle
// of |S - P|^2 over the surface).
bool saddle(const ParamSrf& s, const Pt3d& P, const Pt2d& uv, const Cand& c)
{
    if (c.key == 0.0) return false;
    Pt3d S;
    Vect3d su, sv, suu, svv, suv;
    if (s.evalCore(uv, &S, nullptr, &su, &sv, &suu, &svv, &suv) != stOk) return false;
    const auto isNull = [](const Vect3d& x) {
        const double m = std::max({std::fabs(x.x), std::fabs(x.y), std::fabs(x.z)}) + 1.0;
        return x.sqnorm() < m * m * 9.094947017729282e-13;
    };
    if (isNull(su) || isNull(sv)) return false;
    const Vect3d d = S - P;
    const double h11 = su.sqnorm() + dot(d, suu), h22 = sv.sqnorm() + dot(d, svv), h12 = dot(su, sv) + dot(d, suv);
    // A vanishing determinant is a valley of equal distances (a point on
    // the axis sees a whole circle of feet): still a minimum, kept.
    const double det = h11 * h22 - h12 * h12;
    return det < -1e-12 * (h11 * h11 + h22 * h22 + 2.0 * h12 * h12);
}

// The data of the reduction: the axis (O, a), the generating curve G in a
// plane through the axis, the angular range, the length scale x of the
// angular tolerance and the map from (angle, curve parameter) to the
// surface's (u, v).
struct RevData {
    Pt3d O;
    Vect3d a;
    const ParamCv3d* G;
    double th0, th1, x;
    std::function<Pt2d(double, double)> map;
};

Status revProjCore(const ParamSrf& s, const Pt3d& P, PSPt& res, PSMode mode, const RevData& rd)
{
    const ParamCv3d& G = *rd.G;
    const Vect3d& a = rd.a;
    const Pt3d& O = rd.O;
    const double tol = std::max<double>(P.error(), s.error());
    // The curve must lie in a plane through the axis.
    PlaneData pl;
    if (G.isPlanarWithCoef(pl) != ptPlanar || std::fabs(dot(pl.normal(), a)) > 1e-9 ||
        std::fabs(pl.signdist(O)) > tol)
        return stNotComputed;
    if (G.isIntervInfinite()) return stNotComputed;
    Pt3d Q39;
    if (G.evalCore(G.t0() + 0.39 * (G.t1() - G.t0()), &Q39, nullptr, nullptr) != stOk) return stNotComputed;
    Vect3d r0 = Q39 - O;
    r0 -= a * dot(r0, a);
    const double lr = std::sqrt(r0.sqnorm());
    if (!(lr > tol)) return stNotComputed;
    r0 /= lr;

    const double th0 = rd.th0, th1 = rd.th1;
    const double angTol = rd.x > 0.0 ? tol / rd.x : tol;
    Vect3d w = P - O;
    w -= a * dot(w, a);
    std::vector<double> angles;
    if (std::sqrt(w.sqnorm()) > tol) {
        const double phi = std::atan2(dot(a, cross(r0, w)), dot(r0, w));
        angles = {phi, phi + M_PI};
    } else {
        angles = {0.5 * (th0 + th1)};
    }
    std::vector<Cand> cands;
    const int bounded = mode != psmExtended;
    for (double ang : angles) {
        const double turnLen = 2.0 * M_PI;
        ang += turnLen * std::floor((th0 - ang) / turnLen);
        if (ang < th0 - angTol) ang += turnLen;
        if (ang > th1 + angTol) {
            if (bounded) continue;
        } else {
            ang = std::clamp(ang, th0, th1);
        }
        const Pt3d Pt = O + turn(P - O, a, -ang);
        double t = 0.0;
        Pt3d F;
        if (G.proj(Pt, t, F, bounded, 0) != stOk) continue;
        const Pt3d S = O + turn(F - O, a, ang);
        cands.push_back({ang, t, sqdist(S, P), Pt3d(S.x, S.y, S.z, tol)});
    }
    std::stable_sort(cands.begin(), cands.end(), [](const Cand& x, const Cand& y) { return x.key < y.key; });
    cands.erase(std::remove_if(cands.begin(), cands.end(),
                               [&](const Cand& c) { return saddle(s, P, rd.map(c.u, c.v), c); }),
                cands.end());
    if (cands.empty()) return stProjFailed;
    for (const Cand& c : cands) {
        PtUV uv(rd.map(c.u, c.v), &s, tol);
        UVInData d;
        if (mode == psmExtended || (s.testIn(uv, d) == stOk && d.pos != uvOutside)) {
            res.uv = uv;
            res.pt = c.S;
            return stOk;
        }
    }
    res.uv = PtUV(rd.map(cands.front().u, cands.front().v), &s, tol);
    res.pt = cands.front().S;
    return stProjOutside;
}

Status revProj(const RevSrf& s, const Pt3d& P, PSPt& res, PSMode mode)
{
    const Box2d box = s.getUVBox(1);
    const RevData rd{s.origin(), Vect3d(s.axisDir()), s.curve(), box.u0(), box.u1(), s.minUTanLen(),
                     [](double ang, double t) { return Pt2d(ang, t); }};
    return revProjCore(s, P, res, mode, rd);
}

Status blendProj(const BlendSrf& b, const Pt3d& P, PSPt& res, PSMode mode)
{
    const BlendRevData br(b);
    if (!br.ok()) return stNotComputed;
    const double delta = br.delta;
    const BlendSrf* bp = &b;
    const ParamCv3d* prof = br.prof;
    const RevData rd{br.arc->center(1), Vect3d(br.arc->versk(1)), prof, br.th0, br.th1, br.arc->radius(),
                     [bp, prof, delta](double ang, double t) {
                         return Pt2d(mapCvToSrf(*prof, *bp, 0, t), ang / delta);
                     }};
    return revProjCore(b, P, res, mode, rd);
}

} // namespace

void revProjRegister()
{
    RevSrf::registerProjEngine(&revProj);
    BlendSrf::registerProjEngine(&blendProj);
}

BlendRevData::BlendRevData(const BlendSrf& b)
{
    s1 = b.springCurve1(1, 0, 0);
    s2 = b.springCurve2(1, 0, 0);
    prof = b.creaIsopCv(1, 0.0);
    for (ParamCv3d* c : {s1, s2, prof})
        if (c) What::initObj(c);
    const bool a1 = s1 && s1->getDesc() == clArc3d, a2 = s2 && s2->getDesc() == clArc3d;
    if (a1) arc = static_cast<const Arc3d*>(s1);
    if (a2 && (!a1 || static_cast<const Arc3d*>(s2)->radius() < arc->radius())) arc = static_cast<const Arc3d*>(s2);
    if (arc) {
        delta = arc->t1() - arc->t0();
        const Box2d box = b.getUVBox(1);
        th0 = delta * box.v0();
        th1 = delta * box.v1();
    }
}

BlendRevData::~BlendRevData()
{
    for (ParamCv3d* c : {s1, s2, prof})
        if (c) What::deleteObj(c);
}
