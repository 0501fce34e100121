// Trimmed-domain members of the parametric surface: holding a trimmed
// domain and classifying a UV point against the domain.
#include <cfloat>
#include <cmath>

#include "kernel/base/box.h"
#include "kernel/curves/param_cv3d.h"
#include "kernel/curves/param_cv_uv.h"
#include "kernel/intersect/point_in_loop.h"
#include "kernel/intersect/pt_uv.h"
#include "kernel/surfaces/param_srf.h"
#include "kernel/surfaces/uv_plim.h"

void ParamSrf::plim(UVPlim* p)
{
    if (p == plimP) return;
    if (p) p->addUse();
    releasePlim();
    plimP = p;
    if (plimP) plimP->srf(this, 0);
}

Status ParamSrf::testIn(const PtUV& p, UVInData& d) const
{
    if (plimP) return plimP->testIn(p, d);
    if (!domainP) {
        d.pos = uvInside;
        return stOk;
    }
    const Box2d box = *domainP;
    if (!isPtInBox(box, p)) {
        d.setOut(1);
        return stOk;
    }
    const double err = p.error();
    double best = err;
    double tol = (std::fabs(best) + 1.0) * Zoda::epsP;
    double bestd = DBL_MAX;
    double lu = 0.0, lv = 0.0;
    tanLen(p.pt2d(), lu, lv);
    int bestSide = -1;
    const double c[2] = {p.u(), p.v()};
    const double lo[2] = {box.u0(), box.v0()};
    const double hi[2] = {box.u1(), box.v1()};
    const double len[2] = {lu, lv};
    // Sides by coordinate and bound: u lower 3, u upper 1, v lower 0, v upper 2.
    const int sideOf[2][2] = {{3, 1}, {0, 2}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const double dd = j == 0 ? c[i] - lo[i] : hi[i] - c[i];
            const double e = dd * len[i];
            if (!(e < tol + best)) continue;
            if (e < -err) {
                d.setOut(1);
                return stOk;
            }
            if (std::fabs(e) <= best - tol || std::fabs(dd) <= bestd) {
                bestSide = sideOf[i][j];
                best = std::fabs(e);
                bestd = std::fabs(dd);
                tol = (std::fabs(best) + 1.0) * Zoda::epsP;
            }
        }
    if (bestSide < 0) {
        d.pos = uvInside;
        return stOk;
    }
    d.pos = uvOnBorder;
    d.on.loop = 0;
    d.on.cv = static_cast<std::int16_t>(bestSide);
    switch (bestSide) {
    case 0: d.on.t = p.u() - box.u0(); break;
    case 2: d.on.t = box.u1() - p.u(); break;
    case 1: d.on.t = p.v() - box.v0(); break;
    default: d.on.t = box.v1() - p.v(); break;
    }
    ParamSrf* self = const_cast<ParamSrf*>(this);
    self->addUse();
    {
        auto* side = new ParamCvUV(bestSide, this);
        side->addUse();
        gkIsPtOnCvEnd(*side, p, d.on);
        What::deleteObj(side);
    }
    self->removeUse();
    return stOk;
}

ParamCv3d* ParamSrf::creaIsopCv(int dir, double t) const { return creaIsopCvP(dir, t); }
