// The right circular cylinder: its shared record, evaluation, box and mask,
// edges, transformations and persistence.
#include "kernel/derived/cyl_srf.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ostream>

#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/interval.h"
#include "kernel/base/pt_uv.h"
#include "kernel/curves/arc_proj.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/scalar.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/line3d.h"

namespace {

constexpr double TWO_PI = 6.283185307179586;

GkLoadRegistration regCylSrfData(clCylSrfData, &gkLoadNew<CylSrfData>);
GkLoadRegistration regCylSrf(clCylSrf, &gkLoadNew<CylSrf>);

} // namespace

// ---------------------------------------------------------------- CylSrfData

CylSrfData::CylSrfData() : arc(new Arc3d()) { What::initObj(arc); }

CylSrfData::CylSrfData(Arc3d* a, int rev) : reversed(rev ? 1 : 0) { What::assignObj(arc, a); }

CylSrfData::CylSrfData(const CylSrfData& o) : Record(o), reversed(o.reversed)
{
    if (o.arc) What::assignObj(arc, new Arc3d(*o.arc, 0));
}

// The arc is resolved in the update pass, which checks the complete record.
CylSrfData::CylSrfData(Loader* l, Status& st) { st = (*this)(l); }

CylSrfData::~CylSrfData()
{
    What::deleteObj(arc);
    arc = nullptr;
}

Status CylSrfData::operator()(Loader* l)
{
    Status st = What::operator()(l);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    unsigned int ref = 0;
    int rev = 0;
    *in >> ref;
    if (!in->good()) return stReadError;
    *in >> rev;
    if (!in->good() || (rev != 0 && rev != 1)) return stReadError;
    reversed = rev;
    pendingArc = ref;
    LList<unsigned int> ids;
    LoaderP::from(l)->toUpdateAdd(this, ids);
    return stOk;
}

Status CylSrfData::resolveArc(Loader* l)
{
    if (arc) return stOk;
    if (!pendingArc) return stReadError;
    Arc3d* a = nullptr;
    Status st = LoaderP::from(l)->getNewAddrAs<Arc3d>(pendingArc, a);
    if (st != stOk) return st;
    pendingArc = 0;
    What::assignObj(arc, a);
    return stOk;
}

Status CylSrfData::update(Loader* l, LList<unsigned int>&)
{
    Status st = resolveArc(l);
    if (st != stOk) return st;
    return invariant() ? stOk : stReadError;
}

Status CylSrfData::storeBody(Saver* s) const
{
    gkstream* out = s->getstream();
    *out << s->toSaveAdd(arc);
    if (!out->good()) return stWriteError;
    *out << static_cast<int>(reversed);
    return out->good() ? stOk : stWriteError;
}

int CylSrfData::invariant() const
{
    return What::invariant() && arc && arc->invariant() && (reversed == 0 || reversed == 1);
}

void CylSrfData::print(std::ostream& os) const
{
    Geom::print(os);
    if (arc) arc->print(os);
    os << "reversed: " << reversed << "\n";
}

void CylSrfData::clean()
{
    Record::clean();
    arc = nullptr;
}

void CylSrfData::getSharedObject(PList<What*>& shared) const
{
    Record::getSharedObject(shared);
    shared.append(arc);
}

void CylSrfData::move(const Mot3d& m) { arc->move(m); }

void CylSrfData::transf(const Transf3d& t)
{
    arc->transf(t);
    if (isCoinc(t.det3x3(), -1.0)) reversed = !reversed;
}

Geom3d* CylSrfData::scale(const Vect3d& f, Status* st) const
{
    if (isCoinc(f.x, f.y) && isCoinc(f.x, f.z)) return scaleUniformClone3d(*this, f);
    if (st) *st = stFailure;
    return nullptr;
}

Status CylSrfData::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    arc->scale(f);
    return stOk;
}

// ---------------------------------------------------------------- CylSrf

CylSrf::CylSrf() : Holder()
{
    holdRecord(new CylSrfData());
    domain(Box2d(0.0, TWO_PI, 0.0, 10.0));
    protSetError(Zoda::eps());
    setMaskBBox(smbMaskAndBox);
}

CylSrf::CylSrf(Arc3d* arc, double v0, double v1, int rev) : Holder()
{
    holdRecord(new CylSrfData(arc, rev));
    domain(Box2d(arc->t0(), arc->t1(), v0, v1));
    protSetError(arc->error());
    setMaskBBox(smbMaskAndBox);
}

CylSrf::CylSrf(const CylSrf& o, int mode) : Holder(o, mode) {}

CylSrf::CylSrf(Loader* l, Status& st) : Holder() { st = loadHolder(l); }

CylSrf::~CylSrf() { AuxStorage_removeAll(this); }

