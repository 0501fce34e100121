// Curve/surface intersection: the frame, the dispatch table, the generic
// method and the analytic methods for planes and cylinders.
#include "kernel/intersect/cs_inters.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "kernel/base/box.h"
#include "kernel/base/event_version.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/ps_pt.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/closed_form.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/con_pln_inters.h"
#include "kernel/curves/conic.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/intersect/cir_pln_pts.h"
#include "kernel/intersect/csi_solver.h"
#include "kernel/intersect/ln_cyl_inters.h"
#include "kernel/intersect/ln_rev_solve.h"
#include "kernel/surfaces/blend_srf.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/surfaces/point_in_loop.h"
#include "kernel/surfaces/rev_srf.h"
#include "kernel/surfaces/srf_utils.h"

CSInters::Method CSInters::intFunTab[3][5] = {};

namespace {

double tolOf(const ParamCv3d& c, const ParamSrf& s) { return std::max<double>(c.error(), s.error()); }

// The foot of P on the surface (extended surface), from an optional guess.
bool footOn(const ParamSrf& s, const Pt3d& P, const PtUV* guess, PSPt& res)
{
    SrfUVN fr;
    res = PSPt(&s);
    const Status st = s.proj(P, res, fr, guess, psmExtended);
    return st == stOk || st == 9002;
}

// The parameter range of a curve: its interval, or for a straight curve the
// span of the surface's box corners projected onto it (within its interval).
bool curveRange(const ParamCv3d& c, const ParamSrf& s, double& a, double& b)
{
    if (!c.isIntervInfinite() && !c.isLine()) {
        a = c.t0();
        b = c.t1();
        return true;
    }
    Box3d bx;
    s.getBBox(bx);
    a = DBL_MAX;
    b = -DBL_MAX;
    for (int k = 0; k < 8; ++k) {
        const Pt3d P(k & 1 ? bx.x1() : bx.x0(), k & 2 ? bx.y1() : bx.y0(), k & 4 ? bx.z1() : bx.z0());
        double t;
        Pt3d Q;
        if (c.proj(P, t, Q, 0, 0) != stOk) return false;
        a = std::min(a, t);
        b = std::max(b, t);
    }
    const double m = 0.01 * (b - a) + 1.0;
    a -= m;
    b += m;
    if (!c.isIntervInfinite()) {
        // A straight segment only matters where it crosses the surface's box.
        a = std::max(a, c.t0());
        b = std::min(b, c.t1());
    }
    return b > a;
}

} // namespace

CSInters::CSInters(const ParamCv3d& cv, const ParamSrf& srf, int endMode, int bndMode, const CSIPt* given)
    : cvP(&cv), srfP(&srf), givenP(given), endModeP(endMode), bndModeP(bndMode)
{
}

CSInters::CSInters(const CSInters& o)
    : cvP(o.cvP), srfP(o.srfP), givenP(o.givenP), endModeP(o.endModeP), bndModeP(o.bndModeP),
      pendingP(o.pendingP), ptsP(o.ptsP)
{
}

CSInters& CSInters::operator=(const CSInters& o)
{
    if (this != &o) {
        cvP = o.cvP;
        srfP = o.srfP;
        givenP = o.givenP;
        endModeP = o.endModeP;
        bndModeP = o.bndModeP;
        pendingP = o.pendingP;
        ptsP = o.ptsP;
    }
    return *this;
}

namespace {

Status conPlnTrimPieces(const Conic3d& c, const PlaneSrf& ps, int bndMode, List<CSIPt>& pts)
{
    return gkCSITrim(c, ps, bndMode, pts, 0);
}

} // namespace

