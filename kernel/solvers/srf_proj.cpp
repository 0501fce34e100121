// Projection of a point onto a parametric surface: the generic proj,
// projDir and minDist of ParamSrf and the driver behind them, which picks
// start points (the caller's guess, a table of nine starts, or a sampled
// search along the direction), refines each into a candidate foot with
// projSrfIterate, keeps up to three candidates and chooses one by the rules
// of the mode.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "containers/list.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/what.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/nurbs/cpnt_srf_dat.h"
#include "kernel/solvers/surface_projection.h"
#include "kernel/surfaces/point_in_loop.h"
#include "kernel/surfaces/uv_plim.h"

namespace {

inline bool isFound(Status s) { return s == stOk || s == stProjOutside || s == stZeroCurvature; }

// A trimmed domain that is more than the untouched domain rectangle.
int reallyTrimmed(const ParamSrf& s)
{
    if (!s.isPlim())
        return 0;
    const UVPlim& p = s.plimR();
    return !(p.length() == 1 && p.borderUnchanged());
}

// Inside or on the border of the trimmed domain (always, without one).
int inTrimmed(const ParamSrf& s, const PtUV& p)
{
    if (!s.isPlim())
        return 1;
    UVInData d;
    if (s.plimR().testIn(p, d) != stOk)
        return 0;
    return d.pos != uvOutside;
}

int isPlanarSrf(const ParamSrf& s)
{
    return s.isRuledU(0, nullptr) && s.isRuledV(0, nullptr) && s.isPlanar() == ptPlanar;
}

void setStart(PSPt& c, const ParamSrf& s, double u, double v, double err)
{
    c.uv = PtUV(Pt2d(u, v), &s, err);
}

struct DirSearch {
    const ParamSrf& srf;
    const Pt3d& P;
    const Vers3d& dir;
    PSMode mode;
    PSPt* cands;
    SrfUVN* frames;
    int& count;
    int planarCheck = 1;

