// The surface of revolution: evaluation, flags and box, iso curves, edges,
// trimming, transformations, the exact rational form and persistence.
#include "kernel/surfaces/rev_srf.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "containers/list.h"
#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/app_vect3d.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/box.h"
#include "kernel/base/curvature_helpers.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/event_version.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/interval.h"
#include "kernel/base/loader.h"
#include "kernel/base/loader_state.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/ps_pt.h"
#include "kernel/base/saver.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect_utils.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/arc_construct.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/derived/wrapped_curve.h"
#include "kernel/curves/curve_twins.h"
#include "kernel/curves/line3d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/nurbs/nurbs_compat.h"
#include "kernel/surfaces/plim_transfer.h"
#include "kernel/surfaces/srf_class_helpers.h"
#include "kernel/surfaces/srf_utils.h"

namespace {

constexpr double TWO_PI = 6.283185307179586;

GkLoadRegistration regRevSrf(clRevSrf, &gkLoadNew<RevSrf>);

Vect3d vec(const LtPt3d& p) { return Vect3d(p.x, p.y, p.z); }
Vect3d vec(const Pt3d& p) { return Vect3d(p.x, p.y, p.z); }

}  // namespace

// ---------------------------------------------------------------- construction

RevSrf::RevSrf(const Vers3d& axis, const ParamCv3d* curve, double ang0, double ang1, const Pt3d& origin)
    : axisP(axis), originP(origin.x, origin.y, origin.z)
{
    domain(Box2d(ang0, ang1, curve->isIntervInfinite() ? -DBL_MAX : curve->t0(),
                 curve->isIntervInfinite() ? DBL_MAX : curve->t1()));
    curveP = const_cast<ParamCv3d*>(curve);
    curveP->addUse();
    protSetError(std::max(origin.error(), curve->error()));
    setMaskBBox(smbMaskAndBox);
    augmentBBox(error());
    minTanLens(*this, minUTanP, minVTanP);
}

RevSrf::RevSrf(Loader* l, Status& st) { st = (*this)(l); }

RevSrf::RevSrf(const RevSrf& o, int mode)
    : BoxData<ParamSrf>(o, mode), axisP(o.axisP), originP(o.originP), minUTanP(o.minUTanP), minVTanP(o.minVTanP)
{
    if (o.curveP) {
        curveP = mode == 1 ? o.curveP : ParamCv3d::cast(o.curveP->clone(mode));
        curveP->addUse();
    }
}

What* RevSrf::clone(int mode) const
{
    if (What* done = cloneOrGetAlreadyClonedSh(mode)) return done;
    return new RevSrf(*this, mode);
}

RevSrf::~RevSrf()
{
    AuxStorage_removeAll(this);
    What::deleteObj(curveP);
    curveP = nullptr;
}

RevSrf& RevSrf::operator=(const RevSrf& o)
{
    if (this == &o) return *this;
    AuxStorage_removeAll(this);
    BoxData<ParamSrf>::operator=(o);
    What::assignObj(curveP, o.curveP);
    axisP = o.axisP;
    originP = o.originP;
    minUTanP = o.minUTanP;
    minVTanP = o.minVTanP;
    return *this;
}

int RevSrf::invariant() const
{
    if (!curveP || curveP->getUsedCount() <= 0 || curveP->error() > error()) return 0;
    if (!ParamSrf::invariant()) return 0;
    const Box2d d = domain();
    if (!curveP->isIntervInfinite() && (!isCoinc(d.v0(), curveP->t0()) || !isCoinc(d.v1(), curveP->t1())))
        return 0;
    return gkIsAngIntvOK(d.u0(), d.u1()) && minUTanP >= 0.0f && minVTanP >= 0.0f;
}

void RevSrf::print(std::ostream& os) const
{
    ParamSrf::print(os);
    if (curveP) curveP->print(os);
}

void RevSrf::accept(GkVisitor& v) const { v.visitRevSrf(this); }

void RevSrf::accept(GkVisitor& v)
{
    AuxStorage_removeAll(this);
    v.visitRevSrf(this);
}

ParamCv3d* RevSrf::genCurve() const { return ParamCv3d::cast(curveP->clone(0)); }

// ---------------------------------------------------------------- persistence

