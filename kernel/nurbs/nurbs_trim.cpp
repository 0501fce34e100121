// Trimming and extension of NURBS control data, joint insertion, the
// bounding box and shape mask of NURBS curves, and their conversion to
// NURBS.
#include "kernel/nurbs/nurbs_trim.h"

#include <cfloat>
#include <cmath>

#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/knots.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/point_set_tests.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_cv_twins.h"
#include "kernel/nurbs/knot_insert.h"
#include "kernel/nurbs/nurbs_span.h"

namespace {

constexpr double kEps = 2.220446049250313e-12;

inline double endTol(double x, double k) { return (std::fmax(std::fabs(x), std::fabs(k)) + 1.0) * kEps; }

// Homogeneous point of the curve at t: (x w, y w, z w, w); w = 1 for a
// polynomial curve. Evaluated on the curve as it is (pieces continued
// beyond the knot range).
Status curveHomPt(const CPntCv3d& cv, double t, LtPt4d& h)
{
    Pt3d p;
    double w = 1.0;
    Status st = cv.isRational() ? cv.evalPtWt(t, p, w, nullptr, nullptr) : cv.evalCore(t, &p, nullptr, nullptr);
    if (st != stOk)
        return st;
    h = LtPt4d(p.x * w, p.y * w, p.z * w, w);
    return stOk;
}

// Joint insertion on a homogeneous polygon: a joint at t keeping continuity
// c. idx receives the index of the joint's first knot; newJoint whether a
// new knot value entered the vector. When the joint snapped to an existing
// knot and c is 0, the joint's control point is put on the curve (exact,
// the curve point at t with the weight the control point has).
Status insJointHom(const CPntCv3d& cv, Array<double>& kw, Array<LtPt4d>& H, int deg, double t, int c, int& idx,
                   int& newJoint)
{
    int r = deg - c;
    int span;
    double lo, hi;
    gkCPntFindSpan(t, kw, kw.length() - deg + 1, static_cast<short>(deg), span, lo, hi);
    idx = span + deg;
    const bool snapped = cpnt_cv_twins::snapJointToKnot(kw, deg, t, lo, hi, r, idx);
    if (r > 0) {
        List<double> X;
        for (int i = 0; i < r; ++i)
            X.append(t);
        rcinsertHom(kw, X, deg, H, nullptr);
    }
    if (snapped && c == 0) {
        LtPt4d h;
        Status st = curveHomPt(cv, t, h);
        if (st != stOk)
            return st;
        const double w = H[idx].w;
        const double hw = h.w;
        H[idx] = LtPt4d(h.x / hw * w, h.y / hw * w, h.z / hw * w, w);
    }
    newJoint = snapped ? 0 : 1;
    return stOk;
}

// Blossom of the Bezier polygon B (n + 1 homogeneous points over [lo, hi])
// at the n arguments args.
LtPt4d bezBlossom(const LtPt4d* B, int n, const double* args, double lo, double hi)
{
    LtPt4d Q[32];
    Array<LtPt4d> heap(n + 1 > 32 ? n + 1 : 0);
    LtPt4d* q = n + 1 > 32 ? heap.data() : Q;
    for (int i = 0; i <= n; ++i)
        q[i] = B[i];
    for (int l = 0; l < n; ++l) {
        const double x = (args[l] - lo) / (hi - lo);
        for (int i = 0; i < n - l; ++i) {
            q[i].x = (1.0 - x) * q[i].x + x * q[i + 1].x;
            q[i].y = (1.0 - x) * q[i].y + x * q[i + 1].y;
            q[i].z = (1.0 - x) * q[i].z + x * q[i + 1].z;
            q[i].w = (1.0 - x) * q[i].w + x * q[i + 1].w;
        }
    }
    return q[0];
}

// The end control points of an extended end, by moving the end knot's
// blossom arguments from t0 to a one copy at a time. X holds the deg + 1
// points nearest the end (X[0] the end point), inner(i) the knot that
// follows the end run in the blossom of X[i + 1] but not of X[i]. Point i
// is the blossom of the end piece at (t0 x (deg - i), inner knots); after
// the shift it is the blossom at (a x (deg - i), same inner knots). Each
// step is an affine blend of two neighbours, the knot insertion of a into
// the polygon continued beyond its end, so X[deg] stays exactly as it is
// and the blend factors grow only with (a - t0) / (inner - t0).
template <class Inner>
bool shiftEndBlossoms(LtPt4d* X, int deg, double t0, double a, Inner inner)
{
    for (int j = 1; j <= deg; ++j)
        for (int i = 0; i <= deg - j; ++i) {
            const double k = inner(i);
            const double d = k - t0;
            if (!(std::fabs(d) > 0.0))
                return false;
            const double f0 = (k - a) / d;
            const double f1 = (a - t0) / d;
            X[i].x = f0 * X[i].x + f1 * X[i + 1].x;
            X[i].y = f0 * X[i].y + f1 * X[i + 1].y;
            X[i].z = f0 * X[i].z + f1 * X[i + 1].z;
            X[i].w = f0 * X[i].w + f1 * X[i + 1].w;
        }
    return true;
}

// Extends one end of the working polygon from t0 to a. X: the deg + 1
// points nearest the end, X[0] the end point; inner(i) as above. On
// success X holds the new points. 20036 when a new weight falls below 0.01
// or when the extended curve no longer reproduces the old one over its
// domain to 1e-12 of the polygon's size: the shift back from a to t0 is a
// convex blend (knot insertion inside the new range) and must give the old
// points again.
template <class Inner>
Status extendEnd(Array<LtPt4d>& X, int deg, double t0, double a, bool rational, double tol, Inner inner)
{
    const Array<LtPt4d> old(X);
    if (!shiftEndBlossoms(X.data(), deg, t0, a, inner))
        return stSmallValue;
    if (!rational)
        for (int i = 0; i <= deg; ++i)
            X[i].w = 1.0;
    for (int i = 0; i <= deg; ++i)
        if (!std::isfinite(X[i].x) || !std::isfinite(X[i].y) || !std::isfinite(X[i].z) || !std::isfinite(X[i].w))
            return stSmallValue;
    if (rational)
        for (int i = 0; i <= deg; ++i)
            if (X[i].w < 0.01)
                return stSmallValue;
    Array<LtPt4d> back(X);
    shiftEndBlossoms(back.data(), deg, a, t0, inner);
    if (!rational)
        for (int i = 0; i <= deg; ++i)
            back[i].w = 1.0;
    for (int i = 0; i < deg; ++i) {
        const LtPt4d& p = back[i];
        const LtPt4d& q = old[i];
        const double dx = p.x / p.w - q.x / q.w, dy = p.y / p.w - q.y / q.w, dz = p.z / p.w - q.z / q.w;
        if (!(std::sqrt(dx * dx + dy * dy + dz * dz) <= tol) || !(std::fabs(p.w - q.w) <= 1e-12 * std::fabs(q.w)))
            return stSmallValue;
    }
    return stOk;
}

// The accuracy an extension must keep: 1e-12 of the larger of the
// polygon's diagonal and its largest coordinate.
double extensionTol(const Array<LtPt4d>& H)
{
    double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX}, mag = 0.0;
    for (int i = 0; i < H.length(); ++i) {
        const double c[3] = {H[i].x / H[i].w, H[i].y / H[i].w, H[i].z / H[i].w};
        for (int d = 0; d < 3; ++d) {
            lo[d] = std::fmin(lo[d], c[d]);
            hi[d] = std::fmax(hi[d], c[d]);
            mag = std::fmax(mag, std::fabs(c[d]));
        }
    }
    const double diag = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                  (hi[2] - lo[2]) * (hi[2] - lo[2]));
    return 1e-12 * std::fmax(diag, mag);
}

