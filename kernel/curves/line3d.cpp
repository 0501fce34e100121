// The three-dimensional line: record, evaluation, box on demand and masks,
// projections, plane crossing, transformations, persistence and the older
// record forms.
#include "kernel/curves/line3d.h"

#include <cfloat>
#include <cmath>
#include <ostream>

#include "containers/array.h"
#include "containers/list.h"
#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/box.h"
#include "kernel/base/csi_pt.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/line_inters.h"
#include "kernel/base/loader.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/saver.h"
#include "kernel/base/scalar.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect_utils.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/con_pln_inters.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/curve_twins.h"
#include "kernel/legacy/legacy_records.h"
#include "kernel/nurbs/cpnt_new.h"

namespace {

GkLoadRegistration regLineDat3d(clLineDat3d, &gkLoadNew<LineDat3d>);
GkLoadRegistration regLine3d(clLine3d, &gkLoadNew<Line3d>);

// The unit vector of v; a zero vector (two coincident points) has no
// direction of its own and is given the world X axis.
Vers3d dirOf(const Vect3d& v)
{
    if (v.x == 0.0 && v.y == 0.0 && v.z == 0.0) return Vers3d::WorldX();
    return Vers3d(v);
}

double maxAbs(const LtPt3d& a, const LtPt3d& b)
{
    return max(max(std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)), max(std::fabs(b.x), std::fabs(b.y), std::fabs(b.z)));
}

} // namespace

// ---------------------------------------------------------------- LineDat3d

LineDat3d::LineDat3d() : pt(), dir(Vers3d::WorldX()) {}

LineDat3d::LineDat3d(const Pt3d& p, const Vers3d& v) : pt(p.coord()), dir(v) {}

LineDat3d::LineDat3d(const LtPt3d& p, const Vect3d& v) : pt(p), dir(dirOf(v)) {}

LineDat3d::LineDat3d(const Pt3d& p1, const Pt3d& p2) : pt(p1.coord()), dir(dirOf(p2 - p1)) {}

LineDat3d::LineDat3d(const LineDat3d& o) : Record(o), pt(o.pt), dir(o.dir) {}

LineDat3d::LineDat3d(Loader* l, Status& st) : pt(), dir(Vers3d::WorldX())
{
    st = loadRecord(l);
}

Status LineDat3d::operator()(Loader* l)
{
    Status st = What::operator()(l);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    LtPt3d p;
    st = curve_twins::loadRecordPoint<Pt3d>(l, p);
    if (st != stOk) return st;
    double d[3] = {0.0, 0.0, 0.0};
    for (double& c : d) *in >> c;
    // A direction that is not a finite, non-zero vector is not a line.
    if (!in->good()) return stReadError;
    for (double c : d)
        if (!std::isfinite(c)) return stReadError;
    if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] == 0.0) return stReadError;
    pt = p;
    dir = Vers3d::stored(d[0], d[1], d[2]);
    return stOk;
}

int LineDat3d::invariant() const
{
    return What::invariant() && std::isfinite(pt.x) && std::isfinite(pt.y) && std::isfinite(pt.z) && dir.invariant();
}

void LineDat3d::print(std::ostream& os) const
{
    Geom::print(os);
    os << "Punto: ";
    pt.print(os);
    os << "Versore: ";
    dir.print(os);
}

Status LineDat3d::storeBody(Saver* s) const
{
    gkstream* out = s->getstream();
    *out << pt.x << pt.y << pt.z << dir.x << dir.y << dir.z;
    return out->good() ? stOk : stWriteError;
}

void LineDat3d::move(const Mot3d& m)
{
    pt.move(m);
    dir.move(m);
}

void LineDat3d::transf(const Transf3d& t)
{
    pt.transf(t);
    dir.transf(t);
    dir = Vers3d(dir.x, dir.y, dir.z);
}

