// The plane surface: record, evaluation, closed-form projections, edges and
// isoparametric lines, images of parameter-plane lines and circles,
// transformations, persistence and the older patch record.
#include "kernel/surfaces/plane_srf.h"

#include <cfloat>
#include <cmath>
#include <ostream>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/box.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/ps_pt.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/saver.h"
#include "kernel/base/scalar.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/surfaces/plim_transfer.h"
#include "kernel/surfaces/uv_plim.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/ellipse.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/point_in_loop.h"
#include "kernel/surfaces/srf_utils.h"

namespace {

GkLoadRegistration regPlaneSrfDat(clPlaneSrfDat, &gkLoadNew<PlaneSrfDat>);
GkLoadRegistration regPlaneSrf(clPlaneSrf, &gkLoadNew<PlaneSrf>);

Status readVect(gkstream* in, Vect3d& v)
{
    double c[3] = {0.0, 0.0, 0.0};
    for (double& x : c) *in >> x;
    if (!in->good()) return stReadError;
    for (double x : c)
        if (!std::isfinite(x)) return stReadError;
    v = Vect3d(c[0], c[1], c[2]);
    return stOk;
}

// A direction stored in a record: a zero or non-finite vector is damage.
Status readDir(gkstream* in, Vers3d& d)
{
    Vect3d v;
    Status st = readVect(in, v);
    if (st != stOk) return st;
    if (v.x == 0.0 && v.y == 0.0 && v.z == 0.0) return stReadError;
    d = Vers3d(v);
    return stOk;
}

} // namespace

// ---------------------------------------------------------------- PlaneSrfDat

PlaneSrfDat::PlaneSrfDat() : orig(), u(Vers3d::WorldX()), v(Vers3d::WorldY()) {}

PlaneSrfDat::PlaneSrfDat(const LtPt3d& o, const Vers3d& u_, const Vers3d& v_) : orig(o), u(u_), v(v_) {}

PlaneSrfDat::PlaneSrfDat(const PlaneSrfDat& o) : Record(o), orig(o.orig), u(o.u), v(o.v) {}

PlaneSrfDat::PlaneSrfDat(Loader* l, Status& st) : orig(), u(Vers3d::WorldX()), v(Vers3d::WorldX())
{
    st = loadRecord(l);
}

Status PlaneSrfDat::operator()(Loader* l)
{
    Status st = What::operator()(l);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    LtPt3d o;
    if (Zoda::loadVers() < 0.4f) {
        // Older archives hold a whole point record; only its coordinates count.
        Pt3d old;
        st = old.Pt3d::operator()(l);
        if (st != stOk) return st;
        o = old.coord();
    } else {
        Vect3d c;
        st = readVect(in, c);
        if (st != stOk) return st;
        o = c;
    }
    Vers3d a, b;
    st = readDir(in, a);
    if (st != stOk) return st;
    st = readDir(in, b);
    if (st != stOk) return st;
    orig = o;
    u = a;
    v = b;
    return stOk;
}

int PlaneSrfDat::invariant() const
{
    return What::invariant() && std::isfinite(orig.x) && std::isfinite(orig.y) && std::isfinite(orig.z) &&
           u.invariant() && v.invariant() && !isParal(u, v, Zoda::erBP);
}

void PlaneSrfDat::print(std::ostream& os) const
{
    Geom::print(os);
    orig.print(os);
    u.print(os);
    v.print(os);
}

Status PlaneSrfDat::storeBody(Saver* s) const
{
    gkstream* out = s->getstream();
    *out << orig.x << orig.y << orig.z << u.x << u.y << u.z << v.x << v.y << v.z;
    return out->good() ? stOk : stWriteError;
}

void PlaneSrfDat::move(const Mot3d& m)
{
    orig.move(m);
    u.move(m);
    v.move(m);
}

void PlaneSrfDat::transf(const Transf3d& t)
{
    orig.transf(t);
    u.transf(t);
    v.transf(t);
    u = Vers3d(u.x, u.y, u.z);
    v = Vers3d(v.x, v.y, v.z);
}

Geom3d* PlaneSrfDat::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    return new PlaneSrfDat(LtPt3d(orig.x * f.x, orig.y * f.y, orig.z * f.z),
                           Vers3d(u.x * f.x, u.y * f.y, u.z * f.z), Vers3d(v.x * f.x, v.y * f.y, v.z * f.z));
}

