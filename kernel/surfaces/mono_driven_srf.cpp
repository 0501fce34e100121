// The surface swept along one path: the frames of the five rules,
// evaluation through the driven-surface cache, iso curves and edges, mask,
// transformations and persistence.
#include "kernel/surfaces/mono_driven_srf.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "containers/list.h"
#include "containers/llist.h"
#include "containers/array.h"
#include "containers/plist.h"
#include "kernel/base/aux_eval_caches.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/box.h"
#include "kernel/base/box_eps.h"
#include "kernel/base/curvature_helpers.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/driven_ev_data.h"
#include "kernel/base/geom.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/interval.h"
#include "kernel/base/loader.h"
#include "kernel/base/loader_state.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/ps_pt.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/derived/wrapped_curve.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/srf_class_helpers.h"
#include "kernel/surfaces/bi_driven_srf.h"
#include "kernel/surfaces/offs_srf_detail.h"
#include "kernel/surfaces/plim_transfer.h"
#include "kernel/surfaces/srf_utils.h"

void (*gkFindFlxFun)(const ParamCv3d* C, List<double>& pars) = nullptr;

namespace {

GkLoadRegistration regMonoDrivenSrf(clMonoDrivenSrf, &gkLoadNew<MonoDrivenSrf>);

// The bounds of a curve's interval; the extreme doubles for none.
double lo(const ParamCv3d& c) { return c.isIntervInfinite() ? -1.7976931348623157e308 : c.t0(); }
double hi(const ParamCv3d& c) { return c.isIntervInfinite() ? 1.7976931348623157e308 : c.t1(); }

double curvePar(const ParamCv3d& c, double x) { return lo(c) * (1.0 - x) + hi(c) * x; }

double normPar(const ParamCv3d& c, double t)
{
    const double a = lo(c), b = hi(c);
    return b == a ? 0.0 : (t - a) / (b - a);
}

template <class T>
T* share(const T* c)
{
    T* p = const_cast<T*>(c);
    if (p) p->addUse();
    return p;
}

template <class T>
void release(T*& p)
{
    if (p) What::deleteObj(p);
    p = nullptr;
}

bool unitRange(double a, double b) { return std::fabs(a) < Zoda::epsP && std::fabs(1.0 - b) < Zoda::epsP; }

// What a frame needs besides v.
struct FrameInput {
    const Poxable3d* drv;
    TypeRefProp rule;
    Vers3d arp;
    const ParamSrf* ref;
    const ParamCvUV* edge;
    const std::vector<double>* flx;
    Vect3d fallback;
};

// The second derivative of the path at t, turned against the inflections:
// inside [p0, p1], [p2, p3], ... and after the last of an odd count.
Vect3d turnedD2(const FrameInput& in, double t, const Vect3d& d2)
{
    if (!in.flx || in.flx->empty()) return d2;
    const std::vector<double>& f = *in.flx;
    if (std::find(f.begin(), f.end(), t) != f.end()) return in.fallback;
    bool flip = false;
    for (size_t i = 0; i + 1 < f.size(); i += 2)
        if (t >= f[i] && t <= f[i + 1]) flip = true;
    if (f.size() % 2 == 1 && t >= f.back()) flip = true;
    return flip ? -d2 : d2;
}

Status frame(double v, const FrameInput& in, Mot3d& M)
{
    Pt3d P;
    Vect3d D;
    Vers3d n, T;
    const ParamCv3d* c = in.edge ? nullptr : ParamCv3d::cast(in.drv);
    double t = 0.0;
    if (in.edge) {
        t = map01(*in.edge, v);
        if (evalCvOnSrf(*in.edge, t, P, D, n, nullptr, nullptr) != stOk) return stFailure;
        if (D.norm() < Zoda::epsP) return stFailure;
    } else {
        if (!c) return stFailure;
        t = curvePar(*c, v);
        if (c->evalCore(t, &P, in.rule == 0 ? nullptr : &D, nullptr) != stOk) return stFailure;
        if (in.rule == 0) {
            M = translation(P.x, P.y, P.z);
            return stOk;
        }
        if (D.norm() < Zoda::epsP) {
            if (evalTangDege(*c, t, T, nullptr) != stOk) return stFailure;
            D = T;
        }
    }
    if (in.rule == 0) {
        M = translation(P.x, P.y, P.z);
        return stOk;
    }
    T = Vers3d(D);
    Vers3d X = T, Y, Z;
    switch (in.rule) {
    case 2:
        if (ucross(T, in.arp, Y) != stOk || ucross(T, Y, Z) != stOk) return stFailure;
        break;
    case 3: {
        if (!in.ref) return stFailure;
        PSPt res(in.ref);
        const Status ps = in.ref->proj(P, res, nullptr, psmDomain, 0.0);
        if (ps != stOk && ps != 9002) return stFailure;
        Pt3d F;
        Vers3d m;
        if (in.ref->evalCore(Pt2d(res.uv.u(), res.uv.v()), &F, &m, nullptr, nullptr, nullptr, nullptr, nullptr) !=
            stOk)
            return stFailure;
        Y = m;
        if (ucross(T, Y, Z) != stOk || ucross(Y, Z, X) != stOk) return stFailure;
        break;
    }
    case 4:
        if (!in.edge) return stFailure;
        Y = n;
        if (ucross(T, Y, Z) != stOk) return stFailure;
        break;
    default: { // 1: the curvature frame
        if (in.edge) {
            Y = n;
        } else {
            const double a = lo(*c), b = hi(*c);
            const double tol = Zoda::epsP * (std::max(std::fabs(a), std::fabs(b)) + 1.0);
            for (int i = 0;; ++i) {
                Vect3d d1, d2;
                if (c->evalCore(t, nullptr, &d1, &d2) != stOk) return stFailure;
                d2 = turnedD2(in, t, d2);
                if (d2.sqnorm() < Zoda::epsP * Zoda::epsP) return stFailure;
                Y = Vers3d(d2);
                if (cross(T, Y).norm() >= Geom::angTolP || i >= 10) break;
                const TestTIntv at = gkTestTIntv(t, a, b, tol);
                t += (at == ttAtStart || at == ttBefore ? 0.1 : -0.1) * (b - a);
            }
        }
        if (ucross(T, Y, Z) != stOk || ucross(Z, T, Y) != stOk) return stFailure;
        break;
    }
    }
    M = Mot3d(X, Y, Z, P);
    return stOk;
}

} // namespace

