// The ruled surface: evaluation, flags and box, iso and boundary curves,
// transformations, the NURBS form and persistence.
#include "kernel/surfaces/rul_srf.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ostream>

#include "containers/array.h"
#include "containers/list.h"
#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/box.h"
#include "kernel/base/curvature_helpers.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/saver.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/derived/wrapped_curve.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/nurbs/nurbs_compat.h"
#include "kernel/surfaces/plim_transfer.h"
#include "kernel/surfaces/srf_class_helpers.h"

namespace {

constexpr double kEps = 2.220446049250313e-12;

GkLoadRegistration regRulSrf(clRulSrf, &gkLoadNew<RulSrf>);

int ptsCoinc(const Pt3d& a, const Pt3d& b)
{
    const double e = std::max(a.error(), b.error());
    return e * e > sqdist(a, b);
}

}  // namespace

// ---------------------------------------------------------------- construction

RulSrf::RulSrf(const ParamCv3d* c1, const ParamCv3d* c2)
{
    domain(Box2d(c1->isIntervInfinite() ? -DBL_MAX : c1->t0(), c1->isIntervInfinite() ? DBL_MAX : c1->t1(), 0.0,
                 1.0));
    What::assignObj(c1P, const_cast<ParamCv3d*>(c1));
    What::assignObj(c2P, const_cast<ParamCv3d*>(c2));
    setMaskBBox(smbMaskAndBox);
    minTanLens(*this, minUTanP, minVTanP);
}

RulSrf::RulSrf(Loader* l, Status& st) { st = (*this)(l); }

RulSrf::RulSrf(const RulSrf& o, int mode)
    : BoxData<ParamSrf>(o, mode), minUTanP(o.minUTanP), minVTanP(o.minVTanP)
{
    if (o.c1P) What::assignObj(c1P, mode == 1 ? o.c1P : ParamCv3d::cast(o.c1P->clone(mode)));
    if (o.c2P) What::assignObj(c2P, mode == 1 ? o.c2P : ParamCv3d::cast(o.c2P->clone(mode)));
}

What* RulSrf::clone(int mode) const
{
    if (What* done = cloneOrGetAlreadyClonedSh(mode)) return done;
    return new RulSrf(*this, mode);
}

RulSrf::~RulSrf()
{
    AuxStorage_removeAll(this);
    What::deleteObj(c1P);
    What::deleteObj(c2P);
    c1P = c2P = nullptr;
}

RulSrf& RulSrf::operator=(const RulSrf& o)
{
    if (this == &o) return *this;
    AuxStorage_removeAll(this);
    BoxData<ParamSrf>::operator=(o);
    What::assignObj(c1P, o.c1P);
    What::assignObj(c2P, o.c2P);
    minUTanP = o.minUTanP;
    minVTanP = o.minVTanP;
    return *this;
}

int RulSrf::invariant() const
{
    if (!c1P || !c2P) return 0;
    if (error() < std::max(c1P->error(), c2P->error())) return 0;
    if (!ParamSrf::invariant()) return 0;
    return c1P->getUsedCount() > 0 && c2P->getUsedCount() > 0 && minUTanP >= 0.0f && minVTanP >= 0.0f;
}

void RulSrf::print(std::ostream& os) const
{
    ParamSrf::print(os);
    if (c1P) c1P->print(os);
    if (c2P) c2P->print(os);
}

void RulSrf::accept(GkVisitor& v) const { v.visitRulSrf(this); }

void RulSrf::accept(GkVisitor& v)
{
    AuxStorage_removeAll(this);
    v.visitRulSrf(this);
}

ParamCv3d* RulSrf::cv1() const { return ParamCv3d::cast(c1P->clone(0)); }
ParamCv3d* RulSrf::cv2() const { return ParamCv3d::cast(c2P->clone(0)); }

// ---------------------------------------------------------------- persistence

