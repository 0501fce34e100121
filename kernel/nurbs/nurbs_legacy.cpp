// The NURBS curves and surface and the older float records: conversion to
// the record (yr40get), taking the geometry from it (yr40mod) and the
// constructors from it. Records coming in are checked before anything is
// changed; records going out are built aside and handed over whole.
#include <cmath>
#include <cstring>
#include <memory>

#include "kernel/base/geom.h"
#include "kernel/base/knots.h"
#include "kernel/base/plane_data.h"
#include "kernel/legacy/legacy_rc.h"
#include "kernel/legacy/legacy_rs.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_cv_twins.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/nurbs/knot_insert.h"

namespace {

constexpr double yr40Eps = 9.5367431640625e-07;  // 2 to the power -20

// The general conversions fit a spline and convert it through this file
// again; a spline that fails too answers its own status instead of fitting
// once more.
int fallbackDepth = 0;

template <class F>
Status generic(Status st, F&& f)
{
    if (fallbackDepth > 0) return st;
    ++fallbackDepth;
    const Status g = f();
    --fallbackDepth;
    return g;
}

// Knots coming in: finite, non-decreasing, no value repeated more than deg
// times, a non-empty range.
bool okKnots(int deg, int nk, const float* k)
{
    for (int i = 0; i < nk; ++i) {
        if (!std::isfinite(k[i]) || (i > 0 && k[i] < k[i - 1])) return false;
        if (i + deg < nk && !(k[i + deg] > k[i])) return false;
    }
    return k[nk - 1] > k[0];
}

// 7002, 7001, 8003 or 0 for an incoming direction of a record.
Status checkDir(int deg, int n, const float* knots)
{
    if (deg < 1 || deg > 7) return stYr40DegreeTooHigh;
    if (n <= deg || n > 100 || n + deg - 1 > 106) return stYr40TooManyPoints;
    if (!knots || !okKnots(deg, n + deg - 1, knots)) return stYr40BadRecord;
    return stOk;
}

bool okPoint(int dim, const float* p)
{
    for (int k = 0; k < 4; ++k)
        if ((k < 3 || dim == 4) && !std::isfinite(p[k])) return false;
    return dim != 4 || p[3] > 0.0f;
}

Array<double> widen(const float* k, int n)
{
    Array<double> a(n);
    for (int i = 0; i < n; ++i) a[i] = k[i];
    return a;
}

// The homogeneous point of a control point.
void putHom(const LtPt3d& p, const Array<double>* w, int i, float out[4])
{
    const double ww = w ? (*w)[i] : 1.0;
    out[0] = static_cast<float>(p.x * ww);
    out[1] = static_cast<float>(p.y * ww);
    out[2] = static_cast<float>(p.z * ww);
    out[3] = static_cast<float>(ww);
}

// The knots that bring every joint that is not sharp down to cont.
List<double> contKnots(int deg, const Array<double>& k, int cont)
{
    List<double> add;
    const int nk = k.length();
    int i = deg;
    while (i < nk - deg) {
        int m = 1;
        while (i + m < nk && k[i + m] == k[i]) ++m;
        if (i + m >= nk - deg + 1) break;  // the end value
        if (m < deg)
            for (int r = 0; r < deg - m - cont; ++r) add.append(k[i]);
        i += m;
    }
    return add;
}

// The joint table of a direction: 7001 when it needs more than 50 entries.
Status jointTable(int deg, const Array<double>& k, int narc, int cont, int& njoint, int* joints)
{
    if (cont == 0) {
        njoint = 2;
        joints[0] = 0;
        joints[1] = narc;
        return stOk;
    }
    int table[50];
    int count = 0;
    if (gkCPntSpigArray(deg, k, narc, count, table) != stOk || count > 50) return stYr40TooManyPoints;
    njoint = count;
    std::memcpy(joints, table, sizeof(int) * count);
    return stOk;
}

// The record of a 3D curve's data on [0, 1].
Status recordOf(const CPntCvDat3d& r, _cur_s& out)
{
    const int deg = r.deg;
    if (deg < 1 || deg > 7) return stYr40DegreeTooHigh;
    Array<double> knots = r.knots;
    Array<LtPt3d> pts = r.pol;
    std::unique_ptr<Array<double>> w(r.w ? new Array<double>(*r.w) : nullptr);
    int cont = 0;
    if (gkCPntGetCont(knots, deg, cont, 1) != stOk) {
        const List<double> add = contKnots(deg, knots, cont);
        if (add.length() > 0) rcinsert(knots, add, deg, pts, w.get());
    }
    out.degree = deg;
    out.narc = r.narc;
    out.cont = cont;
    if (jointTable(deg, knots, r.narc, cont, out.njoint, out.joints) != stOk) return stYr40TooManyPoints;
    if (pts.length() > 100) return stYr40TooManyPoints;
    if (knots[0] != 0.0 || knots[knots.length() - 1] != 1.0) return stYr40TrimFailed;
    out.n = pts.length();
    out.dim = w ? 4 : 3;
    for (int i = 0; i < knots.length(); ++i) out.knots[i] = static_cast<float>(knots[i]);
    for (int i = 0; i < out.n; ++i) putHom(pts[i], w.get(), i, out.points[i]);
    return stOk;
}

double maxAbs(const Box3d& b)
{
    double m = 0.0;
    for (double v : {b.x0(), b.x1(), b.y0(), b.y1(), b.z0(), b.z1()}) m = std::fmax(m, std::fabs(v));
    return m;
}

double capErr(double e) { return e < Geom::hugeErrP ? e : static_cast<double>(Geom::hugeErrP); }

// The 2D record of a cubic's data: 7000, 7001, 3008, 20043 or 0.
Status record2dOf(const CPntCvDat2d& r, int& n, float* knots, float (*pts)[2])
{
    if (r.deg != 3) return stYr40Degree;
    const int np = r.pol.length(), nk = r.knots.length();
    if (np > 100) return stYr40TooManyPoints;
    for (int i = 2; i + 1 <= nk - 3; ++i)
        if (r.knots[i] == r.knots[i + 1]) return stBadKnots;
    if (r.w && !gkCPntConstWeights(*r.w)) return stBadWeights;
    n = np;
    for (int i = 0; i < nk; ++i) knots[i] = static_cast<float>(r.knots[i]);
    for (int i = 0; i < np; ++i) {
        pts[i][0] = static_cast<float>(r.pol[i].x);
        pts[i][1] = static_cast<float>(r.pol[i].y);
    }
    return stOk;
}

}  // namespace

