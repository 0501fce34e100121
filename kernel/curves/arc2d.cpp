// Circular arcs in 2D: the shared data record, the arc's evaluation,
// persistence, transformations and point queries. The closed-form
// projections live in arc_proj.cpp, the constructions in arc_construct.cpp,
// the NURBS forms in construct/to_nurbs.cpp.
#include "kernel/curves/arc2d.h"

#include <cfloat>
#include <cmath>
#include <ostream>

#include "containers/array.h"
#include "containers/list.h"
#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/app_vect2d.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/scalar.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/curve_twins.h"
#include "kernel/curves/arc_proj.h"
#include "kernel/curves/arc_scale.h"

namespace {

constexpr double PLACEHOLDER_RADIUS = 12.3456789;
// Points per radian of a table: one point per 10 degrees.
constexpr double PTS_PER_RADIAN = 5.729577951308232;

GkLoadRegistration regArcDat2d(clArcDat2d, &gkLoadNew<ArcDat2d>);
GkLoadRegistration regArc2d(clArc2d, &gkLoadNew<Arc2d>);

double arcError(double err, const Pt2d& c, double r)
{
    return Geom::correctErr(max(err, c.error(), (std::fabs(r) + 1.0) * Zoda::eps()));
}

} // namespace

// ---------------------------------------------------------------- ArcDat2d

ArcDat2d::ArcDat2d(double r) : center(), radius(r), vi(Vers2d::WorldX()), reversed(0) {}

ArcDat2d::ArcDat2d(const LtPt2d& c, double r, const Vers2d& u, int rev) : center(c), radius(r), vi(u), reversed(rev)
{
}

ArcDat2d::ArcDat2d(const ArcDat2d& o) : Record(o), center(o.center), radius(o.radius), vi(o.vi), reversed(o.reversed)
{
}

ArcDat2d::ArcDat2d(Loader* l, Status& st) : center(), radius(0.0), vi(Vers2d::WorldX()), reversed(0)
{
    st = loadRecord(l);
}

Status ArcDat2d::operator()(Loader* l)
{
    Status st = What::operator()(l);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    LtPt2d c;
    st = curve_twins::loadRecordPoint<Pt2d>(l, c);
    if (st != stOk) return st;
    double r = 0.0;
    st = curve_twins::readFinite(in, r);
    if (st != stOk) return st;
    Vers2d u;
    st = u(l);
    if (st != stOk) return st;
    int rev = 0;
    *in >> rev;
    if (!in->good()) return stReadError;
    center = c;
    radius = r;
    vi = u;
    reversed = rev;
    return stOk;
}

int ArcDat2d::invariant() const
{
    return What::invariant() && radius >= 0.0 && std::isfinite(radius) && std::isfinite(center.x) &&
           std::isfinite(center.y) && vi.invariant();
}

void ArcDat2d::print(std::ostream& os) const
{
    Geom::print(os);
    os << "center: ";
    center.print(os);
    os << "radius: " << radius << "\n";
    os << "vi: ";
    vi.print(os);
    os << "reversed: " << reversed << "\n";
}

Status ArcDat2d::storeBody(Saver* s) const
{
    gkstream* out = s->getstream();
    Status st = center.store(s, 0);
    if (st != stOk) return st;
    *out << radius;
    if (!out->good()) return stWriteError;
    st = vi.store(s, 0);
    if (st != stOk) return st;
    *out << static_cast<int>(reversed);
    return out->good() ? stOk : stWriteError;
}

void ArcDat2d::move(const Mot2d& m)
{
    center.move(m);
    vi.move(m);
}

void ArcDat2d::mirror(const AppVers2d& axis)
{
    center.mirror(axis);
    vi.mirror(axis);
}

Geom2d* ArcDat2d::scale(const Vect2d& f) const
{
    if (isCoinc(f.x, f.y)) return scaleUniformClone2d(*this, f);
    return gkEllipseDat2dFromScaledCircle(center, radius, vi, reversed, f);
}

Status ArcDat2d::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    radius *= f;
    center.scale(f);
    return stOk;
}

void ArcDat2d::set(const LtPt2d& c, double r, const Vers2d& u)
{
    center = c;
    radius = r;
    vi = u;
}

void ArcDat2d::get(LtPt2d& c, double& r, Vers2d& u, int& rev) const
{
    c = center;
    r = radius;
    u = vi;
    rev = reversed;
}

// ---------------------------------------------------------------- Arc2d

void Arc2d::allocArc2d(double r)
{
    holdRecord(new ArcDat2d(r));
    interv(AngInterv());
    const double e = Geom::correctErr((std::fabs(r) + 1.0) * Zoda::eps());
    error(e);
    bBox(Box2d(-r - e, r + e, -r - e, r + e));
    setGeneric();
    setClosedT();
}

