// The offset surface: evaluation through the base, box and mask, plane
// test, transformations and persistence.
#include "kernel/surfaces/offs_srf.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "containers/list.h"
#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/box.h"
#include "kernel/base/der_cross.h"
#include "kernel/base/geom.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/loader_state.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/line2d.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/srf_class_helpers.h"
#include "kernel/nurbs/nurbs_compat.h"
#include "kernel/surfaces/domain_queries.h"
#include "kernel/surfaces/offs_srf_detail.h"
#include "kernel/surfaces/plim_transfer.h"
#include "kernel/surfaces/srf_utils.h"
#include "kernel/surfaces/uv_plim.h"

namespace {

GkLoadRegistration regOffsSrf(clOffsSrf, &gkLoadNew<OffsSrf>);

constexpr double kMinDist = 2.220446049250313e-12;

} // namespace

// ---------------------------------------------------------------- helpers shared with the swept surfaces

namespace srf_detail {

Status resolveSrf(Loader* l, LList<unsigned int>& ids, ParamSrf*& slot, bool allowNull)
{
    if (ids.len < 1) return stReadError;
    const unsigned int id = ids.head->elem;
    ids.removeFirst();
    if (id == 0) return allowNull ? stOk : stReadError;
    ParamSrf* s = nullptr;
    Status st = LoaderP::from(l)->getNewAddrAs<ParamSrf>(id, s);
    if (st != stOk) return st;
    What::assignObj(slot, s);
    return stOk;
}

Box2d scaleCarryingDomain(ParamSrf& s, double x)
{
    Box2d d0 = s.domain();
    PList<PList<ParamCvUV*>*> loops;
    const bool carry = s.plim() != nullptr;
    if (carry) plimToLoopLists(s, loops);
    if (s.scale(x) == stRefused) {
        // Scaled already through another holder: the domain it had comes
        // from a copy scaled back.
        ParamSrf* back = s.cloneNoPlim(0);
        (void)back->scale(1.0 / x);
        d0 = back->domain();
        What::delIfUnusd(back);
        if (carry) plimFromLoopLists(s, s.domain(), loops, nullptr);
    } else if (carry) {
        const double f = std::fabs(x);
        plimFromLoopLists(s, d0, loops, &f);
    }
    return d0;
}

Box2d mapBox(const Box2d& b, const Box2d& d0, const Box2d& d1)
{
    auto mu = [&](double u) { return d1.u0() + (u - d0.u0()) * d1.du() / d0.du(); };
    auto mv = [&](double v) { return d1.v0() + (v - d0.v0()) * d1.dv() / d0.dv(); };
    if (d0.du() == 0.0 || d0.dv() == 0.0) return d1;
    return Box2d(mu(b.u0()), mu(b.u1()), mv(b.v0()), mv(b.v1()));
}

ParamCv3d* sideEdge(const ParamSrf& s, int side)
{
    const bool degen = (side == 0 && s.isDegenV0()) || (side == 1 && s.isDegenU1()) ||
                       (side == 2 && s.isDegenV1()) || (side == 3 && s.isDegenU0());
    if (degen) {
        const Box2d d = s.domain();
        const Pt2d mid[4] = {Pt2d(0.5 * (d.u0() + d.u1()), d.v0()), Pt2d(d.u1(), 0.5 * (d.v0() + d.v1())),
                             Pt2d(0.5 * (d.u0() + d.u1()), d.v1()), Pt2d(d.u0(), 0.5 * (d.v0() + d.v1()))};
        Pt3d P;
        if (s.eval(mid[side & 3], P) != stOk) return nullptr;
        return gkCreaDegenCv(P);
    }
    ParamCv2d* line = creaUVCurvNonPlim(&s, side);
    if (!line) return nullptr;
    ParamCv3d* cv = new CvOnSrf(line, &s);
    What::delIfUnusd(line);
    return cv;
}

} // namespace srf_detail

// ---------------------------------------------------------------- construction

OffsSrf::OffsSrf(const ParamSrf* base, double dist, int copyTrim) : distP(dist)
{
    domain(base->domain());
    protSetError(base->error());
    What::assignObj(baseP, const_cast<ParamSrf*>(base));
    setMaskBBox(smbMaskAndBox);
    minTanLens(*this, minUTanLenP, minVTanLenP);
    if (copyTrim && base->plim()) plim(static_cast<UVPlim*>(base->plim()->clone(0)));
}

OffsSrf::OffsSrf(const OffsSrf& o, int mode)
    : BoxData<ParamSrf>(o, mode), distP(o.distP), minUTanLenP(o.minUTanLenP), minVTanLenP(o.minVTanLenP)
{
    if (!o.baseP) return;
    What::assignObj(baseP, mode == 1 ? o.baseP : o.baseP->cloneNoPlim(mode));
}

OffsSrf::OffsSrf(Loader* l, Status& st) { st = (*this)(l); }

OffsSrf::~OffsSrf()
{
    AuxStorage_removeAll(this);
    if (baseP) What::deleteObj(baseP);
    baseP = nullptr;
}

