#include "kernel/geom/param_cv2d.h"

#include <cfloat>
#include <cmath>
#include <iostream>

#include "containers/array.h"
#include "containers/list.h"
#include "containers/llist.h"
#include "kernel/base/circle_fit.h"
#include "kernel/base/curvature_helpers.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/point_set_tests.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/saver.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/geom/param_cv_common.h"
#include "kernel/nurbs/cpnt_cv2d.h"

using param_cv_detail::cloneDomain;

// ------------------------------------------------------- construction

ParamCv2d::ParamCv2d() : intervP(nullptr), maskP(0) {}

ParamCv2d::ParamCv2d(double err) : Cv2d(err), intervP(nullptr), maskP(0) {}

ParamCv2d::ParamCv2d(const Interval& i) : intervP(cloneDomain(&i)), maskP(0) {}

ParamCv2d::ParamCv2d(const Interval& i, double err) : Cv2d(err), intervP(cloneDomain(&i)), maskP(0) {}

ParamCv2d::ParamCv2d(const ParamCv2d& o, int mode)
    : Cv2d(o, mode), intervP(cloneDomain(o.intervP)), maskP(o.maskP)
{
}

ParamCv2d& ParamCv2d::operator=(const ParamCv2d& o)
{
    if (this == &o) return *this;
    Cv2d::operator=(o);
    param_cv_detail::copyDomain(intervP, o.intervP);
    maskP = o.maskP;
    return *this;
}

ParamCv2d::~ParamCv2d() { delete intervP; }

// ------------------------------------------------------- domain

double ParamCv2d::t0() const { return intervP ? intervP->t0() : -DBL_MAX; }

double ParamCv2d::t1() const { return intervP ? intervP->t1() : DBL_MAX; }

Interval ParamCv2d::interv() const { return intervP ? Interval(intervP->t0(), intervP->t1()) : Interval(-DBL_MAX, DBL_MAX); }

void ParamCv2d::interv(const Interval& i)
{
    param_cv_detail::assignDomain(intervP, i);
}

int ParamCv2d::hasAngIntv() const { return intervP && intervP->getDesc() == clAngInterv; }

AngInterv ParamCv2d::angIntv() const { return AngInterv(static_cast<const AngInterv&>(*intervP)); }

void ParamCv2d::complementIntv() { static_cast<AngInterv*>(intervP)->complement(); }

Status ParamCv2d::trim(double a, double b)
{
    const float saved = errorP;
    param_cv_detail::setDomain(intervP, a, b);
    setMaskBBox(smbMaskAndBox);
    if (errorP < saved) error(saved);
    return stOk;
}

Status ParamCv2d::trim(const Interval& i)
{
    const float saved = errorP;
    interv(i);
    setMaskBBox(smbMaskAndBox);
    if (errorP < saved) error(saved);
    return stOk;
}

// ------------------------------------------------------- What

int ParamCv2d::invariant() const
{
    if (!Cv2d::invariant()) return 0;
    if (!intervP) return 1;
    if (!intervP->invariant()) return 0;
    const double a = intervP->t0(), c = intervP->t1();
    for (int i = 0; i <= 4; ++i) {
        double t = (1.0 - i / 4.0) * a + (i / 4.0) * c;
        Pt2d p;
        if (evalCore(t, &p, nullptr, nullptr) != stOk) continue;
        if (isPtInBox(box, p)) continue;
        if (setEvSpan(0.0) == stOk) {
            unsetEvSpan();
            std::cout << "ParamCv2d with wrong bounding box !\n";
        }
    }
    return 1;
}

void ParamCv2d::print(std::ostream& os) const
{
    Cv2d::print(os);
    param_cv_detail::printDomainAndShape(os, *this, intervP);
}

void ParamCv2d::accept(GkVisitor& v) const { v.visitParamCv2d(this); }

void ParamCv2d::accept(GkVisitor& v) { v.visitParamCv2d(this); }

Status ParamCv2d::store(Saver* s, int) const
{
    Status st = Cv2d::store(s, 0);
    if (st != stOk) return st;
    return param_cv_detail::storeDomainAndMask(s, intervP, maskP);
}

Status ParamCv2d::operator()(Loader* l, LList<unsigned int>& ids, int angular)
{
    Status st = Cv2d::operator()(l, ids);
    if (st != stOk) return st;
    return param_cv_detail::loadDomainAndMask(l, angular, intervP, maskP);
}

// ------------------------------------------------------- mask and box

void ParamCv2d::calcAndSetBBox() { setMaskBBox(smbBox); }

void ParamCv2d::setError(double e)
{
    Cv2d::setError(e);
    setMaskBBox(smbMask);
}

void ParamCv2d::setMaskBBox(SMBMode mode)
{
    Array<Pt2d> poly;
    int nPoly = 0;
    bool havePoly = false;
    if (mode != smbMask) {
        if (intervP) {
            const double tol = 100.0 * Geom::tol();
            if (fitByPolyl(512, nPoly, poly, nullptr, tol) == stOk && nPoly > 0) {
                Box2d b;
                for (int i = 0; i < nPoly; ++i)
                    b.sum(poly[i]);
                b += tol;
                bBox(b);
                havePoly = true;
            } else {
                // Without a polyline no finite box can be trusted.
                setBBoxInf();
            }
        } else {
            setBBoxInf();
        }
    }

    if (mode == smbBox) return;
    maskP = 0;
    if (!intervP) return;

    Array<Pt2d> samples;
    int n = 0;
    if (mode == smbMaskAndBox && havePoly) {
        samples = poly;
        n = nPoly;
    } else {
        n = nPtTab(pcnShapeTest);
        samples.resize(n);
        // A curve that cannot be evaluated keeps the empty mask.
        if (evalCvPts(*this, n, samples, nullptr, 0) != stOk) return;
    }
    Vers2d dir;
    LineTest lt = checkPtsOnLineExt(*this, n, samples, dir);
    if (lt == ltOnLine)
        setLineT();
    else if (lt == ltDegen)
        setDegenT();
    else if (lt == ltNotOnLine || lt == ltBackward) {
        if (samples[0] == samples[n - 1]) setClosedT();
    }
}

