// Knot-vector unification of control-point curves and of a surface's v
// direction with a curve.
#include "kernel/nurbs/knot_unify.h"

#include <cmath>

#include "containers/plist.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/box.h"
#include "kernel/base/what.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_cv_dat.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/nurbs/cpnt_srf_dat.h"
#include "kernel/nurbs/degree_elev.h"
#include "kernel/nurbs/knot_insert.h"
#include "kernel/nurbs/nurbs_span.h"
#include "kernel/surfaces/plim_transfer.h"

void unifKnots(Array<double>& k1, int deg, Array<double>& k2, List<double>& l1, List<double>& l2)
{
    const int n1 = k1.length(), n2 = k2.length();
    if (n1 < 2 || n2 < 2) return;
    const double f1 = k1[0], e1 = k1[n1 - 1], f2 = k2[0], e2 = k2[n2 - 1];
    if (f1 != f2 || e1 != e2) {
        const double m = (e2 - f2) / (e1 - f1);
        for (int i = 0; i < n1; ++i) {
            if (i < deg) k1[i] = f2;
            else if (i >= n1 - deg) k1[i] = e2;
            else k1[i] = f2 + m * (k1[i] - f1);
        }
    }
    const double eps = Zoda::epsP, erB = Zoda::erBP;
    const double tol = std::fmax(erB * (std::fabs(k2[0]) + 1.0), eps * (erB + 1.0));
    int a = deg, b = deg;
    const int endA = n2 - deg, endB = n1 - deg;
    while (a < endA && b < endB) {
        const double A = k2[a], B = k1[b];
        const double d = std::fabs(A - B);
        if (d < tol && k2[a - 1] <= B + tol + eps && k2[a + 1] >= B - tol - eps) {
            int ra = a;
            while (ra < n2 && k2[ra] == A) ++ra;
            int rb = b;
            while (rb < n1 && k1[rb] == B) ++rb;
            const double F = ra < n2 ? k2[ra] : A, G = rb < n1 ? k1[rb] : B;
            if (d < std::fabs(F - B) && d < std::fabs(G - A)) {
                for (int i = a; i < ra; ++i) k2[i] = B;
                ++a;
                ++b;
                continue;
            }
        }
        if (A < B) {
            l2.append(A);
            ++a;
        } else {
            l1.append(B);
            ++b;
        }
    }
    while (a < n2 && b < n1 && k2[a] < k1[b]) l2.append(k2[a++]);
    while (a < n2 && b < n1 && k1[b] < k2[a]) l1.append(k1[b++]);
}

void CPntCv3d::unif(CPntCv3d& a, CPntCv3d& b)
{
    if (b.isTrimmed()) b.trimCPnts(b.t0(), b.t1());
    while (a.n() < b.n()) gkCPntEnhDeg(a);
    while (b.n() < a.n()) gkCPntEnhDeg(b);
    CPntCvDat3d* ra = const_cast<CPntCvDat3d*>(a.data());
    CPntCvDat3d* rb = const_cast<CPntCvDat3d*>(b.data());
    AuxStorage_removeAll(&a);
    AuxStorage_removeAll(&b);
    a.dropEvalData();
    b.dropEvalData();
    nurbsSpanForget(ra);
    nurbsSpanForget(rb);
    List<double> toA, toB;
    unifKnots(rb->knots, rb->deg, ra->knots, toA, toB);
    if (toA.length()) rcinsert(ra->knots, toA, ra->deg, ra->pol, ra->w);
    if (toB.length()) rcinsert(rb->knots, toB, rb->deg, rb->pol, rb->w);
    ra->narc = gkCPntCalcNArc(ra->deg, ra->knots);
    rb->narc = ra->narc;
    b.trim(b.knotsInterval());
}

// ---------------------------------------------------------------- surfaces

void CPntSrf::unifU(CPntSrf& a, CPntSrf& b) { unifDirs(a, 0, b, 0); }
void CPntSrf::unifV(CPntSrf& a, CPntSrf& b) { unifDirs(a, 1, b, 1); }
void CPntSrf::unifUV(CPntSrf& a, CPntSrf& b) { unifDirs(a, 0, b, 1); }
void CPntSrf::unifVU(CPntSrf& a, CPntSrf& b) { unifDirs(a, 1, b, 0); }

void CPntSrf::unifDirs(CPntSrf& a, int dirA, CPntSrf& b, int dirB)
{
    if (b.isTrimmed()) b.trimCPnts(b.domain(), 1);
    auto deg = [](const CPntSrf& s, int dir) { return dir ? s.nV() : s.nU(); };
    auto raise = [](CPntSrf& s, int dir) { dir ? s.enhDegV() : s.enhDegU(); };
    if (deg(a, dirA) < deg(b, dirB))
        while (deg(a, dirA) < deg(b, dirB)) raise(a, dirA);
    else
        while (deg(b, dirB) < deg(a, dirA)) raise(b, dirB);
    a.dropEvalData();
    b.dropEvalData();
    AuxStorage_removeAll(&a);
    AuxStorage_removeAll(&b);
    CPntSrfDat* ra = a.dataP;
    CPntSrfDat* rb = b.dataP;
    Array<double>& ka = dirA ? ra->knots_v : ra->knots_u;
    Array<double>& kb = dirB ? rb->knots_v : rb->knots_u;
    const int d = deg(a, dirA);
    List<double> toA, toB;
    unifKnots(kb, d, ka, toA, toB);
    if (toA.length()) {
        if (dirA) rcinsertV(ka, toA, d, ra->pol, ra->w);
        else rcinsertU(ka, toA, d, ra->pol, ra->w);
    }
    if (toB.length()) {
        if (dirB) rcinsertV(kb, toB, d, rb->pol, rb->w);
        else rcinsertU(kb, toB, d, rb->pol, rb->w);
    }
    const int narc = gkCPntCalcNArc(d, ka);
    (dirA ? ra->narc_v : ra->narc_u) = narc;
    (dirB ? rb->narc_v : rb->narc_u) = narc;
    // b's range of that direction follows its knots; its trimmed domain is
    // taken off and put back on the new domain.
    const Box2d old = b.domain();
    PList<PList<ParamCvUV*>*> loops;
    if (b.isPlim()) plimToLoopLists(b, loops);
    const double k0 = kb[0], k1 = kb[kb.length() - 1];
    b.domain(dirB ? Box2d(old.u0(), old.u1(), k0, k1) : Box2d(k0, k1, old.v0(), old.v1()));
    if (loops.length()) plimFromLoopLists(b, old, loops, nullptr);
    b.setMaskBBox(smbMaskAndBox);
    a.setMaskBBox(smbMaskAndBox);
}
