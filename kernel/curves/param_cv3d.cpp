#include "kernel/geom/param_cv3d.h"

#include <cfloat>
#include <cmath>
#include <iostream>

#include "containers/array.h"
#include "containers/list.h"
#include "containers/llist.h"
#include "kernel/base/circle_fit.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/minimize1d.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/point_set_tests.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect_utils.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/geom/param_cv_common.h"
#include "kernel/legacy/legacy_records.h"
#include "kernel/nurbs/cpnt_cv3d.h"

using param_cv_detail::cloneDomain;

// ------------------------------------------------------- construction

ParamCv3d::ParamCv3d() : intervP(nullptr), maskP(0) {}

ParamCv3d::ParamCv3d(double err) : Cv3d(err), intervP(nullptr), maskP(0) {}

ParamCv3d::ParamCv3d(const Interval& i) : intervP(cloneDomain(&i)), maskP(0) {}

ParamCv3d::ParamCv3d(const Interval& i, double err) : Cv3d(err), intervP(cloneDomain(&i)), maskP(0) {}

ParamCv3d::ParamCv3d(const ParamCv3d& o, int mode)
    : Cv3d(o, mode), intervP(cloneDomain(o.intervP)), maskP(o.maskP)
{
}

ParamCv3d& ParamCv3d::operator=(const ParamCv3d& o)
{
    if (this == &o) return *this;
    Cv3d::operator=(o);
    param_cv_detail::copyDomain(intervP, o.intervP);
    maskP = o.maskP;
    return *this;
}

ParamCv3d::~ParamCv3d() { delete intervP; }

// ------------------------------------------------------- domain

double ParamCv3d::t0() const { return intervP ? intervP->t0() : -DBL_MAX; }

double ParamCv3d::t1() const { return intervP ? intervP->t1() : DBL_MAX; }

Interval ParamCv3d::interv() const { return intervP ? Interval(intervP->t0(), intervP->t1()) : Interval(-DBL_MAX, DBL_MAX); }

void ParamCv3d::interv(const Interval& i)
{
    param_cv_detail::assignDomain(intervP, i);
}

int ParamCv3d::hasAngIntv() const { return intervP && intervP->getDesc() == clAngInterv; }

AngInterv ParamCv3d::angIntv() const { return AngInterv(static_cast<const AngInterv&>(*intervP)); }

void ParamCv3d::complementIntv() { static_cast<AngInterv*>(intervP)->complement(); }

Status ParamCv3d::trim(double a, double b)
{
    const float saved = errorP;
    param_cv_detail::setDomain(intervP, a, b);
    setMaskBBox(smbMaskAndBox);
    if (errorP < saved) error(saved);
    return stOk;
}

// ------------------------------------------------------- What

int ParamCv3d::invariant() const
{
    if (!Cv3d::invariant()) return 0;
    // An inverted or non-numeric box is no box.
    Box3d b;
    getBBox(b);
    if (!b.invariant()) return 0;
    if (!intervP) return 1;
    if (!intervP->invariant()) return 0;
    const double a = intervP->t0(), c = intervP->t1();
    for (int i = 0; i <= 4; ++i) {
        double t = (1.0 - i / 4.0) * a + (i / 4.0) * c;
        Pt3d p;
        if (evalCore(t, &p, nullptr, nullptr) != stOk) continue;
        if (isPtInBox(b, p)) continue;
        if (setEvSpan(0.0) == stOk) {
            unsetEvSpan();
            std::cout << "ParamCv3d with wrong bounding box !\n";
        }
    }
    return 1;
}

void ParamCv3d::print(std::ostream& os) const
{
    Cv3d::print(os);
    param_cv_detail::printDomainAndShape(os, *this, intervP);
}

void ParamCv3d::accept(GkVisitor& v) const { v.visitParamCv3d(this); }

void ParamCv3d::accept(GkVisitor& v) { v.visitParamCv3d(this); }

