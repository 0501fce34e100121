#include "kernel/surfaces/blend_srf.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ostream>

#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/box.h"
#include "kernel/base/curvature_helpers.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/event_version.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/kernel_output.h"
#include "kernel/base/loader.h"
#include "kernel/base/loader_state.h"
#include "kernel/base/ps_pt.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/surface_curvature.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/srf_class_helpers.h"
#include "kernel/nurbs/nurbs_compat.h"
#include "kernel/surfaces/srf_utils.h"

namespace {

GkLoadRegistration regBlendSrf(clBlendSrf, &gkLoadNew<BlendSrf>);

constexpr double kEps = 2.220446049250313e-12;

// The curve parameter of a normalised value (an unbounded interval counts
// as the largest doubles).
double cvPar(const ParamCv3d& c, double s) { return c.t0() * (1.0 - s) + c.t1() * s; }
double cvPar(const ParamCv2d& c, double s) { return c.t0() * (1.0 - s) + c.t1() * s; }
double cvLen(const ParamCv3d& c) { return c.t1() - c.t0(); }

Vect3d vec(const Pt3d& a) { return Vect3d(a.x, a.y, a.z); }

// |a - b|^2 < ((m + 1) kEps)^2, m the largest absolute coordinate of a.
bool coinc(const Pt3d& a, const Pt3d& b)
{
    const double t = relEps(a, kEps);
    return (a - b).sqnorm() < t * t;
}

bool unitOf(const Vect3d& v, Vect3d& out)
{
    const double n = v.norm();
    if (!(n > 0.0) || !std::isfinite(n)) return false;
    out = v / n;
    return true;
}

bool isZeroVec(const Vect3d& v) { return v.sqnorm() < kEps * kEps; }

// Quintic Hermite basis and its first two derivatives.
void hermite5(double u, double h[6], double d1[6], double d2[6])
{
    const double w = 1.0 - u;
    h[0] = w * w * w * (6 * u * u + 3 * u + 1);
    h[1] = u * w * w * w * (3 * u + 1);
    h[2] = 0.5 * u * u * w * w * w;
    h[3] = 0.5 * u * u * u * w * w;
    h[4] = -u * u * u * w * (4 - 3 * u);
    h[5] = 1.0 - h[0];
    d1[0] = -30 * u * u * w * w;
    d1[1] = -w * w * (3 * u - 1) * (5 * u + 1);
    d1[2] = -2.5 * u * w * w * (u - 0.4);
    d1[3] = 2.5 * u * u * (u - 0.6) * (u - 1);
    d1[4] = u * u * (2 - 3 * u) * (5 * u - 6);
    d1[5] = 30 * u * u * w * w;
    d2[0] = -60 * u * (2 * u - 1) * (u - 1);
    d2[1] = -12 * u * (5 * u - 3) * (u - 1);
    d2[2] = (1 - 8 * u + 10 * u * u) * w;
    d2[3] = u * (3 - 12 * u + 10 * u * u);
    d2[4] = 12 * u * (5 * u - 2) * w;
    d2[5] = 60 * u * (2 * u - 1) * (u - 1);
}

// The frame of a circular cross-section at v (the first evaluation
// variant): spring and center points, f1 = unit(r1), the plane normal n,
// f2 = unit(n x f1), the angle and the side s of the normal; regular is
// false when two of the points coincide or the radii are parallel.
struct ArcFrame {
    Pt3d P1, P2, C;
    Vect3d D1, D2, r1, r2, f1, f2, n;
    double theta = 0.0, s = 1.0;
    bool regular = false;
};

ArcFrame arcFrame(const ParamCv3d& center, const ParamCv3d& s1, const ParamCv3d& s2, double v)
{
    ArcFrame a;
    s1.evalCore(cvPar(s1, v), &a.P1, &a.D1, nullptr);
    s2.evalCore(cvPar(s2, v), &a.P2, &a.D2, nullptr);
    center.evalCore(cvPar(center, v), &a.C, nullptr, nullptr);
    a.r1 = a.P1 - a.C;
    a.r2 = a.P2 - a.C;
    a.regular = !coinc(a.P1, a.C) && !coinc(a.P1, a.P2) && !coinc(a.P2, a.C) && unitOf(a.r1, a.f1) &&
                unitOf(cross(a.f1, a.r2), a.n);
    if (!a.regular) return a;
    a.theta = std::acos(std::clamp(dot(a.f1, a.r2) / a.r2.norm(), -1.0, 1.0));
    const Vect3d& D = isZeroVec(a.D1) ? a.D2 : a.D1;
    a.s = dot(a.n, D) > 0.0 ? 1.0 : -1.0;
    unitOf(cross(a.n, a.f1), a.f2);
    return a;
}

}  // namespace

// ------------------------------------------------------------ construction

BlendSrf::BlendSrf(const ParamCv3d* center, const ParamCv3d* spring1, const ParamCv3d* spring2, BlendType type,
                   double offset, int isConst, double weight)
    : BoxData<ParamSrf>(), weightP(static_cast<float>(weight)), offsetP(offset), typeP(type),
      flagsP(isConst ? flConst : 0)
{
    domain(Box2d(0.0, 1.0, 0.0, 1.0));
    if (GkEventVersion::getCurr() > 42) flagsP |= flVariant2;
    What::assignObj(centerP, const_cast<ParamCv3d*>(center));
    What::assignObj(spring1P, const_cast<ParamCv3d*>(spring1));
    What::assignObj(spring2P, const_cast<ParamCv3d*>(spring2));
    computeTanLens();
    if (typeP == btCurvCont) {
        // Whether the surface under each spring curve is planar, asked with
        // an error no larger than a tenth of the tolerance.
        const ParamCv3d* springs[2] = {spring1P, spring2P};
        const std::int32_t bits[2] = {flPlanar1, flPlanar2};
        for (int i = 0; i < 2; ++i) {
            const CvOnSrf* c = CvOnSrf::cast(springs[i]);
            if (!c || !c->surf()) continue;
            ParamSrf* s = const_cast<ParamSrf*>(c->surf());
            const double old = s->error();
            const double lim = 0.1 * Geom::tol();
            if (old > lim) s->setError(lim);
            const bool planar = s->isPlanar() == ptPlanar;
            if (old > lim) s->setError(old);
            if (planar) flagsP |= bits[i];
        }
    }
    setMaskBBox(smbMaskAndBox);
}

BlendSrf::BlendSrf(Loader* l, Status& st) : BoxData<ParamSrf>() { st = (*this)(l); }

BlendSrf::BlendSrf(const BlendSrf& o, int mode)
    : BoxData<ParamSrf>(o, mode), weightP(o.weightP), offsetP(o.offsetP), typeP(o.typeP), flagsP(o.flagsP),
      minUP(o.minUP), minVP(o.minVP)
{
    const ParamCv3d* src[3] = {o.centerP, o.spring1P, o.spring2P};
    ParamCv3d** dst[3] = {&centerP, &spring1P, &spring2P};
    for (int i = 0; i < 3; ++i) {
        ParamCv3d* c = const_cast<ParamCv3d*>(src[i]);
        if (c && mode != 1) c = ParamCv3d::cast(c->clone(mode));
        What::assignObj(*dst[i], c);
    }
    if (o.law1P) law1P = ParamCv2d::cast(What::initObj(o.law1P->clone(0)));
    if (o.law2P) law2P = ParamCv2d::cast(What::initObj(o.law2P->clone(0)));
}

