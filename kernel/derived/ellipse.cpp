// Elliptic arcs in 2D and 3D and their shared data records: evaluation,
// persistence, transformations, point inversion, and the ellipses that
// circles become under non-uniform scaling.
#include "kernel/derived/ellipse.h"

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <ostream>

#include "containers/llist.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/scalar.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/arc_proj.h"
#include "kernel/curves/arc_scale.h"
#include "kernel/curves/curve_twins.h"
#include "kernel/base/vect_comp.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"

namespace {

constexpr double PLACEHOLDER_A = 2.3456789;
constexpr double PLACEHOLDER_B = 1.23456789;
constexpr double TWO_PI = 6.283185307179586;

GkLoadRegistration regEllipseDat2d(clEllipseDat2d, &gkLoadNew<EllipseDat2d>);
GkLoadRegistration regEllipseDat3d(clEllipseDat3d, &gkLoadNew<EllipseDat3d>);
GkLoadRegistration regEllipse2d(clEllipse2d, &gkLoadNew<Ellipse2d>);
GkLoadRegistration regEllipse3d(clEllipse3d, &gkLoadNew<Ellipse3d>);

// min(max(err, centre error, (max(a, b) + 1) eps), hugeErr).
double ellipseError(double err, double centreErr, double a, double b)
{
    return Geom::correctErr(max(err, centreErr, (max(a, b) + 1.0) * Zoda::eps()));
}

int finiteAxes(double a, double b) { return std::isfinite(a) && std::isfinite(b) && a >= 0.0 && b >= 0.0; }

// Reads the semi-axes (finite doubles).
Status readAxes(gkstream* in, double& a, double& b)
{
    Status st = curve_twins::readFinite(in, a);
    if (st != stOk) return st;
    return curve_twins::readFinite(in, b);
}

Status writeAxes(gkstream* out, double a, double b)
{
    *out << a;
    if (!out->good()) return stWriteError;
    *out << b;
    return out->good() ? stOk : stWriteError;
}

// Two points per quarter turn plus one for the projection samples, 25 for
// the fine table (3D), 20 otherwise.
int ellipsePtTab(const Interval& i, ParCvNPtTabFlag flag, int fine)
{
    if (flag == pcnProj) return 2 * static_cast<int>(std::ceil((i.t1() - i.t0()) * 0.6366197723675814)) + 1;
    if (fine && flag == pcnFine) return 25;
    return 20;
}

// |C'(t)| of the ellipse with semi-axes a and b.
double ellipseTanLen(double a, double b, double t)
{
    const double x = b * std::cos(t), y = a * std::sin(t);
    return std::sqrt(x * x + y * y);
}

// The angle that the error spans at t.
double ellipseAngTol(double err, double a, double b, double t)
{
    const double c = std::cos(t);
    const double l = std::sqrt(a * a * (1.0 - c * c) + b * b * c * c);
    return l > 0.0 ? err / l : DBL_MAX;
}

// 1 with the centre and a when the semi-axes differ by less than the error.
template <class E, class P>
int ellipseIsArc(const E& e, P& c, double& r)
{
    if (!(std::fabs(e.semiaxa() - e.semiaxb()) < e.error())) return 0;
    c = e.center(1);
    r = e.semiaxa();
    return 1;
}

} // namespace

// ---------------------------------------------------------------- EllipseDat2d

EllipseDat2d::EllipseDat2d(double a_, double b_) : center(), vi(Vers2d::WorldX()), a(a_), b(b_), rev(0) {}

EllipseDat2d::EllipseDat2d(const Pt2d& c, double a_, double b_, const Vers2d& i, int r)
    : center(c.coord()), vi(i), a(a_), b(b_), rev(r ? 1 : 0)
{
}

EllipseDat2d::EllipseDat2d(const EllipseDat2d& o) : Record(o), center(o.center), vi(o.vi), a(o.a), b(o.b), rev(o.rev)
{
}