// ------------------------------------------------------------------ 3D

CPntCv3d::CPntCv3d(int degree, int, int n, int dim, const float* knots, const float (*points)[4], Status* st)
{
    Status s = checkDir(degree, n, knots);
    if (s == stOk && dim != 3 && dim != 4) s = stYr40BadRecord;
    for (int i = 0; s == stOk && i < n; ++i)
        if (!okPoint(dim, points[i])) s = stYr40BadRecord;
    if (st) *st = s;
    error(Geom::tol());
    if (s != stOk) {
        holdRecord(new CPntCvDat3d(1, Array<Pt3d>(), Array<double>(), nullptr));
        return;
    }
    Array<Pt3d> pts(n);
    Array<double> w(n);
    for (int i = 0; i < n; ++i) {
        const double ww = dim == 4 ? points[i][3] : 1.0;
        pts[i] = Pt3d(points[i][0] / ww, points[i][1] / ww, points[i][2] / ww);
        w[i] = ww;
    }
    holdRecord(new CPntCvDat3d(static_cast<short>(degree), pts, widen(knots, n + degree - 1), dim == 4 ? &w : nullptr));
    interv(knotsInterval());
    setMaskBBox(smbMaskAndBox);
    Box3d b;
    getBBox(b);
    const double e = yr40Eps * (maxAbs(b) + 1.0);
    if (e > errorP) setError(e);
}