Status ParamCv3d::store(Saver* s, int) const
{
    Status st = Cv3d::store(s, 0);
    if (st != stOk) return st;
    return param_cv_detail::storeDomainAndMask(s, intervP, maskP);
}

Status ParamCv3d::operator()(Loader* l, LList<unsigned int>& ids, int angular)
{
    Status st = Cv3d::operator()(l, ids);
    if (st != stOk) return st;
    return param_cv_detail::loadDomainAndMask(l, angular, intervP, maskP);
}

// ------------------------------------------------------- mask and box

void ParamCv3d::calcAndSetBBox() { setMaskBBox(smbBox); }

void ParamCv3d::setError(double e)
{
    const int almost = mayBeCoinc(e, errorP);
    Cv3d::setError(e);
    if (!almost) setMaskBBox(smbMask);
}

void ParamCv3d::setMaskBBox(SMBMode mode)
{
    if (mode != smbBox) maskP = 0;

    Array<Pt3d> poly;
    int nPoly = 0;
    bool havePoly = false;
    if (mode != smbMask) {
        if (!intervP || Zoda::fastMode()) {
            setBBoxInf();
        } else {
            const double tol = 100.0 * Geom::tol();
            if (fitByPolyl(512, nPoly, poly, nullptr, tol) == stOk && nPoly > 0) {
                Box3d b;
                for (int i = 0; i < nPoly; ++i)
                    b.sum(poly[i]);
                b += tol;
                bBox(b);
                havePoly = true;
            } else {
                // Without a polyline no finite box can be trusted: the
                // infinite box never rejects a true answer of a box test.
                setBBoxInf();
            }
        }
    }

    if (mode == smbBox || !intervP) return;
    const double a = intervP->t0(), c = intervP->t1();

    if (Zoda::fastMode()) {
        Pt3d p0, p1;
        if (evalCore(a, &p0, nullptr, nullptr) != stOk || evalCore(c, &p1, nullptr, nullptr) != stOk) return;
        if (p0 == p1) {
            Pt3d pm;
            if (evalCore(0.45 * a + 0.55 * c, &pm, nullptr, nullptr) != stOk) return;
            if (pm == p0)
                setDegenT();
            else
                setClosedT();
        }
        return;
    }

    Array<Pt3d> samples;
    int n = 0;
    if (mode == smbMaskAndBox && havePoly && nPoly >= 5) {
        samples = poly;
        n = nPoly;
    } else {
        n = (mode == smbMask) ? nPtTab(pcnShapeTest) : 5;
        samples.resize(n);
        // A curve that cannot be evaluated keeps the empty mask.
        if (evalCvPts(*this, n, samples, nullptr, 0) != stOk) return;
    }

    Vers3d dir;
    LineTest lt = checkPtsOnLineExt(*this, n, samples, dir);
    if (lt == ltOnLine) {
        setLineT();
    } else if (lt == ltDegen) {
        setDegenT();
    } else if (lt == ltNotOnLine || lt == ltBackward) {
        if (samples[0] == samples[n - 1]) setClosedT();
    }
    if (!isLine() && !isDegen()) {
        PlaneData pl;
        if (ptsOnPlane(n, samples, pl) == 1) setPlanarT();
    }
}

PlaneTest ParamCv3d::isPlanarWithCoef(PlaneData& pl) const
{
    if (isLine()) return ptStraight;
    if (isPlnr()) {
        // A plane that cannot be sampled is not reported as found.
        return planeData(pl) == stOk ? ptPlanar : ptNotPlanar;
    }
    if (isDegen()) return ptDegenerate;
    return ptNotPlanar;
}

PlaneTest ParamCv3d::isPlanar() const
{
    PlaneData pl;
    return isPlanarWithCoef(pl);
}

