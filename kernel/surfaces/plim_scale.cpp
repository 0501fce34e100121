// Carrying a surface's trimmed domain through a uniform scale of the
// surface: the loops are taken off, the surface scaled, and every curve
// rebuilt on the scaled surface, mapped from the old parameter box onto the
// new one with its tolerance multiplied by the factor.
#include <cmath>

#include "containers/plist.h"
#include "kernel/base/box.h"
#include "kernel/base/vect2d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/plim_transfer.h"
#include "kernel/surfaces/uv_plim.h"

namespace {

double ratio(double newExtent, double oldExtent)
{
    if (!std::isfinite(newExtent) || !std::isfinite(oldExtent) || oldExtent == 0.0) return 1.0;
    return newExtent / oldExtent;
}

// A new 2D curve: c mapped from the box o onto the box n.
ParamCv2d* mapCurve(const ParamCv2d& c, const Box2d& o, const Box2d& n)
{
    const double ru = ratio(n.du(), o.du()), rv = ratio(n.dv(), o.dv());
    const double ou = std::isfinite(o.u0()) ? o.u0() : 0.0, ov = std::isfinite(o.v0()) ? o.v0() : 0.0;
    const double nu = std::isfinite(n.u0()) ? n.u0() : 0.0, nv = std::isfinite(n.v0()) ? n.v0() : 0.0;
    ParamCv2d* m = ParamCv2d::cast(c.clone(0));
    if (!m) return nullptr;
    m->transl(Vect2d(-ou, -ov));
    if (std::fabs(ru - rv) <= 1e-12 * (std::fabs(ru) + 1.0)) {
        if (ru != 1.0) m->scale(ru);
    } else {
        ParamCv2d* s = ParamCv2d::cast(m->scale(Vect2d(ru, rv)));
        delete m;
        if (!s) return nullptr;
        m = s;
    }
    m->transl(Vect2d(nu, nv));
    return m;
}

} // namespace

Status scaleSrfWithPlim(ParamSrf* srf, double factor)
{
    if (!srf) return stRefused;
    UVPlim* old = const_cast<UVPlim*>(srf->plim());
    if (old) {
        // Our use keeps the domain while the surface lets it go.
        old->addUse();
        srf->addUse();
        srf->plim(nullptr);
        srf->removeUse();
    }
    const Box2d oldBox = srf->domain();
    const Status st = srf->scale(factor);
    if (!old) return st;
    if (st == stRefused) {
        srf->plim(old);
        What::deleteObj(old);
        return st;
    }
    const Box2d newBox = srf->domain();
    PList<LoopUV*> loops(8);
    for (int i = 0; i < old->length(); ++i) {
        const LoopUV* l = (*old)[i];
        if (!l) continue;
        PList<ParamCvUV*> cvs(8);
        for (int k = 0; k < l->length(); ++k) {
            const ParamCvUV* c = (*l)[k];
            if (!c) continue;
            const double err = c->error() * std::fabs(factor);
            if (c->cv2d()) {
                ParamCv2d* m = mapCurve(*c->cv2d(), oldBox, newBox);
                if (m) cvs.append(new ParamCvUV(m, srf, err));
            } else {
                auto* side = new ParamCvUV(c->indSid(), srf);
                side->error(err);
                cvs.append(side);
            }
        }
        loops.append(new LoopUV(cvs));
    }
    srf->addUse();
    srf->plim(new UVPlim(loops));
    srf->removeUse();
    What::deleteObj(old);
    return st;
}