What* BlendSrf::clone(int mode) const
{
    if (What* done = cloneOrGetAlreadyClonedSh(mode)) return done;
    return new BlendSrf(*this, mode);
}

BlendSrf& BlendSrf::operator=(const BlendSrf& o)
{
    if (this == &o) return *this;
    dropCaches();
    BoxData<ParamSrf>::operator=(o);
    What::assignObj(centerP, o.centerP);
    What::assignObj(spring1P, o.spring1P);
    What::assignObj(spring2P, o.spring2P);
    weightP = o.weightP;
    typeP = o.typeP;
    offsetP = o.offsetP;
    flagsP = o.flagsP;
    minUP = o.minUP;
    minVP = o.minVP;
    What::deleteObj(law1P);
    What::deleteObj(law2P);
    law1P = o.law1P ? ParamCv2d::cast(What::initObj(o.law1P->clone(0))) : nullptr;
    law2P = o.law2P ? ParamCv2d::cast(What::initObj(o.law2P->clone(0))) : nullptr;
    return *this;
}

BlendSrf::~BlendSrf()
{
    What::deleteObj(centerP);
    What::deleteObj(spring1P);
    What::deleteObj(spring2P);
    What::deleteObj(law1P);
    What::deleteObj(law2P);
    dropCaches();
}

void BlendSrf::clean()
{
    ParamSrf::clean();
    centerP = spring1P = spring2P = nullptr;
}

void BlendSrf::dropCaches() { AuxStorage_removeAll(this); }

void BlendSrf::computeTanLens()
{
    float lu = 0.0f, lv = 0.0f;
    if (centerP && spring1P && spring2P) minTanLens(*this, lu, lv);
    minUP = lu;
    minVP = lv;
}

// ----------------------------------------------------------------- queries

int BlendSrf::invariant() const
{
    if (!centerP || !spring1P || !spring2P) return 0;
    if (!ParamSrf::invariant()) return 0;
    if (!centerP->isUsed() || !spring1P->isUsed() || !spring2P->isUsed()) return 0;
    const double e = std::max({centerP->error(), spring1P->error(), spring2P->error()});
    if (e > error()) return 0;
    if (!(weightP >= 0.0f && weightP <= 1.0f)) return 0;
    if (offsetP != 0.0 && !(isConst() && typeP == btCircular)) return 0;
    return minUP >= 0.0f && minVP >= 0.0f;
}

void BlendSrf::print(std::ostream& os) const
{
    ParamSrf::print(os);
    if (centerP) centerP->print(os);
    if (spring1P) spring1P->print(os);
    if (spring2P) spring2P->print(os);
    os << weightP << offsetP << static_cast<int>(typeP) << flagsP << minUP << minVP
       << static_cast<const void*>(law1P) << static_cast<const void*>(law2P);
}

void BlendSrf::accept(GkVisitor& v) const { v.visitBlendSrf(this); }

void BlendSrf::accept(GkVisitor& v)
{
    dropCaches();
    v.visitBlendSrf(this);
}

void BlendSrf::getSharedObject(PList<What*>& shared) const
{
    ParamSrf::getSharedObject(shared);
    shared.append(centerP);
    shared.append(spring1P);
    shared.append(spring2P);
}

void BlendSrf::offset(double d)
{
    dropCaches();
    offsetP = d;
    computeTanLens();
    setMaskBBox(smbMaskAndBox);
}

void BlendSrf::setLaws(ParamCv2d* laws[2])
{
    if (typeP != btCurvCont) return;
    What::deleteObj(law1P);
    What::deleteObj(law2P);
    law1P = laws[0] ? ParamCv2d::cast(What::initObj(laws[0])) : nullptr;
    law2P = laws[1] ? ParamCv2d::cast(What::initObj(laws[1])) : nullptr;
    dropCaches();
}

void BlendSrf::getLaws(ParamCv2d* laws[2]) const
{
    laws[0] = laws[1] = nullptr;
    if (typeP != btCurvCont) return;
    if (law1P) laws[0] = ParamCv2d::cast(law1P->clone(0));
    if (law2P) laws[1] = ParamCv2d::cast(law2P->clone(0));
}

int BlendSrf::isRuledU(int flag, Vers3d* dir) const
{
    if (typeP != btChamfer) return 0;
    if (dir && flag && spring1P->isLine() && spring2P->isLine()) return ParamSrf::isRuledU(1, dir);
    return 1;
}

int BlendSrf::isRuledV(int, Vers3d* dir) const
{
    if (!spring1P->isLine() || !spring2P->isLine()) return 0;
    if (!dir) return 1;
    Vect3d d1, d2;
    if (spring1P->evalCore(cvPar(*spring1P, 0.5), nullptr, &d1, nullptr) != stOk) return 0;
    if (spring2P->evalCore(cvPar(*spring2P, 0.5), nullptr, &d2, nullptr) != stOk) return 0;
    Vect3d u1;
    if (!unitOf(d1, u1)) return 0;
    *dir = Vers3d(u1);
    return isParal(d1, d2, Geom::tol());
}

PlaneTest BlendSrf::isPlanarWithCoef(PlaneData& pl) const
{
    if (typeP != btChamfer) return ptNotPlanar;
    return ParamSrf::isPlanarWithCoef(pl);
}

Status BlendSrf::setVEvSpan(double v) const
{
    const ParamCv3d* cs[3] = {spring1P, spring2P, centerP};
    for (const ParamCv3d* c : cs) {
        const Status st = c->setEvSpan(cvPar(*c, v));
        if (st != stOk) return st;
    }
    return stOk;
}

void BlendSrf::unsetVEvSpan() const
{
    centerP->unsetEvSpan();
    spring2P->unsetEvSpan();
    spring1P->unsetEvSpan();
}

void BlendSrf::hasApproxDers(int* const f) const
{
    for (int k = 0; k < 11; ++k) f[k] = 0;
    if (typeP == btCircular) {
        if (!(flagsP & flVariant2)) f[1] = 1;
    } else if (typeP == btCurvCont) {
        f[1] = f[5] = f[8] = 1;
    } else {
        return;
    }
    for (int k : {3, 4, 6, 7, 9, 10}) f[k] = 1;
}

// ---------------------------------------------------------- transformations

void BlendSrf::move(const Mot3d& m)
{
    dropCaches();
    centerP->move(m);
    spring1P->move(m);
    spring2P->move(m);
    calcAndSetBBox();
}

void BlendSrf::transl(const Vect3d& t)
{
    centerP->transl(t);
    spring1P->transl(t);
    spring2P->transl(t);
    translBBoxAdjErr(t);
    dropCaches();
}

void BlendSrf::transf(const Transf3d& t)
{
    dropCaches();
    centerP->transf(t);
    spring1P->transf(t);
    spring2P->transf(t);
    if (offsetP != 0.0) offsetP *= t.det3x3();
    calcAndSetBBox();
}

