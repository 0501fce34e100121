#include "kernel/derived/coons_srf.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ostream>
#include <utility>

#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/aux_eval_caches.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/box.h"
#include "kernel/base/curvature_helpers.h"
#include "kernel/base/der_cross.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/loader_state.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/visitor.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/derived/domain_edge.h"
#include "kernel/nurbs/nurbs_compat.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/srf_class_helpers.h"
#include "kernel/surfaces/plim_transfer.h"

namespace {

GkLoadRegistration regCoonsSrf(clCoonsSrf, &gkLoadNew<CoonsSrf>);

constexpr double kEps = 2.220446049250313e-12;

// Slot of side s, end e, item k (0 point, 1 tangent, 2 normal, 3 the end
// values of alpha, beta, gamma, 4 the twist estimate) in a cache entry.
int slot(int s, int e, int k) { return (s * 2 + e) * 5 + k; }

Vect3d vec(const Pt3d& p) { return Vect3d(p.x, p.y, p.z); }

bool unitOf(const Vect3d& v, Vect3d& out)
{
    const double n = v.norm();
    if (!(n > 0.0) || !std::isfinite(n)) return false;
    out = v / n;
    return true;
}

// Values and first derivatives of the blending functions F0, F1, G0, G1.
void coonsBlendDers(int type, double t, double f[4], double d[4])
{
    if (type == 2) {
        f[0] = 1 - t; f[1] = t; f[2] = f[3] = 0;
        d[0] = -1; d[1] = 1; d[2] = d[3] = 0;
        return;
    }
    const double h = 3 * t * t - 2 * t * t * t;
    f[0] = 1 - h;
    f[1] = h;
    f[2] = t * t * t - 2 * t * t + t;
    f[3] = type == 4 ? t * t * t - t * t : 0.0;
    d[0] = 6 * t * t - 6 * t;
    d[1] = 6 * t - 6 * t * t;
    d[2] = 1 - 4 * t + 3 * t * t;
    d[3] = type == 4 ? 3 * t * t - 2 * t : 0.0;
}

// The Gregory blend W = (a A + b B) / (a + b) and its derivatives, a and b
// linear with derivatives (dau, dav) and (dbu, dbv); the mean at the corner.
void gregory(double a, double b, double dau, double dav, double dbu, double dbv, const Vect3d& A, const Vect3d& B,
             Vect3d& W, Vect3d& Wu, Vect3d& Wv)
{
    const double den = a + b;
    if (std::fabs(den) <= kEps * (std::fabs(a) + std::fabs(b) + 1.0)) {
        W = (A + B) * 0.5;
        Wu = Wv = Vect3d(0, 0, 0);
        return;
    }
    W = (A * a + B * b) / den;
    const double d2 = den * den;
    Wu = (A - B) * ((dau * b - dbu * a) / d2);
    Wv = (A - B) * ((dav * b - dbv * a) / d2);
}

}  // namespace

// ------------------------------------------------------------------ sides

CoonsCv::CoonsCv(const Poxable3d* g, const ParamCv2d* cv, short cv_, short sv) : cver(cv_), sver(sv)
{
    if (cv) curve = ParamCv2d::cast(What::initObj(cv->clone(0)));
    if (g) {
        const ParamSrf* s = ParamSrf::cast(g);
        What* c = s ? static_cast<What*>(s->cloneNoPlim(0)) : g->clone(0);
        geom = Poxable3d::cast(What::initObj(c));
    }
}

CoonsCv::CoonsCv(const CoonsCv& o) : cver(o.cver), sver(o.sver)
{
    What::assignObj(geom, o.geom);
    What::assignObj(curve, o.curve);
}

CoonsCv& CoonsCv::operator=(const CoonsCv& o)
{
    if (this == &o) return *this;
    What::assignObj(geom, o.geom);
    What::assignObj(curve, o.curve);
    cver = o.cver;
    sver = o.sver;
    return *this;
}

CoonsCv::~CoonsCv()
{
    What::deleteObj(geom);
    What::deleteObj(curve);
}

const ParamSrf* CoonsCv::surf() const { return curve ? ParamSrf::cast(geom) : nullptr; }
const ParamCv3d* CoonsCv::curve3d() const { return curve ? nullptr : ParamCv3d::cast(geom); }

double CoonsCv::curvePar(double x) const
{
    const double xp = cver * sver == -1 ? 1.0 - x : x;
    double lo = -DBL_MAX, hi = DBL_MAX;
    if (curve) { lo = curve->t0(); hi = curve->t1(); }
    else if (const ParamCv3d* c = curve3d()) { lo = c->t0(); hi = c->t1(); }
    return (1.0 - xp) * lo + xp * hi;
}

