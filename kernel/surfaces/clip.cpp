#include "kernel/surfaces/clip.h"

#include <cfloat>
#include <cmath>
#include <ostream>

#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/cc_entry.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/domain_queries.h"
#include "kernel/surfaces/point_in_loop.h"
#include "kernel/surfaces/uv_plim.h"

namespace {

// Cohen-Sutherland on n coordinates: lo/hi the widened box, a and b the
// ends (updated in place). Answers 0, 1 or 2.
template <int N>
int clipCore(const double lo[N], const double hi[N], double a[N], double b[N])
{
    auto code = [&](const double* p) {
        int c = 0;
        for (int k = 0; k < N; ++k) {
            if (p[k] < lo[k]) c |= 1 << (2 * k);
            else if (p[k] > hi[k]) c |= 2 << (2 * k);
        }
        return c;
    };
    int ca = code(a), cb = code(b);
    int used = 0;
    int answer = 2;
    while (ca || cb) {
        if (ca & cb) return 0;
        answer = 1;
        double* p = ca ? a : b;
        int& c = ca ? ca : cb;
        int bit = 0;
        while (!(c & (1 << bit))) ++bit;
        if (used & (1 << bit)) return 1;
        used |= 1 << bit;
        const int axis = bit / 2;
        const double target = (bit % 2) ? hi[axis] : lo[axis];
        const double den = b[axis] - a[axis];
        const double s = den != 0.0 ? (target - a[axis]) / den : 0.0;
        double q[N];
        for (int k = 0; k < N; ++k) q[k] = k == axis ? target : a[k] + s * (b[k] - a[k]);
        for (int k = 0; k < N; ++k) p[k] = q[k];
        c = code(p);
    }
    return answer;
}

double larger(double a, double b) { return a > b ? a : b; }

} // namespace

ClipLineOutput gkClipLine(const Box2d& box, const Pt2d& p1, const Pt2d& p2, Pt2d& q1, Pt2d& q2)
{
    const double m = larger(p1.error(), p2.error());
    const double lo[2] = {box.u0() - m, box.v0() - m};
    const double hi[2] = {box.u1() + m, box.v1() + m};
    double a[2] = {p1.x, p1.y}, b[2] = {p2.x, p2.y};
    q1 = p1;
    q2 = p2;
    const int r = clipCore<2>(lo, hi, a, b);
    if (r == 1) {
        q1 = Pt2d(a[0], a[1], m);
        q2 = Pt2d(b[0], b[1], m);
    }
    return static_cast<ClipLineOutput>(r);
}

ClipLineOutput gkClipLine(const Box3d& box, const Pt3d& p1, const Pt3d& p2, Pt3d& q1, Pt3d& q2)
{
    const double m = larger(p1.error(), p2.error());
    const double lo[3] = {box.x0() - m, box.y0() - m, box.z0() - m};
    const double hi[3] = {box.x1() + m, box.y1() + m, box.z1() + m};
    double a[3] = {p1.x, p1.y, p1.z}, b[3] = {p2.x, p2.y, p2.z};
    q1 = p1;
    q2 = p2;
    const int r = clipCore<3>(lo, hi, a, b);
    if (r == 1) {
        q1 = Pt3d(a[0], a[1], a[2], m);
        q2 = Pt3d(b[0], b[1], b[2], m);
    }
    return static_cast<ClipLineOutput>(r);
}

ClipLineOutput gkClipLine(const Box2d& box, const PtUV& p1, const PtUV& p2, PtUV& q1, PtUV& q2)
{
    const ParamSrf* s = p1.srf();
    double tol = larger(p1.error(), p2.error());
    if (s) tol = larger(tol, s->error());
    const double lu = s ? s->minUTanLen() : 1.0;
    const double lv = s ? s->minVTanLen() : 1.0;
    const bool noU = lu < Zoda::epsP, noV = lv < Zoda::epsP;
    if (noU && noV) return clInside;
    double lo[2], hi[2];
    if (noU) {
        lo[0] = -DBL_MAX;
        hi[0] = DBL_MAX;
    } else {
        lo[0] = box.u0() - tol / lu;
        hi[0] = box.u1() + tol / lu;
    }
    if (noV) {
        lo[1] = -DBL_MAX;
        hi[1] = DBL_MAX;
    } else {
        lo[1] = box.v0() - tol / lv;
        hi[1] = box.v1() + tol / lv;
    }
    double a[2] = {p1.u(), p1.v()}, b[2] = {p2.u(), p2.v()};
    const int r = clipCore<2>(lo, hi, a, b);
    if (r == 1) {
        q1 = PtUV(a[0], a[1], s, tol);
        q2 = PtUV(b[0], b[1], s, tol);
    }
    return static_cast<ClipLineOutput>(r);
}