Status BlendSrf::scale(double s)
{
    if (!insInTransfSet()) return stRefused;
    dropCaches();
    centerP->scale(s);
    spring1P->scale(s);
    spring2P->scale(s);
    offsetP *= s;
    minUP = static_cast<float>(minUP * s);
    minVP = static_cast<float>(minVP * s);
    scaleBBox(s);
    protSetError(Geom::correctErr(s * error()));
    return stOk;
}

// -------------------------------------------------------------- evaluation

Status BlendSrf::evalCore(const Pt2d& uv, Pt3d* P, Vers3d* N, Vect3d* Su, Vect3d* Sv, Vect3d* Suu, Vect3d* Svv,
                          Vect3d* Suv) const
{
    if (!centerP || !spring1P || !spring2P) return stFailure;
    switch (typeP) {
    case btChamfer: return evalChamfer(uv, P, N, Su, Sv, Suu, Svv, Suv);
    // The curvature-continuous type has one evaluation, whichever variant
    // its flags select.
    case btCurvCont: return evalG2(uv, P, N, Su, Sv, Suu, Svv, Suv);
    case btCircular:
        return (flagsP & flVariant2) ? evalV2(uv, P, N, Su, Sv, Suu, Svv, Suv)
                                     : evalV1(uv, P, N, Su, Sv, Suu, Svv, Suv);
    default: return stFailure;
    }
}

// unit(Su x Sv) with the orientation correction; the fallback normal when
// the product vanishes.
Status BlendSrf::crossNormal(const Pt2d& uv, const Vect3d& su, const Vect3d& sv, Vers3d& n) const
{
    Vers3d nn;
    if (ucross(su, sv, nn) == stOk) {
        flipNormalBeyondDegenSide(*this, uv, nn);
        n = nn;
        return stOk;
    }
    return srfUnitNormal(*this, uv, su, sv, n);
}

Status BlendSrf::degenNormal(const Pt2d& uv, const Vect3d& D1, const Vect3d& D2, Vers3d& n) const
{
    Vers3d nn;
    if (ucross(D1, D2, nn) != stOk) {
        BlendSrf* self = const_cast<BlendSrf*>(this);
        const double off = offsetP;
        self->offsetP = 0.0;
        Vect3d su, sv;
        evalCore(uv, nullptr, nullptr, &su, &sv, nullptr, nullptr, nullptr);
        const Status st = srfUnitNormal(*this, uv, su, sv, nn);
        self->offsetP = off;
        if (st != stOk) return stNoConvergence;
    }
    if (uv.y < 0.5) nn = Vers3d(-nn.x, -nn.y, -nn.z);
    n = nn;
    return stOk;
}

Status BlendSrf::evalV1(const Pt2d& uv, Pt3d* P, Vers3d* N, Vect3d* Su, Vect3d* Sv, Vect3d* Suu, Vect3d* Svv,
                        Vect3d* Suv) const
{
    const double u = uv.x, v = uv.y;
    if (Svv) gkEvalSrfDer(*this, uv, 1, 2, *Svv);
    if (Suv) gkEvalSrfDer(*this, uv, -1, 2, *Suv);
    const bool byCross = N && (Sv || !isConst());
    Vect3d svLoc;
    if (Sv || byCross) gkEvalSrfDer(*this, uv, 1, 1, svLoc);
    if (Sv) *Sv = svLoc;
    if (!P && !N && !Su && !Suu) return stOk;
    const ArcFrame a = arcFrame(*centerP, *spring1P, *spring2P, v);
    const Pt3d &P1 = a.P1, &P2 = a.P2, &C = a.C;
    const Vect3d &D1 = a.D1, &D2 = a.D2, &f1 = a.f1, &f2 = a.f2, &r1 = a.r1, &r2 = a.r2;
    Vect3d su;
    if (a.regular) {
        const double theta = a.theta, s = a.s;
        const double c = std::cos(u * theta), sn = std::sin(u * theta);
        Vect3d R;
        unitOf(f1 * c + f2 * sn, R);
        const double rho = r1.norm() + u * (r2.norm() - r1.norm()) + s * offsetP;
        if (P) *P = Pt3d(C.x + rho * R.x, C.y + rho * R.y, C.z + rho * R.z, error());
        su = (f2 * c - f1 * sn) * (rho * theta);
        if (Su) *Su = su;
        if (N && !byCross) {
            Vers3d nn(R * s);
            const Box2d d = domain();
            if ((isDegenV0() && v < d.v0()) || (isDegenV1() && v > d.v1())) nn = Vers3d(-nn.x, -nn.y, -nn.z);
            *N = nn;
        }
        if (Suu) *Suu = R * (-rho * theta * theta);
    } else {
        Pt3d mid((P1.x + P2.x) / 2, (P1.y + P2.y) / 2, (P1.z + P2.z) / 2, std::max(P1.error(), P2.error()));
        su = Vect3d(0, 0, 0);
        if (Su) *Su = su;
        if (Suu) *Suu = Vect3d(0, 0, 0);
        if (offsetP != 0.0 || (N && isConst())) {
            Vers3d nn;
            if (degenNormal(uv, D1, D2, nn) != stOk) return stNoConvergence;
            if (N) *N = nn;
            if (offsetP != 0.0 && P) mid = Pt3d(mid.x + offsetP * nn.x, mid.y + offsetP * nn.y, mid.z + offsetP * nn.z, mid.error());
            if (P) *P = mid;
            return stOk;
        }
        if (P) *P = mid;
    }
    if (byCross) return crossNormal(uv, su, svLoc, *N);
    return stOk;
}