Status PlaneSrfDat::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    orig.scale(f);
    return stOk;
}

// ---------------------------------------------------------------- PlaneSrf

PlaneSrf::PlaneSrf() : Holder() { holdRecord(new PlaneSrfDat()); }

PlaneSrf::PlaneSrf(const Pt3d& O, const Vect3d& U, const Vect3d& V)
    : Holder()
{
    holdRecord(new PlaneSrfDat(O.coord(), Vers3d(U), Vers3d(V)));
    domain(Box2d(0.0, U.norm(), 0.0, V.norm()));
    protSetError(O.error());
    setMaskBBox(smbMaskAndBox);
}

PlaneSrf::PlaneSrf(const PlaneSrf& o, int mode) : Holder(o, mode) {}

void PlaneSrf::fromNet(int type, const float (*net)[100][4], LtPt3d& O, Vect3d& U, Vect3d& V)
{
    auto pt = [type, net](int row, int col) {
        const float* q = net[row][col];
        LtPt3d p(q[0], q[1], q[2]);
        // A zero weight has no Cartesian point and is taken as 1.
        if (type != 3 && q[3] != 0.0f) p /= q[3];
        return p;
    };
    O = pt(0, 0);
    U = pt(0, 1) - O;
    V = pt(1, 0) - O;
}

PlaneSrf::PlaneSrf(int type, const float (*net)[100][4]) : Holder()
{
    LtPt3d O;
    Vect3d U(1.0, 0.0, 0.0), V(0.0, 1.0, 0.0);
    if (net) fromNet(type, net, O, U, V);
    holdRecord(new PlaneSrfDat(O, Vers3d(U), Vers3d(V)));
    protSetError(Geom::tol());
    domain(Box2d(0.0, U.norm(), 0.0, V.norm()));
    setMaskBBox(smbMaskAndBox);
}

PlaneSrf::PlaneSrf(Loader* l, Status& st) : Holder() { st = loadHolder(l); }

PlaneSrf::~PlaneSrf() { AuxStorage_removeAll(this); }

int PlaneSrf::invariant() const
{
    if (!Holder::invariant()) return 0;
    if (isClosedU() || isClosedV()) return 0;
    // No side of the domain is marked degenerate.
    return !gkDegenEdg(*this);
}

void PlaneSrf::accept(GkVisitor& v) const { v.visitPlaneSrf(this); }

void PlaneSrf::accept(GkVisitor& v)
{
    AuxStorage_removeAll(this);
    v.visitPlaneSrf(this);
}

void PlaneSrf::move(const Mot3d& m)
{
    AuxStorage_removeAll(this);
    dataP->move(m);
    setMaskBBox(smbMaskAndBox);
}

void PlaneSrf::transl(const Vect3d& t)
{
    AuxStorage_removeAll(this);
    dataP->orig += t;
    translBBoxAdjErr(t);
}

void PlaneSrf::transf(const Transf3d& t)
{
    AuxStorage_removeAll(this);
    dataP->transf(t);
    setMaskBBox(smbMaskAndBox);
}

Status PlaneSrf::scale(double s)
{
    if (!insInTransfSet()) return stRefused;
    AuxStorage_removeAll(this);
    dataP->scale(s);
    if (domainP) {
        Box2d b = *domainP;
        b.scale(s);
        domain(b);
    }
    scaleBBox(s);
    protSetError(Geom::correctErr(std::fabs(s) * error()));
    return stOk;
}