int CylSrf::invariant() const
{
    if (!Holder::invariant()) return 0;
    const Box2d d = getUVBox(0);
    const Arc3d& a = *dataP->arc;
    return d.u0() == a.t0() && d.u1() == a.t1() && a.error() <= error();
}

Status CylSrf::update(Loader* l, LList<unsigned int>& ids)
{
    Status st = Holder::update(l, ids);
    if (st != stReadError || !dataP || dataP->arc) return st;
    st = dataP->resolveArc(l);
    if (st != stOk) return st;
    return invariant() ? stOk : stReadError;
}

void CylSrf::accept(GkVisitor& v) const { v.visitCylSrf(this); }

void CylSrf::accept(GkVisitor& v)
{
    AuxStorage_removeAll(this);
    v.visitCylSrf(this);
}

Vers3d CylSrf::versAxis(int) const
{
    const Vers3d k = dataP->arc->versk(1);
    return dataP->reversed ? Vers3d(-k) : k;
}

double CylSrf::length() const
{
    const Box2d d = getUVBox(0);
    return d.v1() - d.v0();
}

void CylSrf::move(const Mot3d& m)
{
    AuxStorage_removeAll(this);
    dataP->move(m);
    setMaskBBox(smbBox);
}

void CylSrf::transl(const Vect3d& t)
{
    AuxStorage_removeAll(this);
    dataP->arc->transl(t);
    translBBoxAdjErr(t);
}

void CylSrf::transf(const Transf3d& t)
{
    AuxStorage_removeAll(this);
    dataP->transf(t);
    setMaskBBox(smbBox);
}

Status CylSrf::scale(double s)
{
    if (!insInTransfSet()) return stRefused;
    AuxStorage_removeAll(this);
    // A record shared with a cylinder scaled earlier in this pass is scaled
    // already: its refusal is expected.
    dataP->scale(s);
    const Box2d d = getUVBox(0);
    domain(Box2d(d.u0(), d.u1(), d.v0() * s, d.v1() * s));
    scaleBBox(s);
    protSetError(Geom::correctErr(s * error()));
    return stOk;
}

Geom3d* CylSrf::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    if (isCoinc(f.x, f.y) && isCoinc(f.x, f.z)) return scaleUniformClone3d(*this, f);
    const Vers3d n = dataP->arc->versk(1);
    const Vect3d axes[3] = {Vect3d(1, 0, 0), Vect3d(0, 1, 0), Vect3d(0, 0, 1)};
    const double fs[3] = {f.x, f.y, f.z};
    for (int a = 0; a < 3; ++a) {
        if (!(cross(n, axes[a]).sqnorm() < 1e-10)) continue;
        if (fs[(a + 1) % 3] != 1.0 || fs[(a + 2) % 3] != 1.0) break;
        Status ast = stOk;
        Geom3d* g = dataP->arc->scale(f, &ast);
        Arc3d* arc = g ? Arc3d::cast(g) : nullptr;
        if (!arc) {
            if (g) What::delIfUnusd(g);
            if (st) *st = ast != stOk ? ast : stFailure;
            return nullptr;
        }
        const Box2d d = getUVBox(0);
        return new CylSrf(arc, d.v0() * fs[a], d.v1() * fs[a], dataP->reversed);
    }
    if (st) *st = stFailure;
    return nullptr;
}

Status CylSrf::trimOrExt(const Box2d& box, int flag)
{
    if (!gkIsAngIntvAdj(box.u0(), box.u1())) return stTrimFailed;
    AuxStorage_removeAll(this);
    Arc3d& arc = *dataP->arc;
    Status st = arc.trim(box.u0(), box.u1());
    if (st != stOk) return st;
    const Vect2d shift(arc.t0() - box.u0(), 0.0);
    st = trimOrExtPlim(Box2d(arc.t0(), arc.t1(), box.v0(), box.v1()), flag, arc.t0() != box.u0() ? &shift : nullptr);
    setMaskBBox(smbMaskAndBox);
    return st;
}

Status CylSrf::evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                        Vect3d* suv) const
{
    const Vect3d zero(0.0, 0.0, 0.0);
    if (suv) *suv = zero;
    if (svv) *svv = zero;
    Vect3d lu, lv;
    if (!su && n) su = &lu;
    if (p || su || suu) dataP->arc->evalCore(uv.x, p, su, suu);
    if (!sv) {
        if (!n && !p) return stOk;
        sv = &lv;
    }
    const Vers3d k = versAxis(1);
    *sv = k;
    if (p) {
        *p += k * uv.y;
        p->error(error());
    }
    if (n) {
        Vers3d nn;
        if (ucross(*su, *sv, nn) == stOk) *n = nn;
    }
    return stOk;
}