Status RevSrf::store(Saver* s, int header) const
{
    if (header && storeHeader(s, *this, clRevSrf) != stOk) return stWriteError;
    Status st = ParamSrf::store(s, 0);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    *out << minUTanP;
    if (!out->good()) return stWriteError;
    *out << minVTanP;
    if (!out->good()) return stWriteError;
    *out << s->toSaveAdd(curveP);
    if (!out->good()) return stWriteError;
    *out << axisP.x << axisP.y << axisP.z;
    if (!out->good()) return stWriteError;
    *out << originP.x << originP.y << originP.z;
    return out->good() ? stOk : stWriteError;
}

Status RevSrf::operator()(Loader* l)
{
    curveP = nullptr;
    LList<unsigned int> ids;
    Status st = ParamSrf::operator()(l, ids);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    float lu = 0.0f, lv = 0.0f;
    unsigned int cv = 0;
    *in >> lu;
    if (!in->good()) return stReadError;
    *in >> lv;
    if (!in->good()) return stReadError;
    *in >> cv;
    if (!in->good()) return stReadError;
    double a[3] = {0.0, 0.0, 0.0};
    *in >> a[0] >> a[1] >> a[2];
    if (!in->good()) return stReadError;
    // A damaged axis is refused rather than normalised.
    const double len2 = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    if (!std::isfinite(len2) || std::fabs(len2 - 1.0) > 1e-6) return stReadError;
    if (!(lu >= 0.0f) || !(lv >= 0.0f)) return stReadError;
    // Older archives hold the origin as a complete point record.
    st = curve_twins::loadRecordPoint<Pt3d, LtPt3d>(l, originP);
    if (st != stOk) return st;
    if (!std::isfinite(originP.x) || !std::isfinite(originP.y) || !std::isfinite(originP.z)) return stReadError;
    // Read as written: normalising again would move the last bits.
    axisP.x = a[0];
    axisP.y = a[1];
    axisP.z = a[2];
    minUTanP = lu;
    minVTanP = lv;
    ids.append(cv);
    LoaderP::from(l)->toUpdateAdd(this, ids);
    return stOk;
}

Status RevSrf::update(Loader* l, LList<unsigned int>& ids)
{
    Status st = ParamSrf::update(l, ids);
    if (st != stOk) return st;
    return wrapped_curve::resolve(l, ids, curveP);
}

void RevSrf::clean()
{
    ParamSrf::clean();
    curveP = nullptr;
}

void RevSrf::getSharedObject(PList<What*>& shared) const
{
    ParamSrf::getSharedObject(shared);
    if (curveP) shared.append(curveP);
}

void RevSrf::repairProfileInterval()
{
    if (!curveP || curveP->isIntervInfinite() || isDomainInfinite()) return;
    const Box2d d = domain();
    if (isCoinc(curveP->t0(), d.v0()) && isCoinc(curveP->t1(), d.v1())) return;
    AuxStorage_removeAll(this);
    // The loader still holds a use of every object it read: the profile is
    // trimmed where it is.
    curveP->trim(d.v0(), d.v1());
    setMaskBBox(smbMaskAndBox);
}

// ---------------------------------------------------------------- evaluation

Vect3d RevSrf::rot(const Vect3d& w, double c, double s) const
{
    const double aw = dot(axisP, w);
    return c * w + s * cross(axisP, w) + ((1.0 - c) * aw) * Vect3d(axisP);
}

Vect3d RevSrf::dRot(const Vect3d& w, double c, double s) const
{
    const Vect3d wp = w - dot(axisP, w) * Vect3d(axisP);
    return -s * wp + c * cross(axisP, w);
}

Vect3d RevSrf::ddRot(const Vect3d& w, double c, double s) const
{
    const Vect3d wp = w - dot(axisP, w) * Vect3d(axisP);
    return -(c * wp + s * cross(axisP, w));
}

