// The default projection services of the curve interfaces: the virtual
// proj, projGue and projDirGue of ParamCv3d and ParamCv2d, and the members
// of the UV curve with their exact shortcuts for straight and circular
// curves and for the sides of a surface's domain.
#include <cmath>

#include "kernel/base/dbl_e.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/arc2d.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/solvers/lc_solver.h"
#include "kernel/solvers/proj_curve.h"

Status ParamCv3d::projGue(const Pt3d& P, double guess, Pt3d& Q, double& t) const
{
    return projCvGuess(P, *this, guess, Q, t);
}

Status ParamCv3d::proj(const Pt3d& P, double& t, Pt3d& Q, int bounded, int flag) const
{
    return projCvGlobal(*this, P, bounded, t, Q, flag, 0);
}

Status ParamCv3d::projDirGue(const Pt3d& P, const Vers3d& dir, double guess, Pt3d& Q, double& t) const
{
    return projDirGueLnCv(P, dir, *this, guess, Q, t);
}

Status ParamCv2d::projGue(const Pt2d& P, double guess, Pt2d& Q, double& t) const
{
    return projCvGuess(P, *this, guess, Q, t);
}

Status ParamCv2d::proj(const Pt2d& P, double& t, Pt2d& Q, int bounded, int flag) const
{
    return projCvGlobal(*this, P, bounded, t, Q, flag, 0);
}

Status ParamCv2d::projDirGue(const Pt2d& P, const Vers2d& dir, double guess, Pt2d& Q, double& t) const
{
    return projDirGueLnCv(P, dir, *this, guess, Q, t);
}

Status ParamCvUV::proj(const PtUV& P, double& t, PtUV& Q, int bounded) const
{
    const double tol = std::fmax(P.error(), error());
    const ParamCv2d* c2 = cv2d();
    const double a = t0(), b = t1();
    // The foot on this curve's surface with the larger tolerance; 0 when it
    // lies inside (or the projection is unbounded), else 0 only when it
    // coincides with the end point on its side, 9002 otherwise.
    auto settle = [&](double tt, const Pt2d& f, bool inside, const Pt2d* endA, const Pt2d* endB) -> Status {
        t = tt;
        Q = PtUV(f, srf(), tol);
        Q.error(tol);
        if (!bounded || inside)
            return stOk;
        const Pt2d* e = tt < a ? endA : endB;
        if (e && PtUV(*e, srf(), error()) == Q)
            return stOk;
        return stProjOutside;
    };

    if (c2 && c2->isLine() && c2->getDesc() == clLine2d) {
        // Perpendicular foot on the unbounded line.
        Pt2d c0;
        Vect2d d;
        if (c2->evalCore(a, &c0, &d, nullptr) != stOk)
            return stNoConvergence;
        const double dd = d.sqnorm();
        const double tt = dd > 0.0 ? a + dot(P.pt2d() - c0, d) / dd : a;
        Pt2d f;
        if (c2->evalCore(tt, &f, nullptr, nullptr) != stOk)
            return stNoConvergence;
        const bool inside = c2->isIntervInfinite() || (tt >= a - Zoda::epsP && tt <= b + Zoda::epsP);
        Pt2d ea, eb;
        if (!inside && (c2->evalCore(a, &ea, nullptr, nullptr) != stOk || c2->evalCore(b, &eb, nullptr, nullptr) != stOk))
            return stNoConvergence;
        return settle(tt, f, inside, &ea, &eb);
    }
    if (c2 && c2->isA(clArc2d)) {
        const Arc2d& arc = static_cast<const Arc2d&>(*c2);
        double tt;
        Pt2d f;
        const Status st = arc.projExt(P.pt2d(), tt, f, nullptr, nullptr);
        if (st != stOk)
            return st;
        const bool inside = arc.isIntervInfinite() || arc.contains(tt, Zoda::epsP);
        if (inside || !bounded)
            return settle(tt, f, true, nullptr, nullptr);
        Pt2d ea, eb;
        if (arc.evalCore(a, &ea, nullptr, nullptr) != stOk || arc.evalCore(b, &eb, nullptr, nullptr) != stOk)
            return stNoConvergence;
        t = tt;
        Q = PtUV(f, srf(), tol);
        Q.error(tol);
        if (PtUV(ea, srf(), error()) == Q || PtUV(eb, srf(), error()) == Q)
            return stOk;
        return stProjOutside;
    }
    if (c2)
        return projCvGlobal(*this, P, bounded, t, Q, 0, 0);

    // A side of the domain: arc length along it.
    PtUV c0;
    Vect2d d;
    if (evalCore(0.0, &c0, &d, nullptr) != stOk)
        return stNoConvergence;
    const Vers2d e(d);
    const double tt = dot(P.pt2d() - c0.pt2d(), e);
    const Pt2d f(c0.u() + tt * e.x, c0.v() + tt * e.y);
    const double len = b;
    const Pt2d ea = c0.pt2d();
    const Pt2d eb(c0.u() + len * e.x, c0.v() + len * e.y);
    const bool inside = tt >= -Zoda::epsP && tt <= len + Zoda::epsP;
    return settle(tt, f, inside, &ea, &eb);
}

Status ParamCvUV::projGue(const PtUV& P, double guess, PtUV& Q, double& t) const
{
    const ParamCv2d* c2 = cv2d();
    if (c2 && !(c2->isLine() && c2->getDesc() == clLine2d) && !c2->isA(clArc2d)) {
        PtUV q(Pt2d(), srf(), error());
        const Status st = projCvGuess(P, *this, guess, q, t);
        if (st == stOk)
            Q = q;
        return st;
    }
    return proj(P, t, Q, 1);
}

Status ParamCvUV::projDirGue(const PtUV& P, const Vers2d& dir, double guess, PtUV& Q, double& t) const
{
    return projDirGueLnCv(P, dir, *this, guess, Q, t);
}
