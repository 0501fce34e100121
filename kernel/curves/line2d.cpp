// The two-dimensional line: record, evaluation, box and masks, projections,
// transformations, persistence and the older record forms.
#include "kernel/curves/line2d.h"

#include <cfloat>
#include <cmath>
#include <ostream>

#include "containers/array.h"
#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/app_vect2d.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/point_set_tests.h"
#include "kernel/base/saver.h"
#include "kernel/base/scalar.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/curve_twins.h"
#include "kernel/nurbs/cpnt_new.h"

namespace {

GkLoadRegistration regLineDat2d(clLineDat2d, &gkLoadNew<LineDat2d>);
GkLoadRegistration regLine2d(clLine2d, &gkLoadNew<Line2d>);

double cross2d(const Vect2d& a, const Vect2d& b) { return a.x * b.y - a.y * b.x; }

} // namespace

// ---------------------------------------------------------------- LineDat2d

LineDat2d::LineDat2d() : pt(), dir(Vers2d::WorldX()) {}

LineDat2d::LineDat2d(const Pt2d& p, const Vers2d& v) : pt(p.x, p.y), dir(v) {}

LineDat2d::LineDat2d(const LtPt2d& p, const Vect2d& v) : pt(p), dir(v) {}

LineDat2d::LineDat2d(const Pt2d& p1, const Pt2d& p2) : pt(p1.x, p1.y), dir(p2 - p1) {}

LineDat2d::LineDat2d(const LineDat2d& o) : Record(o), pt(o.pt), dir(o.dir) {}

LineDat2d::LineDat2d(Loader* l, Status& st) : pt(), dir(Vers2d::WorldX())
{
    st = loadRecord(l);
}

Status LineDat2d::operator()(Loader* l)
{
    Status st = What::operator()(l);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    LtPt2d p;
    st = curve_twins::loadRecordPoint<Pt2d>(l, p);
    if (st != stOk) return st;
    double dx = 0.0, dy = 0.0;
    *in >> dx >> dy;
    // A direction that is not a finite, non-zero vector is not a line.
    if (!in->good() || !std::isfinite(dx) || !std::isfinite(dy) || dx * dx + dy * dy == 0.0) return stReadError;
    pt = p;
    dir = Vers2d::stored(dx, dy);
    return stOk;
}

int LineDat2d::invariant() const
{
    return What::invariant() && std::isfinite(pt.x) && std::isfinite(pt.y) && dir.invariant();
}

void LineDat2d::print(std::ostream& os) const
{
    Geom::print(os);
    os << "Punto: ";
    pt.vec().print(os);
}

Status LineDat2d::storeBody(Saver* s) const
{
    gkstream* out = s->getstream();
    *out << pt.x << pt.y << dir.x << dir.y;
    return out->good() ? stOk : stWriteError;
}

void LineDat2d::move(const Mot2d& m)
{
    pt.move(m);
    dir.move(m);
}

void LineDat2d::mirror(const AppVers2d& axis)
{
    pt.mirror(axis);
    dir.mirror(axis);
}

Geom2d* LineDat2d::scale(const Vect2d& f) const
{
    return new LineDat2d(LtPt2d(pt.x * f.x, pt.y * f.y), Vect2d(dir.x * f.x, dir.y * f.y));
}

Status LineDat2d::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    pt.scale(f);
    return stOk;
}

// ---------------------------------------------------------------- Line2d

void Line2d::newRecord(const LtPt2d& p, const Vers2d& v) { holdRecord(new LineDat2d(p, static_cast<const Vect2d&>(v))); }

Line2d::Line2d() : Holder(), lnMask(lnHoriz)
{
    newRecord(LtPt2d(), Vers2d::WorldX());
    setBBoxInf();
    setGeneric();
    setLineT();
}

Line2d::Line2d(const Pt2d& p, const Vers2d& v) : Holder(), lnMask(0)
{
    newRecord(p.coord(), v);
    error(p.error());
    setMaskBBox(smbMaskAndBox);
}

