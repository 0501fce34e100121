#include "kernel/surfaces/point_in_loop.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "containers/list.h"
#include "containers/plist.h"
#include "kernel/base/box.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/inters_numeric.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect2d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/domain_queries.h"

namespace {

constexpr double kEps = 2.220446049250313e-12;
constexpr double kErB = 9.5367431640625e-07;

double larger(double a, double b) { return a > b ? a : b; }

Box2d boxOf(const ParamCv2d& c)
{
    Box2d b;
    c.getBBox(b);
    return b;
}

// Coordinate along the ray's axis and across it.
double alongOf(const Pt2d& p, int axis) { return axis == 0 ? p.x : p.y; }
double acrossOf(const Pt2d& p, int axis) { return axis == 0 ? p.y : p.x; }

struct Root {
    double t;
    Pt2d p;
    Vect2d tan;
    int contact;
    bool contactTested; // the contact step has run on this root
};

} // namespace

Status (*gkIntLnCvContactFun)(const Pt2d& L, const Vers2d& D, const ParamCv2d& cv, const Pt2d& Q, const Vect2d& T,
                              const Vect2d& S, List<CC2Pt>& pts) = nullptr;

Status countRayCrossings(const ParamCv2d& cv, const Pt2d& P, double a, double b, int d, double& tOut, Pt2d& foot,
                         int& state, int& crossings)
{
    const int prev = state;
    state = 0;
    crossings = 0;
    const int axis = d / 2;
    const bool even = (d % 2) == 0;
    const double pa = alongOf(P, axis), po = acrossOf(P, axis);
    Pt2d P0, P1;
    if (getEnds(cv, P0, P1) != stOk) return stNoConvergence;
    const double t0 = cv.isIntervInfinite() ? -DBL_MAX : cv.t0();
    const double t1 = cv.isIntervInfinite() ? DBL_MAX : cv.t1();
    const Box2d B = boxOf(cv);
    const double bA0 = axis == 0 ? B.u0() : B.v0(), bA1 = axis == 0 ? B.u1() : B.v1();
    const double bO0 = axis == 0 ? B.v0() : B.u0(), bO1 = axis == 0 ? B.v1() : B.u1();
    const double tolC = cv.error(), tolP = P.error();
    const double tolA = larger(larger(tolC, tolP), (larger(std::fabs(a), std::fabs(b)) + 1.0) * kErB);
    const double tolB = larger(larger(tolC, tolP), (std::fabs(po) + 1.0) * kErB);
    const double epsO = kEps * (std::fabs(po) + 1.0);
    const double epsA = kEps * (std::fabs(pa) + 1.0);

    // Quick rejection.
    if (b < bA0 - tolA || a > bA1 + tolA || po < bO0 - tolB || po > bO1 + tolB) return stPtInLoopRetry2;

    auto sideOf = [&](const Pt2d& q) {
        const double o = acrossOf(q, axis) - po;
        if (std::fabs(o) <= tolB) return 0;
        return o > 0.0 ? 1 : -1;
    };
    auto onRaySide = [&](double x) { return even ? x < pa : x > pa; };
    const int s0 = sideOf(P0), s1 = sideOf(P1);

    // End-point method: the whole curve lies on one side along the axis.
    if (pa < bA0 - tolA || bA1 + tolA < pa) {
        foot = P0;
        tOut = t0;
        const int prod = s0 * s1;
        if (prod == -1) {
            crossings = 1;
            return stOk;
        }
        if (prod == 0) {
            if (s0 != 0 && s1 == 0) {
                state = -1;
                if (s0 < 0) crossings = 1;
                return stOk;
            }
            if (s0 == 0 && s1 != 0) {
                if (prev == -1 || prev == -2) {
                    state = 1;
                    if (s1 < 0) crossings = 1;
                    return stOk;
                }
                return stPtInLoopRetry0;
            }
            if (prev == -1 || prev == -2) {
                state = prev;
                return stOk;
            }
            return stPtInLoopRetry0;
        }
        if (prev == -1 && s1 < 0 && std::fabs(acrossOf(P0, axis) - po) <= 1.2 * tolB) {
            crossings = 1;
            return stOk;
        }
        return stPtInLoopRetry2;
    }

    // Straight curve.
    if (cv.isReallyA(clLine2d)) {
        if (s0 * s1 == 1) return prev != -1 ? stPtInLoopRetry2 : stPtInLoopRetry0;
        Pt2d F;
        double tf;
        if (isCoincRel2d(P0, P1)) {
            F = Pt2d(0.5 * (P0.x + P1.x), 0.5 * (P0.y + P1.y));
            tf = 0.5 * (t0 + t1);
        } else {
            const Vect2d dv = P1 - P0;
            double s = ((P.x - P0.x) * dv.x + (P.y - P0.y) * dv.y) / (dv.x * dv.x + dv.y * dv.y);
            s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
            F = Pt2d(P0.x + s * dv.x, P0.y + s * dv.y);
            tf = t0 + s * (t1 - t0);
        }
        tOut = tf;
        foot = F;
        if (isCoincRel2d(F, P)) return stPtInLoopRetry3;
        const double fa = alongOf(F, axis);
        if (s0 * s1 == -1) {
            if (even ? fa < pa : fa >= pa) crossings = 1;
            return stOk;
        }
        if (s0 != 0 && s1 == 0) {
            if (onRaySide(alongOf(P1, axis))) {
                state = -1;
                if (s0 < 0) crossings = 1;
            }
            return stOk;
        }
        if (s0 == 0 && s1 != 0) {
            if (onRaySide(alongOf(P0, axis))) {
                if (prev != -1 && prev != -2) return stPtInLoopRetry0;
                state = 1;
                if (s1 < 0) crossings = 1;
            }
            return stOk;
        }
        // Both ends on the line.
        const double a0 = alongOf(P0, axis), a1 = alongOf(P1, axis);
        const double lo = a0 < a1 ? a0 : a1, hi = a0 < a1 ? a1 : a0;
        if (lo < pa && pa < hi) {
            if (onRaySide(a1)) state = -1;
            else if (prev != -1 && prev != -2) return stPtInLoopRetry0;
            if (acrossOf(F, axis) < po) crossings = 1;
        } else if ((hi <= pa && even) || (lo >= pa && !even)) {
            if (prev == -1 || prev == -2) state = prev;
            else return stPtInLoopRetry0;
        }
        return stOk;
    }

    // Flat curve along the ray's line.
    if (isCoinc(bO0, bO1 - 2.0 * tolC)) {
        const double dd = alongOf(P1, axis) - alongOf(P0, axis);
        const double e = pa - alongOf(P0, axis);
        const bool beyond = dd > 0.0 ? (e < -tolA || e > dd + tolA) : (e > tolA || e < dd - tolA);
        if (beyond) return stPtInLoopRetry1;
        if (std::fabs(dd) < kEps) {
            tOut = t0;
            foot = P0;
        } else {
            double s = e / dd;
            if (s < kEps) s = 0.0;
            if (s > 0.9999999999977796) s = 1.0;
            tOut = t0 + s * (t1 - t0);
            foot = Pt2d(P0.x + s * (P1.x - P0.x), P0.y + s * (P1.y - P0.y));
        }
        return stPtInLoopRetry3;
    }

    // Sampled method.
    const double limO = larger(10.0 * tolB, 0.3 * (bO1 - bO0));
    const double limA = larger(tolA, 0.3 * (bA1 - bA0));
    const double lo = a - limA, hi = b + limA;
    int n = cv.nPtTab(pcnShapeTest);
    if (n > 40) n = 40;
    if (n < 2) n = 2;
    const double h = (t1 - t0) / n;
    const double w = 0.1 * (t1 - t0);
    struct Bracket {
        int sample;
        int width;
        double start;
    };
    std::vector<Bracket> br;
    {
        double fPrev = 0.0, xPrev = 0.0;
        bool falling = true;
        for (int j = 0; j <= n; ++j) {
            const double t = j == n ? t1 : t0 + j * h;
            Pt2d q;
            if (cv.eval(t, q) != stOk) return stNoConvergence;
            const double f = acrossOf(q, axis) - po, x = alongOf(q, axis);
            if (j >= 1) {
                if ((fPrev < 0.0 && f > 0.0) || (fPrev > 0.0 && f < 0.0)) {
                    const double s = std::fabs(f) / (std::fabs(fPrev) + std::fabs(f));
                    const double xc = s * xPrev + (1.0 - s) * x;
                    if (lo < xc && xc < hi) br.push_back({j, 1, t - s * h});
                    falling = false;
                } else if (std::fabs(f) > std::fabs(fPrev)) {
                    if (falling && std::fabs(fPrev) < limO && lo < xPrev && xPrev < hi) {
                        if (j == 1 || (!br.empty() && br.back().sample == j - 1)) {
                            br.push_back({j, 1, t - 0.9 * h});
                        } else {
                            br.push_back({j - 1, 2, t - 1.8 * h});
                            br.push_back({j - 1, 2, t - 0.2 * h});
                        }
                    }
                    falling = false;
                } else if (std::fabs(f) < std::fabs(fPrev)) {
                    if (j == n && std::fabs(f) < limO) {
                        const double s = std::fabs(f) / (std::fabs(fPrev) + std::fabs(f));
                        const double xc = s * xPrev + (1.0 - s) * x;
                        if (lo < xc && xc < hi) br.push_back({j, 1, t - 0.1 * h});
                    }
                    falling = true;
                }
            }
            fPrev = f;
            xPrev = x;
        }
    }
    std::vector<Root> roots;
    int lastSignBracket = -1; // sample of the bracket that gave the last kept root
    bool prevChanged = false;
    for (const Bracket& bk : br) {
        double fr0 = (bk.sample - 1) * h / (t1 - t0), fr1 = (bk.sample - 1 + bk.width) * h / (t1 - t0);
        fr0 = fr0 < 0.0 ? 0.0 : (fr0 > 1.0 ? 1.0 : fr0);
        fr1 = fr1 < 0.0 ? 0.0 : (fr1 > 1.0 ? 1.0 : fr1);
        double lower = t0 + fr0 * (t1 - t0), upper = t0 + fr1 * (t1 - t0);
        Pt2d ql, qu;
        if (cv.eval(lower, ql) != stOk || cv.eval(upper, qu) != stOk) return stNoConvergence;
        double fLo = acrossOf(ql, axis) - po, fHi = acrossOf(qu, axis) - po;
        const bool changes = fLo * fHi < 0.0;
        const bool contactBr = std::fabs(fLo) >= tolB && std::fabs(fHi) >= tolB && !changes;
        const double conv = kEps * (std::fabs(larger(bk.start, t1 - t0)) + 1.0);
        double t = bk.start;
        double f = 0.0, fLast = DBL_MAX;
        Pt2d q;
        Vect2d d1;
        bool left = false;
        for (int it = 0; it <= 20; ++it) {
            if (cv.eval(t, q, d1) != stOk) return stNoConvergence;
            const double x = alongOf(q, axis);
            if (x < lo || x > hi) {
                left = true;
                break;
            }
            f = acrossOf(q, axis) - po;
            if (std::fabs(f) < epsO || it == 20 || std::fabs(f - fLast) < epsO) break;
            fLast = f;
            const double g = axis == 0 ? d1.y : d1.x;
            if (changes) {
                if ((f < 0.0) == (fLo < 0.0)) {
                    lower = t;
                    fLo = f;
                } else {
                    upper = t;
                    fHi = f;
                }
            } else {
                if ((f < 0.0) != (fLo < 0.0) && f != 0.0) return stPtInLoopRetry0;
                if (g * f > kEps) upper = t;
                else if (g * f < -kEps) lower = t;
                else if (std::fabs(fLo) > std::fabs(fHi)) {
                    lower = t;
                    fLo = f;
                } else {
                    upper = t;
                    fHi = f;
                }
            }
            double nt;
            if (g != 0.0 && ((t - lower) * g - f) * ((t - upper) * g - f) < 0.0) nt = t - f / g;
            else nt = 0.5 * (lower + upper);
            const double step = std::fabs(nt - t);
            t = nt;
            if (step < conv) {
                if (cv.eval(t, q, d1) != stOk) return stNoConvergence;
                f = acrossOf(q, axis) - po;
                break;
            }
        }
        if (left || std::fabs(f) > tolB) {
            prevChanged = changes;
            continue;
        }
        if (!roots.empty() && std::fabs(t - roots.back().t) < w &&
            std::fabs(alongOf(q, axis) - alongOf(roots.back().p, axis)) < tolA) {
            if (changes && prevChanged && bk.sample != lastSignBracket) roots.back().contact = 1;
            prevChanged = changes;
            continue;
        }
        roots.push_back({t, q, d1, contactBr ? 1 : 0, false});
        lastSignBracket = bk.sample;
        prevChanged = changes;
    }
    if (roots.empty()) return stPtInLoopRetry2;

    bool stateChanged = false, classified = false, lastBeyond = false;
    double bestAlong = DBL_MAX;
    for (size_t i = 0; i < roots.size(); ++i) {
        Root& r = roots[i];
    classify:
        if (r.t < t0) r.t = t0;
        classified = true;
        Vers2d u;
        const bool usable = unitVect2d(r.tan, u) == stOk;
        if (usable) {
            const Vect2d dp = P - r.p;
            const double s = dp.x * u.x + dp.y * u.y;
            const Pt2d proj(r.p.x + s * u.x, r.p.y + s * u.y);
            const double tl = larger(P.error(), r.p.error());
            if (sqdist(proj, P) <= tl * tl) {
                Pt2d F;
                double tf = r.t;
                if (cv.projGue(P, r.t, F, tf) == stOk && isCoincRel2d(P, F)) {
                    tOut = tf;
                    foot = F;
                    return stPtInLoopRetry3;
                }
            }
        }
        const double ra = std::fabs(alongOf(r.p, axis) - pa);
        if (ra < bestAlong) {
            bestAlong = ra;
            tOut = r.t;
            foot = r.p;
        }
        const double x = alongOf(r.p, axis);
        const bool beyond = even ? x > b + epsA : x < a - epsA;
        if (beyond) {
            if (i + 1 == roots.size()) lastBeyond = true;
            continue;
        }
        bool counted = true;
        const bool atStart = r.t - t0 < w && std::fabs(acrossOf(r.p, axis) - acrossOf(P0, axis)) <= tolB;
        const bool atEnd = t1 - r.t < w && std::fabs(acrossOf(r.p, axis) - acrossOf(P1, axis)) <= tolB;
        if (atStart || atEnd) {
            if (atStart) {
                if (prev != -1 && prev != -2) return stPtInLoopRetry0;
                state = 1;
            } else {
                state = -1;
            }
            stateChanged = true;
            double step;
            if (roots.size() < 2) step = w * state;
            else if (state == -1) step = i > 0 ? -0.2 * (r.t - roots[i - 1].t) : -0.2 * w;
            else step = i + 1 < roots.size() ? 0.2 * (roots[i + 1].t - r.t) : 0.2 * w;
            if (step == 0.0) step = w * state;
            // Walk away from the vertex until the curve leaves the line.
            double tw = r.t;
            const double oRoot = acrossOf(r.p, axis);
            bool found = false;
            for (int k = 0; k < 64; ++k) {
                if (state == -1) tw = r.t - std::fabs(step) * (k + 1);
                else tw = r.t + std::fabs(step) * (k + 1);
                if (tw < t0 || tw > t1) return stPtInLoopRetry0;
                Pt2d qw;
                if (cv.eval(tw, qw) != stOk) return stNoConvergence;
                const double o = acrossOf(qw, axis) - oRoot;
                if (std::fabs(o) >= tolC && std::fabs(o) > 0.0) {
                    if (o > 0.0) counted = false;
                    found = true;
                    break;
                }
            }
            if (!found) return stPtInLoopRetry0;
        } else {
            if (prev == -1) return stPtInLoopRetry0;
            state = 0;
        }
        if (!counted) continue;
        ++crossings;
        if (r.contact && state == 0 && usable && !r.contactTested && gkIntLnCvContactFun) {
            // A tangential root: it may touch the ray's line (two crossings),
            // pass through it (one) or hide a second crossing close by.
            r.contactTested = true;
            const Vers2d D = axis == 0 ? Vers2d(1.0, 0.0) : Vers2d(0.0, 1.0);
            Pt2d q;
            Vect2d d1, d2;
            if (cv.eval(r.t, q, d1, d2) != stOk) return stNoConvergence;
            List<CC2Pt> pts;
            CC2Pt first;
            first.pt = r.p;
            first.u[0] = alongOf(r.p, axis) - pa;
            first.u[1] = r.t;
            pts.append(first);
            const Status cst = gkIntLnCvContactFun(P, D, cv, q, d1, d2, pts);
            if (cst == stOk && pts.length() > 1) {
                // Classify the last crossing found in the root's place.
                r.t = pts.last().u[1];
                if (cv.eval(r.t, r.p, r.tan) != stOk) return stNoConvergence;
                goto classify;
            }
            if (cst == stIntersOverlap) ++crossings;
        }
    }
    if (prev == -1 && !stateChanged && classified && lastBeyond) {
        if (std::fabs(acrossOf(P0, axis) - po) > tolB) return stPtInLoopRetry0;
        if (acrossOf(P0, axis) < po) ++crossings;
    }
    return stOk;
}