// Extends the upper end of the working polygon to b.
Status extendUpper(Array<double>& kw, Array<LtPt4d>& H, int deg, double b, bool rational, double tol)
{
    const int nk = kw.length();
    const int np = H.length();
    Array<LtPt4d> X(deg + 1);
    for (int i = 0; i <= deg; ++i)
        X[i] = H[np - 1 - i];
    const Status st = extendEnd(X, deg, kw[nk - 1], b, rational, tol, [&](int i) { return kw[nk - 1 - deg - i]; });
    if (st != stOk)
        return st;
    for (int i = 0; i < deg; ++i) {
        kw[nk - 1 - i] = b;
        H[np - 1 - i] = X[i];
    }
    return stOk;
}

// Extends the lower end of the working polygon to a.
Status extendLower(Array<double>& kw, Array<LtPt4d>& H, int deg, double a, bool rational, double tol)
{
    Array<LtPt4d> X(deg + 1);
    for (int i = 0; i <= deg; ++i)
        X[i] = H[i];
    const Status st = extendEnd(X, deg, kw[0], a, rational, tol, [&](int i) { return kw[deg + i]; });
    if (st != stOk)
        return st;
    for (int i = 0; i < deg; ++i) {
        kw[i] = a;
        H[i] = X[i];
    }
    return stOk;
}

}  // namespace