Status BlendSrf::evalV2(const Pt2d& uv, Pt3d* P, Vers3d* N, Vect3d* Su, Vect3d* Sv, Vect3d* Suu, Vect3d* Svv,
                        Vect3d* Suv) const
{
    const double u = uv.x, v = uv.y;
    if (Svv) {
        const Status st = gkEvalSrfDer(*this, uv, 1, 2, *Svv);
        if (st != stOk) return st;
    }
    if (Suv) {
        const Status st = gkEvalSrfDer(*this, uv, -1, 2, *Suv);
        if (st != stOk) return st;
    }
    const bool needSv = Sv || N;
    if (!P && !N && !Su && !Suu && !Sv) return stOk;
    Pt3d P1, P2, C;
    Vect3d D1, D2, Ct;
    spring1P->evalCore(cvPar(*spring1P, v), &P1, &D1, nullptr);
    spring2P->evalCore(cvPar(*spring2P, v), &P2, &D2, nullptr);
    centerP->evalCore(cvPar(*centerP, v), &C, needSv ? &Ct : nullptr, nullptr);
    const Vect3d r1 = P1 - C, r2 = P2 - C, J = cross(r1, r2);
    const double l1s = r1.sqnorm(), l2s = r2.sqnorm(), Js = J.sqnorm();
    int kind = 0;
    if (coinc(P1, C) || coinc(P1, P2) || coinc(P2, C)) kind = 1;
    else if (Js < kEps * l1s * l2s) kind = 2;
    Vect3d su, sv;
    double s = 0.0;
    Vect3d R;
    if (kind == 0) {
        const double l1 = std::sqrt(l1s), l2 = std::sqrt(l2s), Jl = std::sqrt(Js), d12 = dot(r1, r2);
        const Vect3d f1 = r1 / l1;
        const Vect3d f2 = (r2 * l1s - r1 * d12) / (Jl * l1);
        double c = 0.0;
        if (offsetP != 0.0 || N) {
            const Vect3d& D = isZeroVec(D1) ? D2 : D1;
            if (dot(J, D) > 0.0) { s = 1.0; c = offsetP; }
            else { s = -1.0; c = -offsetP; }
        }
        const double theta = std::atan2(Jl, d12), delta = l2 - l1, rho = l1 + u * delta + c;
        const double cs = std::cos(u * theta), sn = std::sin(u * theta);
        R = f1 * cs + f2 * sn;
        if (P) *P = Pt3d(C.x + rho * R.x, C.y + rho * R.y, C.z + rho * R.z, error());
        su = f1 * (delta * cs - rho * theta * sn) + f2 * (rho * theta * cs + delta * sn);
        if (Su) *Su = su;
        if (needSv) {
            const double L1 = cvLen(*spring1P), L2 = cvLen(*spring2P), LC = cvLen(*centerP);
            const Vect3d Cd = Ct * LC, rd1 = D1 * L1 - Cd, rd2 = D2 * L2 - Cd;
            const double a11 = dot(rd1, r1), a12 = dot(rd1, r2), a21 = dot(rd2, r1), a22 = dot(rd2, r2);
            const double sig = a12 + a21;
            const Vect3d f1d = (rd1 - r1 * (a11 / l1s)) / l1;
            const Vect3d f2d = (rd2 * l1s - rd1 * d12 + r2 * (2 * a11) - r1 * sig) / (Jl * l1) -
                               f2 * ((l1s * (a22 * l1s + a11 * l2s - sig * d12) + a11 * Js) / (Js * l1s));
            const double thd = ((a22 / l2s + a11 / l1s) * d12 - a21 - a12) / Jl;
            const Vect3d Rd = f1d * cs + f2d * sn + (f2 * cs - f1 * sn) * (u * thd);
            const double rhod = (1 - u) * a11 / l1 + u * a22 / l2;
            sv = Cd + R * rhod + Rd * rho;
            if (Sv) *Sv = sv;
        }
        if (Suu)
            *Suu = f2 * (2 * theta * delta * cs - rho * theta * theta * sn) -
                   f1 * (rho * theta * theta * cs + 2 * theta * delta * sn);
    } else {
        Pt3d Q = P1 + (P2 - P1) * u;
        if (needSv) {
            const Status st = gkEvalSrfDer(*this, uv, 1, 1, sv);
            if (st != stOk) return st;
            if (Sv) *Sv = sv;
        }
        su = P2 - P1;
        if (Su) *Su = su;
        if (Suu) *Suu = Vect3d(0, 0, 0);
        const Vect3d qc = Q - C;
        if (kind == 2 && (P1 - C).sqnorm() + (P2 - C).sqnorm() > 8 * (P1 - P2).sqnorm()) {
            Vect3d dir;
            if (offsetP != 0.0 && P && unitOf(qc, dir)) Q = Q + dir * offsetP;
            if (P) *P = Q;
        } else if (offsetP != 0.0) {
            Vers3d nn;
            if (degenNormal(uv, D1, D2, nn) != stOk) return stNoConvergence;
            if (N) *N = nn;
            if (P) *P = Q + nn * offsetP;
            return stOk;
        } else if (P) {
            *P = Q;
        }
    }
    if (!N) return stOk;
    Vers3d nn;
    if (ucross(su, sv, nn) == stOk) {
        flipNormalBeyondDegenSide(*this, uv, nn);
        *N = nn;
        return stOk;
    }
    const Status st = srfUnitNormal(*this, uv, su, sv, nn);
    if (st != stOk && s != 0.0) {
        Vect3d rr;
        if (unitOf(R * s, rr)) {
            *N = Vers3d(rr);
            return stOk;
        }
    }
    if (st == stOk) *N = nn;
    return st;
}

Status BlendSrf::evalChamfer(const Pt2d& uv, Pt3d* P, Vers3d* N, Vect3d* Su, Vect3d* Sv, Vect3d* Suu,
                             Vect3d* Svv, Vect3d* Suv) const
{
    const double u = uv.x, v = uv.y;
    Pt3d P1, P2;
    Vect3d D1, D2, A1, A2;
    spring1P->evalCore(cvPar(*spring1P, v), &P1, &D1, Svv ? &A1 : nullptr);
    spring2P->evalCore(cvPar(*spring2P, v), &P2, &D2, Svv ? &A2 : nullptr);
    const double L1 = cvLen(*spring1P), L2 = cvLen(*spring2P);
    const Vect3d su = P2 - P1;
    if (Su) *Su = su;
    if (P) {
        const Pt3d q = P1 + su * u;
        *P = Pt3d(q.x, q.y, q.z, error());
    }
    const Vect3d sv = D1 * ((1 - u) * L1) + D2 * (u * L2);
    if (Sv) *Sv = sv;
    if (Suu) *Suu = Vect3d(0, 0, 0);
    if (Svv) *Svv = A1 * ((1 - u) * L1 * L1) + A2 * (u * L2 * L2);
    if (Suv) *Suv = D2 * L2 - D1 * L1;
    if (N) return crossNormal(uv, su, sv, *N);
    return stOk;
}