void gkIsPtOnCvEnd(const ParamCvUV& cv, const PtUV& p, UVOnData& on)
{
    PtUV e0, e1;
    getEnds(cv, e0, e1);
    on.end = 0;
    const double d0 = sqdist(p, e0), d1 = sqdist(p, e1);
    if (d0 < d1 && isCoinc(p, e0)) {
        on.t = cv.cv2d() ? (cv.cv2d()->isIntervInfinite() ? -DBL_MAX : cv.cv2d()->t0()) : 0.0;
        on.end = 1;
    } else if (isCoinc(p, e1)) {
        on.t = cv.cv2d() ? (cv.cv2d()->isIntervInfinite() ? DBL_MAX : cv.cv2d()->t1()) : cv.t1();
        on.end = 2;
    }
}

namespace {

// Inside, on or outside by the angle the curves sweep around p (defined
// with the winding test below).
int windingPos(const Pt2d& p, const std::vector<const ParamCv2d*>& cvs);

// The last resort of the ray test when no ray direction could be settled:
// the point on a curve gives the on-border record, else the winding angle
// decides.
Status decideByWinding(const PtUV& p, const Pt2d& p2, const PList<ParamCvUV*>& cvs, UVInData& d)
{
    const int n = cvs.length();
    for (int k = 0; k < n; ++k) {
        const ParamCvUV* c = cvs[k];
        if (!c) continue;
        PtUV F;
        double tf = 0.0;
        if (c->isPtOn(p, tf, F, nullptr)) {
            d.pos = uvOnBorder;
            d.on.t = tf;
            d.on.cv = static_cast<std::int16_t>(k);
            d.on.loop = 0;
            gkIsPtOnCvEnd(*c, p, d.on);
            return stOk;
        }
    }
    std::vector<const ParamCv2d*> c2(static_cast<size_t>(n), nullptr);
    for (int k = 0; k < n; ++k)
        if (cvs[k] && !cvs[k]->isDegen()) {
            ParamCv2d* c = getOrCreaCv2d(*cvs[k]);
            if (!c) {
                for (const ParamCv2d* m : c2)
                    if (m) What::deleteObj(const_cast<ParamCv2d*>(m));
                d.setOut(0);
                return stPtInLoopUndecided;
            }
            c->addUse();
            c2[static_cast<size_t>(k)] = c;
        }
    const int pos = windingPos(p2, c2);
    for (const ParamCv2d* m : c2)
        if (m) What::deleteObj(const_cast<ParamCv2d*>(m));
    if (pos == uvOnBorder) {
        // On within the curves' tolerance but not the point's: no record
        // to give, so the nearer side of the ray test's own count is not
        // known either.
        d.setOut(0);
        return stPtInLoopUndecided;
    }
    if (pos == uvInside) d.pos = uvInside;
    else d.setOut(0);
    return stOk;
}

// Whether p lies within the ray test's tolerance band (64 times its
// relative tolerance) of a curve of the loop.
bool nearACurve(const Pt2d& p, const PList<ParamCvUV*>& cvs)
{
    const double band = 64.0 * larger(p.error(), (std::fabs(p.x) + std::fabs(p.y) + 1.0) * kErB);
    for (int k = 0; k < cvs.length(); ++k) {
        if (!cvs[k] || cvs[k]->isDegen())
            continue;
        ParamCv2d* c = getOrCreaCv2d(*cvs[k]);
        if (!c)
            continue;
        c->addUse();
        const Box2d b = boxOf(*c);
        bool near = p.x >= b.u0() - band && p.x <= b.u1() + band && p.y >= b.v0() - band && p.y <= b.v1() + band;
        if (near)
            near = c->minDist(p, nullptr, nullptr, 0) <= band;
        What::deleteObj(c);
        if (near)
            return true;
    }
    return false;
}

Status testLoop(const PtUV& p, const PList<ParamCvUV*>& cvs, const Box2d& box, int loopForm, UVInData& d)
{
    if (!isPtInBox(box, p)) {
        d.setOut(1);
        return stOk;
    }
    d.setOut(0);
    const ParamSrf* s = p.srf();
    const Box2d dom = s ? s->domain() : box;
    const double du = dom.du(), dv = dom.dv();
    const double tol2 = 2.0 * p.uvError();
    const double u = p.u(), v = p.v();
    double best = DBL_MAX;
    int dir = 0;
    const double cand[4] = {(u - box.u0()) / du, (box.u1() - u) / du, (v - box.v0()) / dv, (box.v1() - v) / dv};
    for (int k = 0; k < 4; ++k) {
        if (loopForm && k < 2 && !(dv >= tol2)) continue;
        if (loopForm && k >= 2 && !(du >= tol2)) continue;
        if (cand[k] < best) {
            best = cand[k];
            dir = k;
        }
    }
    double ptTol = p.uvError();
    for (int k = 0; k < cvs.length(); ++k)
        if (cvs[k] && cvs[k]->cv2d()) ptTol = larger(ptTol, cvs[k]->cv2d()->error());
    const Pt2d p2(u, v, ptTol);
    const int n = cvs.length();
    for (int tr = 0; tr < 4; ++tr) {
        if (tr > 0) dir = (dir + 1) % 4;
        const int axis = dir / 2;
        double a, b;
        if (dir % 2 == 0) {
            a = axis == 0 ? box.u0() : box.v0();
            b = axis == 0 ? u : v;
        } else {
            a = axis == 0 ? u : v;
            b = axis == 0 ? box.u1() : box.v1();
        }
        int state = -2, total = 0, along = 0, loopStart = 0;
        int onCurve = -1;
        double onT = 0.0;
        bool abandoned = false;
        for (int k = 0; k < n && !abandoned; ++k) {
            const ParamCvUV* c = cvs[k];
            if (!c) continue;
            ParamCv2d* c2 = getOrCreaCv2d(*c);
            if (!c2) continue;
            c2->addUse();
            double t = 0.0;
            Pt2d foot;
            int cross = 0;
            const Status st = countRayCrossings(*c2, p2, a, b, dir, t, foot, state, cross);
            What::deleteObj(c2);
            bool on = false;
            switch (st) {
            case stOk: {
                total += cross;
                PtUV F;
                double tf = t;
                if (c->projGue(p, t, F, tf) == stOk && isCoinc(p, F) && c->isTIn(tf, F) != ttBefore && c->isTIn(tf, F) != ttAfter) {
                    on = true;
                    onT = tf;
                }
                break;
            }
            case stPtInLoopRetry1: ++along; break;
            case stPtInLoopRetry2: {
                PtUV F;
                double tf = 0.0;
                if (c->isPtOn(p, tf, F, nullptr)) {
                    on = true;
                    onT = tf;
                }
                break;
            }
            case stPtInLoopRetry3:
                on = true;
                onT = t;
                break;
            case stPtInLoopRetry0: abandoned = true; break;
            default: return st;
            }
            if (on) {
                onCurve = k;
                break;
            }
            if ((st == stOk || st == stPtInLoopRetry1) && state == 1 && along == k) loopStart = 1;
        }
        if (onCurve >= 0) {
            d.pos = uvOnBorder;
            d.on.t = onT;
            d.on.cv = static_cast<std::int16_t>(onCurve);
            d.on.loop = 0;
            gkIsPtOnCvEnd(*cvs[onCurve], p, d.on);
            if (loopForm && d.on.end == 2 && onCurve + 1 < n && cvs[onCurve + 1] && cvs[onCurve + 1]->isDegen()) {
                const ParamCvUV* nx = cvs[onCurve + 1];
                double tm;
                if (!nx->cv2d()) tm = 0.5 * nx->t1();
                else if (nx->cv2d()->isIntervInfinite()) tm = 0.0;
                else tm = 0.5 * (nx->cv2d()->t0() + nx->cv2d()->t1());
                PtUV M, E;
                if (nx->eval(tm, M) == stOk) {
                    get2ndEnd(*cvs[onCurve], E);
                    if (sqdist(p, M) < sqdist(p, E)) {
                        d.on.t = tm;
                        d.on.cv = static_cast<std::int16_t>(onCurve + 1);
                        gkIsPtOnCvEnd(*nx, p, d.on);
                    }
                }
            }
            return stOk;
        }
        if (abandoned) continue;
        if ((state == -1) == (loopStart != 0)) {
            // The ray's count treats the band of its relative tolerance
            // about the ray's line as on it; a point that near a curve is
            // settled by the winding angle instead.
            if (nearACurve(p2, cvs)) {
                UVInData w;
                if (decideByWinding(p, p2, cvs, w) == stOk) {
                    d = w;
                    return stOk;
                }
            }
            if (total % 2) d.pos = uvInside;
            else d.setOut(0);
            return stOk;
        }
    }
    return decideByWinding(p, p2, cvs, d);
}

} // namespace

