#include "kernel/surfaces/srf_utils.h"

#include "kernel/surfaces/tab_cyl_srf.h"

#include <cfloat>
#include <cmath>

#include "containers/plist.h"
#include "containers/sort.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/domain_queries.h"
#include "kernel/surfaces/point_in_loop.h"
#include "kernel/surfaces/uv_plim.h"

namespace {
// The outer-loop curve from which the next search of findUVIn starts.
int findUVInCounter = 0;
} // namespace

Pt2d map01(const ParamSrf& s, const Pt2d& p) { return map01Box(s.domain(), p); }

Pt2d mapTo01(const ParamSrf& s, const Pt2d& p) { return mapBoxTo01(s.domain(), p); }

double mapCvToSrf(const ParamCv3d& cv, const ParamSrf& s, int dir, double t)
{
    const double t0 = cv.isIntervInfinite() ? -DBL_MAX : cv.t0();
    const double t1 = cv.isIntervInfinite() ? DBL_MAX : cv.t1();
    const Box2d d = s.domain();
    const double lo = dir ? d.v0() : d.u0(), hi = dir ? d.v1() : d.u1();
    return ((t - t0) * hi + (t1 - t) * lo) / (t1 - t0);
}

Pt2d gkSrfMidUV(const ParamSrf& s)
{
    const Box2d d = s.domain();
    return Pt2d(0.5 * (d.u0() + d.u1()), 0.5 * (d.v0() + d.v1()));
}

Status gkEvalSrfDer(const ParamSrf& s, const Pt2d& uv, short dir, short order, Vect3d& out)
{
    if (order <= 0) {
        Pt3d P;
        const Status st = s.eval(uv, P);
        if (st != stOk) return st;
        out = Vect3d(P.x, P.y, P.z);
        return stOk;
    }
    const int d = dir == 1 ? 1 : 0;
    const short inner = dir == -1 ? 1 : dir;
    const Box2d dom = s.domain();
    const double c = d ? uv.y : uv.x;
    double h = 1e-5 * (d ? dom.dv() : dom.du());
    const double hmin = (std::fabs(c) + 1.0) * 2.220446049250313e-12;
    if (!(h >= hmin)) h = hmin;
    Pt2d a = uv, b = uv;
    if (d) {
        a.y -= h;
        b.y += h;
    } else {
        a.x -= h;
        b.x += h;
    }
    Vect3d va, vb;
    if (order == 2) {
        Vect3d su, sv;
        Status st = s.evalCore(a, nullptr, nullptr, &su, &sv, nullptr, nullptr, nullptr);
        if (st != stOk) return st;
        va = inner == 1 ? sv : su;
        st = s.evalCore(b, nullptr, nullptr, &su, &sv, nullptr, nullptr, nullptr);
        if (st != stOk) return st;
        vb = inner == 1 ? sv : su;
    } else {
        Status st = gkEvalSrfDer(s, a, inner, static_cast<short>(order - 1), va);
        if (st != stOk) return st;
        st = gkEvalSrfDer(s, b, inner, static_cast<short>(order - 1), vb);
        if (st != stOk) return st;
    }
    const double dc = d ? b.y - a.y : b.x - a.x;
    out = Vect3d((vb.x - va.x) / dc, (vb.y - va.y) / dc, (vb.z - va.z) / dc);
    return stOk;
}

Status evalSfPts(const ParamSrf& s, BiArray<Pt3d>& pts, const Box2d* box)
{
    const Box2d b = box ? *box : s.getUVBox(0);
    const int r = pts.rows(), c = pts.cols();
    const double du = c > 1 ? b.du() / (c - 1) : 0.0, dv = r > 1 ? b.dv() / (r - 1) : 0.0;
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j)
            if (s.eval(Pt2d(b.u0() + j * du, b.v0() + i * dv), pts(i, j)) != stOk) return stNoConvergence;
    return stOk;
}