Line2d::Line2d(const Pt2d& p, const Vect2d& v) : Holder(Interval(0.0, v.norm())), lnMask(0)
{
    newRecord(p.coord(), Vers2d(v));
    const Pt2d q = p + v;
    findInBBox(p, q);
    error(max(p.error(), q.error()));
    setMaskBBox(smbMask);
}

void Line2d::endsError(const Pt2d& a, const Pt2d& b, double err)
{
    findInBBox(a, b);
    error(max(a.error(), b.error()));
    if (error() >= err)
        setMaskBBox(smbMask);
    else
        setError(err);
}

Line2d::Line2d(const Pt2d& p1, const Pt2d& p2, double err, double t0)
    : Holder(Interval(t0, t0 + (p2 - p1).norm())), lnMask(0)
{
    const Vers2d v(p2 - p1);
    if (t0 == 0.0)
        newRecord(p1.coord(), v);
    else
        newRecord(p1.coord() - v * t0, v);
    endsError(p1, p2, err);
}

Line2d::Line2d(const Pt2d& p, const Vers2d& v, double t1, double err, double t0)
    : Holder(Interval(t0, t1)), lnMask(0)
{
    newRecord(p.coord(), v);
    const Pt2d a = t0 == 0.0 ? p : p + v * t0;
    endsError(a, p + v * t1, err);
}

Line2d::Line2d(const float rec[4]) : Holder(), lnMask(0)
{
    newRecord(LtPt2d(), Vers2d::WorldX());
    yr40mod(rec);
}

Line2d::Line2d(const Line2d& src, int mode) : Holder(src, mode), lnMask(src.lnMask) {}

Line2d::Line2d(Loader* l, Status& st) : Holder(), lnMask(0) { st = loadHolder(l); }

Line2d& Line2d::operator=(const Line2d& o)
{
    Holder::operator=(o);
    lnMask = o.lnMask;
    return *this;
}

Status Line2d::loadOwn(Loader* l)
{
    gkstream* in = LoaderP::from(l)->getstream();
    char m = 0;
    *in >> m;
    if (!in->good()) return stReadError;
    const std::uint8_t bits = static_cast<std::uint8_t>(m);
    // A line is horizontal or vertical, never both.
    if ((bits & lnHoriz) && (bits & lnVert)) return stReadError;
    lnMask = bits & (lnHoriz | lnVert);
    return stOk;
}

Status Line2d::storeOwn(Saver* s) const
{
    gkstream* out = s->getstream();
    *out << static_cast<char>(lnMask);
    return out->good() ? stOk : stWriteError;
}

void Line2d::recordResolved()
{
    // Archives older than 0.3 get the mask recomputed.
    if (Zoda::loadVers() < 0.3f) setMaskBBox(smbMask);
}

int Line2d::invariant() const
{
    if (!Holder::invariant()) return 0;
    if ((lnMask & lnHoriz) && (lnMask & lnVert)) return 0;
    if (error() < 0.0) return 0;
    return isLine() && !isClosed();
}

void Line2d::print(std::ostream& os) const
{
    ParamCv2d::print(os);
    if (isHoriz()) os << "Linea orizzontale\n";
    if (isVert()) os << "Linea verticale\n";
    if (dataP) {
        os << "Punto: ";
        dataP->pt.vec().print(os);
    }
}

void Line2d::accept(GkVisitor& v) const { v.visitLine2d(this); }

void Line2d::accept(GkVisitor& v) { v.visitLine2d(this); }

void Line2d::move(const Mot2d& m)
{
    dataP->move(m);
    setLnMask();
    setMaskBBox(smbBox);
}

void Line2d::transl(const Vect2d& v)
{
    dataP->pt += v;
    translBBoxAdjErr(v);
}

void Line2d::mirror(const AppVers2d& axis)
{
    dataP->mirror(axis);
    setLnMask();
    setMaskBBox(smbBox);
}