Status gkTestPtInLoop(const PtUV& p, const LoopUV& loop, UVInData& d)
{
    PList<ParamCvUV*> cvs(loop.length() > 8 ? loop.length() : 8);
    for (int i = 0; i < loop.length(); ++i) cvs.append(loop[i]);
    return testLoop(p, cvs, loop.bBox(), 1, d);
}

Status gkTestPtInLoop(const PtUV& p, const PList<ParamCvUV*>& loop, UVInData& d)
{
    Box2d box;
    for (int i = 0; i < loop.length(); ++i)
        if (loop[i]) box += loop[i]->bBox();
    return testLoop(p, loop, box, 0, d);
}

// ---------------------------------------------------------------- winding

namespace {

double angleBetween(const Vect2d& v, const Vect2d& w)
{
    return std::atan2(v.x * w.y - v.y * w.x, v.x * w.x + v.y * w.y);
}

} // namespace

void cvBounds(int, const ParamCv2d& cv, double ta, double tb, double& K, double& S)
{
    auto kurvAt = [&](double t, double& k, double& s, Vect2d& d1) {
        Pt2d q;
        Vect2d d2;
        if (cv.eval(t, q, d1, d2) != stOk) {
            k = 0.0;
            s = 0.0;
            return;
        }
        s = std::sqrt(d1.x * d1.x + d1.y * d1.y);
        const double c3 = s * s * s;
        const double cr = std::fabs(d1.x * d2.y - d1.y * d2.x);
        if (c3 < kEps) k = 1e12;
        else k = cr / c3;
    };
    Vect2d dPrev;
    kurvAt(ta, K, S, dPrev);
    for (int k = 1; k <= 32; ++k) {
        const double t = ((32 - k) * ta + k * tb) / 32.0;
        double kk, ss;
        Vect2d d1;
        kurvAt(t, kk, ss, d1);
        if (kk > K) K = kk;
        if (ss > S) S = ss;
        // Refine sharp turns between samples: the curvature there may peak.
        const double l = (d1.x * d1.x + d1.y * d1.y) * (dPrev.x * dPrev.x + dPrev.y * dPrev.y);
        const double dd = d1.x * dPrev.x + d1.y * dPrev.y;
        const double m = l < kEps ? 1.0 : dd * std::fabs(dd) / l;
        if (m < 0.1) {
            const double h0 = (tb - ta) / 32.0;
            for (int q = 1; q < 16; ++q) {
                double kq, sq;
                Vect2d dq;
                kurvAt(t - h0 + q * h0 / 16.0, kq, sq, dq);
                if (kq > K) K = kq;
                if (sq > S) S = sq;
            }
        }
        dPrev = d1;
    }
}