EllipseDat2d::EllipseDat2d(Loader* l, Status& st) : center(), vi(Vers2d::WorldX()), a(0.0), b(0.0), rev(0)
{
    st = loadRecord(l);
}

Status EllipseDat2d::operator()(Loader* l)
{
    Status st = What::operator()(l);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    LtPt2d c;
    st = curve_twins::loadRecordPoint<Pt2d>(l, c);
    if (st != stOk) return st;
    Vers2d i;
    st = i(l);
    if (st != stOk) return st;
    int r = 0;
    *in >> r;
    if (!in->good() || (r != 0 && r != 1)) return stReadError;
    double ra = 0.0, rb = 0.0;
    st = readAxes(in, ra, rb);
    if (st != stOk) return st;
    center = c;
    vi = i;
    rev = r;
    a = ra;
    b = rb;
    return stOk;
}

Status EllipseDat2d::storeBody(Saver* s) const
{
    gkstream* out = s->getstream();
    Status st = center.store(s, 0);
    if (st != stOk) return st;
    st = vi.store(s, 0);
    if (st != stOk) return st;
    *out << static_cast<int>(rev);
    if (!out->good()) return stWriteError;
    return writeAxes(out, a, b);
}

int EllipseDat2d::invariant() const
{
    return What::invariant() && finiteAxes(a, b) && std::isfinite(center.x) && std::isfinite(center.y) &&
           vi.invariant();
}

void EllipseDat2d::print(std::ostream& os) const
{
    Geom::print(os);
    os << "center: ";
    center.print(os);
    os << "vi: ";
    vi.print(os);
    os << "rev: " << rev << "\n";
    os << "a: " << a << " b: " << b << "\n";
}

void EllipseDat2d::move(const Mot2d& m)
{
    center.move(m);
    vi.move(m);
}

void EllipseDat2d::mirror(const AppVers2d& axis)
{
    center.mirror(axis);
    vi.mirror(axis);
}

Geom2d* EllipseDat2d::scale(const Vect2d& f) const
{
    const Vect2d A(a * vi.x * f.x, a * vi.y * f.y);
    const Vect2d B(-b * vi.y * f.x, b * vi.x * f.y);
    const double na = A.norm();
    return new EllipseDat2d(Pt2d(center.x * f.x, center.y * f.y), na, B.norm(), na > 0.0 ? Vers2d(A) : vi, rev);
}

Status EllipseDat2d::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    a *= f;
    b *= f;
    center.x *= f;
    center.y *= f;
    return stOk;
}

void EllipseDat2d::set(const LtPt2d& c, double a_, double b_, const Vers2d& i)
{
    center = c;
    a = a_;
    b = b_;
    vi = i;
}

void EllipseDat2d::get(LtPt2d& c, double& a_, double& b_, Vers2d& i, int& r) const
{
    c = center;
    a_ = a;
    b_ = b;
    i = vi;
    r = rev;
}

Vect2d EllipseDat2d::vjSensed() const
{
    const double s = rev ? -1.0 : 1.0;
    return Vect2d(-s * vi.y, s * vi.x);
}

// ---------------------------------------------------------------- EllipseDat3d

EllipseDat3d::EllipseDat3d(double a_, double b_)
    : center(), vi(Vers3d::WorldX()), vj(Vers3d::WorldY()), a(a_), b(b_)
{
}

EllipseDat3d::EllipseDat3d(const Pt3d& c, double a_, double b_, const Vers3d& i, const Vers3d& j)
    : center(c.coord()), vi(i), vj(j), a(a_), b(b_)
{
}

EllipseDat3d::EllipseDat3d(const EllipseDat3d& o) : Record(o), center(o.center), vi(o.vi), vj(o.vj), a(o.a), b(o.b)
{
}

EllipseDat3d::EllipseDat3d(Loader* l, Status& st)
    : center(), vi(Vers3d::WorldX()), vj(Vers3d::WorldX()), a(0.0), b(0.0)
{
    st = loadRecord(l);
}