Status RevSrf::evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                        Vect3d* suv) const
{
    const double c = std::cos(uv.x), s = std::sin(uv.x);
    const bool needD1 = sv || n || suv;
    Pt3d C;
    Vect3d d1, d2;
    const Status cst = curveP->evalCore(uv.y, &C, needD1 ? &d1 : nullptr, svv ? &d2 : nullptr);
    (void)cst;
    const Vect3d A(axisP);
    const Vect3d D = vec(C) - vec(originP);
    const double m = dot(D, A);
    const Vect3d R = D - m * A;
    const Vect3d W = cross(A, R);
    const double e = error();
    if (p) {
        const Vect3d q = vec(originP) + m * A + c * R + s * W;
        *p = Pt3d(q.x, q.y, q.z, e);
    }
    const Vect3d Su = -s * R + c * W;
    if (su) *su = Su;
    Vect3d Sv;
    if (needD1) Sv = rot(d1, c, s);
    if (sv) *sv = Sv;
    if (suv) *suv = dRot(d1, c, s);
    if (suu) *suu = -(c * R + s * W);
    if (svv) *svv = rot(d2, c, s);
    if (!n) return stOk;
    if (R.sqnorm() < e * e || ucross(Su, Sv, *n) != stOk) return srfUnitNormal(*this, uv, Su, Sv, *n);
    flipNormalBeyondDegenSide(*this, uv, *n);
    return stOk;
}

