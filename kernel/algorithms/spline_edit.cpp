// Editing of interpolating splines: the curve is resampled at its
// interpolation parameters, the points are changed (inserted, cut away,
// extended or joined with another curve's samples) and interpolated again.
#include "kernel/algorithms/spline_edit.h"

#include <algorithm>
#include <cmath>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/algorithms/spline_interp.h"
#include "kernel/base/classes.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/geom.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/surfaces/srf_utils.h"

namespace {

constexpr double kErB = 9.5367431640625e-07;

template <class P> struct Ed;
template <> struct Ed<Pt3d> {
    using V = Vect3d;
    using Dir = Vers3d;
    using Cv = ParamCv3d;
    using Spl = CPntCv3d;
    using Arc = Arc3d;
    static constexpr Classes cl = clCPntCv3d;
};
template <> struct Ed<Pt2d> {
    using V = Vect2d;
    using Dir = Vers2d;
    using Cv = ParamCv2d;
    using Spl = CPntCv2d;
    using Arc = Arc2d;
    static constexpr Classes cl = clCPntCv2d;
};

template <class C> void release(C* c)
{
    if (c) What::deleteObj(c);
}

template <class P> typename Ed<P>::Spl* cloneSpl(const typename Ed<P>::Spl& s)
{
    return static_cast<typename Ed<P>::Spl*>(s.clone(0));
}

// A copy of s whose data is cut to [a, b].
template <class P> typename Ed<P>::Spl* cutCopy(const typename Ed<P>::Spl& s, double a, double b)
{
    using Spl = typename Ed<P>::Spl;
    Spl* c = cloneSpl<P>(s);
    if (c->trim(a, b) != stOk) {
        release(c);
        return nullptr;
    }
    Status st = stOk;
    Spl* r = c->convToNurbs(0.0, st, 0, 1 << 30, nullptr);
    release(c);
    if (st != stOk) {
        release(r);
        return nullptr;
    }
    return r;
}

template <class P> typename Ed<P>::Spl* degenerate(const P& p)
{
    Array<P> two(2);
    two[0] = p, two[1] = p;
    return new typename Ed<P>::Spl(two);
}

// Interpolation through pts on knots k with end derivatives; null with the
// status when it fails.
template <class P>
typename Ed<P>::Spl* interpolate(const List<P>& pts, Array<double>& k, const typename Ed<P>::V& d0,
                                 const typename Ed<P>::V& d1, Status& st)
{
    Array<P> ctrl(pts.length() + 2);
    st = gkSpline(pts, k, ctrl, &d0, &d1);
    if (st != stOk) return nullptr;
    return new typename Ed<P>::Spl(3, ctrl, k, nullptr);
}

template <class P>
typename Ed<P>::Cv* addPoint(const typename Ed<P>::Spl& S, double t, Status& st, int cut, int side, const P* pt)
{
    using V = typename Ed<P>::V;
    using Spl = typename Ed<P>::Spl;
    st = stOk;
    const double I0 = S.t0(), I1 = S.t1();
    if (cut && !pt && I0 <= t && t <= I1) {
        if (side ? t >= I1 : t <= I0) {
            // The cut keeps a single point.
            P p;
            S.evalCore(t, &p, nullptr, nullptr);
            st = stNoSolution;
            return degenerate(p);
        }
        Spl* r = side ? cutCopy<P>(S, t, I1) : cutCopy<P>(S, I0, t);
        if (!r) st = stFailure;
        return r;
    }
    const double g = (std::fabs(t) + 1.0) * kErB;
    Array<double> K;
    S.getKnots(K);
    const int nk = K.length();
    if (S.n() != 3 || nk < 6) {
        st = stFailure;
        return nullptr;
    }
    int pos = -1;
    bool placed = false, extension = false;
    double lo = I0, hi = I1;
    for (int i = 3; i <= nk - 3 && !placed; ++i) {
        if (std::fabs(K[i - 1] - t) <= g) {
            if (i > 3) {
                K[i - 1] = t;
                placed = true;
                break;
            }
            if (!cut || side == 1) return cloneSpl<P>(S);
            P p0;
            S.evalCore(I0, &p0, nullptr, nullptr);
            st = stNoSolution;
            return degenerate(p0);
        }
        if (K[i - 1] < t - g && t + g < K[i]) {
            pos = i;
            placed = true;
        }
    }
    if (!placed) {
        const double last = K[nk - 3];
        if (std::fabs(t - last) <= g) {
            if (!cut || side == 0) return cloneSpl<P>(S);
            P p1;
            S.evalCore(I1, &p1, nullptr, nullptr);
            st = stNoSolution;
            return degenerate(p1);
        }
        if (lowerThan(t, K[2])) {
            K[0] = K[1] = t;
            pos = 2;
            lo = t;
            extension = true;
        } else if (greaterThan(t, last)) {
            K[nk - 2] = K[nk - 1] = t;
            pos = nk - 2;
            hi = t;
            extension = true;
        } else {
            st = stFailure;
            return nullptr;
        }
    }
    if (pos >= 0) K.insert(pos, t);
    V d0, d1;
    P q;
    double a0 = I0, a1 = I1;
    if (cut && !extension) {
        List<double> kn;
        if (side) {
            kn.append(t), kn.append(t), kn.append(t);
            for (int i = 0; i < K.length(); ++i)
                if (K[i] > t) kn.append(K[i]);
            lo = a0 = t;
        } else {
            for (int i = 0; i < K.length(); ++i)
                if (K[i] < t) kn.append(K[i]);
            kn.append(t), kn.append(t), kn.append(t);
            hi = a1 = t;
        }
        K.resize(kn.length());
        for (int i = 0; i < kn.length(); ++i) K[i] = kn[i];
    }
    if (S.evalCore(a0, &q, &d0, nullptr) != stOk || S.evalCore(a1, &q, &d1, nullptr) != stOk) {
        st = stNoConvergence;
        return nullptr;
    }
    List<P> pts;
    for (int i = 2; i + 2 < K.length(); ++i) {
        const double u = K[i];
        if (pt && std::fabs(u - t) <= g) {
            pts.append(*pt);
            continue;
        }
        P p;
        if (S.evalCore(u, &p, nullptr, nullptr) != stOk) {
            st = stNoConvergence;
            return nullptr;
        }
        pts.append(p);
    }
    Spl* r = interpolate(pts, K, d0, d1, st);
    if (!r) return nullptr;
    if ((lo > r->t0() || hi < r->t1()) && lo < hi) r->trim(lo, hi);
    return r;
}

template <class P> double norm2(const typename Ed<P>::V& v) { return std::sqrt(dot(v, v)); }

// Points as 3D points for lengths: 3D points as they are, plane points on
// the surface when one is given (else in the plane).
Pt3d image(const Pt3d& p, const ParamSrf*) { return p; }
Pt3d image(const Pt2d& p, const ParamSrf* srf)
{
    Pt3d q(p.x, p.y, 0.0);
    if (srf) srf->evalCore(p, &q, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return q;
}

// Length of the polyline through the images of the spline at its
// interpolation parameters K[2] .. K[nk - 3].
template <class P> double polyLength(const typename Ed<P>::Spl& c, const Array<double>& K, const ParamSrf* srf)
{
    double L = 0.0;
    Pt3d prev;
    for (int i = 2; i <= K.length() - 3; ++i) {
        P p;
        c.evalCore(K[i], &p, nullptr, nullptr);
        const Pt3d q = image(p, srf);
        if (i > 2) L += (q - prev).norm();
        prev = q;
    }
    return L;
}

// Length of the image of the straight segment from a along d (unit) of
// length e.
template <class P>
double segImageLength(const P& a, const typename Ed<P>::V& d, double e, const ParamSrf* srf)
{
    if (!srf) return e;
    double L = 0.0;
    Pt3d prev = image(a, srf);
    for (int i = 1; i <= 64; ++i) {
        const Pt3d q = image(P(a + d * (e * i / 64.0)), srf);
        L += (q - prev).norm();
        prev = q;
    }
    return L;
}

template <class P>
typename Ed<P>::Cv* extend(const typename Ed<P>::Cv& S0, int end, double e, Status& st, gkExtSplineMode m,
                           const ParamSrf* srf)
{
    using V = typename Ed<P>::V;
    using Spl = typename Ed<P>::Spl;
    using Arc = typename Ed<P>::Arc;
    st = stOk;
    if (!S0.isDerivedFrom(Ed<P>::cl)) {
        st = stFailure;
        return nullptr;
    }
    const Spl& S = static_cast<const Spl&>(S0);
    if (e <= S.error()) return cloneSpl<P>(S);
    Spl* W = S.isTrimmed() ? cutCopy<P>(S, S.t0(), S.t1()) : cloneSpl<P>(S);
    if (!W) {
        st = stFailure;
        return nullptr;
    }
    if (end) W->reverse();
    const double t0 = W->t0(), t1 = W->t1();
    Array<double> K;
    W->getKnots(K);
    const int nk = K.length();
    const int n = W->na() + 1;
    P Pe;
    V d1e, endDer;
    if (W->evalCore(t1, &Pe, &d1e, nullptr) != stOk || !(norm2<P>(d1e) > 0.0)) {
        release(W);
        st = stNoConvergence;
        return nullptr;
    }
    // On a surface the decisions take lengths on the surface.
    const double L = srf ? polyLength<P>(*W, K, srf) : W->length();
    if (srf && isAngU(*srf) && std::fabs(d1e[1]) < Geom::angTol() * norm2<P>(d1e)) e = std::min(e, 2.0 * M_PI);
    const double e3 = segImageLength<P>(Pe, d1e / norm2<P>(d1e), e, srf);
    const double err = srf ? srf->error() : W->error();
    if (W->n() != 3 || nk < 6 || !(L > 0.0) || L * 1023.0 / n < e3) {
        release(W);
        st = stFailure;
        return nullptr;
    }
    const int k = int(e3 * n / L);
    const int c = k + 1;
    const double s = e / c, s3 = e3 / c;
    const double h = std::max(L / 30.0, s3);
    // Resampled interpolation parameters.
    List<double> N;
    N.append(K[0]), N.append(K[1]);
    for (int j = 2; j <= nk - 4; ++j) {
        N.append(K[j]);
        const double span = K[j + 1] - K[j];
        const int r = std::max(0, int((span - h / 2) / h));
        for (int q = 1; q <= r; ++q) N.append(K[j] + q * span / (r + 1));
    }
    N.append(K[nk - 3]);
    const int T = N.length() - 2;
    // Three points near the end.
    const double b = 0.7 * t1 + 0.3 * t0;
    P A3[3];
    if (W->np() < 5 || K[nk - 5] <= b) {
        W->evalCore(b, &A3[0], nullptr, nullptr);
        W->evalCore((b + t1) / 2, &A3[1], nullptr, nullptr);
        W->evalCore(t1, &A3[2], nullptr, nullptr);
    } else {
        for (int i = 0; i < 3; ++i) W->evalCore(K[nk - 5 + i], &A3[i], nullptr, nullptr);
    }
    if (s3 / L * 100.0 < 0.25 || (c == 1 && m == extSplCircle && 2.0 * err >= s3)) m = extSplLine;
    List<P> ext;
    if (m == extSplCircle) {
        Arc arc;
        if (Arc::arc3Pts(&arc, A3[0], A3[2], A3[1]) != stOk) {
            m = extSplLine;
        } else {
            const double R = arc.radius();
            P p;
            V d;
            for (int q = 1; q <= c; ++q) {
                arc.evalCore(arc.t1() + q * s / R, &p, &d, nullptr);
                ext.append(p);
            }
            endDer = d * (norm2<P>(d1e) / norm2<P>(d));
        }
    }
    if (m == extSplLine) {
        const V u = d1e / norm2<P>(d1e);
        for (int q = 1; q <= c; ++q) ext.append(Pe + u * (q * s));
        endDer = d1e;
    } else if (m == extSplNatural) {
        const double d = norm2<P>(d1e);
        P p;
        for (int q = 1; q <= c; ++q) {
            W->evalCore(t1 + q * s / d, &p, nullptr, nullptr);
            ext.append(p);
        }
        W->evalCore(t1 + c * s / d, &p, &endDer, nullptr);
    }
    List<P> pts;
    for (int j = 2; j <= T + 1; ++j) {
        P p;
        W->evalCore(N[j], &p, nullptr, nullptr);
        pts.append(p);
    }
    for (int q = 0; q < c; ++q) pts.append(ext[q]);
    auto chord = [&](int i, int j) { return (image(pts[i], srf) - image(pts[j], srf)).norm(); };
    const double r = (N[T + 1] - N[T]) / chord(T - 2, T - 1);
    for (int j = T + 2; j <= T + c + 1; ++j) N.append(N[j - 1] + r * chord(j - 3, j - 2));
    N.append(N.last()), N.append(N.last());
    Array<double> knots(N.length());
    for (int i = 0; i < N.length(); ++i) knots[i] = N[i];
    if (end) {
        const int last = knots.length() - 1;
        const double shift = knots[last] - knots[last - c - 2];
        for (int i = 0; i <= last; ++i) knots[i] -= shift;
    }
    V d0;
    P q0;
    W->evalCore(t0, &q0, &d0, nullptr);
    release(W);
    Spl* res = interpolate(pts, knots, d0, endDer, st);
    if (!res) return nullptr;
    if (end) res->reverse();
    return res;
}

template <class P>
typename Ed<P>::Cv* merge(const typename Ed<P>::Cv& A0, const typename Ed<P>::Cv& B, Status& st, int keep,
                          const ParamSrf* srf)
{
    using V = typename Ed<P>::V;
    using Dir = typename Ed<P>::Dir;
    using Spl = typename Ed<P>::Spl;
    if (!A0.isDerivedFrom(Ed<P>::cl)) {
        st = stFailure;
        return nullptr;
    }
    const Spl& A = static_cast<const Spl&>(A0);
    const double tA0 = A.t0(), tA1 = A.t1();
    Array<double> KA;
    A.getKnots(KA);
    const int nkA = KA.length();
    const int nA = A.na() + 1;
    double LA = A.length(), LB = B.length();
    if (srf) {
        // On a surface: the polyline through A's interpolation points and
        // the distance of B's end points, both on the surface.
        LA = polyLength<P>(A, KA, srf);
        P b0, b1;
        if (B.evalCore(B.t0(), &b0, nullptr, nullptr) != stOk || B.evalCore(B.t1(), &b1, nullptr, nullptr) != stOk) {
            st = stNoConvergence;
            return nullptr;
        }
        LB = (image(b1, srf) - image(b0, srf)).norm();
    }
    if (!(LA > 0.0) || !(LB > 0.0) || nkA < 6) {
        st = stFailure;
        return nullptr;
    }
    const double ratio = LB / LA;
    const int mB = int(nA * ratio + 1);
    const double tB0 = B.t0(), tB1 = B.t1();
    List<double> par;
    if (isSpline(B) && B.isDerivedFrom(Ed<P>::cl)) {
        Array<double> KB;
        static_cast<const Spl&>(B).getKnots(KB);
        par.append(tB0);
        for (int i = 2; i <= KB.length() - 3; ++i)
            if (greaterThan(KB[i], tB0) && lowerThan(KB[i], tB1)) par.append(KB[i]);
        par.append(tB1);
        if (par.length() < mB) {
            List<double> more;
            for (int i = 0; i + 1 < par.length(); ++i) more.append(par[i]), more.append(0.5 * (par[i] + par[i + 1]));
            more.append(par.last());
            par = more;
        }
    } else {
        for (int i = 0; i <= mB; ++i) par.append(i == mB ? tB1 : tB0 + i * (tB1 - tB0) / mB);
    }
    const int nb = par.length();
    List<P> bp;
    for (int i = 0; i < nb; ++i) {
        P p;
        if (B.evalCore(par[i], &p, nullptr, nullptr) != stOk) {
            st = stNoConvergence;
            return nullptr;
        }
        bp.append(p);
    }
    P As, Ae;
    V dAs, dAe, dBs, dBe;
    P tmp;
    if (A.evalCore(tA0, &As, &dAs, nullptr) != stOk || A.evalCore(tA1, &Ae, &dAe, nullptr) != stOk ||
        B.evalCore(tB0, &tmp, &dBs, nullptr) != stOk || B.evalCore(tB1, &tmp, &dBe, nullptr) != stOk) {
        st = stNoConvergence;
        return nullptr;
    }
    bool before = false, reversed = false;
    if (bp[0] == As)
        before = true, reversed = true;
    else if (bp[0] == Ae)
        before = false, reversed = false;
    else if (bp[nb - 1] == As)
        before = true, reversed = false;
    else if (bp[nb - 1] == Ae)
        before = false, reversed = true;
    else {
        st = stChainNoEnds;
        return nullptr;
    }
    Array<double> g(nb);
    for (int i = 0; i < nb; ++i) g[i] = (par[i] - par[0]) / (par[nb - 1] - par[0]);
    const double w = (tA1 - tA0) * ratio;
    List<P> pts;
    List<double> kn;
    // B's samples in the order of the merged curve, with their fractions.
    List<P> bo;
    List<double> go;
    for (int i = 0; i < nb; ++i) {
        const int j = reversed ? nb - 1 - i : i;
        bo.append(bp[j]);
        go.append(reversed ? 1.0 - g[j] : g[j]);
    }
    if (before) {
        kn.append(tA0 - w), kn.append(tA0 - w);
        for (int i = 0; i + 1 < nb; ++i) pts.append(bo[i]), kn.append(tA0 - w + w * go[i]);
        for (int i = 2; i < nkA; ++i) kn.append(KA[i]);
        for (int i = 2; i <= nkA - 3; ++i) {
            P p;
            A.evalCore(KA[i], &p, nullptr, nullptr);
            pts.append(p);
        }
    } else {
        for (int i = 0; i <= nkA - 4; ++i) kn.append(KA[i]);
        for (int i = 2; i < nkA - 3; ++i) {
            P p;
            A.evalCore(KA[i], &p, nullptr, nullptr);
            pts.append(p);
        }
        for (int i = 0; i < nb; ++i) pts.append(bo[i]), kn.append(tA1 + w * go[i]);
        kn.append(kn.last()), kn.append(kn.last());
    }
    Dir bd, ed;
    if (before) {
        ed = Dir(dAe);
        bd = reversed ? Dir(dBe * -1.0) : Dir(dBs);
    } else {
        bd = Dir(dAs);
        ed = reversed ? Dir(dBs * -1.0) : Dir(dBe);
    }
    Spl* r = nullptr;
    if (keep) {
        Array<double> knots(kn.length());
        for (int i = 0; i < kn.length(); ++i) knots[i] = kn[i];
        r = gkSpline(splCircle, splCircle, pts, knots, st, &bd, &ed, nullptr, nullptr);
    } else {
        r = gkSpline(splCircle, splCircle, pts, st, &bd, &ed);
    }
    if (!r) return nullptr;
    if (before && r->t1() > tA1 && r->t0() < tA1) r->trim(r->t0(), tA1);
    if (!before && r->t0() < tA0 && r->t1() > tA0) r->trim(tA0, r->t1());
    return r;
}

}  // namespace

ParamCv3d* gkSplineAddPoint(const CPntCv3d& s, double t, Status& st, int cut, int side, Pt3d* pt)
{
    return addPoint<Pt3d>(s, t, st, cut, side, pt);
}
ParamCv2d* gkSplineAddPoint(const CPntCv2d& s, double t, Status& st, int cut, int side, Pt2d* pt, const ParamSrf*)
{
    return addPoint<Pt2d>(s, t, st, cut, side, pt);
}

ParamCv3d* gkSplineExtend(const ParamCv3d& s, int end, double e, Status& st, int, gkExtSplineMode mode)
{
    return extend<Pt3d>(s, end, e, st, mode, nullptr);
}
ParamCv2d* gkSplineExtend(const ParamCv2d& s, int end, double e, Status& st, int, gkExtSplineMode mode,
                          const ParamSrf* srf)
{
    return extend<Pt2d>(s, end, e, st, mode, srf);
}

ParamCv3d* gkSplineMerge(const ParamCv3d& a, const ParamCv3d& b, Status& st, int keepParams)
{
    return merge<Pt3d>(a, b, st, keepParams, nullptr);
}
ParamCv2d* gkSplineMerge(const ParamCv2d& a, const ParamCv2d& b, Status& st, int keepParams, const ParamSrf* srf)
{
    return merge<Pt2d>(a, b, st, keepParams, srf);
}

namespace {

// The 2D result on the UV curve's surface (error the larger of the
// surface's and the curve's); null, with the result released, for any
// non-zero status.
ParamCvUV* onSurface(ParamCv2d* r, Status st, const ParamCvUV& c)
{
    if (st != stOk) {
        if (r) What::deleteObj(r);
        return nullptr;
    }
    if (!r) return nullptr;
    return new ParamCvUV(r, c.srf(), std::max<double>(c.srf()->error(), c.error()));
}

const CPntCv2d* splineOf(const ParamCvUV& c)
{
    const ParamCv2d* c2 = c.cv2d();
    return c2 && c2->isDerivedFrom(clCPntCv2d) ? static_cast<const CPntCv2d*>(c2) : nullptr;
}

}  // namespace

ParamCvUV* gkSplineAddPoint(const ParamCvUV& s, double t, Status& st, int cut, int side, PtUV* pt)
{
    const CPntCv2d* c2 = splineOf(s);
    if (!c2 || !s.srf()) {
        st = stFailure;
        return nullptr;
    }
    Pt2d p = pt ? pt->pt2d() : Pt2d();
    ParamCv2d* r = addPoint<Pt2d>(*c2, t, st, cut, side, pt ? &p : nullptr);
    return onSurface(r, st, s);
}

ParamCvUV* gkSplineExtend(const ParamCvUV& s, int end, double e, Status& st, int, gkExtSplineMode mode)
{
    const CPntCv2d* c2 = splineOf(s);
    if (!c2 || !s.srf()) {
        st = stFailure;
        return nullptr;
    }
    ParamCv2d* r = extend<Pt2d>(*c2, end, e, st, mode, s.srf());
    return onSurface(r, st, s);
}

ParamCvUV* gkSplineMerge(const ParamCvUV& a, const ParamCvUV& b, Status& st, int keepParams)
{
    const CPntCv2d* c2 = splineOf(a);
    if (!c2 || !b.cv2d() || !a.srf()) {
        st = stFailure;
        return nullptr;
    }
    ParamCv2d* r = merge<Pt2d>(*c2, *b.cv2d(), st, keepParams, a.srf());
    if (st == stOk && r) {
        const double err = std::max<double>(a.error(), b.error());
        return new ParamCvUV(r, a.srf(), err);
    }
    return onSurface(r, st, a);
}