Status CylSrf::evalPtDers(const Pt2d& uv, Pt3d& P, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const
{
    evalCore(uv, &P, nullptr, &d1[0], &d1[1], &d2[0], &d2[2], &d2[1]);
    const Vect3d zero(0.0, 0.0, 0.0);
    d3[0] = -d1[0];
    d3[1] = d3[2] = d3[3] = zero;
    if (d4) {
        d4[0] = -d2[0];
        for (int k = 1; k < 5; ++k) d4[k] = zero;
    }
    return stOk;
}

void CylSrf::hasApproxDers(int* const flags) const
{
    for (int k = 0; k < 11; ++k) flags[k] = 0;
}

ParamCv3d* CylSrf::creaIsopCvP(int dir, double t) const
{
    const Box2d d = getUVBox(0);
    if (dir == 0) {
        Pt3d p;
        evalCore(Pt2d(t, 0.0), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return new Line3d(p, versAxis(1), d.v1(), error(), d.v0());
    }
    if (dir == 1) {
        Arc3d* c = new Arc3d(*dataP->arc, 0);
        c->transl(versAxis(1) * t);
        return c;
    }
    return nullptr;
}

ParamCv3d* CylSrf::creaOrigEdge(int side) const
{
    const Box2d d = getUVBox(0);
    const Vers3d k = versAxis(1);
    auto circleAt = [&](double v, int reverse) {
        Arc3d* c = new Arc3d(*dataP->arc, 0);
        if (std::fabs(v) >= Zoda::eps()) c->transl(k * v);
        if (reverse) c->reverse();
        return c;
    };
    auto lineFrom = [&](double u, double v, const Vers3d& dir) {
        Pt3d p;
        evalCore(Pt2d(u, v), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return new Line3d(p, dir, d.v1() - d.v0(), Zoda::eps(), 0.0);
    };
    switch (side) {
    case 0: return circleAt(d.v0(), 0);
    case 1: return lineFrom(d.u1(), d.v0(), k);
    case 2: return circleAt(d.v1(), 1);
    case 3: return lineFrom(d.u0(), d.v1(), Vers3d(-k));
    default: return nullptr;
    }
}

void CylSrf::setMaskBBox(SMBMode mode)
{
    if (mode != smbBox) {
        initSrfMask();
        if (dataP->arc->isClosed()) setClosedUT();
    }
    if (mode == smbMask) return;
    const Box2d d = getUVBox(1);
    Arc3d copy(*dataP->arc, 0);
    if (d.u0() > copy.t0() || d.u1() < copy.t1()) copy.trim(d.u0(), d.u1());
    Box3d b = copy.bBox();
    const double e0 = copy.error();
    const Vers3d k = versAxis(1);
    double lo[3], hi[3];
    const double kc[3] = {k.x, k.y, k.z};
    for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(d.v0() * kc[i], d.v1() * kc[i]);
        hi[i] = std::max(d.v0() * kc[i], d.v1() * kc[i]);
    }
    b = Box3d(b.x0() + lo[0], b.x1() + hi[0], b.y0() + lo[1], b.y1() + hi[1], b.z0() + lo[2], b.z1() + hi[2]);
    const double m = std::max({std::fabs(b.x0()), std::fabs(b.x1()), std::fabs(b.y0()), std::fabs(b.y1()),
                               std::fabs(b.z0()), std::fabs(b.z1())});
    protSetError(std::max({e0, Zoda::eps() * (m + 1.0), static_cast<double>(error())}));
    const double g = error() - e0;
    bBox(Box3d(b.x0() - g, b.x1() + g, b.y0() - g, b.y1() + g, b.z0() - g, b.z1() + g));
}

double CylSrf::cylPtAngle(double tol, const Pt3d& q) const
{
    const Arc3d& arc = *dataP->arc;
    const Pt3d rel = arc.ptRel(q);
    const Box2d dom = getUVBox(0), trimmed = getUVBox(1);
    const double lo = std::max(dom.u0(), trimmed.u0()), hi = std::min(dom.u1(), trimmed.u1());
    const double r = arc.radius();
    DblE par;
    gkAngIntvParE(AngInterv(lo, hi), std::atan2(rel.y, rel.x), r > 0.0 ? tol / r : DBL_MAX, 0, par);
    return par.value();
}

Status CylSrf::ptPar(const Pt3d& P, PtUV& uv, int check) const
{
    const Arc3d& arc = *dataP->arc;
    const Pt3d c = arc.center(1);
    const Vers3d k = versAxis(1);
    const double h = dot(P - c, k);
    const Vect3d w = (P - c) - k * h;
    const double tol = std::max(static_cast<double>(error()), static_cast<double>(P.error()));
    if (check && !(std::fabs(w.norm() - arc.radius()) < tol)) return stPointNotOnSurface;
    uv = PtUV(cylPtAngle(tol, Pt3d(c.coord() + w, tol)), h, this, tol);
    return stOk;
}