Status RevSrf::evalPtDers(const Pt2d& uv, Pt3d& P, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const
{
    const double c = std::cos(uv.x), s = std::sin(uv.x);
    Pt3d C;
    Vect3d c1, c2, c3, c4;
    const Status st = curveP->evalPtDers(uv.y, &C, &c1, &c2, &c3, d4 ? &c4 : nullptr);
    if (st != stOk) return st;
    const Vect3d A(axisP);
    const Vect3d D = vec(C) - vec(originP);
    const double m = dot(D, A);
    const Vect3d R = D - m * A;
    const Vect3d W = cross(A, R);
    const Vect3d q = vec(originP) + m * A + c * R + s * W;
    P = Pt3d(q.x, q.y, q.z, error());
    d1[0] = -s * R + c * W;
    d1[1] = rot(c1, c, s);
    d2[0] = -(c * R + s * W);
    d2[1] = dRot(c1, c, s);
    d2[2] = rot(c2, c, s);
    d3[0] = -d1[0];
    d3[1] = ddRot(c1, c, s);
    d3[2] = dRot(c2, c, s);
    d3[3] = rot(c3, c, s);
    if (d4) {
        d4[0] = -d2[0];
        d4[1] = -d2[1];
        d4[2] = ddRot(c2, c, s);
        d4[3] = dRot(c3, c, s);
        d4[4] = rot(c4, c, s);
    }
    return stOk;
}

void RevSrf::hasApproxDers(int* const flags) const { derMarksFromProfile(*curveP, flags); }

// ---------------------------------------------------------------- flags and box

void RevSrf::setMaskBBox(SMBMode mode)
{
    const double e = error();
    const Vect3d A(axisP);
    const Vect3d O = vec(originP);
    if (mode != smbBox) {
        initSrfMask();
        if (curveP->isDegen()) {
            setDegenU0T();
            setDegenU1T();
        }
        Pt3d a, b;
        if (getEnds(*curveP, a, b) == stOk) {
            const Pt3d o(originP.x, originP.y, originP.z);
            if (gkSqDisPtLn(o, axisP, a) < e * e) setDegenV0T();
            if (gkSqDisPtLn(o, axisP, b) < e * e) setDegenV1T();
        }
        if (curveP->isClosed()) setClosedVT();
        const Box2d d = domain();
        if (isCoinc(d.u1() - d.u0(), TWO_PI)) setClosedUT();
    }
    if (mode == smbMask) return;
    const Box2d uvb = getUVBox(1);
    const ParamCv3d* cv = curveP;
    ParamCv3d* trimmed = nullptr;
    if (!curveP->isIntervInfinite() && (greaterThan(uvb.v0(), curveP->t0()) || lowerThan(uvb.v1(), curveP->t1()))) {
        trimmed = ParamCv3d::cast(curveP->clone(0));
        What::initObj(trimmed);
        trimmed->trim(uvb.v0(), uvb.v1());
        cv = trimmed;
    }
    Array<Pt3d> samples(cv->isLine() ? 2 : 8);
    if (cv->isLine()) {
        getEnds(*cv, samples[0], samples[1]);
    } else {
        const Box3d cb = cv->bBox();
        for (int k = 0; k < 8; ++k)
            samples[k] = Pt3d(k & 1 ? cb.x1() : cb.x0(), k & 2 ? cb.y1() : cb.y0(), k & 4 ? cb.z1() : cb.z0());
    }
    Box3d box;
    for (int k = 0; k < samples.length(); ++k) {
        const Vect3d P = vec(samples[k]);
        const Vect3d F = O + dot(P - O, A) * A;
        const Vect3d r = P - F;
        if (r.sqnorm() < e * e) {
            box += Box3d(F.x, F.x, F.y, F.y, F.z, F.z);
            continue;
        }
        const double rad = r.norm();
        const Vers3d i(r);
        Vers3d j;
        uCrossOK(A, r, j);
        Arc3d arc(Pt3d(F.x, F.y, F.z), rad, i, j, uvb.u0(), uvb.u1(), Zoda::epsP);
        box += arc.bBox();
    }
    if (trimmed) What::deleteObj(trimmed);
    if (e > Zoda::epsP) box += e;
    bBox(box);
    const double m = std::max({std::fabs(box.x0()), std::fabs(box.x1()), std::fabs(box.y0()), std::fabs(box.y1()),
                               std::fabs(box.z0()), std::fabs(box.z1())});
    protSetError(std::max(e, Zoda::epsP * (m + 1.0)));
}

// ---------------------------------------------------------------- curves

ParamCv3d* RevSrf::creaIsopCvP(int alongU, double value) const
{
    const double e = error();
    if (alongU) {
        Pt3d P;
        curveP->evalCore(value, &P, nullptr, nullptr);
        const Vect3d A(axisP), O = vec(originP);
        const Vect3d F = O + dot(vec(P) - O, A) * A;
        const Vect3d R = vec(P) - F;
        if (R.sqnorm() < e * e) return gkCreaDegenCv(P);
        Vers3d j;
        uCrossOK(A, R, j);
        const Box2d d = domain();
        return new Arc3d(Pt3d(F.x, F.y, F.z, e), R.norm(), Vers3d(R), j, d.u0(), d.u1(), e);
    }
    ParamCv3d* c = ParamCv3d::cast(curveP->clone(0));
    c->setError(e);
    if (std::fabs(value) >= 2.220446e-12) c->rotate(AppVect3d(Vect3d(axisP), Pt3d(originP.x, originP.y, originP.z)), value);
    return c;
}

ParamCv3d* RevSrf::creaOrigEdge(int side) const
{
    const Box2d d = domain();
    ParamCv3d* c = nullptr;
    switch (side) {
    case 0: c = creaIsopCvP(1, d.v0()); break;
    case 1: c = creaIsopCvP(0, d.u1()); break;
    case 2: c = creaIsopCvP(1, d.v1()); break;
    case 3: c = creaIsopCvP(0, d.u0()); break;
    default: return nullptr;
    }
    if (c && side >= 2) c->reverse();
    return c;
}

// ---------------------------------------------------------------- trimming and transformations

Status RevSrf::trimOrExt(const Box2d& box, int flag)
{
    if (!gkIsAngIntvAdj(box.u0(), box.u1())) return stTrimFailed;
    AuxStorage_removeAll(this);
    double a0 = box.u0(), a1 = box.u1();
    gkAdjAngInterv(a0, a1);
    What::cloneIfUsedTwice(curveP, 1);
    Status st = curveP->trim(box.v0(), box.v1());
    if (st != stOk) return st;
    const double t0 = curveP->t0(), t1 = curveP->t1();
    const Vect2d shift(a0 - box.u0(), t0 - box.v0());
    const bool none = a0 == box.u0() && t0 == box.v0();
    st = trimOrExtPlim(Box2d(a0, a1, t0, t1), flag, none ? nullptr : &shift);
    setMaskBBox(smbMaskAndBox);
    return st;
}

void RevSrf::move(const Mot3d& m)
{
    AuxStorage_removeAll(this);
    curveP->move(m);
    axisP.move(m);
    Pt3d o(originP.x, originP.y, originP.z);
    o.move(m);
    originP = LtPt3d(o.x, o.y, o.z);
    calcAndSetBBox();
}

void RevSrf::transl(const Vect3d& t)
{
    AuxStorage_removeAll(this);
    curveP->transl(t);
    originP = LtPt3d(originP.x + t.x, originP.y + t.y, originP.z + t.z);
    translBBoxAdjErr(t);
}

void RevSrf::transf(const Transf3d& t)
{
    AuxStorage_removeAll(this);
    curveP->transf(t);
    const Vect3d a = t(Vect3d(axisP));
    axisP = isCoinc(t.det3x3(), -1.0) ? Vers3d(-a) : Vers3d(a);
    const Pt3d o = t(Pt3d(originP.x, originP.y, originP.z));
    originP = LtPt3d(o.x, o.y, o.z);
    calcAndSetBBox();
}

Status RevSrf::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    AuxStorage_removeAll(this);
    const Box2d d = domain();
    const double oldSpan = d.v1() - d.v0();
    curveP->scale(f);
    const double t0 = curveP->t0(), t1 = curveP->t1();
    domain(Box2d(d.u0(), d.u1(), t0, t1));
    originP = LtPt3d(originP.x * f, originP.y * f, originP.z * f);
    scaleBBox(f);
    protSetError(Geom::correctErr(f * error()));
    minUTanP = static_cast<float>(minUTanP * f);
    if (t1 - t0 != 0.0) minVTanP = static_cast<float>(minVTanP * (oldSpan / (t1 - t0)));
    return stOk;
}

