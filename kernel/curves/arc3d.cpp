// Circular arcs in 3D: the shared data record, the arc's evaluation,
// persistence, transformations and point queries. The closed-form
// projections live in arc_proj.cpp, the constructions in arc_construct.cpp,
// the NURBS forms in construct/to_nurbs.cpp.
#include "kernel/curves/arc3d.h"

#include <cfloat>
#include <cmath>
#include <new>
#include <ostream>

#include "containers/array.h"
#include "containers/list.h"
#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/scalar.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/arc_construct.h"
#include "kernel/curves/arc_proj.h"
#include "kernel/legacy/legacy_records.h"
#include "kernel/curves/arc_scale.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/curve_twins.h"

namespace {

constexpr double PLACEHOLDER_RADIUS = 12.3456789;

GkLoadRegistration regArcDat3d(clArcDat3d, &gkLoadNew<ArcDat3d>);
GkLoadRegistration regArc3d(clArc3d, &gkLoadNew<Arc3d>);

// min(max(err, centre error, (|r| + 1) eps), hugeErr).
double arcError(double err, const Pt3d& c, double r)
{
    double e = max(err, c.error(), (std::fabs(r) + 1.0) * Zoda::eps());
    return Geom::correctErr(e);
}

} // namespace

// ---------------------------------------------------------------- ArcDat3d

ArcDat3d::ArcDat3d(double r) : center(), radius(r), vi(Vers3d::WorldX()), vj(Vers3d::WorldY()) {}

ArcDat3d::ArcDat3d(const LtPt3d& c, double r, const Vers3d& i, const Vers3d& j)
    : center(c), radius(r), vi(i), vj(j)
{
}

ArcDat3d::ArcDat3d(const ArcDat3d& o) : Record(o), center(o.center), radius(o.radius), vi(o.vi), vj(o.vj) {}

ArcDat3d::ArcDat3d(Loader* l, Status& st) : center(), radius(0.0), vi(Vers3d::WorldX()), vj(Vers3d::WorldX())
{
    st = loadRecord(l);
}

Status ArcDat3d::operator()(Loader* l)
{
    Status st = What::operator()(l);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    LtPt3d c;
    st = curve_twins::loadRecordPoint<Pt3d>(l, c);
    if (st != stOk) return st;
    double r = 0.0;
    st = curve_twins::readFinite(in, r);
    if (st != stOk) return st;
    Vers3d i, j;
    st = i(l);
    if (st != stOk) return st;
    st = j(l);
    if (st != stOk) return st;
    center = c;
    radius = r;
    vi = i;
    vj = j;
    return stOk;
}

int ArcDat3d::invariant() const
{
    return What::invariant() && radius >= 0.0 && std::isfinite(radius) && std::isfinite(center.x) &&
           std::isfinite(center.y) && std::isfinite(center.z) && vi.invariant() && vj.invariant() &&
           std::fabs(dot(vi, vj)) < Zoda::erB();
}

void ArcDat3d::print(std::ostream& os) const
{
    Geom::print(os);
    os << "center: ";
    center.print(os);
    os << "radius: " << radius << "\n";
    os << "vi: ";
    vi.print(os);
    os << "vj: ";
    vj.print(os);
}

Status ArcDat3d::storeBody(Saver* s) const
{
    gkstream* out = s->getstream();
    Status st = center.store(s, 0);
    if (st != stOk) return st;
    *out << radius;
    if (!out->good()) return stWriteError;
    st = vi.store(s, 0);
    if (st != stOk) return st;
    return vj.store(s, 0);
}

void ArcDat3d::move(const Mot3d& m)
{
    center.move(m);
    vi.move(m);
    vj.move(m);
}

void ArcDat3d::transf(const Transf3d& t)
{
    center.transf(t);
    vi.transf(t);
    vj.transf(t);
}

Geom3d* ArcDat3d::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    if (isCoinc(f.x, f.y) && isCoinc(f.x, f.z)) return scaleUniformClone3d(*this, f);
    return gkEllipseDat3dFromScaledCircle(center, radius, vi, vj, f);
}

Status ArcDat3d::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    radius *= f;
    center.scale(f);
    return stOk;
}

void ArcDat3d::set(const LtPt3d& c, double r, const Vers3d& i, const Vers3d& j)
{
    center = c;
    radius = r;
    vi = i;
    vj = j;
}

void ArcDat3d::get(LtPt3d& c, double& r, Vers3d& i, Vers3d& j) const
{
    c = center;
    r = radius;
    i = vi;
    j = vj;
}

// ---------------------------------------------------------------- Arc3d

