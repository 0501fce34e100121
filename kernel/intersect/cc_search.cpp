#include "kernel/intersect/cc_search.h"

#include <cfloat>
#include <cmath>
#include <type_traits>
#include <vector>

#include "kernel/base/box.h"
#include "kernel/base/closed_form.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/event_version.h"
#include "kernel/base/plyl_search.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/intersect/cc_inters.h"
#include "kernel/solvers/cc_solver.h"
#include <algorithm>

namespace {

struct V3 {
    double x = 0.0, y = 0.0, z = 0.0;
};
V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(double s, const V3& a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm2(const V3& a) { return dot(a, a); }
V3 cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// One adapter per curve family: evaluation into V3, errors, records and the
// point tests the overlap search needs. The family D gives the conversions
// between its points and vectors and V3 (make, v3) and the curve's box.
template <class C, class R, class Pt, class Vx, class Bx, class D>
struct FamBase {
    using Cv = C;
    using Rec = R;
    using P = Pt;
    using B = Bx;
    static P toP(const Cv& c, const V3& v) { return D::make(c, v, c.error()); }
    static Status eval(const Cv& c, double t, V3& P, V3* d1, V3* d2)
    {
        Pt p;
        Vx a, b;
        const Status st = c.evalCore(t, &p, d1 ? &a : nullptr, d2 ? &b : nullptr);
        if (st != stOk) return st;
        P = D::v3(p);
        if (d1) *d1 = D::v3(a);
        if (d2) *d2 = D::v3(b);
        return stOk;
    }
    static double err(const Cv& c) { return c.error(); }
    static int isDegen(const Cv& c) { return c.isDegen(); }
    static int isClosed(const Cv& c) { return c.isClosed(); }
    static double t0(const Cv& c) { return c.t0(); }
    static double t1(const Cv& c) { return c.t1(); }
    static double tanLen0(const Cv& c) { return c.tanLen0(); }
    static Rec rec(const Cv& c, const V3& P, double e)
    {
        Rec r;
        r.pt = D::make(c, P, e);
        return r;
    }
    static V3 at(const Rec& r) { return D::v3(r.pt); }
    static int coinc(const Cv&, const V3& a, const V3& b, double tol) { return norm2(a - b) < tol * tol; }
    static int ptPar(const Cv& c, const V3& P, double e, double& t) { return c.ptPar(D::make(c, P, e), t, 1) == stOk; }
    static int isPtOn(const Cv& c, const V3& P, double e)
    {
        double t = 0.0;
        Pt q;
        return c.isPtOn(D::make(c, P, e), t, q, nullptr);
    }
};

struct Fam2d : FamBase<ParamCv2d, CC2Pt, Pt2d, Vect2d, Box2d, Fam2d> {
    static Pt2d make(const Cv&, const V3& v, double e) { return Pt2d(v.x, v.y, e); }
    static V3 v3(const Pt2d& p) { return {p.x, p.y, 0.0}; }
    static V3 v3(const Vect2d& a) { return {a.x, a.y, 0.0}; }
    static B boxOf(const Cv& c)
    {
        Box2d b;
        c.getBBox(b);
        return b;
    }
};

struct Fam3d : FamBase<ParamCv3d, CC3Pt, Pt3d, Vect3d, Box3d, Fam3d> {
    static Pt3d make(const Cv&, const V3& v, double e) { return Pt3d(v.x, v.y, v.z, e); }
    static V3 v3(const Pt3d& p) { return {p.x, p.y, p.z}; }
    static V3 v3(const Vect3d& a) { return {a.x, a.y, a.z}; }
    static B boxOf(const Cv& c) { return c.bBox(); }
};

struct FamUV : FamBase<ParamCvUV, CCUVPt, PtUV, Vect2d, Box2d, FamUV> {
    static PtUV make(const Cv& c, const V3& v, double e) { return PtUV(v.x, v.y, c.srf(), e); }
    static V3 v3(const PtUV& p) { return {p.u(), p.v(), 0.0}; }
    static V3 v3(const Vect2d& a) { return {a.x, a.y, 0.0}; }
    static B boxOf(const Cv& c) { return c.bBox(); }
    // Points of the parameter plane coincide by the surface's measure.
    static int coinc(const Cv& c, const V3& a, const V3& b, double tol)
    {
        return isCoinc(make(c, a, tol), make(c, b, tol), tol + 0.0);
    }
};

constexpr double kBig = 1.0e300;

double boxDiagOf(const Box2d& b) { return std::sqrt(b.du() * b.du() + b.dv() * b.dv()); }
double boxDiagOf(const Box3d& b)
{
    const double x = b.x1() - b.x0(), y = b.y1() - b.y0(), z = b.z1() - b.z0();
    return std::sqrt(x * x + y * y + z * z);
}

template <class F>
double tolOf(const typename F::Cv* const cv[2])
{
    const double a = F::err(*cv[0]), b = F::err(*cv[1]);
    return a > b ? a : b;
}

// ---------------------------------------------------------------- overlaps

template <class F>
Status overlaps(const typename F::Cv* const cv[2], List<typename F::Rec>& out, int random)
{
    using Rec = typename F::Rec;
    const double tol = tolOf<F>(cv);
    double t0[2], t1[2];
    V3 E[2][2];
    for (int k = 0; k < 2; ++k) {
        t0[k] = F::t0(*cv[k]);
        t1[k] = F::t1(*cv[k]);
        if (t0[k] < -kBig || t1[k] > kBig) return stNoIntersPoints;
        if (F::eval(*cv[k], t0[k], E[k][0], nullptr, nullptr) != stOk ||
            F::eval(*cv[k], t1[k], E[k][1], nullptr, nullptr) != stOk)
            return stNoIntersPoints;
    }
    // Seam flags of closed curves.
    int seam[2][2] = {{0, 0}, {0, 0}};
    for (int k = 0; k < 2; ++k) {
        if (!F::isClosed(*cv[k])) continue;
        const double g = 0.001 * (t1[k] - t0[k]);
        for (int e = 0; e < 2; ++e) {
            V3 P, D;
            const double te = e ? t1[k] : t0[k];
            if (F::eval(*cv[k], te, P, &D, nullptr) != stOk) continue;
            const double dl = std::sqrt(norm2(D));
            double dlt = dl > 0.0 ? 2.0 * tol / dl : g;
            if (dlt > g) dlt = g;
            V3 Q;
            if (F::eval(*cv[k], e ? te - dlt : te + dlt, Q, nullptr, nullptr) != stOk) continue;
            double t = 0.0;
            if (!F::ptPar(*cv[1 - k], Q, tol, t)) seam[k][e] = 1;
        }
    }
    struct Col {
        V3 P;
        double u[2];
    };
    std::vector<Col> col;
    // Ends of cv[1] on cv[0], then ends of cv[0] on cv[1].
    for (int pass = 0; pass < 2; ++pass) {
        const int b = pass == 0 ? 1 : 0, a = 1 - b;
        for (int e = 0; e < 2; ++e) {
            if (seam[b][e]) continue;
            const V3& P = E[b][e];
            double t = 0.0;
            if (F::isClosed(*cv[a]) && F::coinc(*cv[a], P, E[a][0], tol)) {
                if (seam[a][1]) t = t0[a];
                else if (seam[a][0]) t = t1[a];
                else t = e == 0 ? t1[a] : t0[a];
            } else if (!F::ptPar(*cv[a], P, tol, t)) {
                continue;
            }
            Col c;
            c.P = P;
            c.u[b] = e ? t1[b] : t0[b];
            c.u[a] = t;
            col.push_back(c);
        }
    }
    if (col.size() < 2) return stNoIntersPoints;
    V3 P, D0, D1;
    F::eval(*cv[0], col[0].u[0], P, &D0, nullptr);
    F::eval(*cv[1], col[0].u[1], P, &D1, nullptr);
    const bool opposite = !(dot(D0, D1) > 0.0);
    for (size_t i = 0; i < col.size(); ++i)
        for (size_t k = i + 1; k < col.size(); ++k)
            if (col[k].u[0] < col[i].u[0]) std::swap(col[i], col[k]);
    for (size_t j = 0; j + 1 < col.size(); ++j)
        if (isCoinc(col[j].u[0], col[j + 1].u[0]) && (opposite != (col[j + 1].u[1] > col[j].u[1])))
            std::swap(col[j], col[j + 1]);

    auto chord = [&](const V3& A, double ua, const V3& B, double ub) {
        V3 M;
        if (F::eval(*cv[0], 0.5 * (ua + ub), M, nullptr, nullptr) != stOk) return kBig;
        return std::sqrt(norm2(M - A)) + std::sqrt(norm2(M - B));
    };
    auto push = [&](const Col& c, int fl) {
        Rec r = F::rec(*cv[0], c.P, tol);
        r.u[0] = c.u[0];
        r.u[1] = c.u[1];
        r.fl = fl;
        out.append(r);
    };
    const int first = out.length();
    double D = -1.0;
    for (size_t j = 0; j + 1 < col.size(); ++j) {
        const Col& A = col[j];
        const Col& B = col[j + 1];
        const double U = A.u[0], V = B.u[0];
        const double W = chord(A.P, U, B.P, V);
        if (out.length() > first && D < 0.0) {
            const Rec& lr = out.last();
            D = chord(F::at(lr), lr.u[0], A.P, U);
        }
        const double lo1 = A.u[1] < B.u[1] ? A.u[1] : B.u[1];
        const double hi1 = A.u[1] < B.u[1] ? B.u[1] : A.u[1];
        double allow = tol;
        if (U < t0[0] || V > t1[0] || lo1 < t0[1] || hi1 > t1[1]) allow = 1.5 * tol;
        if (W > allow) {
            bool shared = true;
            if (random) {
                CCOverlapRandom gen;
                gen.next();
                for (int q = 0; q < 3 && shared; ++q) {
                    const double r = gen.next();
                    V3 X;
                    if (F::eval(*cv[0], U + r * (V - U) / CCOverlapRandom::maxValue, X, nullptr, nullptr) != stOk ||
                        !F::isPtOn(*cv[1], X, tol))
                        shared = false;
                }
            } else {
                const double l0 = F::tanLen0(*cv[0]), l1 = F::tanLen0(*cv[1]);
                const double e0 = l0 > 0.0 ? F::err(*cv[0]) / l0 : 0.0;
                const double e1 = l1 > 0.0 ? F::err(*cv[1]) / l1 : 0.0;
                const double e = e0 > e1 ? e0 : e1;
                const double k = (V - U) - (2.0 * M_PI - (hi1 - lo1));
                if (std::fabs(k) < e) {
                    V3 X;
                    shared = F::eval(*cv[0], 0.5 * (U + V), X, nullptr, nullptr) == stOk && F::isPtOn(*cv[1], X, tol);
                }
            }
            if (shared) {
                if (out.length() > first && out.last().fl <= 1 && D < tol) out.removeLast();
                push(A, 2);
                push(B, 3);
                ++j;
                D = -1.0;
            } else {
                D = W;
            }
        } else {
            if (out.length() == first || D > tol) push(A, random ? 0 : 1);
            D = W;
        }
    }
    if (F::isClosed(*cv[0]) && out.length() - first >= 2) {
        const int li = out.length() - 1;
        const Rec& Fr = out[first];
        const Rec& Lr = out[li];
        const bool fStart = isCoinc(Fr.u[0], t0[0]);
        const bool lEnd = isCoinc(Lr.u[0], t1[0]);
        if (Fr.fl <= 1 && fStart && lEnd) {
            if (Lr.fl <= 1) out.removeLast();
            else out.removeAt(first);
        } else if (Lr.fl <= 1 && Fr.fl == 2 && fStart && lEnd) {
            out.removeLast();
        }
    }
    for (int i = first; i < out.length(); ++i)
        if (out[i].fl >= 2) return stOk;
    return stNoIntersPoints;
}

// ---------------------------------------------------------------- classification

template <class F>
void classifyTangents(const typename F::Cv* const cv[2], List<typename F::Rec>& res)
{
    for (int i = 0; i < res.length(); ++i) {
        auto& r = res[i];
        if (r.fl > 1) continue;
        r.fl = 0;
        V3 T[2], D2[2];
        double kappa[2];
        bool ok = true;
        for (int k = 0; k < 2 && ok; ++k) {
            V3 P;
            if (F::eval(*cv[k], r.u[k], P, &T[k], &D2[k]) != stOk) {
                ok = false;
                break;
            }
            const double l2 = norm2(T[k]);
            if (l2 < Zoda::epsP * Zoda::epsP) {
                ok = false;
                break;
            }
            kappa[k] = std::sqrt(norm2(cross(T[k], D2[k]))) / (l2 * std::sqrt(l2));
            T[k] = (1.0 / std::sqrt(l2)) * T[k];
        }
        if (!ok) continue;
        const double g = std::sqrt(norm2(cross(T[0], T[1])));
        if (g < 0.1 && g < angTol(F::err(*cv[0]), kappa[0], F::err(*cv[1]), kappa[1])) r.fl = 1;
    }
}

// The single-point cases: 3007 when neither curve is a single point (the
// search goes on), else the answer.
template <class F>
Status singlePoints(const typename F::Cv* const cv[2], int notout, const double t0[2], const double t1[2],
                    List<typename F::Rec>& out)
{
    using Rec = typename F::Rec;
    const double tol = tolOf<F>(cv);
    const int deg0 = F::isDegen(*cv[0]), deg1 = F::isDegen(*cv[1]);
    if (deg0 || deg1) {
        V3 M[2];
        for (int k = 0; k < 2; ++k)
            if (F::eval(*cv[k], 0.5 * (t0[k] + t1[k]), M[k], nullptr, nullptr) != stOk) return stIntersFailed;
        if (deg0 && deg1) {
            if (!F::coinc(*cv[0], M[0], M[1], tol)) return stNoSolution;
            Rec r = F::rec(*cv[0], 0.5 * (M[0] + M[1]), tol);
            r.u[0] = t0[0];
            r.u[1] = t0[1];
            r.fl = 0;
            out.append(r);
            return stOk;
        }
        const int i = deg0 ? 0 : 1, j = 1 - i;
        double t = 0.0;
        V3 Q;
        if (notout) {
            if (!F::ptPar(*cv[j], M[i], tol, t) || t < t0[j] - Zoda::erBP * (std::fabs(t0[j]) + 1.0) ||
                t > t1[j] + Zoda::erBP * (std::fabs(t1[j]) + 1.0))
                return stIntersFailed;
        } else if (!F::ptPar(*cv[j], M[i], tol, t)) {
            return stIntersFailed;
        }
        if (F::eval(*cv[j], t, Q, nullptr, nullptr) != stOk || !F::coinc(*cv[0], M[i], Q, tol))
            return stIntersFailed;
        Rec r = F::rec(*cv[0], 0.5 * (M[i] + Q), tol);
        r.u[i] = t0[i];
        r.u[j] = t;
        r.fl = 0;
        out.append(r);
        return stOk;
    }
    return stNoOverlap;
}

// Near-tangent points: the osculating circles of the two curves at a
// point may cross again close by, where the curves cross a second time.
// Each such second crossing is refined from the circles' far point; a point
// that converges there is a crossing (kind 0) and the new point is kept as
// the solver keeps candidates. Planar instances only.
template <class F>
void refineTangents(const typename F::Cv* const cv[2], int notout, const double maxStep[2],
                    List<typename F::Rec>& res, List<double>& gaps, double tol)
{
    if (gaps.length() != res.length()) return;
    double t0[2], t1[2];
    for (int k = 0; k < 2; ++k) {
        t0[k] = F::t0(*cv[k]);
        t1[k] = F::t1(*cv[k]);
    }
    for (int i = res.length() - 1; i >= 0; --i) {
        if (res[i].fl > 1) continue;
        const V3 at = F::at(res[i]);
        V3 C[2], D1[2], Nn[2];
        double rho[2];
        bool ok = true;
        for (int k = 1; k >= 0 && ok; --k) {
            V3 P, d2;
            if (F::eval(*cv[k], res[i].u[k], P, &D1[k], &d2) != stOk) {
                ok = false;
                break;
            }
            const double l = std::sqrt(norm2(D1[k]));
            const double cr = D1[k].x * d2.y - D1[k].y * d2.x;
            if (!(l > 0.0) || cr == 0.0) {
                ok = false;
                break;
            }
            const double kappa = cr / (l * l * l);
            rho[k] = std::fabs(1.0 / kappa);
            const double sg = kappa > 0.0 ? 1.0 : -1.0;
            Nn[k] = {-sg * D1[k].y / l, sg * D1[k].x / l, 0.0};
            C[k] = at + rho[k] * Nn[k];
        }
        if (!ok) continue;
        int count = 0;
        Pt2d q[2];
        if (intCirCir2d(Pt2d(C[0].x, C[0].y), rho[0], Pt2d(C[1].x, C[1].y), rho[1], tol, 0, count, q) != stOk ||
            count != 2)
            continue;
        const V3 q0 = {q[0].x, q[0].y, 0.0}, q1 = {q[1].x, q[1].y, 0.0};
        const bool firstNear = norm2(q0 - at) < norm2(q1 - at);
        const V3 Qn = firstNear ? q0 : q1, Qf = firstNear ? q1 : q0;
        const V3 w = Qf - Qn;
        double np[2];
        bool inside = true;
        for (int k = 0; k < 2 && inside; ++k) {
            const double c = dot(Qn - C[k], Qf - C[k]) / (rho[k] * rho[k]);
            const double th = c >= 1.0 ? 0.0 : (c <= -1.0 ? M_PI : std::fabs(std::acos(c)));
            double dlt = th * rho[k] / std::sqrt(norm2(D1[k]));
            if (dot(D1[k], w) * dot(Nn[k], w) < 0.0) dlt = -dlt;
            np[k] = res[i].u[k] + dlt;
            if (np[k] < t0[k] && F::isClosed(*cv[k])) np[k] += t1[k] - t0[k];
            else if (np[k] > t1[k] && F::isClosed(*cv[k])) np[k] -= t1[k] - t0[k];
            if (np[k] < t0[k] || np[k] > t1[k]) inside = false;
        }
        if (!inside) continue;
        // The second crossing, when there is one, is a new record and makes
        // this one a crossing.
        double u[2] = {np[0], np[1]};
        int noOverlap = 0;
        if (refineCCPt(cv, notout, maxStep, u, res, gaps, noOverlap, 0, 1) == stOk) res[i].fl = 0;
    }
}

// The tolerance of the circle intersection: the larger curve error in the
// plane, 2^-20 relative to the boxes in the parameter plane.
double refineTol(const ParamCv2d* const cv[2]) { return std::max(cv[0]->error(), cv[1]->error()); }
double refineTol(const ParamCvUV* const cv[2])
{
    double t = 0.0;
    for (int k = 0; k < 2; ++k) {
        const Box2d b = cv[k]->bBox();
        const double m = std::max(std::max(std::fabs(b.u0()), std::fabs(b.u1())), std::max(std::fabs(b.v0()), std::fabs(b.v1())));
        t = std::max(t, Zoda::erBP * (m + 1.0));
    }
    return t;
}
double refineTol(const ParamCv3d* const[2]) { return -1.0; }

// ---------------------------------------------------------------- search

// The intervals of both curves; false when one is unbounded.
template <class F>
bool intervals(const typename F::Cv* const cv[2], double t0[2], double t1[2])
{
    for (int k = 0; k < 2; ++k) {
        t0[k] = F::t0(*cv[k]);
        t1[k] = F::t1(*cv[k]);
        if (t0[k] < -kBig || t1[k] > kBig) return false;
    }
    return true;
}

// n points of curve k evenly spaced over [t0, t1] with their parameters;
// false when an evaluation failed.
template <class F>
bool sampleCurve(const typename F::Cv& c, double t0, double t1, int n, std::vector<double>& par,
                 std::vector<V3>& pts)
{
    par.resize(static_cast<size_t>(n));
    pts.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        par[static_cast<size_t>(i)] = i == n - 1 ? t1 : t0 + (t1 - t0) * i / (n - 1);
        if (F::eval(c, par[static_cast<size_t>(i)], pts[static_cast<size_t>(i)], nullptr, nullptr) != stOk)
            return false;
    }
    return true;
}

double polyLen(const std::vector<V3>& p)
{
    double L = 0.0;
    for (size_t i = 1; i < p.size(); ++i) L += std::sqrt(norm2(p[i] - p[i - 1]));
    return L;
}

// The samples of both curves: h is the curve with the longer polyline
// (cv[0] on a tie), s the other, K the ratio of the lengths.
struct Samples {
    std::vector<double> par[2];
    std::vector<V3> pts[2];
    int h = 0, s = 1;
    double K = 1.0, Lh = 0.0, Ls = 0.0;
    int ns = 31;
};

// Samples both curves with 31 points; when the polylines' lengths differ by
// more than 1.7 the shorter curve gets trunc(31 / K) points, at least minOpen
// (minClosed, with K halved, when it is closed), and the longer as many as
// keep that count's spacing, at most 51.
template <class F>
bool sampleBoth(const typename F::Cv* const cv[2], const double t0[2], const double t1[2], int minOpen,
                int minClosed, Samples& S)
{
    for (int k = 0; k < 2; ++k)
        if (!sampleCurve<F>(*cv[k], t0[k], t1[k], 31, S.par[k], S.pts[k])) return false;
    const double L0 = polyLen(S.pts[0]), L1 = polyLen(S.pts[1]);
    S.h = L1 > L0 ? 1 : 0;
    S.s = 1 - S.h;
    S.Lh = S.h ? L1 : L0;
    S.Ls = S.h ? L0 : L1;
    S.K = S.Ls > 0.0 ? S.Lh / S.Ls : 1.0e9;
    S.ns = 31;
    if (!(S.K > 1.7)) return true;
    int M = minOpen;
    if (F::isClosed(*cv[S.s])) {
        M = minClosed;
        S.K *= 0.5;
    }
    S.ns = static_cast<int>(31.0 / S.K);
    int nh = 31;
    if (S.ns < M) {
        S.ns = M;
        const double want = S.Ls > 0.0 ? M * S.Lh / S.Ls : 51.0;
        nh = static_cast<int>(want < 51.0 ? want : 51.0);
    }
    if (S.ns != 31 && !sampleCurve<F>(*cv[S.s], t0[S.s], t1[S.s], S.ns, S.par[S.s], S.pts[S.s])) return false;
    if (nh != 31 && !sampleCurve<F>(*cv[S.h], t0[S.h], t1[S.h], nh, S.par[S.h], S.pts[S.h])) return false;
    return true;
}

// A long curve passing a much smaller one is sampled five times more finely
// where its polyline meets the smaller curve's box.
template <class F>
bool densify(const typename F::Cv* const cv[2], const double t0[2], const double t1[2], Samples& S)
{
    const int h = S.h, s = S.s;
    const typename F::B bs = F::boxOf(*cv[s]), bh = F::boxOf(*cv[h]);
    const double diagS = boxDiagOf(bs), diagH = boxDiagOf(bh);
    const double Mp = F::isClosed(*cv[h]) ? 6.0 : 8.0;
    if (!(diagS > 0.0 && diagH > 0.0 && (diagH / diagS > Mp || diagS / diagH > Mp))) return true;
    const size_t nhs = S.pts[h].size();
    const double stepH = (t1[h] - t0[h]) / (static_cast<double>(nhs) - 1.0);
    std::vector<double> np;
    std::vector<V3> nq;
    for (size_t i = 0; i < nhs; ++i) {
        np.push_back(S.par[h][i]);
        nq.push_back(S.pts[h][i]);
        if (i + 1 == nhs) break;
        double lo = 0.0, hi = 0.0;
        if (!segBoxClip(F::toP(*cv[h], S.pts[h][i]), F::toP(*cv[h], S.pts[h][i + 1]), bs, lo, hi)) continue;
        for (int q = 1; q <= 4; ++q) {
            const double t = S.par[h][i] + q * stepH / 5.0;
            V3 X;
            if (F::eval(*cv[h], t, X, nullptr, nullptr) != stOk) return false;
            np.push_back(t);
            nq.push_back(X);
        }
    }
    S.par[h] = np;
    S.pts[h] = nq;
    return true;
}

// One candidate through the solver (refineCCPtDamped when Damped is set,
// else refineCCPt; curves in the solver's order). Near a point where the curves touch, the steps
// shrink only by half a pass and the solver may give up, at its pass limit
// or after its minimiser, before the points are within tolerance; a start
// from which it stopped while still closing in (the distance at its last
// iterate a quarter or less of the distance at the start) is continued from
// that iterate, at most four times.
template <class F, bool Damped>
Status solveCandidate(const typename F::Cv* const cv[2], int notout, const double maxStep[2], double u[2],
                      List<typename F::Rec>& res, List<double>& gaps, int& firstCandidate)
{
    auto gap = [&](const double* v) {
        V3 P, Q;
        if (F::eval(*cv[0], v[0], P, nullptr, nullptr) != stOk || F::eval(*cv[1], v[1], Q, nullptr, nullptr) != stOk)
            return -1.0;
        return norm2(P - Q);
    };
    Status st = stIntersFailed;
    for (int run = 0; run < 5; ++run) {
        const double before = gap(u);
        st = Damped ? refineCCPtDamped(cv, notout, maxStep, u, res, gaps, firstCandidate, 0, 1)
                    : refineCCPt(cv, notout, maxStep, u, res, gaps, firstCandidate, 0, 1);
        if (st != stIntersFailed) break;
        const double after = gap(u);
        if (!(before > 0.0 && after >= 0.0 && after <= 0.25 * before)) break;
    }
    return st;
}

// The operands of the records exchanged (u[0] and u[1] swapped); an overlap
// whose start now lies after its end is turned round so that every stretch
// still runs in increasing u[0].
template <class Rec>
void exchangeOperands(List<Rec>& res)
{
    for (int i = res.length() - 1; i >= 0; --i) {
        std::swap(res[i].u[0], res[i].u[1]);
        if (res[i].fl == ccOverlapStart && i + 1 < res.length() && res[i + 1].u[0] < res[i].u[0]) {
            std::swap(res[i], res[i + 1]);
            res[i].fl = ccOverlapStart;
            res[i + 1].fl = ccOverlapEnd;
        }
    }
}

// The end of both searches: a closed curve crossed at its seam gives the
// point twice, so the last record goes when it coincides with the first;
// then the tangency classification, the refinement of near-tangent points
// (maxStep the sampling steps by curve) and the records in the order along
// the first curve.
template <class F>
void finishSearch(const typename F::Cv* const cv[2], int notout, const double maxStep[2],
                  List<typename F::Rec>& res, List<double>& gaps, List<typename F::Rec>& out)
{
    using Rec = typename F::Rec;
    const double tol = tolOf<F>(cv);
    if (res.length() >= 2 && (F::isClosed(*cv[0]) || F::isClosed(*cv[1])) &&
        F::coinc(*cv[0], F::at(res[0]), F::at(res.last()), tol)) {
        res.removeLast();
        if (gaps.length() > res.length()) gaps.removeLast();
    }
    classifyTangents<F>(cv, res);
    const double rtol = refineTol(cv);
    if (rtol >= 0.0) refineTangents<F>(cv, notout, maxStep, res, gaps, rtol);
    // The solver may keep a point of an earlier pass beside the final
    // parameters: each point is taken again as the middle of the two curve
    // points at its parameters.
    for (int i = 0; i < res.length(); ++i) {
        V3 P, Q;
        if (F::eval(*cv[0], res[i].u[0], P, nullptr, nullptr) != stOk ||
            F::eval(*cv[1], res[i].u[1], Q, nullptr, nullptr) != stOk)
            continue;
        Rec r = F::rec(*cv[0], 0.5 * (P + Q), tol);
        r.u[0] = res[i].u[0];
        r.u[1] = res[i].u[1];
        r.fl = res[i].fl;
        res[i] = r;
    }
    for (int i = 0; i < res.length(); ++i)
        for (int k = i + 1; k < res.length(); ++k)
            if (res[k].u[0] < res[i].u[0]) {
                Rec t = res[i];
                res[i] = res[k];
                res[k] = t;
            }
    out.append(res);
}

// The start of both searches: the intervals (10005 for an unbounded curve),
// the single-point curves (their answer) and the samples (minOpen and
// minClosed as sampleBoth); 3007 when the search goes on.
template <class F>
Status startSearch(const typename F::Cv* const cv[2], int notout, int minOpen, int minClosed, double t0[2],
                   double t1[2], Samples& S, List<typename F::Rec>& out)
{
    if (!intervals<F>(cv, t0, t1)) return stIntersFailed;
    const Status sp = singlePoints<F>(cv, notout, t0, t1, out);
    if (sp != stNoOverlap) return sp;
    return sampleBoth<F>(cv, t0, t1, minOpen, minClosed, S) ? stNoOverlap : stNoConvergence;
}

// The current search: candidates from the polyline proximity search.
template <class F>
Status searchCurrent(const typename F::Cv* const cv[2], int notout, const double t0[2], const double t1[2], Samples& S,
                     List<typename F::Rec>& out)
{
    using Rec = typename F::Rec;
    using Cv = typename F::Cv;
    const int h = S.h, s = S.s;
    const double stepH = (t1[h] - t0[h]) / (static_cast<double>(S.par[h].size()) - 1.0);
    if (S.K > 1.7 && !densify<F>(cv, t0, t1, S)) return stNoConvergence;
    const double stepS = (t1[s] - t0[s]) / (static_cast<double>(S.par[s].size()) - 1.0);

    // Candidate segment pairs from the polyline proximity search (the
    // shorter curve first), runs restricted to the other curve's grown box.
    std::vector<std::pair<double, double>> starts;
    {
        const double infl = 4.0 * (F::err(*cv[0]) + F::err(*cv[1]));
        std::vector<typename F::P> ps, ph;
        for (const V3& v : S.pts[s]) ps.push_back(F::toP(*cv[s], v));
        for (const V3& v : S.pts[h]) ph.push_back(F::toP(*cv[h], v));
        typename F::B bs = F::boxOf(*cv[s]), bh = F::boxOf(*cv[h]);
        bs += infl;
        bh += infl;
        PlylPairSearch<typename F::P> srch(ps.data(), static_cast<int>(ps.size()), ph.data(),
                                           static_cast<int>(ph.size()));
        findNearRuns(ps.data(), bh, static_cast<int>(ps.size()), srch.runsA, notout);
        findNearRuns(ph.data(), bs, static_cast<int>(ph.size()), srch.runsB, notout);
        const int nc = srch.search();
        for (int q = 0; q < nc; ++q) {
            double pos[2];
            srch.candParams(q, pos);
            const int last = static_cast<int>(S.par[h].size()) - 1;
            int k = static_cast<int>(std::floor(pos[1]));
            if (k < 0) k = 0;
            if (k > last - 1) k = last - 1;
            const double f = pos[1] - k;
            const double uh = S.par[h][static_cast<size_t>(k)] +
                              f * (S.par[h][static_cast<size_t>(k + 1)] - S.par[h][static_cast<size_t>(k)]);
            starts.emplace_back(t0[s] + pos[0] * stepS, uh);
        }
    }
    if constexpr (!std::is_same_v<F, Fam3d>) {
        // In the plane every pair of sample segments that cross gives a
        // start too: the proximity search keeps one candidate per run of
        // close segments and loses crossings that lie close together.
        const std::vector<V3>& A = S.pts[s];
        const std::vector<V3>& Bp = S.pts[h];
        const std::vector<double>& pa = S.par[s];
        const std::vector<double>& pb = S.par[h];
        const size_t nProx = starts.size();
        for (size_t i = 0; i + 1 < A.size(); ++i) {
            const V3 da = A[i + 1] - A[i];
            for (size_t j = 0; j + 1 < Bp.size(); ++j) {
                const V3 db = Bp[j + 1] - Bp[j];
                const double den = da.x * db.y - da.y * db.x;
                if (den == 0.0)
                    continue;
                const V3 w = Bp[j] - A[i];
                const double al = (w.x * db.y - w.y * db.x) / den, be = (w.x * da.y - w.y * da.x) / den;
                if (al < 0.0 || al > 1.0 || be < 0.0 || be > 1.0)
                    continue;
                const double us = pa[i] + al * (pa[i + 1] - pa[i]), uh = pb[j] + be * (pb[j + 1] - pb[j]);
                // A start of the proximity search within a segment already
                // leads there.
                bool known = false;
                for (size_t q = 0; q < nProx && !known; ++q)
                    known = std::fabs(starts[q].first - us) < 0.5 * (pa[i + 1] - pa[i]) &&
                            std::fabs(starts[q].second - uh) < 0.5 * (pb[j + 1] - pb[j]);
                if (!known)
                    starts.emplace_back(us, uh);
            }
        }
    }
    if (starts.empty()) {
        List<Rec> ov(8);
        overlaps<F>(cv, ov, 1);
        if (ov.length() == 0) return stIntersFailed;
        out.append(ov);
        return stOk;
    }
    // Each candidate refined with the shorter curve first; the first point
    // found where the curves run together opens the overlap search.
    const Cv* const sh[2] = {cv[s], cv[h]};
    const double shStep[2] = {stepS, stepH};
    List<Rec> res(8);
    List<double> gaps(16);
    int firstCandidate = 1;
    for (const auto& st0 : starts) {
        double u[2] = {st0.first, st0.second};
        if (solveCandidate<F, true>(sh, notout, shStep, u, res, gaps, firstCandidate) == stOk &&
            res[0].fl == ccOverlapStart) {
            if (s == 1) exchangeOperands(res);
            out.append(res);
            return stOk;
        }
    }
    if (res.length() == 0) return stIntersFailed;
    if (s == 1) exchangeOperands(res);
    const double maxStep[2] = {s == 0 ? stepS : stepH, s == 0 ? stepH : stepS};
    finishSearch<F>(cv, notout, maxStep, res, gaps, out);
    return stOk;
}

// The search of older event versions: candidates are the local minima of
// the nearest-sample distance along the longer curve.
template <class F>
Status searchOld(const typename F::Cv* const cv[2], int notout, const double t0[2], const double t1[2], Samples& S,
                 List<typename F::Rec>& out)
{
    using Rec = typename F::Rec;
    const int h = S.h, s = S.s;
    int ns = S.ns;
    struct Cand {
        double th, ts;
    };
    std::vector<Cand> cands;
    double stepS = 0.0;
    for (int pass = 0; pass < 2 && cands.empty(); ++pass) {
        if (pass == 1) {
            List<Rec> ov(8);
            overlaps<F>(cv, ov, 1);
            if (ov.length() > 0) {
                out.append(ov);
                return stOk;
            }
            if (ns - 1 < 2) break;
            --ns;
            if (!sampleCurve<F>(*cv[s], t0[s], t1[s], ns, S.par[s], S.pts[s])) return stNoConvergence;
        }
        const int nh = static_cast<int>(S.pts[h].size());
        stepS = (t1[s] - t0[s]) / (ns - 1);
        int u = F::isClosed(*cv[h]) ? 0 : 2;
        double Eprev = 0.0;
        int jPrev = 0;
        for (int i = 0; i <= nh; ++i) {
            double Ei = Eprev;
            int j = jPrev;
            if (i < nh) {
                Ei = DBL_MAX;
                for (int q = 0; q < ns; ++q) {
                    const double d = norm2(S.pts[h][static_cast<size_t>(i)] - S.pts[s][static_cast<size_t>(q)]);
                    if (d < Ei) {
                        Ei = d;
                        j = q;
                    }
                }
            } else if (u == 1) {
                Ei = DBL_MAX;
            }
            if (i > 0) {
                const double w = (std::fabs(Ei) + 1.0) * 2.220446049250313e-12;
                if (Ei - Eprev < -w) {
                    u = 1;
                } else if (Ei - Eprev > w && u != 0) {
                    cands.push_back({S.par[h][static_cast<size_t>(i - 1)], t0[s] + jPrev * stepS});
                    u = 0;
                }
            }
            Eprev = Ei;
            jPrev = j;
        }
    }
    if (cands.empty()) return stIntersFailed;
    const double stepH = (t1[h] - t0[h]) / (static_cast<double>(S.par[h].size()) - 1.0);
    const double maxStep[2] = {h == 0 ? stepH : stepS, h == 0 ? stepS : stepH};
    List<Rec> res(8);
    List<double> gaps(16);
    int firstCandidate = cands.size() >= 2 ? 1 : 0;
    for (const Cand& c : cands) {
        double u[2] = {h == 0 ? c.th : c.ts, h == 0 ? c.ts : c.th};
        if (solveCandidate<F, false>(cv, notout, maxStep, u, res, gaps, firstCandidate) == stOk &&
            res[0].fl == ccOverlapStart) {
            out.append(res);
            return stOk;
        }
    }
    if (res.length() == 0) return stIntersFailed;
    finishSearch<F>(cv, notout, maxStep, res, gaps, out);
    return stOk;
}

// Documents of event versions before 61 are replayed with the older search
// (fewer samples on the shorter curve).
template <class F>
Status genGen(const typename F::Cv* const cv[2], int notout, List<typename F::Rec>& out)
{
    const bool old = GkEventVersion::getCurr() < 61;
    double t0[2], t1[2];
    Samples S;
    const Status st = startSearch<F>(cv, notout, old ? 3 : 6, old ? 4 : 8, t0, t1, S, out);
    if (st != stNoOverlap) return st;
    return old ? searchOld<F>(cv, notout, t0, t1, S, out) : searchCurrent<F>(cv, notout, t0, t1, S, out);
}

} // namespace

Status ccGenGen(const ParamCv2d* const cv[2], int notout, List<CC2Pt>& out) { return genGen<Fam2d>(cv, notout, out); }
Status ccGenGen(const ParamCv3d* const cv[2], int notout, List<CC3Pt>& out) { return genGen<Fam3d>(cv, notout, out); }
Status ccGenGen(const ParamCvUV* const cv[2], int notout, List<CCUVPt>& out) { return genGen<FamUV>(cv, notout, out); }

Status findOverlaps(const ParamCv2d* const cv[2], List<CC2Pt>& out, int random)
{
    return overlaps<Fam2d>(cv, out, random);
}
Status findOverlaps(const ParamCv3d* const cv[2], List<CC3Pt>& out, int random)
{
    return overlaps<Fam3d>(cv, out, random);
}
Status findOverlaps(const ParamCvUV* const cv[2], List<CCUVPt>& out, int random)
{
    return overlaps<FamUV>(cv, out, random);
}