Status Line2d::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    dataP->scale(f);
    if (intervP) {
        // Kept in order for a negative factor.
        const double a = f * intervP->t0(), b = f * intervP->t1();
        intervP->change(a < b ? a : b, a < b ? b : a);
    }
    scaleBBoxErr(f);
    return stOk;
}

Geom2d* Line2d::scale(const Vect2d& f) const
{
    const double h = Vect2d(f.x * dataP->dir.x, f.y * dataP->dir.y).norm();
    Line2d* res = new Line2d();
    LineDat2d* rec = static_cast<LineDat2d*>(dataP->scale(f));
    res->holdRecord(rec);
    if (isMoved()) {
        const Mot2d m = motion();
        if (!gkIsTransf2dIdentic(m)) res->motion(m);
    }
    if (intervP) res->interv(Interval(h * intervP->t0(), h * intervP->t1()));
    res->setMaskBBox(smbMaskAndBox);
    return res;
}

Status Line2d::evalCore(double t, Pt2d* p, Vect2d* d1, Vect2d* d2) const
{
    if (p) *p = Pt2d(dataP->pt.x + t * dataP->dir.x, dataP->pt.y + t * dataP->dir.y, error());
    if (d1) *d1 = dataP->dir;
    if (d2) *d2 = Vect2d(0.0, 0.0);
    return stOk;
}

Status Line2d::evalNorm(double t, Pt2d& P, Vect2d& D, Vers2d&)
{
    evalCore(t, &P, &D, nullptr);
    return stZeroCurvature;
}

Status Line2d::evalPtDers(double t, Pt2d* p, Vect2d* d1, Vect2d* d2, Vect2d* d3, Vect2d* d4) const
{
    evalCore(t, p, d1, d2);
    if (d3) *d3 = Vect2d(0.0, 0.0);
    if (d4) *d4 = Vect2d(0.0, 0.0);
    return stOk;
}

void Line2d::reverse()
{
    dataP->negate();
    if (intervP) {
        const double a = intervP->t0(), b = intervP->t1();
        intervP->change(-b, -a);
    }
    setLnMask();
}

TestTIntv Line2d::isTIn(double t, double tol) const { return curve_twins::lineIsTIn(intervP, t, tol); }

TestTIntv Line2d::isTIn(double t, const Pt2d& p) const { return isTIn(t, p.error()); }

int Line2d::isPtOnP(const Pt2d& p, double& t, int ext, Pt2d& q) const
{
    return curve_twins::lineIsPtOn(*this, dataP->pt, dataP->dir, intervP, p, t, ext, q);
}

int Line2d::isPtOn(const Pt2d& p, double& t, Pt2d& q, const double*) const { return isPtOnP(p, t, 0, q); }

int Line2d::isPtOnExt(const Pt2d& p, double& t) const
{
    Pt2d q;
    return isPtOnP(p, t, 1, q);
}

double Line2d::projExt(const Pt2d& p) const { return dot(dataP->dir, p - Pt2d(dataP->pt)); }

double Line2d::projExt(const Pt2d& p, Pt2d& q) const
{
    const double t = projExt(p);
    evalCore(t, &q, nullptr, nullptr);
    return t;
}

Status Line2d::projGue(const Pt2d& p, double, Pt2d& q, double& t) const { return proj(p, t, q, 0, 0); }

Status Line2d::proj(const Pt2d& p, double& t, Pt2d& q, int chk, int) const
{
    t = projExt(p, q);
    q.error(max(p.error(), q.error()));
    if (chk && !contains(t, q.error())) return stProjOutside;
    return stOk;
}