namespace {

// The angle the curve sweeps around P over [ta, tb]; on set when P lies on
// the curve.
double sweep(const Pt2d& P, const ParamCv2d& cv, double ta, double tb, double S, double tol, bool& on)
{
    auto at = [&](double t, Vect2d& v) {
        Pt2d q;
        if (cv.eval(t, q) != stOk) return false;
        v = q - P;
        return true;
    };
    Vect2d v;
    if (!at(ta, v)) return 0.0;
    double sum = 0.0;
    if (v.x * v.x + v.y * v.y <= tol * tol) {
        on = true;
        return 0.0;
    }
    if (cv.isLine()) {
        Pt2d F;
        double tf;
        if (cv.projGue(P, ta, F, tf) == stOk && ta < tf && tf < tb) {
            const Vect2d w = F - P;
            if (w.x * w.x + w.y * w.y <= tol * tol) {
                on = true;
                return 0.0;
            }
            sum += angleBetween(v, w);
            v = w;
        }
    } else {
        double t = ta;
        const double Sx = S > 0.0 ? 1.0000001 * S : 1.0;
        int guard = 0;
        while (t < tb && guard++ < 200000) {
            const double dist = std::sqrt(v.x * v.x + v.y * v.y);
            double h = 0.99999999 * (dist - 0.5 * tol) / Sx;
            const double minStep = (tb - ta) * 1e-9;
            if (h < minStep) {
                // Close to the point: decide by the foot.
                Pt2d F;
                double tf = t;
                if (cv.projGue(P, t, F, tf) == stOk) {
                    const Vect2d w = F - P;
                    if (w.x * w.x + w.y * w.y <= tol * tol) {
                        on = true;
                        return 0.0;
                    }
                }
                h = minStep;
            }
            double tn = t + h;
            if (tn > tb) tn = tb;
            Vect2d u;
            if (!at(tn, u)) return sum;
            sum += angleBetween(v, u);
            v = u;
            t = tn;
        }
        if (v.x * v.x + v.y * v.y <= tol * tol) on = true;
        return sum;
    }
    Vect2d u;
    if (!at(tb, u)) return sum;
    if (u.x * u.x + u.y * u.y <= tol * tol) on = true;
    return sum + angleBetween(v, u);
}

} // namespace

