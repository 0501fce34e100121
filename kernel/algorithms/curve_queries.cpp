#include "kernel/algorithms/curve_queries.h"

#include <cfloat>
#include <cmath>

#include "kernel/algorithms/planar_curves.h"
#include "kernel/base/box.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/transf_data.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/vect_utils.h"
#include "kernel/curves/chain.h"
#include "kernel/curves/conic.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/uv_plim.h"

namespace {

constexpr double kLoose = 9.5367431640625e-07;

double lo(const ParamCv3d& c) { return c.isIntervInfinite() ? -DBL_MAX : c.t0(); }
double hi(const ParamCv3d& c) { return c.isIntervInfinite() ? DBL_MAX : c.t1(); }

} // namespace

Status gkExtrEquiv(const ParamCv3d* A, const ParamCv3d* B, Array<double>& par, Pt3d& P)
{
    if (!A || !B || par.length() < 2)
        return stFailure;
    Pt3d A0, A1, B0, B1;
    if (getEnds(*A, A0, A1) != stOk || getEnds(*B, B0, B1) != stOk)
        return stFailure;
    if (A1 == B0) {
        P = A1;
        par[0] = hi(*A);
        par[1] = lo(*B);
    } else if (A0 == B0) {
        P = A0;
        par[0] = lo(*A);
        par[1] = lo(*B);
    } else if (A0 == B1) {
        P = A0;
        par[0] = lo(*A);
        par[1] = hi(*B);
    } else if (A1 == B1) {
        P = A1;
        par[0] = hi(*A);
        par[1] = hi(*B);
    } else {
        return stExtrNotEquivalent;
    }
    return stOk;
}

double mapParToCv(const ParamCv3d& A, const ParamCv3d& B, double x)
{
    const double loA = lo(A), hiA = hi(A), loB = lo(B), hiB = hi(B);
    return (hiB * (x - loA) + loB * (hiA - x)) / (hiA - loA);
}

double signedCurvSine(const ParamCv2d& c, double t)
{
    Pt2d p;
    Vect2d d1, d2;
    if (c.evalCore(t, &p, &d1, &d2) != stOk)
        return 0.0;
    const double n1 = std::hypot(d1.x, d1.y), n2 = std::hypot(d2.x, d2.y);
    if (n1 < Zoda::epsP || n2 < Zoda::epsP)
        return 0.0;
    return (d1.x * d2.y - d1.y * d2.x) / (n1 * n2);
}

void gkFindFlx(const ParamCv3d* C, List<double>& pars, ParamCv3d** copy, TransfData* td)
{
    pars = List<double>();
    if (copy)
        *copy = nullptr;
    if (!C)
        return;
    // The curve analysed: the caller's clone when asked, else a clone of
    // our own when it must be moved.
    ParamCv3d* work = copy ? static_cast<ParamCv3d*>(C->clone(0)) : nullptr;
    if (copy)
        *copy = work;
    if (C->isDerivedFrom(clConic3d) || C->isLine())
        return;
    PlaneData pl;
    const PlaneTest pt = C->isPlanarWithCoef(pl);
    if (pt == ptStraight || pt == ptDegenerate)
        return;
    ParamCv3d* temp = nullptr;
    if (td) {
        if (!work)
            work = temp = static_cast<ParamCv3d*>(C->clone(0));
        Status st = stOk;
        ParamCv3d* moved = work;
        td->transf(&moved, &st);
        if (moved != work) {
            if (temp) {
                What::delIfUnusd(temp);
                work = temp = moved;
            } else {
                What::delIfUnusd(work);
                work = *copy = moved;
            }
        }
    } else {
        if (pt != ptPlanar)
            return;
        temp = static_cast<ParamCv3d*>((work ? work : C)->clone(0));
        Vers3d x, y;
        const Vers3d n = pl.normal();
        gk_ref_on_pl(n, x, y);
        temp->move(inverse(Mot3d(x, y, n, pl.orig())));
        work = temp;
    }
    ParamCv2d* c2 = nullptr;
    int changed = 0;
    if (gkCv2dFrom3d(work, c2, changed) == stOk && c2) {
        What::initObj(c2);
        const int n = work->nPtTab(pcnShapeTest);
        const double a = work->t0(), b = work->t1();
        const int steps = 4 * n - 1;
        const double h = (b - a) / steps;
        double t = a;
        double s = signedCurvSine(*c2, t);
        int k = 0;
        while (std::fabs(s) < kLoose && k < steps) {
            ++k;
            t = std::min(a + k * h, b);
            s = signedCurvSine(*c2, t);
        }
        if (std::fabs(s) >= kLoose) {
            double sign = s > 0.0 ? 1.0 : -1.0;
            for (; k < steps; ++k) {
                const double t0 = a + k * h, t1 = k + 1 == steps ? b : a + (k + 1) * h;
                const double s1 = signedCurvSine(*c2, t1);
                const double sign1 = std::fabs(s1) < kLoose ? sign : (s1 > 0.0 ? 1.0 : -1.0);
                if (sign1 != sign) {
                    double l = t0, r = t1;
                    while (r - l > kLoose) {
                        const double m = 0.5 * (l + r);
                        const double sm = signedCurvSine(*c2, m);
                        if (std::fabs(sm) < kLoose) {
                            l = r = m;
                            break;
                        }
                        if ((sm > 0.0 ? 1.0 : -1.0) == sign)
                            l = m;
                        else
                            r = m;
                    }
                    pars.append(mapParToCv(*work, *C, 0.5 * (l + r)));
                }
                sign = sign1;
            }
        }
        What::deleteObj(c2);
    }
    if (temp)
        What::delIfUnusd(temp);
}

Status gkGetSurfVert(const ParamSrf* s, float* const R, double* const D, Pt3d& V, Pt2d& uv, double& dist)
{
    if (!s || !R || !D)
        return stFailure;
    const Pt3d Rp(R[0], R[1], R[2]);
    Vect3d d(D[0], D[1], D[2]);
    if (unit(Vect3d(D[0], D[1], D[2]), d) != stOk)
        return stFailure;
    dist = DBL_MAX;
    auto consider = [&](const Pt2d& p) {
        Pt3d X;
        const Status st = s->eval(p, X);
        if (st != stOk)
            return st;
        const Vect3d r = X - Rp;
        const double dd = (r - d * dot(r, d)).norm();
        if (dd < dist) {
            dist = dd;
            V = X;
            uv = p;
        }
        return stOk;
    };
    if (const UVPlim* pl = s->plim()) {
        for (int i = 0; i < pl->length(); ++i) {
            const LoopUV& l = *(*pl)[i];
            for (int k = 0; k < l.length(); ++k) {
                PtUV p;
                const ParamCvUV& c = *l[k];
                Status st = c.eval(c.cv2d() ? c.cv2d()->t0() : 0.0, p);
                if (st == stOk)
                    st = consider(p.pt2d());
                if (st != stOk)
                    return st;
            }
        }
        return stOk;
    }
    const Box2d b = s->domain();
    for (const Pt2d& c : {Pt2d(0, 0), Pt2d(1, 0), Pt2d(1, 1), Pt2d(0, 1)}) {
        const Status st = consider(map01Box(b, c));
        if (st != stOk)
            return st;
    }
    return stOk;
}