Status gkRefSysOnCvOnSrf(const ParamSrf* srf, const ParamCv3d* cv, double v, Mot3d& M)
{
    FrameInput in{cv, 3, Vers3d(), srf, nullptr, nullptr, Vect3d(0, 0, 0)};
    Mot3d F;
    if (frame(v, in, F) != stOk) return stFailure;
    M = F;
    return stOk;
}

// ---------------------------------------------------------------- construction

void MonoDrivenSrf::init()
{
    domain(Box2d(0.0, 1.0, 0.0, 1.0));
    if (referTypeP != 3) release(referSrfP);
    if (!ParamSrf::cast(drvP)) release(edgeP);
    double e = boundCv1P->error();
    if (const ParamCv3d* c = ParamCv3d::cast(drvP)) e = std::max(e, c->error());
    if (const ParamSrf* s = ParamSrf::cast(drvP)) e = std::max(e, s->error());
    if (boundCv2P) e = std::max(e, boundCv2P->error());
    protSetError(e);
    setMaskBBox(smbMaskAndBox);
    const Box3d b = bBox();
    if (!b.isEmpty() && !b.isInf()) {
        const double rel = boxRelEps(b, Zoda::epsP);
        if (rel > errorP) protSetError(rel);
    }
    augmentBBox(errorP);
    minTanLens(*this, minUTanLenP, minVTanLenP);
}

MonoDrivenSrf::MonoDrivenSrf(const Poxable3d* drv, const ParamCv3d* boundCv1, const Vers3d& referARP,
                             TypeRefProp referType, const ParamSrf* referSrf, const ParamCvUV* edgeOnSrf,
                             double scaleFactor)
    : drvP(share(drv)), boundCv1P(share(boundCv1)), referTypeP(referType), referSrfP(share(referSrf)),
      scaleFactorP(scaleFactor), referARPP(referARP), edgeP(share(edgeOnSrf))
{
    init();
}

MonoDrivenSrf::MonoDrivenSrf(const Poxable3d* drv, const ParamCv3d* boundCv1, const ParamCv3d* boundCv2,
                             const Vers3d& referARP, TypeRefProp referType, const ParamSrf* referSrf,
                             const double* weights, TypeMiscProp blendType, const ParamCvUV* edgeOnSrf)
    : drvP(share(drv)), boundCv1P(share(boundCv1)), boundCv2P(share(boundCv2)), referTypeP(referType),
      referSrfP(share(referSrf)), weightsP(new double[2]{weights[0], weights[1]}), blendTypeP(blendType),
      referARPP(referARP), edgeP(share(edgeOnSrf))
{
    init();
}