Status Line2d::projDir(const Pt2d& p, const Vers2d& w, Pt2d& q, double& t, int chk) const
{
    const double tol = max(p.error(), error());
    const Vect2d v = dataP->dir;
    const Vect2d d = p - Pt2d(dataP->pt);
    // base + t v = p + s w: t = (d x w) / (v x w).
    const double det = cross2d(v, w);
    const double num = cross2d(d, w);
    if (zeroDen(num, det)) {
        const double h = d.y * v.x - d.x * v.y;
        if (std::fabs(h) > tol) return stProjFailed;
        t = projExt(p);
    } else {
        t = num / det;
    }
    evalCore(t, &q, nullptr, nullptr);
    if (chk && !contains(t, tol)) return stProjOutside;
    return stOk;
}

Status Line2d::projDirGue(const Pt2d& p, const Vers2d& w, double, Pt2d& q, double& t) const
{
    return projDir(p, w, q, t, 1);
}

Status Line2d::ptParE(const Pt2d& p, DblE& par, int chk) const
{
    return curve_twins::linePtParE(*this, p, par, chk);
}

double Line2d::minDist(const Pt2d& p, Pt2d* q, double* t, int ext) const
{
    if (!ext) return ParamCv2d::minDist(p, q, t, ext);
    if (q || t) return curve_twins::lineFootDist(*this, p, q, t);
    return std::fabs((p.y - dataP->pt.y) * dataP->dir.x - (p.x - dataP->pt.x) * dataP->dir.y);
}

Status Line2d::fitByPolyl(int, int& n, Array<Pt2d>& pts, Array<double>* params, double) const
{
    return curve_twins::lineFitByPolyl(*this, n, pts, params);
}

CPntCv2d* Line2d::convToNurbs(double, Status& st, int, int, double*) const
{
    return curve_twins::lineConvToNurbs(*this, st, &gkNewCPntCv2d);
}

int Line2d::nPtTab(ParCvNPtTabFlag flag) const
{
    if (flag == pcnProj) return 3;
    if (flag == pcnCoarse) return 2;
    return 20;
}

Status Line2d::yr40get(float* const box, int& n, float* const knots, float (*const pts)[2]) const
{
    Pt2d a, b;
    Status st = getEnds(*this, a, b);
    if (st != stOk) return st;
    n = 4;
    static const float kv[6] = {0, 0, 0, 1, 1, 1};
    for (int k = 0; k < 6; ++k) knots[k] = kv[k];
    const Vect2d d = b - a;
    for (int k = 0; k < 4; ++k) {
        const Pt2d c = a + d * (k / 3.0);
        pts[k][0] = static_cast<float>(k == 3 ? b.x : c.x);
        pts[k][1] = static_cast<float>(k == 3 ? b.y : c.y);
    }
    Box2d bb;
    getBBox(bb);
    box[0] = static_cast<float>(bb.u0());
    box[1] = static_cast<float>(bb.u1());
    box[2] = static_cast<float>(bb.v0());
    box[3] = static_cast<float>(bb.v1());
    return stOk;
}

Status Line2d::yr40mod(const float* const, int n, const float* const, const float (*const pts)[2])
{
    if (n < 2 || !pts) return stYr40BadRecord;
    Array<LtPt2d> p(n);
    double err = Geom::tol();
    for (int k = 0; k < n; ++k) {
        p[k] = LtPt2d(pts[k][0], pts[k][1]);
        const double e = (max(std::fabs(p[k].x), std::fabs(p[k].y)) + 1.0) * Zoda::erB();
        if (e > err) err = e;
    }
    Vers2d dir;
    int inOrder = 0;
    const int test = ptsOnLine(p.data(), n, dir, inOrder, Zoda::erB());
    if (test == 3)
        dir = Vers2d::WorldX();
    else if (test != 1 || !inOrder)
        return stYr40BadRecord;
    error(err);
    dataP->pt = p[0];
    dataP->dir = dir;
    interv(Interval(0.0, (p[n - 1] - p[0]).norm()));
    findInBBox(Pt2d(p[0], Zoda::eps()), Pt2d(p[n - 1], Zoda::eps()));
    setMaskBBox(smbMask);
    return stOk;
}

Pt2d Line2d::pt(int) const { return Pt2d(dataP->pt, error()); }