Status CPntCv3d::yr40get(int& degree, int& cont, int& narc, int& njoint, int* const joints, int& n, int& dim,
                         float* const knots, float (*const points)[4], short& type, _arc_s& arc) const
{
    type = 0;
    if (!cpnt_cv_twins::evaluable(dataP)) return stYr40NoData;
    const Interval K = knotsInterval();
    const int trimmed = isTrimmed();
    double a = t0(), b = t1();
    std::unique_ptr<_cur_s> rec(new _cur_s{});
    Status st = stOk;
    if (K != Interval(0.0, 1.0)) {
        CPntCv3d* c = new CPntCv3d(*this, 0);
        c->reparam(Interval(0.0, 1.0));
        st = recordOf(*c->dataP, *rec);
        What::delIfUnusd(c);
        a = (a - K.t0()) / (K.t1() - K.t0());
        b = (b - K.t0()) / (K.t1() - K.t0());
    } else {
        st = recordOf(*dataP, *rec);
    }
    if (st != stOk)
        return generic(st, [&] {
            return ParamCv3d::yr40get(degree, cont, narc, njoint, joints, n, dim, knots, points, type, arc);
        });
    if (trimmed && rcptrim_s(a, b, rec.get()) != 0) return stYr40TrimFailed;
    degree = rec->degree;
    cont = rec->cont;
    narc = rec->narc;
    njoint = rec->njoint;
    std::memcpy(joints, rec->joints, sizeof(int) * rec->njoint);
    n = rec->n;
    dim = rec->dim;
    std::memcpy(knots, rec->knots, sizeof(float) * (rec->n + rec->degree - 1));
    std::memcpy(points, rec->points, sizeof(float) * 4 * rec->n);
    return stOk;
}

Status CPntCv3d::yr40mod(int degree, int, int n, int dim, const float* const knots, const float (*const points)[4],
                         short, const _arc_s&)
{
    Status st = checkDir(degree, n, knots);
    if (st != stOk) return st;
    if ((dim != 3 && dim != 4) || !points) return stYr40BadRecord;
    for (int i = 0; i < n; ++i)
        if (!okPoint(dim, points[i])) return stYr40BadRecord;
    dropEvalData();
    CPntCvDat3d& r = *dataP;
    r.deg = static_cast<short>(degree);
    r.knots = widen(knots, n + degree - 1);
    r.pol.resize(n);
    delete r.w;
    r.w = dim == 4 ? new Array<double>(n) : nullptr;
    for (int i = 0; i < n; ++i) {
        const double ww = dim == 4 ? points[i][3] : 1.0;
        r.pol[i] = LtPt3d(points[i][0] / ww, points[i][1] / ww, points[i][2] / ww);
        if (r.w) (*r.w)[i] = ww;
    }
    // The span count comes from the knots: a stale count would mislead the
    // joint and reversal algorithms.
    r.narc = gkCPntCalcNArc(degree, r.knots);
    delete r.plane;
    r.plane = nullptr;
    interv(knotsInterval());
    setNoMot();
    error(Geom::tol());
    setMaskBBox(smbMaskAndBox);
    Box3d b;
    getBBox(b);
    const double e = yr40Eps * (maxAbs(b) + 1.0);
    if (e > errorP) error(e);
    return stOk;
}

// ------------------------------------------------------------------ 2D

namespace {

Status check2d(const float* box, int n, const float* knots, const float (*pts)[2])
{
    if (n < 4 || n > 100) return stYr40TooManyPoints;
    if (!box || !knots || !pts || !okKnots(3, n + 2, knots)) return stYr40BadRecord;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(box[i])) return stYr40BadRecord;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(pts[i][0]) || !std::isfinite(pts[i][1])) return stYr40BadRecord;
    return stOk;
}

double boxErr(const float* box)
{
    return capErr(relEps(Box2d(box[0], box[1], box[2], box[3]), yr40Eps));
}

}  // namespace

CPntCv2d::CPntCv2d(const float* box, int n, const float* knots, const float (*pts)[2], Status* st)
{
    const Status s = check2d(box, n, knots, pts);
    if (st) *st = s;
    if (s != stOk) {
        holdRecord(new CPntCvDat2d(3, Array<Pt2d>(), Array<double>(), nullptr));
        return;
    }
    Array<Pt2d> p(n);
    for (int i = 0; i < n; ++i) p[i] = Pt2d(pts[i][0], pts[i][1]);
    holdRecord(new CPntCvDat2d(3, p, widen(knots, n + 2), nullptr));
    interv(knotsInterval());
    error(boxErr(box));
    setMaskBBox(smbMaskAndBox);
}

