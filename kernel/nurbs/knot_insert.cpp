// Knot insertion and Bezier decomposition.
#include "kernel/nurbs/knot_insert.h"

#include <vector>

#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"

namespace {

// Span of u in the full knot vector U (n + 1 points, degree p): the index
// with U[span] <= u < U[span + 1], the last span for u at the end.
int findSpanFull(int n, int p, double u, const std::vector<double>& U)
{
    if (u >= U[n + 1])
        return n;
    if (u <= U[p])
        return p;
    int low = p, high = n + 1;
    int mid = (low + high) / 2;
    while (u < U[mid] || u >= U[mid + 1]) {
        if (u < U[mid])
            high = mid;
        else
            low = mid;
        mid = (low + high) / 2;
    }
    return mid;
}

// One-pass knot refinement of a polygon of np points of dim doubles with
// the compact knot vector kc. The new knots X[0 .. r - 1] are merged in; P
// and kc are replaced by the refined polygon and vector.
void refine(std::vector<double>& kc, const double* X, int r, int p, std::vector<double>& P, int dim)
{
    if (r <= 0)
        return;
    const int np = static_cast<int>(P.size()) / dim;
    const int n = np - 1;
    // Full vector: the compact one with its end values repeated once more.
    std::vector<double> U(kc.size() + 2);
    U[0] = kc.front();
    for (size_t i = 0; i < kc.size(); ++i)
        U[i + 1] = kc[i];
    U.back() = kc.back();
    const int m = n + p + 1;
    const int rl = r - 1;  // last index of X
    const int a = findSpanFull(n, p, X[0], U);
    const int b = findSpanFull(n, p, X[rl], U) + 1;
    std::vector<double> Q(static_cast<size_t>(np + r) * dim);
    std::vector<double> Ub(U.size() + r);
    auto q = [&](int j) { return Q.data() + static_cast<size_t>(j) * dim; };
    auto pw = [&](int j) { return P.data() + static_cast<size_t>(j) * dim; };
    for (int j = 0; j <= a - p; ++j)
        for (int c = 0; c < dim; ++c)
            q(j)[c] = pw(j)[c];
    for (int j = b - 1; j <= n; ++j)
        for (int c = 0; c < dim; ++c)
            q(j + r)[c] = pw(j)[c];
    for (int j = 0; j <= a; ++j)
        Ub[j] = U[j];
    for (int j = b + p; j <= m; ++j)
        Ub[j + r] = U[j];
    int i = b + p - 1;
    int k = b + p + rl;
    for (int j = rl; j >= 0; --j) {
        while (X[j] <= U[i] && i > a) {
            for (int c = 0; c < dim; ++c)
                q(k - p - 1)[c] = pw(i - p - 1)[c];
            Ub[k] = U[i];
            --k;
            --i;
        }
        for (int c = 0; c < dim; ++c)
            q(k - p - 1)[c] = q(k - p)[c];
        for (int l = 1; l <= p; ++l) {
            const int ind = k - p + l;
            double alfa = Ub[k + l] - X[j];
            if (alfa <= 0.0) {
                for (int c = 0; c < dim; ++c)
                    q(ind - 1)[c] = q(ind)[c];
            } else {
                alfa = alfa / (Ub[k + l] - U[i - p + l]);
                for (int c = 0; c < dim; ++c)
                    q(ind - 1)[c] = alfa * q(ind - 1)[c] + (1.0 - alfa) * q(ind)[c];
            }
        }
        Ub[k] = X[j];
        --k;
    }
    P.swap(Q);
    kc.assign(Ub.begin() + 1, Ub.end() - 1);
}

std::vector<double> toVec(const Array<double>& a) { return std::vector<double>(a.data(), a.data() + a.length()); }

void fromVec(const std::vector<double>& v, Array<double>& a)
{
    a.resize(static_cast<int>(v.size()));
    for (size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i)] = v[i];
}

std::vector<double> toVec(const List<double>& l)
{
    std::vector<double> v(l.length());
    for (int i = 0; i < l.length(); ++i)
        v[i] = l[i];
    return v;
}

template <int D, class PT>
void getCoords(const PT& p, double* c)
{
    c[0] = p.x;
    c[1] = p.y;
    if constexpr (D == 3)
        c[2] = p.z;
}

template <int D, class PT>
void setCoords(PT& p, const double* c)
{
    p.x = c[0];
    p.y = c[1];
    if constexpr (D == 3)
        p.z = c[2];
}

// Refines a polygon of D-dimensional points with optional weights.
template <int D, class PT>
void insertPolygon(Array<double>& knots, const std::vector<double>& X, int deg, Array<PT>& pts, Array<double>* w)
{
    const int r = static_cast<int>(X.size());
    if (r == 0)
        return;
    const int np = pts.length();
    const int dim = w ? D + 1 : D;
    std::vector<double> P(static_cast<size_t>(np) * dim);
    for (int i = 0; i < np; ++i) {
        double* c = P.data() + static_cast<size_t>(i) * dim;
        getCoords<D>(pts[i], c);
        if (w) {
            const double wi = (*w)[i];
            for (int k = 0; k < D; ++k)
                c[k] *= wi;
            c[D] = wi;
        }
    }
    std::vector<double> kc = toVec(knots);
    refine(kc, X.data(), r, deg, P, dim);
    fromVec(kc, knots);
    pts.resize(np + r);
    if (w)
        w->resize(np + r);
    for (int i = 0; i < np + r; ++i) {
        double* c = P.data() + static_cast<size_t>(i) * dim;
        if (w) {
            const double wi = c[D];
            (*w)[i] = wi;
            for (int k = 0; k < D; ++k)
                c[k] /= wi;
        }
        setCoords<D>(pts[i], c);
    }
}