void gkCPntBezSeg(double a, double b, const Array<LtPt4d>& src, Array<LtPt4d>& out, int takeFirst)
{
    const int n = out.length() - 1;
    const int off = takeFirst ? 0 : src.length() - n - 1;
    // Pascal triangle of binomial coefficients.
    Array<double> C((n + 1) * (n + 1), 0.0);
    for (int i = 0; i <= n; ++i) {
        C[i * (n + 1)] = 1.0;
        for (int j = 1; j <= i; ++j)
            C[i * (n + 1) + j] = C[(i - 1) * (n + 1) + j - 1] + (j <= i - 1 ? C[(i - 1) * (n + 1) + j] : 0.0);
    }
    auto pw = [](double base, int e) { return e == 0 ? 1.0 : std::pow(base, e); };
    for (int j = 0; j <= n; ++j) {
        LtPt4d acc(0.0, 0.0, 0.0, 0.0);
        for (int k = 0; k <= j; ++k) {
            const double fk = C[j * (n + 1) + k] * pw(1.0 - b, j - k) * pw(b, k);
            for (int l = 0; l <= n - j; ++l) {
                const double f = fk * C[(n - j) * (n + 1) + l] * pw(1.0 - a, n - j - l) * pw(a, l);
                const LtPt4d& q = src[off + k + l];
                acc.x += f * q.x;
                acc.y += f * q.y;
                acc.z += f * q.z;
                acc.w += f * q.w;
            }
        }
        out[j] = acc;
    }
}

void gkCPntClampEnds(int deg, int selector, int r, Array<LtPt4d>& pts, const Array<double>& knots, int offset)
{
    // pts hold the Bezier points of the span [knots[offset + deg - 1],
    // knots[offset + deg]]; control point j of the curve's own vector is the
    // blossom at knots[offset + j .. offset + j + deg - 1]. Only the points
    // whose arguments reach beyond the span (the r on the inner side) move.
    const double lo = knots[offset + deg - 1];
    const double hi = knots[offset + deg];
    Array<LtPt4d> bez(pts);
    for (int j = 0; j <= deg; ++j) {
        const bool moves = selector == 1 ? j < r : j > deg - r;
        if (moves)
            pts[j] = bezBlossom(bez.data(), deg, knots.data() + offset + j, lo, hi);
    }
}

