// The tabulated cylinder: evaluation, flags and box, iso and boundary
// curves, trimming, transformations, the NURBS form and persistence.
#include "kernel/surfaces/tab_cyl_srf.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "containers/array.h"
#include "containers/list.h"
#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/interval.h"
#include "kernel/base/loader.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/saver.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/derived/wrapped_curve.h"
#include "kernel/curves/line3d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/plim_transfer.h"
#include "kernel/surfaces/rul_srf.h"
#include "kernel/surfaces/srf_class_helpers.h"

namespace {

constexpr double kEps = 2.220446049250313e-12;

GkLoadRegistration regTabCylSrf(clTabCylSrf, &gkLoadNew<TabCylSrf>);

}  // namespace

// ---------------------------------------------------------------- construction

TabCylSrf::TabCylSrf(ParamCv3d* curve, const Vect3d& dir, double l1, double l2) : dirP(dir)
{
    domain(Box2d(curve->isIntervInfinite() ? -DBL_MAX : curve->t0(), curve->isIntervInfinite() ? DBL_MAX : curve->t1(),
                 l1, l2));
    What::assignObj(curveP, curve);
    setMaskBBox(smbMaskAndBox);
}

TabCylSrf::TabCylSrf(Loader* l, Status& st) { st = (*this)(l); }

TabCylSrf::TabCylSrf(const TabCylSrf& o, int mode) : BoxData<ParamSrf>(o, mode), dirP(o.dirP), minUTanP(o.minUTanP)
{
    if (o.curveP) What::assignObj(curveP, mode == 1 ? o.curveP : ParamCv3d::cast(o.curveP->clone(mode)));
}

What* TabCylSrf::clone(int mode) const
{
    if (What* done = cloneOrGetAlreadyClonedSh(mode)) return done;
    return new TabCylSrf(*this, mode);
}

TabCylSrf::~TabCylSrf()
{
    AuxStorage_removeAll(this);
    What::deleteObj(curveP);
    curveP = nullptr;
}

TabCylSrf& TabCylSrf::operator=(const TabCylSrf& o)
{
    if (this == &o) return *this;
    AuxStorage_removeAll(this);
    BoxData<ParamSrf>::operator=(o);
    What::assignObj(curveP, o.curveP);
    dirP = o.dirP;
    minUTanP = o.minUTanP;
    return *this;
}

int TabCylSrf::invariant() const
{
    if (!curveP || !ParamSrf::invariant() || error() < curveP->error()) return 0;
    const Box2d d = domain();
    if (!curveP->isIntervInfinite() && (!isCoinc(d.u0(), curveP->t0()) || !isCoinc(d.u1(), curveP->t1()))) return 0;
    return minUTanP >= 0.0f;
}

void TabCylSrf::accept(GkVisitor& v) const { v.visitTabCylSrf(this); }

void TabCylSrf::accept(GkVisitor& v)
{
    AuxStorage_removeAll(this);
    v.visitTabCylSrf(this);
}

ParamCv3d* TabCylSrf::baseCrv(int) const { return ParamCv3d::cast(curveP->clone(0)); }

void TabCylSrf::getLengths(double& l1, double& l2) const
{
    const Box2d d = domain();
    l1 = d.v0();
    l2 = d.v1();
}

void TabCylSrf::setLengths(double l1, double l2)
{
    AuxStorage_removeAll(this);
    const Box2d d = domain();
    domain(Box2d(d.u0(), d.u1(), l1, l2));
    calcAndSetBBox();
}

double TabCylSrf::length() const
{
    const Box2d d = domain();
    return d.v1() - d.v0();
}

ParamCv3d* TabCylSrf::baseAt(double len, int reversed) const
{
    ParamCv3d* c = ParamCv3d::cast(curveP->clone(0));
    if (std::fabs(len) >= 2.220446e-12) {
        c->transl(Vect3d(dirP) * len);
        if (c->error() < error()) c->setError(error());
    }
    if (reversed) c->reverse();
    return c;
}

