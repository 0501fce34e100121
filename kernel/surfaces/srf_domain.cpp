// Trimmed-domain members of the parametric surface: holding a trimmed
// domain and classifying a UV point against the domain.
#include <cfloat>
#include <algorithm>
#include <cmath>

#include "containers/plist.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect2d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/loop.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/nurbs_compat.h"
#include "kernel/surfaces/domain_queries.h"
#include "kernel/surfaces/point_in_loop.h"
#include "kernel/surfaces/uv_plim.h"

void ParamSrf::plim(UVPlim* p)
{
    if (p == plimP) return;
    if (p) p->addUse();
    const bool had = plimP != nullptr;
    releasePlim();
    plimP = p;
    if (plimP) plimP->srf(this, 1);
    if (had || (plimP && !(plimP->length() == 1 && plimP->borderUnchanged()))) calcAndSetBBox();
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

ParamCv3d* ParamSrf::creaIsopCv(int dir, double t) const
{
    if (ParamCv3d* c = creaIsopCvP(dir, t)) return c;
    // Without an exact iso curve: the parameter line on the surface.
    const Box2d d = domain();
    const Pt2d a = dir == 0 ? Pt2d(t, d.v0()) : Pt2d(d.u0(), t);
    const Pt2d b = dir == 0 ? Pt2d(t, d.v1()) : Pt2d(d.u1(), t);
    Line2d line(a, b, Zoda::epsP, 0.0);
    CvOnSrf* cv = new CvOnSrf(&line, this);
    if (!cv->isDegen()) return cv;
    // A line along a collapsed border is a point. The curve holds a use of
    // this surface: keep the surface alive while the curve goes.
    ParamSrf* self = const_cast<ParamSrf*>(this);
    self->addUse();
    What::deleteObj(cv);
    self->removeUse();
    Pt3d P;
    (void)eval(a, P);
    return gkCreaDegenCv(P);
}

namespace {

// A new outer loop from the old one in which every implicit side curve,
// except the one named by keepSide, becomes an explicit line along its side
// of the surface's current domain.
LoopUV* explicitBorder(const ParamSrf& s, const LoopUV& outer, int keepSide, bool keepOwn)
{
    PList<ParamCvUV*> cvs(8);
    for (int i = 0; i < outer.length(); ++i) {
        ParamCvUV* c = outer[i];
        if (!c) continue;
        if ((keepOwn && c->cv2d()) || (!c->cv2d() && c->indSid() == keepSide)) {
            cvs.append(c);
            continue;
        }
        if (c->cv2d()) {
            cvs.append(c);
            continue;
        }
        ParamCv2d* line = creaUVCurvNonPlim(&s, c->indSid());
        if (!line) continue;
        cvs.append(new ParamCvUV(line, &s, c->error()));
    }
    return new LoopUV(cvs);
}

} // namespace

Status ParamSrf::trimOrExtPlim(const Box2d& box, int flag, const Vect2d* shift)
{
    if (plimP) {
        UVPlim* np = nullptr;
        const Box2d old = domain();
        const LoopUV* outer = (*plimP)[0];
        if (plimP->borderUnchanged()) {
            if (flag) {
                Box2d b = box;
                if (shift) b.transl(Vect2d(-shift->x, -shift->y));
                domain(b);
                np = new UVPlim(creaBordOrig(*this));
                domain(old);
            } else if (outer) {
                Box2d moved = old;
                if (shift) moved.transl(*shift);
                const GCompare c = boxCompare(box, moved);
                if (c == gcContains || c == gcContainsTouch) np = new UVPlim(explicitBorder(*this, *outer, -1, true));
            }
        } else if (outer) {
            // Sides in the order vmax, umin, vmin, umax.
            const double o[4] = {old.v1(), old.u0(), old.v0(), old.u1()};
            const double n[4] = {box.v1(), box.u0(), box.v0(), box.u1()};
            int changed = 0, which = -1;
            for (int i = 0; i < 4; ++i)
                if (!isCoinc(o[i], n[i])) {
                    ++changed;
                    which = i;
                }
            if (changed > 0) np = new UVPlim(explicitBorder(*this, *outer, changed == 1 ? which : -1, true));
        }
        if (np) {
            for (int i = 1; i < plimP->length(); ++i)
                if ((*plimP)[i]) np->append((*plimP)[i]);
        }
        if (shift) (np ? np : plimP)->transl(*shift);
        if (np) {
            np->addUse();
            releasePlim();
            plimP = np;
            plimP->srf(this, 1);
        }
    }
    domain(box);
    return stOk;
}

void ParamSrf::plim(const PList<LoopUV*>& loops) { plim(new UVPlim(loops)); }

void ParamSrf::unPlim()
{
    if (!plimP) return;
    releasePlim();
    calcAndSetBBox();
}

int ParamSrf::borderUnchanged() const { return plimP ? plimP->borderUnchanged() : 1; }

void ParamSrf::nPtTab(int& nu, int& nv) const
{
    double lenU = 0.0, lenV = 0.0, angU = 0.0, angV = 0.0;
    apprLenAng(lenU, lenV, angU, angV);
    const int nuMin = std::max(2, static_cast<int>(std::ceil(angU * 2.5464790894703255 - 1e-12)));
    const int nvMin = std::max(2, static_cast<int>(std::ceil(angV * 2.5464790894703255 - 1e-12)));
    const double r = lenV > 0.0 ? std::sqrt(lenU / lenV) : 1e9;
    nu = r < 20.0 ? static_cast<int>(15.0 * r) : 312;
    nv = 312.0 * r > 15.0 ? static_cast<int>(15.0 / r) : 312;
    nu = std::max(nu, nuMin);
    nv = std::max(nv, nvMin);
    if (static_cast<double>(nu) * nv > 625.0) {
        const double f = std::sqrt(625.0 / (static_cast<double>(nu) * nv));
        nu = static_cast<int>(nu * f);
        nv = static_cast<int>(nv * f);
        if (nu < 2) {
            nu = 2;
            nv = 312;
        } else if (nv < 2) {
            nv = 2;
            nu = 312;
        }
    }
}