Geom3d* PlaneSrf::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    const double su = Vect3d(f.x * dataP->u.x, f.y * dataP->u.y, f.z * dataP->u.z).norm();
    const double sv = Vect3d(f.x * dataP->v.x, f.y * dataP->v.y, f.z * dataP->v.z).norm();
    PlaneSrf* res = new PlaneSrf();
    if (isMoved()) {
        const Mot3d m = motion();
        if (!gkIsTransfIdentic(m)) res->motion(m);
    }
    PlaneSrfDat* rec = static_cast<PlaneSrfDat*>(dataP->scale(f, st));
    res->holdRecord(rec);
    if (domainP) {
        const Box2d b = *domainP;
        res->domain(Box2d(b.u0() * su, b.u1() * su, b.v0() * sv, b.v1() * sv));
    }
    res->setMaskBBox(smbMaskAndBox);
    // The parameters scale by (su, sv): the trimmed domain follows by the
    // same map of the parameter plane.
    if (const UVPlim* pl = plim()) {
        const UVScaleTransl map(domain(), res->domain());
        PList<LoopUV*> loops;
        bool ok = true;
        for (int i = 0; i < pl->length() && ok; ++i) {
            const LoopUV& l = *(*pl)[i];
            PList<ParamCvUV*> cvs;
            for (int k = 0; k < l.length(); ++k) {
                ParamCvUV* c = map.apply(*l[k], *res);
                if (!c) {
                    ok = false;
                    break;
                }
                cvs.append(c);
            }
            if (ok) {
                loops.append(new LoopUV(cvs));
            } else {
                for (int k = 0; k < cvs.length(); ++k)
                    What::delIfUnusd(cvs[k]);
            }
        }
        if (ok) {
            res->plim(loops);
        } else {
            for (int i = 0; i < loops.length(); ++i)
                What::delIfUnusd(loops[i]);
            if (st) *st = stFailure;
        }
    }
    return res;
}

PlaneTest PlaneSrf::isPlanarWithCoef(PlaneData& pl) const
{
    getCoef(pl);
    return ptPlanar;
}

Pt3d PlaneSrf::at(double u, double v) const
{
    const LtPt3d p = dataP->orig + dataP->u * u + dataP->v * v;
    return Pt3d(p, error());
}

Status PlaneSrf::evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                          Vect3d* suv) const
{
    if (p) *p = at(uv.x, uv.y);
    if (n) *n = norm();
    if (su) *su = dataP->u;
    if (sv) *sv = dataP->v;
    const Vect3d zero(0.0, 0.0, 0.0);
    if (suu) *suu = zero;
    if (svv) *svv = zero;
    if (suv) *suv = zero;
    return stOk;
}

