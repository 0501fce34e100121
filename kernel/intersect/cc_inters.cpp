// The curve/curve intersectors: the frame (construction, calc, results,
// dispatch tables), the generic search shared by the three dimensions and
// the overlap search.
#include "kernel/intersect/cc_inters.h"

#include <cmath>
#include <cstdint>
#include <ostream>

#include "kernel/base/box.h"
#include "kernel/base/curvature_helpers.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/event_version.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/srfs_separated.h"
#include "kernel/curves/conic.h"
#include "kernel/curves/line2d.h"
#include "kernel/geom/param_cv2d.h"
#include <algorithm>
#include "kernel/base/inters_numeric.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/intersect/cc_search.h"
#include "kernel/surfaces/domain_queries.h"
#include "kernel/surfaces/plane_srf.h"

BiArray<CCInters2d::PairFn> CCInters2d::intFunTab(4, 4, nullptr);
BiArray<CCInters3d::PairFn> CCInters3d::intFunTab(3, 3, nullptr);
BiArray<CCIntersUV::PairFn> CCIntersUV::intFunTab(3, 3, nullptr);

namespace {

// The bounded box pre-test of each dimension.
bool boxesMeet(const ParamCv2d& a, const ParamCv2d& b) { return Poxable2d::bBoxOverlap(a, b); }
bool boxesMeet(const ParamCv3d& a, const ParamCv3d& b) { return Poxable3d::bBoxOverlap(a, b); }
bool boxesMeet(const ParamCvUV& a, const ParamCvUV& b) { return ParamCvUV::bBoxOverlap(a, b); }

} // namespace

// ---------------------------------------------------------------- the frame

template <class Self, class Cv, class Rec>
Status CCIntersBase<Self, Cv, Rec>::getPt(int i, Rec& out) const
{
    if (unSet) return stNotComputed;
    if (i < 0 || i >= pints.length()) return stOutOfRange;
    out = pints[i];
    return stOk;
}

template <class Self, class Cv, class Rec>
Status CCIntersBase<Self, Cv, Rec>::getPts(List<Rec>& out, int append) const
{
    if (unSet) return stNotComputed;
    if (!append) out.clear();
    for (int i = 0; i < pints.length(); ++i) out.append(pints[i]);
    return stOk;
}

template <class Self, class Cv, class Rec>
Status CCIntersBase<Self, Cv, Rec>::begin()
{
    if (!unSet) return stRefused;
    unSet = 0;
    if (notout && !boxesMeet(*cv[0], *cv[1])) return stIntersFailed;
    return stOk;
}

template <class Self, class Cv, class Rec>
Status CCIntersBase<Self, Cv, Rec>::dispatch()
{
    const int k0 = Self::findIndex(*cv[0]), k1 = Self::findIndex(*cv[1]);
    if (k0 > k1) {
        ci = 1;
        cj = 0;
    } else {
        ci = 0;
        cj = 1;
    }
    // The tables are filled by the kernel's start-up; a process that has
    // not run it gets them filled here.
    if (!Self::intFunTab(k0, k1)) Self::initFunTab();
    const Status st = (static_cast<Self*>(this)->*Self::intFunTab(k0, k1))();
    if (st == stOk) dropRepeatedPoints();
    return st;
}

namespace {

// Coincidence within the larger of the two points' tolerances.
template <class P>
bool samePoint(const P& a, const P& b)
{
    const double t = a.error() > b.error() ? a.error() : b.error();
    return sqdist(a, b) <= t * t;
}
bool samePoint(const PtUV& a, const PtUV& b) { return isCoinc(a, b) != 0; }

} // namespace

// A point found twice (by two candidates of a search, typically at a
// curve's end where one lands a hair beyond it) is one record: the first
// is kept. Overlap records are left alone.
template <class Self, class Cv, class Rec>
void CCIntersBase<Self, Cv, Rec>::dropRepeatedPoints()
{
    for (int i = 0; i < pints.length(); ++i) {
        if (pints[i].fl > 1) continue;
        for (int k = i + 1; k < pints.length();) {
            if (pints[k].fl <= 1 && samePoint(pints[i].pt, pints[k].pt)) pints.removeAt(k);
            else ++k;
        }
    }
}

template <class Self, class Cv, class Rec>
void CCIntersBase<Self, Cv, Rec>::printFrame(std::ostream& os) const
{
    os << "cv[0] =" << static_cast<const void*>(cv[0]) << " cv[1] =" << static_cast<const void*>(cv[1]) << "\n";
    os << "notout =" << notout << "\n";
    os << "ci =" << ci << "\n";
    os << "cj =" << cj << "\n";
    os << "unSet =" << unSet << "\n";
}