Status ParamCv3d::planeData(PlaneData& pl) const
{
    const double a = t0(), c = t1();
    Interval range(a, isClosed() ? 0.2 * a + 0.8 * c : c);
    Array<Pt3d> p(5);
    Status st = evalCvPts(*this, 5, p, &range, 0);
    if (st != stOk) return st;

    int far = 4;
    double best = sqdist(p[0], p[4]);
    for (int i = 3; i >= 1; --i) {
        double d = sqdist(p[0], p[i]);
        if (d > best) {
            best = d;
            far = i;
        }
    }
    Vect3d u;
    if (unit(p[far] - p[0], u) != stOk) return stZeroVector;
    Vers3d d1(u);
    int side = -1;
    double bestL = -1.0;
    for (int i = 1; i <= 4; ++i) {
        if (i == far) continue;
        double d = gkSqDisPtLn(p[0], d1, p[i]);
        if (d > bestL) {
            bestL = d;
            side = i;
        }
    }
    Vect3d nrm;
    if (unit(cross(d1, p[side] - p[0]), nrm) != stOk) return stZeroVector;
    Vers3d n(nrm);
    pl = PlaneData(n, -dot(n, p[0].vec()), errorP);
    return stOk;
}

int ParamCv3d::extOverlaps(const ParamCv3d& other) const
{
    return getDesc() == other.getDesc() ? extOverlapsP(other) : 0;
}

int ParamCv3d::extOverlapsP(const ParamCv3d&) const { return 0; }

// ------------------------------------------------------- evaluation

Status ParamCv3d::evalNorm(double t, Pt3d& P, Vect3d& D1, Vers3d& N)
{
    Vect3d D2;
    Status st = evalCore(t, &P, &D1, &D2);
    if (st != stOk) return st;
    Vect3d B = cross(D1, D2);
    if (B.sqnorm() < Zoda::epsP * Zoda::epsP) return stZeroCurvature;
    N = Vers3d(cross(B, D1));
    return stOk;
}