Geom3d* LineDat3d::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    return new LineDat3d(LtPt3d(pt.x * f.x, pt.y * f.y, pt.z * f.z), Vect3d(dir.x * f.x, dir.y * f.y, dir.z * f.z));
}

Status LineDat3d::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    pt.scale(f);
    return stOk;
}

// ---------------------------------------------------------------- Line3d

void Line3d::newRecord(const LtPt3d& p, const Vers3d& v) { holdRecord(new LineDat3d(p, static_cast<const Vect3d&>(v))); }

Line3d::Line3d() : Holder()
{
    newRecord(LtPt3d(), Vers3d::WorldX());
    error(Zoda::eps());
    setMaskBBox(smbMask);
}

Line3d::Line3d(const Pt3d& p, const Vers3d& v) : Holder()
{
    newRecord(p.coord(), v);
    error(p.error());
    setMaskBBox(smbMask);
}

Line3d::Line3d(const Pt3d& p, const Vect3d& v) : Holder(Interval(0.0, v.norm()))
{
    newRecord(p.coord(), dirOf(v));
    const Pt3d q = p + v;
    error(max(p.error(), q.error()));
    setMaskBBox(smbMask);
}

void Line3d::endsError(const Pt3d& a, const Pt3d& b, double err)
{
    error(max(a.error(), b.error()));
    setMaskBBox(smbMask);
    if (error() < err) setError(err);
}

Line3d::Line3d(const Pt3d& p1, const Pt3d& p2, double err, double t0)
    : Holder(Interval(t0, t0 + (p2 - p1).norm()))
{
    const Vers3d v = dirOf(p2 - p1);
    if (t0 == 0.0)
        newRecord(p1.coord(), v);
    else
        newRecord(p1.coord() - v * t0, v);
    endsError(p1, p2, err);
}

Line3d::Line3d(const Pt3d& p, const Vers3d& v, double t1, double err, double t0)
    : Holder(Interval(t0, t1))
{
    newRecord(p.coord(), v);
    const Pt3d a = t0 == 0.0 ? p : p + v * t0;
    endsError(a, p + v * t1, err);
}

Line3d::Line3d(int dim, int n, const float pts[][4]) : Holder()
{
    LtPt3d a, b;
    if (pts && n >= 1) {
        a = LtPt3d(pts[0][0], pts[0][1], pts[0][2]);
        b = LtPt3d(pts[n - 1][0], pts[n - 1][1], pts[n - 1][2]);
        // Homogeneous rows; a zero weight has no Cartesian point and is
        // taken as 1.
        if (dim == 4) {
            if (pts[0][3] != 0.0f) a /= pts[0][3];
            if (pts[n - 1][3] != 0.0f) b /= pts[n - 1][3];
        }
    }
    error(max(Geom::tol(), (maxAbs(a, b) + 1.0) * Zoda::eps()));
    interv(Interval(0.0, (b - a).norm()));
    newRecord(a, dirOf(b - a));
    setMaskBBox(smbMask);
}

Line3d::Line3d(const Line3d& src, int mode) : Holder(src, mode) {}

Line3d::Line3d(Loader* l, Status& st) : Holder() { st = loadHolder(l); }

void Line3d::recordResolved()
{
    // Archives older than 0.3 get the mask recomputed.
    if (Zoda::loadVers() < 0.3f) setMaskBBox(smbMask);
}

int Line3d::invariant() const
{
    if (!Holder::invariant()) return 0;
    return isLine() && !isClosed();
}

void Line3d::print(std::ostream& os) const
{
    ParamCv3d::print(os);
    if (dataP) {
        os << "Punto: ";
        dataP->pt.print(os);
        os << "Versore: ";
        dataP->dir.print(os);
    }
}

void Line3d::accept(GkVisitor& v) const { v.visitLine3d(this); }

void Line3d::accept(GkVisitor& v) { v.visitLine3d(this); }

