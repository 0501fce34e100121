// The generic projection of a curve onto a surface: sampling, projection of
// each sample with a predicted start, path bookkeeping against the trimmed
// domain and refinement of the paths; the path tangents.
#include <cfloat>
#include <cmath>

#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect_comp.h"
#include "kernel/base/vect_utils.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/intersect/cs_proj.h"
#include "kernel/intersect/path_tangents.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/surfaces/point_in_loop.h"
#include "kernel/surfaces/srf_utils.h"

namespace {

const double kTiny = std::ldexp(1.0, -20);

bool coinc3d(const Pt3d& a, const Pt3d& b) { return std::sqrt(sqdist(a, b)) < std::fmax(a.error(), b.error()); }

}  // namespace

Vect3d projTangentAlong(const Vect3d& d1, const Vers3d& dir, const Vect3d& normal)
{
    Vect3d w = dot(dir, normal) * d1 - dot(d1, normal) * dir;
    if (dot(w, d1) <= 0.0) w = -1.0 * w;
    return w;
}

Status footPtVelocity(const Pt3d& C, const Vect3d& dC, const Pt3d& S, const Vect3d& su, const Vect3d& sv,
                      const Vect3d& suu, const Vect3d& svv, const Vect3d& suv, Vect2d& uvVel, Vect3d* vel3d)
{
    const Vect3d d = S - C;
    const double a11 = dot(su, su) + dot(d, suu), a12 = dot(su, sv) + dot(d, suv), a22 = dot(sv, sv) + dot(d, svv);
    const double b1 = dot(dC, su), b2 = dot(dC, sv);
    const double det = a11 * a22 - a12 * a12;
    const double n1 = b1 * a22 - a12 * b2, n2 = a11 * b2 - a12 * b1;
    if (zeroDen(std::fmax(std::fabs(n1), std::fabs(n2)), det)) return static_cast<Status>(20013);
    uvVel = Vect2d(n1 / det, n2 / det);
    if (vel3d) *vel3d = uvVel.x * su + uvVel.y * sv;
    return stOk;
}

short CSProj::tgVers(double sense, CSIPt& p, const CSIPt& q, Vect3d& tan3d, Vect2d* tanUV) const
{
    Vect2d uvT;
    if (direction) {
        Pt3d S;
        Vers3d n;
        Vect3d su, sv, d1;
        Pt3d C;
        if (surface->evalCore(p.uv.pt2d(), &S, &n, &su, &sv, nullptr, nullptr, nullptr) != stOk) return 4;
        if (curve->evalCore(p.t, &C, &d1, nullptr) != stOk) return 4;
        tan3d = projTangentAlong(d1, *direction, n);
        if (tanUV) {
            if (SSIderNull(su, sv)) return 1;
            if (gkVecScomp(tan3d, su, sv, uvT.x, uvT.y) != stOk) return 1;
        }
    } else {
        Pt3d S, C;
        Vect3d su, sv, suu, svv, suv, d1;
        if (surface->evalCore(p.uv.pt2d(), &S, nullptr, &su, &sv, &suu, &svv, &suv) != stOk) return 4;
        if (SSIderNull(su, sv)) return 4;
        if (curve->evalCore(p.t, &C, &d1, nullptr) != stOk) return 4;
        if (footPtVelocity(C, d1, S, su, sv, suu, svv, suv, uvT, &tan3d) != stOk) return 4;
    }
    const Vect3d c = q.pt - p.pt;
    const double s = dot(tan3d, c) > 0.0 ? sense : -sense;
    if (s < 0.0) {
        tan3d = -1.0 * tan3d;
        uvT = Vect2d(-uvT.x, -uvT.y);
    }
    if (tanUV) {
        // At the border of the domain a component leading out of it is
        // dropped.
        const Box2d dom = surface->domain();
        const double lo[2] = {dom.u0(), dom.v0()}, hi[2] = {dom.u1(), dom.v1()};
        double comp[2] = {uvT.x, uvT.y};
        for (int k = 0; k < 2; ++k) {
            const double e = (std::fabs(hi[k] - lo[k]) + 1.0) * kTiny;
            const double x = p.uv[k];
            if (x < lo[k] + e) {
                if (sense * comp[k] <= 0.0) comp[k] = 0.0;
            } else if (x > hi[k] - e) {
                if (sense * comp[k] >= 0.0) comp[k] = 0.0;
            }
        }
        *tanUV = Vect2d(comp[0], comp[1]);
    }
    return 0;
}