Status PlaneSrf::evalPtDers(const Pt2d& uv, Pt3d& P, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const
{
    P = at(uv.x, uv.y);
    const Vect3d zero(0.0, 0.0, 0.0);
    if (d1) {
        d1[0] = dataP->u;
        d1[1] = dataP->v;
    }
    if (d2)
        for (int k = 0; k < 3; ++k) d2[k] = zero;
    if (d3)
        for (int k = 0; k < 4; ++k) d3[k] = zero;
    if (d4)
        for (int k = 0; k < 5; ++k) d4[k] = zero;
    return stOk;
}

void PlaneSrf::hasApproxDers(int* const flags) const
{
    for (int k = 0; k < 11; ++k) flags[k] = 0;
}

ParamCv3d* PlaneSrf::creaCv3d(const ParamCv2d& c) const
{
    // A straight line maps to the line between the images of its ends.
    if (c.isLine() && c.constTanLen()) {
        Pt3d a, b;
        if (evalCvOnSrf(c, *this, c.t0(), a, nullptr) == stOk && evalCvOnSrf(c, *this, c.t1(), b, nullptr) == stOk)
            return new Line3d(a, b, Zoda::epsP, 0.0);
    }
    // A control-point curve maps control point by control point (the map is
    // affine), with the same degree, knots and weights.
    if (const CPntCv2d* cp = CPntCv2d::cast(&c)) {
        Array<Pt2d> pts;
        Array<double> kn, w;
        cp->getCtrlPts(pts);
        cp->getKnots(kn);
        const bool rational = cp->getWeights(w);
        const double e = max(static_cast<double>(error()), static_cast<double>(cp->error()));
        Array<Pt3d> p3(pts.length());
        for (int k = 0; k < pts.length(); ++k) {
            p3[k] = at(pts[k].x, pts[k].y);
            p3[k].error(e);
        }
        CPntCv3d* r = new CPntCv3d(cp->n(), p3, kn, rational ? &w : nullptr);
        if (r->error() < e) r->setError(e);
        if (cp->isTrimmed()) r->trim(cp->t0(), cp->t1());
        return r;
    }
    // A circle maps to a circle and an ellipse to an ellipse only when the
    // parameter axes are perpendicular: the centre and the first axis are
    // mapped, the second axis is the normal turned first axis, negated for
    // a clockwise conic, and the interval stays.
    const int isArc = c.isA(clArc2d);
    if (isUPerpToV() && (isArc || c.isA(clEllipse2d))) {
        const Conic2d& k = static_cast<const Conic2d&>(c);
        const Pt2d c2 = k.center(1);
        const Vers2d x2 = k.versi(1);
        const Pt3d C = at(c2.x, c2.y);
        const Vers3d x3(dataP->u * x2.x + dataP->v * x2.y);
        Vers3d y3(cross(norm(), x3));
        if (k.sense() < 0) y3 = -y3;
        const double err = max(static_cast<double>(error()), k.error());
        if (isArc) return new Arc3d(C, k.semiaxa(), x3, y3, k.t0(), k.t1(), err);
        return new Ellipse3d(C, k.semiaxa(), k.semiaxb(), x3, y3, k.t0(), k.t1(), err);
    }
    return ParamSrf::creaCv3d(c);
}

ParamCv3d* PlaneSrf::creaOrigEdge(int side) const
{
    const Box2d b = domain();
    const double lu = b.u1() - b.u0(), lv = b.v1() - b.v0();
    switch (side) {
    case 0: return new Line3d(at(b.u0(), b.v0()), dataP->u, lu, Zoda::epsP, 0.0);
    case 1: return new Line3d(at(b.u1(), b.v0()), dataP->v, lv, Zoda::epsP, 0.0);
    case 2: return new Line3d(at(b.u1(), b.v1()), -dataP->u, lu, Zoda::epsP, 0.0);
    case 3: return new Line3d(at(b.u0(), b.v1()), -dataP->v, lv, Zoda::epsP, 0.0);
    default: return nullptr;
    }
}

ParamCv3d* PlaneSrf::creaIsopCvP(int dir, double t) const
{
    const Box2d b = domain();
    if (dir) return new Line3d(at(b.u0(), t), dataP->u, b.u1() - b.u0(), Zoda::epsP, 0.0);
    return new Line3d(at(t, b.v0()), dataP->v, b.v1() - b.v0(), Zoda::epsP, 0.0);
}

double PlaneSrf::minDist(const Pt3d& P, Pt3d* foot, PtUV* uv, int unbounded) const
{
    if (!unbounded) return ParamSrf::minDist(P, foot, uv, unbounded);
    if (foot || uv) {
        PtUV q(this);
        projExt(P, q);
        const Pt3d F = at(q.u(), q.v());
        if (foot) *foot = F;
        if (uv) *uv = q;
        return std::sqrt(sqdist(P, F));
    }
    return std::fabs(dot(norm(), P - Pt3d(dataP->orig)));
}

int PlaneSrf::isRuledU(int, Vers3d* dir) const
{
    if (dir) *dir = dataP->u;
    return 1;
}

int PlaneSrf::isRuledV(int, Vers3d* dir) const
{
    if (dir) *dir = dataP->v;
    return 1;
}

Status PlaneSrf::domainTest(const PtUV& uv) const
{
    UVInData d;
    const Status st = testIn(uv, d);
    if (st != stOk) return st;
    return d.pos == uvOutside ? stProjOutside : stOk;
}

int PlaneSrf::inDomainBox(const PtUV& uv) const
{
    if (isDomainInfinite()) return 1;
    return isPtInBox(domain(), uv.pt2d(), uv.error(), uv.error());
}

Status PlaneSrf::proj(const Pt3d& P, PSPt& res, SrfUVN& frame, const PtUV* guess, PSMode mode) const
{
    const Status st = proj(P, res, guess, mode, 0.0);
    if (st == stOk || st == stProjOutside) {
        frame.n = norm();
        frame.su = dataP->u;
        frame.sv = dataP->v;
    }
    return st;
}

Status PlaneSrf::proj(const Pt3d& P, PSPt& res, const PtUV*, PSMode mode, double) const
{
    projExt(P, res.uv);
    res.pt = at(res.uv.u(), res.uv.v());
    res.pt.error(res.uv.error());
    if (mode == psmExtended) return inDomainBox(res.uv) ? stOk : stProjOutside;
    return domainTest(res.uv);
}

Status PlaneSrf::projDir(const Pt3d& P, const Vers3d& dir, PSPt& res, SrfUVN& frame, const PtUV* guess,
                         PSMode mode) const
{
    const Status st = projDir(P, dir, res, guess, mode);
    if (st == stOk) {
        frame.n = norm();
        frame.su = dataP->u;
        frame.sv = dataP->v;
    }
    return st;
}

Status PlaneSrf::projDir(const Pt3d& P, const Vers3d& dir, PSPt& res, const PtUV*, PSMode mode) const
{
    if (mode == psmDirFirstHit) return stProjModeUnsupported;
    PlaneData pl;
    getCoef(pl);
    const double s = pl.signdist(P);
    const double c = dot(pl.normal(), dir);
    if (std::fabs(c) < Zoda::erBP) return stProjFailed;
    const Pt3d Q = P - dir * (s / c);
    projExt(Q, res.uv);
    res.pt = at(res.uv.u(), res.uv.v());
    res.pt.error(res.uv.error());
    if (mode == psmDirBehind) {
        if (dot(dir, res.pt - P) > P.error()) return stProjModeUnsupported;
    } else if (mode == psmExtended) {
        return inDomainBox(res.uv) ? stOk : stProjOutside;
    }
    return domainTest(res.uv);
}

Status PlaneSrf::ptPar(const Pt3d& P, PtUV& uv, int check) const
{
    if (check) {
        const Vect3d n = cross(dataP->u, dataP->v);
        if (!(std::fabs(dot(n, P - Pt3d(dataP->orig))) < max(P.error(), static_cast<double>(error()))))
            return stPointNotOnSurface;
    }
    projExt(P, uv);
    return stOk;
}

CPntSrf* PlaneSrf::convToNurbs(double, Status& st, double&, int, int, int) const
{
    // An unbounded plane has no corners to give a patch.
    if (isDomainInfinite()) {
        st = stFailure;
        return nullptr;
    }
    st = stOk;
    const Box2d b = domain();
    BiArray<Pt3d> net(2, 2);
    net(0, 0) = at(b.u0(), b.v0());
    net(0, 1) = at(b.u1(), b.v0());
    net(1, 0) = at(b.u0(), b.v1());
    net(1, 1) = at(b.u1(), b.v1());
    Array<double> ku(2), kv(2);
    ku[0] = b.u0();
    ku[1] = b.u1();
    kv[0] = b.v0();
    kv[1] = b.v1();
    return new CPntSrf(1, 1, net, ku, kv, nullptr, error());
}

void gkLinearYr40Group(int& degree, int& cont, int& narc, int& njoint, int* joints, int& n, float* knots)
{
    degree = 1;
    cont = 0;
    narc = 1;
    njoint = 2;
    if (joints) {
        joints[0] = 0;
        joints[1] = 1;
    }
    n = 2;
    if (knots) {
        knots[0] = 0.0f;
        knots[1] = 1.0f;
    }
}

Status PlaneSrf::yr40get(int& degreeU, int& contU, int& narcU, int& njointU, int* jointsU, int& nU, float* knotsU,
                         int& degreeV, int& contV, int& narcV, int& njointV, int* jointsV, int& nV, float* knotsV,
                         int& dim, float (*net)[100][4]) const
{
    gkLinearYr40Group(degreeU, contU, narcU, njointU, jointsU, nU, knotsU);
    gkLinearYr40Group(degreeV, contV, narcV, njointV, jointsV, nV, knotsV);
    dim = 3;
    if (net) {
        const Box2d b = domain();
        const Pt3d c[2][2] = {{at(b.u0(), b.v0()), at(b.u1(), b.v0())}, {at(b.u0(), b.v1()), at(b.u1(), b.v1())}};
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 2; ++k) {
                net[r][k][0] = static_cast<float>(c[r][k].x);
                net[r][k][1] = static_cast<float>(c[r][k].y);
                net[r][k][2] = static_cast<float>(c[r][k].z);
                net[r][k][3] = 1.0f;
            }
    }
    return stOk;
}

