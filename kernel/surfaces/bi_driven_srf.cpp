// The surface swept along two rails: the moving frame, evaluation through
// the driven-surface cache, iso curves and edges, mask, transformations
// and persistence.
#include "kernel/surfaces/bi_driven_srf.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ostream>

#include "containers/array.h"
#include "containers/list.h"
#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/aux_eval_caches.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/box.h"
#include "kernel/base/curvature_helpers.h"
#include "kernel/base/driven_ev_data.h"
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
#include "kernel/base/vect_comp.h"
#include "kernel/base/visitor.h"
#include "kernel/derived/wrapped_curve.h"
#include "kernel/nurbs/nurbs_compat.h"
#include "kernel/surfaces/plim_transfer.h"
#include "kernel/surfaces/srf_utils.h"

PlaneTest (*gkCheckCvsOnPlaneFun)(const PArray<const ParamCv3d*>& cvs, PlaneData& pl) = nullptr;

namespace {

GkLoadRegistration regBiDrivenSrf(clBiDrivenSrf, &gkLoadNew<BiDrivenSrf>);

// The curve parameter of the normalised value x.
double curvePar(const ParamCv3d& c, double x) { return c.t0() * (1.0 - x) + c.t1() * x; }

// The normalised value of the curve parameter t.
double normPar(const ParamCv3d& c, double t)
{
    const double a = c.t0(), b = c.t1();
    return b == a ? 0.0 : (t - a) / (b - a);
}

bool coincide(const Pt3d& a, const Pt3d& b)
{
    const double m = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z), std::fabs(b.x), std::fabs(b.y),
                               std::fabs(b.z)});
    const double tol = (1.0 + m) * Zoda::epsP;
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

ParamCv3d* share(const ParamCv3d* c)
{
    ParamCv3d* p = const_cast<ParamCv3d*>(c);
    if (p) p->addUse();
    return p;
}

} // namespace

// ---------------------------------------------------------------- moving frame

Status getMatOnBiDrive(double t, const ParamCv3d* c1, const ParamCv3d* c2, double& dist, Mot3d& frame)
{
    Pt3d P1, P2;
    Vect3d D1, D2;
    Status st = c1->evalCore(curvePar(*c1, t), &P1, &D1, nullptr);
    if (st != stOk) return st;
    st = c2->evalCore(curvePar(*c2, t), &P2, &D2, nullptr);
    if (st != stOk) return st;
    Vers3d d;
    dist = gkVersNMod(P1, P2, d);
    bool degenerate = false;
    Vect3d E1 = D1;
    if (dist == 0.0) {
        // The rails meet at t: the chord direction comes from the nearest
        // shifted parameter at which they separate.
        degenerate = true;
        double s = t;
        bool found = false;
        Pt3d Q1, Q2;
        for (double h : {1e-5, 1e-4, 1e-3}) {
            s = s < 0.5 ? s + h : s - h;
            if (c1->evalCore(curvePar(*c1, s), &Q1, &E1, nullptr) != stOk ||
                c2->evalCore(curvePar(*c2, s), &Q2, nullptr, nullptr) != stOk)
                return stFailure;
            if (gkVersNMod(Q1, Q2, d) != 0.0) {
                found = true;
                break;
            }
        }
        if (!found) {
            if (coincide(Q1, Q2)) return stFailure;
            d = Vers3d(Q2 - Q1);
        }
        dist = std::sqrt((P2 - P1).sqnorm());
    }
    Vect3d T = (D1 + D2) * 0.5;
    if (T.sqnorm() < Zoda::epsP * Zoda::epsP) T = D2;
    Vers3d n;
    if (ucross(d, T, n) != stOk) {
        if (!degenerate || ucross(d, E1, n) != stOk) return stFailure;
    }
    Vers3d m;
    if (ucross(n, d, m) != stOk) return stFailure;
    if (ucross(m, d, n) != stOk) return stFailure;
    frame = Mot3d(m, d, n, P1);
    return stOk;
}

// ---------------------------------------------------------------- construction

