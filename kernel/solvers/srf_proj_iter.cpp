// The iteration that refines one start parameter point into a foot of the
// point/surface projection: Newton steps in the parameter plane (orthogonal,
// or onto the line through P along a direction), guarded against
// divergence, oscillation and slow progress, with a bounded minimisation of
// the squared distance as a switchable fallback, seam and degenerate-side
// handling, and the boundary treatment of each mode. Beside it the pattern
// search and the orthogonal correction after a directional projection.
#include <cfloat>
#include <cmath>

#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/minimize_nd.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect_comp.h"
#include "kernel/geom/cv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/solvers/surface_projection.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// |S(u', v') - P|^2 with (u', v') brought back by one period in a closed
// direction; the minimiser works on it when the Newton steps stall.
struct PSFunc : ManyVarFunc {
    PSFunc(const ParamSrf* s, const Pt3d& P) : srf(s), dom(s->domain()), closedU(s->isClosedU()),
                                               closedV(s->isClosedV()), p(P) {}

    Pt2d wrap(const double* x) const
    {
        double u = x[0], v = x[1];
        if (closedU) {
            if (u < dom.u0()) u += dom.du();
            else if (u > dom.u1()) u -= dom.du();
        }
        if (closedV) {
            if (v < dom.v0()) v += dom.dv();
            else if (v > dom.v1()) v -= dom.dv();
        }
        return Pt2d(u, v);
    }
    double operator()(const double* x) const override
    {
        Pt3d S;
        if (srf->evalCore(wrap(x), &S, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != stOk)
            return DBL_MAX;
        return (S - p).sqnorm();
    }
    double gradient(const double* x, double* g) const override
    {
        Pt3d S;
        Vect3d su, sv;
        if (srf->evalCore(wrap(x), &S, nullptr, &su, &sv, nullptr, nullptr, nullptr) != stOk) {
            g[0] = g[1] = 0.0;
            return DBL_MAX;
        }
        const Vect3d d = S - p;
        g[0] = 2.0 * dot(d, su);
        g[1] = 2.0 * dot(d, sv);
        return d.sqnorm();
    }
    bool invHessian(const double*, double**) const override { return false; }

    const ParamSrf* srf;
    Box2d dom;
    int closedU, closedV;
    Pt3d p;
};

// The sum of the squared ratios of a step's components to the domain widths.
double sqnormRapp(const Vect2d& a, const Vect2d& b) { return (a.x / b.x) * (a.x / b.x) + (a.y / b.y) * (a.y / b.y); }

int isAngularU(const ParamSrf& s) { return s.isA(clCylSrf) || s.isA(clRevSrf); }

// The 3D foot of X on the boundary iso-line of the surface (dir 0: u fixed at
// c, running in v; 1: v fixed at c, running in u), from the start t; 1 when
// X lies on that line within tol, with t and the foot.
int ptOnIsoLine(const ParamSrf& s, int dir, double c, const Pt3d& X, double tol, double& t)
{
    const Box2d D = s.domain();
    const double lo = dir == 0 ? D.v0() : D.u0(), hi = dir == 0 ? D.v1() : D.u1();
    for (int it = 0; it < 30; ++it) {
        Pt3d S;
        Vect3d su, sv, suu, svv, suv;
        const Pt2d uv = dir == 0 ? Pt2d(c, t) : Pt2d(t, c);
        if (s.evalCore(uv, &S, nullptr, &su, &sv, &suu, &svv, &suv) != stOk)
            return 0;
        const Vect3d T = dir == 0 ? sv : su, TT = dir == 0 ? svv : suu;
        const Vect3d d = X - S;
        const double den = T.sqnorm() - dot(TT, d);
        if (den <= 0.0 || T.sqnorm() == 0.0)
            break;
        double step = dot(T, d) / den;
        double nt = t + step;
        if (nt < lo) nt = lo;
        if (nt > hi) nt = hi;
        step = nt - t;
        t = nt;
        if (std::fabs(step) < (std::fabs(t) + 1.0) * Zoda::epsP)
            break;
    }
    Pt3d S;
    if (s.evalCore(dir == 0 ? Pt2d(c, t) : Pt2d(t, c), &S, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) !=
        stOk)
        return 0;
    return (S - X).sqnorm() < tol * tol;
}

} // namespace