MonoDrivenSrf::MonoDrivenSrf(const MonoDrivenSrf& s, int mode)
    : BoxData<ParamSrf>(s, mode), referTypeP(s.referTypeP), scaleFactorP(s.scaleFactorP),
      blendTypeP(s.blendTypeP), referARPP(s.referARPP), minUTanLenP(s.minUTanLenP), minVTanLenP(s.minVTanLenP)
{
    if (s.weightsP) weightsP = new double[2]{s.weightsP[0], s.weightsP[1]};
    if (mode == 1) {
        drvP = share(s.drvP);
        boundCv1P = share(s.boundCv1P);
        boundCv2P = share(s.boundCv2P);
        referSrfP = share(s.referSrfP);
        edgeP = share(s.edgeP);
        return;
    }
    auto copyCv = [mode](const ParamCv3d* c) {
        return c ? share(static_cast<ParamCv3d*>(c->clone(mode))) : nullptr;
    };
    if (const ParamSrf* d = ParamSrf::cast(s.drvP)) drvP = share(static_cast<Poxable3d*>(d->cloneNoPlim(mode)));
    else if (s.drvP) drvP = share(static_cast<Poxable3d*>(s.drvP->clone(mode)));
    boundCv1P = copyCv(s.boundCv1P);
    boundCv2P = copyCv(s.boundCv2P);
    if (s.referSrfP) referSrfP = share(s.referSrfP->cloneNoPlim(mode));
    if (s.edgeP) {
        edgeP = share(static_cast<ParamCvUV*>(s.edgeP->clone(mode)));
        if (ParamSrf* d = ParamSrf::cast(drvP)) edgeP->srf(d, 1);
    }
}

MonoDrivenSrf::MonoDrivenSrf(Loader* l, Status& st) { st = (*this)(l); }

MonoDrivenSrf::~MonoDrivenSrf()
{
    release(edgeP);
    delete[] weightsP;
    weightsP = nullptr;
    release(referSrfP);
    release(boundCv2P);
    release(boundCv1P);
    release(drvP);
    AuxStorage_removeAll(this);
}

MonoDrivenSrf& MonoDrivenSrf::operator=(const MonoDrivenSrf& s)
{
    if (this == &s) return *this;
    AuxStorage_removeAll(this);
    BoxData<ParamSrf>::operator=(s);
    What::assignObj(drvP, s.drvP);
    What::assignObj(boundCv1P, s.boundCv1P);
    auto take = [](auto*& mine, auto* theirs) {
        if (theirs) What::assignObj(mine, theirs);
        else release(mine);
    };
    take(boundCv2P, s.boundCv2P);
    take(referSrfP, s.referSrfP);
    take(edgeP, s.edgeP);
    delete[] weightsP;
    weightsP = s.weightsP ? new double[2]{s.weightsP[0], s.weightsP[1]} : nullptr;
    referTypeP = s.referTypeP;
    referARPP = s.referARPP;
    scaleFactorP = s.scaleFactorP;
    blendTypeP = s.blendTypeP;
    minUTanLenP = s.minUTanLenP;
    minVTanLenP = s.minVTanLenP;
    flxReady = false;
    return *this;
}

What* MonoDrivenSrf::clone(int mode) const
{
    if (What* done = cloneOrGetAlreadyClonedSh(mode)) return done;
    return new MonoDrivenSrf(*this, mode);
}

int MonoDrivenSrf::ownInvariant() const
{
    if (!drvP || drvP->getUsedCount() <= 0 || !boundCv1P || boundCv1P->getUsedCount() <= 0) return 0;
    const ParamCv3d* dc = ParamCv3d::cast(drvP);
    const ParamSrf* ds = ParamSrf::cast(drvP);
    if (!dc && !ds) return 0;
    if ((dc && dc->error() > errorP) || (ds && ds->error() > errorP) || boundCv1P->error() > errorP) return 0;
    if (boundCv2P && (boundCv2P->getUsedCount() <= 0 || boundCv2P->error() > errorP)) return 0;
    if (referTypeP < 0 || referTypeP > 4) return 0;
    if (referSrfP && (referTypeP != 3 || referSrfP->getUsedCount() <= 0)) return 0;
    if (referTypeP == 3 && !referSrfP) return 0;
    if (edgeP && (!ds || edgeP->srf() != ds || edgeP->getUsedCount() <= 0)) return 0;
    if (ds && !edgeP) return 0;
    if (referTypeP == 4 && !edgeP) return 0;
    if ((boundCv2P != nullptr) != (weightsP != nullptr)) return 0;
    if (weightsP && !(std::isfinite(weightsP[0]) && std::isfinite(weightsP[1]))) return 0;
    if (!std::isfinite(scaleFactorP)) return 0;
    return minUTanLenP >= 0.0f && minVTanLenP >= 0.0f;
}

int MonoDrivenSrf::invariant() const { return ownInvariant() && ParamSrf::invariant(); }

void MonoDrivenSrf::print(std::ostream& os) const
{
    ParamSrf::print(os);
    if (drvP) drvP->print(os);
    if (boundCv1P) boundCv1P->print(os);
    if (boundCv2P) boundCv2P->print(os);
    if (referSrfP) referSrfP->print(os);
    if (edgeP) edgeP->print(os);
}

void MonoDrivenSrf::accept(GkVisitor& v) const { v.visitMonoDrivenSrf(this); }

void MonoDrivenSrf::accept(GkVisitor& v) { v.visitMonoDrivenSrf(this); }

