// Routines the surface classes share in their evaluation and construction.
#include "kernel/surfaces/srf_class_helpers.h"

#include <cfloat>
#include <cmath>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/box.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/curvature_helpers.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/nurbs/nurbs_compat.h"
#include "kernel/surfaces/bi_driven_srf.h"
#include "kernel/surfaces/srf_utils.h"

namespace {

constexpr double erB = 9.5367431640625e-7;  // 2^-20

// Surfaces whose normal is being averaged from neighbours: a re-entry for
// the surface last entered gives up.
List<const ParamSrf*>& normalsInProgress()
{
    static List<const ParamSrf*> l(4);
    return l;
}

double maxAbs(const Vect3d& a, const Vect3d& b)
{
    return std::fmax(std::fmax(std::fmax(std::fabs(a.x), std::fabs(a.y)), std::fmax(std::fabs(a.z), std::fabs(b.x))),
                     std::fmax(std::fabs(b.y), std::fabs(b.z)));
}

}  // namespace

void flipNormalBeyondDegenSide(const ParamSrf& s, const Pt2d& uv, Vers3d& n)
{
    if (s.isDomainInfinite())
        return;
    const Box2d d = s.domain();
    if ((uv.x < d.u0() && s.isDegenU0()) || (uv.x > d.u1() && s.isDegenU1()) || (uv.y < d.v0() && s.isDegenV0()) ||
        (uv.y > d.v1() && s.isDegenV1()))
        n = Vers3d(-n.x, -n.y, -n.z);
}

Status srfUnitNormal(const ParamSrf& s, const Pt2d& uv, Vect3d du, Vect3d dv, Vers3d& n)
{
    const double tol = (maxAbs(du, dv) + 1.0) * erB;
    const bool duZero = du.sqnorm() < tol * tol;
    const bool dvZero = dv.sqnorm() < tol * tol;
    const Box2d dom = s.isDomainInfinite() ? Box2d(-1.0, 1.0, -1.0, 1.0) : s.domain();
    const double um = 0.5 * (dom.u0() + dom.u1()), vm = 0.5 * (dom.v0() + dom.v1());
    if (duZero || dvZero) {
        Vect3d tw(0.0, 0.0, 0.0);
        s.evalCore(uv, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &tw);
        if (dvZero)
            dv = uv.x > um ? -tw : tw;
        if (duZero)
            du = dvZero ? Vect3d(0.0, 0.0, 0.0) : (uv.y >= vm ? -tw : tw);
    }
    if (ucross(du, dv, n) == stOk)
        return stOk;

    List<const ParamSrf*>& busy = normalsInProgress();
    if (busy.length() > 0 && busy[busy.length() - 1] == &s)
        return stZeroCurvature;
    busy.append(&s);
    Status res = stZeroCurvature;
    const double su = uv.x < um ? 1.0 : -1.0, sv = uv.y < vm ? 1.0 : -1.0;
    // Steps of 0.001, 0.005, 0.025 and 0.125 of the domain, until both
    // neighbours evaluate.
    for (const double f : {0.001, 0.005, 0.025, 0.125}) {
        const Vect2d off(f * (dom.u1() - dom.u0()) * su, f * (dom.v1() - dom.v0()) * sv);
        Vers3d na, nb;
        if (s.evalCore(Pt2d(uv.x + off.x, uv.y + off.y), nullptr, &na, nullptr, nullptr, nullptr, nullptr,
                       nullptr) == stOk &&
            s.evalCore(Pt2d(uv.x - off.x, uv.y - off.y), nullptr, &nb, nullptr, nullptr, nullptr, nullptr,
                       nullptr) == stOk) {
            Vect3d b = nb;
            if (dot(na, nb) <= 0.0)
                b = -b;
            Vect3d m;
            if (unit((Vect3d(na) + b) * 0.5, m) == stOk) {
                n = Vers3d(m);
                res = stOk;
            }
            break;
        }
    }
    busy.removeAt(busy.length() - 1);
    return res;
}