void BiDrivenSrf::init()
{
    domain(Box2d(0.0, 1.0, 0.0, 1.0));
    double e = std::max({driveCv1P->error(), driveCv2P->error(), boundCv1P->error()});
    if (boundCv2P) e = std::max(e, boundCv2P->error());
    protSetError(e);
    setMaskBBox(smbMaskAndBox);
    const Box3d b = bBox();
    if (!b.isEmpty()) {
        const double m = std::max({std::fabs(b.x0()), std::fabs(b.x1()), std::fabs(b.y0()), std::fabs(b.y1()),
                                   std::fabs(b.z0()), std::fabs(b.z1())});
        if (std::isfinite(m) && (1.0 + m) * Zoda::epsP > errorP) protSetError((1.0 + m) * Zoda::epsP);
    }
    augmentBBox(errorP);
    estimateMinTanLens();
}

BiDrivenSrf::BiDrivenSrf(const ParamCv3d* rail1, const ParamCv3d* rail2, const ParamCv3d* section)
{
    driveCv1P = share(rail1);
    driveCv2P = share(rail2);
    boundCv1P = share(section);
    init();
}

BiDrivenSrf::BiDrivenSrf(const ParamCv3d* rail1, const ParamCv3d* rail2, const ParamCv3d* section1,
                         const ParamCv3d* section2, const double* w, TypeMiscProp type)
    : blendTypeP(type)
{
    driveCv1P = share(rail1);
    driveCv2P = share(rail2);
    boundCv1P = share(section1);
    boundCv2P = share(section2);
    weightsP = new double[2]{w[0], w[1]};
    init();
}

BiDrivenSrf::BiDrivenSrf(const BiDrivenSrf& s, int mode)
    : BoxData<ParamSrf>(s, mode), blendTypeP(s.blendTypeP), minUTanLenP(s.minUTanLenP), minVTanLenP(s.minVTanLenP)
{
    auto take = [mode](const ParamCv3d* c) -> ParamCv3d* {
        if (!c) return nullptr;
        return share(mode == 1 ? c : static_cast<ParamCv3d*>(c->clone(mode)));
    };
    driveCv1P = take(s.driveCv1P);
    driveCv2P = take(s.driveCv2P);
    boundCv1P = take(s.boundCv1P);
    boundCv2P = take(s.boundCv2P);
    if (s.weightsP) weightsP = new double[2]{s.weightsP[0], s.weightsP[1]};
}

BiDrivenSrf::BiDrivenSrf(Loader* l, Status& st) { st = (*this)(l); }

BiDrivenSrf::~BiDrivenSrf()
{
    for (ParamCv3d** c : {&driveCv1P, &driveCv2P, &boundCv1P, &boundCv2P}) {
        if (*c) What::deleteObj(*c);
        *c = nullptr;
    }
    delete[] weightsP;
    weightsP = nullptr;
    AuxStorage_removeAll(this);
}

BiDrivenSrf& BiDrivenSrf::operator=(const BiDrivenSrf& s)
{
    if (this == &s) return *this;
    AuxStorage_removeAll(this);
    BoxData<ParamSrf>::operator=(s);
    What::assignObj(driveCv1P, s.driveCv1P);
    What::assignObj(driveCv2P, s.driveCv2P);
    What::assignObj(boundCv1P, s.boundCv1P);
    if (boundCv2P) What::deleteObj(boundCv2P);
    boundCv2P = share(s.boundCv2P);
    delete[] weightsP;
    weightsP = s.weightsP ? new double[2]{s.weightsP[0], s.weightsP[1]} : nullptr;
    minUTanLenP = s.minUTanLenP;
    minVTanLenP = s.minVTanLenP;
    blendTypeP = s.blendTypeP;
    return *this;
}

What* BiDrivenSrf::clone(int mode) const
{
    if (What* done = cloneOrGetAlreadyClonedSh(mode)) return done;
    return new BiDrivenSrf(*this, mode);
}

// What needs no evaluation: the curves may be unresolved while an archive
// is read.
int BiDrivenSrf::ownInvariant() const
{
    for (const ParamCv3d* c : {driveCv1P, driveCv2P, boundCv1P})
        if (!c || c->getUsedCount() <= 0 || c->error() > errorP) return 0;
    if (boundCv2P && (boundCv2P->getUsedCount() <= 0 || boundCv2P->error() > errorP)) return 0;
    if ((boundCv2P != nullptr) != (weightsP != nullptr)) return 0;
    if (weightsP && !(std::isfinite(weightsP[0]) && std::isfinite(weightsP[1]) && weightsP[0] + weightsP[1] != 0.0))
        return 0;
    return minUTanLenP >= 0.0f && minVTanLenP >= 0.0f;
}