Status CPntCv2d::yr40get(float* const box, int& n, float* const knots, float (*const pts)[2]) const
{
    if (!cpnt_cv_twins::evaluable(dataP)) return stYr40NoData;
    const Interval K = knotsInterval();
    const int trimmed = isTrimmed();
    double a = t0(), b = t1();
    int rn = 0;
    float rk[102];
    float rp[100][2];
    Status st = stOk;
    if (K != Interval(0.0, 1.0)) {
        CPntCv2d* c = new CPntCv2d(*this, 0);
        c->reparam(Interval(0.0, 1.0));
        st = record2dOf(*c->dataP, rn, rk, rp);
        What::delIfUnusd(c);
        a = (a - K.t0()) / (K.t1() - K.t0());
        b = (b - K.t0()) / (K.t1() - K.t0());
    } else {
        st = record2dOf(*dataP, rn, rk, rp);
    }
    auto general = [&] { return ParamCv2d::yr40get(box, n, knots, pts); };
    if (st != stOk) return generic(st, general);
    if (trimmed) {
        std::unique_ptr<_cur_s> r(new _cur_s{});
        r->degree = 3, r->cont = 2, r->narc = rn - 3, r->njoint = 2, r->joints[1] = rn - 3, r->n = rn, r->dim = 3;
        std::memcpy(r->knots, rk, sizeof(float) * (rn + 2));
        for (int i = 0; i < rn; ++i) {
            r->points[i][0] = rp[i][0], r->points[i][1] = rp[i][1];
            r->points[i][2] = 0.0f, r->points[i][3] = 1.0f;
        }
        if (rcptrim_s(a, b, r.get()) != 0) return generic(stYr40TrimFailed, general);
        rn = r->n;
        std::memcpy(rk, r->knots, sizeof(float) * (rn + 2));
        for (int i = 0; i < rn; ++i) rp[i][0] = r->points[i][0], rp[i][1] = r->points[i][1];
    }
    Box2d bb;
    getBBox(bb);
    box[0] = static_cast<float>(bb.u0());
    box[1] = static_cast<float>(bb.u1());
    box[2] = static_cast<float>(bb.v0());
    box[3] = static_cast<float>(bb.v1());
    n = rn;
    std::memcpy(knots, rk, sizeof(float) * (rn + 2));
    std::memcpy(pts, rp, sizeof(float) * 2 * rn);
    return stOk;
}

Status CPntCv2d::yr40mod(const float* const box, int n, const float* const knots, const float (*const pts)[2])
{
    const Status st = check2d(box, n, knots, pts);
    if (st != stOk) return st;
    dropEvalData();
    CPntCvDat2d& r = *dataP;
    delete r.w;
    r.w = nullptr;
    r.deg = 3;
    r.pol.resize(n);
    for (int i = 0; i < n; ++i) r.pol[i] = LtPt2d(pts[i][0], pts[i][1]);
    r.knots = widen(knots, n + 2);
    r.narc = gkCPntCalcNArc(3, r.knots);
    interv(knotsInterval());
    setNoMot();
    const double e = boxErr(box);
    error(e);
    // The given box, widened to twice the error where it is thinner; the
    // flags stay as they were.
    double x0 = box[0], x1 = box[1], y0 = box[2], y1 = box[3];
    const double c = std::fmin(x1 - x0, y1 - y0);
    if (2.0 * e > c) {
        const double d = (2.0 * e - c) / 2.0;
        x0 -= d, x1 += d, y0 -= d, y1 += d;
    }
    bBox(Box2d(x0, x1, y0, y1));
    return stOk;
}

// ------------------------------------------------------------- surface

