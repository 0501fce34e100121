#include "kernel/surfaces/domain_queries.h"

#include <cmath>

#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/pt_uv.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/clip.h"
#include "kernel/surfaces/uv_plim.h"

namespace {
const LoopUV* loopOf(const ParamSrf& s, int loop)
{
    const UVPlim* p = s.plim();
    if (!p || loop < 0 || loop >= p->length()) return nullptr;
    return (*p)[loop];
}
} // namespace

int numIslands(const ParamSrf& s)
{
    const UVPlim* p = s.plim();
    return p && p->length() > 0 ? p->length() - 1 : 0;
}

int totCurvs(const ParamSrf& s)
{
    const UVPlim* p = s.plim();
    if (!p) return 4;
    int n = 0;
    for (int i = 0; i < p->length(); ++i)
        if ((*p)[i]) n += (*p)[i]->length();
    return n;
}

int getNumLoopCurvs(const ParamSrf& s, int loop)
{
    if (!s.plim()) return 4;
    const LoopUV* l = loopOf(s, loop);
    return l ? l->length() : 0;
}

int gkGlobCvInd(const ParamSrf& s, int loop, int curve)
{
    if (!s.plim()) return curve;
    int g = curve;
    for (int i = 0; i < loop; ++i) g += getNumLoopCurvs(s, i);
    return g;
}

Status gkLooAndCvInd(const ParamSrf& s, int global, int& loop, int& curve)
{
    const UVPlim* p = s.plim();
    if (!p) {
        loop = 0;
        curve = global;
        return stOk;
    }
    if (global < 0) return stIndexOutOfRange;
    for (int i = 0; i < p->length(); ++i) {
        int n = (*p)[i] ? (*p)[i]->length() : 0;
        if (global < n) {
            loop = i;
            curve = global;
            return stOk;
        }
        global -= n;
    }
    return stIndexOutOfRange;
}

int getNumBordCurvs(const ParamSrf& s)
{
    const LoopUV* l = loopOf(s, 0);
    return l ? l->length() : 0;
}

const ParamCvUV* getUVCurv(const ParamSrf& s, int loop, int curve)
{
    const LoopUV* l = loopOf(s, loop);
    if (!l || curve < 0 || curve >= l->length()) return nullptr;
    return (*l)[curve];
}

PList<ParamCvUV*>* getBordCurvs(const ParamSrf& s)
{
    const LoopUV* l = loopOf(s, 0);
    return l ? l->getCurves() : new PList<ParamCvUV*>(8);
}

PList<ParamCvUV*>* getUVLCurvs(const ParamSrf& s, int loop, int shared)
{
    auto* out = new PList<ParamCvUV*>(8);
    const LoopUV* l = loopOf(s, loop);
    if (!l) return out;
    for (int i = 0; i < l->length(); ++i) {
        ParamCvUV* c = (*l)[i];
        if (c && !shared) c = ParamCvUV::cast(c->clone(0));
        out->append(c);
    }
    return out;
}

Box2d getUVLoopBBox(const ParamSrf& s, int loop)
{
    const LoopUV* l = loopOf(s, loop);
    return l ? l->bBox() : Box2d();
}

Status gkLocateUVCurve(const ParamCvUV* cv, const ParamSrf& s, int& loop, int& curve)
{
    const UVPlim* p = s.plim();
    if (!p || !cv) return stNoOverlapBox;
    for (int i = p->length() - 1; i >= 0; --i) {
        const LoopUV* l = (*p)[i];
        if (!l) continue;
        for (int k = l->length() - 1; k >= 0; --k)
            if ((*l)[k] == cv) {
                loop = i;
                curve = k;
                return stOk;
            }
    }
    return stNoOverlapBox;
}

ParamCvUV* getOrCreaCvUV(const ParamSrf& s, int loop, int curve)
{
    if (s.plim()) return const_cast<ParamCvUV*>(getUVCurv(s, loop, curve));
    return new ParamCvUV(curve, &s);
}