int BiDrivenSrf::invariant() const { return ownInvariant() && ParamSrf::invariant(); }

void BiDrivenSrf::print(std::ostream& os) const
{
    ParamSrf::print(os);
    for (const ParamCv3d* c : {driveCv1P, driveCv2P, boundCv1P, boundCv2P})
        if (c) c->print(os);
}

void BiDrivenSrf::accept(GkVisitor& v) const { v.visitBiDrivenSrf(this); }

void BiDrivenSrf::accept(GkVisitor& v) { v.visitBiDrivenSrf(this); }

void BiDrivenSrf::clean()
{
    ParamSrf::clean();
    driveCv1P = driveCv2P = boundCv1P = boundCv2P = nullptr;
    weightsP = nullptr;
}

void BiDrivenSrf::getSharedObject(PList<What*>& shared) const
{
    shared.append(driveCv1P);
    shared.append(driveCv2P);
    shared.append(boundCv1P);
    shared.append(boundCv2P);
    ParamSrf::getSharedObject(shared);
}

// The driven-surface estimate: over a 7 x 7 grid the smallest and largest
// derivative lengths give min(smallest^2 / largest, smallest - 2^-20).
void BiDrivenSrf::estimateMinTanLens()
{
    const Box2d d = domain();
    double lo[2] = {DBL_MAX, DBL_MAX}, hi[2] = {0.0, 0.0};
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) {
            const Pt2d uv(d.u0() + (d.u1() - d.u0()) * i / 6.0, d.v0() + (d.v1() - d.v0()) * j / 6.0);
            for (short dir = 0; dir < 2; ++dir) {
                Vect3d D;
                if (gkEvalSrfDer(*this, uv, dir, 1, D) != stOk) continue;
                const double l = D.norm();
                lo[dir] = std::min(lo[dir], l);
                hi[dir] = std::max(hi[dir], l);
            }
        }
    float* out[2] = {&minUTanLenP, &minVTanLenP};
    for (int k = 0; k < 2; ++k) {
        double m = 0.0;
        if (hi[k] > 0.0 && lo[k] < DBL_MAX) m = std::min(lo[k] * lo[k] / hi[k], lo[k] - std::ldexp(1.0, -20));
        *out[k] = static_cast<float>(std::max(m, 0.0));
    }
}

// ---------------------------------------------------------------- evaluation

DrivenEvData* BiDrivenSrf::auxStSetUp(DrivenEvHandle& h, int& found) const
{
    found = AuxDrivenEval::instance().claim(this, h);
    DrivenEvData* rec = h.get();
    if (!found) {
        double d = 0.0;
        Mot3d M;
        (void)getMatOnBiDrive(0.0, driveCv1P, driveCv2P, d, M);
        rec->frame0 = inverse(M);
        rec->value0 = d;
        if (boundCv2P) {
            (void)getMatOnBiDrive(1.0, driveCv1P, driveCv2P, d, M);
            rec->frame1 = inverse(M);
            rec->value1 = d;
        }
    }
    return rec;
}

