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
#include "kernel/curves/param_cv2d.h"
#include "kernel/curves/param_cv3d.h"
#include "kernel/curves/param_cv_uv.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/intersect/cc_search.h"
#include "kernel/surfaces/domain_queries.h"
#include "kernel/surfaces/param_srf.h"
#include "kernel/surfaces/plane_srf.h"

BiArray<CCInters2d::PairFn> CCInters2d::intFunTab(4, 4, nullptr);
BiArray<CCInters3d::PairFn> CCInters3d::intFunTab(3, 3, nullptr);
BiArray<CCIntersUV::PairFn> CCIntersUV::intFunTab(3, 3, nullptr);

namespace {

template <class C>
void printFrame(std::ostream& os, const C& c, const void* c0, const void* c1, int notout, int ci, int cj, int unSet)
{
    (void)c;
    os << "cv[0] =" << c0 << " cv[1] =" << c1 << "\n";
    os << "notout =" << notout << "\n";
    os << "ci =" << ci << "\n";
    os << "cj =" << cj << "\n";
    os << "unSet =" << unSet << "\n";
}

template <class R>
Status readOne(int unSet, const List<R>& pints, int i, R& out)
{
    if (unSet) return stNotComputed;
    if (i < 0 || i >= pints.length()) return stOutOfRange;
    out = pints[i];
    return stOk;
}

template <class R>
Status readAll(int unSet, const List<R>& pints, List<R>& out, int append)
{
    if (unSet) return stNotComputed;
    if (!append) out.clear();
    for (int i = 0; i < pints.length(); ++i) out.append(pints[i]);
    return stOk;
}

} // namespace

// ---------------------------------------------------------------- CCInters2d

CCInters2d::CCInters2d(const ParamCv2d& c0, const ParamCv2d& c1, int n)
    : cv{&c0, &c1}, notout(n), ci(0), cj(1), unSet(1), pints(8)
{
}
CCInters2d::CCInters2d(const CCInters2d& o)
    : cv{o.cv[0], o.cv[1]}, notout(o.notout), ci(o.ci), cj(o.cj), unSet(o.unSet), pints(o.pints)
{
}
CCInters2d& CCInters2d::operator=(const CCInters2d& o)
{
    cv[0] = o.cv[0];
    cv[1] = o.cv[1];
    notout = o.notout;
    ci = o.ci;
    cj = o.cj;
    unSet = o.unSet;
    pints = o.pints;
    return *this;
}

void CCInters2d::print(std::ostream& os) const
{
    printFrame(os, *this, cv[0], cv[1], notout, ci, cj, unSet);
    pints.print(os);
    intFunTab.print(os);
    os << "\n";
}

Status CCInters2d::calc()
{
    if (!unSet) return stRefused;
    unSet = 0;
    if (notout && !Poxable2d::bBoxOverlap(*cv[0], *cv[1])) return stIntersFailed;
    const int k0 = findIndex(*cv[0]), k1 = findIndex(*cv[1]);
    if (k0 > k1) {
        ci = 1;
        cj = 0;
    } else {
        ci = 0;
        cj = 1;
    }
    // The tables are filled by the kernel's start-up; a process that has
    // not run it gets them filled here.
    if (!intFunTab(k0, k1)) initFunTab();
    return (this->*intFunTab(k0, k1))();
}

Status CCInters2d::getPt(int i, CC2Pt& out) const { return readOne(unSet, pints, i, out); }
Status CCInters2d::getPts(List<CC2Pt>& out, int append) const { return readAll(unSet, pints, out, append); }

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

// The conic pairs begin with the generic search; their pre-tests only
// shorten it.
Status CCInters2d::intGenArc() { return intGenGen(); }
Status CCInters2d::intGenEll() { return intGenGen(); }
Status CCInters2d::intArcEll() { return intGenGen(); }
Status CCInters2d::intEllEll() { return intGenGen(); }

Status CCInters2d::handleOverlap(int random) { return findOverlaps(cv, pints, random); }

// ---------------------------------------------------------------- CCInters3d

