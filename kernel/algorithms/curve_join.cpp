#include "kernel/algorithms/curve_join.h"
#include "kernel/algorithms/offset_curve.h"

#include <cmath>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/line3d.h"
#include "kernel/geom/cc_entry.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/degree_elev.h"

namespace {

// The side of the hint P against the curve: +1 or -1; t and F the foot.
Status sideOf(const ParamCv3d& C, const Pt3d& P, const Vers3d& N, int& s, double& t, Pt3d& F)
{
    Status st = C.proj(P, t, F, 1, 0);
    if (st != stOk && st != stProjOutside)
        return st;
    Pt3d Q;
    Vect3d T;
    st = C.eval(t, Q, T);
    if (st != stOk)
        return st;
    s = 1;
    if (!(P == Q)) {
        Vect3d a, b;
        if (unit(P - Q, a) == stOk && unit(T, b) == stOk)
            s = dot(a, cross(b, N)) > 0.0 ? 1 : -1;
    }
    return stOk;
}

// The intersection of a and b nearest to P: 10005 when they do not meet.
Status nearestInters(const ParamCv3d& a, const ParamCv3d& b, const Pt3d& P, CC3Pt& out)
{
    List<CC3Pt> pts;
    const Status st = ccInters(a, b, 0, pts);
    if (st != stOk)
        return st;
    if (pts.length() == 0)
        return stIntersFailed;
    int best = 0;
    for (int i = 1; i < pts.length(); ++i)
        if (sqdist(pts[i].pt, P) < sqdist(pts[best].pt, P))
            best = i;
    out = pts[best];
    return stOk;
}

struct Held {
    ParamCv3d* p = nullptr;
    ~Held()
    {
        if (p)
            What::delIfUnusd(p);
    }
};

// The offsets of C1 by d1 and of C2 by d2 towards the side of P.
Status sideOffsets(const ParamCv3d& C1, const ParamCv3d& C2, const Pt3d& P, const Vers3d& N, double d1, double d2,
                   int mode, Held& O1, Held& O2)
{
    int s1 = 1, s2 = 1;
    double t = 0.0;
    Pt3d F;
    Status st = sideOf(C1, P, N, s1, t, F);
    if (st == stOk)
        st = sideOf(C2, P, N, s2, t, F);
    if (st == stOk)
        st = gkOffsetCurve(&C1, N, s1 * d1, O1.p, mode);
    if (st == stOk)
        st = gkOffsetCurve(&C2, N, s2 * d2, O2.p, mode);
    if (st == stOk && (!O1.p || !O2.p))
        st = stFailure;
    return st;
}

} // namespace

namespace {

// The foot parameter of P on c within its domain (status 0), else the
// nearer domain end of the unrestricted foot.
double footOrEnd(const ParamCv3d& c, const Pt3d& P)
{
    double t = 0.0;
    Pt3d F;
    c.proj(P, t, F, 0, 0);
    return t < c.t0() ? c.t0() : c.t1();
}

} // namespace

Status gkCrvGap(const ParamCv3d* A, const ParamCv3d* B, double& gap, Pt3d* const pts)
{
    gap = 0.0;
    if (!A || !B)
        return stFailure;
    ParamCv3d* a = static_cast<ParamCv3d*>(A->clone(0));
    ParamCv3d* b = static_cast<ParamCv3d*>(B->clone(0));
    What::initObj(a);
    What::initObj(b);
    Status res = stSingular;
    auto measure = [&](const Pt3d& P, const Pt3d& F) {
        const double d = std::sqrt(sqdist(P, F));
        if (d > gap) {
            gap = d;
            if (pts) {
                pts[0] = P;
                pts[1] = F;
            }
        }
        res = stOk;
    };
    Pt3d S, E, A0, A1, F;
    getEnds(*B, S, E);
    getEnds(*A, A0, A1);
    double tS = 0.0, tE = 0.0;
    const bool okS = a->proj(S, tS, F, 1, 0) == stOk, okE = a->proj(E, tE, F, 1, 0) == stOk;
    ParamCv3d* sampled = a;
    ParamCv3d* ref = b;
    double lo = tS, hi = tE;
    if (!okS || !okE) {
        double t0 = 0.0, t1 = 0.0;
        Pt3d F0, F1;
        const bool ok0 = b->proj(A0, t0, F0, 1, 0) == stOk, ok1 = b->proj(A1, t1, F1, 1, 0) == stOk;
        if (ok0)
            measure(A0, F0);
        if (ok1)
            measure(A1, F1);
        if (ok0 && ok1) {
            sampled = b;
            ref = a;
            lo = t0;
            hi = t1;
        } else if (okS || okE) {
            lo = okS ? tS : footOrEnd(*a, S);
            hi = okE ? tE : footOrEnd(*a, E);
        } else if (!ok0 && !ok1) {
            lo = a->t0();
            hi = a->t1();
        } else {
            sampled = b;
            ref = a;
            lo = ok0 ? t0 : footOrEnd(*b, A0);
            hi = ok1 ? t1 : footOrEnd(*b, A1);
        }
    }
    if (isCoinc(lo, hi)) {
        if (a->isClosed() || b->isClosed()) {
            lo = sampled->t0();
            hi = sampled->t1();
        } else {
            What::deleteObj(a);
            What::deleteObj(b);
            return stSingular;
        }
    }
    if (lo > hi)
        std::swap(lo, hi);
    sampled->trim(lo, hi);
    const int n = std::max(1, sampled->nPtTab(pcnShapeTest));
    Pt3d R0, R1;
    getEnds(*ref, R0, R1);
    for (int m = 0; m <= n; ++m) {
        Pt3d P, Q;
        double t = 0.0;
        if (sampled->eval(lo + m * (hi - lo) / n, P) != stOk)
            continue;
        if (ref->proj(P, t, Q, 1, 0) == stOk)
            measure(P, Q);
        else if (m == 0 || m == n)
            measure(P, sqdist(P, R0) < sqdist(P, R1) ? R0 : R1);
    }
    What::deleteObj(a);
    What::deleteObj(b);
    return res;
}