Status BiDrivenSrf::evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu,
                             Vect3d* svv, Vect3d* suv) const
{
    const double u = uv.x, v = uv.y;
    Status res = stOk;
    if (p) {
        DrivenEvHandle h;
        int found = 0;
        DrivenEvData* rec = auxStSetUp(h, found);
        const bool keptU = found && rec->param0 == u;
        if (!keptU) {
            Pt3d S;
            Status st = boundCv1P->evalCore(curvePar(*boundCv1P, u), &S, nullptr, nullptr);
            if (st != stOk) return st;
            rec->point0 = rec->frame0 * S;
            if (boundCv2P) {
                st = boundCv2P->evalCore(curvePar(*boundCv2P, u), &S, nullptr, nullptr);
                if (st != stOk) return st;
                rec->point1 = rec->frame1 * S;
            }
            rec->param0 = u;
        }
        if (!(found && rec->param2 == v)) {
            double dv = 0.0;
            Mot3d M;
            if (getMatOnBiDrive(v, driveCv1P, driveCv2P, dv, M) != stOk) {
                h.reset();
                AuxStorage_removeAll(this);
                return stFailure;
            }
            rec->frame2 = M;
            rec->value2 = dv;
            rec->param2 = v;
        }
        const Mot3d& M = rec->frame2;
        const double dv = rec->value2;
        if (std::fabs(dv) < Zoda::epsP) {
            // The rails meet at v: every section point is the common point.
            Pt3d O;
            (void)driveCv1P->evalCore(curvePar(*driveCv1P, v), &O, nullptr, nullptr);
            *p = O;
        } else {
            const Pt3d& S1 = rec->point0;
            const double k1 = rec->value0 != 0.0 ? dv / rec->value0 : 0.0;
            const Pt3d A = M * Pt3d(S1.x * k1, S1.y * k1, S1.z * k1);
            if (!boundCv2P) {
                *p = A;
            } else {
                if (blendTypeP != 0) return stFailure;
                const double k = 1.0 / (weightsP[0] + weightsP[1]);
                const double a = k * weightsP[0], b = k * weightsP[1];
                const double c = (1.0 - v) * a, e = v * b;
                const double alpha = c / (c + e), beta = e / (c + e);
                const Pt3d& S2 = rec->point1;
                const double k2 = rec->value1 != 0.0 ? dv / rec->value1 : 0.0;
                const Pt3d B = M * Pt3d(S2.x * k2, S2.y * k2, S2.z * k2);
                *p = Pt3d(alpha * A.x + beta * B.x, alpha * A.y + beta * B.y, alpha * A.z + beta * B.z);
            }
            p->error(errorP);
        }
    }
    if (su || sv || n) {
        Vect3d du, dvv;
        Status st = gkEvalSrfDer(*this, uv, 0, 1, du);
        if (st == stOk) st = gkEvalSrfDer(*this, uv, 1, 1, dvv);
        if (st != stOk) return st;
        if (su) *su = du;
        if (sv) *sv = dvv;
        if (n) {
            Vers3d N;
            if (ucross(du, dvv, N) != stOk) {
                // A collapsed border: the normal just inside the domain.
                const Pt2d mid = gkSrfMidUV(*this);
                const Pt2d in(uv.x + 1e-6 * (mid.x - uv.x), uv.y + 1e-6 * (mid.y - uv.y));
                Vect3d a, b;
                if (gkEvalSrfDer(*this, in, 0, 1, a) != stOk || gkEvalSrfDer(*this, in, 1, 1, b) != stOk ||
                    ucross(a, b, N) != stOk)
                    return stSingular;
                res = stOk;
            }
            *n = N;
        }
    }
    if (suu && gkEvalSrfDer(*this, uv, 0, 2, *suu) != stOk) return stEvalFailed;
    if (svv && gkEvalSrfDer(*this, uv, 1, 2, *svv) != stOk) return stEvalFailed;
    if (suv && gkEvalSrfDer(*this, uv, -1, 2, *suv) != stOk) return stEvalFailed;
    return res;
}

void BiDrivenSrf::hasApproxDers(int* const flags) const
{
    for (int i = 0; i < 11; ++i) flags[i] = 1;
}

// A span in u pins the sections' pieces, one in v the rails'; the record
// keeps a flag while it is in force.
Status BiDrivenSrf::setSpan(int flag, const ParamCv3d* a, const ParamCv3d* b, double x) const
{
    DrivenEvHandle h;
    int found = 0;
    auxStSetUp(h, found)->useCount |= flag;
    Status st = a->setEvSpan(curvePar(*a, x));
    if (st == stOk && b) st = b->setEvSpan(curvePar(*b, x));
    return st;
}

void BiDrivenSrf::unsetSpan(int flag, const ParamCv3d* a, const ParamCv3d* b) const
{
    DrivenEvHandle h;
    int found = 0;
    auxStSetUp(h, found)->useCount &= ~flag;
    if (b) b->unsetEvSpan();
    a->unsetEvSpan();
}

Status BiDrivenSrf::setUEvSpan(double u) const { return setSpan(DrivenEvData::flagUSpan, boundCv1P, boundCv2P, u); }

Status BiDrivenSrf::setVEvSpan(double v) const { return setSpan(DrivenEvData::flagVSpan, driveCv1P, driveCv2P, v); }

void BiDrivenSrf::unsetUEvSpan() const { unsetSpan(DrivenEvData::flagUSpan, boundCv1P, boundCv2P); }