void MonoDrivenSrf::clean()
{
    ParamSrf::clean();
    drvP = nullptr;
    boundCv1P = boundCv2P = nullptr;
    referSrfP = nullptr;
    edgeP = nullptr;
    weightsP = nullptr;
}

void MonoDrivenSrf::getSharedObject(PList<What*>& shared) const
{
    for (What* w : std::initializer_list<What*>{drvP, boundCv1P, boundCv2P, referSrfP, edgeP})
        if (w) shared.append(w);
    ParamSrf::getSharedObject(shared);
}

// ---------------------------------------------------------------- frames and evaluation

void MonoDrivenSrf::findInflections() const
{
    if (flxReady) return;
    flxReady = true;
    flx.clear();
    const ParamCv3d* c = ParamCv3d::cast(drvP);
    if (referTypeP != 1 || edgeP || !c || !gkFindFlxFun) return;
    List<double> l;
    gkFindFlxFun(c, l);
    for (int i = 0; i < l.length(); ++i) flx.push_back(l[i]);
    if (!flx.empty()) {
        Vect3d d1;
        if (c->evalCore(lo(*c), nullptr, &d1, &flxFallback) != stOk) flxFallback = Vect3d(0, 0, 0);
    }
}

Status MonoDrivenSrf::frameAt(double v, Mot3d& M) const
{
    findInflections();
    FrameInput in{drvP, referTypeP, referARPP, referSrfP, edgeP, flx.empty() ? nullptr : &flx, flxFallback};
    return frame(v, in, M);
}

// The end frames are computed with the inflections known, so that a second
// profile is met exactly also past an odd number of them.
DrivenEvData* MonoDrivenSrf::auxStSetUp(DrivenEvHandle& h, int& found) const
{
    found = AuxDrivenEval::instance().claim(this, h);
    DrivenEvData* rec = h.get();
    if (!found) {
        // value0 and value1 say whether the end frames could be built.
        Mot3d M;
        rec->value0 = frameAt(0.0, M) == stOk ? 1.0 : 0.0;
        if (rec->value0 != 0.0) rec->frame0 = inverse(M);
        rec->value1 = boundCv2P && frameAt(1.0, M) == stOk ? 1.0 : 0.0;
        if (rec->value1 != 0.0) rec->frame1 = inverse(M);
    }
    return rec;
}

Status MonoDrivenSrf::evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu,
                               Vect3d* svv, Vect3d* suv) const
{
    const double u = uv.x, v = uv.y;
    Status res = stOk;
    if (p) {
        if (boundCv2P && blendTypeP != 0) return stFailure;
        DrivenEvHandle h;
        int found = 0;
        DrivenEvData* rec = auxStSetUp(h, found);
        // Without the start frame (or the end frame of a second profile)
        // the profiles cannot be placed.
        if (rec->value0 == 0.0 || (boundCv2P && rec->value1 == 0.0)) {
            h.reset();
            AuxStorage_removeAll(this);
            return stFailure;
        }
        if (!(found && rec->param0 == u)) {
            Pt3d S1, S2;
            Status st = boundCv1P->evalCore(curvePar(*boundCv1P, u), &S1, nullptr, nullptr);
            if (st != stOk) return st;
            rec->point0 = rec->frame0 * S1;
            rec->spare = 0;
            if (boundCv2P) {
                st = boundCv2P->evalCore(curvePar(*boundCv2P, u), &S2, nullptr, nullptr);
                if (st != stOk) return st;
                rec->point1 = rec->frame1 * S2;
                // Profiles meeting at u: that point along the whole path.
                const double tol = std::max(boundCv1P->error(), boundCv2P->error());
                if (std::sqrt((S1 - S2).sqnorm()) <= tol) {
                    rec->spare = 1;
                    rec->vector = Vect3d(S1.x, S1.y, S1.z);
                }
            }
            rec->param0 = u;
        }
        if (!(found && rec->param2 == v)) {
            Mot3d M;
            if (frameAt(v, M) != stOk) {
                h.reset();
                AuxStorage_removeAll(this);
                return stFailure;
            }
            rec->frame2 = M;
            rec->param2 = v;
        }
        const Mot3d& M = rec->frame2;
        const Pt3d& Q1 = rec->point0;
        if (!boundCv2P) {
            const double k = 1.0 + v * (scaleFactorP - 1.0);
            *p = M * Pt3d(Q1.x * k, Q1.y * k, Q1.z * k);
        } else if (rec->spare) {
            *p = Pt3d(rec->vector.x, rec->vector.y, rec->vector.z);
        } else {
            const double a = (1.0 - v) * weightsP[0], b = v * weightsP[1];
            if (a + b == 0.0) return stFailure;
            const Pt3d& Q2 = rec->point1;
            const double s = 1.0 / (a + b);
            *p = M * Pt3d((a * Q1.x + b * Q2.x) * s, (a * Q1.y + b * Q2.y) * s, (a * Q1.z + b * Q2.z) * s);
        }
        p->error(errorP);
    }
    if (su || sv || n) {
        Vect3d du, dv;
        Status st = stOk;
        if (su || n) st = gkEvalSrfDer(*this, uv, 0, 1, du);
        if (st == stOk && (sv || n)) st = gkEvalSrfDer(*this, uv, 1, 1, dv);
        if (st != stOk) return st;
        if (su) *su = du;
        if (sv) *sv = dv;
        if (n) {
            Vers3d N;
            if (ucross(du, dv, N) == stOk) {
                flipNormalBeyondDegenSide(*this, uv, N);
            } else {
                res = srfUnitNormal(*this, uv, du, dv, N);
            }
            *n = N;
        }
    }
    if (suu && gkEvalSrfDer(*this, uv, 0, 2, *suu) != stOk) return stEvalFailed;
    if (svv && gkEvalSrfDer(*this, uv, 1, 2, *svv) != stOk) return stEvalFailed;
    if (suv && gkEvalSrfDer(*this, uv, -1, 2, *suv) != stOk) return stEvalFailed;
    return res;
}

