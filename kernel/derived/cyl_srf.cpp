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
#include "kernel/base/event_version.h"
#include "kernel/base/ps_pt.h"
#include "kernel/curves/cos2d.h"
#include "kernel/curves/line2d.h"
#include "kernel/derived/ellipse.h"
#include "kernel/legacy/legacy_records.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/surfaces/plim_transfer.h"
#include "kernel/surfaces/point_in_loop.h"
#include "kernel/surfaces/rul_srf.h"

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
    // Any other stretch: the ruled surface between the two scaled end
    // circles.
    ParamCv3d* ends[2] = {nullptr, nullptr};
    Arc3d* circles[2] = {base1(bfOwn, 1, 1), base2(bfOwn, 1)};
    Status cst = stOk;
    for (int k = 0; k < 2; ++k) {
        What::initObj(circles[k]);
        Status s = stOk;
        Geom3d* g = cst == stOk ? circles[k]->scale(f, &s) : nullptr;
        ends[k] = g ? ParamCv3d::cast(g) : nullptr;
        if (g && !ends[k]) What::delIfUnusd(g);
        if (!ends[k] && cst == stOk) cst = s != stOk ? s : stFailure;
        What::deleteObj(circles[k]);
    }
    if (cst != stOk) {
        for (ParamCv3d* e : ends)
            if (e) What::delIfUnusd(e);
        if (st) *st = cst;
        return nullptr;
    }
    RulSrf* r = new RulSrf(ends[0], ends[1]);
    if (plimP && (!plimAsTab.afterScale || plimAsTab.afterScale(this, f, r) != 0) && st) *st = stFailure;
    return r;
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
    auto lineFrom = [&](double u, double v, const Vers3d& dir) {
        Pt3d p;
        evalCore(Pt2d(u, v), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return new Line3d(p, dir, d.v1() - d.v0(), Zoda::eps(), 0.0);
    };
    switch (side) {
    case 0: return base1(bfOwn, 1, 1);
    case 1: return lineFrom(d.u1(), d.v0(), k);
    case 2: return base2(bfReversed, 1);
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

// ---------------------------------------------------------------- axis and base circles

Line3d* CylSrf::axis(int) const
{
    const Box2d d = getUVBox(0);
    return new Line3d(dataP->arc->center(1), versAxis(1), d.v1(), error(), d.v0());
}

Pt3d CylSrf::orig(int) const
{
    const Pt3d c = dataP->arc->center(1);
    const double v0 = getUVBox(0).v0();
    if (std::fabs(v0) < Zoda::eps()) return c;
    return Pt3d((c + versAxis(1) * v0).coord(), error());
}

namespace {

// A copy of the arc, reversed when asked, moved by h along k (unless h is
// negligible) with its error raised to err.
Arc3d* movedCircle(const Arc3d& arc, int reverse, const Vect3d& k, double h, double err)
{
    Arc3d* c = new Arc3d(arc, 0);
    if (reverse) c->reverse();
    if (std::fabs(h) >= Zoda::eps()) {
        c->transl(k * h);
        if (c->error() < err) c->setError(err);
    }
    return c;
}

} // namespace

Arc3d* CylSrf::base1(BaseFlag f, int, int shift) const
{
    const int rev = f == bfReversed || (f == bfAsSurface && dataP->reversed);
    return movedCircle(*dataP->arc, rev, versAxis(1), shift ? getUVBox(0).v0() : 0.0, error());
}

Arc3d* CylSrf::base2(BaseFlag f, int) const
{
    const int rev = f == bfReversed || (f == bfAsSurface && !dataP->reversed);
    return movedCircle(*dataP->arc, rev, versAxis(1), getUVBox(0).v1(), error());
}

void CylSrf::radius(double r)
{
    AuxStorage_removeAll(this);
    dataP->arc->radius(r);
    calcAndSetBBox();
}

int CylSrf::computeSrfAxis(Line3d& ax, Vers3d& ref, double& r, double& h, double* angle) const
{
    Line3d* l = axis(1);
    ax = *l;
    What::delIfUnusd(l);
    Arc3d* b = base1(bfOwn, 1, 1);
    ref = b->versi(1);
    if (angle) *angle = b->isIntervInfinite() ? HUGE_VAL : b->t1() - b->t0();
    What::delIfUnusd(b);
    r = radius();
    h = length();
    return 3;
}

int CylSrf::isRuledV(int, Vers3d* dir) const
{
    if (dir) *dir = versAxis(1);
    return 1;
}

void CylSrf::apprLenAng(double& lenU, double& lenV, double& angU, double& angV) const
{
    const Box2d b = getUVBox(1);
    angU = b.u1() - b.u0();
    angV = 0.0;
    lenU = radius() * angU;
    lenV = b.v1() - b.v0();
}

int CylSrf::extOverlapsP(const ParamSrf& other) const
{
    const CylSrf* o = CylSrf::cast(&other);
    if (!o || !isCoinc(radius(), o->radius())) return 0;
    Line3d* a = axis(1);
    Line3d* b = o->axis(1);
    What::initObj(a);
    What::initObj(b);
    const int r = a->extOverlaps(*b);
    What::deleteObj(a);
    What::deleteObj(b);
    return r;
}

// ---------------------------------------------------------------- curves, NURBS and the older record

ParamCv3d* CylSrf::creaCv3d(const ParamCv2d& c) const
{
    const Cos2d* cs = Cos2d::cast(&c);
    if (!cs) return ParamSrf::creaCv3d(c);
    const Arc3d& arc = *dataP->arc;
    const Vers3d k = versAxis(1);
    const Pt3d C((arc.center(1) + k * cs->v0Coe()).coord(), error());
    const Vers3d i = arc.versi(1), j = arc.versj(1);
    const Vers3d n(cross(i, j));
    const double u0 = cs->u0Coe(), A = cs->aCoe(), r = arc.radius();
    const Vers3d d(i * std::cos(u0) + j * std::sin(u0));
    const Vers3d J(cross(n, d));
    Pt3d top;
    evalCore(Pt2d(u0, cs->v0Coe() + A), &top, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const Vers3d I(top - C);
    const double lo = cs->sense() > 0 ? c.t0() : -c.t1();
    const double hi = cs->sense() > 0 ? c.t1() : -c.t0();
    Ellipse3d* e = new Ellipse3d(C, std::sqrt(r * r + A * A), r, I, J, lo, hi, error());
    if (cs->sense() < 0) e->reverse();
    return e;
}

CPntSrf* CylSrf::convToNurbs(double tol, Status& st, double& err, int n, int b, int generic) const
{
    if (generic) return ParamSrf::convToNurbs(tol, st, err, n, b, generic);
    st = stOk;
    const int maxPts = n ? n : 100;
    Arc3d* circles[2] = {base1(bfOwn, 1, 1), base2(bfOwn, 1)};
    CPntCv3d* cvs[2] = {nullptr, nullptr};
    for (int k = 0; k < 2; ++k) {
        What::initObj(circles[k]);
        cvs[k] = circles[k]->convToNurbs(tol, st, 0, maxPts, nullptr);
        if (cvs[k]) What::initObj(cvs[k]);
        if (k == 0 && !(st == stOk || st == stFitTolerance)) break;
    }
    CPntSrf* r = nullptr;
    if (cvs[0] && cvs[1]) {
        r = gkRulCPntSrf(cvs);
        if (r->error() < error()) r->setError(error());
    } else if (st == stOk || st == stFitTolerance) {
        st = stConvToNurbsFailed;
    }
    for (int k = 0; k < 2; ++k) {
        if (cvs[k]) What::deleteObj(cvs[k]);
        What::deleteObj(circles[k]);
    }
    return r;
}

Status CylSrf::yr40get(int& degreeU, int& contU, int& narcU, int& njointU, int* jointsU, int& nU, float* knotsU,
                       int& degreeV, int& contV, int& narcV, int& njointV, int* jointsV, int& nV, float* knotsV,
                       int& dim, float (*net)[100][4]) const
{
    // The two circles have one structure (one arc, moved): the bottom one
    // gives the u group and row 0, the top one row 1.
    Arc3d* circles[2] = {base1(bfOwn, 1, 1), base2(bfOwn, 1)};
    Status st = stOk;
    float rows[2][100][4];
    float knots[101];
    int joints[101];
    int cdim = 0;
    short type = 0;
    _arc_s arcRec{};
    for (int k = 0; k < 2 && st == stOk; ++k) {
        What::initObj(circles[k]);
        st = circles[k]->yr40get(degreeU, contU, narcU, njointU, joints, nU, cdim, knots, rows[k], type, arcRec);
    }
    for (Arc3d* c : circles) What::deleteObj(c);
    if (st != stOk) return st;
    if (jointsU)
        for (int k = 0; k < njointU; ++k) jointsU[k] = joints[k];
    if (knotsU)
        for (int k = 0; k < nU + degreeU - 1; ++k) knotsU[k] = knots[k];
    gkLinearYr40Group(degreeV, contV, narcV, njointV, jointsV, nV, knotsV);
    dim = 4;
    if (net)
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < nU; ++k)
                for (int c = 0; c < 4; ++c) net[r][k][c] = rows[r][k][c];
    return stOk;
}

Status CylSrf::yr40mod(int degreeU, int narcU, int nU, const float* knotsU, int degreeV, int, int nV, const float*,
                       int dim, const float (*net)[100][4])
{
    if (degreeU != 2 || degreeV != 1 || dim != 4 || !net || nV < 2 || nV > 100 || nU < 3 || nU > 100)
        return stYr40BadRecord;
    const float* first = net[0][0];
    const float* last = net[nV - 1][0];
    for (const float* q : {first, last})
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(q[c])) return stYr40BadRecord;
    if (!(first[3] > 0.0f) || !(last[3] > 0.0f)) return stYr40BadRecord;
    // The circle is tried on a copy first: a refused record changes nothing.
    Arc3d trial(*dataP->arc, 0);
    const _arc_s none{};
    Status st = trial.yr40mod(2, narcU, nU, 4, knotsU, net[0], 0, none);
    if (st != stOk) return st;
    AuxStorage_removeAll(this);
    st = dataP->arc->yr40mod(2, narcU, nU, 4, knotsU, net[0], 0, none);
    if (st != stOk) return st;
    const Pt3d p0(first[0] / first[3], first[1] / first[3], first[2] / first[3]);
    const Pt3d p1(last[0] / last[3], last[1] / last[3], last[2] / last[3]);
    double l = dot(p1 - p0, versAxis(1));
    if (l < 0.0) {
        dataP->arc->reverse();
        l = -l;
    }
    const Arc3d& a = *dataP->arc;
    domain(Box2d(a.t0(), a.t1(), 0.0, l));
    if (error() < a.error()) protSetError(a.error());
    setMaskBBox(smbMaskAndBox);
    return stOk;
}

// ---------------------------------------------------------------- projections

namespace {

CylLnIntersFn lnCylInters = nullptr;

} // namespace

void cylSrfRegisterLnInters(CylLnIntersFn fn) { lnCylInters = fn; }

Status CylSrf::projExt(const Pt3d& p, PtUV& uv, Pt3d& q, PtUV* uv2, Pt3d* q2) const
{
    const Pt3d c = dataP->arc->center(1);
    const Vers3d k = versAxis(1);
    const double h = dot(p - c, k);
    const Pt3d f = c + k * h;
    Vect3d w = p - f;
    const double lw = w.norm();
    if (lw < Zoda::eps()) return stProjFailed;
    w = w * (radius() / lw);
    const double tol = std::max(static_cast<double>(error()), static_cast<double>(p.error()));
    q = Pt3d((f + w).coord(), tol);
    uv = PtUV(cylPtAngle(tol, q), h, this, tol);
    if (uv2) *uv2 = PtUV(oppAng(uv.u()), h, this, tol);
    if (q2) *q2 = Pt3d((f - w).coord(), tol);
    return stOk;
}

double CylSrf::minDist(const Pt3d& P, Pt3d* foot, PtUV* uv, int unbounded) const
{
    if (!unbounded) return ParamSrf::minDist(P, foot, uv, unbounded);
    if (foot || uv) {
        Pt3d q;
        PtUV w(this);
        if (projExt(P, uv ? *uv : w, foot ? *foot : q, nullptr, nullptr) != stOk) return radius();
        return std::sqrt(sqdist(P, foot ? *foot : q));
    }
    const Pt3d c = dataP->arc->center(1);
    const Vers3d k = dataP->arc->versk(1);
    const Vect3d w = P - c;
    const double h = dot(w, k);
    return std::fabs(std::sqrt(std::max(0.0, w.sqnorm() - h * h)) - radius());
}

Status CylSrf::cylChooseProj(PSPt& out, int n, const PSPt* cands, const int* order, const PtUV* guess,
                             PSMode mode) const
{
    for (int i = 0; i < n; ++i) {
        out = cands[order[i]];
        if (mode == psmExtended) {
            const double e = out.uv.error();
            if (isDomainInfinite() || isPtInBox(domain(), out.uv.pt2d(), e / radius(), e)) return stOk;
        } else {
            UVInData d;
            const Status st = testIn(out.uv, d);
            if (st != stOk) return st;
            if (d.pos != uvOutside) return stOk;
            for (double turn : {TWO_PI, -TWO_PI}) {
                PtUV t = out.uv;
                t[0] += turn;
                UVInData dt;
                if (testIn(t, dt) == stOk && dt.pos != uvOutside) {
                    out.uv = t;
                    return stOk;
                }
            }
        }
        if (guess) return stProjOutside;
    }
    out = cands[order[0]];
    return stProjOutside;
}

Status CylSrf::proj(const Pt3d& P, PSPt& res, const PtUV* guess, PSMode mode, double) const
{
    PSPt c[2] = {PSPt(this), PSPt(this)};
    if (projExt(P, c[0].uv, c[0].pt, &c[1].uv, &c[1].pt) != stOk) return stProjFailed;
    int order[2] = {0, 1};
    if (guess) {
        const Box2d dom = getUVBox(0);
        const double range = dom.u1() - dom.u0();
        for (PSPt& cd : c) {
            double u = cd.uv.u();
            const double diff = u - guess->u();
            if (!isClosedU() || !(std::fabs(diff) > 0.7 * range)) continue;
            const double end = diff > 0.0 ? dom.u1() : dom.u0();
            if (isCoinc(cd.uv, PtUV(end, cd.uv.v(), this, cd.uv.error()))) {
                // The other image of the seam.
                u = diff > 0.0 ? dom.u0() : dom.u1();
            } else {
                if (std::fabs(u + TWO_PI - guess->u()) < std::fabs(u - guess->u())) u += TWO_PI;
                if (std::fabs(u - TWO_PI - guess->u()) < std::fabs(u - guess->u())) u -= TWO_PI;
            }
            cd.uv[0] = u;
        }
        if (sqdist(c[1].uv, *guess) < sqdist(c[0].uv, *guess)) {
            order[0] = 1;
            order[1] = 0;
        }
    }
    return cylChooseProj(res, 2, c, order, guess, mode);
}

Status CylSrf::proj(const Pt3d& P, PSPt& res, SrfUVN& frame, const PtUV* guess, PSMode mode) const
{
    const Status st = proj(P, res, guess, mode, 0.0);
    if (st != stProjFailed)
        evalCore(res.uv.pt2d(), nullptr, &frame.n, &frame.su, &frame.sv, nullptr, nullptr, nullptr);
    return st;
}

Status CylSrf::projDir(const Pt3d& P, const Vers3d& dir, PSPt& res, const PtUV* guess, PSMode mode) const
{
    if (!lnCylInters) return stSingular;
    const Line3d line(P, dir);
    short n = 0;
    double t[2] = {0.0, 0.0};
    Status st = lnCylInters(line, *this, n, t[0], t[1]);
    if (st == stIntersFailed) {
        n = 0;
    } else if (st != stOk) {
        return stSingular;
    }
    if (n < 0 || n > 2) return stSingular;
    const double pe = P.error();
    auto ahead = [&](double tt) { return tt > pe; };  // dir is a unit vector: (q - P) . dir = t
    if (mode == psmDirFirstHit) {
        if (n < 2) return stProjFailed;
        if (std::fabs(t[1]) > std::fabs(t[0])) t[0] = t[1];
        n = 1;
        if (ahead(t[0])) return stProjFailed;
    }
    const Pt3d c = dataP->arc->center(1);
    const Vers3d k = versAxis(1);
    const double cs = dot(dir, k);
    const double sn = std::sqrt(std::max(0.0, 1.0 - cs * cs));
    const double base = std::max(static_cast<double>(error()), pe);
    const double tol = sn > 0.0 ? Geom::correctErr(base / sn) : static_cast<double>(Geom::hugeErrP);
    PSPt cands[2] = {PSPt(this), PSPt(this)};
    double key[2] = {0.0, 0.0};
    const Box2d dom = getUVBox(0);
    for (int i = 0; i < n; ++i) {
        const Pt3d q((P + dir * t[i]).coord(), tol);
        cands[i].pt = q;
        cands[i].uv = PtUV(cylPtAngle(tol, q), dot(q - c, k), this, tol);
        if (guess) {
            double du = std::fabs(cands[i].uv.u() - guess->u());
            double dv = std::fabs(cands[i].uv.v() - guess->v());
            const double ru = dom.u1() - dom.u0(), rv = dom.v1() - dom.v0();
            if (isClosedU() && du > 0.7 * ru) du = ru - du;
            if (isClosedV() && dv > 0.7 * rv) dv = rv - dv;
            key[i] = du * du + dv * dv;
        } else {
            key[i] = mode == psmDirBehind || mode == psmDirFirstHit ? t[i] : std::fabs(t[i]);
        }
    }
    int order[2] = {0, 1};
    if (n == 2 && key[1] < key[0]) {
        order[0] = 1;
        order[1] = 0;
    }
    if (mode == psmDirBehind && n > 0) {
        if (ahead(t[order[0]])) return stProjFailed;
        if (n == 2 && ahead(t[order[1]])) n = 1;
    }
    return cylChooseProj(res, n, cands, order, guess, mode);
}

Status CylSrf::projDir(const Pt3d& P, const Vers3d& dir, PSPt& res, SrfUVN& frame, const PtUV* guess,
                       PSMode mode) const
{
    const Status st = projDir(P, dir, res, guess, mode);
    if (st == stOk) evalCore(res.uv.pt2d(), nullptr, &frame.n, &frame.su, &frame.sv, nullptr, nullptr, nullptr);
    return st;
}

// ---------------------------------------------------------------- plane sections

ParamCv2d* cylSectUVCv(const Conic3d& c, const CylSrf& s)
{
    Arc3d* B = s.base1(bfOwn, 1, 0);
    What::initObj(B);
    const Vers3d k = s.versAxis(1);
    const Pt3d bc = B->center(1);
    const Vers3d N = B->versk(1);
    const Vers3d bi = B->versi(1);
    What::deleteObj(B);
    const double d = dot(c.center(1) - bc, k);
    // The height along the conic is d + ai cos t + bj sin t = d + A cos(t - t*):
    // A is its axial half-extent (ai alone when the first axis carries the
    // slope, as in the sections the intersections build), and the highest
    // point is C + top.
    const Vers3d vi = c.versi(1), vj = c.versj(1);
    const double ai = c.semiaxa() * dot(vi, k), bj = c.semiaxb() * dot(vj, k);
    const double A = std::hypot(ai, bj);
    const Vect3d top = A > 0.0 ? (Vect3d(vi) * (c.semiaxa() * ai) + Vect3d(vj) * (c.semiaxb() * bj)) / A
                               : Vect3d(vi) * c.semiaxa();
    double tol = std::max(c.error(), static_cast<double>(s.error()));
    const double w = TWO_PI / s.radius();
    if (GkEventVersion::getCurr() >= 66 && w < 1.0) tol *= w;
    const Box2d box = s.getUVBox(1);
    if (d + A + tol < box.v0() || d - A - tol > box.v1()) return nullptr;
    // A circle, or an ellipse whose axial extent is lost in the tolerance,
    // is the horizontal line at its height, over [-2 pi, 0] for a u range
    // that ends at or below zero.
    if (c.isA(clArc3d) || A < tol) {
        Line2d* l = new Line2d(Pt2d(0.0, d, tol), Pt2d(TWO_PI, d, tol), Zoda::eps(), 0.0);
        if (s.domain().u1() <= 0.0) l->trim(-TWO_PI, 0.0);
        return l;
    }
    // The highest point lies at the angle of top's part across the axis;
    // the curve runs the conic's way around the axis.
    const double phase = theta(bi, Vers3d(top - N * dot(top, N)), N);
    Cos2d* cv = new Cos2d(d, A, phase, tol, s.getUVBox(0).u0());
    if (dot(cross(Vect3d(vi), Vect3d(vj)), N) < 0.0) cv->reverse();
    return cv;
}