std::ostream& operator<<(std::ostream& os, const CPlimIPt& p)
{
    os << "ccp =" << p.ccp << "\n";
    os << "il =" << p.il << "\n";
    os << "ic =" << p.ic << "\n";
    return os;
}

namespace {

// Where a point of the segment lies against the domain: 0 inside or on the
// border, 20019 outside.
Status stateOf(const ParamSrf& s, const PtUV& p)
{
    UVInData d;
    if (s.testIn(p, d) != stOk) return stClipOutside;
    return d.pos == uvOutside ? stClipOutside : stOk;
}

Status flip(Status st) { return st == stOk ? stClipOutside : stOk; }

// The border curve of a listed point: the domain's curve, or a side curve
// made for it (owned by sides).
const ParamCvUV* borderCurve(const ParamSrf& s, const CPlimIPt& p, ParamCvUV* const sides[4])
{
    if (s.plim()) return getUVCurv(s, p.il, p.ic);
    return p.ic >= 0 && p.ic < 4 ? sides[p.ic] : nullptr;
}

// Side test: 0 the segment leaves the domain at the point, 1 it enters, 2
// undecided (second derivative null for a touching point). der receives the
// derivative used.
int sideTest(const ParamSrf& s, const CPlimIPt& p, const Vect2d& d, int sign, ParamCvUV* const sides[4],
             Vect2d& der)
{
    const ParamCvUV* c = borderCurve(s, p, sides);
    if (!c) return 2;
    PtUV q;
    Vect2d d1, d2;
    if (c->eval(p.ccp.u[1], q, d1, d2) != stOk) return 2;
    if (p.ccp.fl == 1) {
        if (std::fabs(d2.x) < Zoda::epsP && std::fabs(d2.y) < Zoda::epsP) return 2;
        der = sign * d2;
    } else {
        der = d1;
    }
    const double cr = d.x * der.y - d.y * der.x;
    return cr > 0.0 ? 0 : 1;
}

// 0 when b follows a along their loop.
int orderTest(const ParamSrf& s, const CPlimIPt& a, const CPlimIPt& b, ParamCvUV* const sides[4])
{
    if (a.il == b.il && a.ic == b.ic) {
        int follows = !(a.ccp.u[1] > b.ccp.u[1]);
        const ParamCvUV* c = borderCurve(s, a, sides);
        if (c && c->isClosed()) {
            const double range = c->t1() - c->t0();
            if (std::fabs(a.ccp.u[1] - b.ccp.u[1]) > 0.7 * range) follows = !follows;
        }
        return follows ? 0 : 1;
    }
    if (a.il != b.il) return 1;
    const int n = getNumLoopCurvs(s, a.il);
    return (a.ic + 1) % (n > 0 ? n : 1) == b.ic ? 0 : 1;
}

double endParam(const ParamCvUV& c) { return c.t1(); }

} // namespace