double uvNormSqDist(const PSPt& a, const PSPt& b, int closedU, int closedV, double wu, double wv)
{
    double du = a.uv.u() - b.uv.u(), dv = a.uv.v() - b.uv.v();
    if (closedU) du = std::fmin(std::fabs(du), wu - std::fabs(du));
    if (closedV) dv = std::fmin(std::fabs(dv), wv - std::fabs(dv));
    return (du / wu) * (du / wu) + (dv / wv) * (dv / wv);
}

Status projSrfNormalFix(const ParamSrf& srf, const Pt3d& P, const Vers3d& e, double sqTol, PSPt& cand,
                        SrfUVN& fr)
{
    const Vect3d d = P - cand.pt;
    if (d.norm() < cand.pt.error())
        return stOk;
    const double G = mixprod(fr.su, fr.sv, fr.n), H = mixprod(fr.sv, fr.su, fr.n);
    if (std::fabs(G) < Zoda::epsP || std::fabs(H) < Zoda::epsP)
        return stProjFailed;
    const double alpha = dot(fr.n, cross(fr.sv, d)) / G, beta = dot(fr.n, cross(fr.su, d)) / H;
    const Box2d D = srf.domain();
    double u = cand.uv.u() - alpha, v = cand.uv.v() - beta;
    u = std::fmin(std::fmax(u, D.u0()), D.u1());
    v = std::fmin(std::fmax(v, D.v0()), D.v1());
    Pt3d S;
    Vers3d n;
    Vect3d su, sv;
    if (srf.evalCore(Pt2d(u, v), &S, &n, &su, &sv, nullptr, nullptr, nullptr) != stOk)
        return stProjFailed;
    const Vect3d d2 = P - S;
    if (cross(e, d2).sqnorm() < sqTol || d2.norm() < S.error()) {
        PtUV nuv = cand.uv;
        nuv.pt2d(Pt2d(u, v, cand.uv.uvError()));
        cand.uv = nuv;
        const double err = cand.pt.error();
        cand.pt = S;
        cand.pt.error(err);
        fr.su = su;
        fr.sv = sv;
        fr.n = n;
        return stOk;
    }
    return stProjFailed;
}