Status EllipseDat3d::operator()(Loader* l)
{
    Status st = What::operator()(l);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    LtPt3d c;
    st = curve_twins::loadRecordPoint<Pt3d>(l, c);
    if (st != stOk) return st;
    Vers3d i, j;
    st = i(l);
    if (st != stOk) return st;
    st = j(l);
    if (st != stOk) return st;
    double ra = 0.0, rb = 0.0;
    st = readAxes(in, ra, rb);
    if (st != stOk) return st;
    center = c;
    vi = i;
    vj = j;
    a = ra;
    b = rb;
    return stOk;
}

Status EllipseDat3d::storeBody(Saver* s) const
{
    Status st = center.store(s, 0);
    if (st != stOk) return st;
    st = vi.store(s, 0);
    if (st != stOk) return st;
    st = vj.store(s, 0);
    if (st != stOk) return st;
    return writeAxes(s->getstream(), a, b);
}

int EllipseDat3d::invariant() const
{
    return What::invariant() && finiteAxes(a, b) && std::isfinite(center.x) && std::isfinite(center.y) &&
           std::isfinite(center.z) && vi.invariant() && vj.invariant() && std::fabs(dot(vi, vj)) < Zoda::erB();
}

void EllipseDat3d::print(std::ostream& os) const
{
    Geom::print(os);
    os << "center: ";
    center.print(os);
    os << "vi: ";
    vi.print(os);
    os << "vj: ";
    vj.print(os);
    os << "a: " << a << " b: " << b << "\n";
}

void EllipseDat3d::move(const Mot3d& m)
{
    center.move(m);
    vi.move(m);
    vj.move(m);
}

void EllipseDat3d::transf(const Transf3d& t)
{
    center.transf(t);
    vi.transf(t);
    vj.transf(t);
}

Geom3d* EllipseDat3d::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    const Vect3d A(a * vi.x * f.x, a * vi.y * f.y, a * vi.z * f.z);
    const Vect3d B(b * vj.x * f.x, b * vj.y * f.y, b * vj.z * f.z);
    const double na = A.norm(), nb = B.norm();
    return new EllipseDat3d(Pt3d(center.x * f.x, center.y * f.y, center.z * f.z), na, nb, na > 0.0 ? Vers3d(A) : vi,
                            nb > 0.0 ? Vers3d(B) : vj);
}

Status EllipseDat3d::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    a *= f;
    b *= f;
    center.x *= f;
    center.y *= f;
    center.z *= f;
    return stOk;
}

void EllipseDat3d::set(const LtPt3d& c, double a_, double b_, const Vers3d& i, const Vers3d& j)
{
    center = c;
    a = a_;
    b = b_;
    vi = i;
    vj = j;
}

void EllipseDat3d::get(LtPt3d& c, double& a_, double& b_, Vers3d& i, Vers3d& j) const
{
    c = center;
    a_ = a;
    b_ = b;
    i = vi;
    j = vj;
}

// ---------------------------------------------------------------- Ellipse3d

Ellipse3d::Ellipse3d() : Ellipse3d(PLACEHOLDER_A, PLACEHOLDER_B) {}

Ellipse3d::Ellipse3d(double a, double b) : Holder()
{
    holdRecord(new EllipseDat3d(a, b));
    interv(AngInterv(0.0, TWO_PI));
    error(Zoda::eps());
    setMaskBBox(smbMaskAndBox);
}

Ellipse3d::Ellipse3d(const Pt3d& c, double a, double b, const Vers3d& vi, const Vers3d& vj, double t0, double t1,
                     double err)
    : Holder()
{
    holdRecord(new EllipseDat3d(c, a, b, vi, vj));
    interv(AngInterv(t0, t1));
    error(ellipseError(err, c.error(), a, b));
    setMaskBBox(smbMaskAndBox);
}