Status RulSrf::store(Saver* s, int header) const
{
    if (header && storeHeader(s, *this, clRulSrf) != stOk) return stWriteError;
    Status st = ParamSrf::store(s, 0);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    *out << minUTanP;
    if (!out->good()) return stWriteError;
    *out << minVTanP;
    if (!out->good()) return stWriteError;
    *out << s->toSaveAdd(c1P);
    if (!out->good()) return stWriteError;
    *out << s->toSaveAdd(c2P);
    return out->good() ? stOk : stWriteError;
}

Status RulSrf::operator()(Loader* l)
{
    c1P = c2P = nullptr;
    LList<unsigned int> ids;
    Status st = ParamSrf::operator()(l, ids);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    float lu = 0.0f, lv = 0.0f;
    unsigned int i1 = 0, i2 = 0;
    *in >> lu;
    if (!in->good()) return stReadError;
    *in >> lv;
    if (!in->good()) return stReadError;
    *in >> i1;
    if (!in->good()) return stReadError;
    *in >> i2;
    if (!in->good() || !(lu >= 0.0f) || !(lv >= 0.0f)) return stReadError;
    minUTanP = lu;
    minVTanP = lv;
    ids.append(i1);
    ids.append(i2);
    LoaderP::from(l)->toUpdateAdd(this, ids);
    return stOk;
}

Status RulSrf::update(Loader* l, LList<unsigned int>& ids)
{
    Status st = ParamSrf::update(l, ids);
    if (st != stOk) return st;
    st = wrapped_curve::resolve(l, ids, c1P);
    if (st != stOk) return st;
    return wrapped_curve::resolve(l, ids, c2P);
}

void RulSrf::clean()
{
    ParamSrf::clean();
    c1P = c2P = nullptr;
}

void RulSrf::getSharedObject(PList<What*>& shared) const
{
    if (c1P) shared.append(c1P);
    if (c2P) shared.append(c2P);
    ParamSrf::getSharedObject(shared);
}

// ---------------------------------------------------------------- parameter map

bool RulSrf::ratio(double& k) const
{
    if (c1P->isIntervInfinite() || c2P->isIntervInfinite()) return false;
    k = (c2P->t1() - c2P->t0()) / (c1P->t1() - c1P->t0());
    return std::isfinite(k);
}

double RulSrf::w(double u) const
{
    double k = 0.0;
    ratio(k);
    return c2P->t0() + (u - c1P->t0()) * k;
}

bool RulSrf::natDomU(const Box2d& b) const
{
    if (c1P->isIntervInfinite()) return true;
    return isCoinc(b.u0(), c1P->t0()) && isCoinc(b.u1(), c1P->t1());
}

// ---------------------------------------------------------------- evaluation

Status RulSrf::evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                        Vect3d* suv) const
{
    double k = 0.0;
    if (!ratio(k)) return stFailure;
    if (svv) *svv = Vect3d(0.0, 0.0, 0.0);
    if (!(p || n || su || sv || suu || suv)) return stOk;
    const bool wantP = p || sv || n;
    const bool wantD1 = su || suv || n;
    Pt3d P1, P2;
    Vect3d a1, a2, b1, b2;
    Status st = c1P->evalCore(uv.x, wantP ? &P1 : nullptr, wantD1 ? &a1 : nullptr, suu ? &a2 : nullptr);
    if (st != stOk) return st;
    st = c2P->evalCore(w(uv.x), wantP ? &P2 : nullptr, wantD1 ? &b1 : nullptr, suu ? &b2 : nullptr);
    if (st != stOk) return st;
    const double v = uv.y;
    const Vect3d Sv = P2 - P1;
    if (sv) *sv = Sv;
    if (p) {
        *p = P1 + Sv * v;
        p->error(error());
    }
    const Vect3d Su = (1.0 - v) * a1 + (k * v) * b1;
    if (su) *su = Su;
    if (suu) *suu = (1.0 - v) * a2 + (k * k * v) * b2;
    if (suv) *suv = k * b1 - a1;
    if (!n) return stOk;
    if (ucross(Su, Sv, *n) != stOk) return srfUnitNormal(*this, uv, Su, Sv, *n);
    flipNormalBeyondDegenSide(*this, uv, *n);
    return stOk;
}