template <class Self, class Cv, class Rec>
void CCIntersBase<Self, Cv, Rec>::printAll(std::ostream& os) const
{
    printFrame(os);
    pints.print(os);
    Self::intFunTab.print(os);
    os << "\n";
}

template class CCIntersBase<CCInters2d, ParamCv2d, CC2Pt>;
template class CCIntersBase<CCInters3d, ParamCv3d, CC3Pt>;
template class CCIntersBase<CCIntersUV, ParamCvUV, CCUVPt>;

// ---------------------------------------------------------------- CCInters2d

Status CCInters2d::calc()
{
    const Status st = begin();
    return st != stOk ? st : dispatch();
}

int CCInters2d::findIndex(const ParamCv2d& c)
{
    switch (c.getDesc()) {
    case clLine2d: return 1;
    case clArc2d: return 2;
    case clEllipse2d: return 3;
    default: return 0;
    }
}

void CCInters2d::initFunTab()
{
    BiArray<PairFn>& t = intFunTab;
    t.resize(4, 4, nullptr);
    const PairFn row0[4] = {&CCInters2d::intGenGen, &CCInters2d::intGenLn, &CCInters2d::intGenArc,
                            &CCInters2d::intGenEll};
    const PairFn row1[4] = {&CCInters2d::intGenLn, &CCInters2d::intLnLn, &CCInters2d::intLnArc,
                            &CCInters2d::intLnEll};
    const PairFn row2[4] = {&CCInters2d::intGenArc, &CCInters2d::intLnArc, &CCInters2d::intArcArc,
                            &CCInters2d::intArcEll};
    const PairFn row3[4] = {&CCInters2d::intGenEll, &CCInters2d::intLnEll, &CCInters2d::intArcEll,
                            &CCInters2d::intEllEll};
    for (int j = 0; j < 4; ++j) {
        t(0, j) = row0[j];
        t(1, j) = row1[j];
        t(2, j) = row2[j];
        t(3, j) = row3[j];
    }
}

Status CCInters2d::intGenGen()
{
    return ccGenGen(cv, notout, pints);
}

// The conic pairs: a ring test decides whether the curves can meet at all;
// when they can, the generic search answers.
namespace {

struct Ring {
    Pt2d c;
    double outer, inner;
};

Ring ringOf(const ParamCv2d& cv)
{
    if (const Conic2d* k = Conic2d::cast(&cv)) {
        const double a = k->semiaxa(), b = k->semiaxb();
        return {k->center(1), a > b ? a : b, a > b ? b : a};
    }
    Box2d b;
    cv.getBBox(b);
    return {Pt2d(0.5 * (b.u0() + b.u1()), 0.5 * (b.v0() + b.v1())), 0.5 * boxDiag(b), 0.0};
}

// Whether the rings of the two curves (a generic curve as its box circle)
// cannot meet.
bool ringsApart(const ParamCv2d& g, const ParamCv2d& k, bool gIsConic)
{
    const Ring a = ringOf(g), b = ringOf(k);
    const double e = g.error() > k.error() ? g.error() : k.error();
    const double d = std::sqrt(sqdist(a.c, b.c));
    if (d > a.outer + e + b.outer) return true;
    if (!gIsConic) return d < b.inner - a.outer - e;
    const double in = std::max(a.inner - b.outer, b.inner - a.outer);
    return d < in - e;
}

} // namespace

Status CCInters2d::intGenArc()
{
    if (ringsApart(*cv[ci], *cv[cj], false)) return stIntersFailed;
    return intGenGen();
}
Status CCInters2d::intGenEll()
{
    if (ringsApart(*cv[ci], *cv[cj], false)) return stIntersFailed;
    return intGenGen();
}
Status CCInters2d::intArcEll()
{
    if (ringsApart(*cv[ci], *cv[cj], true)) return stIntersFailed;
    return intGenGen();
}
Status CCInters2d::intEllEll()
{
    if (ringsApart(*cv[0], *cv[1], true)) return stIntersFailed;
    return intGenGen();
}

Status CCInters2d::handleOverlap(int random) { return findOverlaps(cv, pints, random); }

// ---------------------------------------------------------------- CCInters3d

std::ostream& operator<<(std::ostream& os, const CCInters3d& c)
{
    c.printFrame(os);
    os << "pints =";
    c.pints.print(os);
    os << "\n";
    os << "intFunTab =";
    CCInters3d::intFunTab.print(os);
    os << "\n";
    return os;
}

Status CCInters3d::calc()
{
    const Status st = begin();
    return st != stOk ? st : dispatch();
}

int CCInters3d::findIndex(const ParamCv3d& c)
{
    switch (c.getDesc()) {
    case clLine3d: return 1;
    case clArc3d: return 2;
    default: return 0;
    }
}