namespace {

// The isoparametric polyline at the fixed value c of direction dir (0: u
// fixed, the points running in v; 1: v fixed, running in u).
Status isoPolyline(const ParamSrf& s, int dir, int maxKnots, int& n, double c, float pts[][3],
                   const List<double>* extra)
{
    List<double> t(8);
    const CPntSrf* nurbs = CPntSrf::cast(&s);
    const bool linear = nurbs && (dir == 0 ? nurbs->nV() : nurbs->nU()) == 1 && !nurbs->isTrimmed();
    if (linear) {
        Array<double>* knots = dir == 0 ? nurbs->knotsV() : nurbs->knotsU();
        const int nk = knots->length();
        if (nk <= maxKnots || maxKnots < 1) {
            for (int i = 0; i < nk; ++i) t.append((*knots)[i]);
        } else {
            for (int i = 0; i + 1 < maxKnots; ++i) t.append((*knots)[i]);
            t.append((*knots)[nk - 1]);
        }
        delete knots;
    } else {
        const Box2d d = s.domain();
        const double lo = dir == 0 ? d.v0() : d.u0(), hi = dir == 0 ? d.v1() : d.u1();
        for (int i = 0; i < n; ++i) t.append(n > 1 ? lo + (hi - lo) * i / (n - 1) : lo);
    }
    if (extra)
        for (int i = 0; i < extra->length(); ++i) t.append((*extra)[i]);
    n = t.length();
    if (n == 0) return stOk;
    Array<int> order(n);
    sortIndex(t, order);
    for (int i = 0; i < n; ++i) {
        const double x = t[order[i]];
        Pt3d P;
        if (s.eval(dir == 0 ? Pt2d(c, x) : Pt2d(x, c), P) != stOk) return stNoConvergence;
        copyPt3dOnFl(P, pts[i]);
    }
    return stOk;
}

} // namespace

Status gkCalcSrfIsoUPolyline(const ParamSrf& s, int maxKnots, int& n, double u, float pts[][3],
                             const List<double>* extra)
{
    return isoPolyline(s, 0, maxKnots, n, u, pts, extra);
}

Status gkCalcSrfIsoVPolyline(const ParamSrf& s, int maxKnots, int& n, double v, float pts[][3],
                             const List<double>* extra)
{
    return isoPolyline(s, 1, maxKnots, n, v, pts, extra);
}

void isClosed(const ParamSrf& s, int closed[2])
{
    closed[0] = s.isClosedU() ? 1 : 0;
    closed[1] = s.isClosedV() ? 1 : 0;
}

void gkIsPlimSrfClosed(const ParamSrf& s, int closed[2])
{
    isClosed(s, closed);
    if (!(closed[0] || closed[1]) || !isSrfReallyPlim(s)) return;
    const Box2d b = s.getUVBox(0), d = s.domain();
    if (b.u0() > d.u0() || b.u1() < d.u1()) closed[0] = 0;
    if (b.v0() > d.v0() || b.v1() < d.v1()) closed[1] = 0;
}

int gkDegenEdg(const ParamSrf& s) { return s.isDegenU0() || s.isDegenV0() || s.isDegenU1() || s.isDegenV1(); }

int isAngU(const ParamSrf& s)
{
    if (s.isDerivedFrom(clCylSrf) || s.isDerivedFrom(clRevSrf)) return 1;
    // A tabulated cylinder's u runs along its base curve: an angle when that
    // curve's interval is angular.
    if (const TabCylSrf* t = TabCylSrf::cast(&s)) return t->curve()->hasAngIntv() ? 1 : 0;
    return 0;
}

int isUVPlimReallyPlim(const UVPlim& p) { return !(p.length() == 1 && p.borderUnchanged()); }

int isSrfReallyPlim(const ParamSrf& s) { return s.plim() && isUVPlimReallyPlim(*s.plim()); }

int gkComputeSrfAxis(const ParamSrf& s, Pt3d& origin, Vers3d& dir, Vers3d& ref)
{
    Line3d axis;
    double radius = 0.0, length = 0.0;
    const int answer = s.computeSrfAxis(axis, ref, radius, length, nullptr);
    if (answer & 1) {
        origin = axis.pt(1);
        dir = axis.vers(1);
    }
    return answer;
}

ParamSrf* trimmedCopy(const ParamSrf& s, UVPlim* plim, int share)
{
    ParamSrf* c = ParamSrf::cast(s.clone(share));
    if (c) c->plim(plim);
    return c;
}

void gkSrfDelIsl(ParamSrf* s)
{
    if (!s || !s->plim() || numIslands(*s) < 1) return;
    PList<ParamCvUV*>* cvs = getUVLCurvs(*s, 0, 0);
    auto* loop = new LoopUV(*cvs);
    delete cvs;
    s->plim(new UVPlim(loop));
}