ParamCv3d* TabCylSrf::base1(BaseFlag f, int) const { return baseAt(domain().v0(), static_cast<int>(f) == -1); }
ParamCv3d* TabCylSrf::base2(BaseFlag f, int) const { return baseAt(domain().v1(), static_cast<int>(f) == -1); }

// ---------------------------------------------------------------- persistence

Status TabCylSrf::store(Saver* s, int header) const
{
    if (header && storeHeader(s, *this, clTabCylSrf) != stOk) return stWriteError;
    Status st = ParamSrf::store(s, 0);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    *out << s->toSaveAdd(curveP);
    if (!out->good()) return stWriteError;
    *out << dirP.x << dirP.y << dirP.z;
    if (!out->good()) return stWriteError;
    *out << minUTanP;
    return out->good() ? stOk : stWriteError;
}

Status TabCylSrf::operator()(Loader* l)
{
    curveP = nullptr;
    LList<unsigned int> ids;
    Status st = ParamSrf::operator()(l, ids);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    unsigned int cv = 0;
    *in >> cv;
    if (!in->good()) return stReadError;
    double a[3] = {0.0, 0.0, 0.0};
    *in >> a[0] >> a[1] >> a[2];
    if (!in->good()) return stReadError;
    const double len2 = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    if (!std::isfinite(len2) || std::fabs(len2 - 1.0) > 1e-6) return stReadError;
    // Read as written: normalising again would move the last bits.
    dirP.x = a[0];
    dirP.y = a[1];
    dirP.z = a[2];
    if (static_cast<double>(Zoda::loadVers()) >= 0.6) {
        float lu = 0.0f;
        *in >> lu;
        if (!in->good() || !(lu >= 0.0f)) return stReadError;
        minUTanP = lu;
    }
    ids.append(cv);
    LoaderP::from(l)->toUpdateAdd(this, ids);
    return stOk;
}

Status TabCylSrf::update(Loader* l, LList<unsigned int>& ids)
{
    Status st = ParamSrf::update(l, ids);
    if (st != stOk) return st;
    // Archives below 0.6 hold no tangent length: they are older than 1.39
    // too, and the repair of those recomputes the box, which sets it.
    return wrapped_curve::resolve(l, ids, curveP);
}

void TabCylSrf::clean()
{
    ParamSrf::clean();
    curveP = nullptr;
}

void TabCylSrf::getSharedObject(PList<What*>& shared) const
{
    if (curveP) shared.append(curveP);
    ParamSrf::getSharedObject(shared);
}

// ---------------------------------------------------------------- evaluation

Status TabCylSrf::evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                           Vect3d* suv) const
{
    const Vect3d zero(0.0, 0.0, 0.0);
    if (suv) *suv = zero;
    if (svv) *svv = zero;
    Vect3d lu, lv;
    if (!su && n) su = &lu;
    if (p || su || suu) curveP->evalCore(uv.x, p, su, suu);
    if (!sv) {
        if (!n && !p) return stOk;
        sv = &lv;
    }
    *sv = Vect3d(dirP);
    if (p) {
        *p += Vect3d(dirP) * uv.y;
        p->error(error());
    }
    if (!n) return stOk;
    if (ucross(*su, *sv, *n) == stOk) return stOk;
    return srfUnitNormal(*this, uv, *su, *sv, *n);
}

