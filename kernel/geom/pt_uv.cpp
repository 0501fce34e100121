#include "kernel/base/pt_uv.h"

#include <cmath>
#include <ostream>

#include "kernel/base/box.h"
#include "kernel/base/pt3d.h"
#include "kernel/geom/param_srf.h"

PtUV::PtUV(const ParamSrf* s) : srfP(s), errorP(static_cast<float>(s->error())) {}

PtUV::PtUV(const Pt2d& p, const ParamSrf* s) : ptP(p), srfP(s), errorP(static_cast<float>(s->error())) {}

int PtUV::invariant() const
{
    if (!ptP.invariant()) return 0;
    return srfP ? errorP >= srfP->error() : errorP > 0.0f;
}

void PtUV::print(std::ostream& os) const
{
    Zoda::print(os);
    ptP.print(os);
    if (srfP) srfP->print(os);
    os << "errorP = " << errorP << "\n";
}

What* PtUV::clone(int) const { return new PtUV(*this); }

void PtUV::move(const Mot2d& m) { ptP.move(m); }

Box2d PtUV::bBox() const { return Box2d(ptP.x, ptP.x, ptP.y, ptP.y); }

void PtUV::srf(const ParamSrf* s, int)
{
    srfP = s;
    if (s && errorP < s->error()) errorP = static_cast<float>(s->error());
}

double sqdist(const PtUV& a, const PtUV& b) { return sqdist(a.pt2d(), b.pt2d()); }

PtUV midPt(const PtUV& a, const PtUV& b)
{
    return PtUV((a.u() + b.u()) / 2.0, (a.v() + b.v()) / 2.0, a.srf(), maxErr(a, b));
}

double maxErr(const PtUV& a, const PtUV& b) { return a.error() > b.error() ? a.error() : b.error(); }

double relEps(const PtUV& p, double t) { return relEps(p.pt2d(), t); }

std::ostream& operator<<(std::ostream& os, const PtUV& p)
{
    os << "ptP = " << p.pt2d() << "\n";
    return os;
}

// ---------------------------------------------------------------- surface tests

#include <cfloat>
#include <cmath>

#include "kernel/base/pt3d.h"
#include "kernel/geom/param_cv3d.h"

namespace {

double maxAbsOr0(double a, double b) { return a > b ? a : b; }

} // namespace

void PtUV::error(double e)
{
    errorP = static_cast<float>(e);
    if (!srfP) return;
    const double uvErr = ptP.error();
    double g = maxAbsOr0(srfP->minUTanLen(), srfP->minVTanLen());
    if (e <= uvErr * g * 1.000001) return;
    double lu = 0.0, lv = 0.0;
    srfP->tanLen(ptP, lu, lv);
    double l = maxAbsOr0(lu, lv);
    if (e <= uvErr * l) return;
    Box2d dom = srfP->domain();
    double cap = 0.5 * (dom.du() < dom.dv() ? dom.du() : dom.dv());
    double x = l > 0.0 ? e / l : cap;
    if (!(x <= cap)) x = cap;
    if (std::isfinite(x)) ptP.error(x);
}

int PtUV::operator==(const PtUV& b) const { return isCoinc(*this, b); }

int isCoinc(const PtUV& a, const PtUV& b, double& dist)
{
    const double tol = maxErr(a, b);
    const ParamSrf* s = a.srf();
    if (!s) {
        // Without a surface the parameter plane is the only measure.
        dist = std::sqrt(sqdist(a, b));
        return dist < tol;
    }
    Box2d dom = s->domain();
    double du = std::fabs(b.u() - a.u()), dv = std::fabs(b.v() - a.v());
    if (s->isClosedU() && dom.du() < 2.0 * du) {
        dist = DBL_MAX;
        return 0;
    }
    double cu = s->minUTanLen() * du;
    if (cu > 3.0 * tol) {
        dist = cu;
        return 0;
    }
    if (s->isClosedV() && dom.dv() < 2.0 * dv) {
        dist = DBL_MAX;
        return 0;
    }
    double cv = s->minVTanLen() * dv;
    if (cv > 3.0 * tol) {
        dist = cv;
        return 0;
    }
    if (s->constTanLen() == 3 && cu < 0.4 * tol && cv < 0.4 * tol) return 1;
    Pt3d P, Q;
    if (s->eval(a.pt2d(), P) != stOk || s->eval(b.pt2d(), Q) != stOk) {
        dist = DBL_MAX;
        return 0;
    }
    P.error(tol);
    if (!(P == Q)) {
        dist = std::sqrt(sqdist(P, Q));
        return 0;
    }
    PtUV m = midPt(a, b);
    if (s->eval(m.pt2d(), Q) != stOk) {
        dist = DBL_MAX;
        return 0;
    }
    if (P == Q) return 1;
    dist = std::sqrt(sqdist(P, Q));
    return 0;
}

int isCoinc(const PtUV& a, const PtUV& b, double tol)
{
    const ParamSrf* s = a.srf();
    if (!s) return std::sqrt(sqdist(a, b)) < tol;
    Box2d dom = s->domain();
    double du = std::fabs(b.u() - a.u()), dv = std::fabs(b.v() - a.v());
    if (s->isClosedU() && dom.du() < 2.0 * du) return 0;
    double cu = s->minUTanLen() * du;
    if (cu > 3.0 * tol) return 0;
    if (s->isClosedV() && dom.dv() < 2.0 * dv) return 0;
    double cv = s->minVTanLen() * dv;
    if (cv > 3.0 * tol) return 0;
    if (s->constTanLen() == 3 && cu < 0.4 * tol && cv < 0.4 * tol) return 1;
    Pt3d P, Q;
    if (s->eval(a.pt2d(), P) != stOk || s->eval(b.pt2d(), Q) != stOk) return 0;
    P.error(tol);
    if (!(P == Q)) return 0;
    PtUV m = midPt(a, b);
    if (s->eval(m.pt2d(), Q) != stOk) return 0;
    return P == Q;
}