    Status grid(const Box2d& box, const List<double>* lu, const List<double>* lv);
    Status starts();
};

Status DirSearch::grid(const Box2d& box, const List<double>* lu, const List<double>* lv)
{
    // Sample values per direction.
    double us[64], vs[64];
    int nu = 0, nv = 0;
    const int cu = srf.isClosedU(), cv = srf.isClosedV();
    auto fill = [&](double* out, int& n, const List<double>* sharp, double a, double b, int closedDir) {
        if (lu || lv) {
            if (sharp && sharp->length() > 1) {
                for (int i = 0; i + 1 < sharp->length() && n < 64; ++i)
                    out[n++] = 0.5 * ((*sharp)[i] + (*sharp)[i + 1]);
            } else {
                out[n++] = 0.5 * (a + b);
            }
            return;
        }
        const int intervals = (cu || cv) ? 7 : 5;
        const int values = closedDir ? intervals : intervals + 1;
        for (int i = 0; i < values; ++i)
            out[n++] = a + (b - a) * i / intervals;
    };
    fill(us, nu, lu, box.u0(), box.u1(), cu);
    fill(vs, nv, lv, box.v0(), box.v1(), cv);

    Pt2d kept[3];
    double keptD[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    int nKept = 0;
    Pt2d nearest;
    double nearestD = DBL_MAX;
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            const Pt2d uv(us[i], vs[j]);
            Pt3d S;
            if (srf.evalCore(uv, &S, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != stOk)
                return stNoConvergence;
            const Vect3d d = S - P;
            const double t = dot(d, dir);
            const double dl = d.sqnorm() - t * t;
            int pos = nKept;
            while (pos > 0 && dl < keptD[pos - 1])
                --pos;
            if (pos < 3) {
                for (int m = (nKept < 3 ? nKept : 2); m > pos; --m) {
                    kept[m] = kept[m - 1];
                    keptD[m] = keptD[m - 1];
                }
                kept[pos] = uv;
                keptD[pos] = dl;
                if (nKept < 3)
                    ++nKept;
            }
            if (d.sqnorm() < nearestD) {
                nearestD = d.sqnorm();
                nearest = uv;
            }
        }
    }
    Status status = stProjFailed;
    SrfUVN local;
    auto tryStart = [&](const Pt2d& uv) -> int {
        if (count >= 3)
            return 0;
        setStart(cands[count], srf, uv.x, uv.y, srf.error());
        SrfUVN& fr = frames ? frames[count] : local;
        double r = 0.0;
        const Status res = projSrfIterate(P, srf, mode, count, cands, fr, r, &dir, 0.0);
        if (planarCheck && isFound(res)) {
            if (isPlanarSrf(srf)) {
                if (res != stProjOutside)
                    count = 1;
                status = res;
                return -1;
            }
            planarCheck = 0;
        }
        if (res == stOk) {
            if (count > 0 && status == stProjOutside) {
                cands[0] = cands[count];
                if (frames)
                    frames[0] = frames[count];
                count = 0;
            }
            ++count;
            status = stOk;
        } else if (res == stProjOutside && count == 0) {
            count = 1;
            status = stProjOutside;
        }
        return 1;
    };
    for (int m = 0; m < nKept; ++m)
        if (tryStart(kept[m]) < 0)
            return status;
    if (count < 2 && nearestD < DBL_MAX)
        if (tryStart(nearest) < 0)
            return status;
    return status;
}

Status DirSearch::starts()
{
    count = 0;
    Status s = stProjFailed;
    const Box2d B1 = srf.getUVBox(1);
    int closedU = srf.isClosedU(), closedV = srf.isClosedV();
    if (mode < psmDirBehind) {
        s = grid(B1, nullptr, nullptr);
        if (s == stNoConvergence)
            return s;
    }
    if (count == 0) {
        static const double fr[13][2] = {{0.5, 0.5}, {0, 0}, {1, 1}, {1, 0}, {0, 1}, {0.25, 0.25}, {0.75, 0.25},
                                         {0.75, 0.75}, {0.25, 0.75}, {0.5, 0}, {0.5, 1}, {0, 0.5}, {1, 0.5}};
        const double tolS = std::fmax(srf.error(), P.error());
        const int trimmed = reallyTrimmed(srf);
        if (trimmed) {
            const Box2d D = srf.domain();
            if (lowerThan(B1.du(), D.du())) closedU = 0;
            if (lowerThan(B1.dv(), D.dv())) closedV = 0;
        }
        SrfUVN local;
        for (const auto& f : fr) {
            if ((f[0] == 1.0 && closedU) || (f[1] == 1.0 && closedV))
                continue;
            setStart(cands[count], srf, B1.u0() + f[0] * B1.du(), B1.v0() + f[1] * B1.dv(), srf.error());
            double r = 0.0;
            const Status res =
                projSrfIterate(P, srf, mode, count, cands, frames ? frames[count] : local, r, &dir, 0.0);
            if (isFound(res)) {
                const PSPt& c = cands[count];
                ++count;
                if (s != stOk)
                    s = res;
                if (planarCheck) {
                    if (isPlanarSrf(srf))
                        return s;
                    planarCheck = 0;
                }
                if (mode < psmDirBehind || count == 3)
                    break;
                if (mode == psmDirBehind && dot(P - c.pt, dir) > 10.0 * tolS && (!trimmed || inTrimmed(srf, c.uv)))
                    break;
            } else if (res == stSkew) {
                if (s != stOk)
                    s = stSkew;
            } else if (res == stNoConvergence) {
                return res;
            }
        }
    }
    if (s == stSkew) {
        if (mode < psmDirBehind)
            return s;
        s = grid(B1, nullptr, nullptr);
    }
    if (s == stProjFailed) {
        List<double> lu, lv;
        srf.discont(lu, lv, static_cast<SharpType>(0));
        if (lu.length() > 1 || lv.length() > 1)
            s = grid(B1, &lu, &lv);
    }
    return s;
}

} // namespace