void BiDrivenSrf::unsetVEvSpan() const { unsetSpan(DrivenEvData::flagVSpan, driveCv1P, driveCv2P); }

// ---------------------------------------------------------------- curves of the surface

ParamCv3d* BiDrivenSrf::creaIsopCvP(int dir, double t) const
{
    if (dir != 1 || boundCv2P) return nullptr;
    DrivenEvHandle h;
    int found = 0;
    DrivenEvData* rec = auxStSetUp(h, found);
    ParamCv3d* c = static_cast<ParamCv3d*>(boundCv1P->clone(0));
    const Box2d d = domain();
    if (std::fabs(d.u0()) >= Zoda::epsP || std::fabs(1.0 - d.u1()) >= Zoda::epsP)
        (void)c->trim(curvePar(*boundCv1P, d.u0()), curvePar(*boundCv1P, d.u1()));
    c->move(rec->frame0);
    double dv = 0.0;
    Mot3d M;
    if (getMatOnBiDrive(t, driveCv1P, driveCv2P, dv, M) != stOk) {
        AuxStorage_removeAll(this);
        What::delIfUnusd(c);
        return nullptr;
    }
    rec->frame2 = M;
    rec->param2 = t;
    rec->value2 = dv;
    if (std::fabs(dv) < Zoda::epsP) {
        What::delIfUnusd(c);
        return gkCreaDegenCv(M.orig());
    }
    (void)c->scale(rec->value0 != 0.0 ? dv / rec->value0 : 0.0);
    c->move(M);
    return c;
}

ParamCv3d* BiDrivenSrf::creaOrigEdge(int side) const
{
    const Box2d d = domain();
    // A copy of a defining curve over the domain's range of its direction.
    auto edge = [](const ParamCv3d* cv, double lo, double hi, bool rev) {
        ParamCv3d* c = static_cast<ParamCv3d*>(cv->clone(0));
        if (std::fabs(lo) >= Zoda::epsP || std::fabs(1.0 - hi) >= Zoda::epsP)
            (void)c->trim(curvePar(*cv, lo), curvePar(*cv, hi));
        if (rev) c->reverse();
        return c;
    };
    auto iso = [&](int dir, double t, bool rev) {
        ParamCv3d* c = creaIsopCv(dir, t);
        if (c && rev) c->reverse();
        return c;
    };
    switch (side) {
    case 0:
        return std::fabs(d.v0()) < Zoda::epsP ? edge(boundCv1P, d.u0(), d.u1(), false) : iso(1, d.v0(), false);
    case 1:
        return std::fabs(1.0 - d.u1()) < Zoda::epsP ? edge(driveCv2P, d.v0(), d.v1(), false) : iso(0, d.u1(), false);
    case 2:
        return boundCv2P && std::fabs(1.0 - d.v1()) < Zoda::epsP ? edge(boundCv2P, d.u0(), d.u1(), true)
                                                                  : iso(1, d.v1(), true);
    default:
        return std::fabs(d.u0()) < Zoda::epsP ? edge(driveCv1P, d.v0(), d.v1(), true) : iso(0, d.u0(), true);
    }
}

int BiDrivenSrf::isRuledU(int test, Vers3d* dir) const
{
    if (!boundCv1P->isLine() || (boundCv2P && !boundCv2P->isLine())) return 0;
    if (!dir) return 1;
    return test && ParamSrf::isRuledU(1, dir) ? 1 : 0;
}

void BiDrivenSrf::discont(List<double>& us, List<double>& vs, SharpType type) const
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
    add(driveCv1P, vs);
    add(driveCv2P, vs);
}

PlaneTest BiDrivenSrf::isPlanarWithCoef(PlaneData& pl) const
{
    if (!gkCheckCvsOnPlaneFun) return ptNotPlanar;
    PArray<const ParamCv3d*> cvs(boundCv2P ? 4 : 3);
    cvs[0] = boundCv1P;
    cvs[1] = driveCv1P;
    cvs[2] = driveCv2P;
    if (boundCv2P) cvs[3] = boundCv2P;
    if (gkCheckCvsOnPlaneFun(cvs, pl) != ptAllInPlane) return ptNotPlanar;
    if (isMoved()) pl.move(motion());
    // The plane's normal on the surface's side.
    Pt3d P;
    Vers3d N;
    if (evalCore(gkSrfMidUV(*this), &P, &N, nullptr, nullptr, nullptr, nullptr, nullptr) == stOk &&
        dot(N, pl.normal()) < 0.0)
        pl.reverse();
    return ptPlanar;
}