Ellipse3d::Ellipse3d(EllipseDat3d* rec, double t0, double t1, double err) : Holder()
{
    holdRecord(rec);
    interv(AngInterv(t0, t1));
    error(Geom::correctErr(err));
    setMaskBBox(smbMaskAndBox);
}

Ellipse3d::Ellipse3d(const Ellipse3d& e, int mode) : Holder(e, mode) {}

Ellipse3d::Ellipse3d(Loader* l, Status& st) : Holder() { st = loadHolder(l); }

void Ellipse3d::accept(GkVisitor& v) const { v.visitEllipse3d(this); }

void Ellipse3d::accept(GkVisitor& v) { v.visitEllipse3d(this); }

void Ellipse3d::move(const Mot3d& m)
{
    dataP->move(m);
    setMaskBBox(smbBox);
}

void Ellipse3d::transl(const Vect3d& v)
{
    dataP->center += v;
    translBBoxAdjErr(v);
}

void Ellipse3d::transf(const Transf3d& t)
{
    dataP->transf(t);
    setMaskBBox(smbBox);
}

Status Ellipse3d::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    // A record shared with an arc scaled earlier in this pass is already
    // scaled: its refusal is expected.
    dataP->scale(f);
    scaleBBoxErr(f);
    return stOk;
}

Geom3d* Ellipse3d::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    const Vect3d n = cross(dataP->vi, dataP->vj);
    if (scaleAxisIndex(f, n) != -1) {
        // The plane is normal to a world axis and only that axis is scaled:
        // the ellipse moves along the axis and keeps its shape.
        Ellipse3d* copy = new Ellipse3d(*this, 0);
        copy->dataP->center = LtPt3d(dataP->center.x * f.x, dataP->center.y * f.y, dataP->center.z * f.z);
        copy->setMaskBBox(smbMaskAndBox);
        return copy;
    }
    auto alongAxis = [](const Vers3d& v) {
        return std::fabs(1.0 - std::fabs(v.x)) < Zoda::erB() || std::fabs(1.0 - std::fabs(v.y)) < Zoda::erB() ||
               std::fabs(1.0 - std::fabs(v.z)) < Zoda::erB();
    };
    if (alongAxis(dataP->vi) && alongAxis(dataP->vj)) {
        auto* rec = static_cast<EllipseDat3d*>(dataP->scale(f, nullptr));
        Ellipse3d* res = new Ellipse3d(rec, t0(), t1(), Zoda::eps());
        {
        const auto m = motion();
        if (!gkIsTransfIdentic(m)) res->motion(m);
    }
        return res;
    }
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

Status Ellipse3d::evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const
{
    return evalPtDers(t, p, d1, d2, nullptr, nullptr);
}