Status ParamCv3d::evalPtDers(double t, Pt3d* p, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const
{
    return param_cv_detail::finiteDiffDers<ParamCv3d, Pt3d, Vect3d>(*this, t, p, d1, d2, d3, d4);
}

void ParamCv3d::hasApproxDers(int* const flags) const { flags[0] = flags[1] = flags[2] = 0; }

Status ParamCv3d::setEvSpan(double) const { return stOk; }

void ParamCv3d::unsetEvSpan() const {}

// ------------------------------------------------------- tangent lengths

double ParamCv3d::tanLen(double t) const
{
    Vect3d d1;
    if (evalCore(t, nullptr, &d1, nullptr) != stOk) return 0.0;
    return d1.norm();
}

double ParamCv3d::tanLen0() const { return tanLen(t0()); }

double ParamCv3d::tanLen1() const { return tanLen(t1()); }

double ParamCv3d::minTanLen() const
{
    if (constTanLen()) return tanLen0();
    FTanLen f(this);
    double xmin = 0.0;
    return gkFMin(t0(), t1(), f, xmin, Zoda::epsP);
}

int ParamCv3d::constTanLen() const { return 0; }

// ------------------------------------------------------- arcs

int ParamCv3d::isArc(Pt3d& C, double& r) const
{
    PlaneData pl;
    if (isPlanarWithCoef(pl) != ptPlanar) return 0;
    Vers3d nrm = pl.normal(), ax, ay;
    gk_ref_on_pl(nrm, ax, ay);
    Pt3d origin;
    if (evalCore(t0(), &origin, nullptr, nullptr) != stOk) return 0;
    Mot3d frame(ax, ay, nrm, origin);
    Mot3d toPlane = inverse(frame);

    const int n = nPtTab(pcnShapeTest);
    Array<Pt3d> pts(n);
    if (evalCvPts(*this, n, pts, nullptr, 0) != stOk) return 0;
    Array<Pt2d> flat(n);
    double maxE = 0.0;
    for (int i = 0; i < n; ++i) {
        Pt3d q = toPlane(pts[i]);
        flat[i] = Pt2d(q.x, q.y, pts[i].error());
        if (pts[i].error() > maxE) maxE = pts[i].error();
    }
    Pt2d c;
    double rad = 0.0;
    if (fitCircle2d(flat, c, rad, maxE) != stOk) return 0;
    r = rad;
    C = frame(Pt3d(c.x, c.y, 0.0, c.error()));
    return c.error() <= maxE;
}

int ParamCv3d::isArc() const
{
    Pt3d c;
    double r = 0.0;
    return isArc(c, r);
}

// ------------------------------------------------------- parameter tests

TestTIntv ParamCv3d::isTIn(double t, const Pt3d& P) const
{
    if (!intervP) return ttInside;
    const double a = intervP->t0(), c = intervP->t1();
    const double e = P.error();
    const double half = (c - a) / 2.0;
    if (t < (a + c) / 2.0) {
        double L = std::fabs(tanLen0());
        if (L < Zoda::epsP || e / L > half) L = tanLen(t);
        if (L < Zoda::epsP || std::fabs(t - a) < e / L) return ttAtStart;
        return t <= a ? ttBefore : ttInside;
    }
    double L = std::fabs(tanLen1());
    if (L < Zoda::epsP || e / L > half) L = tanLen(t);
    if (L < Zoda::epsP || std::fabs(t - c) < e / L) return ttAtEnd;
    return t >= c ? ttAfter : ttInside;
}

int ParamCv3d::isPtOn(const Pt3d& P, double& t, Pt3d& Q, const double* guess) const
{
    if (!isPtInBox(bBox(), P)) return 0;
    Status st = guess ? projGue(P, *guess, Q, t) : proj(P, t, Q, 1, 0);
    if (st != stOk || !(P == Q)) return 0;
    if (!intervP) return 1;
    const double a = intervP->t0(), c = intervP->t1();
    if (a <= t && t <= c) return 1;
    double L = t < a ? tanLen0() : tanLen1();
    if (L < Zoda::epsP) return 1;
    return std::fabs(t - (t < a ? a : c)) < Q.error() / L;
}

int ParamCv3d::isPtOnExt(const Pt3d& P, double& t) const { return param_cv_detail::onExtension(*this, P, t); }

Status ParamCv3d::ptParE(const Pt3d& P, DblE& par, int check) const
{
    return param_cv_detail::ptParEByProj(*this, bBox(), P, par, check);
}

Status ParamCv3d::ptPar(const Pt3d& P, double& t, int check) const
{
    DblE par;
    Status st = ptParE(P, par, check);
    if (st == stOk) t = par.value();
    return st;
}

int ParamCv3d::contains(double t, double tol) const
{
    if (!intervP) return 1;
    return intervP->t0() - tol < t && t < intervP->t1() + tol;
}

int ParamCv3d::contains(const Pt3d& P) const { return param_cv_detail::containsPt(*this, P); }

double ParamCv3d::minDist(const Pt3d& P, Pt3d* Q, double* t, int k) const
{
    return param_cv_detail::minDistByProj(*this, P, Q, t, k);
}

int ParamCv3d::nPtTab(ParCvNPtTabFlag flag) const
{
    if (isLine() && flag == pcnDefault) return 2;
    if (flag == pcnFine) return 25;
    return 20;
}

void ParamCv3d::sharpPts(List<double>&, SharpType) const {}

// ------------------------------------------------------- older records

Status ParamCv3d::yr40mod(int, int, int, int, const float* const, const float (*const)[4], short, const _arc_s&)
{
    return stYr40BadRecord;
}

Status ParamCv3d::yr40get(_cur_s& r) const
{
    return yr40get(r.degree, r.cont, r.narc, r.njoint, r.joints, r.n, r.dim, r.knots, r.points, r.type, r.arc);
}

Status ParamCv3d::yr40mod(const _cur_s& r)
{
    return yr40mod(r.degree, r.narc, r.n, r.dim, r.knots, r.points, r.type, r.arc);
}
