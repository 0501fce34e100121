// Data record of NURBS surfaces: construction, persistence, transformations
// and the operations on the control net row by row and column by column.
#include "kernel/nurbs/cpnt_srf_dat.h"

#include <cmath>
#include <ostream>
#include <vector>

#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/knots.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_cv_dat.h"
#include "kernel/nurbs/knot_insert.h"
#include "kernel/nurbs/nurbs_eval.h"
#include "kernel/nurbs/nurbs_span.h"

namespace {

GkLoadRegistration regSrfDat(clCPntSrfDat, &gkLoadNew<CPntSrfDat>);

void bezierKnots(int deg, Array<double>& knots)
{
    knots.resize(deg > 0 ? 2 * deg : 0);
    for (int i = 0; i < deg; ++i) {
        knots[i] = 0.0;
        knots[deg + i] = 1.0;
    }
}

BiArray<double>* copyWeights(const BiArray<double>* w) { return w ? new BiArray<double>(*w) : nullptr; }

}  // namespace

// ---------------------------------------------------------------- construction

CPntSrfDat::CPntSrfDat(const CPntSrfDat& o)
    : Geom3d(o),
      pol(o.pol),
      knots_u(o.knots_u),
      knots_v(o.knots_v),
      w(copyWeights(o.w)),
      narc_u(o.narc_u),
      narc_v(o.narc_v),
      deg_u(o.deg_u),
      deg_v(o.deg_v),
      minUTanLen(o.minUTanLen),
      minVTanLen(o.minVTanLen)
{
}

CPntSrfDat::CPntSrfDat(const BiArray<Pt3d>& net)
    : pol(net.nrows, net.ncols),
      w(nullptr),
      narc_u(1),
      narc_v(1),
      deg_u(static_cast<short>(net.ncols - 1)),
      deg_v(static_cast<short>(net.nrows - 1)),
      minUTanLen(0.0f),
      minVTanLen(0.0f)
{
    for (int i = 0; i < net.nrows; ++i)
        for (int j = 0; j < net.ncols; ++j)
            pol(i, j) = net(i, j).coord();
    bezierKnots(deg_u, knots_u);
    bezierKnots(deg_v, knots_v);
}

CPntSrfDat::CPntSrfDat(short du, short dv, const BiArray<Pt3d>& net, const Array<double>& ku, const Array<double>& kv,
                       const BiArray<double>* wt)
    : pol(net.nrows, net.ncols),
      knots_u(ku),
      knots_v(kv),
      w(copyWeights(wt)),
      narc_u(0),
      narc_v(0),
      deg_u(du),
      deg_v(dv),
      minUTanLen(0.0f),
      minVTanLen(0.0f)
{
    for (int i = 0; i < net.nrows; ++i)
        for (int j = 0; j < net.ncols; ++j)
            pol(i, j) = net(i, j).coord();
    narc_u = gkCPntCalcNArc(deg_u, knots_u);
    narc_v = gkCPntCalcNArc(deg_v, knots_v);
}

CPntSrfDat::CPntSrfDat(Loader* l, Status& st)
    : w(nullptr), narc_u(0), narc_v(0), deg_u(0), deg_v(0), minUTanLen(0.0f), minVTanLen(0.0f)
{
    st = (*this)(l);
}

CPntSrfDat::~CPntSrfDat()
{
    nurbsSpanForget(this);
    delete w;
}

// ---------------------------------------------------------------- What

int CPntSrfDat::invariant() const
{
    if (getUsedCount() < 0)
        return 0;
    if (w && (w->nrows != pol.nrows || w->ncols != pol.ncols))
        return 0;
    if (pol.ncols + deg_u != knots_u.length() + 1 || pol.nrows + deg_v != knots_v.length() + 1)
        return 0;
    if (!knotsOK(deg_u, narc_u, knots_u) || !knotsOK(deg_v, narc_v, knots_v))
        return 0;
    if (!(minUTanLen >= 0.0f) || !(minVTanLen >= 0.0f))
        return 0;
    if (w)
        for (int i = 0; i < w->nrows; ++i)
            for (int j = 0; j < w->ncols; ++j)
                if ((*w)(i, j) < 0.0)
                    return 0;
    return 1;
}

int CPntSrfDat::evaluable() const
{
    return deg_u >= 1 && deg_v >= 1 && pol.ncols > deg_u && pol.nrows > deg_v &&
           knots_u.length() == pol.ncols + deg_u - 1 && knots_v.length() == pol.nrows + deg_v - 1 &&
           (!w || (w->nrows == pol.nrows && w->ncols == pol.ncols));
}