Status Ellipse3d::evalPtDers(double t, Pt3d* p, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const
{
    const Vect3d A = dataP->vi * dataP->a, B = dataP->vj * dataP->b;
    curve_twins::circleEval<Pt3d, Vect3d>(dataP->center, 1.0, A, B, error(), t, p, d1, d2, d3, d4);
    return stOk;
}

void Ellipse3d::reverse()
{
    dataP->vj = -dataP->vj;
    curve_twins::negateDomain(intervP);
}

double Ellipse3d::tanLen(double t) const { return ellipseTanLen(dataP->a, dataP->b, t); }

double Ellipse3d::minTanLen() const
{
    // The tangent is shortest at the ends of the longer axis.
    const AngInterv ai = angIntv();
    const double at = dataP->a > dataP->b ? 0.0 : 1.5707963267948966;
    if (ai.contains(at, Zoda::erB())) return std::min(dataP->a, dataP->b);
    return std::min(tanLen(t0()), tanLen(t1()));
}

int Ellipse3d::isArc(Pt3d& c, double& r) const { return ellipseIsArc(*this, c, r); }

Status Ellipse3d::ptParE(const Pt3d& p, DblE& par, int strict) const
{
    const Vect3d d = p - center(1);
    const double tol = max(error(), p.error());
    const double h = std::fabs(dot(d, versk(1)));
    const double a = dataP->a, b = dataP->b;
    const double x = a > 0.0 ? dot(d, dataP->vi) / a : 0.0;
    const double y = b > 0.0 ? dot(d, dataP->vj) / b : 0.0;
    const double dev = std::fabs(x * x + y * y - 1.0);
    const double eps = Zoda::eps();
    if (!strict || (dev < eps && h < eps)) {
        double t = std::atan2(y, x);
        if (dev > eps || !(h < eps)) {
            Pt3d q;
            evalCore(t, &q, nullptr, nullptr);
            const double big = max(std::fabs(p.x), std::fabs(p.y), std::fabs(p.z));
            if (!(std::sqrt(sqdist(p, q)) < eps * (big + 1.0))) {
                Pt3d foot;
                double tr = t;
                if (projGue(p, t, foot, tr) == stOk && std::isfinite(tr)) t = tr;
            }
        }
        const double tl = tanLen(t);
        return gkAngIntvParE(interv(), t, tl > 0.0 ? tol / tl : DBL_MAX, strict, par);
    }
    const double half = 0.5 * dev * std::min(a, b);
    if (h > tol || tol * tol - h * h < half * half) return stPointNotOnCurve;
    return ParamCv3d::ptParE(p, par, 1);
}

int Ellipse3d::nPtTab(ParCvNPtTabFlag flag) const { return ellipsePtTab(interv(), flag, 1); }

Pt3d Ellipse3d::center(int) const { return Pt3d(dataP->center, error()); }

void Ellipse3d::center(const Pt3d& c, int)
{
    dataP->center = c.coord();
    if (c.error() > error()) error(Geom::correctErr(c.error()));
    setMaskBBox(smbBox);
}

Vers3d Ellipse3d::versi(int) const { return dataP->vi; }

Vers3d Ellipse3d::versj(int) const { return dataP->vj; }

double Ellipse3d::semiaxa() const { return dataP->a; }

double Ellipse3d::semiaxb() const { return dataP->b; }

double Ellipse3d::conicAngTol(double t) const { return ellipseAngTol(error(), dataP->a, dataP->b, t); }

void Ellipse3d::get(Pt3d& c, double& a, double& b, Vers3d& vi, Vers3d& vj, double& t0_, double& t1_) const
{
    c = center(1);
    a = dataP->a;
    b = dataP->b;
    vi = dataP->vi;
    vj = dataP->vj;
    t0_ = intervP ? t0() : -DBL_MAX;
    t1_ = intervP ? t1() : DBL_MAX;
}

void Ellipse3d::set(const Pt3d& c, double a, double b, const Vers3d& vi, const Vers3d& vj, double t0_, double t1_, int,
                    double err)
{
    dataP->set(c.coord(), a, b, vi, vj);
    interv(AngInterv(t0_, t1_));
    error(ellipseError(0.0, c.error(), a, b));
    setMaskBBox(smbMaskAndBox);
    if (err > error()) {
        error(Geom::correctErr(err));
        augmentBBox(err);
    }
}

// ---------------------------------------------------------------- Ellipse2d

Ellipse2d::Ellipse2d() : Ellipse2d(PLACEHOLDER_A, PLACEHOLDER_B) {}

Ellipse2d::Ellipse2d(double a, double b) : Holder(AngInterv(0.0, TWO_PI), Zoda::eps())
{
    holdRecord(new EllipseDat2d(a, b));
    setMaskBBox(smbMaskAndBox);
}

Ellipse2d::Ellipse2d(const Pt2d& c, double a, double b, const Vers2d& vi, int rev, double t0, double t1, double err)
    : Holder(AngInterv(t0, t1), ellipseError(err, c.error(), a, b))
{
    holdRecord(new EllipseDat2d(c, a, b, vi, 0));
    setMaskBBox(smbMaskAndBox);
    if (rev) reverse();
}

Ellipse2d::Ellipse2d(EllipseDat2d* rec, double t0, double t1, double err)
    : Holder(AngInterv(t0, t1), Geom::correctErr(err))
{
    holdRecord(rec);
    setMaskBBox(smbMaskAndBox);
}

Ellipse2d::Ellipse2d(const Ellipse2d& e, int mode) : Holder(e, mode) {}

Ellipse2d::Ellipse2d(Loader* l, Status& st) : Holder() { st = loadHolder(l); }

int Ellipse2d::invariant() const { return Holder::invariant() && !isLine(); }

void Ellipse2d::accept(GkVisitor& v) const { v.visitEllipse2d(this); }

void Ellipse2d::accept(GkVisitor& v) { v.visitEllipse2d(this); }

void Ellipse2d::move(const Mot2d& m)
{
    dataP->move(m);
    setMaskBBox(smbBox);
}

void Ellipse2d::transl(const Vect2d& v)
{
    dataP->center += v;
    translBBoxAdjErr(v);
}

void Ellipse2d::mirror(const AppVers2d& axis)
{
    dataP->mirror(axis);
    // The reflection turns the sense of rotation; the interval stays, so
    // the point at t is the mirror image of the old point at t (negating
    // the interval as a reversal does would put the arc on other points).
    dataP->rev = !dataP->rev;
    setMaskBBox(smbBox);
}

Status Ellipse2d::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    dataP->scale(f);
    scaleBBoxErr(f);
    return stOk;
}