ParamCv2d* getOrCreaCv2d(const ParamCvUV& c)
{
    if (c.cv2d()) return const_cast<ParamCv2d*>(c.cv2d());
    return creaUVCurvNonPlim(c.srf(), c.indSid());
}

ParamCv2d* getOrCreaCv2d(const ParamSrf& s, int loop, int curve)
{
    if (!s.plim()) return creaUVCurvNonPlim(&s, curve);
    const ParamCvUV* c = getUVCurv(s, loop, curve);
    return c ? getOrCreaCv2d(*c) : nullptr;
}

ParamCv2d* creaUVCurvNonPlim(const ParamSrf* s, int edge)
{
    if (!s) return nullptr;
    const Box2d d = s->domain();
    Pt2d a, b;
    switch (edge) {
    case 0: a = Pt2d(d.u0(), d.v0()); b = Pt2d(d.u1(), d.v0()); break;
    case 1: a = Pt2d(d.u1(), d.v0()); b = Pt2d(d.u1(), d.v1()); break;
    case 2: a = Pt2d(d.u1(), d.v1()); b = Pt2d(d.u0(), d.v1()); break;
    default: a = Pt2d(d.u0(), d.v1()); b = Pt2d(d.u0(), d.v0()); break;
    }
    return new Line2d(a, b, Zoda::epsP, 0.0);
}

LoopUV* creaBordOrig(const ParamSrf& s)
{
    PList<ParamCvUV*> sides(8);
    for (int k = 0; k < 4; ++k) sides.append(new ParamCvUV(k, &s));
    // The loop holds the only use of each side.
    return new LoopUV(sides);
}

UVPlim* creaUVPlimOrig(const ParamSrf& s)
{
    return new UVPlim(creaBordOrig(s));
}

int isOnDomSide(const ParamCv2d& cv, const Box2d& box, int& side, int& horiz, int& atMax, double& coord)
{
    if (!cv.isLine()) return 0;
    side = -1;
    Pt2d p0, p1;
    if (getEnds(cv, p0, p1) != stOk) return 0;
    const Line2d* ln = Line2d::cast(&cv);
    Line2d* tmp = nullptr;
    if (!ln) {
        tmp = new Line2d(p0, p1, Zoda::epsP, 0.0);
        ln = tmp;
    }
    int res = isLnOnBxEd(*ln, box, horiz, atMax, coord);
    if (res) {
        Vect2d dv = p1 - p0;
        const double len = std::sqrt(dv.x * dv.x + dv.y * dv.y);
        if (horiz ? mayBeCoinc(len, box.u1() - box.u0()) : mayBeCoinc(len, box.v1() - box.v0())) {
            side = horiz ? (atMax ? 2 : 0) : (atMax ? 1 : 3);
            const double along = horiz ? dv.x : dv.y;
            if ((side <= 1 && !(along > 0.0)) || (side >= 2 && along > 0.0)) side = -1;
        }
    }
    delete tmp;
    return res;
}

int isDomSide(const ParamCv2d& cv, const Box2d& box, int& side)
{
    int h = 0, m = 0;
    double c = 0.0;
    return isOnDomSide(cv, box, side, h, m, c) && side != -1;
}

int isDomSide(const ParamCvUV& cv, int& side)
{
    int h = 0, m = 0;
    double c = 0.0;
    return cv.isOnDomSide(side, h, m, c) && side != -1;
}