void MonoDrivenSrf::hasApproxDers(int* const flags) const
{
    for (int i = 0; i < 11; ++i) flags[i] = 1;
}

Status MonoDrivenSrf::setUEvSpan(double u) const
{
    DrivenEvHandle h;
    int found = 0;
    auxStSetUp(h, found)->useCount |= DrivenEvData::flagUSpan;
    Status st = boundCv1P->setEvSpan(curvePar(*boundCv1P, u));
    if (st == stOk && boundCv2P) st = boundCv2P->setEvSpan(curvePar(*boundCv2P, u));
    return st;
}

void MonoDrivenSrf::unsetUEvSpan() const
{
    DrivenEvHandle h;
    int found = 0;
    auxStSetUp(h, found)->useCount &= ~DrivenEvData::flagUSpan;
    boundCv1P->unsetEvSpan();
    if (boundCv2P) boundCv2P->unsetEvSpan();
}

Status MonoDrivenSrf::setVEvSpan(double v) const
{
    DrivenEvHandle h;
    int found = 0;
    auxStSetUp(h, found)->useCount |= DrivenEvData::flagVSpan;
    if (edgeP) {
        Pt3d P;
        Vect3d D;
        Vers3d N;
        PtUV q;
        const double t = map01(*edgeP, v);
        if (evalCvOnSrf(*edgeP, t, P, D, N, &q, nullptr) != stOk) return stFailure;
        const ParamSrf* s = ParamSrf::cast(drvP);
        Status st = s->setUEvSpan(q.u());
        if (st == stOk) st = s->setVEvSpan(q.v());
        return st;
    }
    const ParamCv3d* c = ParamCv3d::cast(drvP);
    return c->setEvSpan(curvePar(*c, v));
}

void MonoDrivenSrf::unsetVEvSpan() const
{
    DrivenEvHandle h;
    int found = 0;
    auxStSetUp(h, found)->useCount &= ~DrivenEvData::flagVSpan;
    if (const ParamSrf* s = ParamSrf::cast(drvP)) {
        s->unsetUEvSpan();
        s->unsetVEvSpan();
    } else if (const ParamCv3d* c = ParamCv3d::cast(drvP)) {
        c->unsetEvSpan();
    }
}

// ---------------------------------------------------------------- curves of the surface

ParamCv3d* MonoDrivenSrf::creaIsopCvP(int dir, double t) const
{
    if (dir != 1 || boundCv2P) return nullptr;
    DrivenEvHandle h;
    int found = 0;
    DrivenEvData* rec = auxStSetUp(h, found);
    Mot3d M;
    if (rec->value0 == 0.0 || frameAt(t, M) != stOk) {
        h.reset();
        AuxStorage_removeAll(this);
        return nullptr;
    }
    ParamCv3d* c = static_cast<ParamCv3d*>(boundCv1P->clone(0));
    const Box2d d = domain();
    if (!unitRange(d.u0(), d.u1())) (void)c->trim(curvePar(*boundCv1P, d.u0()), curvePar(*boundCv1P, d.u1()));
    c->move(static_cast<const Mot3d&>(rec->frame0));
    (void)c->scale(1.0 + t * (scaleFactorP - 1.0));
    c->move(M);
    return c;
}