namespace {

Status driverCore(const ParamSrf& srf, const Pt3d& P, PSMode mode, PSPt& res, double thresh, SrfUVN* frame,
                  const Vers3d* dir, const PtUV* guess)
{
    PSPt cands[3] = {PSPt(&srf), PSPt(&srf), PSPt(&srf)};
    SrfUVN frames[3];
    const Box2d B = srf.getUVBox(0);
    const Box2d D = srf.domain();
    int count = 0;
    Status s = stProjFailed;
    double r = 0.0;

    if (guess) {
        cands[0].uv = PtUV(guess->pt2d(), &srf, std::fmax(srf.error(), guess->error()));
        s = projSrfIterate(P, srf, mode, 0, cands, frames[0], r, dir, thresh);
        // A stalled iteration goes on with the pattern search, as from the
        // start table, rather than handing its internal code out.
        if (s == stProjNoConvergence)
            s = projSrfPattern(P, srf, D, 0.04, r, cands[0], frames[0]);
        else if (s == stProjStalled)
            s = stProjFailed;
        if (isFound(s)) {
            count = 1;
            // A foot on the seam goes to the side of the guess.
            for (int j = 0; j < 2; ++j) {
                if (!(j == 0 ? srf.isClosedU() : srf.isClosedV()))
                    continue;
                const double lo = j == 0 ? D.u0() : D.v0(), hi = j == 0 ? D.u1() : D.v1();
                const double delta = cands[0].uv[j] - (*guess)[j];
                if (std::fabs(delta) > 0.7 * (hi - lo)) {
                    PtUV copy = cands[0].uv;
                    copy[j] = delta > 0.0 ? hi : lo;
                    if (copy == cands[0].uv)
                        cands[0].uv[j] = delta > 0.0 ? lo : hi;
                }
            }
        }
    } else if (dir) {
        DirSearch ds{srf, P, *dir, mode, cands, frames, count};
        s = ds.starts();
        if (s == stNoConvergence)
            return s;
    } else {
        static const double table[9][2] = {{0.5, 0.5},  {0.01, 0.2},  {0.99, 0.8},  {0.2, 0.99}, {0.8, 0.01},
                                           {0.13, 0.57}, {0.87, 0.43}, {0.43, 0.13}, {0.57, 0.87}};
        double starts[9][2];
        for (int k = 0; k < 9; ++k) {
            starts[k][0] = table[k][0];
            starts[k][1] = table[k][1];
        }
        if (srf.isDegenU0()) { starts[5][0] = 0.0; starts[5][1] = 0.5; }
        if (srf.isDegenU1()) { starts[6][0] = 1.0; starts[6][1] = 0.5; }
        if (srf.isDegenV0()) { starts[7][0] = 0.5; starts[7][1] = 0.0; }
        if (srf.isDegenV1()) { starts[8][0] = 0.5; starts[8][1] = 1.0; }
        auto put = [&](PSPt& c, int k) {
            setStart(c, srf, B.u0() + starts[k][0] * B.du(), B.v0() + starts[k][1] * B.dv(), srf.error());
        };
        const double tol = std::fmax(srf.error(), P.error());
        bool patternRan = false, remembered = false;
        double rMin = DBL_MAX;
        Pt2d rememberedUV;
        int foundAt = -1;
        for (int k = 0; k < 9 && foundAt < 0; ++k) {
            put(cands[0], k);
            s = projSrfIterate(P, srf, mode, 0, cands, frames[0], r, nullptr, thresh);
            if (isFound(s)) {
                foundAt = k;
            } else if (s == stProjNoConvergence) {
                patternRan = true;
                s = projSrfPattern(P, srf, D, 0.04, r, cands[0], frames[0]);
                if (s == stOk)
                    foundAt = k;
            } else if (r < rMin && s != stNoConvergence) {
                rMin = r;
                rememberedUV = cands[0].uv.pt2d();
                remembered = true;
            }
        }
        if (foundAt < 0) {
            if (!patternRan && remembered) {
                cands[0].uv = PtUV(rememberedUV, &srf, tol);
                s = projSrfPattern(P, srf, D, 0.09, rMin, cands[0], frames[0]);
                count = s == stOk ? 1 : 0;
            }
        } else {
            count = 1;
            if (!isPlanarSrf(srf)) {
                int next = foundAt + 1;
                if (s == stOk && cands[0].pt == P)
                    next = 9;
                for (int k = next; k < 9; ++k) {
                    put(cands[1], k);
                    const Status s1 = projSrfIterate(P, srf, mode, 1, cands, frames[1], r, nullptr, thresh);
                    if (s1 == stOk || s1 == stZeroCurvature) {
                        if (s != stProjOutside) {
                            count = 2;
                            break;
                        }
                        cands[0] = cands[1];
                        frames[0] = frames[1];
                        s = s1;
                    }
                }
            }
        }
    }

    if (count < 1)
        return s == stOk ? stProjFailed : s;

    // Order the candidates by their key.
    const double tolF = std::fmax(srf.error(), P.error());
    double key[3];
    int order[3] = {0, 1, 2};
    for (int k = 0; k < count; ++k)
        key[k] = mode < psmDirBehind ? (P - cands[k].pt).sqnorm() : dot(cands[k].pt - P, *dir);
    for (int a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b)
            if (key[order[b]] < key[order[a]]) {
                const int t = order[a];
                order[a] = order[b];
                order[b] = t;
            }

    const int trimmed = reallyTrimmed(srf);
    int pick = -1;
    if (mode == psmExtended || (mode == psmDomain && !trimmed)) {
        pick = order[0];
    } else if (mode == psmDomain) {
        for (int a = 0; a < count && pick < 0; ++a) {
            PSPt& c = cands[order[a]];
            if (inTrimmed(srf, c.uv)) {
                pick = order[a];
                break;
            }
            for (int j = 0; j < 2 && pick < 0; ++j) {
                if (!(j == 0 ? srf.isClosedU() : srf.isClosedV()))
                    continue;
                const double lo = j == 0 ? D.u0() : D.v0(), hi = j == 0 ? D.u1() : D.v1();
                PtUV moved = c.uv;
                moved[j] += (moved[j] - lo < hi - moved[j]) ? (hi - lo) : -(hi - lo);
                if (inTrimmed(srf, moved)) {
                    c.uv = moved;
                    pick = order[a];
                }
            }
        }
        if (pick < 0) {
            pick = order[0];
            if (s != stZeroCurvature)
                s = stProjOutside;
        }
    } else if (mode == psmDirBehind) {
        for (int a = 0; a < count; ++a) {
            if (key[order[a]] > tolF)
                return stProjFailed;
            if (!trimmed || inTrimmed(srf, cands[order[a]].uv)) {
                pick = order[a];
                break;
            }
        }
        if (pick < 0)
            return stProjFailed;
    } else {
        if (count == 1) {
            const PSPt& c = cands[0];
            if ((P - c.pt).norm() < std::fmax(c.pt.error(), P.error()))
                return stProjFailed;
            const Pt3d M(0.5 * (P.x + c.pt.x), 0.5 * (P.y + c.pt.y), 0.5 * (P.z + c.pt.z), tolF);
            PSPt pm(&srf);
            const Status sm = srf.proj(M, pm, &c.uv, psmExtended, tolF * tolF);
            if (sm != stProjOutside && pm.pt == M)
                return stProjFailed;
        }
        int valid = 0, behind = 0;
        for (int a = 0; a < count; ++a) {
            const double kk = key[order[a]];
            if (kk > tolF)
                break;
            if (kk <= -tolF && trimmed && !inTrimmed(srf, cands[order[a]].uv))
                continue;
            ++valid;
            if (kk < -2.0 * tolF)
                ++behind;
            if (valid == 1)
                pick = order[a];
            if (valid == 2)
                break;
        }
        if (!((valid >= 1 && behind >= 1) || valid == 2))
            return stProjFailed;
    }

    if (isFound(s)) {
        res = cands[pick];
        if (frame)
            *frame = frames[pick];
    }
    return s;
}

// The sample grid of the search without a start. A NURBS surface is
// sampled span by span (at least four intervals per span, about eight over
// the domain, at most 48 intervals in all), any other surface on eight
// uniform intervals. On a NURBS surface with positive weights each patch
// has a lower bound of its squared distance from P: the squared distance
// from P to the box of the patch's control points, whose hull holds it.
struct SampleGrid {
    static constexpr int kMax = 49;
    double u[kMax], v[kMax];         // sample values
    int pu[kMax], pv[kMax];          // patch of each sample interval
    int firstU[kMax], firstV[kMax];  // first sample of each patch (and the last sample)
    int lastU[kMax], lastV[kMax];    // last control point of each patch
    int nu = 0, nv = 0, nPu = 0, nPv = 0;
    const CPntSrfDat* dat = nullptr;
    bool bounded = false;
    double lb[kMax - 1][kMax - 1];   // per patch, filled by bound()