Status gkClipLnPlim(const PtUV& p1, const PtUV& p2, List<CPlimIPt>& pts)
{
    pts.clear();
    const ParamSrf* sp = p1.srf();
    if (!sp) return stClipOutside;
    const ParamSrf& s = *sp;
    {
        PtUV a, b;
        if (gkClipLine(s.getUVBox(0), p1, p2, a, b) == clOutside) return stClipOutside;
    }
    const double segErr = larger(p1.error(), p2.error());
    // Both held by use: the UV curve shares the line.
    auto* segLineP = new Line2d(p1.pt2d(), p2.pt2d() - p1.pt2d());
    auto* segP = new ParamCvUV(segLineP, &s, segErr);
    segP->addUse();
    const Line2d& segLine = *segLineP;
    const ParamCvUV& seg = *segP;
    ParamCvUV* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    if (!s.plim())
        for (int k = 0; k < 4; ++k) {
            sides[k] = new ParamCvUV(k, &s);
            sides[k]->addUse();
        }

    for (int L = 0; L <= numIslands(s); ++L) {
        if (L >= 1) {
            PtUV a, b;
            if (gkClipLine(getUVLoopBBox(s, L), p1, p2, a, b) == clOutside) continue;
        }
        int counting = 0;
        int countFrom = 0;
        const int nc = getNumLoopCurvs(s, L);
        for (int j = 0; j < nc; ++j) {
            const ParamCvUV* c = s.plim() ? getUVCurv(s, L, j) : sides[j];
            if (!c) continue;
            if (!c->isDegen()) {
                List<CCUVPt> got;
                if (ccInters(seg, *c, 1, got) != stOk) {
                    counting = 0;
                    continue;
                }
                for (int k = 0; k < got.length(); ++k) {
                    if (k == 0 && got[0].fl == 2 && counting && pts.length() > countFrom) {
                        const PtUV& lastPt = pts.last().ccp.pt;
                        if (isCoinc(got[0].pt, lastPt) || (got.length() > 1 && isCoinc(got[1].pt, lastPt)))
                            pts.truncate(countFrom);
                    }
                    CPlimIPt r;
                    r.ccp = got[k];
                    r.il = static_cast<std::int16_t>(L);
                    r.ic = static_cast<std::int16_t>(j);
                    pts.append(r);
                }
                const int n = pts.length();
                int endsOverlap = 0;
                if (n > 0 && pts[n - 1].ccp.fl == 3 && pts[n - 1].il == L && pts[n - 1].ic == j) {
                    const double te = endParam(*c);
                    endsOverlap = isCoinc(pts[n - 1].ccp.u[1], te) || (n > 1 && isCoinc(pts[n - 2].ccp.u[1], te));
                }
                if (endsOverlap) {
                    if (!counting) countFrom = pts.length();
                    counting = 1;
                } else {
                    counting = 0;
                }
            } else if (c->cv2d() && !c->cv2d()->isDegen()) {
                List<CC2Pt> got;
                if (ccInters(segLine, *c->cv2d(), 1, got) != stOk) continue;
                for (int k = 0; k < got.length(); ++k) {
                    CPlimIPt r;
                    r.ccp = CCUVPt(got[k], &s, larger(c->error(), segErr));
                    r.il = static_cast<std::int16_t>(L);
                    r.ic = static_cast<std::int16_t>(j);
                    pts.append(r);
                }
            }
        }
        if (counting && countFrom > 3 && pts.length() > 1 && pts[0].ccp.fl == 2) {
            const PtUV& lastPt = pts.last().ccp.pt;
            if (isCoinc(pts[0].ccp.pt, lastPt) || isCoinc(pts[1].ccp.pt, lastPt)) pts.truncate(countFrom);
        }
    }

    What::deleteObj(segP);
    auto release = [&]() {
        for (int k = 0; k < 4; ++k) What::deleteObj(sides[k]);
    };
    if (pts.length() == 0) {
        release();
        return stateOf(s, p1);
    }

    // Sort along the segment.
    for (int i = 0; i < pts.length(); ++i)
        for (int k = i + 1; k < pts.length(); ++k)
            if (pts[k].ccp.u[0] < pts[i].ccp.u[0]) {
                CPlimIPt t = pts[i];
                pts[i] = pts[k];
                pts[k] = t;
            }

    // Classify.
    const Vect2d d = p2 - p1;
    const double limit = 0.1 * boxDiag(s.domain());
    int stateKnown = 0;
    Status state = stOk;
    auto setState = [&](Status st) {
        state = st;
        stateKnown = 1;
    };
    for (int i = 0; i < pts.length();) {
        if (i + 1 < pts.length() && std::fabs(pts[i + 1].ccp.u[0] - pts[i].ccp.u[0]) <= limit &&
            isCoinc(pts[i].ccp.pt, pts[i + 1].ccp.pt)) {
            if (pts[i + 1].ccp.fl == 2 || pts[i].ccp.fl == 3) {
                CPlimIPt t = pts[i];
                pts[i] = pts[i + 1];
                pts[i + 1] = t;
            }
            CPlimIPt& a = pts[i];
            CPlimIPt& b = pts[i + 1];
            Vect2d da, db;
            if (a.ccp.fl == 2 && b.ccp.fl == 3) {
                pts.removeAt(i + 1);
                pts.removeAt(i);
                continue;
            }
            if (a.ccp.fl == 2) {
                b.ccp.fl = 2;
                if (!stateKnown) setState(stateOf(s, midPt(p1, a.ccp.pt)));
                pts.removeAt(i);
                ++i;
                continue;
            }
            if (b.ccp.fl == 3) {
                const int sign = (a.ccp.fl == 1 && orderTest(s, a, b, sides) == 0) ? -1 : 1;
                b.ccp.fl = sideTest(s, a, d, sign, sides, da) ? 4 : 3;
                pts.removeAt(i);
                ++i;
                continue;
            }
            if (orderTest(s, a, b, sides) == 1) {
                CPlimIPt t = a;
                a = b;
                b = t;
            }
            int r1 = sideTest(s, a, d, -1, sides, da);
            const int r2 = sideTest(s, b, d, 1, sides, db);
            if (r1 == r2) {
                b.ccp.fl = 0;
            } else if (r1 == 2 || r2 == 2) {
                b.ccp.fl = 0;
                if (r1 == 2) r1 = r2;
            } else {
                b.ccp.fl = 1;
                if (!stateKnown) {
                    Vect2d u1 = da, u2 = db;
                    if (a.ccp.fl == 1 && b.ccp.fl == 1) {
                        PtUV q;
                        Vect2d e1, e2;
                        const ParamCvUV* c = borderCurve(s, b, sides);
                        if (c && c->eval(b.ccp.u[1], q, e1, e2) == stOk) {
                            u1 = e1;
                            u2 = e2;
                        }
                    }
                    const double cr = u1.x * u2.y - u1.y * u2.x;
                    r1 = lowerThan(cr, 0.0) ? 0 : 1;
                }
            }
            if (!stateKnown) setState(r1 ? stClipOutside : stOk);
            pts.removeAt(i);
            ++i;
            continue;
        }
        CPlimIPt& a = pts[i];
        Vect2d da;
        if (a.ccp.fl == 0 && !stateKnown) {
            const int r = sideTest(s, a, d, 1, sides, da);
            if (r != 2) setState(r ? stClipOutside : stOk);
        } else if (a.ccp.fl == 1) {
            const ParamCvUV* c = borderCurve(s, a, sides);
            PtUV q;
            Vect2d d1;
            int keep = 0;
            if (c && c->eval(a.ccp.u[1], q, d1) == stOk) {
                const double l2 = d1.x * d1.x + d1.y * d1.y;
                const double dl = std::sqrt(d.x * d.x + d.y * d.y);
                if (l2 >= Zoda::epsP * Zoda::epsP && dl > 0.0) {
                    const double sn = std::fabs(d.x * d1.y - d.y * d1.x) / (std::sqrt(l2) * dl);
                    // Tangent to the border: a touch; at an angle the
                    // segment goes through, whatever the search reported.
                    keep = sn < Geom::angTol();
                }
            }
            if (!keep) a.ccp.fl = 0;
        }
        ++i;
    }

    // The start of the segment.
    if (pts.length() > 0 && isCoinc(pts[0].ccp.pt, p1)) {
        if (pts[0].ccp.fl == 2) {
            release();
            return stClipOutside;
        }
        const int kind = pts[0].ccp.fl;
        pts.removeAt(0);
        if (stateKnown) {
            if (kind != 1) state = flip(state);
        } else {
            setState(stateOf(s, midPt(p1, pts.length() > 0 ? pts[0].ccp.pt : p2)));
        }
    }
    if (!stateKnown) setState(stateOf(s, p1));

    // The end of the segment.
    const int n = pts.length();
    if (n > 0 && isCoinc(pts[n - 1].ccp.pt, p2) && pts[n - 1].ccp.fl != 3) {
        int inside = 1;
        int k = n - 2;
        for (; k >= 0; --k) {
            const int f = pts[k].ccp.fl;
            if (f == 0) inside = !inside;
            else if (f == 3) {
                inside = !inside;
                break;
            } else if (f == 4) {
                break;
            }
        }
        if (k < 0 && state == stClipOutside) inside = !inside;
        if (inside) pts.removeLast();
    }
    release();
    return state;
}