Geom2d* Ellipse2d::scale(const Vect2d& f) const
{
    const EllipseDat2d& d = *dataP;
    const double eps = Zoda::eps();
    EllipseDat2d* rec = nullptr;
    double shift = 0.0;
    if (std::fabs(d.vi.x) < eps || std::fabs(d.vi.y) < eps) {
        rec = static_cast<EllipseDat2d*>(d.scale(f));
    } else {
        const Vect2d U(f.x * d.a * d.vi.x, f.y * d.a * d.vi.y);
        const Vect2d W(-f.x * d.b * d.vi.y, f.y * d.b * d.vi.x);
        const double g = dot(U, U) - dot(W, W);
        if (std::fabs(g) < eps) {
            // Equal scaled conjugate diameters: the principal axes are not
            // found this way; the NURBS form is scaled instead.
            Status cst = stOk;
            CPntCv2d* nurbs = convToNurbs(Geom::tol(), cst, 0, 1024, nullptr);
            if (!nurbs) return nullptr;
            Geom2d* res = nurbs->scale(f);
            What::delIfUnusd(nurbs);
            return res;
        }
        const double ts = 0.5 * std::atan(2.0 * dot(U, W) / g);
        const double c = std::cos(ts), s = std::sin(ts);
        const Vect2d A = U * c + W * s;
        const Vect2d B = W * c - U * s;
        rec = new EllipseDat2d(Pt2d(d.center.x * f.x, d.center.y * f.y), A.norm(), B.norm(), Vers2d(A), d.rev);
        shift = sense() * ts;
    }
    Ellipse2d* res = new Ellipse2d(rec, t0() - shift, t1() - shift, error());
    {
        const auto m = motion();
        if (!gkIsTransf2dIdentic(m)) res->motion(m);
    }
    return res;
}

Status Ellipse2d::evalCore(double t, Pt2d* p, Vect2d* d1, Vect2d* d2) const
{
    return evalPtDers(t, p, d1, d2, nullptr, nullptr);
}

Status Ellipse2d::evalPtDers(double t, Pt2d* p, Vect2d* d1, Vect2d* d2, Vect2d* d3, Vect2d* d4) const
{
    const Vect2d A = dataP->vi * dataP->a, B = dataP->vjSensed() * dataP->b;
    curve_twins::circleEval<Pt2d, Vect2d>(dataP->center, 1.0, A, B, error(), t, p, d1, d2, d3, d4);
    return stOk;
}