void Arc3d::allocArc3d(double r)
{
    holdRecord(new ArcDat3d(r));
    interv(AngInterv());
    const double e = Geom::correctErr((std::fabs(r) + 1.0) * Zoda::eps());
    error(e);
    setBBox(-r - e, r + e, -r - e, r + e, -e, e);
    setGeneric();
    setClosedT();
    setPlanarT();
}

Arc3d::Arc3d() : Holder() { allocArc3d(PLACEHOLDER_RADIUS); }

Arc3d::Arc3d(double r) : Holder() { allocArc3d(r); }

Arc3d::Arc3d(const Pt3d& c, double r, const Vers3d& i, const Vers3d& j, double t0, double t1, double err)
    : Holder()
{
    holdRecord(new ArcDat3d(c.coord(), r, i, j));
    interv(AngInterv(t0, t1));
    error(arcError(err, c, r));
    setMaskBBox(smbMaskAndBox);
}

Arc3d::Arc3d(const Arc3d& a, int mode) : Holder(a, mode) {}

Arc3d::Arc3d(Loader* l, Status& st) : Holder() { st = loadHolder(l); }

void Arc3d::accept(GkVisitor& v) const { v.visitArc3d(this); }

void Arc3d::accept(GkVisitor& v) { v.visitArc3d(this); }

void Arc3d::move(const Mot3d& m)
{
    dataP->move(m);
    setMaskBBox(smbBox);
}

void Arc3d::transl(const Vect3d& v)
{
    dataP->center += v;
    translBBoxAdjErr(v);
}

void Arc3d::transf(const Transf3d& t)
{
    dataP->transf(t);
    setMaskBBox(smbBox);
}

Status Arc3d::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    dataP->scale(f);
    scaleBBoxErr(f);
    return stOk;
}

Geom3d* Arc3d::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    if (isCoinc(f.x, f.y) && isCoinc(f.x, f.z)) return scaleUniformClone3d(*this, f);
    const Vect3d n = cross(dataP->vi, dataP->vj);
    if (scaleAxisIndex(f, n) != -1) {
        // The plane is normal to a world axis and only that axis is scaled:
        // the circle moves along the axis and keeps its shape.
        Arc3d* copy = new Arc3d(*this, 0);
        LtPt3d* c = dataP->center.scale(f, nullptr);
        copy->dataP->center = *c;
        delete c;
        copy->setMaskBBox(smbMaskAndBox);
        return copy;
    }
    auto alongAxis = [](const Vers3d& v) {
        return std::fabs(1.0 - std::fabs(v.x)) < Zoda::erB() || std::fabs(1.0 - std::fabs(v.y)) < Zoda::erB() ||
               std::fabs(1.0 - std::fabs(v.z)) < Zoda::erB();
    };
    if (alongAxis(dataP->vi) && alongAxis(dataP->vj)) return gkEllipse3dFromScaledArc(*this, f, st);
    Status cst = stOk;
    CPntCv3d* nurbs = convToNurbs(Geom::tol(), cst, 0, 1024, nullptr);
    if (!nurbs) {
        if (st) *st = cst != stOk ? cst : stFailure;
        return nullptr;
    }
    if (cst != stOk && st) *st = cst;
    Status sst = stOk;
    Geom3d* res = nurbs->scale(f, &sst);
    if (sst != stOk && st) *st = sst;
    What::delIfUnusd(nurbs);
    return res;
}

Status Arc3d::evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const
{
    return evalPtDers(t, p, d1, d2, nullptr, nullptr);
}