// ---------------------------------------------------------------- mask and box

void BiDrivenSrf::setMaskBBox(SMBMode mode)
{
    if (!driveCv1P || !driveCv2P || !boundCv1P) return;
    if (mode != smbMask) ParamSrf::setMaskBBox(smbBox);
    if (mode == smbBox) return;
    initSrfMask();
    const Box2d d = domain();
    const bool fullV = std::fabs(d.v0()) < Zoda::epsP && std::fabs(1.0 - d.v1()) < Zoda::epsP;
    const bool fullU = std::fabs(d.u0()) < Zoda::epsP && std::fabs(1.0 - d.u1()) < Zoda::epsP;
    const ParamCv3d *r1 = driveCv1P, *r2 = driveCv2P, *b1 = boundCv1P, *b2 = boundCv2P;
    if (r1->isDegen()) {
        if (std::fabs(d.u0()) < Zoda::epsP) setDegenU0T();
        if (r2->isClosed() && fullV) setClosedVT();
    }
    if (r2->isDegen()) {
        if (std::fabs(1.0 - d.u1()) < Zoda::epsP) setDegenU1T();
        if (r1->isClosed() && fullV) setClosedVT();
    }
    if (r1->isClosed() && r2->isClosed() && fullV) setClosedVT();
    if (b1->isDegen()) {
        if (std::fabs(d.v0()) < Zoda::epsP || !b2 || b2->isDegen()) setDegenV0T();
        if (!b2) setDegenV1T();
        else if (b2->isClosed() && fullU) setClosedUT();
    }
    if (std::fabs(1.0 - d.v1()) < Zoda::epsP || b1->isDegen()) {
        if (b2) {
            if (b2->isDegen()) setDegenV1T();
        } else {
            Pt3d e1, e2;
            if (r1->evalCore(r1->t1(), &e1, nullptr, nullptr) == stOk &&
                r2->evalCore(r2->t1(), &e2, nullptr, nullptr) == stOk && e1 == e2)
                setDegenV1T();
        }
    }
    if (b1->isClosed() && (!b2 || (b2->mask() & 5)) && fullU) setClosedUT();
}

// ---------------------------------------------------------------- transformations

void BiDrivenSrf::move(const Mot3d& m)
{
    AuxStorage_removeAll(this);
    for (ParamCv3d* c : {driveCv1P, driveCv2P, boundCv1P, boundCv2P})
        if (c) c->move(m);
    calcAndSetBBox();
}

void BiDrivenSrf::transl(const Vect3d& v)
{
    AuxStorage_removeAll(this);
    for (ParamCv3d* c : {driveCv1P, driveCv2P, boundCv1P, boundCv2P})
        if (c) c->transl(v);
    translBBoxAdjErr(v);
}

void BiDrivenSrf::transf(const Transf3d& t)
{
    AuxStorage_removeAll(this);
    for (ParamCv3d* c : {driveCv1P, driveCv2P, boundCv1P, boundCv2P})
        if (c) c->transf(t);
    calcAndSetBBox();
}

Status BiDrivenSrf::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    AuxStorage_removeAll(this);
    for (ParamCv3d* c : {driveCv1P, driveCv2P, boundCv1P, boundCv2P})
        if (c) (void)c->scale(f);
    minUTanLenP = static_cast<float>(minUTanLenP * f);
    minVTanLenP = static_cast<float>(minVTanLenP * f);
    scaleBBoxErr(f);
    return stOk;
}