void CCInters3d::initFunTab()
{
    BiArray<PairFn>& t = intFunTab;
    t.resize(3, 3, nullptr);
    t(0, 0) = &CCInters3d::intGenGen;
    t(0, 1) = &CCInters3d::intGenLn;
    t(0, 2) = &CCInters3d::intGenGen;
    t(1, 0) = &CCInters3d::intGenLn;
    t(1, 1) = &CCInters3d::intLnLn;
    t(1, 2) = &CCInters3d::intLnArc;
    t(2, 0) = &CCInters3d::intGenGen;
    t(2, 1) = &CCInters3d::intLnArc;
    t(2, 2) = &CCInters3d::intArcArc;
}

Status CCInters3d::intGenGen()
{
    // Two curves that a plane of one of them keeps apart cannot meet.
    if (notout && srfsSeparated(*cv[0], *cv[1])) return stIntersFailed;
    return ccGenGen(cv, notout, pints);
}

Status CCInters3d::handleOverlap(int random) { return findOverlaps(cv, pints, random); }

// ---------------------------------------------------------------- CCIntersUV

Status CCIntersUV::calc()
{
    const Status st0 = begin();
    if (st0 != stOk) return st0;
    const ParamSrf* s = cv[0]->srf();
    if (s && s->isDerivedFrom(clPlaneSrf) && PlaneSrf::cast(s)->isUPerpToV()) {
        ParamCv2d* c2[2];
        double saved[2];
        for (int k = 0; k < 2; ++k) {
            c2[k] = getOrCreaCv2d(*cv[k]);
            saved[k] = c2[k] ? c2[k]->error() : 0.0;
            if (c2[k]) c2[k]->setError(cv[k]->error());
        }
        Status st = stIntersFailed;
        List<CC2Pt> pts;
        if (c2[0] && c2[1]) {
            CCInters2d in(*c2[0], *c2[1], notout);
            st = in.calc();
            if (st == stOk) in.getPts(pts, 0);
        }
        for (int k = 0; k < 2; ++k) {
            if (!c2[k]) continue;
            if (c2[k]->isUsed()) c2[k]->setError(saved[k]);
            else delete c2[k];
        }
        if (st != stOk) return st;
        for (int i = 0; i < pts.length(); ++i) pints.append(CCUVPt(pts[i], s, pts[i].pt.error()));
        return stOk;
    }
    return dispatch();
}

int CCIntersUV::findIndex(const ParamCvUV& c)
{
    const ParamCv2d* c2 = c.cv2d();
    if (!c2) return 1;
    switch (c2->getDesc()) {
    case clLine2d: return 1;
    case clArc2d: return 2;
    default: return 0;
    }
}

void CCIntersUV::initFunTab()
{
    BiArray<PairFn>& t = intFunTab;
    t.resize(3, 3, nullptr);
    t(0, 0) = &CCIntersUV::intGenGen;
    t(0, 1) = &CCIntersUV::intGenLn;
    t(0, 2) = &CCIntersUV::intGenGen;
    t(1, 0) = &CCIntersUV::intGenLn;
    t(1, 1) = &CCIntersUV::intLnLn;
    t(1, 2) = &CCIntersUV::intLnArc;
    t(2, 0) = &CCIntersUV::intGenGen;
    t(2, 1) = &CCIntersUV::intLnArc;
    t(2, 2) = &CCIntersUV::intGenGen;
}

Status CCIntersUV::intGenGen()
{
    return ccGenGen(cv, notout, pints);
}

Status CCIntersUV::handleOverlap(int random) { return findOverlaps(cv, pints, random); }

// ---------------------------------------------------------------- UV lines

namespace {

// 3 before the segment, 4 after it, 0 on it (ends within the points'
// coincidence).
int classifyOnSeg(const PtUV& P, double f, const PtUV& Xs, const PtUV& Xe)
{
    if (f < -Zoda::erBP && !isCoinc(P, Xs)) return 3;
    if (f > 1.0 + Zoda::erBP && !isCoinc(P, Xe)) return 4;
    return 0;
}

Vect2d unitDirOf(const ParamCvUV& c, const Vect2d& D, double L)
{
    if (const Line2d* l = Line2d::cast(c.cv2d())) {
        const Vers2d v = l->vers(1);
        return Vect2d(v.x, v.y);
    }
    return L > 0.0 ? Vect2d(D.x / L, D.y / L) : Vect2d(0.0, 0.0);
}

} // namespace