    // One direction's samples over [a, b] (k null: not a NURBS surface).
    static int lines(const Array<double>* k, int deg, int np, double a, double b, double* out, int& n, int* patch,
                     int* first, int* last)
    {
        double ends[kMax];
        int ne = 0, nl = 0;
        ends[ne++] = a;
        if (k) {
            for (int s = deg; s <= np - 1 && ne < kMax - 1; ++s) {
                const double t0 = (*k)[s - 1], t1 = (*k)[s];
                if (!(t0 < t1) || t1 <= a || t0 >= b)
                    continue;
                if (t1 < b)
                    ends[ne++] = t1;
                last[nl++] = s;
            }
        }
        ends[ne++] = b;
        const int intervals = ne - 1;
        if (nl != intervals)
            last[0] = -1;
        int m = k ? std::max(4, (8 + intervals - 1) / intervals) : 8;
        if (intervals * m > kMax - 1)
            m = std::max(1, (kMax - 1) / intervals);
        n = 0;
        for (int s = 0; s < intervals; ++s) {
            first[s] = n;
            for (int q = 0; q < m && n < kMax - 1; ++q) {
                out[n] = ends[s] + (ends[s + 1] - ends[s]) * q / m;
                patch[n++] = s;
            }
        }
        first[intervals] = n;
        out[n++] = b;
        return intervals;
    }