namespace {

// A 2 x 2 net (weights near 1 for the homogeneous form) whose four points
// form a planar parallelogram within tol.
int isPlanePatch(int nu, int nv, int type, const float (*net)[100][4], double tol)
{
    if (nu != 2 || nv != 2 || !net) return 0;
    LtPt3d p[2][2];
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 2; ++k) {
            const float* q = net[r][k];
            for (int c = 0; c < 4; ++c)
                if (!std::isfinite(q[c])) return 0;
            p[r][k] = LtPt3d(q[0], q[1], q[2]);
            if (type == 4) {
                if (!(q[3] >= 0.999f && q[3] <= 1.001f)) return 0;
                p[r][k] /= q[3];
            }
        }
    // The fourth corner of the parallelogram spanned by the other three.
    const LtPt3d d = p[0][1] + (p[1][0] - p[0][0]);
    return (p[1][1] - d).norm() < tol;
}

} // namespace

Status PlaneSrf::yr40mod(int, int, int nU, const float*, int, int, int nV, const float*, int dim,
                         const float (*net)[100][4])
{
    if (!isPlanePatch(nU, nV, dim, net, Geom::tol())) return stYr40BadRecord;
    AuxStorage_removeAll(this);
    setNoMot();
    LtPt3d O;
    Vect3d U, V;
    fromNet(dim, net, O, U, V);
    dataP->orig = O;
    dataP->u = Vers3d(U);
    dataP->v = Vers3d(V);
    domain(Box2d(0.0, U.norm(), 0.0, V.norm()));
    protSetError(Geom::tol());
    setMaskBBox(smbMaskAndBox);
    return stOk;
}