namespace {

// The float group of a surface's data on [0, 1] x [0, 1].
Status srfRecordOf(const CPntSrfDat& r, _surf_s& out)
{
    const int du = r.deg_u, dv = r.deg_v;
    if (du < 1 || du > 7 || dv < 1 || dv > 7) return stYr40DegreeTooHigh;
    Array<double> ku = r.knots_u, kv = r.knots_v;
    BiArray<LtPt3d> net = r.pol;
    std::unique_ptr<BiArray<double>> w(r.w ? new BiArray<double>(*r.w) : nullptr);
    int cu = 0, cv = 0;
    if (gkCPntGetCont(ku, du, cu, 1) != stOk) {
        const List<double> add = contKnots(du, ku, cu);
        if (add.length() > 0) rcinsertU(ku, add, du, net, w.get());
    }
    if (gkCPntGetCont(kv, dv, cv, 1) != stOk) {
        const List<double> add = contKnots(dv, kv, cv);
        if (add.length() > 0) rcinsertV(kv, add, dv, net, w.get());
    }
    out.degreeU = du, out.degreeV = dv, out.contU = cu, out.contV = cv;
    out.narcU = r.narc_u, out.narcV = r.narc_v;
    if (jointTable(du, ku, r.narc_u, cu, out.njointU, out.jointsU) != stOk ||
        jointTable(dv, kv, r.narc_v, cv, out.njointV, out.jointsV) != stOk || net.ncols > 100 || net.nrows > 100)
        return stYr40TooManyPoints;
    out.nU = net.ncols;
    out.nV = net.nrows;
    for (int i = 0; i < ku.length(); ++i) out.knotsU[i] = static_cast<float>(ku[i]);
    for (int i = 0; i < kv.length(); ++i) out.knotsV[i] = static_cast<float>(kv[i]);
    out.dim = w ? 4 : 3;
    for (int i = 0; i < out.nV; ++i)
        for (int j = 0; j < out.nU; ++j) {
            const LtPt3d& p = net(i, j);
            const double ww = w ? (*w)(i, j) : 1.0;
            float* o = out.net[i][j];
            o[0] = static_cast<float>(p.x * ww), o[1] = static_cast<float>(p.y * ww);
            o[2] = static_cast<float>(p.z * ww), o[3] = static_cast<float>(ww);
        }
    return stOk;
}

Status checkSrf(int du, int nU, const float* ku, int dv, int nV, const float* kv, int dim,
                const float (*net)[100][4])
{
    Status st = checkDir(du, nU, ku);
    if (st == stOk) st = checkDir(dv, nV, kv);
    if (st != stOk) return st;
    if ((dim != 3 && dim != 4) || !net) return stYr40BadRecord;
    for (int i = 0; i < nV; ++i)
        for (int j = 0; j < nU; ++j)
            if (!okPoint(dim, net[i][j])) return stYr40BadRecord;
    return stOk;
}

// The net of a float group, Euclidean, and its weights for dim 4.
void netOf(int nU, int nV, int dim, const float (*net)[100][4], BiArray<Pt3d>& pts, BiArray<double>& w)
{
    pts.resize(nV, nU, Pt3d());
    w.resize(nV, nU, 1.0);
    for (int i = 0; i < nV; ++i)
        for (int j = 0; j < nU; ++j) {
            const float* p = net[i][j];
            const double ww = dim == 4 ? p[3] : 1.0;
            pts(i, j) = Pt3d(p[0] / ww, p[1] / ww, p[2] / ww);
            w(i, j) = ww;
        }
}

}  // namespace

void CPntSrf::yr40Finish()
{
    calcAndSetBBox();
    Box3d b;
    getBBox(b);
    const double e = yr40Eps * (maxAbs(b) + 1.0);
    if (e > error()) setError(e);
    setMaskBBox(smbMask);
}

