// Arcs of circle in the legacy curve form and the construction that brings
// two curves (arcs or free-form) to one structure.
#include <cmath>
#include <cstring>
#include <memory>

#include "kernel/legacy/legacy_rc.h"
#include "kernel/legacy/legacy_rc_core.h"

using namespace legacy_rc;

namespace {

constexpr double degToRad = 0.017453292519943295;

struct Frame {
    double c[3], x[3], y[3], z[3];
};

bool unitOf(const double v[3], double out[3])
{
    const double l2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (!(l2 > 1e-10)) return false;
    const double l = std::sqrt(l2);
    for (int k = 0; k < 3; ++k) out[k] = v[k] / l;
    return true;
}

void cross(const double a[3], const double b[3], double o[3])
{
    o[0] = a[1] * b[2] - a[2] * b[1];
    o[1] = a[2] * b[0] - a[0] * b[2];
    o[2] = a[0] * b[1] - a[1] * b[0];
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cartOf(const Curve& c, int i, double P[3])
{
    const double w = c.dim == 4 ? c.pts[i][3] : 1.0;
    for (int k = 0; k < 3; ++k) P[k] = c.pts[i][k] / w;
}

// The unit arc from 0 to sweep degrees (Cartesian x, y, weight in [3]).
bool unitArc(double sweep, Curve& c)
{
    if (!std::isfinite(sweep) || std::fabs(sweep) > 360.0) return false;
    c.degree = 2, c.cont = 1, c.dim = 4;
    int e = 0;
    if (sweep == 360.0) {
        e = 4;
        const double fx[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
        for (int i = 0; i < 9; ++i) {
            c.pts[i][0] = fx[i][0], c.pts[i][1] = fx[i][1], c.pts[i][2] = 0;
            c.pts[i][3] = i % 2 ? 0.70710677f : 1.0;
        }
    } else {
        e = 1 + static_cast<int>(std::trunc(std::fabs(sweep) * 0.011109876680368847));
        const double h = sweep * 0.008726646259971648 / e, t = std::tan(h);
        c.pts[0][0] = 1, c.pts[0][1] = 0, c.pts[0][2] = 0, c.pts[0][3] = 1;
        for (int k = 0; k < e; ++k) {
            const double a = 2.0 * h * k, ca = std::cos(a), sa = std::sin(a);
            double* m = c.pts[2 * k + 1];
            m[0] = ca - t * sa, m[1] = sa + t * ca, m[2] = 0, m[3] = std::cos(h);
            double* q = c.pts[2 * k + 2];
            q[0] = std::cos(a + 2 * h), q[1] = std::sin(a + 2 * h), q[2] = 0, q[3] = 1;
        }
    }
    c.narc = e, c.njoint = e + 1, c.n = 2 * e + 1;
    for (int j = 0; j <= e; ++j) c.joints[j] = j;
    c.knots[0] = c.knots[1] = 0.0;
    double v = 0.0;
    for (int i = 1; i < e; ++i) {
        v += 1.0 / e;
        c.knots[2 * i] = c.knots[2 * i + 1] = v;
    }
    c.knots[2 * e] = c.knots[2 * e + 1] = 1.0;
    return true;
}

// The arc of the circle (centre, radius, axes x, y) from start to end.
int placeArc(const double x[3], const double y[3], const double centre[3], double radius, double start, double end,
             Curve& c)
{
    if (!(radius > 0.0) || !std::isfinite(radius) || !std::isfinite(start)) return -1;
    Curve u;
    if (!unitArc(end - start, u)) return -1;
    const double cs = std::cos(start * degToRad), sn = std::sin(start * degToRad);
    for (int i = 0; i < u.n; ++i) {
        double px = u.pts[i][0], py = u.pts[i][1];
        if (start != 0.0) {
            const double rx = px * cs - py * sn, ry = px * sn + py * cs;
            px = rx, py = ry;
        }
        const double w = u.pts[i][3];
        for (int k = 0; k < 3; ++k) u.pts[i][k] = (centre[k] + radius * (px * x[k] + py * y[k])) * w;
    }
    if (end - start == 360.0)
        for (int k = 0; k < 3; ++k) u.pts[u.n - 1][k] = u.pts[0][k] / u.pts[0][3] * u.pts[u.n - 1][3];
    c = u;
    return 0;
}

// Frame and sweep (degrees) of an arc curve: 0 or -1.
int arcFrame(const Curve& c, const double centre[3], Frame& f, double& sweep)
{
    double P0[3], P1[3], Pn[3], d[3], T[3], Z[3];
    cartOf(c, 0, P0);
    cartOf(c, 1, P1);
    cartOf(c, c.n - 1, Pn);
    for (int k = 0; k < 3; ++k) d[k] = P1[k] - P0[k];
    if (!unitOf(d, T)) return -1;
    for (int k = 0; k < 3; ++k) d[k] = P0[k] - centre[k];
    if (!unitOf(d, f.x)) return -1;
    cross(f.x, T, d);
    if (!unitOf(d, Z)) return -1;
    for (int k = 0; k < 3; ++k) f.z[k] = Z[k], f.c[k] = centre[k];
    cross(f.z, f.x, f.y);
    for (int k = 0; k < 3; ++k) d[k] = Pn[k] - centre[k];
    double a = std::atan2(dot(d, f.y), dot(d, f.x));
    if (a < -1e-5)
        a += 6.2831855;
    else if (a < 1e-5)
        a = 6.2831855;
    sweep = a * 57.29578;
    return 0;
}

double angleIn(const Frame& f, const double P[3])
{
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = P[k] - f.c[k];
    return std::atan2(dot(d, f.y), dot(d, f.x)) * 57.29577951308232;
}

int arcTrim(Curve& c, bool byPoints, const double centre[3], double radius, double t0, double t1)
{
    if (t1 - t0 < 1e-5) return -2;
    Frame f;
    double sweep = 0.0;
    if (arcFrame(c, centre, f, sweep)) return -1;
    float s = 0, e = 0;
    if (byPoints) {
        double H[4], P[3];
        evalAt(c, 0, t0, H, nullptr, nullptr);
        for (int k = 0; k < 3; ++k) P[k] = H[k] / H[3];
        s = static_cast<float>(angleIn(f, P));
        evalAt(c, 0, t1, H, nullptr, nullptr);
        for (int k = 0; k < 3; ++k) P[k] = H[k] / H[3];
        e = static_cast<float>(angleIn(f, P));
    } else {
        s = static_cast<float>(sweep * t0);
        e = static_cast<float>(sweep * t1);
    }
    int st = 0;
    eco_check_arc_angs(&s, &e, &st);
    if (st) return st;
    return placeArc(f.x, f.y, centre, radius, s, e, c);
}

// Points of nseg equal arcs over the arc's sweep.
int arcNseg(Curve& c, const double centre[3], double radius, int nseg)
{
    if (nseg < 1 || 2 * nseg + 1 > maxPts) return statusBad;
    Frame f;
    double sweep = 0.0;
    if (arcFrame(c, centre, f, sweep)) return -1;
    const double h = sweep * 0.00872665 / nseg, t = std::tan(h);
    auto put = [&](int i, double px, double py, double w) {
        for (int k = 0; k < 3; ++k) c.pts[i][k] = (centre[k] + radius * (px * f.x[k] + py * f.y[k])) * w;
        c.pts[i][3] = w;
    };
    for (int k = 0; k < nseg; ++k) {
        const double a = 2.0 * h * k, ca = std::cos(a), sa = std::sin(a);
        put(2 * k, ca, sa, 1.0);
        put(2 * k + 1, ca - t * sa, sa + t * ca, std::cos(h));
    }
    const double z = sweep * 0.017453293;
    put(2 * nseg, std::cos(z), std::sin(z), 1.0);
    if (sweep == 360.0)
        for (int k = 0; k < 3; ++k) c.pts[2 * nseg][k] = c.pts[0][k];
    c.n = 2 * nseg + 1;
    c.dim = 4;
    return 0;
}

// Arc a rebuilt on the arc structure of curve b (not an arc).
int arcJoints(Curve& a, const double centre[3], double radius, Curve& b)
{
    if (b.narc * b.degree >= maxPts) return statusBad;
    Frame f;
    double sweep = 0.0;
    if (arcFrame(a, centre, f, sweep)) return -1;
    double ends[workPts + 2];
    arcEnds(b, ends);
    ends[0] = 0.0;
    double newEnds[workPts + 2], add[workPts];
    double pieceAngle[workPts + 2];
    int narcA = 0, nadd = 0;
    newEnds[0] = 0.0;
    for (int k = 1; k <= b.narc; ++k) {
        const double ang = sweep * (ends[k] - ends[k - 1]);
        const double half = ang * degToRad / 2.0;
        const int pieces = half > 0.7854 ? static_cast<int>(std::floor(half * 1.2732365673542145)) + 1 : 1;
        if (narcA + pieces > 49) return statusBad;
        for (int m = 1; m <= pieces; ++m) {
            const double v = m == pieces ? ends[k] : ends[k - 1] + (ends[k] - ends[k - 1]) * m / pieces;
            if (m < pieces)
                for (int r = 0; r < b.degree; ++r) {
                    if (nadd >= workPts) return statusBad;
                    add[nadd++] = v;
                }
            pieceAngle[narcA] = ang / pieces;
            newEnds[++narcA] = v;
        }
    }
    // The arc's points, piece by piece.
    const double R = radius;
    auto put = [&](int i, double px, double py, double w) {
        for (int k = 0; k < 3; ++k) a.pts[i][k] = (centre[k] + R * (px * f.x[k] + py * f.y[k])) * w;
        a.pts[i][3] = w;
    };
    double alpha = 0.0;
    put(0, 1.0, 0.0, 1.0);
    for (int k = 0; k < narcA; ++k) {
        const double h = pieceAngle[k] * degToRad / 2.0, t = std::tan(h), ca = std::cos(alpha), sa = std::sin(alpha);
        put(2 * k + 1, ca - t * sa, sa + t * ca, std::cos(h));
        alpha += 2.0 * h;
        put(2 * k + 2, std::cos(alpha), std::sin(alpha), 1.0);
    }
    if (std::fabs(sweep - 360.0) < 1e-9)
        for (int k = 0; k < 3; ++k) a.pts[2 * narcA][k] = a.pts[0][k];
    a.degree = 2, a.dim = 4, a.n = 2 * narcA + 1, a.narc = narcA;
    for (int i = 0; i <= narcA; ++i) {
        a.knots[2 * i] = a.knots[2 * i + 1] = newEnds[i];
    }
    a.knots[0] = a.knots[1] = 0.0;
    a.knots[2 * narcA] = a.knots[2 * narcA + 1] = 1.0;
    if (nadd > 0) {
        if (!insertKnots(b, add, nadd) || !restructure(b)) return statusBad;
    }
    if (b.degree == 1) {
        if (!elevate(b)) return statusBad;
        a.njoint = 2, a.joints[0] = 0, a.joints[1] = narcA, a.cont = 0;
        for (int i = 0; i < b.nk(); ++i) a.knots[i] = b.knots[i];
    } else if (b.cont == 0) {
        a.njoint = 2, a.joints[0] = 0, a.joints[1] = narcA, a.cont = 0;
    } else {
        a.njoint = narcA + 1, a.cont = 1;
        for (int j = 0; j <= narcA; ++j) a.joints[j] = j;
        if (!lowerCont(b, 0)) return statusBad;
        b.njoint = a.njoint;
        for (int j = 0; j <= narcA; ++j) b.joints[j] = j;
    }
    while (a.degree < b.degree)
        if (!elevate(a)) return statusBad;
    a.cont = b.cont;
    return 0;
}

struct Side {
    Curve* c;
    int type;
    double centre[3];
    double radius;
    double t0, t1;
};

int prepare(Side& s, int mode)
{
    if (s.t1 < s.t0) {
        reverse(*s.c, 3);
        if (mode == 1) {
            const double t = s.t0;
            s.t0 = s.t1, s.t1 = t;
        } else {
            s.t0 = 1.0 - s.t0, s.t1 = 1.0 - s.t1;
        }
    }
    if (s.t1 - s.t0 == 1.0) return 0;
    return s.type == 3 ? arcTrim(*s.c, true, s.centre, s.radius, s.t0, s.t1) : trim(*s.c, s.t0, s.t1);
}

// Rebuilds arc x with the narc of arc y.
int matchArcs(Side& x, const Curve& y)
{
    const int st = arcNseg(*x.c, x.centre, x.radius, y.narc);
    if (st) return st;
    Curve& c = *x.c;
    c.narc = y.narc, c.njoint = y.njoint, c.degree = 2, c.cont = y.cont;
    for (int j = 0; j < c.njoint; ++j) c.joints[j] = j;
    c.joints[c.njoint - 1] = c.narc;
    for (int i = 0; i < y.nk(); ++i) c.knots[i] = y.knots[i];
    return 0;
}

int build2(int mode, Side& A, Side& B)
{
    int st = prepare(A, mode);
    if (!st) st = prepare(B, mode);
    if (st) return st;
    Curve& a = *A.c;
    Curve& b = *B.c;
    if (A.type == 3 && b.n != 2) {
        if (B.type != 3) return arcJoints(a, A.centre, A.radius, b);
        if (a.narc < b.narc) return matchArcs(A, b);
        if (b.narc < a.narc) return matchArcs(B, a);
        return 0;
    }
    if (B.type == 3 && a.n != 2) return arcJoints(b, B.centre, B.radius, a);
    return unify(a, b);
}

bool okRecord(const _cur_s& r)
{
    if (!okCurve(r.degree, r.n, r.dim, r.knots, r.points) ||
        !okStruct(r.degree, r.cont, r.narc, r.njoint, r.joints, r.n, r.knots))
        return false;
    if (r.type != 3) return true;
    for (float v : r.arc.centre)
        if (!std::isfinite(v)) return false;
    return std::isfinite(r.arc.radius) && r.arc.radius > 0.0f && r.n >= 3;
}

void fillSide(Side& s, Curve* c, const _cur_s& r, double t0, double t1)
{
    s.c = c;
    s.type = r.type;
    for (int k = 0; k < 3; ++k) s.centre[k] = r.arc.centre[k];
    s.radius = r.arc.radius;
    s.t0 = t0, s.t1 = t1;
}

void storeRecord(const Curve& c, _cur_s& r)
{
    storeGroup(c, &r.narc, &r.njoint, r.joints, &r.n, r.knots, r.points);
    r.degree = c.degree;
    r.cont = c.cont;
    r.dim = c.dim;
}

void storeRecordParts(const _cur_s& r, int* degree, int* cont, int* narc, int* njoint, int* joints, int* n, int* dim,
                      float* knots, float (*points)[4])
{
    *degree = r.degree, *cont = r.cont, *narc = r.narc, *njoint = r.njoint, *n = r.n, *dim = r.dim;
    std::memcpy(joints, r.joints, sizeof(int) * r.njoint);
    std::memcpy(knots, r.knots, sizeof(float) * (r.n + r.degree - 1));
    std::memcpy(points, r.points, sizeof(float) * 4 * r.n);
}

}  // namespace

void rcarc_unit(const int* homogeneous, const float* sweep, int* narc, int* njoint, int* joints, int* n,
                float* knots, float (*points)[4])
{
    Curve c;
    if (!unitArc(*sweep, c)) {
        *n = 0;
        return;
    }
    if (*homogeneous)
        for (int i = 0; i < c.n; ++i) c.pts[i][0] *= c.pts[i][3], c.pts[i][1] *= c.pts[i][3];
    storeGroup(c, narc, njoint, joints, n, knots, points);
}

void rcarc_centr_rad_ang(const float* x, const float* y, const float* centre, const float* radius, const float* start,
                         const float* end, int* narc, int* njoint, int* joints, int* n, float* knots,
                         float (*points)[4], int* status)
{
    double X[3], Y[3], C[3];
    for (int k = 0; k < 3; ++k) {
        X[k] = x[k], Y[k] = y[k], C[k] = centre[k];
        if (!std::isfinite(X[k] + Y[k] + C[k])) {
            *status = -1;
            return;
        }
    }
    Curve c;
    *status = placeArc(X, Y, C, *radius, *start, *end, c);
    if (*status) return;
    storeGroup(c, narc, njoint, joints, n, knots, points);
}

float* rc_arc_to_ars(const int* n, const int* dim, const float (*points)[4], const float* centre, float* toFrame,
                     float* fromFrame, float* sweep, int* status)
{
    *status = -1;
    if (*n < 2 || *n > maxPts || (*dim != 3 && *dim != 4)) return nullptr;
    Curve c;
    c.n = *n, c.dim = *dim;
    for (int i = 0; i < *n; ++i)
        for (int k = 0; k < 4; ++k) {
            c.pts[i][k] = points[i][k];
            if (!std::isfinite(c.pts[i][k])) return nullptr;
        }
    double C[3] = {centre[0], centre[1], centre[2]};
    Frame f;
    double sw = 0.0;
    if (arcFrame(c, C, f, sw)) return nullptr;
    float x[3], y[3], z[3], o[3];
    for (int k = 0; k < 3; ++k) x[k] = float(f.x[k]), y[k] = float(f.y[k]), z[k] = float(f.z[k]), o[k] = centre[k];
    eco_build_mar(x, y, z, o, toFrame);
    eco_build_mar_inv(x, y, z, o, fromFrame);
    *sweep = static_cast<float>(sw);
    *status = 0;
    return fromFrame;
}

void rcarc_trim(const int* byPoints, const float* centre, const float* radius, int* degree, int* cont, int* narc,
                int* njoint, int* joints, int* n, int* dim, float* knots, float (*points)[4], const float* t0,
                const float* t1, int* status)
{
    if (!okCurve(*degree, *n, *dim, knots, points) || !okStruct(*degree, *cont, *narc, *njoint, joints, *n, knots)) {
        *status = statusBad;
        return;
    }
    Curve c;
    loadGroup(c, *degree, *cont, *narc, *njoint, joints, *n, *dim, knots, points);
    const double C[3] = {centre[0], centre[1], centre[2]};
    *status = arcTrim(c, *byPoints != 0, C, *radius, *t0, *t1);
    if (*status) return;
    storeGroup(c, narc, njoint, joints, n, knots, points);
    *degree = c.degree, *cont = c.cont, *dim = c.dim;
}

int rc2build_s(int mode, _cur_s* a, _cur_s* b, const float interval[4])
{
    if (!okRecord(*a) || !okRecord(*b)) return statusBad;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(interval[i])) return 110;
    Curve ca, cb;
    loadGroup(ca, a->degree, a->cont, a->narc, a->njoint, a->joints, a->n, a->dim, a->knots, a->points);
    loadGroup(cb, b->degree, b->cont, b->narc, b->njoint, b->joints, b->n, b->dim, b->knots, b->points);
    Side A, B;
    fillSide(A, &ca, *a, interval[0], interval[1]);
    fillSide(B, &cb, *b, interval[2], interval[3]);
    const int st = build2(mode, A, B);
    if (st) return st;
    // b takes a's structure: both describe the same arcs and knots.
    cb.degree = ca.degree, cb.cont = ca.cont, cb.narc = ca.narc, cb.njoint = ca.njoint, cb.n = ca.n;
    for (int j = 0; j < ca.njoint; ++j) cb.joints[j] = ca.joints[j];
    for (int i = 0; i < ca.nk(); ++i) cb.knots[i] = ca.knots[i];
    if (!fits(ca) || !fits(cb)) return statusBad;
    storeRecord(ca, *a);
    storeRecord(cb, *b);
    return 0;
}

void rcarc_nseg(const float* centre, const float* radius, int* n, float (*points)[4], const int* nseg, int* status)
{
    *status = statusBad;
    if (*n < 2 || *n > maxPts || *nseg < 1 || 2 * *nseg + 1 > maxPts) return;
    Curve c;
    c.n = *n, c.dim = 4;
    for (int i = 0; i < *n; ++i)
        for (int k = 0; k < 4; ++k) {
            c.pts[i][k] = points[i][k];
            if (!std::isfinite(c.pts[i][k])) return;
        }
    const double C[3] = {centre[0], centre[1], centre[2]};
    *status = arcNseg(c, C, *radius, *nseg);
    if (*status) return;
    *n = c.n;
    for (int i = 0; i < c.n; ++i)
        for (int k = 0; k < 4; ++k) points[i][k] = static_cast<float>(c.pts[i][k]);
}

void rc2build(int mode, const short types[2], const float* centreA, const float* radiusA, int* degreeA, int* contA,
              int* narcA, int* njointA, int* jointsA, int* nA, int* dimA, float* knotsA, float (*pointsA)[4],
              const float* centreB, const float* radiusB, int* degreeB, int* contB, int* narcB, int* njointB,
              int* jointsB, int* nB, int* dimB, float* knotsB, float (*pointsB)[4], const float interval[4],
              int* status)
{
    // The groups are gathered into records (sizes checked first) so that
    // the record form does the work and the write-back.
    *status = statusBad;
    if (*nA < 2 || *nA > maxPts || *nB < 2 || *nB > maxPts || *degreeA < 1 || *degreeA > maxDeg || *degreeB < 1 ||
        *degreeB > maxDeg || *njointA < 2 || *njointA > maxJoints || *njointB < 2 || *njointB > maxJoints)
        return;
    std::unique_ptr<_cur_s> a(new _cur_s{}), b(new _cur_s{});
    auto gather = [](_cur_s& r, short type, const float* c, const float* rad, int deg, int cont, int narc, int nj,
                     const int* joints, int n, int dim, const float* knots, const float (*pts)[4]) {
        r.type = type, r.degree = deg, r.cont = cont, r.narc = narc, r.njoint = nj, r.n = n, r.dim = dim;
        if (type == 3) {
            for (int k = 0; k < 3; ++k) r.arc.centre[k] = c[k];
            r.arc.radius = *rad;
        }
        std::memcpy(r.joints, joints, sizeof(int) * nj);
        std::memcpy(r.knots, knots, sizeof(float) * (n + deg - 1));
        std::memcpy(r.points, pts, sizeof(float) * 4 * n);
    };
    gather(*a, types[0], centreA, radiusA, *degreeA, *contA, *narcA, *njointA, jointsA, *nA, *dimA, knotsA, pointsA);
    gather(*b, types[1], centreB, radiusB, *degreeB, *contB, *narcB, *njointB, jointsB, *nB, *dimB, knotsB, pointsB);
    *status = rc2build_s(mode, a.get(), b.get(), interval);
    if (*status) return;
    storeRecordParts(*a, degreeA, contA, narcA, njointA, jointsA, nA, dimA, knotsA, pointsA);
    storeRecordParts(*b, degreeB, contB, narcB, njointB, jointsB, nB, dimB, knotsB, pointsB);
}