ParamCv3d* MonoDrivenSrf::creaOrigEdge(int side) const
{
    const Box2d d = domain();
    auto profile = [&](const ParamCv3d* cv, bool rev) {
        ParamCv3d* c = static_cast<ParamCv3d*>(cv->clone(0));
        if (!unitRange(d.u0(), d.u1())) (void)c->trim(curvePar(*cv, d.u0()), curvePar(*cv, d.u1()));
        if (rev) c->reverse();
        return c;
    };
    if (side == 0 && std::fabs(d.v0()) < Zoda::epsP) return profile(boundCv1P, false);
    if (side == 2 && boundCv2P && std::fabs(1.0 - d.v1()) < Zoda::epsP) return profile(boundCv2P, true);
    const int dir = side == 0 || side == 2 ? 1 : 0;
    const double t = side == 0 ? d.v0() : side == 2 ? d.v1() : side == 1 ? d.u1() : d.u0();
    ParamCv3d* c = creaIsopCv(dir, t);
    if (c && (side == 2 || side == 3)) c->reverse();
    return c;
}

int MonoDrivenSrf::isRuledU(int test, Vers3d* dir) const
{
    if (!boundCv1P->isLine() || (boundCv2P && !boundCv2P->isLine())) return 0;
    if (!dir) return 1;
    return test && ParamSrf::isRuledU(1, dir) ? 1 : 0;
}

int MonoDrivenSrf::isRuledV(int test, Vers3d* dir) const
{
    const ParamCv3d* c = ParamCv3d::cast(drvP);
    if (!c || !c->isLine()) return 0;
    if (!boundCv2P) return 1;
    if (weightsP[0] != weightsP[1]) return 0;
    if (dir && test) return ParamSrf::isRuledV(1, dir);
    return 1;
}

const ParamCv3d* MonoDrivenSrf::pathCurve(ParamCv3d*& owned) const
{
    owned = nullptr;
    if (!edgeP) return ParamCv3d::cast(drvP);
    GKFastMode fast;
    fast.enable();
    owned = gkCreaCv3dFromUV(*edgeP);
    if (owned) What::initObj(owned);
    return owned;
}

void MonoDrivenSrf::discont(List<double>& us, List<double>& vs, SharpType type) const
{
    auto add = [type](const ParamCv3d* c, List<double>& out) {
        if (!c) return;
        List<double> l;
        c->sharpPts(l, type);
        for (int i = 0; i < l.length(); ++i) l[i] = normPar(*c, l[i]);
        gkMergeLists(out, l);
    };
    add(boundCv1P, us);
    add(boundCv2P, us);
    ParamCv3d* owned = nullptr;
    add(pathCurve(owned), vs);
    if (owned) What::deleteObj(owned);
}

PlaneTest MonoDrivenSrf::isPlanarWithCoef(PlaneData& pl) const
{
    const ParamCv3d* path = ParamCv3d::cast(drvP);
    if (!path || edgeP || !gkCheckCvsOnPlaneFun) return ptNotPlanar;
    PArray<const ParamCv3d*> cvs(boundCv2P ? 3 : 2);
    cvs[0] = boundCv1P;
    cvs[1] = path;
    if (boundCv2P) cvs[2] = boundCv2P;
    if (gkCheckCvsOnPlaneFun(cvs, pl) != ptAllInPlane) return ptNotPlanar;
    if (isMoved()) pl.move(motion());
    Pt3d P;
    Vers3d N;
    if (evalCore(gkSrfMidUV(*this), &P, &N, nullptr, nullptr, nullptr, nullptr, nullptr) == stOk &&
        dot(N, pl.normal()) < 0.0)
        pl.reverse();
    return ptPlanar;
}

// ---------------------------------------------------------------- mask and box

void MonoDrivenSrf::setMaskBBox(SMBMode mode)
{
    if (!drvP || !boundCv1P) return;
    if (mode != smbMask) ParamSrf::setMaskBBox(smbBox);
    if (mode == smbBox) return;
    initSrfMask();
    const Box2d d = domain();
    const bool fullU = unitRange(d.u0(), d.u1()), fullV = unitRange(d.v0(), d.v1());
    ParamCv3d* owned = nullptr;
    const ParamCv3d* path = pathCurve(owned);
    if (path && path->isDegen()) {
        setDegenU0T();
        setDegenU1T();
    }
    if (path && path->isClosed() && fullV) setClosedVT();
    if (owned) What::deleteObj(owned);
    const ParamCv3d *b1 = boundCv1P, *b2 = boundCv2P;
    if (b1->isDegen()) {
        setDegenV0T();
        if (!b2) setDegenV1T();
        else if (b2->isClosed() && fullU) setClosedUT();
    }
    if (b2 && b2->isDegen()) setDegenV1T();
    if (b1->isClosed() && (!b2 || b2->isClosed() || b2->isDegen()) && fullU) setClosedUT();
}

// ---------------------------------------------------------------- transformations

// A motion or a general map of every member and of the reference
// direction; apply moves or transforms one member.
template <class Apply>
void MonoDrivenSrf::mapMembers(const Transf3d& t, Apply apply)
{
    AuxStorage_removeAll(this);
    for (Geom3d* g : std::initializer_list<Geom3d*>{drvP, boundCv1P, boundCv2P, referSrfP})
        if (g) apply(*g);
    Vect3d a = t(static_cast<const Vect3d&>(referARPP)), u;
    if (unit(a, u) == stOk) referARPP = Vers3d(u);
    flxReady = false;
    calcAndSetBBox();
}