Status Arc3d::evalPtDers(double t, Pt3d* p, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const
{
    curve_twins::circleEval<Pt3d, Vect3d>(dataP->center, dataP->radius, dataP->vi, dataP->vj, error(), t, p, d1, d2,
                                          d3, d4);
    return stOk;
}

void Arc3d::hasApproxDers(int* const flags) const { flags[0] = flags[1] = flags[2] = 0; }

Status Arc3d::setEvSpan(double) const { return stOk; }

void Arc3d::unsetEvSpan() const {}

void Arc3d::reverse()
{
    dataP->vj = -dataP->vj;
    curve_twins::negateDomain(intervP);
}

double Arc3d::tanLen(double) const { return dataP->radius; }

int Arc3d::isArc(Pt3d& c, double& r) const
{
    c = center(1);
    r = dataP->radius;
    return 1;
}

double Arc3d::length(double a, double b) const { return (b - a) * dataP->radius; }

double Arc3d::length() const { return dataP->radius * (t1() - t0()); }

int Arc3d::isPtOn(const Pt3d& p, double& t, Pt3d& foot, const double*) const
{
    if (!isPtInBox(bBox(), p)) return 0;
    if (ptPar(p, t, 1) != stOk) return 0;
    const Pt3d c = center(1);
    Vect3d u;
    if (unit(p - c, u) != stOk) return 0;
    foot = Pt3d(c.coord() + u * dataP->radius, max(p.error(), error()));
    return 1;
}

Status Arc3d::ptParE(const Pt3d& p, DblE& par, int check) const
{
    const Pt3d c = center(1);
    const Vect3d v = p - c;
    const double e = max(error(), p.error());
    const double r = dataP->radius;
    if (check) {
        const Vect3d n = cross(dataP->vi, dataP->vj);
        if (!(std::fabs(dot(n, v)) < e)) return stPointNotOnCurve;
        if (!(std::fabs(v.norm() - r) < e)) return stPointNotOnCurve;
    }
    const double angle = std::atan2(dot(dataP->vj, v), dot(dataP->vi, v));
    const double tol = r > 0.0 ? e / r : DBL_MAX;
    return gkAngIntvParE(interv(), angle, tol, check, par);
}

int Arc3d::contains(double t, double tol) const
{
    if (!intervP) return 1;
    return intervP->contains(t, tol);
}

double Arc3d::minDist(const Pt3d& p, Pt3d* foot, double* t, int flag) const
{
    if (flag && !foot && !t) {
        const Vect3d v = p - center(1);
        const Vect3d k = cross(dataP->vi, dataP->vj);
        const double h = dot(v, k);
        const Vect3d w = v - k * h;
        const double d = w.norm() - dataP->radius;
        return std::sqrt(h * h + d * d);
    }
    Pt3d q(0.0, 0.0, 0.0, Zoda::eps());
    double tq = 0.0;
    Pt3d& Q = foot ? *foot : q;
    double& T = t ? *t : tq;
    // The nearest point of the circle; off the arc, an end is nearer than
    // any other point of the arc.
    Status st = proj(p, T, Q, 1, 1);
    if (st == stProjFailed) {
        // The point is on the axis: every point of the arc is as far.
        T = 0.5 * (t0() + t1());
        evalCore(T, &Q, nullptr, nullptr);
    } else if (st == stProjOutside && flag == 0) {
        // The foot on the circle is off the arc: the nearer end point.
        Pt3d e0, e1;
        evalCore(t0(), &e0, nullptr, nullptr);
        evalCore(t1(), &e1, nullptr, nullptr);
        const double d0 = sqdist(p, e0), d1 = sqdist(p, e1);
        if (d0 <= d1) {
            T = t0();
            Q = e0;
        } else {
            T = t1();
            Q = e1;
        }
    } else if (st != stOk && st != stProjOutside) {
        return DBL_MAX;
    }
    return std::sqrt(sqdist(p, Q));
}

void Arc3d::sharpPts(List<double>&, SharpType) const {}

Status Arc3d::fitByPolyl(int nMax, int& n, Array<Pt3d>& pts, Array<double>* params, double tol) const
{
    return curve_twins::arcFitByPolyl(*this, dataP->radius, nMax, n, pts, params, tol);
}

int Arc3d::contains(const Pt3d& p) const { return curve_twins::arcContains(*this, dataP->radius, p); }

Pt3d Arc3d::center(int) const { return Pt3d(dataP->center, error()); }

void Arc3d::center(const Pt3d& c, int)
{
    dataP->center = c.coord();
    if (c.error() > error()) error(c.error());
    setMaskBBox(smbBox);
}

Vers3d Arc3d::versi(int) const { return dataP->vi; }

Vers3d Arc3d::versj(int) const { return dataP->vj; }

double Arc3d::semiaxa() const { return dataP->radius; }

double Arc3d::semiaxb() const { return dataP->radius; }

double Arc3d::conicAngTol(double) const
{
    // A circle of zero radius is a point: every angle is within tolerance.
    return dataP->radius > 0.0 ? error() / dataP->radius : DBL_MAX;
}

void Arc3d::get(Pt3d& c, double& r, Vers3d& i, Vers3d& j, double& a, double& b) const
{
    c = center(1);
    r = dataP->radius;
    i = dataP->vi;
    j = dataP->vj;
    a = t0();
    b = t1();
}

void Arc3d::set(const Pt3d& c, double r, double minErr, const Vers3d& i, const Vers3d& j, double a, double b, int)
{
    dataP->set(c.coord(), r, i, j);
    interv(AngInterv(a, b));
    error(arcError(0.0, c, r));
    setMaskBBox(smbMaskAndBox);
    if (error() < minErr) setError(minErr);
}

void Arc3d::radius(double r)
{
    dataP->radius = r;
    setMaskBBox(smbBox);
}

double Arc3d::radius() const { return dataP->radius; }

void Arc3d::setArcSpan(double a, double b)
{
    if (!(a < b)) a -= gk2Pi;
    interv(AngInterv(a, b));
    setMaskBBox(smbMaskAndBox);
}

AngInterv Arc3d::angInt() const { return intervP ? AngInterv(*intervP) : AngInterv(); }

void Arc3d::complement()
{
    reverse();
    if (intervP) complementIntv();
    setMaskBBox(smbBox);
}

Status Arc3d::projExt(const Pt3d& p, double& t, Pt3d& foot, double* t2, Pt3d* foot2) const
{
    const double e = max(error(), p.error());
    const Pt3d c = center(1);
    const double r = dataP->radius;
    double tp = 0.0;
    if (ptPar(p, tp, 1) == stOk) {
        // The point is on the arc: it is its own foot.
        t = tp;
        evalCore(t, &foot, nullptr, nullptr);
        foot.error(e);
        if (t2 && foot2) {
            *foot2 = ptInterp(c, p, -1.0);
            ptPar(*foot2, *t2, 0);
        }
        return stOk;
    }
    // The in-plane part from its two components, not as the difference of
    // the point and its axial part, which loses every digit next to the
    // axis; the foot is then a point of the circle itself.
    const Vect3d v = p - c;
    const double x = dot(v, dataP->vi), y = dot(v, dataP->vj);
    const double len = std::hypot(x, y);
    if (len < e) return stProjFailed;
    const double ang = std::atan2(y, x);
    const Vect3d u = dataP->vi * std::cos(ang) + dataP->vj * std::sin(ang);
    foot = Pt3d(c.coord() + u * r, e);
    ptPar(foot, t, 0);
    if (t2 && foot2) {
        *foot2 = Pt3d(c.coord() - u * r, e);
        ptPar(*foot2, *t2, 0);
    }
    return stOk;
}

std::ostream& operator<<(std::ostream& os, const Arc3d& a)
{
    os << "data = " << static_cast<const void*>(a.dat()) << "\n";
    return os;
}

// ---------------------------------------------------------------- older records

namespace {

// The Cartesian point of a homogeneous float row; a zero weight has no
// Cartesian point and is taken as 1.
Pt3d rowPoint(const float row[4], int homogeneous, double err)
{
    double w = homogeneous ? row[3] : 1.0;
    if (w == 0.0) w = 1.0;
    return Pt3d(row[0] / w, row[1] / w, row[2] / w, err);
}

double boxRelEps(const Box3d& b, double eps)
{
    const double m = max(max(std::fabs(b.x0()), std::fabs(b.x1()), std::fabs(b.y0())),
                         max(std::fabs(b.y1()), std::fabs(b.z0()), std::fabs(b.z1())));
    return eps * (1.0 + m);
}

int finiteRows(int n, const float (*pts)[4])
{
    for (int k = 0; k < n; ++k)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(pts[k][c])) return 0;
    return 1;
}

} // namespace