void Line3d::errorFromEnds()
{
    LtPt3d a, b;
    if (intervP) {
        Pt3d pa, pb;
        evalCore(t0(), &pa, nullptr, nullptr);
        evalCore(t1(), &pb, nullptr, nullptr);
        a = pa.coord();
        b = pb.coord();
    }
    error(max(static_cast<double>(error()), (maxAbs(a, b) + 1.0) * Zoda::eps()));
}

void Line3d::move(const Mot3d& m)
{
    dataP->move(m);
    errorFromEnds();
}

void Line3d::transf(const Transf3d& t)
{
    dataP->transf(t);
    errorFromEnds();
}

void Line3d::transl(const Vect3d& v)
{
    dataP->pt += v;
    translBBoxAdjErr(v);
}

Status Line3d::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    dataP->scale(f);
    // The unbounded line stays unbounded.
    if (intervP) {
        const double a = f * intervP->t0(), b = f * intervP->t1();
        intervP->change(a < b ? a : b, a < b ? b : a);
    }
    error(std::fabs(f) * error());
    return stOk;
}

Geom3d* Line3d::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    const double h = Vect3d(f.x * dataP->dir.x, f.y * dataP->dir.y, f.z * dataP->dir.z).norm();
    Line3d* res = new Line3d();
    LineDat3d* rec = static_cast<LineDat3d*>(dataP->scale(f, nullptr));
    res->holdRecord(rec);
    if (isMoved()) {
        const Mot3d m = motion();
        if (!gkIsTransfIdentic(m)) res->motion(m);
    }
    if (intervP) res->interv(Interval(h * intervP->t0(), h * intervP->t1()));
    res->setMaskBBox(smbMaskAndBox);
    return res;
}

PlaneTest Line3d::isPlanarWithCoef(PlaneData&) const { return ptStraight; }

PlaneTest Line3d::isPlanar() const { return ptStraight; }

void Line3d::getBBox(Box3d& b) const
{
    if (!intervP) {
        b = Box3d(-DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX);
        return;
    }
    const double a0 = intervP->t0(), a1 = intervP->t1(), e = error();
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        const double a = dataP->dir[k], p = dataP->pt[k];
        if (a > 0.0) {
            lo[k] = a * a0 + p - e;
            hi[k] = a * a1 + p + e;
        } else {
            lo[k] = a * a1 + p - e;
            hi[k] = a * a0 + p + e;
        }
    }
    b = Box3d(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
}

Box3d Line3d::bBox() const
{
    Box3d b;
    getBBox(b);
    return b;
}

Status Line3d::evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const
{
    if (p) *p = Pt3d(dataP->pt.x + t * dataP->dir.x, dataP->pt.y + t * dataP->dir.y, dataP->pt.z + t * dataP->dir.z, error());
    if (d1) *d1 = dataP->dir;
    if (d2) *d2 = Vect3d(0.0, 0.0, 0.0);
    return stOk;
}

Status Line3d::evalNorm(double t, Pt3d& P, Vect3d& D, Vers3d&)
{
    evalCore(t, &P, &D, nullptr);
    return stZeroCurvature;
}