void MonoDrivenSrf::move(const Mot3d& m)
{
    mapMembers(m, [&m](Geom3d& g) { g.move(m); });
}

void MonoDrivenSrf::transl(const Vect3d& v)
{
    AuxStorage_removeAll(this);
    for (Geom3d* g : std::initializer_list<Geom3d*>{drvP, boundCv1P, boundCv2P, referSrfP})
        if (g) g->transl(v);
    translBBoxAdjErr(v);
}

void MonoDrivenSrf::transf(const Transf3d& t)
{
    mapMembers(t, [&t](Geom3d& g) { g.transf(t); });
}

Status MonoDrivenSrf::scale(double x)
{
    if (!insInTransfSet()) return stRefused;
    AuxStorage_removeAll(this);
    if (ParamSrf* s = ParamSrf::cast(drvP)) {
        const Box2d d0 = srf_detail::scaleCarryingDomain(*s, x);
        const Box2d d1 = s->domain();
        if (edgeP && boxCompare(d0, d1) != gcEqual) {
            if (ParamCvUV* e = UVScaleTransl(d0, d1).apply(*edgeP, *s)) What::assignObj(edgeP, e);
        }
    } else {
        (void)drvP->scale(x);
    }
    for (Geom3d* g : std::initializer_list<Geom3d*>{boundCv1P, boundCv2P, referSrfP})
        if (g) (void)g->scale(x);
    flxReady = false;
    minUTanLenP = static_cast<float>(minUTanLenP * std::fabs(x));
    minVTanLenP = static_cast<float>(minVTanLenP * std::fabs(x));
    scaleBBoxErr(x);
    return stOk;
}

Geom3d* MonoDrivenSrf::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    AuxStorage_removeAll(this);
    if (isCoinc(f.x, f.y) && isCoinc(f.x, f.z)) return scaleUniformClone3d(*this, f);
    auto* copy = static_cast<MonoDrivenSrf*>(gkCloneSurfNoPlim(const_cast<MonoDrivenSrf*>(this)));
    auto scaled = [&](auto*& slot) -> bool {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
        if (!slot) return true;
        Status cst = stOk;
        Geom3d* g = slot->scale(f, &cst);
        T* s = g ? T::cast(g) : nullptr;
        if (!s) {
            if (g) What::delIfUnusd(g);
            if (st) *st = cst != stOk ? cst : stFailure;
            return false;
        }
        if (cst != stOk && st) *st = cst;
        What::assignObj(slot, s);
        return true;
    };
    const ParamSrf* oldDrv = ParamSrf::cast(copy->drvP);
    const Box2d d0 = oldDrv ? oldDrv->domain() : Box2d();
    bool ok = scaled(copy->boundCv1P) && scaled(copy->boundCv2P) && scaled(copy->referSrfP);
    if (ok && ParamSrf::cast(copy->drvP)) {
        ParamSrf* s = ParamSrf::cast(copy->drvP);
        ok = scaled(s);
        if (ok) {
            What::assignObj(copy->drvP, static_cast<Poxable3d*>(s));
            if (copy->edgeP) {
                ParamCvUV* e = UVScaleTransl(d0, s->domain()).apply(*copy->edgeP, *s);
                if (e) What::assignObj(copy->edgeP, e);
                else ok = false;
            }
        }
    } else if (ok) {
        ParamCv3d* c = ParamCv3d::cast(copy->drvP);
        ok = scaled(c);
        if (ok) What::assignObj(copy->drvP, static_cast<Poxable3d*>(c));
    }
    if (!ok) {
        What::delIfUnusd(copy);
        return nullptr;
    }
    Vect3d a(copy->referARPP.x * f.x, copy->referARPP.y * f.y, copy->referARPP.z * f.z), u;
    if (unit(a, u) == stOk) copy->referARPP = Vers3d(u);
    if (isPlim() && (!plimAsTab.plimAs || plimAsTab.plimAs(this, copy, 1, nullptr) != 0) && st) *st = stFailure;
    copy->calcAndSetBBox();
    return copy;
}

Status MonoDrivenSrf::yr40mod(int, int, int, const float*, int, int, int, const float*, int,
                              const float (*)[100][4])
{
    return stYr40BadRecord;
}

// ---------------------------------------------------------------- persistence