    void build(const ParamSrf& srf, const Box2d& B)
    {
        dat = srf.isA(clCPntSrf) ? static_cast<const CPntSrf&>(srf).data() : nullptr;
        if (dat && !dat->evaluable())
            dat = nullptr;
        nPu = lines(dat ? &dat->knots_u : nullptr, dat ? dat->deg_u : 0, dat ? dat->npU() : 0, B.u0(), B.u1(), u, nu,
                    pu, firstU, lastU);
        nPv = lines(dat ? &dat->knots_v : nullptr, dat ? dat->deg_v : 0, dat ? dat->npV() : 0, B.v0(), B.v1(), v, nv,
                    pv, firstV, lastV);
        if (dat && (lastU[0] < 0 || lastV[0] < 0))
            dat = nullptr;
    }

    // Fills the patch bounds for P.
    void bound(const Pt3d& P)
    {
        if (!dat)
            return;
        bounded = true;
        const BiArray<double>* w = dat->w;
        const int pu = dat->deg_u, pv = dat->deg_v;
        const double p[3] = {P.x, P.y, P.z};
        for (int a = 0; a < nPu; ++a)
            for (int b = 0; b < nPv; ++b) {
                // A polynomial patch lies in the box of its power form.
                if (double lo[3], hi[3]; !w && dat->patchPowerBox(lastU[a] - pu, lastV[b] - pv, lo, hi)) {
                    double d2 = 0.0;
                    for (int e = 0; e < 3; ++e) {
                        const double x = p[e] < lo[e] ? lo[e] - p[e] : (p[e] > hi[e] ? p[e] - hi[e] : 0.0);
                        d2 += x * x;
                    }
                    lb[a][b] = d2 * (1.0 - 1e-9);
                    continue;
                }
                double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
                bool positive = true;
                for (int r = lastV[b] - dat->deg_v; r <= lastV[b]; ++r)
                    for (int c = lastU[a] - dat->deg_u; c <= lastU[a]; ++c) {
                        if (w && !((*w)(r, c) > 0.0))
                            positive = false;
                        const LtPt3d& q = dat->pol(r, c);
                        const double x[3] = {q.x, q.y, q.z};
                        for (int e = 0; e < 3; ++e) {
                            lo[e] = x[e] < lo[e] ? x[e] : lo[e];
                            hi[e] = x[e] > hi[e] ? x[e] : hi[e];
                        }
                    }
                double d2 = 0.0;
                for (int e = 0; e < 3; ++e) {
                    const double x = p[e] < lo[e] ? lo[e] - p[e] : (p[e] > hi[e] ? p[e] - hi[e] : 0.0);
                    d2 += x * x;
                }
                // Kept a little low, against the rounding of the box.
                lb[a][b] = positive ? d2 * (1.0 - 1e-9) : 0.0;
            }
    }