namespace {

int windingPos(const Pt2d& p, const std::vector<const ParamCv2d*>& cvs)
{
    double total = 0.0;
    for (const ParamCv2d* c : cvs) {
        if (!c) continue;
        const double tol = larger(p.error(), c->error());
        if (c->isIntervInfinite()) continue;
        const double ta = c->t0(), tb = c->t1();
        bool on = false;
        if (c->isLine()) {
            Pt2d a, b;
            getEnds(*c, a, b);
            const Vect2d ab = b - a;
            const double L2 = ab.x * ab.x + ab.y * ab.y;
            double s = L2 > 0.0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / L2 : 0.0;
            s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
            const Pt2d F(a.x + s * ab.x, a.y + s * ab.y);
            if (sqdist(F, p) <= tol * tol) on = true;
            else total += angleBetween(a - p, b - p);
        } else {
            double K = 0.0, S = 0.0;
            cvBounds(c->getDesc(), *c, ta, tb, K, S);
            total += sweep(p, *c, ta, tb, S, tol, on);
        }
        if (on) return uvOnBorder;
    }
    const double m = std::fmod(std::fabs(total) + M_PI, 4.0 * M_PI);
    return m < 2.0 * M_PI ? uvOutside : uvInside;
}

} // namespace

Status gkTestPtInLoop(const Pt2d& p, const Loop2d& loop, UVInData& d)
{
    const Box2d box = loop.bBox();
    if (!isPtInBox(box, p)) {
        d.setOut(1);
        return stOk;
    }
    std::vector<const ParamCv2d*> cvs;
    for (int j = 0; j < loop.length(); ++j) cvs.push_back(loop[j]);
    d.pos = windingPos(p, cvs);
    return stOk;
}