void CSProj::adjustPath(int i)
{
    if (i < 0 || i >= paths.length()) return;
    List<CSIPt>& p = paths[i];
    const int n = p.length();
    if (n < 2) return;
    for (int end = 0; end < 2; ++end) {
        const int a = end ? n - 1 : 0, b = end ? n - 2 : 1, c = end ? n - 3 : 2;
        int side = -1;
        if (!isPtDegen(p[a].uv, &side)) continue;
        // On the sides at lowest and highest u the free coordinate is v.
        const int k = (side == 1 || side == 3) ? 1 : 0;
        p[a].uv[k] = n > 3 ? 2.0 * p[b].uv[k] - p[c].uv[k] : p[b].uv[k];
    }
}

Status CSProj::projAt(double t, const PtUV* guess, CSIPt& out) const
{
    Pt3d C;
    if (curve->evalCore(t, &C, nullptr, nullptr) != stOk) return static_cast<Status>(20017);
    PSPt res(surface);
    const Status st = direction ? surface->projDir(C, *direction, res, guess, psmExtended)
                                : surface->proj(C, res, guess, psmExtended, 0.0);
    if (st == stOk || st == 1000 || st == 9002) {
        out = CSIPt(surface);
        out.copyPSPt(res);
        out.t = t;
        out.fl = 0;
    }
    return st == 1000 ? stOk : st;
}

int CSProj::classify(const CSIPt& p) const
{
    const Box2d dom = surface->domain();
    const double eu = (std::fabs(dom.u1() - dom.u0()) + 1.0) * 1e-12, ev = (std::fabs(dom.v1() - dom.v0()) + 1.0) * 1e-12;
    if (p.uv.u() < dom.u0() - eu || p.uv.u() > dom.u1() + eu || p.uv.v() < dom.v0() - ev || p.uv.v() > dom.v1() + ev)
        return uvOutside;
    if (!surface->isPlim()) return uvInside;
    UVInData d;
    // A test that could not decide gives no ground to keep the point.
    if (surface->testIn(p.uv, d) != stOk) return uvOutside;
    return d.pos == uvOutside ? uvOutside : uvInside;
}

Status CSProj::borderPoint(const CSIPt& in, const CSIPt& out, CSIPt& border) const
{
    double a = in.t, b = out.t;
    border = in;
    PtUV guess = in.uv;
    for (int k = 0; k < 60 && std::fabs(b - a) > 1e-15 * (std::fabs(a) + std::fabs(b) + 1.0); ++k) {
        const double m = 0.5 * (a + b);
        CSIPt p(surface);
        const Status st = projAt(m, &guess, p);
        if (st == 20017) return st;
        if (st == stOk && classify(p) != uvOutside) {
            a = m;
            border = p;
            guess = p.uv;
        } else {
            b = m;
        }
    }
    return stOk;
}

Status CSProj::raf2(const Box2d& dom, const CSIPt& a, const CSIPt& b, CSIPt& m) const
{
    PtUV g = midPt(a.uv, b.uv);
    const double lo[2] = {dom.u0(), dom.v0()}, hi[2] = {dom.u1(), dom.v1()};
    for (int k = 0; k < 2; ++k) {
        const double w = hi[k] - lo[k];
        if (!(w > 0.0) || !std::isfinite(w)) continue;
        if (std::fabs(a.uv[k] - b.uv[k]) / w > 0.7) g[k] += g[k] < 0.5 * (lo[k] + hi[k]) ? 0.5 * w : -0.5 * w;
    }
    return projAt(0.5 * (a.t + b.t), &g, m);
}