Arc2d::Arc2d() : Holder() { allocArc2d(PLACEHOLDER_RADIUS); }

Arc2d::Arc2d(double r) : Holder() { allocArc2d(r); }

Arc2d::Arc2d(const Pt2d& c, double r, const Vers2d& u, int rev, double t0, double t1, double err)
    : Holder(AngInterv(t0, t1), arcError(err, c, r))
{
    holdRecord(new ArcDat2d(c.coord(), r, u, 0));
    error(arcError(err, c, r));
    setMaskBBox(smbMaskAndBox);
    if (rev) reverse();
}

Arc2d::Arc2d(const Arc2d& a, int mode) : Holder(a, mode) {}

Arc2d::Arc2d(Loader* l, Status& st) : Holder() { st = loadHolder(l); }

void Arc2d::accept(GkVisitor& v) const { v.visitArc2d(this); }

void Arc2d::accept(GkVisitor& v) { v.visitArc2d(this); }

void Arc2d::move(const Mot2d& m)
{
    dataP->move(m);
    setMaskBBox(smbMaskAndBox);
}

void Arc2d::transl(const Vect2d& v)
{
    dataP->center += v;
    translBBoxAdjErr(v);
}

void Arc2d::mirror(const AppVers2d& axis)
{
    dataP->mirror(axis);
    // A reflection turns the sense of rotation.
    dataP->reversed = !dataP->reversed;
    setMaskBBox(smbBox);
}

Status Arc2d::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    dataP->scale(f);
    scaleBBoxErr(f);
    return stOk;
}

Geom2d* Arc2d::scale(const Vect2d& f) const
{
    if (isCoinc(f.x, f.y)) return scaleUniformClone2d(*this, f);
    return gkEllipse2dFromScaledArc(*this, f);
}

Status Arc2d::evalCore(double t, Pt2d* p, Vect2d* d1, Vect2d* d2) const
{
    return evalPtDers(t, p, d1, d2, nullptr, nullptr);
}

Status Arc2d::evalPtDers(double t, Pt2d* p, Vect2d* d1, Vect2d* d2, Vect2d* d3, Vect2d* d4) const
{
    const Vect2d u = dataP->vi;
    const Vect2d j = sensej(1);
    curve_twins::circleEval(dataP->center, dataP->radius, u, j, error(), t, p, d1, d2, d3, d4);
    return stOk;
}

void Arc2d::hasApproxDers(int* const flags) const { flags[0] = flags[1] = flags[2] = 0; }

Status Arc2d::setEvSpan(double) const { return stOk; }

void Arc2d::unsetEvSpan() const {}

void Arc2d::reverse()
{
    dataP->reversed = !dataP->reversed;
    curve_twins::negateDomain(intervP);
}

double Arc2d::tanLen(double) const { return dataP->radius; }

int Arc2d::isArc(Pt2d& c, double& r) const
{
    c = center(1);
    r = dataP->radius;
    return 1;
}

double Arc2d::length(double a, double b) const { return (b - a) * dataP->radius; }

double Arc2d::length() const { return dataP->radius * (t1() - t0()); }

int Arc2d::isPtOn(const Pt2d& p, double& t, Pt2d& foot, const double*) const
{
    Box2d b;
    getBBox(b);
    if (!isPtInBox(b, p)) return 0;
    if (ptPar(p, t, 1) != stOk) return 0;
    const Pt2d c = center(1);
    const Vect2d v = p - c;
    const double d = v.norm();
    if (d == 0.0) return 0;
    foot = Pt2d(c.coord() + v * (dataP->radius / d), max(p.error(), error()));
    return 1;
}

Status Arc2d::projDirGue(const Pt2d&, const Vers2d&, double, Pt2d&, double&) const { return stFailure; }

Status Arc2d::projDir(const Pt2d&, const Vers2d&, Pt2d&, double&, int) const { return stFailure; }

Status Arc2d::ptParE(const Pt2d& p, DblE& par, int check) const
{
    const Vect2d v = p - center(1);
    const double e = max(error(), p.error());
    const double r = dataP->radius;
    if (check && !(std::fabs(v.norm() - r) < e)) return stPointNotOnCurve;
    const Vers2d j = sensej(1);
    const double angle = std::atan2(dot(j, v), dot(dataP->vi, v));
    return gkAngIntvParE(interv(), angle, r > 0.0 ? e / r : DBL_MAX, check, par);
}

int Arc2d::contains(double t, double tol) const
{
    if (!intervP) return 1;
    return intervP->contains(t, tol);
}