Status Arc3d::rebuildFromRecord(const Pt3d& S, const Pt3d& E, const Pt3d& M, const Pt3d& c, double r)
{
    Vers3d n;
    if (ucross(S - c, M - S, n) != stOk) return stYr40ArcFailed;
    if (Arc3d::arcCen2PtsRad(this, S, E, c, n, r) != stOk) return stYr40ArcFailed;
    const double e = max(Geom::tol(), boxRelEps(bBox(), Zoda::erB()));
    if (e > error()) setError(e);
    return stOk;
}

Arc3d::Arc3d(int, int n, const float pts[][4], const _arc_s& a) : Holder()
{
    allocArc3d(a.radius);
    if (!pts || n < 3) return;
    const Pt3d s0 = rowPoint(pts[0], 1, 0.0), e0 = rowPoint(pts[n - 1], 1, 0.0), m0 = rowPoint(pts[2], 1, 0.0);
    double m = 0.0;
    for (const Pt3d* p : {&s0, &e0, &m0}) m = max(m, maxabs(p->x, p->y, p->z));
    const double tol = max(Geom::tol(), (m + 1.0) * Zoda::erB());
    const Pt3d S(s0.coord(), tol), M(m0.coord(), tol), c(LtPt3d(a.centre), tol);
    Pt3d E(e0.coord(), tol);
    if (S == E) E = S;
    rebuildFromRecord(S, E, M, c, a.radius);
}