void CSProj::rafPath(int i)
{
    if (i < 0 || i >= paths.length()) return;
    const Box2d dom = surface->domain();
    List<CSIPt>& p = paths[i];
    // The UV chords are checked as well where a seam may be crossed, unless
    // the parameters of a plane are its own lengths.
    const bool uvCheck =
        splitAtSeam && !(surface->isDerivedFrom(clPlaneSrf) && static_cast<const PlaneSrf&>(*surface).isUPerpToV());
    const double nearLim = (1.6 * tol) * (1.6 * tol), halfLim = (0.5 * tol) * (0.5 * tol);
    // done[k]: the segment from point k to point k + 1 needs no more work.
    List<int> done(p.length(), 0, 16);
    auto halfOk = [&](const CSIPt& a, const CSIPt& b) {
        Vers3d u;
        if (gkVersNMod(a.pt, b.pt, u) == 0.0) return true;
        Pt3d S;
        if (surface->evalCore(midPt(a.uv, b.uv).pt2d(), &S, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) !=
            stOk)
            return true;
        return gkSqDisPtLn(a.pt, u, S) < halfLim;
    };
    bool again = true;
    while (again && p.length() < 2000) {
        again = false;
        for (int k = 0; k + 1 < p.length() && p.length() < 2000; ++k) {
            if (done[k]) continue;
            CSIPt m(surface);
            Vers3d u;
            if (raf2(dom, p[k], p[k + 1], m) != stOk || gkVersNMod(p[k].pt, p[k + 1].pt, u) == 0.0) {
                done[k] = 1;
                continue;
            }
            bool ok = gkSqDisPtLn(p[k].pt, u, m.pt) < nearLim;
            if (ok && uvCheck) ok = halfOk(p[k], m) && halfOk(m, p[k + 1]);
            p.insert(k + 1, m);
            done[k] = ok;
            done.insert(k + 1, ok);
            if (!ok) again = true;
            ++k;
        }
    }
}

void CSProj::snapPathEnd(CSIPt& P) const
{
    // The end takes the nearer of the two given end points and, in that
    // list, the parameter point nearest its own.
    Pt3d E[2];
    for (int b = 0; b < 2; ++b) surface->eval(endUVs[b][0], E[b]);
    const int b = sqdist(P.pt, E[1]) <= sqdist(P.pt, E[0]) ? 1 : 0;
    const List<Pt2d>& l = endUVs[b];
    int j = 0;
    if (l.length() >= 2) {
        double best = DBL_MAX;
        for (int k = 0; k < l.length(); ++k) {
            const double d = (l[k].x - P.uv.u()) * (l[k].x - P.uv.u()) + (l[k].y - P.uv.v()) * (l[k].y - P.uv.v());
            if (d < best) {
                best = d;
                j = k;
            }
        }
    }
    P.pt = E[b];
    P.uv = PtUV(l[j], surface, P.uv.error());
    Pt3d Q;
    double t = P.t;
    if (curve->projGue(E[b], P.t, Q, t) == stOk) {
        if (curve->isClosed() && !curve->isIntervInfinite()) {
            const double L = curve->t1() - curve->t0();
            if (std::fabs(t - P.t) > 0.5 * L) t += t > P.t ? -L : L;
        }
        P.t = t;
    }
}

Status CSProj::coordCrossing(const CSIPt& a, const CSIPt& b, int coord, double c, CSIPt& out) const
{
    // Bisection on the curve parameter for the image point whose u (0), v
    // (1) or curve parameter (2) is c.
    auto val = [&](const CSIPt& p) { return coord == 2 ? p.t : p.uv[coord]; };
    if (coord == 2) {
        const double f = (c - a.t) / (b.t - a.t);
        const PtUV g = PtUV(a.uv.u() + f * (b.uv.u() - a.uv.u()), a.uv.v() + f * (b.uv.v() - a.uv.v()), surface, a.uv.error());
        return projAt(c, &g, out);
    }
    CSIPt lo = a, hi = b;
    const double s = val(b) > val(a) ? 1.0 : -1.0;
    for (int k = 0; k < 60; ++k) {
        CSIPt m(surface);
        const PtUV g = midPt(lo.uv, hi.uv);
        const Status st = projAt(0.5 * (lo.t + hi.t), &g, m);
        if (st != stOk) return st;
        if (s * (val(m) - c) < 0.0) lo = m;
        else hi = m;
    }
    out = std::fabs(val(lo) - c) < std::fabs(val(hi) - c) ? lo : hi;
    out.uv[coord] = c;
    return stOk;
}