Geom3d* BiDrivenSrf::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    AuxStorage_removeAll(this);
    if (isCoinc(f.x, f.y) && isCoinc(f.x, f.z)) return scaleUniformClone3d(*this, f);
    BiDrivenSrf* copy = static_cast<BiDrivenSrf*>(gkCloneSurfNoPlim(const_cast<BiDrivenSrf*>(this)));
    for (ParamCv3d** c : {&copy->driveCv1P, &copy->driveCv2P, &copy->boundCv1P, &copy->boundCv2P}) {
        if (!*c) continue;
        Status cst = stOk;
        Geom3d* g = (*c)->scale(f, &cst);
        ParamCv3d* sc = g ? ParamCv3d::cast(g) : nullptr;
        if (!sc) {
            // A curve that cannot be scaled: no surface.
            if (g) What::delIfUnusd(g);
            if (st) *st = cst != stOk ? cst : stFailure;
            What::delIfUnusd(copy);
            return nullptr;
        }
        if (cst != stOk && st) *st = cst;
        What::assignObj(*c, sc);
    }
    if (isPlim() && (!plimAsTab.plimAs || plimAsTab.plimAs(this, copy, 1, nullptr) != 0) && st) *st = stFailure;
    copy->calcAndSetBBox();
    return copy;
}

Status BiDrivenSrf::yr40mod(int, int, int, const float*, int, int, int, const float*, int, const float (*)[100][4])
{
    return stYr40BadRecord;
}

// ---------------------------------------------------------------- persistence

Status BiDrivenSrf::store(Saver* s, int header) const
{
    if (header && storeHeader(s, *this, clBiDrivenSrf) != stOk) return stWriteError;
    Status st = ParamSrf::store(s, 0);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    auto ok = [out]() { return out->good() != 0; };
    *out << minUTanLenP;
    if (!ok()) return stWriteError;
    *out << minVTanLenP;
    if (!ok()) return stWriteError;
    *out << static_cast<std::int32_t>(blendTypeP);
    if (!ok()) return stWriteError;
    for (const ParamCv3d* c : {driveCv1P, driveCv2P, boundCv1P}) {
        *out << s->toSaveAdd(c);
        if (!ok()) return stWriteError;
    }
    *out << static_cast<std::int16_t>(boundCv2P ? 1 : 0);
    if (!ok()) return stWriteError;
    if (boundCv2P) {
        *out << s->toSaveAdd(boundCv2P);
        if (!ok()) return stWriteError;
    }
    *out << static_cast<std::int16_t>(weightsP ? 1 : 0);
    if (!ok()) return stWriteError;
    if (weightsP) {
        *out << weightsP[0];
        if (!ok()) return stWriteError;
        *out << weightsP[1];
        if (!ok()) return stWriteError;
    }
    return stOk;
}

Status BiDrivenSrf::operator()(Loader* l)
{
    driveCv1P = driveCv2P = boundCv1P = boundCv2P = nullptr;
    weightsP = nullptr;
    LList<unsigned int> ids;
    Status st = ParamSrf::operator()(l, ids);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    float mu = 0, mv = 0;
    std::int32_t type = 0;
    *in >> mu >> mv >> type;
    if (!in->good() || !(mu >= 0.0f) || !(mv >= 0.0f) || !std::isfinite(mu) || !std::isfinite(mv))
        return stReadError;
    minUTanLenP = mu;
    minVTanLenP = mv;
    blendTypeP = type;
    unsigned int id[4] = {0, 0, 0, 0};
    *in >> id[0] >> id[1] >> id[2];
    std::int16_t has4 = 0;
    *in >> has4;
    if (!in->good() || (has4 != 0 && has4 != 1)) return stReadError;
    if (has4) *in >> id[3];
    std::int16_t hasW = 0;
    *in >> hasW;
    if (!in->good() || hasW != has4 || id[0] == 0 || id[1] == 0 || id[2] == 0 || (has4 && id[3] == 0))
        return stReadError;
    if (hasW) {
        double w0 = 0, w1 = 0;
        *in >> w0 >> w1;
        if (!in->good() || !std::isfinite(w0) || !std::isfinite(w1) || w0 + w1 == 0.0) return stReadError;
        weightsP = new double[2]{w0, w1};
    }
    for (unsigned int i : id) ids.append(i);
    LoaderP::from(l)->toUpdateAdd(this, ids);
    return stOk;
}

Status BiDrivenSrf::update(Loader* l, LList<unsigned int>& ids)
{
    Status st = ParamSrf::update(l, ids);
    if (st != stOk) return st;
    ParamCv3d** slots[4] = {&driveCv1P, &driveCv2P, &boundCv1P, &boundCv2P};
    for (int i = 0; i < 4; ++i) {
        st = wrapped_curve::resolve(l, ids, *slots[i], i == 3);
        if (st != stOk) return st;
    }
    return ownInvariant() ? stOk : stReadError;
}