Status gkCurvesFillet(const ParamCv3d* C1, const ParamCv3d* C2, const Pt3d& P, double r, const Vers3d& N,
                      Arc3d* const arc, double& t1, double& t2, int mode)
{
    if (!C1 || !C2 || !arc)
        return stFailure;
    Held O1, O2;
    Status st = sideOffsets(*C1, *C2, P, N, r, r, mode, O1, O2);
    CC3Pt M;
    if (st == stOk)
        st = nearestInters(*O1.p, *O2.p, P, M);
    Pt3d Q1, Q2;
    if (st == stOk) {
        st = C1->proj(M.pt, t1, Q1, 1, 0);
        if (st == stProjOutside)
            st = stOk;
    }
    if (st == stOk) {
        st = C2->proj(M.pt, t2, Q2, 1, 0);
        if (st == stProjOutside)
            st = stOk;
    }
    if (st != stOk)
        return st;
    Vers3d n = N;
    Vect3d c;
    if (unit(cross(Q1 - M.pt, Q2 - M.pt), c) == stOk && dot(c, N) < 0.0)
        n = -N;
    return Arc3d::arcCen2PtsRad(arc, Q1, Q2, M.pt, n, r);
}

Status gkCurvesChamfer(const ParamCv3d* C1, const ParamCv3d* C2, Pt3d& P, double d1, double d2, const Vers3d& N,
                       Line3d* const line, double& t1, double& t2)
{
    if (!C1 || !C2 || !line)
        return stFailure;
    Held O1, O2;
    Status st = sideOffsets(*C1, *C2, P, N, d1, d2, 1, O1, O2);
    CC3Pt X, H1, H2;
    if (st == stOk)
        st = nearestInters(*O1.p, *O2.p, P, X);
    if (st == stOk) {
        P = X.pt;
        st = nearestInters(*C1, *O2.p, P, H1);
    }
    if (st == stOk)
        st = nearestInters(*C2, *O1.p, P, H2);
    if (st != stOk)
        return st;
    t1 = H1.u[0];
    t2 = H2.u[0];
    *line = Line3d(H1.pt, H2.pt, Zoda::epsP, 0.0);
    return stOk;
}