int isCoinc(const PtUV& a, const PtUV& b) { return isCoinc(a, b, maxErr(a, b)); }

namespace {

// Whether P lies on the isoparametric curve of s at the clamped coordinate
// value (dir 0: u = value, running in v; dir 1: v = value, running in u),
// starting the projection from the point's other coordinate mapped onto
// the curve.
int isOnIsoOfBox(const ParamSrf& s, int dir, double value, double other, const Pt3d& P)
{
    GKFastMode fm;
    fm.enable();
    ParamCv3d* iso = s.creaIsopCv(dir, value);
    fm.disable();
    if (!iso) return 0;
    iso->addUse();
    const Box2d dom = s.domain();
    const double lo = dir == 0 ? dom.v0() : dom.u0(), hi = dir == 0 ? dom.v1() : dom.u1();
    const double f = hi > lo ? (other - lo) / (hi - lo) : 0.0;
    const double guess = iso->isIntervInfinite() ? other : iso->t0() + f * (iso->t1() - iso->t0());
    Pt3d Q;
    double t = guess;
    int on = 0;
    if (iso->projGue(P, guess, Q, t) == stOk && P == Q) {
        const TestTIntv r = iso->isTIn(t, Q);
        on = r == ttInside || r == ttAtStart || r == ttAtEnd;
    }
    What::deleteObj(iso);
    return on;
}

} // namespace

int isPtInBox(const Box2d& box, const PtUV& p)
{
    if (box.isEmpty()) return 0;
    const ParamSrf* s = p.srf();
    const double E = p.error();
    double uc = p.u() < box.u0() ? box.u0() : (p.u() > box.u1() ? box.u1() : p.u());
    double vc = p.v() < box.v0() ? box.v0() : (p.v() > box.v1() ? box.v1() : p.v());
    if (!s) {
        // Without a surface only the parameter-plane error can be allowed.
        double e = p.uvError();
        return std::fabs(p.u() - uc) <= e && std::fabs(p.v() - vc) <= e;
    }
    int flags = 0;
    const int ctl = s->constTanLen();
    if (uc != p.u()) {
        double L = s->minUTanLen();
        if (L >= Zoda::epsP && std::fabs(p.u() - uc) > E / L) return 0;
        if (L < Zoda::epsP || ctl == 0 || ctl == 2) flags |= 1;
    }
    if (vc != p.v()) {
        double L = s->minVTanLen();
        if (L >= Zoda::epsP && std::fabs(p.v() - vc) > E / L) return 0;
        if (L < Zoda::epsP || ctl < 2) flags |= 2;
    }
    if (flags == 0) return 1;
    Pt3d P, Q;
    if (s->eval(p.pt2d(), P) != stOk || s->eval(Pt2d(uc, vc), Q) != stOk) return 0;
    double d2 = sqdist(P, Q);
    if (d2 <= E * E) return 1;
    // A point beyond a curved edge may still lie on the surface within its
    // error: that is decided against the edge's isoparametric curve.
    if (d2 <= 1000.0 * E * E && (flags == 1 || flags == 2)) {
        Pt3d pp;
        Vers3d n;
        Vect3d su, sv;
        if (s->eval(Pt2d(uc, vc), pp, n, su, sv) != stOk) return 0;
        const Vect3d& D = flags == 1 ? sv : su;
        if (D.isZero(E)) return 0;
        Vect3d w = P - Q;
        double c = dot(w, D) / (std::sqrt(w.sqnorm()) * std::sqrt(D.sqnorm()));
        if (!(std::fabs(c) >= 0.1)) return 0;
        return isOnIsoOfBox(*s, flags == 1 ? 0 : 1, flags == 1 ? uc : vc, flags == 1 ? p.v() : p.u(), P);
    }
    return 0;
}

int isPtDegen(const PtUV& p, int* side)
{
    const ParamSrf* s = p.srf();
    if (!s) return 0;
    Box2d dom = s->domain();
    const double E = p.error();
    bool haveTan = false;
    double lu = 0.0, lv = 0.0;
    struct Edge {
        bool degen;
        int code;
        bool alongU; // the edge is at a fixed u
        double value;
    } edges[4] = {
        {s->isDegenU0() != 0, 3, true, dom.u0()},
        {s->isDegenU1() != 0, 1, true, dom.u1()},
        {s->isDegenV0() != 0, 0, false, dom.v0()},
        {s->isDegenV1() != 0, 2, false, dom.v1()},
    };
    for (const Edge& e : edges) {
        if (!e.degen) continue;
        double c = e.alongU ? p.u() : p.v();
        double a = std::fabs(c - e.value);
        if (side) *side = e.code;
        if (a < (std::fabs(c) + 1.0) * Zoda::epsP) return 1;
        double minL = e.alongU ? s->minUTanLen() : s->minVTanLen();
        if (minL * a < E) {
            if (!haveTan) {
                s->tanLen(p.pt2d(), lu, lv);
                haveTan = true;
            }
            if (E > (e.alongU ? lu : lv) * a) return 1;
        }
    }
    return 0;
}
