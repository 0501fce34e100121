#include "kernel/surfaces/pt_on_cv_uv.h"

#include <cfloat>
#include <cmath>

#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/what.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/plane_srf.h"

int gkIsPtOnCvUV(const PtUV& P, const ParamCvUV& cv, int bounded, PtUV& Q, double& t)
{
    const double tol = P.error() > cv.error() ? P.error() : cv.error();
    if (!isCoinc(P, Q, tol)) return 0;
    if (!bounded) return 1;
    return cv.isTIn(t, Q) < ttBefore;
}

int onCvUVIn3d(const PtUV& P, const ParamCvUV& cv, double& t, PtUV& foot, Pt3d& P3, int* pending, int update)
{
    double delta = 0.0;
    const bool coinc = static_cast<int (*)(const PtUV&, const PtUV&, double&)>(isCoinc)(P, foot, delta) != 0;
    if (coinc && cv.isTIn(t, foot) < ttBefore)
        return 1;
    const double tol = std::fmax(P.error(), cv.error());
    const ParamSrf* s = cv.srf();
    if (!s || (!coinc && 30.0 * tol <= delta))
        return 0;
    if (s->getDesc() == clPlaneSrf && static_cast<const PlaneSrf*>(s)->isUPerpToV())
        return 0;
    if (!pending || *pending) {
        if (s->evalCore(P.pt2d(), &P3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != stOk)
            return 0;
        if (pending)
            *pending = 0;
    }
    Pt3d X;
    Vect3d su, sv;
    Vect2d d;
    PtUV q;
    if (s->evalCore(foot.pt2d(), &X, nullptr, &su, &sv, nullptr, nullptr, nullptr) != stOk ||
        cv.evalCore(t, &q, &d, nullptr) != stOk)
        return 0;
    if (coinc && P3 == X)
        return 0;
    const Vect3d T = dercomp(d, su, sv);
    if (T.isZero(cv.error()))
        return 0;
    const Vect3d off = X - P3;
    const double n = off.norm() * T.norm();
    if (n > 0.0 && std::fabs(dot(off, T)) / n < 0.1)
        return 0;
    // On the curve's image in space.
    ParamCv3d* c3 = nullptr;
    {
        GKFastMode fast;
        fast.enable();
        c3 = gkCreaCv3dFromUV(cv);
    }
    if (!c3)
        return 0;
    What::initObj(c3);
    const double a = cv.t0(), b = cv.t1();
    const double a3 = c3->isIntervInfinite() ? a : c3->t0(), b3 = c3->isIntervInfinite() ? b : c3->t1();
    const double f = b > a ? (t - a) / (b - a) : 0.0;
    double t3 = a3 + f * (b3 - a3);
    Pt3d F;
    int ok = 0;
    if (c3->projGue(P3, t3, F, t3) == stOk && F == P3 && c3->isTIn(t3, F) < ttBefore) {
        ok = 1;
        if (update) {
            const double g = b3 > a3 ? (t3 - a3) / (b3 - a3) : 0.0;
            t = a + g * (b - a);
            PtUV nf;
            if (cv.evalCore(t, &nf, nullptr, nullptr) == stOk)
                foot = nf;
        }
    }
    What::deleteObj(c3);
    return ok;
}