void CPntSrfDat::print(std::ostream& os) const
{
    Geom::print(os);
    os << "narc_u=" << narc_u << ", narc_v=" << narc_v << ", deg_u=" << deg_u << ", deg_v=" << deg_v << "\n";
    for (int i = 0; i < pol.nrows; ++i)
        for (int j = 0; j < pol.ncols; ++j) {
            os << "pol[" << i << "][" << j << "] = ";
            pol(i, j).vec().print(os);
        }
    if (w)
        for (int i = 0; i < w->nrows; ++i)
            for (int j = 0; j < w->ncols; ++j)
                os << "w[" << i << "][" << j << "] = " << (*w)(i, j) << "\n";
    for (int k = 0; k < knots_u.length(); ++k)
        os << "knots_u[" << k << "] = " << knots_u[k] << "\n";
    for (int k = 0; k < knots_v.length(); ++k)
        os << "knots_v[" << k << "] = " << knots_v[k] << "\n";
}

Status CPntSrfDat::store(Saver* s, int header) const
{
    gkstream* out = s->getstream();
    if (header) {
        *out << getStoreId(s);
        *out << static_cast<int>(clCPntSrfDat);
        if (!out->good())
            return stWriteError;
    }
    if (What::store(s, 0) != stOk)
        return stWriteError;
    *out << pol.nrows << pol.ncols;
    if (!out->good())
        return stWriteError;
    for (int i = 0; i < pol.nrows; ++i)
        for (int j = 0; j < pol.ncols; ++j)
            if (pol(i, j).store(s, 0) != stOk || !out->good())
                return stWriteError;
    *out << knots_u.length();
    for (int k = 0; k < knots_u.length(); ++k)
        *out << knots_u[k];
    if (!out->good())
        return stWriteError;
    *out << knots_v.length();
    for (int k = 0; k < knots_v.length(); ++k)
        *out << knots_v[k];
    if (!out->good())
        return stWriteError;
    *out << static_cast<short>(w ? 1 : 0);
    if (!out->good())
        return stWriteError;
    if (w) {
        *out << w->nrows << w->ncols;
        for (int i = 0; i < w->nrows; ++i)
            for (int j = 0; j < w->ncols; ++j) {
                *out << (*w)(i, j);
                if (!out->good())
                    return stWriteError;
            }
    }
    *out << narc_u << narc_v << deg_u << deg_v << minUTanLen << minVTanLen;
    return out->good() ? stOk : stWriteError;
}