Geom3d* RevSrf::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    if (isCoinc(f.x, f.y) && isCoinc(f.x, f.z)) return scaleUniformClone3d(*this, f);
    const Vect3d A(axisP);
    const bool alongX = cross(A, Vect3d(1, 0, 0)).sqnorm() < 1e-10 && f.y == 1.0 && f.z == 1.0;
    const bool alongY = cross(A, Vect3d(0, 1, 0)).sqnorm() < 1e-10 && f.x == 1.0 && f.z == 1.0;
    const bool alongZ = isParal(A, Vect3d(0, 0, 1), 1e-5) && f.x == 1.0 && f.y == 1.0;
    if (!(alongX || alongY || alongZ)) return scaleViaNurbs(*this, f, st);
    Status cst = stOk;
    Geom3d* g = curveP->scale(f, &cst);
    ParamCv3d* cv = g ? ParamCv3d::cast(g) : nullptr;
    if (!cv) {
        if (g) What::delIfUnusd(g);
        if (st) *st = cst != stOk ? cst : stFailure;
        return nullptr;
    }
    const Box2d d = domain();
    RevSrf* r = new RevSrf(axisP, cv, d.u0(), d.u1(),
                           Pt3d(originP.x * f.x, originP.y * f.y, originP.z * f.z));
    if (plimP) {
        const int keep = curveP->constTanLen() && cv->constTanLen();
        if (plimAsTab.plimAs) plimAsTab.plimAs(this, r, keep, nullptr);
        r->calcAndSetBBox();
        minTanLens(*r, r->minUTanP, r->minVTanP);
    }
    return r;
}

// ---------------------------------------------------------------- shape queries

void RevSrf::apprLenAng(double& lenU, double& lenV, double& angU, double& angV) const
{
    const Box2d b = getUVBox(1);
    const int n = curveP->isLine() ? 2 : 5;
    // The samples are written into the array, which must hold them.
    Array<Pt3d> pts(n);
    const Interval range(b.v0(), b.v1());
    evalCvPts(*curveP, n, pts, &range, 0);
    angU = b.u1() - b.u0();
    const Pt3d o(originP.x, originP.y, originP.z);
    double sum = 0.0;
    for (int k = 0; k < pts.length(); ++k) sum += std::sqrt(gkSqDisPtLn(o, axisP, pts[k]));
    lenU = sum * angU / n;
    if (curveP->isLine()) {
        lenV = curveP->length();
        angV = 0.0;
    } else {
        polylineLenAng(pts, error(), lenV, angV);
    }
}