double CoonsCv::parFactor() const
{
    double len = 0.0;
    if (curve) len = curve->t1() - curve->t0();
    else if (const ParamCv3d* c = curve3d()) len = c->t1() - c->t0();
    return cver * sver * len;
}

Status CoonsCv::eval(double x, Pt3d& P) const
{
    const double t = curvePar(x);
    if (const ParamSrf* s = surf()) {
        Pt2d q;
        if (curve->evalCore(t, &q, nullptr, nullptr) != stOk) return stNoConvergence;
        return s->evalCore(q, &P, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == stOk ? stOk
                                                                                                 : stNoConvergence;
    }
    if (const ParamCv3d* c = curve3d())
        return c->evalCore(t, &P, nullptr, nullptr) == stOk ? stOk : stNoConvergence;
    return stNoConvergence;
}

double CoonsCv::sqDistEndPt(int end, const Pt3d& P) const
{
    Pt3d Q;
    if (eval(end ? 1.0 : 0.0, Q) != stOk) return DBL_MAX;
    return (Q - P).sqnorm();
}

Status CoonsCv::setEvSpan(double x) const
{
    if (!geom) return stOk;
    const double t = curvePar(x);
    if (const ParamSrf* s = surf()) {
        curve->setEvSpan(t);
        Pt2d q;
        if (curve->evalCore(t, &q, nullptr, nullptr) != stOk) return stNoConvergence;
        const Status st = s->setUEvSpan(q.x);
        return st != stOk ? st : s->setVEvSpan(q.y);
    }
    if (const ParamCv3d* c = curve3d()) c->setEvSpan(t);
    return stOk;
}

void CoonsCv::unsetEvSpan() const
{
    if (const ParamSrf* s = surf()) {
        curve->unsetEvSpan();
        s->unsetUEvSpan();
        s->unsetVEvSpan();
    } else if (const ParamCv3d* c = curve3d()) {
        c->unsetEvSpan();
    }
}

// ---------------------------------------------------------- construction

CoonsSrf::CoonsSrf() : BoxData<ParamSrf>() { domain(Box2d(0.0, 1.0, 0.0, 1.0)); }

void CoonsSrf::finish()
{
    double e = 0.0;
    for (const CoonsCv& s : sides) {
        if (const Srf* sf = Srf::cast(s.geom)) e = std::max(e, static_cast<double>(sf->error()));
        else if (const ParamCv3d* c = ParamCv3d::cast(s.geom)) e = std::max(e, c->error());
    }
    if (e > error()) protSetError(e);
    init();
}

CoonsSrf::CoonsSrf(const ParamSrf* const srf[4], const ParamCv2d* const cv[4], const short sver[4]) : CoonsSrf()
{
    const short cvers[4] = {1, -1, -1, 1};
    for (int i = 0; i < 4; ++i)
        sides[i] = CoonsCv(srf[i], srf[i] ? cv[i] : nullptr, cvers[i], srf[i] ? sver[i] : 1);
    finish();
}

CoonsSrf::CoonsSrf(const ParamSrf* const srf[3], const ParamCv2d* const cv[3], const ParamCv3d* cv3,
                   const short sver[3])
    : CoonsSrf()
{
    const short cvers[3] = {1, -1, -1};
    for (int i = 0; i < 3; ++i) sides[i] = CoonsCv(srf[i], cv[i], cvers[i], sver[i]);
    sides[3] = CoonsCv(cv3, nullptr, 1, 1);
    finish();
}

CoonsSrf::CoonsSrf(const ParamSrf* const srf[2], const ParamCv2d* const cv[2], const ParamCv3d* cv2,
                   const ParamCv3d* cv3, const short sver[2])
    : CoonsSrf()
{
    sides[0] = CoonsCv(srf[0], cv[0], 1, sver[0]);
    sides[1] = CoonsCv(srf[1], cv[1], -1, sver[1]);
    sides[2] = CoonsCv(cv2, nullptr, 1, 1);
    sides[3] = CoonsCv(cv3, nullptr, 1, 1);
    finish();
}

CoonsSrf::CoonsSrf(const ParamSrf* srf, const ParamCv2d* cv, const ParamCv3d* cv1, const ParamCv3d* cv2,
                   const ParamCv3d* cv3, short sver)
    : CoonsSrf()
{
    sides[0] = CoonsCv(srf, cv, 1, sver);
    sides[1] = CoonsCv(cv1, nullptr, 1, 1);
    sides[2] = CoonsCv(cv2, nullptr, 1, 1);
    sides[3] = CoonsCv(cv3, nullptr, 1, 1);
    finish();
}

CoonsSrf::CoonsSrf(const CoonsSrf& o, int mode) : BoxData<ParamSrf>(o, mode), minUP(o.minUP), minVP(o.minVP)
{
    for (int i = 0; i < 4; ++i) {
        if (mode == 1) {
            sides[i] = o.sides[i];
            continue;
        }
        sides[i].cver = o.sides[i].cver;
        sides[i].sver = o.sides[i].sver;
        if (o.sides[i].geom) sides[i].geom = Poxable3d::cast(What::initObj(o.sides[i].geom->clone(mode)));
        if (o.sides[i].curve) sides[i].curve = ParamCv2d::cast(What::initObj(o.sides[i].curve->clone(mode)));
    }
}

CoonsSrf::CoonsSrf(Loader* l, Status& st) : BoxData<ParamSrf>() { st = (*this)(l); }

CoonsSrf::~CoonsSrf() { AuxStorage_removeAll(this); }

CoonsSrf& CoonsSrf::operator=(const CoonsSrf& o)
{
    if (this == &o) return *this;
    AuxStorage_removeAll(this);
    BoxData<ParamSrf>::operator=(o);
    for (int i = 0; i < 4; ++i) sides[i] = o.sides[i];
    minUP = o.minUP;
    minVP = o.minVP;
    return *this;
}

What* CoonsSrf::clone(int mode) const
{
    if (What* done = cloneOrGetAlreadyClonedSh(mode)) return done;
    return new CoonsSrf(*this, mode);
}

void CoonsSrf::clean()
{
    ParamSrf::clean();
    for (CoonsCv& s : sides) s.geom = nullptr, s.curve = nullptr;
}

// Orders the sides into the cycle of corners and orients them.
void CoonsSrf::init()
{
    auto nearest = [&](const Pt3d& P, std::initializer_list<int> cand, int& m, int& e) {
        double best = DBL_MAX;
        m = -1;
        e = 0;
        for (int i : cand) {
            if (!sides[i].geom) continue;
            for (int end = 0; end < 2; ++end) {
                const double d = sides[i].sqDistEndPt(end, P);
                if (d < best) { best = d; m = i; e = end; }
            }
        }
    };
    Pt3d P;
    if (sides[0].eval(0.0, P) == stOk) {
        int m = -1, e = 0;
        nearest(P, {1, 2, 3}, m, e);
        if (m >= 0 && m != 2) {
            if (sides[3].geom) {
                std::swap(sides[2], sides[m]);
            } else {
                sides[0].cver = static_cast<short>(-sides[0].cver);
                sides[0].eval(0.0, P);
                e = sides[2].sqDistEndPt(1, P) < sides[2].sqDistEndPt(0, P) ? 1 : 0;
            }
        }
        if (e != 0) sides[2].cver = static_cast<short>(-sides[2].cver);
        if (sides[2].eval(1.0, P) == stOk) {
            nearest(P, {1, 3}, m, e);
            if (m >= 0 && m != 1) std::swap(sides[1], sides[m]);
            if (m >= 0 && e != 0) sides[1].cver = static_cast<short>(-sides[1].cver);
        }
        if (sides[3].geom && sides[0].eval(1.0, P) == stOk &&
            sides[3].sqDistEndPt(0, P) > sides[3].sqDistEndPt(1, P))
            sides[3].cver = static_cast<short>(-sides[3].cver);
    }
    AuxStorage_removeAll(this);
    setMaskBBox(smbMaskAndBox);
    minTanLens(*this, minUP, minVP);
}

void CoonsSrf::setMaskBBox(SMBMode mode)
{
    if (mode != smbBox) {
        initSrfMask();
        if (!sides[3].geom && std::fabs(domain().v1() - 1.0) < kEps) setDegenV1T();
    }
    if (mode != smbMask) ParamSrf::setMaskBBox(smbBox);
}

// ----------------------------------------------------------------- queries

int CoonsSrf::invariant() const
{
    for (int i = 0; i < 4; ++i) {
        const CoonsCv& s = sides[i];
        if (!s.geom) {
            if (i != 3) return 0;
            continue;
        }
        if (s.curve) {
            if (!s.curve->isUsed() || !ParamSrf::cast(s.geom)) return 0;
        } else {
            const ParamCv3d* c = ParamCv3d::cast(s.geom);
            if (i == 0 || !c || !c->isUsed()) return 0;
        }
        const double e = ParamCv3d::cast(s.geom) ? ParamCv3d::cast(s.geom)->error()
                                                 : static_cast<double>(Srf::cast(s.geom)->error());
        if (e > error()) return 0;
        if (std::abs(s.cver) != 1 || std::abs(s.sver) != 1) return 0;
    }
    return ParamSrf::invariant() && minUP >= 0.0f && minVP >= 0.0f;
}

void CoonsSrf::print(std::ostream& os) const
{
    ParamSrf::print(os);
    for (int i = 0; i < 4; ++i)
        os << "curva " << i << " srf= " << static_cast<const void*>(sides[i].geom)
           << " cv= " << static_cast<const void*>(sides[i].curve) << " cver= " << sides[i].cver
           << " sver= " << sides[i].sver << "\n";
    os << "minUTanL " << minUP << " minVTanL " << minVP << "\n";
}

void CoonsSrf::accept(GkVisitor& v) const { v.visitCoonsSrf(this); }

void CoonsSrf::accept(GkVisitor& v)
{
    AuxStorage_removeAll(this);
    v.visitCoonsSrf(this);
}

void CoonsSrf::getSharedObject(PList<What*>& shared) const
{
    ParamSrf::getSharedObject(shared);
    for (const CoonsCv& s : sides) {
        shared.append(s.geom);
        shared.append(s.curve);
    }
}

void CoonsSrf::hasApproxDers(int* const f) const
{
    f[0] = f[1] = 0;
    for (int k = 2; k < 11; ++k) f[k] = 1;
}

Status CoonsSrf::setUEvSpan(double u) const
{
    sides[2].setEvSpan(u);
    sides[3].setEvSpan(u);
    return stOk;
}

Status CoonsSrf::setVEvSpan(double v) const
{
    sides[0].setEvSpan(v);
    sides[1].setEvSpan(v);
    return stOk;
}

void CoonsSrf::unsetUEvSpan() const
{
    sides[2].unsetEvSpan();
    sides[3].unsetEvSpan();
}

void CoonsSrf::unsetVEvSpan() const
{
    sides[0].unsetEvSpan();
    sides[1].unsetEvSpan();
}

ParamCv3d* CoonsSrf::creaOrigEdge(int e) const
{
    const Box2d d = domain();
    const int edge = e >= 0 && e <= 3 ? e : 3;
    static const int sideOf[4] = {2, 1, 3, 0};
    const double bound[4] = {d.v0(), d.u1(), d.v1(), d.u0()};
    const double target[4] = {0.0, 1.0, 1.0, 0.0};
    if (std::fabs(bound[edge] - target[edge]) >= kEps) {
        // The side no longer bounds the domain: the patch's own curve.
        ParamCv3d* c = gkDomainEdgeOnSrf(*this, edge);
        return c;
    }
    const CoonsCv& b = sides[sideOf[edge]];
    if (!b.geom) {
        Pt3d P;
        if (sides[0].eval(1.0, P) != stOk) return nullptr;
        return gkCreaDegenCv(P);
    }
    ParamCv3d* c = nullptr;
    if (const ParamSrf* sf = b.surf()) {
        c = sf->creaCv3d(*b.curve);
        if (!c || CvOnSrf::cast(c)) {
            // A curve of its own, so that reversing it leaves the side alone.
            if (c) What::delIfUnusd(c);
            c = new CvOnSrf(b.curve, sf);
        }
    } else if (const ParamCv3d* cv = b.curve3d()) {
        c = ParamCv3d::cast(cv->clone(0));
    }
    if (!c) return nullptr;
    const bool back = b.cver * b.sver == -1;
    double lo = edge == 0 || edge == 2 ? d.u0() : d.v0(), hi = edge == 0 || edge == 2 ? d.u1() : d.v1();
    if (!(std::fabs(lo) < kEps && std::fabs(1.0 - hi) < kEps)) {
        if (back) {
            const double a = 1.0 - hi, z = 1.0 - lo;
            lo = a;
            hi = z;
        }
        c->trim(c->t0() + lo * (c->t1() - c->t0()), c->t0() + hi * (c->t1() - c->t0()));
    }
    if (back == (edge == 0 || edge == 1)) c->reverse();
    return c;
}

void CoonsSrf::discont(List<double>& us, List<double>& vs, SharpType type) const
{
    for (int s = 0; s < 4; ++s) {
        const CoonsCv& b = sides[s];
        if (!b.geom) continue;
        ParamCv3d* c = nullptr;
        if (const ParamSrf* sf = b.surf()) c = new CvOnSrf(b.curve, sf);
        else if (const ParamCv3d* cv = b.curve3d()) c = ParamCv3d::cast(cv->clone(0));
        if (!c) continue;
        if (b.cver * b.sver == -1) c->reverse();
        List<double> pts;
        c->sharpPts(pts, type);
        const double t0 = c->t0(), len = c->t1() - c->t0();
        for (int i = 0; i < pts.length(); ++i) pts[i] = (pts[i] - t0) / len;
        gkMergeLists(s < 2 ? vs : us, pts);
        What::delIfUnusd(c);
    }
}

// --------------------------------------------------------- transformations

void CoonsSrf::move(const Mot3d& m)
{
    AuxStorage_removeAll(this);
    for (CoonsCv& s : sides)
        if (s.geom) s.geom->move(m);
    calcAndSetBBox();
}

void CoonsSrf::transl(const Vect3d& t)
{
    AuxStorage_removeAll(this);
    for (CoonsCv& s : sides)
        if (s.geom) s.geom->transl(t);
    translBBoxAdjErr(t);
}

void CoonsSrf::transf(const Transf3d& t)
{
    AuxStorage_removeAll(this);
    for (CoonsCv& s : sides)
        if (s.geom) s.geom->transf(t);
    calcAndSetBBox();
}

Status CoonsSrf::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    AuxStorage_removeAll(this);
    for (CoonsCv& s : sides) {
        if (!s.geom) continue;
        ParamSrf* sf = s.curve ? ParamSrf::cast(s.geom) : nullptr;
        Box2d before = sf ? sf->domain() : Box2d();
        const Status st = s.geom->scale(f);
        if (st == stRefused && sf) {
            // Scaled already through another patch: its domain before is
            // the present one scaled back (a scaled-back clone would share,
            // and so change, the surface's own record).
            const Box2d now = sf->domain();
            before = Box2d(now.u0() / f, now.u1() / f, now.v0() / f, now.v1() / f);
        }
        if (sf) {
            const Box2d after = sf->domain();
            if (after.u0() != before.u0() || after.u1() != before.u1() || after.v0() != before.v0() ||
                after.v1() != before.v1()) {
                // Map the side's parameter-plane curve onto the new domain.
                if (ParamCv2d* m = UVScaleTransl(before, after).apply(*s.curve)) {
                    What::initObj(m);
                    What::assignObj(s.curve, m);
                    What::deleteObj(m);
                }
            }
        }
    }
    minUP = static_cast<float>(minUP * f);
    minVP = static_cast<float>(minVP * f);
    scaleBBox(f);
    protSetError(Geom::correctErr(f * error()));
    return stOk;
}