Vers2d Line2d::vers(int) const { return Vers2d(dataP->dir.x, dataP->dir.y); }

int Line2d::isHoriz(double& y) const
{
    if (!isHoriz()) return 0;
    y = dataP->pt.y;
    return 1;
}

int Line2d::isVert(double& x) const
{
    if (!isVert()) return 0;
    x = dataP->pt.x;
    return 1;
}

Status Line2d::yr40get(float rec[4]) const
{
    Pt2d a, b;
    Status st = getEnds(*this, a, b);
    if (st != stOk) return st;
    rec[0] = static_cast<float>(a.x);
    rec[1] = static_cast<float>(a.y);
    rec[2] = static_cast<float>(b.x);
    rec[3] = static_cast<float>(b.y);
    return stOk;
}

Status Line2d::yr40mod(const float rec[4])
{
    const double x1 = rec[0], y1 = rec[1], x2 = rec[2], y2 = rec[3];
    const double e = Geom::correctErr((maxabs(x1, y1, x2, y2) + 1.0) * Zoda::eps());
    const Pt2d a(x1, y1, e), b(x2, y2, e);
    error(e);
    dataP->pt = a.coord();
    dataP->dir = Vers2d(b - a);
    interv(Interval(0.0, (b - a).norm()));
    findInBBox(a, b);
    setMaskBBox(smbMask);
    return stOk;
}

void Line2d::findInBBox(const Pt2d& p1, const Pt2d& p2)
{
    const double e = max(p1.error(), p2.error());
    bBox(Box2d((p1.x < p2.x ? p1.x : p2.x) - e, (p1.x < p2.x ? p2.x : p1.x) + e, (p1.y < p2.y ? p1.y : p2.y) - e,
               (p1.y < p2.y ? p2.y : p1.y) + e));
}

void Line2d::setLnMask()
{
    lnMask = 0;
    const Vers2d v(dataP->dir.x, dataP->dir.y);
    if (std::fabs(v.y) >= Zoda::eps() && std::fabs(v.x / v.y) < Zoda::erB())
        lnMask = lnVert;
    else if (v.isHoriz(Zoda::erB()))
        lnMask = lnHoriz;
}

void Line2d::setMaskBBox(SMBMode mode)
{
    // The line mask depends on the direction alone; the box of an unbounded
    // line reads it.
    if (mode != smbBox) setLnMask();
    if (mode != smbMask) {
        if (intervP) {
            Pt2d a, b;
            getEnds(*this, a, b);
            findInBBox(a, b);
        } else if (isHoriz()) {
            setBBox(-DBL_MAX, DBL_MAX, dataP->pt.y - error(), dataP->pt.y + error());
        } else if (isVert()) {
            setBBox(dataP->pt.x - error(), dataP->pt.x + error(), -DBL_MAX, DBL_MAX);
        } else {
            setBBoxInf();
        }
    }
    if (mode != smbBox) {
        setGeneric();
        if (length() < error()) setDegenT();
        setLineT();
    }
}

double sqDistPtExtLn(const Pt2d& p, const Line2d& l)
{
    const Pt2d b = l.pt();
    const Vers2d v = l.vers();
    const double c = (p.y - b.y) * v.x - (p.x - b.x) * v.y;
    return c * c;
}

int isLnOnBxEd(const Line2d& l, const Box2d& b, int& side, int& high, double& c)
{
    const Pt2d p = l.pt();
    if (l.isHoriz()) {
        c = p.y;
        side = 1;
        if (isCoinc(c, b.v0())) {
            high = 0;
            return 1;
        }
        if (isCoinc(c, b.v1())) {
            high = 1;
            return 1;
        }
        return 0;
    }
    if (l.isVert()) {
        c = p.x;
        side = 0;
        if (isCoinc(c, b.u0())) {
            high = 0;
            return 1;
        }
        if (isCoinc(c, b.u1())) {
            high = 1;
            return 1;
        }
    }
    return 0;
}