Status gkSplitPlimIso(int dir, double value, const ParamSrf& s, PList<ParamCvUV*>& pieces)
{
    const Box2d d = s.domain();
    const double lo = dir ? d.v0() : d.u0();
    const double hi = dir ? d.v1() : d.u1();
    if (greaterThan(value, hi) || lowerThan(value, lo)) return stOk;
    const double err = s.error();
    PtUV a, b;
    if (dir) {
        a = PtUV(map01BoxU(d, -0.1), value, &s, err);
        b = PtUV(map01BoxU(d, 1.1), value, &s, err);
    } else {
        a = PtUV(value, map01BoxV(d, -0.1), &s, err);
        b = PtUV(value, map01BoxV(d, 1.1), &s, err);
    }
    List<CPlimIPt> pts;
    Status st = gkClipLnPlim(a, b, pts);
    if (st != stOk && st != stClipOutside) return stOk;
    if (pts.length() == 0 && st == stClipOutside) return stOk;
    Line2d line(a.pt2d(), b.pt2d(), Zoda::epsP, 0.0);
    int inside = st == stOk;
    double from = 0.0;
    auto addPiece = [&](double t0, double t1) {
        if (!(t1 > t0)) return;
        auto* c = ParamCv2d::cast(line.clone(0));
        if (!c) return;
        c->trim(t0, t1);
        pieces.append(new ParamCvUV(c, &s, 0.0));
    };
    for (int i = 0; i < pts.length(); ++i) {
        const double t = pts[i].ccp.u[0];
        switch (pts[i].ccp.fl) {
        case 0:
            if (inside) addPiece(from, t);
            else from = t;
            inside = !inside;
            break;
        case 2:
            if (inside) addPiece(from, t);
            inside = 0;
            break;
        case 4:
            from = t;
            inside = 1;
            break;
        default: break;
        }
    }
    if (inside) addPiece(from, line.t1());
    return stOk;
}

// ---------------------------------------------------------------- border tests

bool isOnSrfDomain(const Pt3d& p, const ParamSrf& s, OnData& d)
{
    GKFastMode fm;
    fm.enable();
    GkSmartPtr<ParamSrf> hold(const_cast<ParamSrf*>(&s));
    const Box2d dom = s.domain();
    const int dirs[4] = {1, 0, 1, 0};
    const double vals[4] = {dom.v0(), dom.u1(), dom.v1(), dom.u0()};
    for (int side = 0; side < 4; ++side) {
        d.edge = s.creaIsopCv(dirs[side], vals[side]);
        if (!d.edge) continue;
        double t = 0.0;
        Pt3d q;
        if (d.edge->isPtOn(p, t, q, nullptr)) {
            d.t = t;
            d.pt = q;
            d.il = 0;
            d.ic = static_cast<std::int16_t>(side);
            return true;
        }
    }
    d.edge = nullptr;
    return false;
}

namespace {

bool testLoopEdges(const Pt3d& p, const ParamSrf& s, OnData& d, bool looseOnly)
{
    const int n = getNumLoopCurvs(s, d.il);
    for (d.ic = 0; d.ic < n; ++d.ic) {
        d.edge = s.creaEdge(d.il, d.ic);
        if (!d.edge) continue;
        if (looseOnly && !(d.edge->error() > s.error())) continue;
        double t = 0.0;
        Pt3d q;
        if (d.edge->isPtOn(p, t, q, nullptr)) {
            d.t = t;
            d.pt = q;
            return true;
        }
    }
    return false;
}

} // namespace

bool isOnSrfOuterBorder(const Pt3d& p, const ParamSrf& s, OnData& d, bool looseOnly)
{
    if (s.plim() && !(s.plim()->length() == 1 && s.plim()->borderUnchanged())) {
        d.il = 0;
        return testLoopEdges(p, s, d, looseOnly);
    }
    return looseOnly ? false : isOnSrfDomain(p, s, d);
}

bool isOnSrfBorder(const Pt3d& p, const ParamSrf& s, OnData& d, bool looseOnly)
{
    if (s.plim() && !(s.plim()->length() == 1 && s.plim()->borderUnchanged())) {
        for (int l = 0; l <= numIslands(s); ++l) {
            d.il = static_cast<std::int16_t>(l);
            if (testLoopEdges(p, s, d, looseOnly)) return true;
        }
        return false;
    }
    return isOnSrfOuterBorder(p, s, d, looseOnly);
}