// -------------------------------------------------------------- evaluation

// A side at one patch parameter: point, derivative along the side, second
// derivative along it, cross-boundary derivative D and its derivative.
struct CoonsSrf::SideData {
    Pt3d P;
    Vect3d dP, d2P, N, D, dD;
};

int CoonsSrf::twistMode() const
{
    int mode = 2;
    for (int s : {0, 2, 1, 3}) {
        if (sides[s].surf()) continue;
        mode = sides[s].geom ? 0 : 1;
    }
    return mode;
}

Status CoonsSrf::sideAt(int s, double x, bool ders, const CoonsEvData& d, SideData& o) const
{
    const CoonsCv& c = sides[s];
    o.D = o.dD = o.dP = o.d2P = o.N = Vect3d(0, 0, 0);
    if (!c.geom) {
        // The collapsed side: the corner point, D between the corner Pv.
        const Vect3d pv0 = d.v[slot(0, 1, 1)], pv1 = d.v[slot(1, 1, 1)];
        const Vect3d p = d.v[slot(0, 1, 0)];
        o.P = Pt3d(p.x, p.y, p.z);
        o.D = pv0 * (1 - x) + pv1 * x;
        o.dD = pv1 - pv0;
        return stOk;
    }
    const double t = c.curvePar(x), k = c.parFactor();
    if (const ParamSrf* sf = c.surf()) {
        Pt2d q;
        Vect2d q1, q2;
        if (c.curve->evalCore(t, &q, &q1, ders ? &q2 : nullptr) != stOk) return stNoConvergence;
        Vers3d n;
        Vect3d su, sv, suu, svv, suv;
        if (sf->evalCore(q, &o.P, &n, &su, &sv, ders ? &suu : nullptr, ders ? &svv : nullptr,
                         ders ? &suv : nullptr) != stOk)
            return stNoConvergence;
        o.N = c.sver == -1 ? Vect3d(-n.x, -n.y, -n.z) : Vect3d(n.x, n.y, n.z);
        const double a = k * q1.x, b = k * q1.y;
        o.dP = su * a + sv * b;
        Vect3d t1, b1;
        const bool frame = unitOf(o.dP, t1) && unitOf(cross(o.N, t1), b1);
        const Vect3d c0 = d.v[slot(s, 0, 3)], c1 = d.v[slot(s, 1, 3)];
        const Vect3d cx = c0 * (1 - x) + c1 * x;
        if (frame) o.D = t1 * cx.x + b1 * cx.y + o.N * cx.z;
        if (!ders) return stOk;
        const Vect3d dSu = suu * a + suv * b, dSv = suv * a + svv * b;
        o.d2P = (su * q2.x + sv * q2.y) * (k * k) + dSu * a + dSv * b;
        if (!frame) return stOk;
        const Vect3d dt = gkDerNorm(o.dP.norm(), o.d2P, t1);
        Vect3d dN(0, 0, 0);
        if (derNormCrossProdChecked(su, dSu, sv, dSv, dN) != stOk) dN = Vect3d(0, 0, 0);
        if (c.sver == -1) dN = -dN;
        Vect3d dB(0, 0, 0);
        if (derNormCrossProdChecked(o.N, dN, t1, dt, dB) != stOk) dB = Vect3d(0, 0, 0);
        const Vect3d dc = c1 - c0;
        o.dD = t1 * dc.x + b1 * dc.y + o.N * dc.z + dt * cx.x + dB * cx.y + dN * cx.z;
        return stOk;
    }
    const ParamCv3d* cv = c.curve3d();
    if (!cv) return stNoConvergence;
    Vect3d d1, d2;
    if (cv->evalCore(t, &o.P, &d1, ders ? &d2 : nullptr) != stOk) return stNoConvergence;
    o.dP = d1 * k;
    if (ders) o.d2P = d2 * (k * k);
    return stOk;
}