Status CSProj::seamCrossing(const CSIPt& a, const CSIPt& b, int coord, CSIPt& out) const
{
    // Bisection on the curve parameter: a point belongs to a's side of the
    // seam when its coordinate lies nearer to a's than to b's.
    CSIPt lo = a, hi = b;
    for (int k = 0; k < 60 && hi.t - lo.t > 1e-15 * (std::fabs(lo.t) + std::fabs(hi.t) + 1.0); ++k) {
        CSIPt m(surface);
        const Status st = projAt(0.5 * (lo.t + hi.t), nullptr, m);
        if (st != stOk) return st;
        if (std::fabs(m.uv[coord] - a.uv[coord]) < std::fabs(m.uv[coord] - b.uv[coord]))
            lo = m;
        else
            hi = m;
    }
    out = lo;
    return stOk;
}

void CSProj::insertDiscPts(int i)
{
    List<CSIPt>& p = paths[i];
    const List<double>* lists[3] = {&uDisc, &vDisc, &cvSharp};
    for (int coord = 0; coord < 3; ++coord) {
        const List<double>& l = *lists[coord];
        if (!l.length() || p.length() < 2) continue;
        auto val = [&](const CSIPt& q) { return coord == 2 ? q.t : q.uv[coord]; };
        int k = 0;
        while (k < l.length() && l[k] < val(p[0])) ++k;
        for (int n = 1; n < p.length(); ++n) {
            const double x = val(p[n]);
            const bool last = n + 1 >= p.length();
            if (k < l.length() && x >= l[k]) {
                if (x == l[k]) {
                    p[n].setDisc(1);
                    if (!last && val(p[n + 1]) > l[k]) ++k;
                } else {
                    CSIPt c(surface);
                    if (coordCrossing(p[n - 1], p[n], coord, l[k], c) == stOk) {
                        c.setDisc(1);
                        p.insert(n, c);
                    } else {
                        ++k;
                    }
                    --n;
                }
            } else if (coord < 2 && k > 0 && x <= l[k - 1]) {
                if (x == l[k - 1]) {
                    p[n].setDisc(1);
                    if (!last && val(p[n + 1]) < l[k - 1]) --k;
                } else {
                    CSIPt c(surface);
                    if (coordCrossing(p[n - 1], p[n], coord, l[k - 1], c) == stOk) {
                        c.setDisc(1);
                        p.insert(n, c);
                    } else {
                        --k;
                    }
                    --n;
                }
            }
        }
    }
}