Status CCIntersUV::intLnLn()
{
    const ParamCvUV& A = *cv[0];
    const ParamCvUV& B = *cv[1];
    PtUV As, Ae, Bs, Be;
    if (getEnds(A, As, Ae) != stOk || getEnds(B, Bs, Be) != stOk) return stIntersFailed;
    const Vect2d DA = Ae - As, DB = Be - Bs;
    const double LA = std::sqrt(DA.x * DA.x + DA.y * DA.y), LB = std::sqrt(DB.x * DB.x + DB.y * DB.y);
    const Vect2d dA = unitDirOf(A, DA, LA), dB = unitDirOf(B, DB, LB);
    const double tol = A.error() > B.error() ? A.error() : B.error();
    const ParamSrf* S = A.srf();
    double lu = 1.0, lv = 1.0;
    if (S) {
        const Pt2d M(0.25 * (As.u() + Ae.u() + Bs.u() + Be.u()), 0.25 * (As.v() + Ae.v() + Bs.v() + Be.v()));
        S->tanLen(M, lu, lv);
    }
    const double lambda = std::sqrt(lu * lu + lv * lv);
    const double crossAB = std::fabs(dA.x * dB.y - dA.y * dB.x);
    const double scale = lambda * 0.5 * (LA + LB);
    const bool parallel = scale > 0.0 ? tol / scale > crossAB : true;
    auto onB = [&](const PtUV& P, double& sOut) {
        sOut = LB > 0.0 ? ((P - Bs).x * DB.x + (P - Bs).y * DB.y) / (LB * LB) : 0.0;
        PtUV F = Bs + Vect2d(sOut * DB.x, sOut * DB.y);
        F.error(Bs.error());
        return F;
    };
    if (parallel && LB > 0.0) {
        double s0, s1;
        const PtUV F0 = onB(As, s0);
        if (!isCoinc(F0, As)) return stIntersFailed;
        const PtUV F1 = onB(Ae, s1);
        bool collinear = isCoinc(F1, Ae) != 0;
        if (collinear && S && isPtDegen(midPt(As, Ae), nullptr)) {
            double sm;
            const PtUV Mid = midPt(As, Ae);
            collinear = isCoinc(onB(Mid, sm), Mid) != 0;
        }
        if (collinear) {
            const int y = classifyOnSeg(F0, s0, Bs, Be), x = classifyOnSeg(F1, s1, Bs, Be);
            if (y != 0 && x == y) return stLinesCoincident;
            auto alongA = [&](const PtUV& P) {
                return LA > 0.0 ? ((P - As).x * DA.x + (P - As).y * DA.y) / (LA * LA) : 0.0;
            };
            PtUV E1, E2;
            double fa1, fb1, fa2, fb2;
            if (y != 0) {
                fb1 = y == 3 ? 0.0 : 1.0;
                E1 = fb1 == 0.0 ? Bs : Be;
                fa1 = alongA(E1);
            } else {
                E1 = F0;
                fa1 = 0.0;
                fb1 = s0;
            }
            if (x != 0) {
                fb2 = x == 3 ? 0.0 : 1.0;
                E2 = fb2 == 0.0 ? Bs : Be;
                fa2 = alongA(E2);
            } else {
                E2 = F1;
                fa2 = 1.0;
                fb2 = s1;
            }
            CCUVPt r1, r2;
            r1.pt = E1;
            r1.pt.error(tol);
            r1.u[0] = map01(A, fa1);
            r1.u[1] = map01(B, fb1);
            r2.pt = E2;
            r2.pt.error(tol);
            r2.u[0] = map01(A, fa2);
            r2.u[1] = map01(B, fb2);
            if (isCoinc(r1.pt, r2.pt)) {
                r1.fl = 0;
                pints.append(r1);
            } else {
                r1.fl = 2;
                r2.fl = 3;
                pints.append(r1);
                pints.append(r2);
            }
            return stOk;
        }
    }
    // Crossing lines: As + f DA = Bs + g DB.
    const double det = DA.x * (-DB.y) - DA.y * (-DB.x);
    if (det == 0.0) return stIntersFailed;
    const Vect2d r = Bs - As;
    const double f = (r.x * (-DB.y) - r.y * (-DB.x)) / det;
    const double g = (DA.x * r.y - DA.y * r.x) / det;
    PtUV P = As + Vect2d(f * DA.x, f * DA.y);
    P.error(tol);
    if (notout && (classifyOnSeg(P, f, As, Ae) != 0 || classifyOnSeg(P, g, Bs, Be) != 0)) return stIntersFailed;
    CCUVPt rec;
    rec.pt = P;
    rec.u[0] = map01(A, f);
    rec.u[1] = map01(B, g);
    rec.fl = 0;
    pints.append(rec);
    return stOk;
}

Status CCIntersUV::intLnArc()
{
    std::swap(ci, cj);
    return intGenLn();
}
