// Curvature helpers, line distance, list merging, array copies, index sort.
#include "kernel/base/curvature_helpers.h"

#include <cfloat>
#include <cmath>

#include "kernel/base/pt_uv.h"

namespace {

// Curvatures below 2^-20 in magnitude count as 0.
constexpr double KURV_FLOOR = 9.5367431640625e-07;
constexpr double MERGE_EPS = 2.220446049250313e-12;
// 2.220446049250313e-12 squared: points nearer the line lie on it.
constexpr double LINE_DIST_SQ = 4.930380657631324e-24;

} // namespace

double kurvFromCross(double s, double c)
{
    const double m = s * std::sqrt(s);
    if (zeroDen(c, m))
        return DBL_MAX;
    const double k = c / m;
    return std::fabs(k) < KURV_FLOOR ? 0.0 : k;
}

double cvKurv(const Vect2d& v, const Vect2d& w) { return kurvFromCross(v.sqnorm(), v.x * w.y - v.y * w.x); }

double cvKurv(const Vect3d& v, const Vect3d& w) { return kurvFromCross(v.sqnorm(), cross(v, w).norm()); }

Status kurvNorm(const Vect3d& v, const Vect3d& w, double& k, Vers3d& n)
{
    k = kurvFromCross(v.sqnorm(), cross(v, w).norm());
    if (k == 0.0)
        return stZeroCurvature;
    Vect3d t, b;
    if (unit(v, t) != stOk || unit(cross(t, w), b) != stOk)
        return stZeroCurvature;
    uCrossOK(b, t, n);
    return stOk;
}

Status kurvNorm(const Vect2d& v, const Vect2d& w, double& k, Vers2d& n)
{
    k = kurvFromCross(v.sqnorm(), v.x * w.y - v.y * w.x);
    if (k == 0.0)
        return stZeroCurvature;
    const double len = v.norm();
    if (len < KURV_FLOOR)
        return stZeroCurvature;
    const double tx = v.x / len, ty = v.y / len;
    n = k > 0.0 ? Vers2d(-ty, tx) : Vers2d(ty, -tx);
    return stOk;
}

Status kurvInfo(Pt3d p, const Vect3d& v, const Vect3d& w, double& r, Pt3d& c)
{
    double k = 0.0;
    Vers3d n;
    if (kurvNorm(v, w, k, n) != stOk)
        return stZeroCurvature;
    r = std::fabs(1.0 / k);
    c = p + n * r;
    return stOk;
}

void yrDisFrmLine(const Vers3d& d, const Pt3d& p0, const Pt3d& q, Vers3d& n, double& dist, double& t)
{
    const Vect3d u(q.x - p0.x, q.y - p0.y, q.z - p0.z);
    t = dot(u, d);
    const Vect3d w(u.x - t * d.x, u.y - t * d.y, u.z - t * d.z);
    if (w.sqnorm() < LINE_DIST_SQ) {
        dist = 0.0;
        return;
    }
    n = Vers3d(w);
    dist = w.norm();
}

void gkMergeLists(List<double>& a, const List<double>& b)
{
    List<double> out(8);
    int i = 0, j = 0;
    while (i < b.len && j < a.len) {
        const double tol = MERGE_EPS * (std::fmax(std::fabs(a[j]), std::fabs(b[i])) + 1.0);
        if (b[i] - tol > a[j]) {
            out.append(a[j++]);
        } else if (b[i] + tol > a[j]) {
            out.append(a[j++]); // the two coincide: a's value wins
            ++i;
        } else {
            out.append(b[i++]);
        }
    }
    while (j < a.len)
        out.append(a[j++]);
    while (i < b.len)
        out.append(b[i++]);
    if (out.len > a.len)
        a = out;
}

void copyArrPt3dOnFl(int count, const Array<Pt3d>& src, float (*dst)[3])
{
    for (int i = 0; i < count; ++i) {
        dst[i][0] = static_cast<float>(src[i].x);
        dst[i][1] = static_cast<float>(src[i].y);
        dst[i][2] = static_cast<float>(src[i].z);
    }
}

void copyArrIntOnInt(int count, const Array<int>& src, int* dst)
{
    for (int i = 0; i < count; ++i)
        dst[i] = src[i];
}

double polyLenArr(const Array<Pt3d>& pts, int count)
{
    double len = 0.0;
    for (int i = 1; i < count; ++i)
        len += std::sqrt(sqdist(pts[i - 1], pts[i]));
    return len;
}

double polyLenArr(const Array<Pt2d>& pts, int count)
{
    double len = 0.0;
    for (int i = 1; i < count; ++i)
        len += std::sqrt(sqdist(pts[i - 1], pts[i]));
    return len;
}

double polyLenArr(const Array<PtUV>& pts, int count)
{
    double len = 0.0;
    for (int i = 1; i < count; ++i) {
        const double du = pts[i].u() - pts[i - 1].u();
        const double dv = pts[i].v() - pts[i - 1].v();
        len += std::sqrt(du * du + dv * dv);
    }
    return len;
}

int comparInt(int* p, int* q) { return *p > *q ? 1 : (*p < *q ? -1 : 0); }

int comparDouble(double* p, double* q) { return *p > *q ? 1 : (*p < *q ? -1 : 0); }

void sortIndex(const List<DblE>& values, Array<int>& index)
{
    sortIndex(values, [](const DblE* a, const DblE* b) { return static_cast<bool>(*a < *b) ? -1 : 0; }, index);
}

void sortIndex(const List<double>& values, int (*cmp)(double*, double*), Array<int>& index)
{
    sortIndex(
        values,
        [cmp](const double* a, const double* b) {
            double x = *a, y = *b;
            return cmp(&x, &y);
        },
        index);
}