Status gkCPntTrimData(const CPntCv3d& cv, Array<double>& knots, Array<LtPt3d>& pts, Array<double>* w, int& narc,
                      double a, double b)
{
    const int deg = cv.n();
    if (isCoinc(a, b) || a > b) {
        narc = gkCPntCalcNArc(deg, knots);
        return stTrimFailed;
    }
    Array<double> kw(knots);
    Array<LtPt4d> H(pts.length());
    for (int i = 0; i < pts.length(); ++i) {
        const double wi = w ? (*w)[i] : 1.0;
        H[i] = LtPt4d(pts[i].x * wi, pts[i].y * wi, pts[i].z * wi, wi);
    }
    const double t0 = knots[0];
    const double t1 = knots[knots.length() - 1];
    const double tolA = endTol(a, t0);
    const double tolB = endTol(b, t1);
    const bool extA = a < t0 - tolA;
    const bool extB = b > t1 + tolB;
    const bool rational = w != nullptr;
    const double tol = extA || extB ? extensionTol(H) : 0.0;
    Status st = stOk;

    auto upper = [&]() -> Status {
        if (extB)
            return extendUpper(kw, H, deg, b, rational, tol);
        if (b < t1 - tolB) {
            int idx, nj;
            Status s2 = insJointHom(cv, kw, H, deg, b, 0, idx, nj);
            if (s2 != stOk)
                return s2;
            kw.resize(idx + deg);
            H.resize(idx + 1);
        }
        return stOk;
    };
    auto lower = [&]() -> Status {
        if (extA)
            return extendLower(kw, H, deg, a, rational, tol);
        if (a > t0 + tolA) {
            int idx, nj;
            Status s2 = insJointHom(cv, kw, H, deg, a, 0, idx, nj);
            if (s2 != stOk)
                return s2;
            for (int i = idx; i < kw.length(); ++i)
                kw[i - idx] = kw[i];
            kw.resize(kw.length() - idx);
            for (int i = idx; i < H.length(); ++i)
                H[i - idx] = H[i];
            H.resize(H.length() - idx);
        }
        return stOk;
    };

    if (a + b < t0 + t1) {
        st = lower();
        if (st == stOk)
            st = upper();
    } else {
        st = upper();
        if (st == stOk)
            st = lower();
    }
    if (st == stOk) {
        const int n = H.length();
        pts.resize(n);
        if (w)
            w->resize(n);
        for (int i = 0; i < n; ++i) {
            const double wi = H[i].w;
            pts[i] = LtPt3d(H[i].x / wi, H[i].y / wi, H[i].z / wi);
            if (w)
                (*w)[i] = wi;
        }
        knots = kw;
    }
    narc = gkCPntCalcNArc(deg, knots);
    return st;
}

void gkCPntBezBox(const Array<double>& knots, const Array<double>* w, const CPntCv3d& cv, int deg,
                  const Array<LtPt3d>& pts, int narc, Box3d& box, double& err)
{
    Array<LtPt3d> bp;
    Array<double> bk;
    Array<double>* wc = w ? new Array<double>(*w) : nullptr;
    gkCPntBezierize(deg, narc, knots, pts, bp, wc, bk);
    delete wc;
    const bool moved = cv.isMoved();
    const Mot3d mot = moved ? cv.motion() : Mot3d();
    for (int i = 0; i < bp.length(); ++i) {
        LtPt3d p = bp[i];
        if (moved)
            p.move(mot);
        box.sum(p);
    }
    const double m = std::fmax(std::fmax(std::fmax(std::fabs(box.x0()), std::fabs(box.x1())),
                                         std::fmax(std::fabs(box.y0()), std::fabs(box.y1()))),
                               std::fmax(std::fabs(box.z0()), std::fabs(box.z1())));
    err = std::fmax(cv.error(), kEps * (1.0 + m));
    box += err;
}

// ------------------------------------------------------------ CPntCv3d

Status CPntCv3d::trimCPnts(double a, double b)
{
    if (dataP->getUsedCount() > 1) {
        CPntCvDat3d* own = static_cast<CPntCvDat3d*>(dataP->clone(0));
        What::assignObj(dataP, own);
    }
    int narc = dataP->narc;
    const Status st = gkCPntTrimData(*this, dataP->knots, dataP->pol, dataP->w, narc, a, b);
    dataP->narc = narc;
    dropEvalData();
    if (st != stOk)
        return st;
    interv(Interval(a, b));
    setMaskBBox(smbMaskAndBox);
    return stOk;
}