Status CSProj::projGenGen()
{
    paths.clear();
    if (curve->isIntervInfinite()) return static_cast<Status>(9000);
    const double t0 = curve->t0(), t1 = curve->t1();
    int n = curve->nPtTab(pcnFine);
    if (n < 2) n = 25;
    const double dt = (t1 - t0) / (n - 1);
    const bool closedU = surface->isClosedU(), closedV = surface->isClosedV();
    const Box2d dom = surface->domain();

    List<CSIPt> path(128);
    CSIPt prev(surface);
    bool havePrev = false, prevIn = false;
    auto closePath = [&]() {
        if (path.length() > 1) paths.append(path);
        path.clear();
    };
    for (int k = 0; k < n; ++k) {
        const double V = k == n - 1 ? t1 : t0 + k * dt;
        CSIPt cur(surface);
        const PtUV* guess = havePrev && prevIn ? &prev.uv : nullptr;
        Status z = projAt(V, guess, cur);
        if (z != stOk && z != 20017 && guess) z = projAt(V, nullptr, cur);
        if (z == 20017) return z;
        if (z == 9002) z = stOk;  // the foot on the extension: classified below
        const bool ok = z == stOk;
        const bool in = ok && classify(cur) != uvOutside;
        if (onMode == cspOnWhole) {
            Pt3d C;
            curve->evalCore(V, &C, nullptr, nullptr);
            if (!in || std::sqrt(sqdist(C, cur.pt)) >= std::fmax(std::fmax(C.error(), cur.pt.error()), tol))
                return static_cast<Status>(20032);
        }
        if (in) {
            if (havePrev && prevIn && splitAtSeam && (closedU || closedV)) {
                // A jump of more than 0.7 of a period crosses the seam: the
                // path ends on the bound on prev's side and the next one
                // starts on the opposite bound.
                for (int c = 0; c < 2; ++c) {
                    const bool closed = c ? closedV : closedU;
                    const double lo = c ? dom.v0() : dom.u0(), hi = c ? dom.v1() : dom.u1();
                    if (!closed || !(std::fabs(cur.uv[c] - prev.uv[c]) > 0.7 * (hi - lo))) continue;
                    CSIPt o1(surface), o2(surface);
                    if (seamCrossing(prev, cur, c, o1) == 20017) return static_cast<Status>(20017);
                    o2 = o1;
                    o1.uv[c] = prev.uv[c] < 0.5 * (lo + hi) ? lo : hi;
                    o2.uv[c] = o1.uv[c] == lo ? hi : lo;
                    if (o1.t > prev.t) path.append(o1);
                    closePath();
                    if (o2.t < cur.t) path.append(o2);
                    break;
                }
            }
            if (havePrev && !prevIn && ok) {
                // Entering the domain: the entry point opens the path.
                CSIPt b(surface);
                if (borderPoint(cur, prev, b) == 20017) return static_cast<Status>(20017);
                if (std::fabs(b.t - cur.t) > 0.0) path.append(b);
            }
            path.append(cur);
        } else if (havePrev && prevIn) {
            if (ok || z == 9002) {
                CSIPt b(surface);
                if (borderPoint(prev, cur, b) == 20017) return static_cast<Status>(20017);
                if (b.t > prev.t) path.append(b);
            }
            closePath();
        }
        // A last point that coincides with the one before is dropped.
        const int L = path.length();
        if (L > 1 && coinc3d(path[L - 1].pt, path[L - 2].pt)) path.removeAt(L == 2 ? 1 : L - 2);
        if (ok) {
            prev = cur;
            havePrev = true;
            prevIn = in;
        } else {
            havePrev = false;
            prevIn = false;
            closePath();
        }
    }
    closePath();
    if (!paths.length()) return static_cast<Status>(9000);
    if (onMode == cspOnPart) {
        for (int i = 0; i < paths.length();) {
            const CSIPt& m = paths[i][paths[i].length() / 2];
            Pt3d C;
            const bool on = curve->evalCore(m.t, &C, nullptr, nullptr) == stOk &&
                            std::sqrt(sqdist(C, m.pt)) < std::fmax(std::fmax(C.error(), m.pt.error()), tol);
            if (on)
                ++i;
            else
                paths.removeAt(i);
        }
        if (!paths.length()) return static_cast<Status>(9000);
    }
    if (endUVs && !noRefine) {
        snapPathEnd(paths[0][0]);
        snapPathEnd(paths.last().last());
    }
    if (noRefine || (curve->isDerivedFrom(clCPntCv3d) && surface->isDerivedFrom(clPlaneSrf))) return stOk;
    if (contCheck) {
        surface->discont(uDisc, vDisc, shAllJoints);
        curve->sharpPts(cvSharp, shAllJoints);
    }
    const int degen = gkDegenEdg(*surface);
    for (int i = 0; i < paths.length(); ++i) {
        if (degen) adjustPath(i);
        rafPath(i);
        if (contCheck) insertDiscPts(i);
    }
    return stOk;
}