int RevSrf::computeSrfAxis(Line3d& axis, Vers3d& ref, double& a, double& b, double* c) const
{
    const Box2d d = getUVBox(0);
    const double half = 0.5 * std::sqrt((d.u1() - d.u0()) * (d.u1() - d.u0()) + (d.v1() - d.v0()) * (d.v1() - d.v0()));
    axis = Line3d(Pt3d(originP.x, originP.y, originP.z), axisP, half, Zoda::epsP, 0.0);
    const double t0 = curveP->t0(), t1 = curveP->t1();
    Pt3d P;
    curveP->evalCore(0.4 * t1 + 0.6 * t0, &P, nullptr, nullptr);
    const Vect3d D = vec(P) - vec(originP);
    const Vect3d r = D - dot(D, Vect3d(axisP)) * Vect3d(axisP);
    Vect3d u;
    if (unit(r, u) == stOk) ref = Vers3d(u);
    a = b = 0.0;
    if (c) *c = 0.0;
    return 1;
}

int RevSrf::isRuledV(int, Vers3d* dir) const
{
    if (!curveP->isLine()) return 0;
    if (!dir) return 1;
    Pt3d p;
    Vect3d t;
    curveP->evalCore(0.5 * (curveP->t0() + curveP->t1()), &p, &t, nullptr);
    Vect3d u;
    if (unit(t, u) != stOk) return 0;
    *dir = Vers3d(u);
    return cross(u, Vect3d(axisP)).sqnorm() < Geom::tol() * Geom::tol();
}

void RevSrf::discont(List<double>&, List<double>& vs, SharpType type) const { curveP->sharpPts(vs, type); }

Status RevSrf::setVEvSpan(double v) const { return curveP->setEvSpan(v); }

void RevSrf::unsetVEvSpan() const { curveP->unsetEvSpan(); }

int RevSrf::constTanLen() const { return curveP->constTanLen() ? 2 : 0; }

PlaneTest RevSrf::isPlanarWithCoef(PlaneData& pl) const
{
    const Vect3d A(axisP);
    switch (curveP->isPlanarWithCoef(pl)) {
    case ptPlanar:
        if (!(cross(pl.normal(), A).sqnorm() < Geom::angTol() * Geom::angTol())) return ptNotPlanar;
        break;
    case ptStraight: {
        const double tm = 0.5 * (curveP->t0() + curveP->t1());
        Pt3d P;
        Vect3d T;
        curveP->evalCore(tm, &P, &T, nullptr);
        Vect3d u;
        if (unit(T, u) != stOk || !(std::fabs(dot(A, u)) < Geom::angTol())) return ptNotPlanar;
        pl = PlaneData(P, axisP, 0.0);
        break;
    }
    case ptDegenerate: {
        Pt3d a, b;
        getEnds(*curveP, a, b);
        pl = PlaneData(a, axisP, 0.0);
        break;
    }
    default: return ptNotPlanar;
    }
    if (isMoved()) pl.move(motion());
    orientPlaneLikeSrf(*this, pl);
    return ptPlanar;
}

int RevSrf::extOverlapsP(const ParamSrf& other) const
{
    const RevSrf* o = RevSrf::cast(&other);
    if (!o) return 0;
    Line3d la, lb;
    Vers3d ra, rb;
    double a, b;
    computeSrfAxis(la, ra, a, b, nullptr);
    o->computeSrfAxis(lb, rb, a, b, nullptr);
    if (la.getDesc() != lb.getDesc() || !la.extOverlaps(lb)) return 0;
    const double ang = theta(rb, ra, Vect3d(axisP));
    ParamCv3d* c = ParamCv3d::cast(o->curveP->clone(0));
    What::initObj(c);
    c->rotate(AppVect3d(Vect3d(axisP), Pt3d(originP.x, originP.y, originP.z)), ang);
    const int r = curveP->getDesc() == c->getDesc() && c->extOverlaps(*curveP);
    What::deleteObj(c);
    return r;
}

// ---------------------------------------------------------------- rational form