Status Arc3d::yr40mod(int dim, int b, int n, int d, const float* const knots, const float (*const pts)[4],
                      short kind, const _arc_s& a)
{
    if (dim != 2 || n < 3 || n > 9 || !(kind == 3 || d == 4) || !pts || !finiteRows(n, pts)) return stYr40BadRecord;
    const int hom = d == 4;
    // The record holds single-precision values: the points are known to
    // the record's precision, not better, whatever this arc's error.
    double m = 0.0;
    for (int k : {0, 1, n - 1}) {
        const Pt3d q = rowPoint(pts[k], hom, 0.0);
        m = max(m, maxabs(q.x, q.y, q.z));
    }
    m = max(m, maxabs(a.centre[0], a.centre[1], a.centre[2]));
    const double err = max(static_cast<double>(error()), (m + 1.0) * Zoda::erB());
    const Pt3d S = rowPoint(pts[0], hom, err), E = rowPoint(pts[n - 1], hom, err), M = rowPoint(pts[1], hom, err);
    Pt3d c;
    double r = 0.0;
    if (kind == 3) {
        c = Pt3d(LtPt3d(a.centre), err);
        r = a.radius;
    } else {
        // The control-point curve of the record must be a circular arc.
        if (!knots) return stYr40BadRecord;
        Array<Pt3d> cp(n);
        Array<double> w(n), kn(n + 1);
        for (int k = 0; k < n; ++k) {
            cp[k] = rowPoint(pts[k], 1, err);
            w[k] = pts[k][3];
            if (!(w[k] > 0.0)) return stYr40BadRecord;
        }
        for (int k = 0; k < n + 1; ++k) {
            kn[k] = knots[k];
            if (!std::isfinite(kn[k]) || (k > 0 && kn[k] < kn[k - 1])) return stYr40BadRecord;
        }
        if (!(kn[n] > kn[0])) return stYr40BadRecord;
        CPntCv3d tmp(2, cp, kn, &w);
        (void)b;
        if (!tmp.isArc(c, r)) return stYr40BadRecord;
    }
    return rebuildFromRecord(S, E, M, c, r);
}

Status Arc3d::yr40get(int& dim, int& b, int& n, int& d, int* const e, int& f, int& g, float* const knots,
                      float (*const pts)[4], short& kind, _arc_s& a) const
{
    // The record keeps the axes, centre and radius in single precision.
    const Vect3d fi(static_cast<float>(dataP->vi.x), static_cast<float>(dataP->vi.y), static_cast<float>(dataP->vi.z));
    const Vect3d fj(static_cast<float>(dataP->vj.x), static_cast<float>(dataP->vj.y), static_cast<float>(dataP->vj.z));
    const LtPt3d fc(static_cast<float>(dataP->center.x), static_cast<float>(dataP->center.y),
                    static_cast<float>(dataP->center.z));
    const double fr = static_cast<float>(dataP->radius);
    const double a0 = static_cast<float>(t0() * 57.29577951308232) / 57.29577951308232;
    const double a1 = static_cast<float>(t1() * 57.29577951308232) / 57.29577951308232;
    Array<double> kn, w;
    Array<Pt3d> unit;
    gkUnitArcNurbs(isClosed(), a1 - a0, kn, unit, w);
    const int np = unit.length();
    const int m = (np - 1) / 2;
    const double ca = std::cos(a0), sa = std::sin(a0);
    for (int k = 0; k < np; ++k) {
        // The unit point turned to the start angle, then placed in the frame.
        const double x = unit[k].x * ca - unit[k].y * sa, y = unit[k].x * sa + unit[k].y * ca;
        const LtPt3d p = fc + (fi * x + fj * y) * fr;
        if (pts) {
            pts[k][0] = static_cast<float>(p.x * w[k]);
            pts[k][1] = static_cast<float>(p.y * w[k]);
            pts[k][2] = static_cast<float>(p.z * w[k]);
            pts[k][3] = static_cast<float>(w[k]);
        }
    }
    if (knots)
        for (int k = 0; k < kn.length(); ++k) knots[k] = static_cast<float>(kn[k]);
    n = m;
    d = m + 1;
    if (e)
        for (int k = 0; k <= m; ++k) e[k] = 2 * k;
    f = np;
    dim = 2;
    b = 1;
    g = 4;
    kind = 3;
    a.centre[0] = static_cast<float>(fc.x);
    a.centre[1] = static_cast<float>(fc.y);
    a.centre[2] = static_cast<float>(fc.z);
    a.radius = static_cast<float>(fr);
    return stOk;
}