int isUVOnSrfBound(const PtUV& uv, const ParamSrf& s, PtUV& onUv, Pt3d& pt, int& loop, int& curve, double& t,
                   const Pt3d* p3d)
{
    Pt3d P;
    if (p3d) P = *p3d;
    else if (s.eval(uv.pt2d(), P) != stOk) return 0;
    if (isSrfReallyPlim(s)) {
        const UVPlim& pl = *s.plim();
        for (int i = 0; i < pl.length(); ++i) {
            const LoopUV* l = pl[i];
            if (!l) continue;
            if (l->length() >= 2 && !isPtInBox(l->bBox(), uv)) continue;
            for (int k = 0; k < l->length(); ++k) {
                const ParamCvUV* c = (*l)[k];
                if (c && c->isPtOn(uv, t, onUv, nullptr)) {
                    if (s.eval(onUv.pt2d(), pt) != stOk) return 0;
                    loop = i;
                    curve = k;
                    return 1;
                }
            }
        }
        return 0;
    }
    if (s.isDomainInfinite()) return 0;
    const Box2d d = s.domain();
    const double tol = std::max(s.error(), uv.error());
    onUv = uv;
    for (int dir = 0; dir < 2; ++dir) {
        const double c = onUv[dir];
        const double lo = dir ? d.v0() : d.u0(), hi = dir ? d.v1() : d.u1();
        const double len = dir ? s.minVTanLen() : s.minUTanLen();
        int side = -1;
        if (c < 0.5 * (lo + hi)) {
            if (tol > len * std::fabs(c - lo)) {
                onUv[dir] = lo;
                side = dir ? 0 : 3;
            }
        } else if (tol > len * std::fabs(hi - c)) {
            onUv[dir] = hi;
            side = dir ? 2 : 1;
        }
        if (side < 0) continue;
        Pt3d Q;
        if (s.eval(onUv.pt2d(), Q) == stOk) {
            const double e = std::max(P.error(), Q.error());
            if (sqdist(P, Q) < std::max(e, tol) * std::max(e, tol)) {
                pt = Q;
                loop = 0;
                curve = side;
                switch (side) {
                case 0: t = onUv.u() - d.u0(); break;
                case 1: t = onUv.v() - d.v0(); break;
                case 2: t = d.u1() - onUv.u(); break;
                default: t = d.v1() - onUv.v(); break;
                }
                return 1;
            }
        }
        onUv[dir] = c;
    }
    return 0;
}

namespace {

Status searchInside(const ParamSrf& s, PtUV& uv, double* dist, int mode, int& k)
{
    Box2d box = s.getUVBox(1);
    const LoopUV* outer = s.plim() ? (*s.plim())[0] : nullptr;
    if (!outer) return stNoConvergence;
    const int n = outer->length();
    if (k < 0 || k >= n) return stNoConvergence;
    auto midAndNormal = [&](int idx, PtUV& P, Vect2d& N) {
        const ParamCvUV* c = (*outer)[idx];
        if (!c) return false;
        Vect2d T;
        if (c->eval(map01(*c, 0.5), P, T) != stOk) return false;
        N = Vect2d(-T.y, T.x);
        const double l = std::sqrt(N.x * N.x + N.y * N.y);
        if (!(l > 0.0)) return false;
        N = Vect2d(N.x / l, N.y / l);
        return true;
    };
    auto stepLen = [&](const PtUV& P, const Vect2d& N, double& w) {
        Pt3d Q;
        Vers3d nn;
        Vect3d su, sv;
        if (s.eval(P.pt2d(), Q, nn, su, sv) != stOk) return false;
        const Vect3d D(N.x * su.x + N.y * sv.x, N.x * su.y + N.y * sv.y, N.x * su.z + N.y * sv.z);
        w = std::sqrt(D.x * D.x + D.y * D.y + D.z * D.z);
        return w > 0.0;
    };
    PtUV uv0;
    Vect2d N0;
    if (!midAndNormal(k, uv0, N0)) return stNoConvergence;
    const int first = k;
    if (dist) {
        for (; k < n; ++k) {
            PtUV P;
            Vect2d N;
            if (k == first) {
                P = uv0;
                N = N0;
            } else if (!midAndNormal(k, P, N)) {
                return stNoConvergence;
            }
            double w;
            if (!stepLen(P, N, w)) return stNoConvergence;
            const double step = 5.0 * *dist / w;
            if (mode == 0) {
                PtUV q = P + Vect2d(2.0 * step * N.x, 2.0 * step * N.y);
                if (isPtInBox(box, q)) {
                    uv = q;
                    uv.srf(&s, 0);
                    return stOk;
                }
                break;
            }
            auto reach = [&](double c, double nc, double lo, double hi) {
                if (zeroDen(1.0, nc)) return DBL_MAX;
                return nc > 0.0 ? (hi - c) / nc : (lo - c) / nc;
            };
            double sLen = 0.5 * std::min(reach(P.u(), N.x, box.u0(), box.u1()), reach(P.v(), N.y, box.v0(), box.v1()));
            PtUV q = P + Vect2d(sLen * N.x, sLen * N.y);
            // The point keeps the surface's tolerance: one as large as the
            // move would put every tried point on the border.
            q.srf(&s, 0);
            q.error(s.error());
            while (sLen > step) {
                UVInData d;
                if (s.testIn(q, d) == stOk && d.pos == uvInside) {
                    uv = q;
                    return stOk;
                }
                q = PtUV(0.5 * (q.u() + P.u()), 0.5 * (q.v() + P.v()), &s, q.error());
                sLen *= 0.5;
            }
        }
        const PtUV mid(0.5 * (box.u0() + box.u1()), 0.5 * (box.v0() + box.v1()), &s, s.error());
        UVInData d;
        if (s.testIn(mid, d) == stOk && d.pos == uvInside) {
            uv = mid;
            return stOk;
        }
    }
    double w;
    const ParamCvUV* c0 = (*outer)[first];
    if (!stepLen(uv0, N0, w)) return stNoConvergence;
    const double mv = 10.0 * c0->error() / w;
    uv = uv0 + Vect2d(mv * N0.x, mv * N0.y);
    uv.srf(&s, 0);
    return stOk;
}

} // namespace