CPntSrf* RevSrf::convToNurbs(double tol, Status& st, double& err, int maxU, int maxV, int generic) const
{
    if (generic) return ParamSrf::convToNurbs(tol, st, err, maxU, maxV, generic);
    if (maxU == 0) maxU = 100;
    if (maxV == 0) maxV = 100;
    const Box2d d = domain();
    Array<double> aknots, aw;
    Array<Pt3d> apts;
    gkUnitArcNurbs(isClosedU(), d.u1() - d.u0(), aknots, apts, aw);
    if (maxU < apts.length()) return ParamSrf::convToNurbs(tol, st, err, maxU, maxV, 0);
    CPntCv3d* cv = curveP->convToNurbs(tol, st, 0, maxV, &err);
    if (!cv || (st != stOk && st != stFitTolerance)) {
        if (cv) What::delIfUnusd(cv);
        if (st == stOk) st = stConvToNurbsFailed;
        return nullptr;
    }
    What::initObj(cv);
    const Status cvSt = st;
    Array<Pt3d> pts;
    cv->getCtrlPts(pts);
    Array<double> w;
    const bool rational = cv->getWeights(w);
    const int nr = pts.length(), nc = apts.length();
    BiArray<Pt3d> net(nr, nc);
    BiArray<double> weights(nr, nc);
    const double e = error();
    const Vect3d A(axisP), O = vec(originP);
    const double c0 = std::cos(d.u0()), s0 = std::sin(d.u0());
    Status res = stOk;
    for (int i = 0; i < nr && res == stOk; ++i) {
        const Vect3d Q = O + rot(vec(pts[i]) - O, c0, s0);
        const Vect3d D = Q - O;
        const double h = dot(D, A);
        const Vect3d R = D - h * A;
        const double r = R.norm();
        const double wi = rational ? w[i] : 1.0;
        if (e > r) {
            for (int j = 0; j < nc; ++j) {
                net(i, j) = Pt3d(Q.x, Q.y, Q.z);
                weights(i, j) = wi * aw[j];
            }
            continue;
        }
        const Vect3d X = R / r;
        Vers3d Y;
        if (ucross(A, X, Y) != stOk) {
            res = stFailure;
            break;
        }
        const Vect3d ctr = O + h * A;
        for (int j = 0; j < nc; ++j) {
            const Vect3d q = ctr + (apts[j].x * r) * X + (apts[j].y * r) * Vect3d(Y);
            net(i, j) = Pt3d(q.x, q.y, q.z);
            weights(i, j) = wi * aw[j];
        }
    }
    CPntSrf* out = nullptr;
    if (res == stOk) {
        // The arc's knots run over [0, 1]; they are laid over the angle
        // range so that the rational form keeps the domain.
        Array<double> ku(aknots.length());
        for (int k = 0; k < aknots.length(); ++k) ku[k] = d.u0() + aknots[k] * (d.u1() - d.u0());
        Array<double> kv;
        cv->getKnots(kv);
        out = new CPntSrf(2, cv->n(), net, ku, kv, &weights, std::max(static_cast<double>(cv->error()), e));
        st = cvSt == stFitTolerance ? stFitTolerance : stOk;
    } else {
        st = res;
    }
    What::deleteObj(cv);
    return out;
}

// Older archives could hold a profile whose interval no longer matched the
// surface's v range.
void gkRepairRevSrfProfile(What* w)
{
    if (RevSrf* s = RevSrf::cast(w)) s->repairProfileInterval();
}

// ---------------------------------------------------------------- projection

namespace {

RevSrf::ProjEngine revProjEngine = nullptr;

} // namespace

void RevSrf::registerProjEngine(ProjEngine f) { revProjEngine = f; }

Status RevSrf::proj(const Pt3d& P, PSPt& res, const PtUV* guess, PSMode mode, double) const
{
    if (!guess && revProjEngine && GkEventVersion::getCurr() > 50 && (mode == psmDomain || mode == psmExtended)) {
        const Status st = revProjEngine(*this, P, res, mode);
        if (st != stNotComputed) return st;
    }
    return ParamSrf::proj(P, res, guess, mode, 0.0);
}

Status RevSrf::proj(const Pt3d& P, PSPt& res, SrfUVN& frame, const PtUV* guess, PSMode mode) const
{
    if (!guess && revProjEngine && GkEventVersion::getCurr() > 50 && (mode == psmDomain || mode == psmExtended)) {
        const Status st = revProjEngine(*this, P, res, mode);
        if (st == stOk || st == 9002) {
            Pt3d S;
            evalCore(res.uv.pt2d(), &S, &frame.n, &frame.su, &frame.sv, nullptr, nullptr, nullptr);
        }
        if (st != stNotComputed) return st;
    }
    return ParamSrf::proj(P, res, frame, guess, mode);
}