namespace {

// The joined NURBS curve of R (length L) and C (length lc), or null with st.
CPntCv3d* joinNurbs(const ParamCv3d& R, const ParamCv3d& C, double L, double lc, double tol, Status& st, int& contacts)
{
    CPntCv3d* N1 = R.convToNurbs(tol, st, 0, 1024, nullptr);
    if (st != stOk || !N1) {
        if (N1)
            What::delIfUnusd(N1);
        return nullptr;
    }
    CPntCv3d* N2 = C.convToNurbs(tol, st, 0, 1024, nullptr);
    if (st != stOk || !N2) {
        What::delIfUnusd(N1);
        if (N2)
            What::delIfUnusd(N2);
        return nullptr;
    }
    What::initObj(N1);
    What::initObj(N2);
    while (N1->n() < N2->n())
        gkCPntEnhDeg(*N1);
    while (N2->n() < N1->n())
        gkCPntEnhDeg(*N2);
    Array<Pt3d> p1, p2;
    N1->getCtrlPts(p1);
    N2->getCtrlPts(p2);
    const Pt3d &a0 = p1[0], &a1 = p1[p1.length() - 1], &b0 = p2[0], &b1 = p2[p2.length() - 1];
    const bool c1 = a1 == b0, c2 = a1 == b1, c3 = a0 == b0, c4 = a0 == b1;
    contacts = c1 + c2 + c3 + c4;
    int kept = c4 ? 4 : c3 ? 3 : c2 ? 2 : c1 ? 1 : 0;
    CPntCv3d* res = nullptr;
    if (contacts == 0) {
        st = stChainNoEnds;
    } else {
        if (contacts == 1) {
            if (kept == 2 || kept == 4)
                N2->reverse();
            if (kept == 3 || kept == 4)
                N1->reverse();
        } else if (contacts == 2 && c2 && c3) {
            N2->reverse();
        }
        N1->getCtrlPts(p1);
        N2->getCtrlPts(p2);
        const int n = N1->n(), K1 = p1.length(), K2 = p2.length();
        Array<Pt3d> pts(K1 + K2 - 1);
        for (int i = 0; i < K1; ++i)
            pts[i] = p1[i];
        for (int i = 1; i < K2; ++i)
            pts[K1 - 1 + i] = p2[i];
        Array<double> w1, w2;
        const bool r1 = N1->getWeights(w1), r2 = N2->getWeights(w2);
        Array<double> w;
        if (r1 || r2) {
            w = Array<double>(K1 + K2 - 1);
            for (int i = 0; i < K1; ++i)
                w[i] = r1 ? w1[i] : 1.0;
            const double f = r2 ? (r1 ? w1[K1 - 1] : 1.0) / w2[0] : 1.0;
            for (int i = 1; i < K2; ++i)
                w[K1 - 1 + i] = r2 ? w2[i] * f : (r1 ? w1[K1 - 1] : 1.0);
        }
        Array<double> k1, k2;
        N1->getKnots(k1);
        N2->getKnots(k2);
        Array<double> k(k1.length() + k2.length() - n);
        const double s1 = k1[k1.length() - 1] - k1[0];
        const double f1 = s1 < Zoda::epsP ? 1.0 : L / s1;
        for (int i = 0; i < k1.length(); ++i)
            k[i] = (k1[i] - k1[0]) * f1;
        const double X = k[K1 - 1];
        const double s2 = k2[k2.length() - 1] - k2[0];
        const double f2 = s2 < Zoda::epsP ? 1.0 : lc / s2;
        for (int i = n; i < k2.length(); ++i)
            k[k1.length() + i - n] = X + (k2[i] - k2[0]) * f2;
        res = new CPntCv3d(static_cast<short>(n), pts, k, (r1 || r2) ? &w : nullptr);
    }
    What::deleteObj(N1);
    What::deleteObj(N2);
    return res;
}

} // namespace

ParamCv3d* gkCvsJoin(PList<ParamCv3d*> cvs, Status& st, int& contacts, double tol)
{
    st = stOk;
    contacts = 0;
    if (cvs.length() == 0)
        return nullptr;
    ParamCv3d* first = cvs[0];
    ParamCv3d* R = first;
    double L = R->length();
    auto replace = [&](ParamCv3d* n) {
        if (R != first)
            What::delIfUnusd(R);
        R = n;
    };
    for (int i = 1; i < cvs.length(); ++i) {
        ParamCv3d* C = cvs[i];
        contacts = 0;
        const double lc = C->length();
        if (C->isDerivedFrom(clLine3d) && R->isDerivedFrom(clLine3d)) {
            Pt3d C0, C1, R0, R1;
            Vect3d dc, dr;
            const double a = std::max(C->error() / lc, R->error() / L);
            if ((st = getEnds(*C, C0, C1)) != stOk || (st = getEnds(*R, R0, R1)) != stOk) {
                replace(nullptr);
                return nullptr;
            }
            if (unit(C1 - C0, dc) == stOk && unit(R1 - R0, dr) == stOk && cross(dc, dr).sqnorm() < a * a) {
                ParamCv3d* n = nullptr;
                if (R1 == C1)
                    n = new Line3d(R0, C0, Zoda::epsP, 0.0);
                else if (R1 == C0)
                    n = new Line3d(R0, C1, Zoda::epsP, 0.0);
                else if (R0 == C1)
                    n = new Line3d(R1, C0, Zoda::epsP, 0.0);
                else if (R0 == C0)
                    n = new Line3d(R1, C1, Zoda::epsP, 0.0);
                if (!n) {
                    // Collinear lines that do not touch do not form a chain.
                    st = stChainNoEnds;
                    replace(nullptr);
                    return nullptr;
                }
                replace(n);
                L += lc;
                contacts = 1;
                continue;
            }
        }
        CPntCv3d* J = joinNurbs(*R, *C, L, lc, tol, st, contacts);
        if (!J) {
            replace(nullptr);
            return nullptr;
        }
        replace(J);
        L += lc;
    }
    return R;
}