Status CoonsSrf::fillCorners(CoonsEvData& d) const
{
    for (Vect3d& w : d.v) w = Vect3d(0, 0, 0);
    // Points, tangents and normals at the ends of the sides present.
    for (int s = 0; s < 4; ++s) {
        if (!sides[s].geom) continue;
        for (int e = 0; e < 2; ++e) {
            SideData o;
            if (sideAt(s, e, false, d, o) != stOk) return stNoConvergence;
            d.v[slot(s, e, 0)] = vec(o.P);
            d.v[slot(s, e, 1)] = o.dP;
            d.v[slot(s, e, 2)] = o.N;
        }
    }
    if (!sides[3].geom) {
        d.v[slot(3, 0, 0)] = d.v[slot(0, 1, 0)];
        d.v[slot(3, 1, 0)] = d.v[slot(1, 1, 0)];
    }
    // The cross derivative at each end of a side on a surface is the
    // tangent of the side meeting there, in the end's frame (t, b, N).
    const int meet[4][2][2] = {{{2, 0}, {3, 0}}, {{2, 1}, {3, 1}}, {{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}};
    for (int s = 0; s < 4; ++s) {
        if (!sides[s].surf()) continue;
        for (int e = 0; e < 2; ++e) {
            const Vect3d T = d.v[slot(s, e, 1)], N = d.v[slot(s, e, 2)];
            const Vect3d X = d.v[slot(meet[s][e][0], meet[s][e][1], 1)];
            Vect3d t, b;
            if (!unitOf(T, t) || !unitOf(cross(N, t), b)) return stNoConvergence;
            d.v[slot(s, e, 3)] = Vect3d(dot(X, t), dot(X, b), dot(X, N));
        }
    }
    // Twist estimates: the derivative of D along the side at its ends.
    for (int s = 0; s < 4; ++s) {
        if (!sides[s].surf()) continue;
        for (int e = 0; e < 2; ++e) {
            SideData o;
            if (sideAt(s, e, true, d, o) != stOk) return stNoConvergence;
            d.v[slot(s, e, 4)] = o.dD;
        }
    }
    return stOk;
}

Status CoonsSrf::cornerData(const CoonsEvData*& out) const
{
    AuxCoonsEval& cache = AuxCoonsEval::instance();
    int i = 0;
    if (cache.lookUp(this, i)) {
        out = &cache.entry(i);
        return stOk;
    }
    i = cache.insert(this);
    CoonsEvData& d = cache.entry(i);
    const Status st = fillCorners(d);
    if (st != stOk) {
        d.owner = nullptr;
        return st;
    }
    out = &d;
    return stOk;
}

Status CoonsSrf::evalCore(const Pt2d& uv, Pt3d* P, Vers3d* N, Vect3d* Pu, Vect3d* Pv, Vect3d* Puu, Vect3d* Pvv,
                          Vect3d* Puv) const
{
    if (Puu || Pvv || Puv) {
        // Central differences of the exact first derivatives.
        const double h = 1e-5;
        auto diff = [&](bool alongU, bool ofU, Vect3d& out) {
            Vect3d a, b;
            const Pt2d p0 = alongU ? Pt2d(uv.x + h, uv.y) : Pt2d(uv.x, uv.y + h);
            const Pt2d p1 = alongU ? Pt2d(uv.x - h, uv.y) : Pt2d(uv.x, uv.y - h);
            const Status s0 = evalCore2(p0, nullptr, nullptr, ofU ? &a : nullptr, ofU ? nullptr : &a);
            const Status s1 = evalCore2(p1, nullptr, nullptr, ofU ? &b : nullptr, ofU ? nullptr : &b);
            out = (a - b) / (2 * h);
            return s0 != stOk ? s0 : s1;
        };
        if (Puu) diff(true, true, *Puu);
        if (Pvv) diff(false, false, *Pvv);
        if (Puv) diff(true, false, *Puv);
    }
    return evalCore2(uv, P, N, Pu, Pv);
}

Status CoonsSrf::evalCore2(const Pt2d& uv, Pt3d* P, Vers3d* N, Vect3d* Pu, Vect3d* Pv) const
{
    if (!P && !N && !Pu && !Pv) return stOk;
    if (!sides[0].geom || !sides[1].geom || !sides[2].geom) return stNoConvergence;
    const CoonsEvData* dp = nullptr;
    const Status cs = cornerData(dp);
    if (cs != stOk) return cs;
    const CoonsEvData& d = *dp;
    const double u = uv.x, v = uv.y;

    // Corner matrix M[k][l] and its derivatives (only the twists vary).
    Vect3d M[4][4], Mu[4][4], Mv[4][4];
    for (auto& r : Mu) for (Vect3d& w : r) w = Vect3d(0, 0, 0);
    for (auto& r : Mv) for (Vect3d& w : r) w = Vect3d(0, 0, 0);
    M[0][0] = (d.v[slot(0, 0, 0)] + d.v[slot(2, 0, 0)]) * 0.5;
    M[0][1] = (d.v[slot(1, 0, 0)] + d.v[slot(2, 1, 0)]) * 0.5;
    M[1][0] = (d.v[slot(0, 1, 0)] + d.v[slot(3, 0, 0)]) * 0.5;
    M[1][1] = (d.v[slot(1, 1, 0)] + d.v[slot(3, 1, 0)]) * 0.5;
    M[0][2] = d.v[slot(2, 0, 1)];
    M[0][3] = d.v[slot(2, 1, 1)];
    M[1][2] = d.v[slot(3, 0, 1)];
    M[1][3] = d.v[slot(3, 1, 1)];
    M[2][0] = d.v[slot(0, 0, 1)];
    M[2][1] = d.v[slot(1, 0, 1)];
    M[3][0] = d.v[slot(0, 1, 1)];
    M[3][1] = d.v[slot(1, 1, 1)];
    auto E = [&](int s, int e) { return d.v[slot(s, e, 4)]; };
    const int mode = twistMode();
    if (mode == 0) {
        M[2][2] = (E(0, 0) + E(2, 0)) * 0.5;
        M[2][3] = (E(1, 0) + E(2, 1)) * 0.5;
        M[3][2] = (E(0, 1) + E(3, 0)) * 0.5;
        M[3][3] = (E(1, 1) + E(3, 1)) * 0.5;
    } else {
        gregory(u, v, 1, 0, 0, 1, E(0, 0), E(2, 0), M[2][2], Mu[2][2], Mv[2][2]);
        gregory(1 - u, v, -1, 0, 0, 1, E(1, 0), E(2, 1), M[2][3], Mu[2][3], Mv[2][3]);
        if (mode == 2) {
            gregory(1 - v, u, 0, -1, 1, 0, E(3, 0), E(0, 1), M[3][2], Mu[3][2], Mv[3][2]);
            gregory(1 - v, 1 - u, 0, -1, -1, 0, E(3, 1), E(1, 1), M[3][3], Mu[3][3], Mv[3][3]);
        } else {
            M[3][2] = (E(0, 1) + E(3, 0)) * 0.5;
            M[3][3] = (E(1, 1) + E(3, 1)) * 0.5;
        }
    }

    // Blending types and functions.
    const int tu = !sides[0].surf() ? 2 : (sides[1].surf() ? 4 : 3);
    const int tv = !sides[2].surf() ? 2 : (sides[3].surf() ? 4 : 3);
    double Fu[4], dFu[4], Fv[4], dFv[4];
    coonsBlendDers(tu, u, Fu, dFu);
    coonsBlendDers(tv, v, Fv, dFv);

    // Side data at the running parameters.
    const bool ders = Pu || Pv || N;
    SideData sd[4];
    for (int s = 0; s < 4; ++s) {
        const Status st = sideAt(s, s < 2 ? v : u, ders, d, sd[s]);
        if (st != stOk) return st;
    }
    const Vect3d Su[4] = {vec(sd[0].P), vec(sd[1].P), sd[0].D, sd[1].D};
    const Vect3d Sv[4] = {vec(sd[2].P), vec(sd[3].P), sd[2].D, sd[3].D};
    if (P) {
        Vect3d p(0, 0, 0);
        for (int l = 0; l < 4; ++l) p = p + Su[l] * Fu[l] + Sv[l] * Fv[l];
        for (int k = 0; k < 4; ++k)
            for (int l = 0; l < 4; ++l) p = p - M[k][l] * (Fv[k] * Fu[l]);
        *P = Pt3d(p.x, p.y, p.z, error());
    }
    if (!ders) return stOk;
    const Vect3d dSu[4] = {sd[0].dP, sd[1].dP, sd[0].dD, sd[1].dD};  // d/dv
    const Vect3d dSv[4] = {sd[2].dP, sd[3].dP, sd[2].dD, sd[3].dD};  // d/du
    Vect3d pu(0, 0, 0), pv(0, 0, 0);
    for (int l = 0; l < 4; ++l) {
        pu = pu + Su[l] * dFu[l] + dSv[l] * Fv[l];
        pv = pv + dSu[l] * Fu[l] + Sv[l] * dFv[l];
    }
    for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 4; ++l) {
            pu = pu - M[k][l] * (Fv[k] * dFu[l]) - Mu[k][l] * (Fv[k] * Fu[l]);
            pv = pv - M[k][l] * (dFv[k] * Fu[l]) - Mv[k][l] * (Fv[k] * Fu[l]);
        }
    if (Pu) *Pu = pu;
    if (Pv) *Pv = pv;
    if (!N) return stOk;
    const Vect3d cr = cross(pu, pv);
    const double m = std::max({std::fabs(cr.x), std::fabs(cr.y), std::fabs(cr.z)});
    if (cr.norm() < 9.5367431640625e-7 * (m + 1.0)) return srfUnitNormal(*this, uv, pu, pv, *N);
    Vers3d n(cr);
    flipNormalBeyondDegenSide(*this, uv, n);
    *N = n;
    return stOk;
}