// ------------------------------------------------------- evaluation

Status ParamCv2d::evalNorm(double t, Pt2d& P, Vect2d& D1, Vers2d& N)
{
    Vect2d D2;
    Status st = evalCore(t, &P, &D1, &D2);
    if (st != stOk) return st;
    double c = D1.x * D2.y - D1.y * D2.x;
    if (std::fabs(c) < Zoda::epsP) return stZeroCurvature;
    N = c > 0.0 ? Vers2d(-D1.y, D1.x) : Vers2d(D1.y, -D1.x);
    return stOk;
}

Status ParamCv2d::evalPtDers(double t, Pt2d* p, Vect2d* d1, Vect2d* d2, Vect2d* d3, Vect2d* d4) const
{
    return param_cv_detail::finiteDiffDers<ParamCv2d, Pt2d, Vect2d>(*this, t, p, d1, d2, d3, d4);
}

void ParamCv2d::hasApproxDers(int* const flags) const { flags[0] = flags[1] = flags[2] = 0; }

Status ParamCv2d::setEvSpan(double) const { return stOk; }

void ParamCv2d::unsetEvSpan() const {}

double ParamCv2d::tanLen(double t) const
{
    Vect2d d1;
    if (evalCore(t, nullptr, &d1, nullptr) != stOk) return 0.0;
    return d1.norm();
}

double ParamCv2d::tanLen0() const { return tanLen(t0()); }

double ParamCv2d::tanLen1() const { return tanLen(t1()); }

int ParamCv2d::constTanLen() const { return 0; }

double ParamCv2d::kurv(double t) const
{
    Vect2d d1, d2;
    // No curvature can be told at a point that cannot be evaluated.
    if (evalCore(t, nullptr, &d1, &d2) != stOk) return 0.0;
    return cvKurv(d1, d2);
}

// ------------------------------------------------------- arcs

int ParamCv2d::isArc(Pt2d& C, double& r) const
{
    const int n = nPtTab(pcnShapeTest);
    Array<Pt2d> pts(n);
    if (evalCvPts(*this, n, pts, nullptr, 0) != stOk) return 0;
    Pt2d c;
    double rad = 0.0;
    if (fitCircle2d(pts, c, rad, errorP) != stOk) return 0;
    double maxE = 0.0;
    for (int i = 0; i < n; ++i)
        if (pts[i].error() > maxE) maxE = pts[i].error();
    C = c;
    r = rad;
    return maxE >= c.error();
}

// ------------------------------------------------------- parameter tests

TestTIntv ParamCv2d::isTIn(double t, const Pt2d& P) const
{
    if (!intervP) return ttInside;
    const double a = intervP->t0(), c = intervP->t1();
    const double e = P.error();
    const double half = (c - a) / 2.0;
    double L = tanLen(t);
    if (t < (a + c) / 2.0) {
        if (L < Zoda::epsP || e / L > half) L = tanLen0();
        if (L < Zoda::epsP || std::fabs(t - a) < e / L) return ttAtStart;
        return t <= a ? ttBefore : ttInside;
    }
    if (L < Zoda::epsP || e / L > half) L = tanLen1();
    if (L < Zoda::epsP || std::fabs(t - c) < e / L) return ttAtEnd;
    return t >= c ? ttAfter : ttInside;
}

int ParamCv2d::isPtOn(const Pt2d& P, double& t, Pt2d& Q, const double* guess) const
{
    const double d = P.error() > errorP ? P.error() : static_cast<double>(errorP);
    if (!isPtInBox(box, P, d, d)) return 0;
    Status st = guess ? projGue(P, *guess, Q, t) : proj(P, t, Q, 1, 0);
    if (st != stOk || !(P == Q)) return 0;
    if (!intervP) return 1;
    const double a = intervP->t0(), c = intervP->t1();
    if (a <= t && t <= c) return 1;
    double L = t < a ? tanLen0() : tanLen1();
    if (L < Zoda::epsP) return 1;
    return std::fabs(t - (t < a ? a : c)) < Q.error() / L;
}

int ParamCv2d::isPtOnExt(const Pt2d& P, double& t) const { return param_cv_detail::onExtension(*this, P, t); }

Status ParamCv2d::ptParE(const Pt2d& P, DblE& par, int check) const
{
    return param_cv_detail::ptParEByProj(*this, box, P, par, check);
}

Status ParamCv2d::ptPar(const Pt2d& P, double& t, int check) const
{
    DblE par;
    Status st = ptParE(P, par, check);
    if (st == stOk) t = par.value();
    return st;
}

int ParamCv2d::contains(double t, double tol) const
{
    if (!intervP) return 1;
    return intervP->t0() - tol < t && t < intervP->t1() + tol;
}

int ParamCv2d::contains(const Pt2d& P) const { return param_cv_detail::containsPt(*this, P); }

double ParamCv2d::minDist(const Pt2d& P, Pt2d* Q, double* t, int k) const
{
    return param_cv_detail::minDistByProj(*this, P, Q, t, k);
}

int ParamCv2d::nPtTab(ParCvNPtTabFlag) const { return 20; }

void ParamCv2d::sharpPts(List<double>&, SharpType) const {}

// ------------------------------------------------------- older records

Status ParamCv2d::yr40mod(const float* const, int, const float* const, const float (*const)[2])
{
    return stYr40BadRecord;
}