Status RulSrf::evalPtDers(const Pt2d& uv, Pt3d& P, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const
{
    double k = 0.0;
    if (!ratio(k)) return stFailure;
    Pt3d P1, P2;
    Vect3d a[4], b[4];
    Status st = c1P->evalPtDers(uv.x, &P1, &a[0], &a[1], &a[2], d4 ? &a[3] : nullptr);
    if (st != stOk) return st;
    st = c2P->evalPtDers(w(uv.x), &P2, &b[0], &b[1], &b[2], d4 ? &b[3] : nullptr);
    if (st != stOk) return st;
    const double v = uv.y;
    const Vect3d zero(0.0, 0.0, 0.0);
    P = P1 + (P2 - P1) * v;
    P.error(error());
    Vect3d* out[4] = {d1, d2, d3, d4};
    // kPrev = k^o, kp = k^(o + 1) for the derivatives of order o + 1.
    double kPrev = 1.0, kp = k;
    for (int o = 0; o < 4 && out[o]; ++o) {
        Vect3d* d = out[o];
        d[0] = (1.0 - v) * a[o] + (kp * v) * b[o];
        d[1] = o == 0 ? Vect3d(P2 - P1) : kPrev * b[o - 1] - a[o - 1];
        for (int j = 2; j <= o + 1; ++j) d[j] = zero;
        kPrev = kp;
        kp *= k;
    }
    return stOk;
}

void RulSrf::hasApproxDers(int* const flags) const
{
    int f[3] = {0, 0, 0}, g[3] = {0, 0, 0};
    c1P->hasApproxDers(f);
    c2P->hasApproxDers(g);
    const int o1 = f[0] || g[0], o2 = f[1] || g[1], o3 = f[2] || g[2];
    const int m[11] = {o1, 0, o2, 0, o2, o3, 0, o3, o3, 0, o3};
    for (int i = 0; i < 11; ++i) flags[i] = m[i];
}

Status RulSrf::setUEvSpan(double u) const
{
    if (c1P->setEvSpan(u) != stOk) return stSingular;
    if (c2P->setEvSpan(w(u)) != stOk) return stSingular;
    return stOk;
}

void RulSrf::unsetUEvSpan() const
{
    c2P->unsetEvSpan();
    c1P->unsetEvSpan();
}

// ---------------------------------------------------------------- flags and box

void RulSrf::setMaskBBox(SMBMode mode)
{
    const Box2d d = domain();
    if (mode != smbBox) {
        initSrfMask();
        const bool nat = natDomU(d);
        Pt3d s1, e1, s2, e2;
        if (nat) {
            getEnds(*c1P, s1, e1);
            getEnds(*c2P, s2, e2);
        } else {
            c1P->evalCore(d.u0(), &s1, nullptr, nullptr);
            c1P->evalCore(d.u1(), &e1, nullptr, nullptr);
            c2P->evalCore(w(d.u0()), &s2, nullptr, nullptr);
            c2P->evalCore(w(d.u1()), &e2, nullptr, nullptr);
        }
        if (c1P->isDegen() && (nat || ptsCoinc(s1, e1))) {
            if (std::fabs(d.v0()) < kEps) setDegenV0T();
            if (c2P->isClosed()) setClosedUT();
        }
        if (c2P->isDegen() && (nat || ptsCoinc(s2, e2))) {
            if (std::fabs(1.0 - d.v1()) < kEps) setDegenV1T();
            if (c1P->isClosed()) setClosedUT();
        }
        if (ptsCoinc(s1, s2)) setDegenU0T();
        if (ptsCoinc(e1, e2)) setDegenU1T();
        if (c1P->isClosed() && c2P->isClosed() && (nat || (ptsCoinc(s1, e1) && ptsCoinc(s2, e2)))) setClosedUT();
    }
    if (mode == smbMask) return;
    const Box2d b = getUVBox(1);
    Box3d box;
    for (int i = 0; i < 2; ++i) {
        const double v = i == 0 ? b.v0() : b.v1();
        const ParamCv3d* own = i == 0 ? c1P : c2P;
        const bool atCurve = i == 0 ? std::fabs(v) < kEps : std::fabs(1.0 - v) < kEps;
        if (!isMoved() && atCurve && natDomU(b)) {
            box += own->bBox();
            continue;
        }
        ParamCv3d* c = creaIsopCv(1, v);
        if (!c) continue;
        What::initObj(c);
        box += c->bBox();
        What::deleteObj(c);
    }
    const double f = std::max(c1P->error(), c2P->error());
    const double e = error();
    if (f < e) box += e - f;
    else protSetError(f);
    bBox(box);
}

// ---------------------------------------------------------------- curves

ParamCv3d* RulSrf::sideCurve(int i, int mode) const
{
    const Box2d d = domain();
    const ParamCv3d* c = i == 0 ? c1P : c2P;
    ParamCv3d* copy = ParamCv3d::cast(c->clone(mode));
    if (!natDomU(d)) copy->trim(i == 0 ? d.u0() : w(d.u0()), i == 0 ? d.u1() : w(d.u1()));
    return copy;
}

ParamCv3d* RulSrf::creaIsopCvP(int alongU, double value) const
{
    const Box2d d = domain();
    if (alongU) {
        if (std::fabs(value) < kEps) return sideCurve(0, 0);
        if (std::fabs(1.0 - value) < kEps) return sideCurve(1, 0);
        return nullptr;
    }
    Pt3d a, b;
    evalCore(Pt2d(value, d.v0()), &a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    evalCore(Pt2d(value, d.v1()), &b, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return creaLnOrCPCv(a, b);
}

ParamCv3d* RulSrf::creaOrigEdge(int side) const
{
    const Box2d d = domain();
    if (side % 2 == 0) {
        ParamCv3d* c = creaIsopCv(1, side == 0 ? d.v0() : d.v1());
        if (c && side != 0) c->reverse();
        return c;
    }
    const double u = side == 1 ? d.u1() : d.u0();
    Pt3d a, b;
    evalCore(Pt2d(u, d.v0()), &a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    evalCore(Pt2d(u, d.v1()), &b, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return side == 1 ? creaLnOrCPCv(a, b) : creaLnOrCPCv(b, a);
}

void RulSrf::discont(List<double>& us, List<double>&, SharpType type) const
{
    c1P->sharpPts(us, type);
    double k = 0.0;
    if (!ratio(k) || k == 0.0) return;
    List<double> second(8);
    c2P->sharpPts(second, type);
    for (int i = 0; i < second.length(); ++i) second[i] = c1P->t0() + (second[i] - c2P->t0()) / k;
    gkMergeLists(us, second);
}

// ---------------------------------------------------------------- shape tests

PlaneTest RulSrf::isPlanarWithCoef(PlaneData& pl) const
{
    return planarTwoCurveSrf(*this, c1P, c2P, pl) ? ptPlanar : ptNotPlanar;
}

int RulSrf::isRuledU(int flag, Vers3d* dir) const
{
    if (!c1P->isLine() || !c2P->isLine()) return 0;
    return !dir || (flag && ParamSrf::isRuledU(1, dir));
}

int RulSrf::isRuledV(int flag, Vers3d* dir) const { return !dir || (flag && ParamSrf::isRuledV(1, dir)); }

// ---------------------------------------------------------------- transformations

void RulSrf::move(const Mot3d& m)
{
    AuxStorage_removeAll(this);
    c1P->move(m);
    c2P->move(m);
    calcAndSetBBox();
}

void RulSrf::transl(const Vect3d& t)
{
    AuxStorage_removeAll(this);
    c1P->transl(t);
    c2P->transl(t);
    translBBoxAdjErr(t);
}

void RulSrf::transf(const Transf3d& t)
{
    AuxStorage_removeAll(this);
    c1P->transf(t);
    c2P->transf(t);
    calcAndSetBBox();
}

Status RulSrf::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    AuxStorage_removeAll(this);
    const Box2d d = domain();
    c2P->scale(f);
    double a0 = c1P->t0(), a1 = c1P->t1();
    if (c1P->scale(f) == stRefused) {
        ParamCv3d* back = ParamCv3d::cast(c1P->clone(0));
        What::initObj(back);
        back->scale(1.0 / f);
        a0 = back->t0();
        a1 = back->t1();
        What::deleteObj(back);
    }
    const double n0 = c1P->t0(), n1 = c1P->t1();
    const double m = (n1 - n0) / (a1 - a0);
    domain(Box2d(n0 + (d.u0() - a0) * m, n0 + (d.u1() - a0) * m, d.v0(), d.v1()));
    if (m != 0.0) minUTanP = static_cast<float>(minUTanP / m);
    scaleBBox(f);
    protSetError(Geom::correctErr(f * error()));
    return stOk;
}

Geom3d* RulSrf::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    if (isCoinc(f.x, f.y) && isCoinc(f.x, f.z)) return scaleUniformClone3d(*this, f);
    Status s1 = stOk, s2 = stOk;
    Geom3d* g1 = c1P->scale(f, &s1);
    Geom3d* g2 = c2P->scale(f, &s2);
    ParamCv3d* n1 = g1 ? ParamCv3d::cast(g1) : nullptr;
    ParamCv3d* n2 = g2 ? ParamCv3d::cast(g2) : nullptr;
    if (!n1 || !n2) {
        if (g1) What::delIfUnusd(g1);
        if (g2) What::delIfUnusd(g2);
        if (st) *st = s1 != stOk ? s1 : (s2 != stOk ? s2 : stFailure);
        return nullptr;
    }
    RulSrf* r = new RulSrf(n1, n2);
    const Box2d d = domain();
    if (!natDomU(d)) {
        const double a0 = c1P->t0(), a1 = c1P->t1(), b0 = n1->t0(), b1 = n1->t1();
        const double m = (b1 - b0) / (a1 - a0);
        r->domain(Box2d(b0 + (d.u0() - a0) * m, b0 + (d.u1() - a0) * m, d.v0(), d.v1()));
    } else if (d.v0() != 0.0 || d.v1() != 1.0) {
        r->domain(Box2d(r->domain().u0(), r->domain().u1(), d.v0(), d.v1()));
    }
    if (plimP && (!plimAsTab.afterScale || plimAsTab.afterScale(this, f, r) != 0) && st) *st = stFailure;
    r->calcAndSetBBox();
    return r;
}

// ---------------------------------------------------------------- NURBS form

CPntSrf* RulSrf::convToNurbs(double tol, Status& st, double& err, int maxU, int maxV, int polynomial) const
{
    if (maxU == 0) maxU = 100;
    st = stOk;
    const Box2d d = domain();
    CPntCv3d* cvs[2] = {nullptr, nullptr};
    Status res = stOk;
    for (int i = 0; i < 2 && res == stOk; ++i) {
        const double v = i == 0 ? d.v0() : d.v1();
        ParamCv3d* side = !isCoinc(v, static_cast<double>(i)) ? creaIsopCv(1, v) : sideCurve(i, 1);
        if (!side) {
            res = stConvToNurbsFailed;
            break;
        }
        What::initObj(side);
        Status cs = stOk;
        CPntCv3d* c = side->convToNurbs(tol, cs, 1, maxU, &err);
        if (c && polynomial && c->isRational()) {
            What::delIfUnusd(c);
            c = side->ParamCv3d::convToNurbs(tol, cs, 1, maxU, &err);
        }
        What::deleteObj(side);
        if (!c || (cs != stOk && cs != stFitTolerance)) {
            if (c) What::delIfUnusd(c);
            res = cs != stOk ? cs : stConvToNurbsFailed;
            break;
        }
        if (cs == stFitTolerance) st = stFitTolerance;
        What::initObj(c);
        cvs[i] = c;
    }
    CPntSrf* out = nullptr;
    if (res == stOk) {
        CPntCv3d::unif(*cvs[0], *cvs[1]);
        if (maxU < cvs[0]->np()) {
            out = ParamSrf::convToNurbs(tol, st, err, maxU, maxV ? maxV : 100, 0);
        } else {
            out = gkRulCPntSrf(cvs);
            if (out->error() < error()) out->setError(error());
        }
    } else {
        st = res;
    }
    for (CPntCv3d* c : cvs)
        if (c) What::deleteObj(c);
    return out;
}