template <class PT>
void bezierize(int deg, int narc, const Array<double>& knots, const Array<PT>& pts, Array<PT>& outPts,
               Array<double>* w, Array<double>& outKnots)
{
    outPts = pts;
    outKnots = knots;
    const int nk = knots.length();
    if (deg * (narc + 1) - nk < 1)
        return;
    // The runs of interior values, each raised to multiplicity deg.
    std::vector<double> X;
    const int lastRun = nk - deg;
    for (int i = deg; i < lastRun;) {
        int j = i + 1;
        while (j < lastRun && knots[j] == knots[i])
            ++j;
        for (int m = j - i; m < deg; ++m)
            X.push_back(knots[i]);
        i = j;
    }
    constexpr int D = sizeof(PT) / sizeof(double);
    insertPolygon<D>(outKnots, X, deg, outPts, w);
}

}  // namespace

void rcinsert(Array<double>& knots, const List<double>& newKnots, int deg, Array<LtPt2d>& pts, Array<double>* w)
{
    insertPolygon<2>(knots, toVec(newKnots), deg, pts, w);
}

void rcinsert(Array<double>& knots, const List<double>& newKnots, int deg, Array<LtPt3d>& pts, Array<double>* w)
{
    insertPolygon<3>(knots, toVec(newKnots), deg, pts, w);
}

void rcinsertHom(Array<double>& knots, const List<double>& newKnots, int deg, Array<LtPt4d>& pts, Array<double>* w)
{
    const int r = newKnots.length();
    if (r == 0)
        return;
    const int np = pts.length();
    const int dim = w ? 5 : 4;
    std::vector<double> P(static_cast<size_t>(np) * dim);
    for (int i = 0; i < np; ++i) {
        double* c = P.data() + static_cast<size_t>(i) * dim;
        c[0] = pts[i].x;
        c[1] = pts[i].y;
        c[2] = pts[i].z;
        c[3] = pts[i].w;
        if (w)
            c[4] = (*w)[i];
    }
    std::vector<double> kc = toVec(knots);
    std::vector<double> X = toVec(newKnots);
    refine(kc, X.data(), r, deg, P, dim);
    fromVec(kc, knots);
    pts.resize(np + r);
    if (w)
        w->resize(np + r);
    for (int i = 0; i < np + r; ++i) {
        const double* c = P.data() + static_cast<size_t>(i) * dim;
        pts[i] = LtPt4d(c[0], c[1], c[2], c[3]);
        if (w)
            (*w)[i] = c[4];
    }
}

void rcinsertU(Array<double>& uKnots, const List<double>& newKnots, int uDeg, BiArray<LtPt3d>& net,
               BiArray<double>* w)
{
    const int r = newKnots.length();
    if (r == 0)
        return;
    const std::vector<double> X = toVec(newKnots);
    const Array<double> entry(uKnots);
    const int rows = net.nrows;
    const int cols = net.ncols;
    Array<double> refined;
    BiArray<LtPt3d> out(rows, cols + r);
    BiArray<double>* wOut = w ? new BiArray<double>(rows, cols + r) : nullptr;
    for (int i = 0; i < rows; ++i) {
        Array<LtPt3d> row(cols);
        Array<double> rowW(w ? cols : 0);
        for (int j = 0; j < cols; ++j) {
            row[j] = net(i, j);
            if (w)
                rowW[j] = (*w)(i, j);
        }
        refined = entry;
        insertPolygon<3>(refined, X, uDeg, row, w ? &rowW : nullptr);
        for (int j = 0; j < cols + r; ++j) {
            out(i, j) = row[j];
            if (w)
                (*wOut)(i, j) = rowW[j];
        }
    }
    net = out;
    if (w) {
        *w = *wOut;
        delete wOut;
    }
    if (rows > 0)
        uKnots = refined;
    else {
        // No row to carry the refinement: merge the knots alone.
        Array<LtPt3d> none(entry.length() - uDeg + 1);
        refined = entry;
        insertPolygon<3>(refined, X, uDeg, none, nullptr);
        uKnots = refined;
    }
}

void rcinsertV(Array<double>& vKnots, const List<double>& newKnots, int vDeg, BiArray<LtPt3d>& net,
               BiArray<double>* w)
{
    if (newKnots.length() == 0)
        return;
    net.transpose();
    if (w)
        w->transpose();
    rcinsertU(vKnots, newKnots, vDeg, net, w);
    net.transpose();
    if (w)
        w->transpose();
}

void gkCPntBezierize(int deg, int narc, const Array<double>& knots, const Array<LtPt2d>& pts, Array<LtPt2d>& outPts,
                     Array<double>* w, Array<double>& outKnots)
{
    bezierize(deg, narc, knots, pts, outPts, w, outKnots);
}

void gkCPntBezierize(int deg, int narc, const Array<double>& knots, const Array<LtPt3d>& pts, Array<LtPt3d>& outPts,
                     Array<double>* w, Array<double>& outKnots)
{
    bezierize(deg, narc, knots, pts, outPts, w, outKnots);
}