Status CPntSrfDat::operator()(Loader* l)
{
    Status st = What::operator()(l);
    if (st != stOk)
        return st;
    gkstream* in = LoaderP::from(l)->getstream();
    int rows = 0, cols = 0;
    *in >> rows >> cols;
    if (!in->good() || rows < 0 || cols < 0)
        return stReadError;
    if (rows > 0 && cols > gkMaxStoredCount / rows)
        return stReadError;
    // The points are gathered as they arrive: a damaged count fails at the
    // end of the data instead of allocating it.
    Array<LtPt3d> pts;
    const int n = rows * cols;
    for (int i = 0; i < n; ++i) {
        LtPt3d p;
        if (p(l) != stOk)
            return stReadError;
        if (i >= pts.size)
            pts.resize(i + (i < 4096 ? i + 8 : 4096));
        pts.len = i + 1;
        pts[i] = p;
    }
    int nku = 0, nkv = 0;
    Array<double> ku, kv;
    if (gkReadIdCount(in, nku, gkMaxStoredCount) != stOk || gkReadDoubles(in, nku, ku) != stOk)
        return stReadError;
    if (gkReadIdCount(in, nkv, gkMaxStoredCount) != stOk || gkReadDoubles(in, nkv, kv) != stOk)
        return stReadError;
    short hasW = 0;
    *in >> hasW;
    if (!in->good())
        return stReadError;
    Array<double> wts;
    int wr = 0, wc = 0;
    if (hasW) {
        *in >> wr >> wc;
        if (!in->good() || wr != rows || wc != cols)
            return stReadError;
        if (gkReadDoubles(in, n, wts) != stOk)
            return stReadError;
    }
    int nau = 0, nav = 0;
    short du = 0, dv = 0;
    float tu = 0.0f, tv = 0.0f;
    *in >> nau >> nav >> du >> dv >> tu >> tv;
    if (!in->good())
        return stReadError;
    // Evaluation relies on these: positive degrees, counts that agree with
    // the knots, valid knot vectors with the stored span counts.
    bool ok = du >= 1 && dv >= 1 && cols > du && rows > dv && nku == cols + du - 1 && nkv == rows + dv - 1;
    ok = ok && knotsOK(du, nau, ku) && knotsOK(dv, nav, kv);
    for (int k = 0; ok && k < nku; ++k)
        ok = std::isfinite(ku[k]);
    for (int k = 0; ok && k < nkv; ++k)
        ok = std::isfinite(kv[k]);
    ok = ok && tu >= 0.0f && tv >= 0.0f;
    if (!ok)
        return stReadError;
    nurbsSpanForget(this);
    pol.resize(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            pol(i, j) = pts[i * cols + j];
    knots_u = ku;
    knots_v = kv;
    delete w;
    w = nullptr;
    if (hasW) {
        w = new BiArray<double>(rows, cols);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                (*w)(i, j) = wts[i * cols + j];
    }
    narc_u = nau;
    narc_v = nav;
    deg_u = du;
    deg_v = dv;
    minUTanLen = tu;
    minVTanLen = tv;
    return stOk;
}

What* CPntSrfDat::clone(int mode) const
{
    if (What* c = cloneOrGetAlreadyCloned(mode))
        return c;
    return new CPntSrfDat(*this);
}

// ---------------------------------------------------------------- transformations

void CPntSrfDat::move(const Mot3d& m)
{
    nurbsSpanForget(this);
    for (int i = 0; i < pol.nrows; ++i)
        for (int j = 0; j < pol.ncols; ++j)
            pol(i, j).move(m);
}

void CPntSrfDat::transf(const Transf3d& t)
{
    nurbsSpanForget(this);
    for (int i = 0; i < pol.nrows; ++i)
        for (int j = 0; j < pol.ncols; ++j)
            pol(i, j).transf(t);
}

Geom3d* CPntSrfDat::scale(const Vect3d& f, Status* st) const
{
    if (st)
        *st = stOk;
    CPntSrfDat* r = new CPntSrfDat(*this);
    for (int i = 0; i < r->pol.nrows; ++i)
        for (int j = 0; j < r->pol.ncols; ++j) {
            r->pol(i, j).x *= f.x;
            r->pol(i, j).y *= f.y;
            r->pol(i, j).z *= f.z;
        }
    return r;
}

Status CPntSrfDat::scale(double s)
{
    if (!insInTransfSet())
        return stRefused;
    nurbsSpanForget(this);
    for (int i = 0; i < pol.nrows; ++i)
        for (int j = 0; j < pol.ncols; ++j)
            pol(i, j).scale(s);
    minUTanLen = static_cast<float>(minUTanLen * s);
    minVTanLen = static_cast<float>(minVTanLen * s);
    return stOk;
}

// ---------------------------------------------------------------- net changes

void CPntSrfDat::exchangeUV()
{
    nurbsSpanForget(this);
    Array<double> k = knots_u;
    knots_u = knots_v;
    knots_v = k;
    pol.transpose();
    if (w)
        w->transpose();
    std::swap(deg_u, deg_v);
    std::swap(narc_u, narc_v);
    std::swap(minUTanLen, minVTanLen);
}

void CPntSrfDat::reverseV()
{
    nurbsSpanForget(this);
    for (int i = 0, k = pol.nrows - 1; i < k; ++i, --k)
        for (int j = 0; j < pol.ncols; ++j) {
            std::swap(pol(i, j), pol(k, j));
            if (w)
                std::swap((*w)(i, j), (*w)(k, j));
        }
}

void CPntSrfDat::reverseU()
{
    nurbsSpanForget(this);
    for (int i = 0; i < pol.nrows; ++i)
        for (int j = 0, k = pol.ncols - 1; j < k; ++j, --k) {
            std::swap(pol(i, j), pol(i, k));
            if (w)
                std::swap((*w)(i, j), (*w)(i, k));
        }
}

// ---------------------------------------------------------------- rows and columns

namespace {

// Point of span s of a polygon given point by point through get(j).
template <class GET>
void spanPoint(double t, int p, int s, const Array<double>& U, bool rat, GET get, LtPt3d& pt, double& wt)
{
    std::vector<double> buf(static_cast<size_t>(p + 1) * 4);
    const double* L = U.data() + s;
    if (rat) {
        // Homogeneous points in span order; the rational kernel works from
        // the span end nearer to t.
        for (int j = 0; j <= p; ++j) {
            double w;
            const LtPt3d q = get(s + j, w);
            double* h = buf.data() + 4 * j;
            h[0] = q.x * w;
            h[1] = q.y * w;
            h[2] = q.z * w;
            h[3] = w;
        }
        double c[3];
        gkCPntRatSpanPt(t, p, L, buf.data(), c, wt);
        pt = LtPt3d(c[0], c[1], c[2]);
    } else {
        for (int j = 0; j <= p; ++j) {
            double w;
            const LtPt3d q = get(s + j, w);
            buf[3 * j] = q.x;
            buf[3 * j + 1] = q.y;
            buf[3 * j + 2] = q.z;
        }
        double c[3];
        gkCPntSpanPt(buf.data(), t, p, L, c);
        pt = LtPt3d(c[0], c[1], c[2]);
        wt = 1.0;
    }
}

}  // namespace

void evalRowCv(double t, int p, int s, const BiArray<LtPt3d>& net, const BiArray<double>* w, int r,
               const Array<double>& U, LtPt3d& pt, double& wt)
{
    spanPoint(
        t, p, s, U, w != nullptr,
        [&](int j, double& ww) {
            ww = w ? (*w)(r, j) : 1.0;
            return net(r, j);
        },
        pt, wt);
}

void evalColCv(double t, int p, int s, const BiArray<LtPt3d>& net, const BiArray<double>* w, int c,
               const Array<double>& V, LtPt3d& pt, double& wt)
{
    spanPoint(
        t, p, s, V, w != nullptr,
        [&](int j, double& ww) {
            ww = w ? (*w)(j, c) : 1.0;
            return net(j, c);
        },
        pt, wt);
}

void insFullKnotU(int p, double t, Array<double>& U, BiArray<LtPt3d>& net, BiArray<double>* w, int& col)
{
    const BiArray<LtPt3d> net0(net);
    const BiArray<double>* w0 = w ? new BiArray<double>(*w) : nullptr;
    const Array<double> U0(U);
    int s;
    double tS, tE;
    gkCPntFindSpan(t, U, net.ncols, static_cast<short>(p), s, tS, tE);
    int e = s + p;
    int copies = p;
    bool snapped = false;
    const int nk = U.length();
    if (tE - t > t - tS) {
        if (mayBeCoinc(t, tS)) {
            int i = 0;
            while (i < p && e - 1 - i >= 0 && U[e - 1 - i] == tS)
                ++i;
            for (int k = 0; k < i; ++k)
                U[e - 1 - k] = t;
            copies = p - i;
            snapped = true;
            e -= i;
        }
    } else if (mayBeCoinc(t, tE)) {
        int d = 0;
        while (d < p && e + d < nk && U[e + d] == tE)
            ++d;
        for (int k = 0; k < d; ++k)
            U[e + k] = t;
        copies = p - d;
        snapped = true;
    }
    if (copies > 0) {
        List<double> X;
        for (int k = 0; k < copies; ++k)
            X.append(t);
        rcinsertU(U, X, p, net, w);
    }
    if (snapped)
        for (int r = 0; r < net.nrows; ++r) {
            LtPt3d q;
            double wt;
            evalRowCv(t, p, s, net0, w0, r, U0, q, wt);
            net(r, e) = q;
            if (w)
                (*w)(r, e) = wt;
        }
    delete w0;
    col = e;
}

void insFullKnotV(int p, double t, Array<double>& V, BiArray<LtPt3d>& net, BiArray<double>* w, int& row)
{
    net.transpose();
    if (w)
        w->transpose();
    insFullKnotU(p, t, V, net, w, row);
    net.transpose();
    if (w)
        w->transpose();
}

void CPntSrfDat::toBezNet(BiArray<LtPt3d>& net, Array<double>& ku, Array<double>& kv) const
{
    auto split = [](int deg, int narc, Array<double>& k, BiArray<LtPt3d>& n, bool inU) {
        const int nk = k.length();
        if (deg * (narc + 1) - nk <= 0)
            return;
        List<double> X;
        int i = deg;
        while (i < nk - deg) {
            int j = i;
            while (j < nk - deg && k[j] == k[i])
                ++j;
            for (int m = j - i; m < deg; ++m)
                X.append(k[i]);
            i = j;
        }
        if (X.length() == 0)
            return;
        if (inU)
            rcinsertU(k, X, deg, n, nullptr);
        else
            rcinsertV(k, X, deg, n, nullptr);
    };
    split(deg_u, narc_u, ku, net, true);
    split(deg_v, narc_v, kv, net, false);
}

// ---------------------------------------------------------------- cut and extend

namespace {

// Extends every row of the net (the row curves in u) to [lo, hi].
Status extendRows(int deg, Array<double>& U, BiArray<LtPt3d>& net, BiArray<double>* w, double lo, double hi)
{
    const int rows = net.nrows, cols = net.ncols;
    for (int i = 0; i < rows; ++i) {
        Array<Pt3d> pts(cols);
        Array<double> rw(w ? cols : 0);
        for (int j = 0; j < cols; ++j) {
            pts[j] = Pt3d(net(i, j));
            if (w)
                rw[j] = (*w)(i, j);
        }
        CPntCv3d cv(static_cast<short>(deg), pts, U, w ? &rw : nullptr);
        const Status st = cv.trimCPnts(lo, hi);
        if (st != stOk)
            return st;
        const CPntCvDat3d* d = cv.data();
        if (d->pol.length() != cols)
            return stTrimFailed;
        for (int j = 0; j < cols; ++j) {
            net(i, j) = d->pol[j];
            if (w)
                (*w)(i, j) = (*d->w)[j];
        }
    }
    const int nk = U.length();
    for (int k = 0; k < deg; ++k) {
        U[k] = lo;
        U[nk - 1 - k] = hi;
    }
    return stOk;
}

Status extendU(int deg, Array<double>& U, BiArray<LtPt3d>& net, BiArray<double>* w, double umin, double umax)
{
    const double k0 = U[0], k1 = U[U.length() - 1];
    const int a = umin >= k0 ? 0 : (lowerThanByEps(umin, k0) ? 2 : 1);
    const int c = umax <= k1 ? 0 : (greaterThanByEps(umax, k1) ? 2 : 1);
    if (!a && !c)
        return stOk;
    const double lo = a ? umin : k0;
    const double hi = c ? umax : k1;
    if (a == 2 || c == 2)
        return extendRows(deg, U, net, w, lo, hi);
    const int nk = U.length();
    for (int k = 0; k < deg; ++k) {
        U[k] = lo;
        U[nk - 1 - k] = hi;
    }
    return stOk;
}

void cutU(int deg, Array<double>& U, BiArray<LtPt3d>& net, BiArray<double>*& w, double umin, double umax)
{
    if (greaterThanByEps(umin, U[0]) && !mayBeCoinc(umin, U[U.length() - 1])) {
        int c0 = 0;
        insFullKnotU(deg, umin, U, net, w, c0);
        const int cols = net.ncols - c0;
        BiArray<LtPt3d> n2(net.nrows, cols);
        BiArray<double>* w2 = w ? new BiArray<double>(net.nrows, cols) : nullptr;
        for (int i = 0; i < net.nrows; ++i)
            for (int j = 0; j < cols; ++j) {
                n2(i, j) = net(i, j + c0);
                if (w)
                    (*w2)(i, j) = (*w)(i, j + c0);
            }
        Array<double> k2(deg + cols - 1);
        for (int k = 0; k < k2.length(); ++k)
            k2[k] = U[k + c0];
        net = n2;
        U = k2;
        if (w) {
            delete w;
            w = w2;
        }
    }
    if (lowerThanByEps(umax, U[U.length() - 1]) && !mayBeCoinc(umax, U[0])) {
        int c1 = 0;
        insFullKnotU(deg, umax, U, net, w, c1);
        net.resize(net.nrows, c1 + 1);
        if (w)
            w->resize(w->nrows, c1 + 1);
        U.resize(c1 + deg);
    }
}

}  // namespace

Status CPntSrfDat::trimCPnts(const Box2d& box)
{
    // Everything happens on copies: a failure leaves the record unchanged.
    BiArray<LtPt3d> net(pol);
    BiArray<double>* wt = copyWeights(w);
    Array<double> ku(knots_u), kv(knots_v);
    Status st = extendU(deg_u, ku, net, wt, box.u0(), box.u1());
    if (st == stOk) {
        net.transpose();
        if (wt)
            wt->transpose();
        st = extendU(deg_v, kv, net, wt, box.v0(), box.v1());
        net.transpose();
        if (wt)
            wt->transpose();
    }
    if (st != stOk) {
        delete wt;
        return st;
    }
    cutU(deg_u, ku, net, wt, box.u0(), box.u1());
    net.transpose();
    if (wt)
        wt->transpose();
    cutU(deg_v, kv, net, wt, box.v0(), box.v1());
    net.transpose();
    if (wt)
        wt->transpose();
    nurbsSpanForget(this);
    pol = net;
    delete w;
    w = wt;
    knots_u = ku;
    knots_v = kv;
    narc_u = gkCPntCalcNArc(deg_u, knots_u);
    narc_v = gkCPntCalcNArc(deg_v, knots_v);
    return stOk;
}