void orientPlaneLikeSrf(const ParamSrf& s, PlaneData& plane)
{
    Vers3d n;
    s.evalCore(gkSrfMidUV(s), nullptr, &n, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (dot(plane.normal(), n) <= 0.0)
        plane.reverse();
}

int planarTwoCurveSrf(const Poxable3d& srf, const ParamCv3d* c1, const ParamCv3d* c2, PlaneData& plane)
{
    if (!gkCheckCvsOnPlaneFun)
        return 0;
    PArray<const ParamCv3d*> cvs(2);
    cvs[0] = c1;
    cvs[1] = c2;
    if (gkCheckCvsOnPlaneFun(cvs, plane) != ptAllInPlane)
        return 0;
    if (srf.isMoved())
        plane.move(srf.motion());
    if (const ParamSrf* s = ParamSrf::cast(&srf))
        orientPlaneLikeSrf(*s, plane);
    return 1;
}

ParamCv3d* creaDegenSideEdge(const ParamSrf& s, int side)
{
    const bool degen[4] = {s.isDegenV0() != 0, s.isDegenU1() != 0, s.isDegenV1() != 0, s.isDegenU0() != 0};
    if (side < 0 || side > 3 || !degen[side])
        return nullptr;
    const Box2d d = s.domain();
    const Pt2d uv = side == 0 || side == 3 ? Pt2d(d.u0(), d.v0()) : Pt2d(d.u1(), d.v1());
    Pt3d p;
    if (s.evalCore(uv, &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != stOk)
        return nullptr;
    return gkCreaDegenCv(p);
}

ParamCv3d* creaSubCurveEdge(const Box2d& fractions, int dir, const ParamCv3d& cv, int share)
{
    ParamCv3d* c = ParamCv3d::cast(cv.clone(share));
    if (!c)
        return nullptr;
    const double b = dir ? fractions.v0() : fractions.u0();
    const double e = dir ? fractions.v1() : fractions.u1();
    if (std::fabs(b) < 2.220446049250313e-12 && std::fabs(1.0 - e) < 2.220446049250313e-12)
        return c;
    const double t0 = cv.t0(), t1 = cv.t1();
    c->trim((1.0 - b) * t0 + b * t1, (1.0 - e) * t0 + e * t1);
    return c;
}

void minTanLens(const ParamSrf& s, float& lu, float& lv)
{
    lu = lv = 0.0f;
    if (s.isDomainInfinite())
        return;
    const Box2d d = s.domain();
    const bool skipU = (s.mask() & 0x28) != 0;
    const bool skipV = (s.mask() & 0x14) != 0;
    double mU = HUGE_VAL, MU = 0.0, mV = HUGE_VAL, MV = 0.0;
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 6; ++j) {
            const Pt2d uv(d.u0() + i * (d.u1() - d.u0()) / 6.0, d.v0() + j * (d.v1() - d.v0()) / 6.0);
            Vect3d su, sv;
            if (s.evalCore(uv, nullptr, nullptr, skipU ? nullptr : &su, skipV ? nullptr : &sv, nullptr, nullptr,
                           nullptr) != stOk)
                return;
            if (!skipU) {
                const double l = su.norm();
                mU = std::fmin(mU, l);
                MU = std::fmax(MU, l);
            }
            if (!skipV) {
                const double l = sv.norm();
                mV = std::fmin(mV, l);
                MV = std::fmax(MV, l);
            }
        }
    auto bound = [](double m, double M) {
        if (M == 0.0)
            return 0.0;
        const double b = std::fmin(m * m / M, m - 9.5367431640625e-7);
        return b > 0.0 ? b : 0.0;
    };
    if (!skipU)
        lu = static_cast<float>(bound(mU, MU));
    if (!skipV)
        lv = static_cast<float>(bound(mV, MV));
}

void mergedSharpPts(const ParamCv3d* c0, const ParamCv3d* c1, SharpType type, List<double>& out,
                    const ParamCv3d* c2)
{
    const ParamCv3d* cvs[3] = {c0, c1, c2};
    for (int k = 0; k < 3 && cvs[k]; ++k) {
        const ParamCv3d& c = *cvs[k];
        List<double> pts;
        c.sharpPts(pts, type);
        const double t0 = c.isIntervInfinite() ? -DBL_MAX : c.t0();
        const double t1 = c.isIntervInfinite() ? DBL_MAX : c.t1();
        for (int i = 0; i < pts.length(); ++i)
            pts[i] = (pts[i] - t0) / (t1 - t0);
        if (k == 0)
            out = pts;
        else
            gkMergeLists(out, pts);
    }
}

void polylineLenAng(const Array<Pt3d>& pts, double minSeg, double& len, double& ang)
{
    len = ang = 0.0;
    const int n = pts.length();
    for (int i = 1; i < n; ++i)
        len += std::sqrt(sqdist(pts[i - 1], pts[i]));
    if (n <= 2)
        return;
    int counted = 0;
    Vect3d first, prev;
    for (int i = 1; i < n; ++i) {
        const Vect3d seg = pts[i] - pts[i - 1];
        if (!(seg.norm() > minSeg))
            continue;
        if (counted == 0)
            first = seg;
        else
            ang += theta(prev, seg);
        prev = seg;
        ++counted;
    }
    const double e = std::fmax(pts[0].error(), pts[n - 1].error());
    if (counted >= 2 && sqdist(pts[0], pts[n - 1]) <= e * e)
        ang += theta(pts[n - 1] - pts[n - 2], first);
}

Geom3d* scaleViaNurbs(const ParamSrf& s, const Vect3d& factors, Status* st)
{
    Status cst = stOk;
    double err = 0.0;
    CPntSrf* nurbs = s.convPlimToNurbs(Geom::tol(), cst, err, 0, 0, 0, 0, 0, 1);
    if (!nurbs || (cst != stOk && cst != stFitTolerance)) {
        What::delIfUnusd(nurbs);
        if (st) *st = cst != stOk ? cst : stConvToNurbsFailed;
        return nullptr;
    }
    ParamSrf* n = nurbs;
    Geom3d* r = n->scale(factors, st);
    What::delIfUnusd(n);
    return r;
}

void derMarksFromProfile(const ParamCv3d& profile, int flags[11])
{
    int f[3] = {0, 0, 0};
    profile.hasApproxDers(f);
    const int m[11] = {0, f[0], 0, f[1], f[1], 0, f[2], f[2], 0, f[2], f[2]};
    for (int k = 0; k < 11; ++k)
        flags[k] = m[k];
}

void setUOrVEvSpan(const ParamSrf& s, int dir, double t)
{
    if (dir)
        s.setVEvSpan(t);
    else
        s.setUEvSpan(t);
}

void unsetUOrVEvSpan(const ParamSrf& s, int dir)
{
    if (dir)
        s.unsetVEvSpan();
    else
        s.unsetUEvSpan();
}