// ------------------------------------------------------------- persistence

Status CoonsSrf::store(Saver* s, int header) const
{
    if (header && storeHeader(s, *this, clCoonsSrf) != stOk) return stWriteError;
    const Status st = ParamSrf::store(s, 0);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    for (const CoonsCv& c : sides) {
        *out << static_cast<short>(c.geom ? 1 : 0);
        if (!out->good()) return stWriteError;
        if (!c.geom) continue;
        *out << s->toSaveAdd(c.geom);
        if (!out->good()) return stWriteError;
        *out << c.cver;
        if (!out->good()) return stWriteError;
        *out << static_cast<short>(c.curve ? 1 : 0);
        if (!out->good()) return stWriteError;
        if (!c.curve) continue;
        *out << s->toSaveAdd(c.curve);
        if (!out->good()) return stWriteError;
        *out << c.sver;
        if (!out->good()) return stWriteError;
    }
    *out << minUP;
    if (!out->good()) return stWriteError;
    *out << minVP;
    return out->good() ? stOk : stWriteError;
}

Status CoonsSrf::operator()(Loader* l)
{
    domain(Box2d(0.0, 1.0, 0.0, 1.0));
    LList<unsigned int> ids;
    Status st = ParamSrf::operator()(l, ids);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    for (CoonsCv& c : sides) {
        unsigned int gid = 0, cid = 0;
        short has = 0;
        c.cver = c.sver = 1;
        *in >> has;
        if (!in->good() || (has != 0 && has != 1)) return stReadError;
        if (has) {
            *in >> gid;
            if (!in->good()) return stReadError;
            *in >> c.cver;
            if (!in->good() || std::abs(c.cver) != 1) return stReadError;
            short hasCv = 0;
            *in >> hasCv;
            if (!in->good() || (hasCv != 0 && hasCv != 1)) return stReadError;
            if (hasCv) {
                *in >> cid;
                if (!in->good()) return stReadError;
                *in >> c.sver;
                if (!in->good() || std::abs(c.sver) != 1) return stReadError;
            }
        }
        ids.append(gid);
        ids.append(cid);
    }
    *in >> minUP;
    if (!in->good()) return stReadError;
    *in >> minVP;
    if (!in->good()) return stReadError;
    LoaderP::from(l)->toChangeAdd(this, ids);
    return stOk;
}

Status CoonsSrf::update(Loader* l, LList<unsigned int>& ids)
{
    Status st = ParamSrf::update(l, ids);
    if (st != stOk) return st;
    for (CoonsCv& c : sides) {
        if (ids.len < 2) return stReadError;
        const unsigned int gid = ids.head->elem;
        ids.removeFirst();
        const unsigned int cid = ids.head->elem;
        ids.removeFirst();
        if (gid) {
            What* w = nullptr;
            st = LoaderP::from(l)->getNewAddr(gid, w);
            if (st != stOk) return st;
            // A side is a surface (with a parameter-plane curve) or a 3D curve.
            const bool ok = cid ? ParamSrf::cast(w) != nullptr : ParamCv3d::cast(w) != nullptr;
            if (!ok) return stReadError;
            What::assignObj(c.geom, Poxable3d::cast(w));
        }
        if (cid) {
            ParamCv2d* cv = nullptr;
            st = LoaderP::from(l)->getNewAddrAs<ParamCv2d>(cid, cv);
            if (st != stOk) return st;
            What::assignObj(c.curve, cv);
        }
    }
    AuxStorage_removeAll(this);
    return stOk;
}