void Ellipse2d::reverse()
{
    dataP->rev = !dataP->rev;
    curve_twins::negateDomain(intervP);
}

double Ellipse2d::tanLen(double t) const { return ellipseTanLen(dataP->a, dataP->b, t); }

int Ellipse2d::isArc(Pt2d& c, double& r) const { return ellipseIsArc(*this, c, r); }

Status Ellipse2d::ptParE(const Pt2d& p, DblE& par, int strict) const
{
    const Pt2d rel = ptRel(p);
    const double tol = max(error(), p.error());
    const double a = dataP->a, b = dataP->b;
    const double x = a > 0.0 ? rel.x / a : 0.0;
    const double y = b > 0.0 ? rel.y / b : 0.0;
    const double dev = std::fabs(x * x + y * y - 1.0);
    const double eps = Zoda::eps();
    if (!strict || dev < eps) {
        double t = std::atan2(y, x);
        if (dev > eps) {
            Pt2d q;
            evalCore(t, &q, nullptr, nullptr);
            const double big = max(std::fabs(p.x), std::fabs(p.y));
            if (!(std::sqrt(sqdist(p, q)) < eps * (big + 1.0))) {
                Pt2d foot;
                double tr = t;
                if (projGue(p, t, foot, tr) == stOk && std::isfinite(tr)) t = tr;
            }
        }
        const double tl = tanLen(t);
        return gkAngIntvParE(interv(), t, tl > 0.0 ? tol / tl : DBL_MAX, strict, par);
    }
    if (tol < 0.5 * dev * std::min(a, b)) return stPointNotOnCurve;
    return ParamCv2d::ptParE(p, par, 1);
}

int Ellipse2d::nPtTab(ParCvNPtTabFlag flag) const { return ellipsePtTab(interv(), flag, 0); }

Pt2d Ellipse2d::center(int) const { return Pt2d(dataP->center, error()); }

void Ellipse2d::center(const Pt2d& c, int)
{
    dataP->center = c.coord();
    if (c.error() > error()) error(Geom::correctErr(c.error()));
    setMaskBBox(smbBox);
}

Vers2d Ellipse2d::versi(int) const { return dataP->vi; }

Vers2d Ellipse2d::versj(int) const { return Vers2d(-dataP->vi.y, dataP->vi.x); }

Vers2d Ellipse2d::sensej(int) const { return Vers2d(dataP->vjSensed()); }

double Ellipse2d::semiaxa() const { return dataP->a; }

double Ellipse2d::semiaxb() const { return dataP->b; }

int Ellipse2d::sense() const { return dataP->rev ? -1 : 1; }

double Ellipse2d::conicAngTol(double t) const { return ellipseAngTol(error(), dataP->a, dataP->b, t); }

void Ellipse2d::get(Pt2d& c, double& a, double& b, Vers2d& vi, int& rev, double& t0_, double& t1_) const
{
    c = center(1);
    a = dataP->a;
    b = dataP->b;
    vi = dataP->vi;
    rev = dataP->rev;
    t0_ = intervP ? t0() : -DBL_MAX;
    t1_ = intervP ? t1() : DBL_MAX;
}

void Ellipse2d::set(const Pt2d& c, double a, double b, const Vers2d& vi, int rev, double t0_, double t1_, int,
                    double err)
{
    dataP->set(c.coord(), a, b, vi);
    interv(AngInterv(t0_, t1_));
    error(ellipseError(0.0, c.error(), a, b));
    setMaskBBox(smbBox);
    if (error() < err) {
        error(Geom::correctErr(err));
        augmentBBox(err);
    }
    setMaskBBox(smbMask);
    if (rev) reverse();
}

// ---------------------------------------------------------------- scaled circles

Geom2d* gkEllipseDat2dFromScaledCircle(const LtPt2d& c, double r, const Vers2d& u, int rev, const Vect2d& f)
{
    const EllipseDat2d circle(Pt2d(c, 0.0), r, r, u, rev);
    return circle.scale(f);
}