    // The least bound over the patches around sample (i, j); 0 unbounded.
    double lowerBound(int i, int j) const
    {
        if (!bounded)
            return 0.0;
        double m = DBL_MAX;
        for (int a = i - 1; a <= i; ++a)
            for (int b = j - 1; b <= j; ++b)
                if (a >= 0 && a < nu - 1 && b >= 0 && b < nv - 1 && lb[pu[a]][pv[b]] < m)
                    m = lb[pu[a]][pv[b]];
        return m;
    }
};

// The foot from the start table may be a farther local one, and feet next
// to a degenerate side may be missed: a grid over the domain gives the
// starts of every basin of the distance, each refined from its nearest grid
// point, and each degenerate side's point is a candidate itself. The nearest
// is kept (in the domain mode one inside the domain first).
void nearestOfAll(const ParamSrf& srf, const Pt3d& P, PSMode mode, PSPt& res, double thresh, SrfUVN* frame,
                  Status& s)
{
    const Box2d B = srf.getUVBox(0);
    if (!(std::isfinite(B.du()) && std::isfinite(B.dv())) || isPlanarSrf(srf))
        return;
    bool have = isFound(s);
    bool haveIn = s == stOk || s == stZeroCurvature;
    double best = have ? (P - res.pt).sqnorm() : DBL_MAX;
    const double tol = std::fmax(srf.error(), P.error());
    auto offer = [&](const PSPt& c, const SrfUVN* fr, Status sc) {
        const bool in = sc == stOk || sc == stZeroCurvature;
        const double d = (P - c.pt).sqnorm();
        if (mode == psmDomain && haveIn && !in)
            return;
        if (have && !(mode == psmDomain && in && !haveIn) && !(d < best - tol * tol))
            return;
        res = c;
        if (frame && fr)
            *frame = *fr;
        s = sc;
        best = d;
        have = true;
        haveIn = in;
    };

    // Degenerate sides: their single point.
    const int degen[4] = {srf.isDegenU0(), srf.isDegenU1(), srf.isDegenV0(), srf.isDegenV1()};
    for (int k = 0; k < 4; ++k) {
        if (!degen[k])
            continue;
        const double u = k == 0 ? B.u0() : k == 1 ? B.u1() : 0.5 * (B.u0() + B.u1());
        const double v = k == 2 ? B.v0() : k == 3 ? B.v1() : 0.5 * (B.v0() + B.v1());
        PSPt c(&srf);
        setStart(c, srf, u, v, srf.error());
        if (srf.evalCore(c.uv.pt2d(), &c.pt, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != stOk)
            continue;
        c.pt.error(tol);
        if (have && !((P - c.pt).sqnorm() < best - tol * tol))
            continue;
        // Refined from the side, the frame comes with it; else the point.
        PSPt r(&srf);
        SrfUVN fr;
        const Status sr = driverCore(srf, P, mode, r, thresh, frame ? &fr : nullptr, nullptr, &c.uv);
        if (isFound(sr) && (P - r.pt).sqnorm() <= (P - c.pt).sqnorm())
            offer(r, &fr, sr);
        else
            offer(c, nullptr, mode == psmDomain && reallyTrimmed(srf) && !inTrimmed(srf, c.uv) ? stProjOutside : stOk);
    }

    // The grid and its local minima. On a NURBS surface the grid follows
    // the spans, and a span whose control points keep farther from P than
    // the foot held (the patch lies in their hull) is not sampled.
    SampleGrid g;
    g.build(srf, B);
    if (have)
        g.bound(P);
    struct Start {
        int i, j;
        double d;
    };
    // The samples of the patches that may hold a nearer point (all without
    // bounds), then their local minima.
    double d[SampleGrid::kMax][SampleGrid::kMax];
    unsigned char seen[SampleGrid::kMax][SampleGrid::kMax];
    for (int i = 0; i < g.nu; ++i)
        std::fill(seen[i], seen[i] + g.nv, 0);
    const int nPu = g.bounded ? g.nPu : 1, nPv = g.bounded ? g.nPv : 1;
    // Calls f(i, j) on every sample of the patches left in.
    auto eachSample = [&](auto&& f) {
        for (int a = 0; a < nPu; ++a)
            for (int b = 0; b < nPv; ++b) {
                if (g.bounded && g.lb[a][b] >= best)
                    continue;
                const int i0 = g.bounded ? g.firstU[a] : 0, i1 = g.bounded ? g.firstU[a + 1] : g.nu - 1;
                const int j0 = g.bounded ? g.firstV[b] : 0, j1 = g.bounded ? g.firstV[b + 1] : g.nv - 1;
                for (int i = i0; i <= i1; ++i)
                    for (int j = j0; j <= j1; ++j)
                        f(i, j);
            }
    };
    const bool power = g.bounded && g.dat && !g.dat->w && g.dat->deg_u < 10 && g.dat->deg_v < 10;
    if (power) {
        // A polynomial patch's samples from its power form about its lower
        // corner, fetched once per patch.
        const int du = g.dat->deg_u, dv = g.dat->deg_v;
        for (int a = 0; a < g.nPu; ++a)
            for (int b = 0; b < g.nPv; ++b) {
                if (g.lb[a][b] >= best)
                    continue;
                const int i0 = g.firstU[a], i1 = g.firstU[a + 1], j0 = g.firstV[b], j1 = g.firstV[b + 1];
                double ulo, vlo;
                const double* blk =
                    g.dat->patchTaylor(0.5 * (g.u[i0] + g.u[i1]), 0.5 * (g.v[j0] + g.v[j1]), nullptr, nullptr, ulo, vlo);
                for (int i = i0; i <= i1; ++i)
                    for (int j = j0; j <= j1; ++j) {
                        if (seen[i][j])
                            continue;
                        seen[i][j] = 1;
                        const double su = g.u[i] - ulo, tv = g.v[j] - vlo;
                        double q[3] = {0.0, 0.0, 0.0};
                        for (int r = dv; r >= 0; --r) {
                            const double* row = blk + r * (du + 1) * 3;
                            double x[3] = {row[du * 3], row[du * 3 + 1], row[du * 3 + 2]};
                            for (int c = du - 1; c >= 0; --c)
                                for (int e = 0; e < 3; ++e)
                                    x[e] = x[e] * su + row[c * 3 + e];
                            for (int e = 0; e < 3; ++e)
                                q[e] = q[e] * tv + x[e];
                        }
                        const double ex = P.x - q[0], ey = P.y - q[1], ez = P.z - q[2];
                        d[i][j] = std::isfinite(ex + ey + ez) ? ex * ex + ey * ey + ez * ez : DBL_MAX;
                    }
            }
    }
    eachSample([&](int i, int j) {
        if (seen[i][j])
            return;
        seen[i][j] = 1;
        Pt3d S;
        d[i][j] = srf.evalCore(Pt2d(g.u[i], g.v[j]), &S, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == stOk
                      ? (P - S).sqnorm()
                      : DBL_MAX;
    });
    Start starts[8];
    int n = 0;
    eachSample([&](int i, int j) {
        if (seen[i][j] != 1)
            return;
        seen[i][j] = 2;
        bool isMin = d[i][j] < DBL_MAX;
        for (int x = i - 1; x <= i + 1 && isMin; ++x)
            for (int y = j - 1; y <= j + 1 && isMin; ++y)
                if (x >= 0 && x < g.nu && y >= 0 && y < g.nv && seen[x][y] && d[x][y] < d[i][j])
                    isMin = false;
        if (!isMin)
            return;
        // The eight nearest minima, nearest first.
        int pos = n < 8 ? n++ : 8;
        while (pos > 0 && d[i][j] < starts[pos - 1].d) {
            if (pos < 8)
                starts[pos] = starts[pos - 1];
            --pos;
        }
        if (pos < 8)
            starts[pos] = {i, j, d[i][j]};
    });
    int tried = 0;
    for (int a = 0; a < n && tried < 4; ++a) {
        const int i = starts[a].i, j = starts[a].j;
        const double u = g.u[i], v = g.v[j];
        // Nothing nearer than the foot held can come from here.
        if (have && g.lowerBound(i, j) >= best)
            continue;
        ++tried;
        PSPt st(&srf);
        setStart(st, srf, u, v, srf.error());
        PSPt r(&srf);
        SrfUVN fr;
        const Status sr = driverCore(srf, P, mode, r, thresh, frame ? &fr : nullptr, nullptr, &st.uv);
        if (isFound(sr))
            offer(r, &fr, sr);
    }
    if (have)
        return;

    // No minimum of the distance inside: a foot may still be a saddle of
    // it (the nearest point then lies on an edge). The starts are the local
    // minima of the tangential offset of P on a finer grid, smallest first.
    constexpr int M = 17;
    double t[M][M];
    for (int i = 0; i < M; ++i)
        for (int j = 0; j < M; ++j) {
            Pt3d S;
            Vers3d nrm;
            const Pt2d q(B.u0() + B.du() * i / (M - 1), B.v0() + B.dv() * j / (M - 1));
            if (srf.evalCore(q, &S, &nrm, nullptr, nullptr, nullptr, nullptr, nullptr) != stOk) {
                t[i][j] = DBL_MAX;
                continue;
            }
            const Vect3d dd = P - S;
            t[i][j] = (dd - nrm * dot(nrm, dd)).sqnorm();
        }
    Start fine[M * M];
    n = 0;
    for (int i = 0; i < M; ++i)
        for (int j = 0; j < M; ++j) {
            bool isMin = t[i][j] < DBL_MAX;
            for (int a = -1; a <= 1 && isMin; ++a)
                for (int b = -1; b <= 1 && isMin; ++b)
                    if ((a || b) && i + a >= 0 && i + a < M && j + b >= 0 && j + b < M && t[i + a][j + b] < t[i][j])
                        isMin = false;
            if (isMin)
                fine[n++] = {i, j, t[i][j]};
        }
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            if (fine[b].d < fine[a].d) {
                const Start tmp = fine[a];
                fine[a] = fine[b];
                fine[b] = tmp;
            }
    for (int a = 0; a < n && a < 8 && !have; ++a) {
        PSPt g(&srf);
        setStart(g, srf, B.u0() + B.du() * fine[a].i / (M - 1), B.v0() + B.dv() * fine[a].j / (M - 1), srf.error());
        SrfUVN fr;
        double r = 0.0;
        const Status sr = projSrfIterate(P, srf, mode, 0, &g, fr, r, nullptr, thresh, 1);
        if (isFound(sr))
            offer(g, &fr, sr);
    }
}

} // namespace

Status projSrfDriver(const ParamSrf& srf, const Pt3d& P, PSMode mode, PSPt& res, double thresh, SrfUVN* frame,
                     const Vers3d* dir, const PtUV* guess)
{
    Status s = driverCore(srf, P, mode, res, thresh, frame, dir, guess);
    if (!guess && !dir && (mode == psmDomain || mode == psmExtended) && s != stNoConvergence)
        nearestOfAll(srf, P, mode, res, thresh, frame, s);
    return s;
}

Status ParamSrf::proj(const Pt3d& P, PSPt& res, SrfUVN& frame, const PtUV* guess, PSMode mode) const
{
    const Status s = projSrfDriver(*this, P, mode, res, 0.0, &frame, nullptr, guess);
    return s == stZeroCurvature ? stNoConvergence : s;
}

Status ParamSrf::proj(const Pt3d& P, PSPt& res, const PtUV* guess, PSMode mode, double thresh) const
{
    const Status s = projSrfDriver(*this, P, mode, res, thresh, nullptr, nullptr, guess);
    return s == stZeroCurvature ? stOk : s;
}

Status ParamSrf::projDir(const Pt3d& P, const Vers3d& dir, PSPt& res, SrfUVN& frame, const PtUV* guess,
                         PSMode mode) const
{
    const Status s = projSrfDriver(*this, P, mode, res, 0.0, &frame, &dir, guess);
    return s == stZeroCurvature ? stNoConvergence : s;
}

Status ParamSrf::projDir(const Pt3d& P, const Vers3d& dir, PSPt& res, const PtUV* guess, PSMode mode) const
{
    const Status s = projSrfDriver(*this, P, mode, res, 0.0, nullptr, &dir, guess);
    return s == stZeroCurvature ? stOk : s;
}

double ParamSrf::minDist(const Pt3d& P, Pt3d* foot, PtUV* uv, int unbounded) const
{
    PSPt res(this);
    const Status s = proj(P, res, nullptr, unbounded ? psmExtended : psmDomain, 0.0);
    if (unbounded) {
        if (s != stOk && s != stProjOutside)
            return DBL_MAX;
        if (foot)
            *foot = res.pt;
        if (uv)
            *uv = res.uv;
        return (P - res.pt).norm();
    }
    // The nearer of the foot inside the domain and the nearest point of the
    // domain's edges.
    double best = s == stOk ? (P - res.pt).norm() : DBL_MAX;
    Pt3d bestF = res.pt;
    bool onEdge = false;
    const int nLoops = isPlim() ? plimR().length() : 1;
    for (int l = 0; l < nLoops; ++l) {
        const GeoListUV* loop = isPlim() ? GeoListUV::cast(plimR()[l]) : nullptr;
        const int nCurves = isPlim() ? (loop ? loop->length() : 0) : 4;
        for (int c = 0; c < nCurves; ++c) {
            ParamCv3d* e = creaEdge(l, c);
            if (!e)
                continue;
            Pt3d f;
            double t;
            const double d = e->minDist(P, &f, &t, 0);
            if (d < best) {
                best = d;
                bestF = f;
                onEdge = true;
            }
            What::deleteObj(e);
        }
    }
    if (best == DBL_MAX)
        return DBL_MAX;
    if (foot)
        *foot = bestF;
    if (uv && !onEdge)
        *uv = res.uv;
    if (uv && onEdge) {
        PSPt on(this);
        if (proj(bestF, on, nullptr, psmExtended, 0.0) == stOk)
            *uv = on.uv;
    }
    return best;
}