Status projSrfPattern(const Pt3d& P, const ParamSrf& srf, const Box2d& box, double c0, double& R, PSPt& cand,
                      SrfUVN& fr)
{
    const double tol = std::fmax(srf.error(), P.error());
    const double T2 = tol * tol;
    const double wu = box.du(), wv = box.dv();
    double cu = cand.uv.u(), cv = cand.uv.v();
    bool found = false;
    Pt2d foundUV;
    Pt3d foundPt;
    Vers3d foundN;
    double c = c0, bestSoFar = DBL_MAX, eps2 = -1.0;
    static const int sgn[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    auto accept = [&](const Pt2d& uv, const Pt3d& S, const Vers3d& n, int evalDers) -> Status {
        Vect3d su, sv;
        if (evalDers && srf.evalCore(uv, nullptr, nullptr, &su, &sv, nullptr, nullptr, nullptr) != stOk)
            return stNoConvergence;
        PtUV nuv(Pt2d(uv.x, uv.y, cand.uv.uvError()), &srf, tol);
        cand.uv = nuv;
        cand.pt = S;
        cand.pt.error(tol);
        fr.su = su;
        fr.sv = sv;
        fr.n = n;
        return stOk;
    };
    for (int sweep = 0; sweep < 22; ++sweep) {
        double sweepBest = DBL_MAX;
        double bu = cu, bv = cv;
        for (const auto& s : sgn) {
            const double u = cu + s[0] * c * wu, v = cv + s[1] * c * wv;
            if (u < box.u0() || u > box.u1() || v < box.v0() || v > box.v1())
                continue;
            Pt3d S;
            Vers3d n;
            if (srf.evalCore(Pt2d(u, v), &S, &n, nullptr, nullptr, nullptr, nullptr, nullptr) != stOk) {
                if (found)
                    return accept(foundUV, foundPt, foundN, 1);
                return stNoConvergence;
            }
            const Vect3d d = P - S;
            const double dn = dot(d, n);
            const double res = d.sqnorm() - dn * dn;
            if (res < sweepBest) {
                sweepBest = res;
                bu = u;
                bv = v;
                if (res < T2) {
                    if (eps2 < 0.0) {
                        const double e = relEps(S, Zoda::epsP);
                        eps2 = e * e;
                    }
                    if (res < eps2)
                        return accept(Pt2d(u, v), S, n, 1);
                    found = true;
                    foundUV = Pt2d(u, v);
                    foundPt = S;
                    foundN = n;
                }
            }
        }
        c *= 0.6;
        if (sweepBest < bestSoFar)
            bestSoFar = sweepBest;
        if ((sweep + 1) % 4 == 0) {
            if (!(1.2 * bestSoFar < R))
                break;
            R = bestSoFar;
        }
        cu = bu;
        cv = bv;
    }
    if (found)
        return accept(foundUV, foundPt, foundN, 1);
    return stProjFailed;
}

Status projSrfIterate(const Pt3d& P, const ParamSrf& S, PSMode mode, int i, PSPt* cands, SrfUVN& fr, double& rOut,
                      const Vers3d* dir, double thresh, int anyFoot)
{
    PSPt& c = cands[i];
    const double tol = std::fmax(S.error(), P.error());
    double T2 = mode == psmDirFirstHit ? 0.01 * tol * tol : tol * tol;
    const Box2d D = S.domain();
    const double wu = D.du(), wv = D.dv();
    const double f = mode == psmExtended ? 5.0 : 0.1;
    const double softLo[2] = {D.u0() - f * wu, D.v0() - f * wv}, softHi[2] = {D.u1() + f * wu, D.v1() + f * wv};
    const double hardLo[2] = {D.u0() - 40.0 * wu, D.v0() - 40.0 * wv};
    const double hardHi[2] = {D.u1() + 40.0 * wu, D.v1() + 40.0 * wv};
    const double lo[2] = {D.u0(), D.v0()}, hi[2] = {D.u1(), D.v1()}, w[2] = {wu, wv};
    const int closed[2] = {S.isClosedU(), S.isClosedV()};
    const bool poles = S.isDegenU0() || S.isDegenU1() || S.isDegenV0() || S.isDegenV1();

    double r[40];
    Vect2d step(0.0, 0.0), prev(0.0, 0.0), prev2(0.0, 0.0);
    PSPt best;
    SrfUVN bestF;
    bool hasBest = false, useMin = false, tanFallback = false, epsSet = false;
    int k = 0, L = 7, outCount = 0;
    double eps = 0.0, pu = 0.0, pv = 0.0;
    Pt3d Sprev;
    Pt2d lastEval = c.uv.pt2d();
    Status st = stOk;
    rOut = DBL_MAX;

    auto failCode = [&]() -> Status { return tanFallback ? stSkew : stProjFailed; };
    auto setUV = [&](double u, double v) {
        PtUV nuv = c.uv;
        nuv.pt2d(Pt2d(u, v, c.uv.uvError()));
        c.uv = nuv;
    };

    enum { goOn, toFinish, toBest, toBackoff, toFail } action = goOn;

    for (;;) {
        // A start that ran onto an earlier candidate.
        if (i > 0 && mode < psmDirBehind) {
            if (uvNormSqDist(cands[0], c, closed[0], closed[1], wu, wv) < 0.002 ||
                (i == 2 && uvNormSqDist(cands[1], c, closed[0], closed[1], wu, wv) < 0.002))
                return stProjStalled;
        }
        if (useMin) {
            PSFunc fn(&S, P);
            double x[2] = {c.uv.u(), c.uv.v()};
            double fret = 0.0;
            int iter = 0;
            if (gkVarMetricLinMin(x, 2, fn, &fret, &iter, Zoda::epsP, hardLo, hardHi) != stOk)
                return failCode();
            bool shiftedDown = false;
            for (int j = 0; j < 2; ++j) {
                double& xj = x[j];
                if (xj > hi[j]) {
                    if (closed[j]) {
                        xj -= w[j];
                        if (xj > hi[j]) return failCode();
                        if (j == 0) shiftedDown = true;
                    } else if (mode == psmExtended && xj <= softHi[j]) {
                    } else if (j == 0 && isAngularU(S)) {
                        while (xj > hi[j]) xj -= kTwoPi;
                        shiftedDown = true;
                    } else {
                        return failCode();
                    }
                } else if (xj < lo[j]) {
                    if (closed[j]) {
                        xj += w[j];
                        if (xj < lo[j]) return failCode();
                    } else if (mode == psmExtended && xj >= softLo[j]) {
                    } else if (j == 0 && isAngularU(S) && !shiftedDown) {
                        while (xj < lo[j]) xj += kTwoPi;
                        if (xj > hi[j]) return failCode();
                    } else {
                        return failCode();
                    }
                }
            }
            setUV(x[0], x[1]);
        }

        // The move the last step predicted in space.
        const double q = k > 0 ? (fr.su * step.x + fr.sv * step.y).sqnorm() : 0.0;

        Pt3d Sp;
        Vers3d n;
        Vect3d su, sv, suu, svv, suv;
        const Status es = dir ? S.evalCore(c.uv.pt2d(), &Sp, nullptr, &su, &sv, nullptr, nullptr, nullptr)
                              : S.evalCore(c.uv.pt2d(), &Sp, &n, &su, &sv, &suu, &svv, &suv);
        if (es != stOk) {
            if (es == stZeroCurvature && P == Sp) {
                c.pt = Sp;
                fr.su = su;
                fr.sv = sv;
                if (!dir) fr.n = n;
                lastEval = c.uv.pt2d();
                st = stZeroCurvature;
                action = toFinish;
                break;
            }
            return stNoConvergence;
        }
        c.pt = Sp;
        fr.su = su;
        fr.sv = sv;
        if (!dir) fr.n = n;
        lastEval = c.uv.pt2d();

        if (k > 0 && (Sp - Sprev).sqnorm() > 1000.0 * q) {
            action = hasBest ? toBest : toFail;
            break;
        }
        Sprev = Sp;

        const Vect3d d = P - Sp;
        if (dir) {
            r[k] = cross(*dir, d).sqnorm();
        } else {
            if (thresh != 0.0 && d.sqnorm() < thresh) {
                action = toFinish;
                break;
            }
            r[k] = (d - fr.n * dot(fr.n, d)).sqnorm();
        }

        if (r[k] < rOut) {
            rOut = r[k];
            if (r[k] < T2) {
                if (!epsSet) {
                    eps = relEps(Sp, Zoda::epsP);
                    epsSet = true;
                }
                if (r[k] < eps * eps) {
                    action = toFinish;
                    break;
                }
                T2 = r[k];
                best = c;
                bestF = fr;
                hasBest = true;
            }
        } else {
            if (hasBest) {
                action = toBest;
                break;
            }
            if (tanFallback)
                return stSkew;
        }

        // Checks on the residual history.
        if (k == 0 || k == 3) {
            if (k == 3 && r[3] >= r[0]) {
                if (dot(step, prev) > 0.0) {
                    if (!(r[3] < r[2] && r[2] < r[1]))
                        return failCode();
                } else if (hasBest) {
                    action = toBest;
                    break;
                } else if (dir) {
                    action = toBackoff;
                    break;
                }
            }
            eps = relEps(Sp, Zoda::epsP);
            epsSet = true;
            pu = (std::fabs(c.uv.u()) + 1.0) * Zoda::epsP;
            pv = (std::fabs(c.uv.v()) + 1.0) * Zoda::epsP;
        }
        if (k == 5 && r[5] / r[3] > 0.95) {
            action = hasBest ? toBest : toBackoff;
            break;
        }
        if (k == L) {
            if (L >= 39) {
                action = hasBest ? toBest : toFail;
                break;
            }
            if (r[k] < r[k - 1] && r[k - 1] < r[k - 2]) {
                L += 4;
            } else {
                if (hasBest) action = toBest;
                else if (dot(step, prev) > 0.0) action = toFail;
                else action = toBackoff;
                break;
            }
        }

        // The new step.
        prev2 = prev;
        prev = step;
        double du = 0.0, dv = 0.0;
        if (dir) {
            const double m = dot(*dir, cross(su, sv));
            const Vect3d cc = cross(*dir, d);
            const double a = dot(sv, cc), b = dot(su, cc);
            if (std::fmax(std::fabs(a) / (40.0 * wu), std::fabs(b) / (40.0 * wv)) >= std::fabs(m)) {
                if (gkVecScomp(d, su, sv, du, dv) != stOk) {
                    action = hasBest ? toBest : toFail;
                    break;
                }
                tanFallback = true;
            } else {
                du = a / m;
                dv = -b / m;
                tanFallback = false;
            }
        } else {
            // The Newton step of the two tangential conditions (P - S).Su = 0
            // and (P - S).Sv = 0, curvature terms included, where its matrix
            // is positive definite (a minimum of the distance); otherwise the
            // tangential part of P - S decomposed on Su and Sv.
            const double a11 = su.sqnorm() - dot(d, suu), a12 = dot(su, sv) - dot(d, suv);
            const double a22 = sv.sqnorm() - dot(d, svv);
            const double det = a11 * a22 - a12 * a12;
            const double b1 = dot(d, su), b2 = dot(d, sv);
            const Vect3d tg = d - fr.n * dot(fr.n, d);
            // Asked for any foot, a regular indefinite matrix is taken too:
            // the tangential decomposition alone drifts off a saddle.
            const bool regular = anyFoot ? std::fabs(det) > 1e-6 * (std::fabs(a11 * a22) + a12 * a12)
                                         : a11 > 0.0 && det > Zoda::epsP * (std::fabs(a11 * a22) + a12 * a12);
            // (A finite quotient is checked after the division: a test
            // scaling by a subnormal factor costs more than the step.)
            const double nu = (b1 * a22 - b2 * a12) / det, nv = (a11 * b2 - a12 * b1) / det;
            if (regular && std::isfinite(nu) && std::isfinite(nv)) {
                du = nu;
                dv = nv;
            } else if (gkVecScomp(tg, su, sv, du, dv) != stOk) {
                bool applied = false;
                const double u = c.uv.u(), v = c.uv.v();
                // Only the degenerate side next to the current point can be
                // the one whose tangent vanishes: never jump to the far one.
                const bool nearU0 = u - D.u0() <= D.u1() - u, nearV0 = v - D.v0() <= D.v1() - v;
                if (sv.isZero(Zoda::erBP)) {
                    if (S.isDegenU0() && nearU0 && !isCoinc(u, D.u0())) {
                        du = D.u0() - u;
                        applied = true;
                    } else if (S.isDegenU1() && !nearU0 && !isCoinc(u, D.u1())) {
                        du = D.u1() - u;
                        applied = true;
                    }
                    dv = 0.0;
                }
                if (!applied && su.isZero(Zoda::erBP)) {
                    if (S.isDegenV0() && nearV0 && !isCoinc(v, D.v0())) {
                        dv = D.v0() - v;
                        applied = true;
                    } else if (S.isDegenV1() && !nearV0 && !isCoinc(v, D.v1())) {
                        dv = D.v1() - v;
                        applied = true;
                    }
                    du = 0.0;
                }
                if (!applied) {
                    action = hasBest ? toBest : toFail;
                    break;
                }
            }
        }

        // Converged.
        if ((std::fabs(du) < pu && std::fabs(dv) < pv) || (su * du + sv * dv).isZero(eps)) {
            if (tanFallback && !hasBest)
                return failCode();
            action = toFinish;
            break;
        }

        // Step control.
        du = std::fmax(-wu, std::fmin(wu, du));
        dv = std::fmax(-wv, std::fmin(wv, dv));
        Vect2d ns(du, dv);
        if (!dir && k > 2) {
            const bool a = dot(prev, ns) > 0.0, b = dot(prev2, prev) > 0.0;
            if (a == b && !(b && k <= 4)) {
                const double q1 = r[k] / r[k - 1], q0 = r[k - 1] / r[k - 2];
                if (q1 > 0.5 || q0 > 0.5) {
                    if (q1 > 100.0 || q0 > 100.0)
                        return failCode();
                    if (!b)
                        ns = ns * 0.5;
                    if (useMin)
                        useMin = false;
                    else if (k > 4 && !hasBest && (!b || sqnormRapp(ns, Vect2d(wu, wv)) < 0.01))
                        useMin = true;
                }
            }
        }
        // A step that leads (held inside the domain) farther from P than the
        // current point is shortened: on strongly curved or rational
        // patches the full step overshoots, and held at a side it can swing
        // between the sides without end.
        // Searching any foot, a step that raises the tangential offset is
        // shortened alike.
        // Steps whose predicted move is small beside the distance are left
        // alone: they cannot swing far.
        // (Next to a pole even a small step may swing across it: there every
        // step is tested.)
        const bool smallMove = !poles && (su * ns.x + sv * ns.y).sqnorm() < 1e-4 * d.sqnorm();
        if (!dir && mode == psmDomain && !smallMove) {
            const double d2 = anyFoot ? r[k] : d.sqnorm();
            for (int h = 0; h < 6; ++h) {
                double y[2] = {c.uv.u() + ns.x, c.uv.v() + ns.y};
                for (int j = 0; j < 2; ++j)
                    if (!closed[j])
                        y[j] = std::fmin(std::fmax(y[j], lo[j]), hi[j]);
                Pt3d Sy;
                Vers3d ny;
                if (S.evalCore(Pt2d(y[0], y[1]), &Sy, anyFoot ? &ny : nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr) != stOk)
                    break;
                const Vect3d dy = P - Sy;
                if ((anyFoot ? (dy - ny * dot(ny, dy)).sqnorm() : dy.sqnorm()) <= d2 * (1.0 + 1e-9) + tol * tol)
                    break;
                ns = ns * 0.5;
            }
        }
        step = ns;
        double x[2] = {c.uv.u() + ns.x, c.uv.v() + ns.y};
        const double uvErr =
            std::fmax(c.uv.uvError(), (std::fmax(std::fabs(ns.x), std::fabs(ns.y)) + 1.0) * Zoda::epsP);
        // A step across a side is held at the side; a side that collapses
        // to a point (a pole) is approached half way instead, since its
        // vanishing tangent would stop the iteration there.
        auto clampTo = [&](int j, bool above) {
            const bool degen = j == 0 ? (above ? S.isDegenU1() : S.isDegenU0()) : (above ? S.isDegenV1() : S.isDegenV0());
            const double side = above ? hi[j] : lo[j];
            const double cur = j == 0 ? c.uv.u() : c.uv.v();
            return degen && !isCoinc(cur, side) ? 0.5 * (cur + side) : side;
        };
        for (int j = 0; j < 2 && action == goOn; ++j) {
            double& xj = x[j];
            if (xj > hi[j] || xj < lo[j]) {
                const bool above = xj > hi[j];
                if (closed[j]) {
                    xj += above ? -w[j] : w[j];
                    if (above ? xj > hi[j] : xj < lo[j])
                        return failCode();
                } else if (above ? xj > hardHi[j] : xj < hardLo[j]) {
                    return failCode();
                } else if (above ? xj > softHi[j] : xj < softLo[j]) {
                    if (outCount >= 2) {
                        action = hasBest ? toBest : toFail;
                        break;
                    }
                    ++outCount;
                    if (mode == psmExtended) xj = above ? softHi[j] : softLo[j];
                    else xj = clampTo(j, above);
                } else if (mode != psmExtended) {
                    xj = clampTo(j, above);
                }
            }
        }
        if (action != goOn)
            break;
        PtUV nuv = c.uv;
        nuv.pt2d(Pt2d(x[0], x[1], uvErr));
        c.uv = nuv;
        if (++k >= 40) {
            action = hasBest ? toBest : toFail;
            break;
        }
    }

    if (action == toFail)
        return failCode();
    if (action == toBackoff) {
        double x[2] = {c.uv.u() - 0.5 * step.x, c.uv.v() - 0.5 * step.y};
        for (int j = 0; j < 2; ++j) {
            if (x[j] < lo[j]) x[j] += w[j];
            else if (x[j] > hi[j]) x[j] -= w[j];
        }
        setUV(x[0], x[1]);
        return stProjNoConvergence;
    }
    if (action == toBest) {
        c = best;
        fr = bestF;
    }

    // Finish.
    {
        PtUV nuv(c.uv.pt2d(), &S, tol);
        c.uv = nuv;
        c.pt.error(tol);
    }
    if (dir && mode >= psmDirBehind) {
        Vers3d n;
        if (S.evalCore(lastEval, nullptr, &n, nullptr, nullptr, nullptr, nullptr, nullptr) == stOk)
            fr.n = n;
        projSrfNormalFix(S, P, *dir, T2, c, fr);
        const double V = (mode == psmDirFirstHit && std::fabs(dot(fr.n, *dir)) < 0.1) ? 0.002 : 0.0002;
        if (i > 0 && (uvNormSqDist(cands[0], c, closed[0], closed[1], wu, wv) < V ||
                      (i == 2 && uvNormSqDist(cands[1], c, closed[0], closed[1], wu, wv) < V)))
            return stProjStalled;
    }
    if (mode == psmExtended) {
        double x[2] = {c.uv.u(), c.uv.v()};
        int clampedDir = -1;
        for (int j = 0; j < 2; ++j) {
            if (x[j] < lo[j]) {
                x[j] = lo[j];
                clampedDir = j;
            } else if (x[j] > hi[j]) {
                x[j] = hi[j];
                clampedDir = j;
            }
        }
        if (clampedDir < 0)
            return st;
        Pt3d B;
        Vers3d n;
        Vect3d su, sv;
        if (S.evalCore(Pt2d(x[0], x[1]), &B, &n, &su, &sv, nullptr, nullptr, nullptr) != stOk)
            return stProjOutside;
        auto takeB = [&](const Pt2d& uv, const Pt3d& pt, const Vers3d& nn, const Vect3d& a, const Vect3d& b) {
            c.uv = PtUV(Pt2d(uv.x, uv.y, c.uv.uvError()), &S, tol);
            c.pt = pt;
            fr.su = a;
            fr.sv = b;
            fr.n = nn;
        };
        const Vect3d off = c.pt - B;
        if (off.norm() <= std::fmax(c.pt.error(), B.error())) {
            takeB(Pt2d(x[0], x[1]), B, n, su, sv);
            return stOk;
        }
        const Vect3d along = clampedDir == 0 ? sv : su;
        const double on = off.norm() * along.norm();
        const double cosA = on > 0.0 ? dot(off, along) / on : 0.0;
        if (std::fabs(cosA) < 0.1)
            return stProjOutside;
        // Is the candidate's point on the boundary line itself?
        double t = clampedDir == 0 ? x[1] : x[0];
        const double cval = clampedDir == 0 ? x[0] : x[1];
        if (ptOnIsoLine(S, clampedDir, cval, c.pt, std::fmax(c.pt.error(), S.error()), t)) {
            const Pt2d uv = clampedDir == 0 ? Pt2d(cval, t) : Pt2d(t, cval);
            Pt3d Q;
            if (S.evalCore(uv, &Q, &n, &su, &sv, nullptr, nullptr, nullptr) == stOk) {
                takeB(uv, Q, n, su, sv);
                c.pt.error(tol);
                return stOk;
            }
        }
        return stProjOutside;
    }
    return st;
}