Status TabCylSrf::evalPtDers(const Pt2d& uv, Pt3d& P, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const
{
    Vect3d c[4];
    const Status st = curveP->evalPtDers(uv.x, &P, &c[0], &c[1], &c[2], d4 ? &c[3] : nullptr);
    P += Vect3d(dirP) * uv.y;
    P.error(error());
    Vect3d* out[4] = {d1, d2, d3, d4};
    for (int o = 0; o < 4 && out[o]; ++o) {
        out[o][0] = c[o];
        for (int j = 1; j <= o + 1; ++j) out[o][j] = Vect3d(0.0, 0.0, 0.0);
    }
    d1[1] = Vect3d(dirP);
    return st;
}

void TabCylSrf::hasApproxDers(int* const flags) const { derMarksFromProfile(*curveP, flags); }

Status TabCylSrf::setUEvSpan(double u) const { return curveP->setEvSpan(u); }

void TabCylSrf::unsetUEvSpan() const { curveP->unsetEvSpan(); }

void TabCylSrf::tanLen(const Pt2d& uv, double& lu, double& lv) const
{
    lu = curveP->tanLen(uv.x);
    lv = 1.0;
}

int TabCylSrf::constTanLen() const { return curveP->constTanLen() ? 3 : 2; }

// ---------------------------------------------------------------- flags and box

void TabCylSrf::setMaskBBox(SMBMode mode)
{
    if (mode != smbBox) {
        initSrfMask();
        if (curveP->isClosed()) setClosedUT();
        if (curveP->isDegen()) {
            setDegenV0T();
            setDegenV1T();
        }
    }
    if (mode == smbMask) return;
    const Box2d b = getUVBox(1);
    ParamCv3d* sides[2] = {creaIsopCvP(1, b.v0()), creaIsopCvP(1, b.v1())};
    Box3d box;
    double f = 0.0;
    for (ParamCv3d* c : sides) {
        What::initObj(c);
        if (!curveP->isIntervInfinite() && (greaterThan(b.u0(), curveP->t0()) || lowerThan(b.u1(), curveP->t1())))
            c->trim(b.u0(), b.u1());
        box += c->bBox();
        f = std::max(f, static_cast<double>(c->error()));
    }
    minUTanP = static_cast<float>(sides[0]->minTanLen());
    for (ParamCv3d* c : sides) What::deleteObj(c);
    const double m = std::max({std::fabs(box.x0()), std::fabs(box.x1()), std::fabs(box.y0()), std::fabs(box.y1()),
                               std::fabs(box.z0()), std::fabs(box.z1())});
    protSetError(std::max({f, Zoda::epsP * (m + 1.0), static_cast<double>(error())}));
    if (error() > f) box += error() - f;
    bBox(box);
}

// ---------------------------------------------------------------- curves

ParamCv3d* TabCylSrf::creaIsopCvP(int which, double value) const
{
    const Box2d d = domain();
    if (which == 0) {
        Pt3d p;
        evalCore(Pt2d(value, d.v0()), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return new Line3d(p, dirP, d.v1() - d.v0(), Zoda::epsP, 0.0);
    }
    if (which == 1) return baseAt(value, 0);
    return nullptr;
}

ParamCv3d* TabCylSrf::creaOrigEdge(int side) const
{
    const Box2d d = domain();
    Pt3d p;
    switch (side) {
    case 0: return base1(static_cast<BaseFlag>(1), 1);
    case 1:
        evalCore(Pt2d(d.u1(), d.v0()), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return new Line3d(p, dirP, d.v1() - d.v0(), Zoda::epsP, 0.0);
    case 2: return base2(static_cast<BaseFlag>(-1), 1);
    case 3:
        evalCore(Pt2d(d.u0(), d.v1()), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return new Line3d(p, Vers3d(-dirP), d.v1() - d.v0(), Zoda::epsP, 0.0);
    default: return nullptr;
    }
}

void TabCylSrf::discont(List<double>& us, List<double>&, SharpType type) const { curveP->sharpPts(us, type); }

void TabCylSrf::apprLenAng(double& lenU, double& lenV, double& angU, double& angV) const
{
    const Box2d b = getUVBox(1);
    lenV = b.v1() - b.v0();
    angV = 0.0;
    if (curveP->isLine()) {
        lenU = curveP->length();
        angU = 0.0;
        return;
    }
    Array<Pt3d> pts;
    const Interval range(b.u0(), b.u1());
    evalCvPts(*curveP, 5, pts, &range, 1);
    polylineLenAng(pts, error(), lenU, angU);
}

// ---------------------------------------------------------------- shape tests

int TabCylSrf::computeSrfAxis(Line3d& axis, Vers3d& ref, double& a, double& b, double* c) const
{
    Pt3d centre;
    double r = 0.0;
    PlaneData pl;
    if (!curveP->isArc(centre, r) || curveP->isPlanarWithCoef(pl) == ptNotPlanar) return 0;
    const double tol = error() / length();
    if (!(cross(pl.normal(), dirP).sqnorm() < tol * tol)) return 0;
    return ParamSrf::computeSrfAxis(axis, ref, a, b, c);
}

int TabCylSrf::isRuledU(int, Vers3d* dir) const
{
    if (!curveP->isLine()) return 0;
    if (dir) {
        Pt3d p;
        Vect3d t;
        curveP->evalCore(0.5 * (curveP->t0() + curveP->t1()), &p, &t, nullptr);
        Vect3d u;
        if (unit(t, u) == stOk) *dir = Vers3d(u);
    }
    return 1;
}

int TabCylSrf::isRuledV(int, Vers3d* dir) const
{
    if (dir) *dir = dirP;
    return 1;
}

PlaneTest TabCylSrf::isPlanarWithCoef(PlaneData& pl) const
{
    if (isRuledU(0, nullptr)) {
        Pt3d P;
        Vect3d T;
        curveP->evalCore(curveP->t0(), &P, &T, nullptr);
        Vers3d n;
        if (ucross(T, dirP, n) != stOk) return ptNotPlanar;
        pl = PlaneData(n, -(n.x * P.x + n.y * P.y + n.z * P.z), Zoda::epsP);
    } else {
        if (curveP->isPlanarWithCoef(pl) == ptNotPlanar) return ptNotPlanar;
        if (!(std::fabs(dot(pl.normal(), dirP)) < Geom::angTol())) return ptNotPlanar;
        orientPlaneLikeSrf(*this, pl);
    }
    if (isMoved()) pl.move(motion());
    return ptPlanar;
}

PlaneTest TabCylSrf::isPlanar() const
{
    if (curveP->isLine()) return ptPlanar;
    PlaneData pl;
    if (curveP->isPlanarWithCoef(pl) == ptNotPlanar) return ptNotPlanar;
    return std::fabs(dot(pl.normal(), dirP)) < Geom::angTol() ? ptPlanar : ptNotPlanar;
}

// ---------------------------------------------------------------- trimming and transformations

Status TabCylSrf::trimOrExt(const Box2d& box, int flag)
{
    AuxStorage_removeAll(this);
    What::cloneIfUsedTwice(curveP, 1);
    Status st = curveP->trim(box.u0(), box.u1());
    if (st != stOk) return st;
    const double t0 = curveP->t0(), t1 = curveP->t1();
    const Vect2d shift(t0 - box.u0(), 0.0);
    st = trimOrExtPlim(Box2d(t0, t1, box.v0(), box.v1()), flag, t0 == box.u0() ? nullptr : &shift);
    setMaskBBox(smbMaskAndBox);
    return st;
}

void TabCylSrf::move(const Mot3d& m)
{
    AuxStorage_removeAll(this);
    curveP->move(m);
    dirP.move(m);
    calcAndSetBBox();
}

void TabCylSrf::transl(const Vect3d& t)
{
    AuxStorage_removeAll(this);
    curveP->transl(t);
    translBBoxAdjErr(t);
}

void TabCylSrf::transf(const Transf3d& t)
{
    AuxStorage_removeAll(this);
    curveP->transf(t);
    dirP.transf(t);
    setMaskBBox(smbMaskAndBox);
}

Status TabCylSrf::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    AuxStorage_removeAll(this);
    const Box2d d = domain();
    curveP->scale(f);
    const double t0 = curveP->t0(), t1 = curveP->t1();
    domain(Box2d(t0, t1, f * d.v0(), f * d.v1()));
    if (t1 != t0) minUTanP = static_cast<float>(minUTanP * ((d.u1() - d.u0()) / (t1 - t0)));
    scaleBBox(f);
    protSetError(Geom::correctErr(f * error()));
    return stOk;
}

Geom3d* TabCylSrf::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    if (isCoinc(f.x, f.y) && isCoinc(f.x, f.z)) return scaleUniformClone3d(*this, f);
    const Vect3d D(dirP);
    const Box2d d = domain();
    Geom3d* out = nullptr;
    const double fs[3] = {f.x, f.y, f.z};
    const int axis = cross(D, Vect3d(1, 0, 0)).sqnorm() < 1e-10 && f.y == 1.0 && f.z == 1.0   ? 0
                     : cross(D, Vect3d(0, 1, 0)).sqnorm() < 1e-10 && f.x == 1.0 && f.z == 1.0 ? 1
                     : isParal(D, Vect3d(0, 0, 1), 1e-5) && f.x == 1.0 && f.y == 1.0          ? 2
                                                                                                : -1;
    auto scaled = [&](ParamCv3d* c) -> ParamCv3d* {
        What::initObj(c);
        Status cs = stOk;
        Geom3d* g = c->scale(f, &cs);
        What::deleteObj(c);
        ParamCv3d* r = g ? ParamCv3d::cast(g) : nullptr;
        if (!r && g) What::delIfUnusd(g);
        if (!r && st) *st = cs != stOk ? cs : stFailure;
        return r;
    };
    if (axis >= 0) {
        ParamCv3d* c = scaled(ParamCv3d::cast(curveP->clone(0)));
        if (!c) return nullptr;
        out = new TabCylSrf(c, D, fs[axis] * d.v0(), fs[axis] * d.v1());
    } else {
        ParamCv3d* c1 = scaled(base1(static_cast<BaseFlag>(1), 1));
        ParamCv3d* c2 = c1 ? scaled(base2(static_cast<BaseFlag>(1), 1)) : nullptr;
        if (!c1 || !c2) {
            if (c1) What::delIfUnusd(c1);
            return nullptr;
        }
        out = new RulSrf(c1, c2);
    }
    if (plimP && (!plimAsTab.afterScale || plimAsTab.afterScale(this, f, ParamSrf::cast(out)) != 0) && st)
        *st = stFailure;
    return out;
}

// ---------------------------------------------------------------- NURBS form

CPntSrf* TabCylSrf::convToNurbs(double tol, Status& st, double& err, int maxU, int, int polynomial) const
{
    st = stOk;
    const Box2d d = domain();
    const int maxPts = maxU ? maxU : 100;
    CPntCv3d* cvs[2] = {nullptr, nullptr};
    Status res = stOk;
    for (int i = 0; i < 2 && res == stOk; ++i) {
        ParamCv3d* copy = baseAt(i == 0 ? d.v0() : d.v1(), 0);
        What::initObj(copy);
        CPntCv3d* c = nullptr;
        Status cs = stOk;
        if (CPntCv3d* own = CPntCv3d::cast(copy); own && !(polynomial && own->isRational())) {
            c = own;
            What::initObj(c);
            if (own->isTrimmed()) cs = c->trimCPnts(d.u0(), d.u1());
        } else {
            c = polynomial ? copy->ParamCv3d::convToNurbs(tol, cs, 1, maxPts, &err)
                           : copy->convToNurbs(tol, cs, 1, maxPts, &err);
            if (c && polynomial && c->isRational()) {
                What::delIfUnusd(c);
                c = copy->ParamCv3d::convToNurbs(tol, cs, 1, maxPts, &err);
            }
            if (c) What::initObj(c);
        }
        What::deleteObj(copy);
        if (!c || (cs != stOk && cs != stFitTolerance)) {
            if (c) What::deleteObj(c);
            res = cs != stOk ? cs : stConvToNurbsFailed;
            break;
        }
        if (cs == stFitTolerance) st = stFitTolerance;
        cvs[i] = c;
    }
    CPntSrf* out = nullptr;
    if (res == stOk) {
        out = gkRulCPntSrf(cvs);
        if (out->error() < error()) out->setError(error());
    } else {
        st = res;
    }
    for (CPntCv3d* c : cvs)
        if (c) What::deleteObj(c);
    return out;
}