Status Line3d::evalPtDers(double t, Pt3d* p, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const
{
    evalCore(t, p, d1, d2);
    if (d3) *d3 = Vect3d(0.0, 0.0, 0.0);
    if (d4) *d4 = Vect3d(0.0, 0.0, 0.0);
    return stOk;
}

void Line3d::reverse()
{
    dataP->dir = -dataP->dir;
    if (intervP) {
        const double a = intervP->t0(), b = intervP->t1();
        intervP->change(-b, -a);
    }
}

TestTIntv Line3d::isTIn(double t, double tol) const { return curve_twins::lineIsTIn(intervP, t, tol); }

TestTIntv Line3d::isTIn(double t, const Pt3d& p) const { return isTIn(t, p.error()); }

int Line3d::isPtOnP(const Pt3d& p, double& t, int ext, Pt3d& q) const
{
    return curve_twins::lineIsPtOn(*this, dataP->pt, dataP->dir, intervP, p, t, ext, q);
}

int Line3d::isPtOn(const Pt3d& p, double& t, Pt3d& q, const double*) const { return isPtOnP(p, t, 0, q); }

int Line3d::isPtOnExt(const Pt3d& p, double& t) const
{
    Pt3d q;
    return isPtOnP(p, t, 1, q);
}

double Line3d::projExt(const Pt3d& p) const { return dot(dataP->dir, p - Pt3d(dataP->pt)); }

double Line3d::projExt(const Pt3d& p, Pt3d& q) const
{
    const double t = projExt(p);
    evalCore(t, &q, nullptr, nullptr);
    q.error(max(q.error(), p.error()));
    return t;
}

Status Line3d::projGue(const Pt3d& p, double, Pt3d& q, double& t) const { return proj(p, t, q, 0, 0); }

Status Line3d::proj(const Pt3d& p, double& t, Pt3d& q, int chk, int) const
{
    t = projExt(p, q);
    if (chk && !contains(t, q.error())) return stProjOutside;
    return stOk;
}

Status Line3d::projDir(const Pt3d& p, const Vers3d& w, Pt3d& q, double& t, int chk) const
{
    const double tol = max(p.error(), static_cast<double>(error()));
    const double angTol = intervP ? tol / length() : 0.0;
    double s = 0.0;
    int parallel = cross(dataP->dir, w).sqnorm() < angTol * angTol;
    if (!parallel && gkClosestPtsLines3d(p, w, Pt3d(dataP->pt.x, dataP->pt.y, dataP->pt.z), dataP->dir, s, t) != stOk) {
        parallel = 1;
        s = 0.0;
    }
    if (parallel) {
        if (sqDistPtExtLn(p, *this) > tol * tol) return stProjFailed;
        t = projExt(p);
    }
    evalCore(t, &q, nullptr, nullptr);
    if (!(p + w * s == q)) return stProjFailed;
    if (chk && !contains(t, tol)) return stProjOutside;
    return stOk;
}

Status Line3d::projDirGue(const Pt3d& p, const Vers3d& w, double, Pt3d& q, double& t) const
{
    return projDir(p, w, q, t, 1);
}

Status Line3d::ptParE(const Pt3d& p, DblE& par, int chk) const
{
    return curve_twins::linePtParE(*this, p, par, chk);
}

double Line3d::minDist(const Pt3d& p, Pt3d* q, double* t, int ext) const
{
    if (!ext) return ParamCv3d::minDist(p, q, t, ext);
    if (q || t) return curve_twins::lineFootDist(*this, p, q, t);
    return std::sqrt(sqDistPtExtLn(p, *this));
}

Status Line3d::fitByPolyl(int, int& n, Array<Pt3d>& pts, Array<double>* params, double) const
{
    return curve_twins::lineFitByPolyl(*this, n, pts, params);
}

CPntCv3d* Line3d::convToNurbs(double, Status& st, int, int, double*) const
{
    return curve_twins::lineConvToNurbs(*this, st, &gkNewCPntCv3d);
}

int Line3d::nPtTab(ParCvNPtTabFlag flag) const
{
    switch (flag) {
    case pcnDefault:
    case pcnCoarse: return 2;
    case pcnProj: return 3;
    case pcnFine: return 25;
    default: return 20;
    }
}

Status Line3d::xSect(const PlaneData& pl, List<CSIPt>& pts, int flag) const
{
    const double tol = max(static_cast<double>(error()), pl.error());
    // The segment test needs two ends: an unbounded line takes the line test.
    if (flag && intervP) {
        CSIPt x;
        switch (lnPlnTest(*this, pl, &x, static_cast<float>(tol))) {
        case 0: {
            pts.append(x);
            return stOk;
        }
        case 2: return stAllAbovePlane;
        case 3: return stAllBelowPlane;
        default: break;
        }
    } else {
        const double a = pl.signdist(Pt3d(dataP->pt));
        const double b = dot(dataP->dir, pl.normal());
        if (std::fabs(b) >= Zoda::erB()) {
            CSIPt x;
            x.t = -a / b;
            evalCore(x.t, &x.pt, nullptr, nullptr);
            pts.append(x);
            return stOk;
        }
        if (std::fabs(a) >= tol) return a > 0.0 ? stAllAbovePlane : stAllBelowPlane;
    }
    // The line lies in the plane: its two ends bound the overlap.
    CSIPt s, e;
    s.t = t0();
    evalCore(s.t, &s.pt, nullptr, nullptr);
    s.fl = 2;
    e.t = t1();
    evalCore(e.t, &e.pt, nullptr, nullptr);
    e.fl = 3;
    pts.append(s);
    pts.append(e);
    return stOk;
}

Status Line3d::yr40get(int& degree, int& cont, int& narc, int& njoint, int* const joints, int& n, int& dim,
                       float* const knots, float (*const points)[4], short& type, _arc_s&) const
{
    Pt3d a, b;
    if (getEnds(*this, a, b) != stOk) return stYr40NoData;
    degree = 1;
    cont = 0;
    narc = 1;
    njoint = 2;
    if (joints) {
        joints[0] = 0;
        joints[1] = 1;
    }
    n = 2;
    dim = 3;
    if (knots) {
        knots[0] = 0.0f;
        knots[1] = 1.0f;
    }
    if (points) {
        const Pt3d* e[2] = {&a, &b};
        for (int k = 0; k < 2; ++k) {
            points[k][0] = static_cast<float>(e[k]->x);
            points[k][1] = static_cast<float>(e[k]->y);
            points[k][2] = static_cast<float>(e[k]->z);
            points[k][3] = 1.0f;
        }
    }
    type = 2;
    return stOk;
}

Status Line3d::yr40mod(int, int, int n, int dim, const float* const, const float (*const points)[4], short,
                       const _arc_s&)
{
    if (n != 2 || dim != 3 || !points) return stYr40BadRecord;
    const LtPt3d a(points[0][0], points[0][1], points[0][2]);
    const LtPt3d b(points[1][0], points[1][1], points[1][2]);
    setNoMot();
    error(max(Geom::tol(), (maxAbs(a, b) + 1.0) * Zoda::eps()));
    dataP->pt = a;
    dataP->dir = dirOf(b - a);
    interv(Interval(0.0, (b - a).norm()));
    setMaskBBox(smbMask);
    return stOk;
}

Pt3d Line3d::pt(int) const { return Pt3d(dataP->pt, error()); }

Vers3d Line3d::vers(int) const { return dataP->dir; }

void Line3d::set(const Pt3d& p, const Vers3d& v, double len, double err)
{
    dataP->pt = p.coord();
    dataP->dir = v;
    interv(Interval(0.0, len));
    error(err);
    setMaskBBox(smbMaskAndBox);
}

void Line3d::setMaskBBox(SMBMode mode)
{
    if (mode == smbBox) return;
    setGeneric();
    if (length() < error()) setDegenT();
    setLineT();
}

int Line3d::extOverlapsP(const ParamCv3d& other) const
{
    const Line3d* o = Line3d::cast(&other);
    if (!o) return 0;
    const double tol = max(static_cast<double>(error()), static_cast<double>(o->error()));
    const double L = max(length(), o->length());
    const double angTol = max(tol / L * 0.001, Zoda::eps());
    if (!(cross(o->dataP->dir, dataP->dir).sqnorm() < angTol * angTol)) return 0;
    double t = 0.0;
    return o->isPtOnExt(Pt3d(dataP->pt, error()), t);
}

double sqDistPtExtLn(const Pt3d& p, const Line3d& l) { return gkSqDisPtLn(l.pt(), l.vers(), p); }

std::ostream& operator<<(std::ostream& os, const Line3d& l)
{
    os << "data = " << static_cast<const void*>(l.dat()) << "\n";
    return os;
}