void PlaneSrf::setMaskBBox(SMBMode mode)
{
    if (mode != smbBox) initSrfMask();
    if (mode == smbMask || isDomainInfinite()) return;
    const Box2d b = getUVBox(0);
    const double lu = b.u1() - b.u0(), lv = b.v1() - b.v0();
    Pt3d p = at(b.u0(), b.v0());
    Box3d box;
    box.sum(p);
    p += dataP->u * lu;
    box.sum(p);
    p += dataP->v * lv;
    box.sum(p);
    p -= dataP->u * lu;
    box.sum(p);
    const double m = max(max(std::fabs(box.x0()), std::fabs(box.x1()), std::fabs(box.y0())),
                         max(std::fabs(box.y1()), std::fabs(box.z0()), std::fabs(box.z1())));
    const double e = Zoda::epsP * (1.0 + m);
    if (e > error()) protSetError(e);
    const double err = error();
    setBBox(box.x0() - err, box.x1() + err, box.y0() - err, box.y1() + err, box.z0() - err, box.z1() + err);
}

Pt3d PlaneSrf::orig() const { return Pt3d(dataP->orig, error()); }

void PlaneSrf::getVers(Vers3d& u, Vers3d& v) const
{
    u = dataP->u;
    v = dataP->v;
}

Vers3d PlaneSrf::norm() const
{
    Vers3d n;
    uCrossOK(dataP->u, dataP->v, n);
    return n;
}

void PlaneSrf::getCoef(PlaneData& pl) const
{
    const Vers3d n = norm();
    pl = PlaneData(n, -dot(n, dataP->orig.vec()), error());
}

double PlaneSrf::signdist(const Pt3d& P) const
{
    PlaneData pl;
    getCoef(pl);
    return pl.signdist(P);
}

int PlaneSrf::isUPerpToV() const { return std::fabs(dot(dataP->u, dataP->v)) < Zoda::erBP; }

void PlaneSrf::projExt(const Pt3d& P, PtUV& uv) const
{
    const Vect3d w = P - Pt3d(dataP->orig);
    const double a = dot(w, dataP->u), b = dot(w, dataP->v), c = dot(dataP->u, dataP->v);
    const double den = 1.0 - c * c;
    const double e = max(P.error(), static_cast<double>(error()));
    uv = PtUV((a - c * b) / den, (b - c * a) / den, this, e);
}

void gkExtPlnToBBox(const Poxable3d& g, PlaneSrf& pl)
{
    const Box3d b = g.bBox();
    Box2d uvb;
    for (int k = 0; k < 8; ++k) {
        const Pt3d c((k & 1) ? b.x1() : b.x0(), (k & 2) ? b.y1() : b.y0(), (k & 4) ? b.z1() : b.z0());
        PtUV q(&pl);
        pl.projExt(c, q);
        uvb.sum(q.pt2d());
    }
    double ge = 0.0;
    if (const Cv3d* cv = Cv3d::cast(&g))
        ge = cv->error();
    else if (const Srf* s = Srf::cast(&g))
        ge = s->error();
    uvb += 2.0 * max(ge, static_cast<double>(pl.error()));
    if (boxCompare(uvb, pl.domain()) >= gcInside) return;
    pl.trimOrExt(uvb, 1);
}