Status CPntSrf::yr40get(int& degreeU, int& contU, int& narcU, int& njointU, int* jointsU, int& nU, float* knotsU,
                        int& degreeV, int& contV, int& narcV, int& njointV, int* jointsV, int& nV, float* knotsV,
                        int& dim, float (*net)[100][4]) const
{
    if (!dataP->evaluable()) return stYr40NoData;
    const Box2d kb = knotsBox();
    const int trimmed = isTrimmed();
    Box2d tb = trimmed ? domain() : kb;
    std::unique_ptr<_surf_s> rec(new _surf_s{});
    Status st = stOk;
    if (boxCompare(kb, Box2d(0.0, 1.0, 0.0, 1.0)) == gcEqual) {
        st = srfRecordOf(*dataP, *rec);
    } else {
        CPntSrf* c = static_cast<CPntSrf*>(gkCloneSurfNoPlim(const_cast<CPntSrf*>(this)));
        c->reparam(Box2d(0.0, 1.0, 0.0, 1.0));
        st = srfRecordOf(*c->dataP, *rec);
        What::delIfUnusd(c);
        const double lu = kb.u1() - kb.u0(), lv = kb.v1() - kb.v0();
        tb = Box2d((tb.u0() - kb.u0()) / lu, (tb.u1() - kb.u0()) / lu, (tb.v0() - kb.v0()) / lv,
                   (tb.v1() - kb.v0()) / lv);
    }
    if (st != stOk)
        return generic(st, [&] {
            return ParamSrf::yr40get(degreeU, contU, narcU, njointU, jointsU, nU, knotsU, degreeV, contV, narcV,
                                     njointV, jointsV, nV, knotsV, dim, net);
        });
    if (trimmed) {
        _surf_s& r = *rec;
        const float u0 = static_cast<float>(tb.u0()), u1 = static_cast<float>(tb.u1());
        const float v0 = static_cast<float>(tb.v0()), v1 = static_cast<float>(tb.v1());
        int ts = 0;
        rsptrim(&u0, &v0, &u1, &v1, &r.degreeU, &r.contU, &r.narcU, &r.njointU, r.jointsU, &r.nU, r.knotsU,
                &r.degreeV, &r.contV, &r.narcV, &r.njointV, r.jointsV, &r.nV, r.knotsV, &r.dim, r.net, &ts);
        if (ts != 0) return stYr40TrimFailed;
    }
    const _surf_s& r = *rec;
    degreeU = r.degreeU, contU = r.contU, narcU = r.narcU, njointU = r.njointU, nU = r.nU;
    degreeV = r.degreeV, contV = r.contV, narcV = r.narcV, njointV = r.njointV, nV = r.nV;
    dim = r.dim;
    std::memcpy(jointsU, r.jointsU, sizeof(int) * r.njointU);
    std::memcpy(jointsV, r.jointsV, sizeof(int) * r.njointV);
    std::memcpy(knotsU, r.knotsU, sizeof(float) * (r.nU + r.degreeU - 1));
    std::memcpy(knotsV, r.knotsV, sizeof(float) * (r.nV + r.degreeV - 1));
    for (int i = 0; i < r.nV; ++i) std::memcpy(net[i], r.net[i], sizeof(float) * 4 * r.nU);
    return stOk;
}

Status CPntSrf::yr40mod(int degreeU, int, int nU, const float* knotsU, int degreeV, int, int nV,
                        const float* knotsV, int dim, const float (*net)[100][4])
{
    const Status st = checkSrf(degreeU, nU, knotsU, degreeV, nV, knotsV, dim, net);
    if (st != stOk) return st;
    dropEvalData();
    CPntSrfDat& r = *dataP;
    r.deg_u = static_cast<short>(degreeU);
    r.deg_v = static_cast<short>(degreeV);
    r.knots_u = widen(knotsU, nU + degreeU - 1);
    r.knots_v = widen(knotsV, nV + degreeV - 1);
    BiArray<Pt3d> pts;
    BiArray<double> w;
    netOf(nU, nV, dim, net, pts, w);
    r.pol.resize(nV, nU, LtPt3d());
    for (int i = 0; i < nV; ++i)
        for (int j = 0; j < nU; ++j) r.pol(i, j) = pts(i, j).coord();
    delete r.w;
    r.w = dim == 4 ? new BiArray<double>(w) : nullptr;
    r.narc_u = gkCPntCalcNArc(degreeU, r.knots_u);
    r.narc_v = gkCPntCalcNArc(degreeV, r.knots_v);
    protSetError(Geom::tol());
    domain(Box2d(0.0, 1.0, 0.0, 1.0));
    setNoMot();
    yr40Finish();
    return stOk;
}

CPntSrf* CPntSrf::fromYr40(int degreeU, int nU, const float* knotsU, int degreeV, int nV, const float* knotsV,
                           int dim, const float (*net)[100][4], Status* st)
{
    const Status s = checkSrf(degreeU, nU, knotsU, degreeV, nV, knotsV, dim, net);
    if (st) *st = s;
    if (s != stOk) return nullptr;
    BiArray<Pt3d> pts;
    BiArray<double> w;
    netOf(nU, nV, dim, net, pts, w);
    CPntSrfDat* d = new CPntSrfDat(static_cast<short>(degreeU), static_cast<short>(degreeV), pts,
                                   widen(knotsU, nU + degreeU - 1), widen(knotsV, nV + degreeV - 1),
                                   dim == 4 ? &w : nullptr);
    d->minUTanLen = 0.0f;
    d->minVTanLen = 0.0f;
    CPntSrf* s2 = new CPntSrf();
    s2->holdRecord(d);
    s2->protSetError(Geom::tol());
    s2->domain(Box2d(0.0, 1.0, 0.0, 1.0));
    s2->yr40Finish();
    return s2;
}