void CSInters::initFunTab()
{
    conPlnRegisterTrim(&conPlnTrimPieces);
    revProjRegister();
    for (auto& row : intFunTab)
        for (auto& m : row) m = &CSInters::intGenGen;
    intFunTab[0][1] = &CSInters::intGenPln;
    intFunTab[1][1] = &CSInters::intLnPln;
    intFunTab[1][2] = &CSInters::intLnCyl;
    intFunTab[1][3] = &CSInters::intLnRev;
    intFunTab[1][4] = &CSInters::intLnBle;
    intFunTab[2][1] = &CSInters::intConPln;
    intFunTab[2][2] = &CSInters::intConCyl;
}

const char* CSInters::methodName(Method m)
{
    if (m == &CSInters::intGenGen) return "intGenGen";
    if (m == &CSInters::intGenPln) return "intGenPln";
    if (m == &CSInters::intLnPln) return "intLnPln";
    if (m == &CSInters::intLnCyl) return "intLnCyl";
    if (m == &CSInters::intLnRev) return "intLnRev";
    if (m == &CSInters::intLnBle) return "intLnBle";
    if (m == &CSInters::intConPln) return "intConPln";
    if (m == &CSInters::intConCyl) return "intConCyl";
    return "";
}

int CSInters::findCvIndex() const
{
    switch (cvP->getDesc()) {
    case clLine3d: return 1;
    case clArc3d:
    case clEllipse3d: return 2;
    default: return 0;
    }
}

int CSInters::findSrfIndex() const
{
    switch (srfP->getDesc()) {
    case clPlaneSrf: return 1;
    case clCylSrf: return 2;
    case clRevSrf: return 3;
    case clBlendSrf: return 4;
    default: return 0;
    }
}

Status CSInters::calc()
{
    if (!pendingP) return stRefused;
    pendingP = 0;
    if (!Poxable3d::bBoxOverlap(*cvP, *srfP)) return stIntersFailed;
    PlaneData pl;
    if (cvP->isPlanarWithCoef(pl) == ptPlanar && srfP->testBBoxPlane(pl) != tpCross) return stIntersFailed;
    Method m = intFunTab[findCvIndex()][findSrfIndex()];
    if (!m) m = &CSInters::intGenGen;
    return (this->*m)();
}

Status CSInters::getIntPts(List<CSIPt>& out, int append) const
{
    if (pendingP) return stNotComputed;
    if (!append) out.clear();
    out.append(ptsP);
    return stOk;
}

Status CSInters::getIntPt(int i, CSIPt& out) const
{
    if (pendingP) return stNotComputed;
    if (i < 0 || i >= ptsP.length()) return stOutOfRange;
    out = ptsP[i];
    return stOk;
}

bool CSInters::acceptT(double t) const
{
    if (cvP->isIntervInfinite()) return true;
    Pt3d P;
    if (cvP->evalCore(t, &P, nullptr, nullptr) != stOk) return false;
    const TestTIntv r = cvP->isTIn(t, P);
    if (endModeP == 0) return r == ttInside || r == ttAtStart || r == ttAtEnd;
    return r == ttInside;
}

bool CSInters::acceptUV(const PtUV& uv) const
{
    UVInData d;
    if (srfP->testIn(uv, d) != stOk) return false;
    return d.pos == uvInside || (bndModeP == 0 && d.pos == uvOnBorder);
}

bool CSInters::keep(const CSIPt& p)
{
    if (!acceptT(p.t) || !acceptUV(p.uv)) return false;
    ptsP.append(p);
    return true;
}

void CSInters::sortByT()
{
    std::vector<CSIPt> v;
    for (int i = 0; i < ptsP.length(); ++i) v.push_back(ptsP[i]);
    std::stable_sort(v.begin(), v.end(), [](const CSIPt& a, const CSIPt& b) { return a.t < b.t; });
    for (int i = 0; i < ptsP.length(); ++i) ptsP[i] = v[static_cast<size_t>(i)];
}