double Arc2d::minDist(const Pt2d& p, Pt2d* foot, double* t, int flag) const
{
    if (flag && !foot && !t) return std::fabs((p - center(1)).norm() - dataP->radius);
    Pt2d q(0.0, 0.0, Zoda::eps());
    double tq = 0.0;
    Pt2d& Q = foot ? *foot : q;
    double& T = t ? *t : tq;
    // The nearest point of the circle; off the arc, an end is nearer than
    // any other point of the arc.
    Status st = proj(p, T, Q, 1, 1);
    if (st == stProjFailed) {
        // The point is the centre: every point of the arc is as far.
        T = 0.5 * (t0() + t1());
        evalCore(T, &Q, nullptr, nullptr);
    } else if (st == stProjOutside && flag == 0) {
        // The foot on the circle is off the arc: the nearer end point.
        Pt2d e0, e1;
        evalCore(t0(), &e0, nullptr, nullptr);
        evalCore(t1(), &e1, nullptr, nullptr);
        if (sqdist(p, e0) <= sqdist(p, e1)) {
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

double Arc2d::kurv(double) const { return dataP->radius > 0.0 ? 1.0 / dataP->radius : DBL_MAX; }

int Arc2d::nPtTab(ParCvNPtTabFlag flag) const
{
    const int n = static_cast<int>((t1() - t0()) * PTS_PER_RADIAN);
    if (flag == pcnProj || flag == pcnCoarse) return n > 3 ? n : 3;
    if (flag == pcnShapeTest) return n > 20 ? n : 20;
    return 20;
}

void Arc2d::sharpPts(List<double>&, SharpType) const {}

Status Arc2d::fitByPolyl(int nMax, int& n, Array<Pt2d>& pts, Array<double>* params, double tol) const
{
    return curve_twins::arcFitByPolyl(*this, dataP->radius, nMax, n, pts, params, tol);
}

int Arc2d::contains(const Pt2d& p) const { return curve_twins::arcContains(*this, dataP->radius, p); }

Pt2d Arc2d::center(int) const { return Pt2d(dataP->center, error()); }

void Arc2d::center(const Pt2d& c, int)
{
    dataP->center = c.coord();
    if (c.error() > error()) error(c.error());
    setMaskBBox(smbBox);
}

Vers2d Arc2d::versi(int) const { return dataP->vi; }

Vers2d Arc2d::versj(int) const { return Vers2d(-dataP->vi.y, dataP->vi.x); }

Vers2d Arc2d::sensej(int) const
{
    const double s = dataP->reversed ? -1.0 : 1.0;
    return Vers2d(-s * dataP->vi.y, s * dataP->vi.x);
}

double Arc2d::semiaxa() const { return dataP->radius; }

double Arc2d::semiaxb() const { return dataP->radius; }

int Arc2d::sense() const { return dataP->reversed ? -1 : 1; }

double Arc2d::conicAngTol(double) const
{
    // A circle of zero radius is a point: every angle is within tolerance.
    return dataP->radius > 0.0 ? error() / dataP->radius : DBL_MAX;
}

void Arc2d::get(Pt2d& c, double& r, Vers2d& u, int& rev, double& a, double& b) const
{
    c = center(1);
    r = dataP->radius;
    u = dataP->vi;
    rev = dataP->reversed;
    a = t0();
    b = t1();
}

void Arc2d::set(const Pt2d& c, double r, double minErr, const Vers2d& u, int rev, double a, double b, int)
{
    dataP->set(c.coord(), r, u);
    interv(AngInterv(a, b));
    error(arcError(0.0, c, r));
    setMaskBBox(smbBox);
    if (error() < minErr) {
        augmentBBox(minErr - error());
        error(minErr);
    }
    setMaskBBox(smbMask);
    if (rev) reverse();
}

void Arc2d::radius(double r)
{
    dataP->radius = r;
    setMaskBBox(smbBox);
}

double Arc2d::radius() const { return dataP->radius; }

void Arc2d::setArcSpan(double a, double b)
{
    if (!(a < b)) a -= gk2Pi;
    interv(AngInterv(a, b));
    setMaskBBox(smbMaskAndBox);
}

AngInterv Arc2d::angInt() const { return intervP ? AngInterv(*intervP) : AngInterv(); }

void Arc2d::complement()
{
    if (intervP) complementIntv();
    setMaskBBox(smbBox);
    reverse();
}

Status Arc2d::projExt(const Pt2d& p, double& t, Pt2d& foot, double* t2, Pt2d* foot2) const
{
    const Pt2d c = center(1);
    const Vect2d v = p - c;
    const double d = v.norm();
    if (relEps(c, Zoda::eps()) > d) return stProjFailed;
    const double e = max(p.error(), error());
    const Vect2d w = v * (dataP->radius / d);
    foot = Pt2d(c.coord() + w, e);
    t = ptAngle(foot);
    if (t2 && foot2) {
        *foot2 = Pt2d(c.coord() - w, e);
        *t2 = ptAngle(*foot2);
    }
    return stOk;
}