OffsSrf& OffsSrf::operator=(const OffsSrf& o)
{
    if (this == &o) return *this;
    AuxStorage_removeAll(this);
    BoxData<ParamSrf>::operator=(o);
    What::assignObj(baseP, o.baseP);
    distP = o.distP;
    minUTanLenP = o.minUTanLenP;
    minVTanLenP = o.minVTanLenP;
    return *this;
}

What* OffsSrf::clone(int mode) const
{
    if (What* done = cloneOrGetAlreadyClonedSh(mode)) return done;
    return new OffsSrf(*this, mode);
}

ParamSrf* OffsSrf::baseSrf() const { return static_cast<ParamSrf*>(baseP->clone(0)); }

int OffsSrf::ownInvariant() const
{
    if (!baseP || baseP->getUsedCount() <= 0 || baseP->error() > errorP) return 0;
    return std::isfinite(distP) && std::fabs(distP) >= kMinDist && minUTanLenP >= 0.0f && minVTanLenP >= 0.0f;
}

int OffsSrf::invariant() const { return ownInvariant() && ParamSrf::invariant(); }

void OffsSrf::print(std::ostream& os) const
{
    ParamSrf::print(os);
    if (baseP) baseP->print(os);
    os << distP << "\n";
}

void OffsSrf::accept(GkVisitor& v) const { v.visitOffsSrf(this); }

void OffsSrf::accept(GkVisitor& v)
{
    AuxStorage_removeAll(this);
    v.visitOffsSrf(this);
}

void OffsSrf::clean()
{
    ParamSrf::clean();
    baseP = nullptr;
}

void OffsSrf::getSharedObject(PList<What*>& shared) const
{
    shared.append(baseP);
    ParamSrf::getSharedObject(shared);
}

// ---------------------------------------------------------------- evaluation