Geom3d* gkEllipseDat3dFromScaledCircle(const LtPt3d& c, double r, const Vers3d& i, const Vers3d& j, const Vect3d& f)
{
    const EllipseDat3d circle(Pt3d(c, 0.0), r, r, i, j);
    return circle.scale(f, nullptr);
}

Geom2d* gkEllipse2dFromScaledArc(const Arc2d& arc, const Vect2d& f)
{
    const ArcDat2d& d = *arc.dat();
    auto* rec = new EllipseDat2d(arc.center(1), d.radius, d.radius, d.vi, d.reversed);
    Ellipse2d ell(rec, arc.t0(), arc.t1(), arc.error());
    return ell.scale(f);
}

Geom3d* gkEllipse3dFromScaledArc(const Arc3d& arc, const Vect3d& f, Status* st)
{
    const ArcDat3d& d = *arc.dat();
    auto* rec = new EllipseDat3d(arc.center(1), d.radius, d.radius, d.vi, d.vj);
    Ellipse3d ell(rec, arc.t0(), arc.t1(), arc.error());
    return ell.scale(f, st);
}

ParamCv3d* gkNewEllipse3d(const Pt3d& C, double a, const Vers3d& ua, double b, const Vers3d& ub, double t0, double t1,
                          double err)
{
    return new Ellipse3d(C, a, b, ua, ub, t0, t1, err);
}

Status Ellipse3d::yr40get(int& degree, int& cont, int& narc, int& njoint, int* const joints, int& n, int& dim,
                          float* const knots, float (*const points)[4], short& type, _arc_s& arc) const
{
    Status st = stOk;
    CPntCv3d* cv = convToNurbs(Geom::tol(), st, 0, 1024, nullptr);
    if (!cv) return stConvToNurbsFailed;
    What::initObj(cv);
    st = static_cast<const ParamCv3d*>(cv)->yr40get(degree, cont, narc, njoint, joints, n, dim, knots, points, type,
                                                    arc);
    What::deleteObj(cv);
    return st;
}

ParamCv2d* conicInPlaneUV(const Conic3d& c, const PlaneSrf& pl)
{
    Vers3d U, V;
    pl.getVers(U, V);
    const Pt3d O = pl.orig();
    const Pt3d C = c.center(1);
    double cx = 0.0, cy = 0.0, ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
    if (gkVecScomp(C - O, U, V, cx, cy) != stOk) return nullptr;
    if (gkVecScomp(Vect3d(c.versi(1)) * c.semiaxa(), U, V, ax, ay) != stOk) return nullptr;
    if (gkVecScomp(Vect3d(c.versj(1)) * c.semiaxb(), U, V, bx, by) != stOk) return nullptr;
    const Pt2d centre(cx, cy, max(c.error(), static_cast<double>(pl.error())));
    Vect2d A(ax, ay), B(bx, by);
    const int rev = ax * by - ay * bx < 0.0 ? 1 : 0;
    if (!pl.isUPerpToV()) {
        // Skew plane directions: the images of the axes are conjugate
        // diameters only; turn them into the principal ones (a circle's
        // image is an ellipse then).
        const double s = 0.5 * std::atan2(2.0 * dot(A, B), A.sqnorm() - B.sqnorm());
        const Vect2d A1 = A * std::cos(s) + B * std::sin(s), B1 = B * std::cos(s) - A * std::sin(s);
        A = A1;
        B = B1;
    }
    const double la = std::sqrt(A.sqnorm()), lb = std::sqrt(B.sqnorm());
    if (c.isA(clArc3d) && pl.isUPerpToV()) return new Arc2d(centre, 0.5 * (la + lb), Vers2d(A), rev, 0.0, TWO_PI, 0.0);
    return new Ellipse2d(centre, la, lb, Vers2d(A), rev, 0.0, TWO_PI, 0.0);
}