Status CSInters::intGenGen()
{
    const ParamCv3d& cv = *cvP;
    const ParamSrf& s = *srfP;
    const double tol = tolOf(cv, s);

    if (givenP) {
        CSIPt p(&s);
        double sq = 0.0;
        const int codes[2] = {csiFree, csiFree};
        const Status st = csiRefine(cv, s, givenP->t, givenP->uv.pt2d(), p, sq, codes, nullptr, nullptr);
        ptsP.append(p);
        return (st == stOk || st == stIntersTangent || st == stIntersOther) ? stOk : st;
    }

    PlaneData pl;
    if (s.isPlanarWithCoef(pl) == ptPlanar) return planeSection(pl);

    double tS, tE;
    if (!curveRange(cv, s, tS, tE)) return stIntersFailed;

    if (cv.isDegen()) {
        Pt3d M;
        PSPt f0, f1;
        if (cv.evalCore(0.5 * (tS + tE), &M, nullptr, nullptr) != stOk || !footOn(s, M, nullptr, f0) ||
            sqdist(f0.pt, M) >= tol * tol)
            return stIntersFailed;
        Pt3d A, B;
        cv.evalCore(tS, &A, nullptr, nullptr);
        cv.evalCore(tE, &B, nullptr, nullptr);
        footOn(s, A, &f0.uv, f0);
        footOn(s, B, &f0.uv, f1);
        CSIPt a(&s), b(&s);
        a.copyPSPt(f0);
        a.t = tS;
        a.fl = 2;
        b.copyPSPt(f1);
        b.t = tE;
        b.fl = 3;
        ptsP.append(a);
        ptsP.append(b);
        return stOk;
    }

    // The surface's sample grid over its UV box shrunk by half a cell.
    int nu = 0, nv = 0;
    s.nPtTab(nu, nv);
    nu = std::max(nu, 4);
    nv = std::max(nv, 4);
    const Box2d box = s.getUVBox(1);
    double hu = (box.u1() - box.u0()) * 0.5 / nu, hv = (box.v1() - box.v0()) * 0.5 / nv;
    if (GkEventVersion::getCurr() >= 69 && !s.isClosedU() && !s.isClosedV() && !isAngU(s)) {
        // A corner where the surface turns sharply within half a cell: the
        // grid keeps only a quarter cell away from the border.
        bool sharp = false;
        for (int c = 0; c < 4 && !sharp; ++c) {
            const double u = c & 1 ? box.u1() : box.u0(), v = c & 2 ? box.v1() : box.v0();
            const double su = c & 1 ? -hu : hu, sv = c & 2 ? -hv : hv;
            for (int dir = 0; dir < 2 && !sharp; ++dir) {
                Pt3d C, P1, P2;
                const Pt2d q1 = dir ? Pt2d(u, v + sv) : Pt2d(u + su, v);
                const Pt2d q2 = dir ? Pt2d(u, v + 2 * sv) : Pt2d(u + 2 * su, v);
                if (s.evalCore(Pt2d(u, v), &C, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != stOk ||
                    s.evalCore(q1, &P1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != stOk ||
                    s.evalCore(q2, &P2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != stOk)
                    continue;
                sharp = sqdist(C, P1) > 1.5 * sqdist(P1, P2);
            }
        }
        if (sharp) {
            hu = (box.u1() - box.u0()) * 0.25 / nu;
            hv = (box.v1() - box.v0()) * 0.25 / nv;
        }
    }
    std::vector<Pt3d> grid(static_cast<size_t>(nu * nv));
    std::vector<Pt2d> gridUV(grid.size());
    for (int i = 0; i < nv; ++i)
        for (int j = 0; j < nu; ++j) {
            const double u = nu > 1 ? box.u0() + hu + j * (box.u1() - box.u0() - 2 * hu) / (nu - 1) : box.u0();
            const double v = nv > 1 ? box.v0() + hv + i * (box.v1() - box.v0() - 2 * hv) / (nv - 1) : box.v0();
            gridUV[static_cast<size_t>(i * nu + j)] = Pt2d(u, v);
            s.evalCore(Pt2d(u, v), &grid[static_cast<size_t>(i * nu + j)], nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
        }
    double s2 = 0.0;
    for (int i = 1; i < nv; ++i)
        for (int j = 1; j < nu; ++j) {
            const auto at = [&](int a, int b) { return grid[static_cast<size_t>(a * nu + b)]; };
            s2 = std::max({s2, sqdist(at(i, j), at(i - 1, j - 1)), sqdist(at(i, j - 1), at(i - 1, j))});
        }

    // The curve's samples.
    int n = cv.isLine() ? 5 : 20;
    auto sample = [&](int m, std::vector<Pt3d>& pts) {
        pts.assign(static_cast<size_t>(m + 1), Pt3d());
        for (int k = 0; k <= m; ++k) cv.evalCore(tS + (tE - tS) * k / m, &pts[static_cast<size_t>(k)], nullptr, nullptr);
    };
    std::vector<Pt3d> cs;
    sample(n, cs);
    double L = 0.0;
    for (int k = 0; k < n; ++k) L += std::sqrt(sqdist(cs[static_cast<size_t>(k)], cs[static_cast<size_t>(k + 1)]));
    if (s2 > 0.0) {
        const int k = static_cast<int>(L / std::sqrt(s2));
        if (k > n) {
            n = std::min(k, 128);
            sample(n, cs);
        }
    }

    // The curve lying on the surface.
    {
        bool all = true;
        for (const Pt3d& P : cs)
            if (s.minDist(P, nullptr, nullptr, 1) > tol) {
                all = false;
                break;
            }
        if (all) return gkCSITrim(cv, s, bndModeP, ptsP, 1);
    }

    // Start guesses: for each curve segment the grid nodes nearest to it
    // (within a cell) and refinement of each.
    std::vector<CSIPt> found;
    std::vector<double> foundSq;
    // Whether p and q are one point: close, or the two ends of a stretch of
    // tangential contact whose middle lies on the surface.
    const double dt = (tE - tS) / n;
    auto samePoint = [&](const CSIPt& p, const CSIPt& q) {
        const double d2 = sqdist(q.pt, p.pt);
        if (d2 < 1e4 * tol * tol) return true;
        // Two ends of one tangential contact are followed farther: up to a
        // curve step apart.
        const bool touch = p.fl == 1 && q.fl == 1 && std::fabs(p.t - q.t) < dt;
        if (!touch && d2 >= 1e8 * tol * tol) return false;
        Pt3d M;
        return cv.evalCore(0.5 * (p.t + q.t), &M, nullptr, nullptr) == stOk && s.minDist(M, nullptr, nullptr, 1) < tol;
    };
    const double reach = 4.0 * s2 + 16.0 * tol * tol;
    for (int k = 0; k < n; ++k) {
        const Pt3d& A = cs[static_cast<size_t>(k)];
        const Pt3d& B = cs[static_cast<size_t>(k + 1)];
        const Vect3d AB = B - A;
        const double l2 = AB.sqnorm();
        struct Cand {
            double d2;
            double t;
            size_t node;
        };
        std::vector<Cand> cands;
        for (size_t g = 0; g < grid.size(); ++g) {
            double w = l2 > 0.0 ? dot(grid[g] - A, AB) / l2 : 0.0;
            w = std::clamp(w, 0.0, 1.0);
            const Pt3d X = A + AB * w;
            const double d2 = sqdist(X, grid[g]);
            if (d2 <= reach) cands.push_back({d2, tS + (k + w) * dt, g});
        }
        std::sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) { return a.d2 < b.d2; });
        if (cands.size() > 6) cands.resize(6);
        for (const Cand& c : cands) {
            CSIPt p(&s);
            double sq = 0.0;
            const Status st = csiRefine(cv, s, c.t, gridUV[c.node], p, sq, nullptr, &tS, &tE);
            if (st == stNoIntersection || !(sq < tol * tol)) continue;
            bool dup = false;
            for (size_t q = 0; q < found.size(); ++q) {
                if (!samePoint(p, found[q])) continue;
                dup = true;
                const bool touch = p.fl == 1 || found[q].fl == 1 || sqdist(p.pt, found[q].pt) >= 1e4 * tol * tol;
                if (sq < foundSq[q]) {
                    found[q] = p;
                    foundSq[q] = sq;
                }
                if (touch) found[q].fl = 1;
                break;
            }
            if (!dup) {
                found.push_back(p);
                foundSq.push_back(sq);
            }
        }
    }
    std::vector<size_t> order(found.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return found[a].t < found[b].t; });
    {
        std::vector<CSIPt> f2;
        std::vector<double> s2v;
        for (size_t i : order) {
            f2.push_back(found[i]);
            s2v.push_back(foundSq[i]);
        }
        found.swap(f2);
        foundSq.swap(s2v);
    }
    if (cv.isClosed() && found.size() > 1) {
        // A point at the seam of a closed curve is found at both ends; so is
        // a tangential contact around the seam.
        const double e = std::max(found.front().pt.error(), found.back().pt.error());
        Pt3d seam;
        if (sqdist(found.front().pt, found.back().pt) < e * e) {
            found.pop_back();
        } else if (found.front().fl == 1 && found.back().fl == 1 &&
                   cv.evalCore(cv.t0(), &seam, nullptr, nullptr) == stOk &&
                   s.minDist(seam, nullptr, nullptr, 1) < tol) {
            if (foundSq.back() < foundSq.front()) found.front() = found.back();
            found.pop_back();
        }
    }
    for (const CSIPt& p : found) keep(p);
    return ptsP.length() ? stOk : stIntersFailed;
}

// Trims the piece [a, b] of the curve lying on the surface to the domain.
Status CSInters::gkCSITrimPiece(double a, double b)
{
    const ParamCv3d& cv = *cvP;
    if (!cv.isIntervInfinite() && std::fabs(a - cv.t0()) <= 1e-12 * (1 + std::fabs(a)) &&
        std::fabs(b - cv.t1()) <= 1e-12 * (1 + std::fabs(b)))
        return gkCSITrim(cv, *srfP, bndModeP, ptsP, 1);
    ParamCv3d* piece = static_cast<ParamCv3d*>(cv.clone(1));
    What::initObj(piece);
    Status st = piece->trim(a, b);
    if (st == stOk) st = gkCSITrim(*piece, *srfP, bndModeP, ptsP, 1);
    What::deleteObj(piece);
    return st;
}

Status CSInters::planeSection(const PlaneData& pl)
{
    List<CSIPt> sec(8);
    if (cvP->xSect(pl, sec, 1) != stOk) return stIntersFailed;
    for (int k = 0; k < sec.length(); ++k) {
        if (sec[k].fl == 2 && k + 1 < sec.length()) {
            // A piece lying in the plane: its parts inside the domain.
            const Status st = gkCSITrimPiece(sec[k].t, sec[k + 1].t);
            if (st != stOk && st != stIntersFailed) return st;
            ++k;
            continue;
        }
        PSPt f;
        if (!footOn(*srfP, sec[k].pt, nullptr, f)) continue;
        CSIPt p = sec[k];
        p.uv = f.uv;
        keep(p);
    }
    sortByT();
    return ptsP.length() ? stOk : stIntersFailed;
}

Status CSInters::intGenPln()
{
    const PlaneSrf& ps = static_cast<const PlaneSrf&>(*srfP);
    PlaneData pl;
    ps.getCoef(pl);
    if (givenP) return intGenGen();
    return planeSection(pl);
}

Status CSInters::intLnPln()
{
    const PlaneSrf& ps = static_cast<const PlaneSrf&>(*srfP);
    const double tol = tolOf(*cvP, ps);
    PlaneData pl;
    ps.getCoef(pl);
    CSIPt p(&ps);
    const int r = lnPlnTest(*cvP, pl, &p, static_cast<float>(tol));
    if (r == 0) {
        PSPt f;
        if (!footOn(ps, p.pt, nullptr, f)) return stIntersFailed;
        p.uv = PtUV(f.uv.pt2d(), &ps, tol);
        p.fl = 0;
        keep(p);
        return ptsP.length() ? stOk : stIntersFailed;
    }
    if (r == 1) {
        if (givenP) {
            Pt3d P;
            if (cvP->evalCore(givenP->t, &P, nullptr, nullptr) != stOk) return stIntersFailed;
            PSPt f;
            if (!footOn(ps, P, nullptr, f)) return stIntersFailed;
            CSIPt q(&ps);
            q.copyPSPt(f);
            q.t = givenP->t;
            ptsP.append(q);
            return stOk;
        }
        return gkCSITrim(*cvP, ps, bndModeP, ptsP, 1);
    }
    return stIntersFailed;
}

Status CSInters::intConPln()
{
    const PlaneSrf& ps = static_cast<const PlaneSrf&>(*srfP);
    PlaneData pl;
    ps.getCoef(pl);
    return conPlnInters(static_cast<const Conic3d&>(*cvP), pl, ptsP, endModeP ? 2 : 1, bndModeP, &ps, givenP);
}

Status CSInters::intLnCyl()
{
    const Line3d& ln = static_cast<const Line3d&>(*cvP);
    const CylSrf& cy = static_cast<const CylSrf&>(*srfP);
    const double tol = tolOf(ln, cy);
    short n = 0;
    double r[2] = {0.0, 0.0};
    const Status st = intLnCylSrf(ln, cy, n, r[0], r[1]);
    if (st == stLineParallelAxis) {
        if (!givenP) return gkCSITrim(ln, cy, bndModeP, ptsP, 1);
        n = 1;
        r[0] = givenP->t;
    } else if (st != stOk) {
        return stIntersFailed;
    }
    const int kind = n == 1 ? 1 : 0;
    if (givenP) {
        const double t = (n == 2 && std::fabs(r[1] - givenP->t) < std::fabs(r[0] - givenP->t)) ? r[1] : r[0];
        Pt3d P;
        if (ln.evalCore(t, &P, nullptr, nullptr) != stOk) return stIntersFailed;
        PSPt f;
        if (!footOn(cy, P, &givenP->uv, f)) return stIntersFailed;
        CSIPt q(&cy);
        q.copyPSPt(f);
        q.t = t;
        q.fl = kind;
        ptsP.append(q);
        return stOk;
    }
    for (int k = 0; k < n; ++k) {
        Pt3d P;
        if (ln.evalCore(r[k], &P, nullptr, nullptr) != stOk) continue;
        P.error(tol);
        PtUV uv(&cy);
        Pt3d Q;
        if (cy.projExt(P, uv, Q, nullptr, nullptr) != stOk) continue;
        CSIPt q(&cy);
        q.uv = PtUV(uv.pt2d(), &cy, tol);
        q.pt = Pt3d(0.5 * (P.x + Q.x), 0.5 * (P.y + Q.y), 0.5 * (P.z + Q.z), tol);
        q.t = r[k];
        q.fl = kind;
        keep(q);
    }
    return ptsP.length() ? stOk : stIntersFailed;
}

// Lines against revolved and blend surfaces and arcs against cylinders take
// the generic route (no closed-form solver for them yet).
Status CSInters::intLnRev()
{
    if (GkEventVersion::getCurr() < 46 || givenP) return intGenGen();
    const RevSrf& rs = static_cast<const RevSrf&>(*srfP);
    const Line3d& ln = static_cast<const Line3d&>(*cvP);
    const Box2d box = rs.getUVBox(1);
    const double tol = tolOf(ln, rs);
    List<CSIPt> raw(8);
    const Status st = intLnRevSolve(ln.pt(1), rs.origin(), rs.axisDir(), *rs.curve(), box.u0(), box.u1(), rs, tol,
                                    rs.minUTanLen(), raw, 1, ln.vers(1));
    if (st == stNotComputed) return intGenGen();
    if (st != stOk) return stIntersFailed;
    if (raw.length() == 2 && raw[0].fl == 2) return gkCSITrim(ln, rs, bndModeP, ptsP, 1);
    for (int i = 0; i < raw.length(); ++i) {
        CSIPt p = raw[i];
        // The solver's line parameter from the line's own point.
        p.t = ln.projExt(p.pt);
        keep(p);
    }
    return ptsP.length() ? stOk : stIntersFailed;
}

// A line against a blend that is a surface of revolution: the solver of
// surfaces of revolution about the axis of the smaller circular spring, its
// (angle, profile parameter) pairs mapped to the blend's (u, v).
Status CSInters::intLnBle()
{
    const BlendSrf& bl = static_cast<const BlendSrf&>(*srfP);
    if (GkEventVersion::getCurr() < 55 || givenP || !bl.isRevol()) return intGenGen();
    const Line3d& ln = static_cast<const Line3d&>(*cvP);
    const BlendRevData br(bl);
    Status st = stNotComputed;
    List<CSIPt> raw(8);
    const double tol = tolOf(ln, bl);
    if (br.ok())
        st = intLnRevSolve(ln.pt(1), br.arc->center(1), br.arc->versk(1), *br.prof, br.th0, br.th1, bl, tol,
                           br.arc->radius(), raw, 1, ln.vers(1));
    const bool onSrf = st == stOk && raw.length() == 2 && raw[0].fl == 2;
    if (st == stOk && !onSrf) {
        for (int i = 0; i < raw.length(); ++i) {
            CSIPt p = raw[i];
            const double u = mapCvToSrf(*br.prof, bl, 0, p.uv.v());
            p.uv = PtUV(Pt2d(u, p.uv.u() / br.delta), &bl, tol);
            p.t = ln.projExt(p.pt);
            keep(p);
        }
    }
    if (st == stNotComputed) return intGenGen();
    if (st != stOk) return stIntersFailed;
    if (onSrf) return gkCSITrim(ln, bl, bndModeP, ptsP, 1);
    sortByT();
    return ptsP.length() ? stOk : stIntersFailed;
}
// A circular arc against a cylinder: closed forms when the arc's plane is
// perpendicular to the axis (two circles in one plane) or parallel to it
// (the plane cuts the cylinder in rulings, each met by the arc's circle);
// every other case, and every ellipse, by the generic method.
Status CSInters::intConCyl()
{
    if (cvP->getDesc() != clArc3d) return intGenGen();
    const Arc3d& arc = static_cast<const Arc3d&>(*cvP);
    const CylSrf& cy = static_cast<const CylSrf&>(*srfP);
    const double tol = tolOf(arc, cy);
    const Box2d box = cy.getUVBox(1);
    const double eps = std::min(tol / (2.0 * (box.v1() - box.v0())), 9.5367431640625e-07);
    const double R = cy.minUTanLen();
    const Vers3d a = cy.versAxis(1);
    const Pt3d O = cy.orig(1);
    const Vers3d k = arc.versk(1);
    const Pt3d Ca = arc.center(1);
    const double rho = arc.radius();

    // Candidate 3D points with their kind.
    struct Cand {
        Pt3d P;
        int kind;
    };
    std::vector<Cand> cands;
    if (cross(k, a).sqnorm() < eps * eps) {
        const Pt3d Op = O + k * dot(Ca - O, k);
        int count = 0;
        Pt3d q[2];
        const Status st = intCirCir3d(Ca, rho, Op, R, tol, k, count, q);
        if (st == stConcentric) return givenP ? intGenGen() : gkCSITrim(arc, cy, bndModeP, ptsP, 1);
        if (st != stOk) return stIntersFailed;
        for (int i = 0; i < count; ++i) cands.push_back({q[i], count == 1 ? 1 : 0});
    } else if (std::fabs(dot(k, a)) < eps) {
        PlaneData pl(Ca, k, tol);
        Pt3d base[3];
        double tol2 = tol;
        const int c = cirPlnPts(O, R, a, pl, tol, base, tol2);
        if (c == 0) return stIntersFailed;
        const int first = c == 3 ? 1 : 0, last = c == 1 ? 0 : (c == 3 ? 2 : 1);
        for (int b = first; b <= last; ++b) {
            // The ruling B + s a against the arc's circle: |B + s a - Ca| = rho.
            const Vect3d w = base[b] - Ca;
            const double pb = dot(w, a), qc = w.sqnorm() - rho * rho;
            const double disc = pb * pb - qc;
            if (disc < -2.0 * rho * tol) continue;
            const double h = disc > 0.0 ? std::sqrt(disc) : 0.0;
            const bool touch = c == 1 || h * h < 2.0 * rho * tol;
            for (double sg : touch ? std::vector<double>{0.0} : std::vector<double>{-1.0, 1.0}) {
                const Pt3d P = base[b] + a * (-pb + sg * h);
                cands.push_back({P, touch ? 1 : 0});
            }
        }
    } else {
        return intGenGen();
    }

    for (const Cand& c : cands) {
        double t = 0.0;
        if (arc.ptPar(c.P, t, 1) != stOk) continue;
        Pt3d P(c.P.x, c.P.y, c.P.z, tol);
        PtUV uv(&cy);
        Pt3d Q;
        if (cy.projExt(P, uv, Q, nullptr, nullptr) != stOk) continue;
        CSIPt q(&cy);
        q.uv = PtUV(uv.pt2d(), &cy, tol);
        q.pt = Pt3d(0.5 * (P.x + Q.x), 0.5 * (P.y + Q.y), 0.5 * (P.z + Q.z), tol);
        q.t = t;
        q.fl = c.kind;
        if (givenP) {
            ptsP.append(q);
            continue;
        }
        keep(q);
    }
    if (givenP && ptsP.length()) {
        // Only the point nearest to the given parameter (modulo a turn).
        int best = 0;
        auto gap = [&](double t) {
            const double d = std::fmod(std::fabs(t - givenP->t), 2.0 * M_PI);
            return std::min(d, 2.0 * M_PI - d);
        };
        for (int i = 1; i < ptsP.length(); ++i)
            if (gap(ptsP[i].t) < gap(ptsP[best].t)) best = i;
        const CSIPt keepPt = ptsP[best];
        ptsP.clear();
        ptsP.append(keepPt);
    }
    sortByT();
    return ptsP.length() ? stOk : stIntersFailed;
}

namespace {

// The intersector's points; 10005 when it found none.
Status intCvSrfPts(const ParamCv3d& cv, const ParamSrf& srf, List<CSIPt>& pts)
{
    CSInters x(cv, srf, 0, 0, nullptr);
    const Status st = x.calc();
    if (st != stOk) return st;
    x.getIntPts(pts, 0);
    return pts.length() ? stOk : stIntersFailed;
}

} // namespace

Status gkIntCvSrf(const ParamCv3d* cv, const ParamSrf* srf, List<CSIPtPlus>& out, short tag)
{
    List<CSIPt> pts(8);
    const Status st = intCvSrfPts(*cv, *srf, pts);
    if (st != stOk) return st;
    for (int i = 0; i < pts.length(); ++i) {
        CSIPtPlus p;
        p.pt = pts[i];
        p.cv = cv;
        p.tag = tag;
        out.append(p);
    }
    return stOk;
}

Status gkIntCvSrf(const ParamCv3d& cv, const ParamSrf& srf, List<Pt3d>& out)
{
    List<CSIPt> pts(8);
    const Status st = intCvSrfPts(cv, srf, pts);
    if (st != stOk) return st;
    for (int i = 0; i < pts.length(); ++i) out.append(pts[i].pt);
    return stOk;
}