Status CPntCv3d::insJoint(double t, int c, int& idx)
{
    const int deg = dataP->deg;
    Array<LtPt4d>* H = dataP->homCtrlPts();
    Array<double> kw(dataP->knots);
    int newJoint = 0;
    const Status st = insJointHom(*this, kw, *H, deg, t, c, idx, newJoint);
    if (st != stOk) {
        delete H;
        return st;
    }
    const int n = H->length();
    dataP->pol.resize(n);
    if (dataP->w)
        dataP->w->resize(n);
    for (int i = 0; i < n; ++i) {
        const LtPt4d& h = (*H)[i];
        dataP->pol[i] = LtPt3d(h.x / h.w, h.y / h.w, h.z / h.w);
        if (dataP->w)
            (*dataP->w)[i] = h.w;
    }
    dataP->knots = kw;
    dataP->narc += newJoint;
    nurbsSpanForget(dataP);
    delete H;
    return stOk;
}

CPntCv3d* CPntCv3d::convToNurbs(double tol, Status& st, int a, int maxPts, double* err) const
{
    CPntCv3d* c = new CPntCv3d(*this, 0);
    const double lo = isIntervInfinite() ? -DBL_MAX : t0();
    const double hi = isIntervInfinite() ? DBL_MAX : t1();
    int narc = c->dataP->narc;
    const Status ts = gkCPntTrimData(*c, c->dataP->knots, c->dataP->pol, c->dataP->w, narc, lo, hi);
    c->dataP->narc = narc;
    c->dropEvalData();
    if (ts != stOk) {
        st = stFailure;
        What::delIfUnusd(c);
        return nullptr;
    }
    if (c->np() > maxPts) {
        What::delIfUnusd(c);
        return ParamCv3d::convToNurbs(tol, st, a, maxPts, err);
    }
    st = stOk;
    return c;
}

void CPntCv3d::setMaskBBox(SMBMode mode)
{
    const bool trimmed = isTrimmed();
    CPntCvDat3d* copy = nullptr;
    bool degen = false;
    if (trimmed) {
        copy = new CPntCvDat3d(*dataP);
        const double lo = t0();
        const double hi = t1();
        const Status st = gkCPntTrimData(*this, copy->knots, copy->pol, copy->w, copy->narc, lo, hi);
        if (st == stTrimFailed)
            degen = true;
    }
    const CPntCvDat3d* use = (copy && !degen) ? copy : dataP;
    const bool cut = trimmed && !degen;

    if (mode != smbMask) {
        Box3d box;
        double err;
        if (degen) {
            Pt3d p;
            get1stEnd(*this, p);
            box.sum(p.coord());
            err = kEps * (1.0 + maxabs(p.x, p.y, p.z));
        } else {
            gkCPntBezBox(use->knots, use->w, *this, use->deg, use->pol, use->narc, box, err);
        }
        error(err < Geom::hugeErrP ? err : static_cast<double>(Geom::hugeErrP));
        bBox(box);
    }

    if (mode != smbBox) {
        setGeneric();
        if (degen) {
            setDegenT();
        } else {
            Vers3d dir;
            const LineTest lt = checkPtsOnLineExt(*this, use->pol.length(), use->pol.data(), dir, errorP);
            if (lt == ltDegen)
                setDegenT();
            else if (lt == ltOnLine)
                setLineT();
            else {
                Pt3d s, e;
                if (getEnds(*this, s, e) == stOk) {
                    const double tol = std::fmax(s.error(), e.error());
                    if (sqdist(s, e) < tol * tol)
                        setClosedT();
                }
            }
            if ((cut && use->pol.length() > 2) || !(isLine() || isDegen())) {
                Array<Pt3d> pp(use->pol.length());
                for (int i = 0; i < use->pol.length(); ++i)
                    pp[i] = Pt3d(use->pol[i], errorP);
                PlaneData pl;
                if (ptsOnPlane(pp.length(), pp, pl) == ppPlanar) {
                    setPlanarT();
                    if (dataP->plane) {
                        *dataP->plane = pl;
                    } else {
                        What::cloneIfUsedTwice(dataP, 0);
                        dataP->plane = new PlaneData(pl);
                    }
                } else if (dataP->plane) {
                    What::cloneIfUsedTwice(dataP, 0);
                    delete dataP->plane;
                    dataP->plane = nullptr;
                }
            }
        }
    }
    if (copy)
        What::delIfUnusd(copy);
}