CCInters3d::CCInters3d(const ParamCv3d& c0, const ParamCv3d& c1, int n)
    : cv{&c0, &c1}, notout(n), ci(0), cj(1), unSet(1), pints(8)
{
}
CCInters3d::CCInters3d(const CCInters3d& o)
    : cv{o.cv[0], o.cv[1]}, notout(o.notout), ci(o.ci), cj(o.cj), unSet(o.unSet), pints(o.pints)
{
}
CCInters3d& CCInters3d::operator=(const CCInters3d& o)
{
    cv[0] = o.cv[0];
    cv[1] = o.cv[1];
    notout = o.notout;
    ci = o.ci;
    cj = o.cj;
    unSet = o.unSet;
    pints = o.pints;
    return *this;
}

void CCInters3d::print(std::ostream& os) const
{
    printFrame(os, *this, cv[0], cv[1], notout, ci, cj, unSet);
    pints.print(os);
    intFunTab.print(os);
    os << "\n";
}

std::ostream& operator<<(std::ostream& os, const CCInters3d& c)
{
    printFrame(os, c, c.cv[0], c.cv[1], c.notout, c.ci, c.cj, c.unSet);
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
    if (!unSet) return stRefused;
    unSet = 0;
    if (notout && !Poxable3d::bBoxOverlap(*cv[0], *cv[1])) return stIntersFailed;
    const int k0 = findIndex(*cv[0]), k1 = findIndex(*cv[1]);
    if (k0 > k1) {
        ci = 1;
        cj = 0;
    } else {
        ci = 0;
        cj = 1;
    }
    // The tables are filled by the kernel's start-up; a process that has
    // not run it gets them filled here.
    if (!intFunTab(k0, k1)) initFunTab();
    return (this->*intFunTab(k0, k1))();
}

Status CCInters3d::getPt(int i, CC3Pt& out) const { return readOne(unSet, pints, i, out); }
Status CCInters3d::getPts(List<CC3Pt>& out, int append) const { return readAll(unSet, pints, out, append); }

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
    return ccGenGen(cv, notout, pints);
}

Status CCInters3d::handleOverlap(int random) { return findOverlaps(cv, pints, random); }

// ---------------------------------------------------------------- CCIntersUV

CCIntersUV::CCIntersUV(const ParamCvUV& c0, const ParamCvUV& c1, int n)
    : cv{&c0, &c1}, notout(n), ci(0), cj(1), unSet(1), pints(8)
{
}
CCIntersUV::CCIntersUV(const CCIntersUV& o)
    : cv{o.cv[0], o.cv[1]}, notout(o.notout), ci(o.ci), cj(o.cj), unSet(o.unSet), pints(o.pints)
{
}
CCIntersUV& CCIntersUV::operator=(const CCIntersUV& o)
{
    cv[0] = o.cv[0];
    cv[1] = o.cv[1];
    notout = o.notout;
    ci = o.ci;
    cj = o.cj;
    unSet = o.unSet;
    pints = o.pints;
    return *this;
}

void CCIntersUV::print(std::ostream& os) const
{
    printFrame(os, *this, cv[0], cv[1], notout, ci, cj, unSet);
    pints.print(os);
    intFunTab.print(os);
    os << "\n";
}

Status CCIntersUV::calc()
{
    if (!unSet) return stRefused;
    unSet = 0;
    if (notout && !ParamCvUV::bBoxOverlap(*cv[0], *cv[1])) return stIntersFailed;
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
    const int k0 = findIndex(*cv[0]), k1 = findIndex(*cv[1]);
    if (k0 > k1) {
        ci = 1;
        cj = 0;
    } else {
        ci = 0;
        cj = 1;
    }
    // The tables are filled by the kernel's start-up; a process that has
    // not run it gets them filled here.
    if (!intFunTab(k0, k1)) initFunTab();
    return (this->*intFunTab(k0, k1))();
}

Status CCIntersUV::getPt(int i, CCUVPt& out) const { return readOne(unSet, pints, i, out); }
Status CCIntersUV::getPts(List<CCUVPt>& out, int append) const { return readAll(unSet, pints, out, append); }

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

// Line pairs in the parameter plane: the generic routine until the closed
// forms are in.
Status CCIntersUV::intLnLn() { return intGenGen(); }
Status CCIntersUV::intLnArc() { return intGenGen(); }