Status OffsSrf::evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                         Vect3d* suv) const
{
    const ParamSrf& B = *baseP;
    Pt3d P;
    Vers3d bn;
    Status r = stOk;
    if (!su && !sv) {
        r = B.evalCore(uv, &P, &bn, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (r != stOk) return r;
        if (n) *n = bn;
    } else {
        int flags[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        B.hasApproxDers(flags);
        const bool approx = flags[0] || flags[1] || flags[2] || flags[3] || flags[4];
        Vect3d du, dv;
        if (approx) {
            if (su || n) r = gkEvalSrfDer(*this, uv, 0, 1, du);
            if (r == stOk && (sv || n)) r = gkEvalSrfDer(*this, uv, 1, 1, dv);
            if (r == stOk && p) r = B.evalCore(uv, &P, &bn, nullptr, nullptr, nullptr, nullptr, nullptr);
        } else {
            Vect3d bu, bv, buu, bvv, buv;
            r = B.evalCore(uv, p ? &P : nullptr, p ? &bn : nullptr, &bu, &bv, &buu, &bvv, &buv);
            if (r == stOk) {
                du = bu;
                dv = bv;
                if (cross(bu, bv).norm() >= Zoda::epsP) {
                    du = bu + gkDerNormCrossProd(bu, buu, bv, buv) * distP;
                    dv = bv + gkDerNormCrossProd(bu, buv, bv, bvv) * distP;
                }
            }
        }
        // The base's failure is the answer: no point or derivative of it.
        if (r != stOk) return r;
        if (su) *su = du;
        if (sv) *sv = dv;
        if (n) {
            Vers3d N;
            if (ucross(du, dv, N) == stOk) {
                *n = N;
            } else {
                if (!p) {
                    r = B.evalCore(uv, nullptr, &bn, nullptr, nullptr, nullptr, nullptr, nullptr);
                    if (r != stOk) return r;
                }
                *n = bn;
            }
        }
    }
    if (p) {
        *p = P + bn * distP;
        p->error(errorP);
    }
    if (suu && (r = gkEvalSrfDer(*this, uv, 0, 2, *suu)) != stOk) return r;
    if (svv && (r = gkEvalSrfDer(*this, uv, 1, 2, *svv)) != stOk) return r;
    if (suv && (r = gkEvalSrfDer(*this, uv, -1, 2, *suv)) != stOk) return r;
    return stOk;
}

void OffsSrf::hasApproxDers(int* const flags) const
{
    int b[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    baseP->hasApproxDers(b);
    const int approx = (b[0] || b[1] || b[2] || b[3] || b[4]) ? 1 : 0;
    flags[0] = flags[1] = approx;
    for (int i = 2; i < 11; ++i) flags[i] = 1;
}

Status OffsSrf::setUEvSpan(double u) const { return baseP->setUEvSpan(u); }

Status OffsSrf::setVEvSpan(double v) const { return baseP->setVEvSpan(v); }

void OffsSrf::unsetUEvSpan() const { baseP->unsetUEvSpan(); }

void OffsSrf::unsetVEvSpan() const { baseP->unsetVEvSpan(); }

void OffsSrf::discont(List<double>& us, List<double>& vs, SharpType type) const { baseP->discont(us, vs, type); }

ParamCv3d* OffsSrf::creaOrigEdge(int side) const { return srf_detail::sideEdge(*this, side); }

// ---------------------------------------------------------------- box, mask, plane

void OffsSrf::setMaskBBox(SMBMode mode)
{
    if (!baseP) return;
    SMBMode rest = mode;
    if (mode != smbMask && boxCompare(baseP->getUVBox(1), getUVBox(1)) == gcEqual) {
        Box3d B = baseP->bBox();
        const double diag = B.isEmpty() ? 0.0 : std::sqrt(B.dx() * B.dx() + B.dy() * B.dy() + B.dz() * B.dz());
        if (!B.isEmpty() && std::fabs(distP) < 0.2 * diag) {
            B += std::fabs(distP);
            bBox(B);
            if (mode == smbBox) return;
            rest = smbMask;
        }
    }
    ParamSrf::setMaskBBox(rest);
}

PlaneTest OffsSrf::isPlanarWithCoef(PlaneData& pl) const
{
    const PlaneTest t = baseP->isPlanarWithCoef(pl);
    if (t != ptPlanar) return t;
    Pt3d P;
    Vers3d n;
    if (baseP->evalCore(map01(*this, Pt2d(0.2, 0.3)), &P, &n, nullptr, nullptr, nullptr, nullptr, nullptr) != stOk)
        return ptNotPlanar;
    const double D = pl.signdist(Pt3d(0, 0, 0));
    pl = PlaneData(pl.normal(), dot(pl.normal(), n) > 0.0 ? D - distP : D + distP, std::max(pl.error(), errorP * 1.0));
    if (isMoved()) pl.move(motion());
    return ptPlanar;
}

// ---------------------------------------------------------------- transformations

void OffsSrf::move(const Mot3d& m)
{
    AuxStorage_removeAll(this);
    baseP->move(m);
    calcAndSetBBox();
}

void OffsSrf::transl(const Vect3d& v)
{
    AuxStorage_removeAll(this);
    baseP->transl(v);
    translBBoxAdjErr(v);
}

// The distance follows the map's linear scale with the sign of its
// determinant: a mirror turns the normal, a similarity scales the distance.
void OffsSrf::transf(const Transf3d& t)
{
    AuxStorage_removeAll(this);
    baseP->transf(t);
    const double det = t.det3x3();
    distP *= (det < 0.0 ? -1.0 : 1.0) * std::cbrt(std::fabs(det));
    calcAndSetBBox();
}

Status OffsSrf::scale(double x)
{
    if (!insInTransfSet()) return stRefused;
    AuxStorage_removeAll(this);
    const Box2d d0 = srf_detail::scaleCarryingDomain(*baseP, x);
    distP *= x;
    const Box2d d1 = baseP->domain();
    if (boxCompare(d0, d1) != gcEqual) {
        const Box2d mine = domain();
        domain(boxCompare(mine, d0) == gcEqual ? d1 : srf_detail::mapBox(mine, d0, d1));
    }
    minUTanLenP = static_cast<float>(minUTanLenP * std::fabs(x));
    minVTanLenP = static_cast<float>(minVTanLenP * std::fabs(x));
    scaleBBoxErr(x);
    return stOk;
}

Status OffsSrf::yr40mod(int, int, int, const float*, int, int, int, const float*, int, const float (*)[100][4])
{
    return stYr40BadRecord;
}

// ---------------------------------------------------------------- persistence

Status OffsSrf::store(Saver* s, int header) const
{
    if (header && storeHeader(s, *this, clOffsSrf) != stOk) return stWriteError;
    Status st = ParamSrf::store(s, 0);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    *out << minUTanLenP << minVTanLenP;
    if (!out->good()) return stWriteError;
    *out << s->toSaveAdd(baseP);
    if (!out->good()) return stWriteError;
    *out << distP;
    return out->good() ? stOk : stWriteError;
}

Status OffsSrf::operator()(Loader* l)
{
    baseP = nullptr;
    LList<unsigned int> ids;
    Status st = ParamSrf::operator()(l, ids);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    float mu = 0.0f, mv = 0.0f;
    unsigned int id = 0;
    double d = 0.0;
    *in >> mu >> mv >> id >> d;
    if (!in->good() || !(mu >= 0.0f) || !(mv >= 0.0f) || !std::isfinite(mu) || !std::isfinite(mv) || id == 0 ||
        !std::isfinite(d) || std::fabs(d) < kMinDist)
        return stReadError;
    minUTanLenP = mu;
    minVTanLenP = mv;
    distP = d;
    ids.append(id);
    LoaderP::from(l)->toUpdateAdd(this, ids);
    return stOk;
}

Status OffsSrf::update(Loader* l, LList<unsigned int>& ids)
{
    Status st = ParamSrf::update(l, ids);
    if (st == stOk) st = srf_detail::resolveSrf(l, ids, baseP, false);
    if (st != stOk) return st;
    // An offset made its own base, directly or through other offsets.
    for (const OffsSrf* o = OffsSrf::cast(baseP); o; o = OffsSrf::cast(o->baseP))
        if (o == this) {
            What::deleteObj(baseP);
            baseP = nullptr;
            return stReadError;
        }
    return ownInvariant() ? stOk : stReadError;
}