Status MonoDrivenSrf::store(Saver* s, int header) const
{
    if (header && storeHeader(s, *this, clMonoDrivenSrf) != stOk) return stWriteError;
    Status st = ParamSrf::store(s, 0);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    auto ok = [out]() { return out->good() != 0; };
    *out << minUTanLenP << minVTanLenP;
    if (!ok()) return stWriteError;
    *out << static_cast<std::int32_t>(referTypeP) << scaleFactorP << static_cast<std::int32_t>(blendTypeP);
    if (!ok()) return stWriteError;
    *out << s->toSaveAdd(drvP) << s->toSaveAdd(boundCv1P);
    if (!ok()) return stWriteError;
    auto optional = [&](const What* w) {
        *out << static_cast<std::int16_t>(w ? 1 : 0);
        if (w && ok()) *out << s->toSaveAdd(w);
        return ok();
    };
    if (!optional(boundCv2P) || !optional(referSrfP)) return stWriteError;
    *out << static_cast<std::int16_t>(weightsP ? 1 : 0);
    if (weightsP) *out << weightsP[0] << weightsP[1];
    if (!ok()) return stWriteError;
    *out << referARPP.x << referARPP.y << referARPP.z;
    if (!ok()) return stWriteError;
    return optional(edgeP) ? stOk : stWriteError;
}

Status MonoDrivenSrf::operator()(Loader* l)
{
    drvP = nullptr;
    boundCv1P = boundCv2P = nullptr;
    referSrfP = nullptr;
    edgeP = nullptr;
    weightsP = nullptr;
    LList<unsigned int> ids;
    Status st = ParamSrf::operator()(l, ids);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    float mu = 0, mv = 0;
    std::int32_t type = 0, blend = 0;
    double sf = 1.0;
    unsigned int id[5] = {0, 0, 0, 0, 0};
    *in >> mu >> mv >> type >> sf >> blend >> id[0] >> id[1];
    if (!in->good() || !(mu >= 0.0f) || !(mv >= 0.0f) || !std::isfinite(mu) || !std::isfinite(mv) || type < 0 ||
        type > 4 || !std::isfinite(sf) || id[0] == 0 || id[1] == 0)
        return stReadError;
    auto optional = [in](unsigned int& slot) {
        std::int16_t has = 0;
        *in >> has;
        if (!in->good() || (has != 0 && has != 1)) return false;
        if (has) *in >> slot;
        return in->good() && (!has || slot != 0);
    };
    if (!optional(id[2]) || !optional(id[3])) return stReadError;
    std::int16_t hasW = 0;
    *in >> hasW;
    if (!in->good() || hasW != (id[2] != 0 ? 1 : 0)) return stReadError;
    if (hasW) {
        double w0 = 0, w1 = 0;
        *in >> w0 >> w1;
        if (!in->good() || !std::isfinite(w0) || !std::isfinite(w1)) return stReadError;
        weightsP = new double[2]{w0, w1};
    }
    double ax = 0, ay = 0, az = 0;
    *in >> ax >> ay >> az;
    const double n2 = ax * ax + ay * ay + az * az;
    if (!in->good() || !std::isfinite(n2) || std::fabs(n2 - 1.0) > 1e-9) return stReadError;
    if (!optional(id[4])) return stReadError;
    referARPP = Vers3d(ax, ay, az);
    minUTanLenP = mu;
    minVTanLenP = mv;
    referTypeP = type;
    scaleFactorP = sf;
    blendTypeP = blend;
    for (unsigned int i : id) ids.append(i);
    LoaderP::from(l)->toUpdateAdd(this, ids);
    return stOk;
}

Status MonoDrivenSrf::update(Loader* l, LList<unsigned int>& ids)
{
    Status st = ParamSrf::update(l, ids);
    if (st != stOk) return st;
    if (ids.len < 5) return stReadError;
    // The driving object: a curve or a surface, nothing else.
    const unsigned int did = ids.head->elem;
    ids.removeFirst();
    What* w = nullptr;
    st = LoaderP::from(l)->getNewAddr(did, w);
    if (st != stOk) return st;
    Poxable3d* d = ParamCv3d::cast(w) ? static_cast<Poxable3d*>(ParamCv3d::cast(w))
                   : ParamSrf::cast(w) ? static_cast<Poxable3d*>(ParamSrf::cast(w))
                                       : nullptr;
    if (!d || w == this) return stReadError;
    What::assignObj(drvP, d);
    st = wrapped_curve::resolve(l, ids, boundCv1P);
    if (st == stOk) st = wrapped_curve::resolve(l, ids, boundCv2P, true);
    if (st == stOk) st = srf_detail::resolveSrf(l, ids, referSrfP, true);
    if (st != stOk) return st;
    const unsigned int eid = ids.head->elem;
    ids.removeFirst();
    if (eid != 0) {
        ParamCvUV* e = nullptr;
        st = LoaderP::from(l)->getNewAddrAs<ParamCvUV>(eid, e);
        if (st != stOk) return st;
        What::assignObj(edgeP, e);
    }
    if (referSrfP == this) return stReadError;
    return ownInvariant() ? stOk : stReadError;
}