int clipPtOnDomain(const ParamSrf& s, const Pt2d& from, Pt2d& to, int& loop, int& curve)
{
    UVInData d;
    PtUV pf(from, &s, s.error());
    s.testIn(pf, d);
    if (d.pos == uvOutside) return -1;
    const Box2d box = s.getUVBox(1);
    Pt2d t = to;
    if (s.isClosedU()) {
        if (t.x < box.u0()) t.x += box.du();
        else if (t.x > box.u1()) t.x -= box.du();
    }
    if (s.isClosedV()) {
        if (t.y < box.v0()) t.y += box.dv();
        else if (t.y > box.v1()) t.y -= box.dv();
    }
    PtUV pt(t, &s, s.error());
    s.testIn(pt, d);
    if (d.pos != uvOutside) {
        to = t;
        loop = -1;
        return 0;
    }
    const int L = d.out.outCase == 2 ? d.out.holeLoop : 0;
    Line2d seg(from, t, Zoda::epsP, 0.0);
    int n;
    if (L > 0) n = getNumLoopCurvs(s, L);
    else n = s.plim() ? getNumBordCurvs(s) : 4;
    double best = 1e11;
    int found = 0;
    Pt2d bestPt = from;
    for (int j = 0; j < n; ++j) {
        ParamCv2d* c = getOrCreaCv2d(s, L, j);
        if (!c) continue;
        c->addUse();
        List<CC2Pt> hits;
        if (ccInters(seg, *c, 1, hits) == stOk && hits.length() > 0) {
            const CC2Pt& r = hits[0];
            const double dd = sqdist(r.pt, from);
            found = 1;
            if (dd < best) {
                best = dd;
                bestPt = r.pt;
                curve = j;
            }
        }
        What::deleteObj(c);
    }
    loop = L;
    to = found ? bestPt : from;
    return found ? 0 : -1;
}