Status findUVIn(const ParamSrf& s, PtUV& uv, double* dist, int mode, int attempt)
{
    if (!isSrfReallyPlim(s)) {
        const Box2d d = s.domain();
        Pt2d m = gkSrfMidUV(s);
        if (attempt != 0) {
            m.x += std::cos(static_cast<double>(attempt)) * d.du() / 4.0;
            m.y += std::sin(static_cast<double>(attempt)) * d.dv() / 4.0;
        }
        uv = PtUV(m.x, m.y, &s, s.error());
        return stOk;
    }
    findUVInCounter = attempt == 0 ? 0 : findUVInCounter + 1;
    return searchInside(s, uv, dist, mode, findUVInCounter);
}

Status findUVInNear1stCv(const ParamSrf& s, PtUV& uv, double* dist, int mode)
{
    int k = 0;
    return searchInside(s, uv, dist, mode, k);
}

Status sfTgPl(const Pt3d& origin, const Vers3d& normal, const Vect3d& du, const Vect3d& dv, Mot3d& toPlane)
{
    Vers3d x, y;
    if (ucross(normal, du, y) == stOk) {
        const Status st = ucross(y, normal, x);
        if (st != stOk) return st;
    } else {
        Status st = ucross(dv, normal, x);
        if (st != stOk) return st;
        st = ucross(normal, x, y);
        if (st != stOk) return st;
    }
    toPlane = inverse(Mot3d(x, y, normal, origin));
    return stOk;
}

namespace {

Vect2d turned(const Vect3d& v, const Mot3d& toPlane)
{
    // Direction only: the translation of the motion is taken off again.
    const Vect3d a = toPlane(v);
    const Vect3d o = toPlane(Vect3d(0, 0, 0));
    return Vect2d(a.x - o.x, a.y - o.y);
}

} // namespace

Vect2d derUVToTgPl(const Vect2d& d, const Vect3d& du, const Vect3d& dv, const Mot3d& toPlane)
{
    return turned(Vect3d(d.x * du.x + d.y * dv.x, d.x * du.y + d.y * dv.y, d.x * du.z + d.y * dv.z), toPlane);
}

Vect2d der2UVToTgPl(const Vect2d& d1, const Vect2d& d2, const Vect3d& du, const Vect3d& dv, const Vect3d& duu,
                    const Vect3d& dvv, const Vect3d& duv, const Mot3d& toPlane)
{
    const double a = d1.x * d1.x, b = d1.y * d1.y, c = 2.0 * d1.x * d1.y;
    const Vect3d v(a * duu.x + b * dvv.x + c * duv.x + d2.x * du.x + d2.y * dv.x,
                   a * duu.y + b * dvv.y + c * duv.y + d2.x * du.y + d2.y * dv.y,
                   a * duu.z + b * dvv.z + c * duv.z + d2.x * du.z + d2.y * dv.z);
    return turned(v, toPlane);
}