Status BlendSrf::evalPtDers(const Pt2d& uv, Pt3d& P, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const
{
    const double u = uv.x, v = uv.y;
    if (typeP == btChamfer) {
        Pt3d P1, P2;
        Vect3d a[4], b[4];
        if (spring1P->evalPtDers(cvPar(*spring1P, v), &P1, &a[0], &a[1], &a[2], d4 ? &a[3] : nullptr) != stOk ||
            spring2P->evalPtDers(cvPar(*spring2P, v), &P2, &b[0], &b[1], &b[2], d4 ? &b[3] : nullptr) != stOk)
            return stNoConvergence;
        const double L1 = cvLen(*spring1P), L2 = cvLen(*spring2P);
        const Pt3d q = P1 + (P2 - P1) * u;
        P = Pt3d(q.x, q.y, q.z, error());
        // Order k: entry j is k - j times in u and j times in v.
        Vect3d* out[4] = {d1, d2, d3, d4};
        for (int k = 1; k <= 4; ++k) {
            if (!out[k - 1]) continue;
            const double l1 = std::pow(L1, k), l2 = std::pow(L2, k), l1m = std::pow(L1, k - 1),
                         l2m = std::pow(L2, k - 1);
            for (int j = 0; j <= k; ++j) out[k - 1][j] = Vect3d(0, 0, 0);
            out[k - 1][k] = a[k - 1] * ((1 - u) * l1) + b[k - 1] * (u * l2);
            out[k - 1][k - 1] = k == 1 ? vec(P2) - vec(P1) : b[k - 2] * l2m - a[k - 2] * l1m;
        }
        return stOk;
    }
    const Status st = ParamSrf::evalPtDers(uv, P, d1, d2, d3, d4);
    if (st != stOk || typeP != btCircular || !d3) return st;
    const ArcFrame a = arcFrame(*centerP, *spring1P, *spring2P, v);
    d3[0] = Vect3d(0, 0, 0);
    if (d4) d4[0] = Vect3d(0, 0, 0);
    if (!a.regular) return st;
    const Vect3d &r1 = a.r1, &r2 = a.r2, &f1 = a.f1, &f2 = a.f2;
    const double theta = a.theta, s = a.s;
    const double rho = r1.norm() + u * (r2.norm() - r1.norm()) + s * offsetP;
    const double c = std::cos(u * theta), sn = std::sin(u * theta);
    d3[0] = (f2 * c - f1 * sn) * (-rho * theta * theta * theta);
    if (d4) d4[0] = (f1 * c + f2 * sn) * (rho * theta * theta * theta * theta);
    return st;
}

void BlendSrf::discont(List<double>&, List<double>& vs, SharpType type) const
{
    if (type != 2 || !centerP->isReallyA(clCPntCv3d)) return;
    for (const ParamCv3d* c : {spring1P, centerP, spring2P}) {
        List<double> pts;
        c->sharpPts(pts, type);
        const double t0 = c->t0(), len = c->t1() - c->t0();
        for (int i = 0; i < pts.length(); ++i) pts[i] = (pts[i] - t0) / len;
        gkMergeLists(vs, pts);
    }
}

// ------------------------------------------------ the curvature-continuous type

Status BlendSrf::endData(int side, double v, double theta, const Vect3d& r, const Vect3d& J, Vect3d& D, Vect3d& A,
                         double& k, Vers3d& N) const
{
    const CvOnSrf* cs = CvOnSrf::cast(side == 0 ? spring1P : spring2P);
    if (!cs || !cs->surf() || !cs->curv()) return stNoConvergence;
    const ParamSrf& S = *cs->surf();
    const ParamCv2d& c2 = *cs->curv();
    Pt2d q;
    if (c2.evalCore(cvPar(c2, v), &q, nullptr, nullptr) != stOk) return stNoConvergence;
    const ParamCv2d* law = side == 0 ? law1P : law2P;
    const std::int32_t planarBit = side == 0 ? flPlanar1 : flPlanar2;
    const Vect3d w = cross(J, r);
    if (law || (flagsP & planarBit)) {
        if (S.evalCore(q, nullptr, &N, nullptr, nullptr, nullptr, nullptr, nullptr) != stOk) return stNoConvergence;
        k = 0.0;
        if (law) {
            Pt2d lp;
            if (law->evalCore(cvPar(*law, std::clamp(v, 0.0, 1.0)) , &lp, nullptr, nullptr) != stOk)
                return stNoConvergence;
            k = lp.y;
        }
    } else {
        Vect3d su, sv, suu, svv, suv;
        if (S.evalCore(q, nullptr, &N, &su, &sv, &suu, &svv, &suv) != stOk) return stNoConvergence;
        // w in the parameter plane: the least-squares components along Su, Sv.
        const double a = su.sqnorm(), b = dot(su, sv), c = sv.sqnorm(), det = a * c - b * b;
        if (!(std::fabs(det) > 0.0)) return stNoConvergence;
        const double p = dot(w, su), s = dot(w, sv);
        const Vect2d dir((c * p - b * s) / det, (a * s - b * p) / det);
        k = sfDirKurv(N, su, sv, suu, svv, suv, dir);
    }
    Vect3d wh, T;
    if (!unitOf(w, wh)) return stNoConvergence;
    if (!unitOf(wh - N * dot(wh, N), T)) return stNoConvergence;
    const double m = 2.0 * weightP * theta * r.norm();
    D = T * m;
    A = N * (k * m * m);
    return stOk;
}

Status BlendSrf::eval_D2(double v, double theta, const Vect3d& r1, const Vect3d& r2, const Vect3d& J, Vect3d& D1,
                         Vect3d& A1, Vect3d& D2, Vect3d& A2, double& k1, double& k2, Vers3d& N1, Vers3d& N2) const
{
    const Status st = endData(0, v, theta, r1, J, D1, A1, k1, N1);
    if (st != stOk) return st;
    return endData(1, v, theta, r2, J, D2, A2, k2, N2);
}

Status BlendSrf::section(double v, Section& s, bool ends) const
{
    if (spring1P->evalCore(cvPar(*spring1P, v), &s.P1, nullptr, nullptr) != stOk ||
        spring2P->evalCore(cvPar(*spring2P, v), &s.P2, nullptr, nullptr) != stOk ||
        centerP->evalCore(cvPar(*centerP, v), &s.C, nullptr, nullptr) != stOk)
        return stNoConvergence;
    s.r1 = s.P1 - s.C;
    s.r2 = s.P2 - s.C;
    s.J = cross(s.r1, s.r2);
    s.regular = !(coinc(s.P1, s.C) || coinc(s.P1, s.P2) || coinc(s.P2, s.C) ||
                  s.J.sqnorm() < kEps * s.r1.sqnorm() * s.r2.sqnorm());
    s.theta = std::atan2(s.J.norm(), dot(s.r1, s.r2));
    if (!ends) return stOk;
    return eval_D2(v, s.theta, s.r1, s.r2, s.J, s.D1, s.A1, s.D2, s.A2, s.k1, s.k2, s.N1, s.N2);
}

Status BlendSrf::evalG2(const Pt2d& uv, Pt3d* P, Vers3d* N, Vect3d* Su, Vect3d* Sv, Vect3d* Suu, Vect3d* Svv,
                        Vect3d* Suv) const
{
    const double u = uv.x, v = uv.y;
    if (Svv) {
        if (centerP->isLine() && spring1P->isLine() && spring2P->isLine()) {
            *Svv = Vect3d(0, 0, 0);
        } else {
            const Status st = gkEvalSrfDer(*this, uv, 1, 2, *Svv);
            if (st != stOk) return st;
        }
    }
    if (Suv) {
        const Status st = gkEvalSrfDer(*this, uv, -1, 2, *Suv);
        if (st != stOk) return st;
    }
    Vect3d sv;
    if (Sv || N) {
        const Status st = gkEvalSrfDer(*this, uv, 1, 1, sv);
        if (st != stOk) return st;
        if (Sv) *Sv = sv;
    }
    if (!P && !N && !Su && !Suu) return stOk;
    Section sc;
    Status st = section(v, sc, false);
    if (st != stOk) return st;
    Vect3d su;
    if (!sc.regular) {
        if (P) *P = sc.P1 + (sc.P2 - sc.P1) * u;
        su = sc.P2 - sc.P1;
        if (Suu) *Suu = Vect3d(0, 0, 0);
    } else {
        st = eval_D2(v, sc.theta, sc.r1, sc.r2, sc.J, sc.D1, sc.A1, sc.D2, sc.A2, sc.k1, sc.k2, sc.N1, sc.N2);
        if (st != stOk) return st;
        double h[6], h1[6], h2[6];
        hermite5(u, h, h1, h2);
        const Vect3d p1 = vec(sc.P1), p2 = vec(sc.P2);
        if (P) {
            const Vect3d q = p1 * h[0] + sc.D1 * h[1] + sc.A1 * h[2] + sc.A2 * h[3] + sc.D2 * h[4] + p2 * h[5];
            *P = Pt3d(q.x, q.y, q.z, error());
        }
        su = p1 * h1[0] + sc.D1 * h1[1] + sc.A1 * h1[2] + sc.A2 * h1[3] + sc.D2 * h1[4] + p2 * h1[5];
        if (Suu)
            *Suu = p1 * h2[0] + sc.D1 * h2[1] + sc.A1 * h2[2] + sc.A2 * h2[3] + sc.D2 * h2[4] + p2 * h2[5];
    }
    if (Su) *Su = su;
    if (N) return crossNormal(uv, su, sv, *N);
    return stOk;
}

Status BlendSrf::baseG2Kurv(const Pt2d& uv, double& k1, double& k2, Vers3d& N1, Vers3d& N2) const
{
    if (typeP != btCurvCont) return stNoConvergence;
    Section sc;
    const Status st = section(uv.y, sc, true);
    if (st != stOk) return st;
    k1 = sc.k1;
    k2 = sc.k2;
    N1 = sc.N1;
    N2 = sc.N2;
    return stOk;
}

Status BlendSrf::print_g2(const Pt2d& uv) const
{
    std::ostream& os = gkOut();
    auto at = [&](double v, Section& d) { return section(v, d, false) == stOk && d.regular &&
                                                 section(v, d, true) == stOk; };
    auto put = [&](const char* label, const Vect3d& w) { os << label << w.x << " " << w.y << " " << w.z << "\n"; };
    const double v = uv.y;
    Section d;
    if (!at(v, d)) return stOk;
    os << "G2 v !" << v << "\n";
    put("G2 der10 ", d.D1);
    put("G2 der20 ", d.A1);
    put("G2 der11 ", d.D2);
    put("G2 der21 ", d.A2);
    os << "T amp rad !" << d.theta << " " << d.r1.norm() << "\n";
    const double v2 = v - 0.01 < 0.0 ? v + 0.01 : v - 0.01;
    Section e;
    if (at(v2, e)) {
        os << "G2 diff uu !" << v2 << "\n";
        put("G2 d10 ", (d.D1 - e.D1) / 0.01);
        put("G2 d20 ", (d.A1 - e.A1) / 0.01);
        put("G2 d11 ", (d.D2 - e.D2) / 0.01);
        put("G2 d21 ", (d.A2 - e.A2) / 0.01);
        os << "T amp rad !" << e.theta << " " << e.r1.norm() << "\n";
    }
    const Vect3d pt = vec(d.P1) * 0.5 + d.D1 * 0.15625 + d.A1 * 0.015625 + d.A2 * 0.015625 - d.D2 * 0.15625 +
                      vec(d.P2) * 0.5;
    put("G2 pt ", pt);
    return stOk;
}

// ------------------------------------------------------------- persistence

Status BlendSrf::store(Saver* s, int header) const
{
    if (header && storeHeader(s, *this, clBlendSrf) != stOk) return stWriteError;
    const Status st = ParamSrf::store(s, 0);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    *out << minUP;
    if (!out->good()) return stWriteError;
    *out << minVP;
    if (!out->good()) return stWriteError;
    for (const ParamCv3d* c : {centerP, spring1P, spring2P}) {
        *out << s->toSaveAdd(c);
        if (!out->good()) return stWriteError;
    }
    *out << weightP;
    if (!out->good()) return stWriteError;
    *out << offsetP;
    if (!out->good()) return stWriteError;
    *out << static_cast<int>(typeP);
    if (!out->good()) return stWriteError;
    const int fl = flagsP | (law1P ? flLaw1 : 0) | (law2P ? flLaw2 : 0);
    *out << fl;
    if (!out->good()) return stWriteError;
    if (law1P) law1P->store(s, 1);
    if (law2P) law2P->store(s, 1);
    return out->good() ? stOk : stWriteError;
}

Status BlendSrf::readBody(Loader* l, float vers, LList<unsigned int>& ids)
{
    gkstream* in = LoaderP::from(l)->getstream();
    const double ver = static_cast<double>(vers);
    *in >> minUP;
    if (!in->good()) return stReadError;
    *in >> minVP;
    if (!in->good()) return stReadError;
    unsigned int id[3] = {0, 0, 0};
    for (unsigned int& i : id) {
        *in >> i;
        if (!in->good()) return stReadError;
    }
    if (ver < 2.0) {
        double old = 0.0;
        *in >> old;
        if (!in->good()) return stReadError;
        typeP = old == 0.0 ? btChamfer : btCircular;
        weightP = 0.5f;
        offsetP = 0.0;
        if (ver >= 0.2) {
            *in >> offsetP;
            if (!in->good()) return stReadError;
        }
    } else {
        int t = 0;
        *in >> weightP;
        if (!in->good()) return stReadError;
        *in >> offsetP;
        if (!in->good()) return stReadError;
        *in >> t;
        if (!in->good()) return stReadError;
        if (t < btCircular || t > btCurvCont) return stReadError;
        typeP = static_cast<BlendType>(t);
    }
    int fl = 0;
    *in >> fl;
    if (!in->good()) return stReadError;
    flagsP = fl & ~(flLaw1 | flLaw2);
    for (unsigned int i : id) ids.append(i);
    What::deleteObj(law1P);
    What::deleteObj(law2P);
    law1P = law2P = nullptr;
    ParamCv2d** laws[2] = {&law1P, &law2P};
    for (int k = 0; k < 2; ++k) {
        bool present = false;
        if (ver == 3.0) {
            char c = 0;
            *in >> c;
            if (!in->good()) return stReadError;
            present = c != 0;
        } else {
            present = (fl & (k == 0 ? flLaw1 : flLaw2)) != 0;
        }
        if (!present) continue;
        Status st = stOk;
        What* w = readObject(l, st);
        if (st != stOk) return st;
        ParamCv2d* law = ParamCv2d::cast(w);
        if (!law) {
            if (w) What::delIfUnusd(w);
            return stReadError;
        }
        *laws[k] = ParamCv2d::cast(What::initObj(law));
    }
    return stOk;
}

Status BlendSrf::operator()(Loader* l)
{
    centerP = spring1P = spring2P = nullptr;
    LList<unsigned int> ids;
    Status st = ParamSrf::operator()(l, ids);
    if (st != stOk) return st;
    st = readBody(l, Zoda::loadVers(), ids);
    if (st != stOk) return st;
    LoaderP::from(l)->toChangeAdd(this, ids);
    return stOk;
}

Status BlendSrf::update(Loader* l, LList<unsigned int>& ids)
{
    Status st = ParamSrf::update(l, ids);
    if (st != stOk) return st;
    ParamCv3d** dst[3] = {&centerP, &spring1P, &spring2P};
    for (ParamCv3d** d : dst) {
        if (ids.len < 1) return stReadError;
        ParamCv3d* c = nullptr;
        st = LoaderP::from(l)->getNewAddrAs<ParamCv3d>(ids.head->elem, c);
        ids.removeFirst();
        if (st != stOk) return st;
        What::assignObj(*d, c);
    }
    return stOk;
}

// ------------------------------------------------------ curves, mask, box

ParamCv3d* BlendSrf::trimmedCopy(const ParamCv3d* c, int sel) const
{
    ParamCv3d* cp = ParamCv3d::cast(c->clone(0));
    if (!cp) return nullptr;
    const Box2d d = domain();
    const double a = sel == 0 ? d.u0() : d.v0(), b = sel == 0 ? d.u1() : d.v1();
    if (std::fabs(a) < kEps && std::fabs(1.0 - b) < kEps) return cp;
    cp->trim(cvPar(*c, a), cvPar(*c, b));
    return cp;
}

ParamCv3d* BlendSrf::centerCurve(int copy, int trimmed) const
{
    if (!copy) return centerP;
    return trimmed ? trimmedCopy(centerP, 1) : ParamCv3d::cast(centerP->clone(0));
}

ParamCv3d* BlendSrf::springCurve1(int copy, int exact, int trimmed) const
{
    if ((exact && offsetP != 0.0) || isMoved()) return creaIsopCv(0, 0.0);
    if (!copy) return spring1P;
    return trimmed ? trimmedCopy(spring1P, 1) : ParamCv3d::cast(spring1P->clone(0));
}

ParamCv3d* BlendSrf::springCurve2(int copy, int exact, int trimmed) const
{
    if ((exact && offsetP != 0.0) || isMoved()) return creaIsopCv(0, 1.0);
    if (!copy) return spring2P;
    return trimmed ? trimmedCopy(spring2P, 1) : ParamCv3d::cast(spring2P->clone(0));
}

ParamCv3d* BlendSrf::creaOrigEdge(int i) const
{
    const Box2d d = domain();
    ParamCv3d* c = nullptr;
    switch (i) {
    case 0: return creaIsopCv(1, d.v0());
    case 1: return creaIsopCv(0, d.u1());
    case 2: c = creaIsopCv(1, d.v1()); break;
    default: c = creaIsopCv(0, d.u0()); break;
    }
    if (c) c->reverse();
    return c;
}

ParamCv3d* BlendSrf::creaIsopCvP(int dir, double par) const
{
    ParamCv3d* res = nullptr;
    if (dir) {
        const double v = par;
        Pt3d P1, P2;
        Vect3d D1, D2;
        spring1P->evalCore(cvPar(*spring1P, v), &P1, &D1, nullptr);
        spring2P->evalCore(cvPar(*spring2P, v), &P2, &D2, nullptr);
        const bool same = (P1 - P2).norm() < std::max(P1.error(), P2.error());
        if (same) {
            if (offsetP != 0.0) {
                Vect3d n;
                if (!unitOf(cross(D1, D2), n)) return nullptr;
                P1 = P1 + n * offsetP;
            }
            res = gkCreaDegenCv(P1);
        } else if (typeP == btChamfer) {
            res = new Line3d(P1, P2, kEps, 0.0);
        } else if (typeP == btCurvCont) {
            Section sc;
            if (section(v, sc, true) != stOk) return nullptr;
            Array<Pt3d> pts(6);
            pts[0] = P1;
            pts[1] = P1 + sc.D1 * 0.2;
            pts[2] = P1 + sc.D1 * 0.4 + sc.A1 * 0.05;
            pts[3] = P2 - sc.D2 * 0.4 + sc.A2 * 0.05;
            pts[4] = P2 - sc.D2 * 0.2;
            pts[5] = P2;
            res = new CPntCv3d(pts);
        } else if (typeP == btCircular) {
            Pt3d C;
            centerP->evalCore(cvPar(*centerP, v), &C, nullptr, nullptr);
            Vect3d nv;
            if (!unitOf(cross(P1 - C, P2 - P1), nv)) return nullptr;
            if (offsetP != 0.0) {
                const Vect3d& D = isZeroVec(D1) ? D2 : D1;
                const double s = dot(cross(P1 - C, P2 - C), D) > 0.0 ? 1.0 : -1.0;
                Vect3d e1, e2;
                unitOf(P1 - C, e1);
                unitOf(P2 - C, e2);
                P1 = P1 + e1 * (s * offsetP);
                P2 = P2 + e2 * (s * offsetP);
                if ((P1 - P2).norm() < std::max(P1.error(), P2.error())) res = gkCreaDegenCv(P1);
            }
            if (!res) {
                Arc3d* arc = new Arc3d();
                if (Arc3d::arcCen2PtsRad(arc, P1, P2, C, Vers3d(nv), 0.0) != stOk) {
                    What::delIfUnusd(arc);
                    return nullptr;
                }
                res = arc;
            }
        } else {
            return nullptr;
        }
    } else {
        if (offsetP != 0.0) return nullptr;
        if (std::fabs(par) < kEps) res = ParamCv3d::cast(spring1P->clone(0));
        else if (std::fabs(1.0 - par) < kEps) res = ParamCv3d::cast(spring2P->clone(0));
        else return nullptr;
    }
    if (!res) return nullptr;
    res->setError(error());
    const Box2d d = domain();
    const double a = dir ? d.u0() : d.v0(), b = dir ? d.u1() : d.v1();
    if (!(std::fabs(a) < kEps && std::fabs(1.0 - b) < kEps) && !res->isDegen())
        res->trim(res->t0() * (1 - a) + res->t1() * a, res->t0() * (1 - b) + res->t1() * b);
    return res;
}

int BlendSrf::isRevol() const
{
    const bool a1 = spring1P->getDesc() == clArc3d, a2 = spring2P->getDesc() == clArc3d;
    if (a1 && a2) return centerP->getDesc() == clArc3d;
    if (a1 == a2) return 0;
    const ParamCv3d* other = a1 ? spring2P : spring1P;
    const Arc3d* arc = static_cast<const Arc3d*>(a1 ? spring1P : spring2P);
    if (!other->isDegen() || !centerP->isDegen()) return 0;
    if (typeP != btCircular && typeP != btChamfer) return 0;
    Pt3d Q, Cq;
    other->evalCore(other->t0(), &Q, nullptr, nullptr);
    centerP->evalCore(centerP->t0(), &Cq, nullptr, nullptr);
    const Vers3d ax = arc->versk(1);
    const Vect3d qc = Q - Cq;
    if (qc.norm() > 0.0 && !isParal(qc, ax, Geom::angTol())) return 0;
    const Vect3d w = Cq - arc->center(1);
    const Vect3d perp = w - ax * dot(w, ax);
    const Box3d b = bBox();
    const double m = b.isEmpty() ? 0.0
                                 : std::max({std::fabs(b.x0()), std::fabs(b.x1()), std::fabs(b.y0()), std::fabs(b.y1()),
                                             std::fabs(b.z0()), std::fabs(b.z1())});
    const double tol = kEps * (m + 1.0);
    return perp.sqnorm() < tol * tol;
}

void BlendSrf::setMaskBBox(SMBMode mode)
{
    if (!centerP || !spring1P || !spring2P) return;
    const Box2d d = domain();
    const bool unit = std::fabs(d.u0()) < kEps && std::fabs(1 - d.u1()) < kEps && std::fabs(d.v0()) < kEps &&
                      std::fabs(1 - d.v1()) < kEps;
    if (mode != smbBox) {
        initSrfMask();
        Pt3d A0, A1, B0, B1;
        if (unit) {
            spring1P->evalCore(spring1P->t0(), &A0, nullptr, nullptr);
            spring1P->evalCore(spring1P->t1(), &A1, nullptr, nullptr);
            spring2P->evalCore(spring2P->t0(), &B0, nullptr, nullptr);
            spring2P->evalCore(spring2P->t1(), &B1, nullptr, nullptr);
        } else {
            evalCore(Pt2d(d.u0(), d.v0()), &A0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            evalCore(Pt2d(d.u1(), d.v0()), &B0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            evalCore(Pt2d(d.u1(), d.v1()), &B1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            evalCore(Pt2d(d.u0(), d.v1()), &A1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        }
        auto same = [](const Pt3d& a, const Pt3d& b) {
            return (a - b).norm() < std::max(a.error(), b.error());
        };
        auto cd = [](const ParamCv3d* c) { return c->isClosed() || c->isDegen(); };
        if (unit && cd(centerP) && cd(spring1P) && cd(spring2P)) {
            setClosedVT();
            if (spring1P->isDegen()) setDegenU0T();
            if (spring2P->isDegen()) setDegenU1T();
        } else {
            int state[2] = {0, 0};  // 1 closed, 2 degenerate
            const Pt3d* ends[2][2] = {{&A0, &A1}, {&B0, &B1}};
            for (int e = 0; e < 2; ++e) {
                if (!same(*ends[e][0], *ends[e][1])) continue;
                Pt3d M;
                evalCore(Pt2d(e == 0 ? d.u0() : d.u1(), (d.v0() + d.v1()) / 2), &M, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr);
                state[e] = same(M, *ends[e][0]) ? 2 : 1;
            }
            if (state[0] == 2) setDegenU0T();
            if (state[1] == 2) setDegenU1T();
            if (state[0] && state[1] && (state[0] == 1 || state[1] == 1)) setClosedVT();
        }
        if (same(A0, B0)) setDegenV0T();
        if (same(A1, B1)) setDegenV1T();
    }
    if (mode == smbMask) return;
    const Box2d ub = getUVBox(1);
    if (!(std::fabs(ub.u0()) < kEps && std::fabs(1 - ub.u1()) < kEps)) {
        ParamSrf::setMaskBBox(smbBox);
        return;
    }
    Box3d box;
    box.empty();
    double e = 0.0;
    const bool fullV = std::fabs(ub.v0()) < kEps && std::fabs(1 - ub.v1()) < kEps;
    for (const ParamCv3d* c : {centerP, spring1P, spring2P}) {
        if (fullV) {
            box += c->bBox();
        } else {
            // The part of the curve over the box's v range.
            ParamCv3d* part = ParamCv3d::cast(What::initObj(c->clone(1)));
            if (!part) continue;
            part->trim(cvPar(*c, ub.v0()), cvPar(*c, ub.v1()));
            box += part->bBox();
            What::deleteObj(part);
        }
        e = std::max(e, c->error());
    }
    box += -e;
    for (int i = 0; i <= 8; ++i) {
        const double s = i / 8.0;
        Pt3d C, Q0, Q1;
        centerP->evalCore(cvPar(*centerP, s), &C, nullptr, nullptr);
        const double v = ub.v0() + s * (ub.v1() - ub.v0());
        evalCore(Pt2d(ub.u0(), v), &Q0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        evalCore(Pt2d(ub.u1(), v), &Q1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        const Vect3d d0 = Q0 - C, d1 = Q1 - C;
        Vect3d n;
        if (!unitOf(cross(d0, d1), n)) continue;
        // d rotated by +-90 degrees about n.
        box.sum(Q0 + cross(n, d0));
        box.sum(Q1 - cross(n, d1));
    }
    if (box.isEmpty()) return;
    const double m = std::max({std::fabs(box.x0()), std::fabs(box.x1()), std::fabs(box.y0()), std::fabs(box.y1()),
                               std::fabs(box.z0()), std::fabs(box.z1())});
    const double err = std::max({e, kEps * (m + 1.0), static_cast<double>(error())});
    protSetError(err);
    box += err;
    bBox(box);
}

void BlendSrf::apprLenAng(double& uLen, double& vLen, double& uAng, double& vAng) const
{
    const Box2d ub = getUVBox(1), d = domain();
    if (typeP != btCircular || !mayBeCoinc(ub.u0(), d.u0()) || !mayBeCoinc(ub.u1(), d.u1())) {
        ParamSrf::apprLenAng(uLen, vLen, uAng, vAng);
        return;
    }
    // Five stations over the box's v range on each curve and on u = middle.
    Pt3d pts[4][5];
    const ParamCv3d* cs[3] = {centerP, spring1P, spring2P};
    for (int i = 0; i < 5; ++i) {
        const double v = ub.v0() + (ub.v1() - ub.v0()) * i / 4.0;
        for (int k = 0; k < 3; ++k) cs[k]->evalCore(cvPar(*cs[k], v), &pts[k][i], nullptr, nullptr);
        evalCore(Pt2d((ub.u0() + ub.u1()) / 2, v), &pts[3][i], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    uAng = 0.0;
    double sum = 0.0;
    for (int i = 0; i < 5; ++i) {
        const Vect3d r1 = pts[1][i] - pts[0][i], r2 = pts[2][i] - pts[0][i];
        const double l = r1.norm();
        if (l < error()) continue;
        const double x = dot(r1, r2) / (l * l);
        const double a = x <= -1.0 ? 3.141592653589793 : (x >= 1.0 ? 0.0 : std::acos(x));
        uAng = std::max(uAng, a);
        sum += a * l;
    }
    uLen = 0.2 * sum;
    // Polyline lengths and turning along the springs and the middle row.
    vLen = 0.0;
    vAng = 0.0;
    for (int k = 1; k < 4; ++k) {
        double len = 0.0, turn = 0.0;
        Vect3d prev(0, 0, 0);
        bool havePrev = false;
        for (int i = 1; i < 5; ++i) {
            const Vect3d seg = pts[k][i] - pts[k][i - 1];
            const double l = seg.norm();
            if (l < error()) continue;
            len += l;
            if (havePrev) turn += std::acos(std::clamp(dot(prev, seg) / (prev.norm() * l), -1.0, 1.0));
            prev = seg;
            havePrev = true;
        }
        vLen += len;
        vAng = std::max(vAng, turn);
    }
    vLen *= 0.3333333333333333;
}

// ---------------------------------------------------------------- projection

namespace {

BlendSrf::ProjEngine blendProjEngine = nullptr;

bool blendProjReduced(const BlendSrf& b, const PtUV* guess, PSMode mode)
{
    return !guess && blendProjEngine && GkEventVersion::getCurr() >= 51 &&
           (mode == psmDomain || mode == psmExtended) && b.isRevol();
}

} // namespace

void BlendSrf::registerProjEngine(ProjEngine f) { blendProjEngine = f; }

Status BlendSrf::proj(const Pt3d& P, PSPt& res, const PtUV* guess, PSMode mode, double) const
{
    if (blendProjReduced(*this, guess, mode)) {
        const Status st = blendProjEngine(*this, P, res, mode);
        if (st != stNotComputed) return st;
    }
    return ParamSrf::proj(P, res, guess, mode, 0.0);
}

Status BlendSrf::proj(const Pt3d& P, PSPt& res, SrfUVN& frame, const PtUV* guess, PSMode mode) const
{
    if (blendProjReduced(*this, guess, mode)) {
        const Status st = blendProjEngine(*this, P, res, mode);
        if (st == stOk || st == stProjOutside) {
            Pt3d S;
            evalCore(res.uv.pt2d(), &S, &frame.n, &frame.su, &frame.sv, nullptr, nullptr, nullptr);
        }
        if (st != stNotComputed) return st;
    }
    return ParamSrf::proj(P, res, frame, guess, mode);
}
