// Degree elevation, continuity lowering and the unification of two legacy
// curves (bringing them to one degree, knot vector and joint structure).
#include <cmath>
#include <initializer_list>

#include "kernel/legacy/legacy_rc.h"
#include "kernel/legacy/legacy_rc_core.h"

using namespace legacy_rc;

namespace legacy_rc {

void arcEnds(const Curve& c, double* ends)
{
    const int p = c.degree, ct = c.cont;
    int k = p - ct, arc = 1;
    for (int j = 1; j < c.njoint; ++j) {
        k += ct;
        for (; arc <= c.joints[j]; ++arc) {
            ends[arc] = c.knots[k];
            k += p - ct;
        }
    }
}

bool lowerCont(Curve& c, int target)
{
    if (c.cont <= target || c.njoint == c.narc + 1) return true;
    double add[workPts];
    int count = 0;
    const int p = c.degree, ct = c.cont;
    int k = p, j = 1;
    for (int i = 1; i < c.narc; ++i) {
        const bool joint = i == c.joints[j];
        if (!joint)
            for (int r = 0; r < ct - target; ++r) {
                if (count >= workPts) return false;
                add[count++] = c.knots[k];
            }
        k += joint ? p : p - ct;
        if (joint) ++j;
    }
    return insertKnots(c, add, count);
}

void lineOnStructure(const Curve& ref, const double P0[3], const double P1[3], double (*pts)[4])
{
    const int p = ref.degree;
    for (int i = 0; i < ref.n; ++i) {
        double xi = 0.0;
        if (i == ref.n - 1)
            xi = 1.0;
        else if (i > 0) {
            for (int r = 0; r < p; ++r) xi += ref.knots[i + r];
            xi /= p;
        }
        const double w = ref.dim == 4 ? ref.pts[i][3] : 1.0;
        for (int k = 0; k < 3; ++k) pts[i][k] = (P0[k] + xi * (P1[k] - P0[k])) * w;
        pts[i][3] = w;
    }
}

bool restructure(Curve& c)
{
    const int p = c.degree, nk = c.nk();
    int narc = 0, njoint = 1;
    int joints[workPts + 2];
    joints[0] = 0;
    int i = p;
    while (i < nk) {
        int m = 1;
        while (i + m < nk && c.knots[i + m] == c.knots[i]) ++m;
        ++narc;
        if (i + m >= nk) break;  // the end value
        if (m != p && m != p - c.cont) return false;
        if (m == p) joints[njoint++] = narc;
        if (njoint >= maxJoints) return false;
        i += m;
    }
    joints[njoint++] = narc;
    c.narc = narc;
    c.njoint = njoint;
    for (int j = 0; j < njoint; ++j) c.joints[j] = joints[j];
    return c.n == narc * p + (njoint - narc - 1) * c.cont + 1;
}

namespace {

// Moves the curve's joints (list: count arc indices) onto arc ends of the
// other curve closer than 0.03 in the parameter.
void snapJoints(Curve& c, const int* list, int count, const double* otherEnds, int otherNarc)
{
    const int p = c.degree, ct = c.cont;
    int m = 1;
    for (int j = 1; j + 1 < count; ++j) {
        const int k = list[j] * (p - ct) + j * ct;
        const int kp = list[j - 1] * (p - ct) + (j - 1) * ct;
        const int kn = list[j + 1] * (p - ct) + (j + 1) * ct;
        if (k + p >= c.nk() || kn >= c.nk()) return;
        const double b = c.knots[k];
        while (m <= otherNarc && otherEnds[m] < b - 0.03) ++m;
        if (m > otherNarc) return;
        const double d = otherEnds[m];
        if (!(d - b < 0.03) || d == b || std::fabs(d - c.knots[k - 1]) < 0.03 || std::fabs(d - c.knots[k + p]) < 0.03)
            continue;
        const double e = c.knots[kp], h = c.knots[kn];
        for (int i = kp + 1; i < k; ++i)
            if (c.knots[i] != e) c.knots[i] = e + (c.knots[i] - e) * (d - e) / (b - e);
        for (int i = k; i < k + p && c.knots[i] == b; ++i) c.knots[i] = d;
        for (int i = k + 1; i < kn; ++i)
            if (c.knots[i] != d) c.knots[i] = d + (c.knots[i] - b) * (h - d) / (h - b);
    }
}

// Snaps a's joints (all arc boundaries when it has no interior joint) onto
// b's arc ends.
void snapOnto(Curve& a, const Curve& b)
{
    if (!(a.njoint > 2 || a.cont == 0)) return;
    double ends[workPts + 2];
    arcEnds(b, ends);
    int list[workPts + 2];
    int count = 0;
    if (a.njoint > 2) {
        for (int j = 0; j < a.njoint; ++j) list[count++] = a.joints[j];
    } else {
        for (int i = 0; i <= a.narc; ++i) list[count++] = i;
    }
    snapJoints(a, list, count, ends, b.narc);
}

// The values each sorted list lacks (values closer than 0.001 count as
// one; the walk ends at the common 1): false when a list would overflow.
bool missingValues(const double* A, int nA, const double* B, int nB, double* intoA, int& countA, double* intoB,
                   int& countB)
{
    countA = countB = 0;
    int i = 0, j = 0;
    while (i < nA && j < nB) {
        const double v = A[i], w = B[j];
        if (w - v < -0.001) {
            if (countA >= maxPts) return false;
            intoA[countA++] = w;
            ++j;
        } else {
            ++i;
            if (w - v >= 0.001) {
                if (countB >= maxPts) return false;
                intoB[countB++] = v;
            } else {
                if (v >= 1.0) break;
                ++j;
            }
        }
    }
    return true;
}

// The knots each curve lacks, from the knot before index degree (0) on.
bool missingKnots(const Curve& a, const Curve& b, double* intoA, int& countA, double* intoB, int& countB)
{
    const int sa = a.degree - 1, sb = b.degree - 1;
    return missingValues(a.knots + sa, a.nk() - sa, b.knots + sb, b.nk() - sb, intoA, countA, intoB, countB);
}

}  // namespace

int unify(Curve& a, Curve& b)
{
    const int D = a.degree > b.degree ? a.degree : b.degree;
    const int C = a.cont < b.cont ? a.cont : b.cont;
    const int A = a.narc > b.narc ? a.narc : b.narc;
    const int J = a.njoint > b.njoint ? a.njoint : b.njoint;
    if ((D - C) * A + C * (J - 1) > 99) return statusBad;
    if (b.n == 2) {
        if (a.n == 2) return 0;
        double P0[3], P1[3];
        for (int k = 0; k < 3; ++k) {
            P0[k] = b.pts[0][k] / (b.dim == 4 ? b.pts[0][3] : 1.0);
            P1[k] = b.pts[1][k] / (b.dim == 4 ? b.pts[1][3] : 1.0);
        }
        lineOnStructure(a, P0, P1, b.pts);
        b.dim = a.dim;  // the points now carry a's weights
        return 0;
    }
    if (a.n == 2) {
        double P0[3], P1[3];
        for (int k = 0; k < 3; ++k) {
            P0[k] = a.pts[0][k] / (a.dim == 4 ? a.pts[0][3] : 1.0);
            P1[k] = a.pts[1][k] / (a.dim == 4 ? a.pts[1][3] : 1.0);
        }
        lineOnStructure(b, P0, P1, a.pts);
        a.degree = b.degree, a.cont = b.cont, a.narc = b.narc, a.njoint = b.njoint, a.n = b.n, a.dim = b.dim;
        for (int j = 0; j < b.njoint; ++j) a.joints[j] = b.joints[j];
        for (int i = 0; i < b.nk(); ++i) a.knots[i] = b.knots[i];
        return 0;
    }
    while (a.degree < b.degree)
        if (!elevate(a)) return statusBad;
    while (b.degree < a.degree)
        if (!elevate(b)) return statusBad;
    for (Curve* c : {&a, &b})
        if (c->njoint == c->narc + 1) c->cont = c->degree - 1;
    if (a.cont != b.cont) {
        Curve& hi = a.cont > b.cont ? a : b;
        const int lo = a.cont < b.cont ? a.cont : b.cont;
        if (!lowerCont(hi, lo)) return statusBad;
        hi.cont = lo;
    }
    snapOnto(a, b);
    snapOnto(b, a);
    double intoA[maxPts], intoB[maxPts];
    int countA = 0, countB = 0;
    if (!missingKnots(a, b, intoA, countA, intoB, countB)) return statusBad;
    if (countA == 0 && countB == 0) return 0;
    if (a.n + countA > maxPts || a.n + a.degree - 1 + countA > maxKnots) return statusBad;
    if (!insertKnots(a, intoA, countA) || !insertKnots(b, intoB, countB)) return statusBad;
    if (!restructure(a)) return statusBad;
    b.narc = a.narc;
    b.njoint = a.njoint;
    for (int j = 0; j < a.njoint; ++j) b.joints[j] = a.joints[j];
    return 0;
}

}  // namespace legacy_rc

// ---------------------------------------------------------------- C entries

namespace {

bool loadChecked(Curve& c, const int* degree, const int* cont, const int* narc, const int* njoint, const int* joints,
                 const int* n, const int* dim, const float* knots, const float (*points)[4])
{
    if (!okCurve(*degree, *n, *dim, knots, points) || !okStruct(*degree, *cont, *narc, *njoint, joints, *n, knots))
        return false;
    loadGroup(c, *degree, *cont, *narc, *njoint, joints, *n, *dim, knots, points);
    return true;
}

void storeAll(const Curve& c, int* degree, int* cont, int* narc, int* njoint, int* joints, int* n, int* dim,
              float* knots, float (*points)[4])
{
    storeGroup(c, narc, njoint, joints, n, knots, points);
    *degree = c.degree;
    *cont = c.cont;
    *dim = c.dim;
}

}  // namespace

void rcdegen(int* degree, int* cont, int* narc, int* njoint, int* joints, int* n, int* dim, float* knots,
             float (*points)[4])
{
    Curve c;
    if (!loadChecked(c, degree, cont, narc, njoint, joints, n, dim, knots, points) || !elevate(c) ||
        c.degree > maxDeg || !fits(c))
        return;
    storeAll(c, degree, cont, narc, njoint, joints, n, dim, knots, points);
}

void rcconlow(const int* cont, const int* target, const int* degree, const int* narc, const int* njoint,
              const int* joints, int* n, const int* dim, float* knots, float (*points)[4], int* status)
{
    Curve c;
    if (!loadChecked(c, degree, cont, narc, njoint, joints, n, dim, knots, points)) {
        *status = statusBad;
        return;
    }
    *status = 0;
    if (*cont == *target || *njoint == *narc + 1) return;
    if (*target > *cont || *target < 0) {
        *status = 1;
        return;
    }
    if (!lowerCont(c, *target) || !fits(c)) {
        *status = statusBad;
        return;
    }
    store(c, n, knots, points);
}

void rcunilin(const int* degree, const int* n, const int* dim, const float* knots, const float (*points)[4],
              const int* lineDim, float (*linePoints)[4])
{
    if (!okCurve(*degree, *n, *dim, knots, points) || (*lineDim != 3 && *lineDim != 4)) return;
    double P[2][3];
    for (int i = 0; i < 2; ++i) {
        const double w = *lineDim == 4 ? linePoints[i][3] : 1.0;
        for (int k = 0; k < 3; ++k) P[i][k] = linePoints[i][k] / w;
        if (!(w > 0.0) || !std::isfinite(P[i][0] + P[i][1] + P[i][2])) return;
    }
    Curve ref;
    load(ref, *degree, *n, *dim, knots, points);
    double out[maxPts][4];
    lineOnStructure(ref, P[0], P[1], out);
    for (int i = 0; i < *n; ++i)
        for (int k = 0; k < 4; ++k) linePoints[i][k] = static_cast<float>(out[i][k]);
}

void rctrid(const int* degree, const int* cont, const int* njoint, const int* joints, const float* knots,
            float* ends)
{
    const int p = *degree, ct = *cont, nj = *njoint;
    if (p < 1 || p > maxDeg || ct < 0 || ct >= p || nj < 2 || nj > maxJoints || joints[0] != 0) return;
    for (int j = 1; j < nj; ++j)
        if (joints[j] <= joints[j - 1]) return;
    const int narc = joints[nj - 1];
    if (narc * p + (nj - narc - 1) * ct + 1 > maxPts) return;
    int k = p - ct, arc = 1;
    for (int j = 1; j < nj; ++j) {
        k += ct;
        for (; arc <= joints[j]; ++arc) {
            ends[arc] = knots[k];
            k += p - ct;
        }
    }
}

void rcunif(int* degreeA, int* contA, int* narcA, int* njointA, int* jointsA, int* nA, int* dimA, float* knotsA,
            float (*pointsA)[4], int* degreeB, int* contB, int* narcB, int* njointB, int* jointsB, int* nB,
            int* dimB, float* knotsB, float (*pointsB)[4], int* status)
{
    Curve a, b;
    if (!loadChecked(a, degreeA, contA, narcA, njointA, jointsA, nA, dimA, knotsA, pointsA) ||
        !loadChecked(b, degreeB, contB, narcB, njointB, jointsB, nB, dimB, knotsB, pointsB)) {
        *status = statusBad;
        return;
    }
    const bool lineB = b.n == 2 && a.n != 2;
    *status = unify(a, b);
    if (*status) return;
    if (!fits(a) || (!lineB && !fits(b))) {
        *status = statusBad;
        return;
    }
    storeAll(a, degreeA, contA, narcA, njointA, jointsA, nA, dimA, knotsA, pointsA);
    if (lineB) {
        // The segment's points on a's structure (homogeneous with a's
        // weights, hence a's dim); its other fields stay.
        *dimB = b.dim;
        for (int i = 0; i < a.n; ++i)
            for (int k = 0; k < 4; ++k) pointsB[i][k] = static_cast<float>(b.pts[i][k]);
        return;
    }
    storeAll(b, degreeB, contB, narcB, njointB, jointsB, nB, dimB, knotsB, pointsB);
}

void rcunisp(const int* degree, const int* cont, const int* count, const int* list, float* knots, const int* otherNarc,
             const float* otherEnds)
{
    const int p = *degree, ct = *cont, cnt = *count;
    if (p < 1 || p > maxDeg || ct < 0 || ct >= p || cnt < 2 || cnt > maxJoints || list[0] != 0 || *otherNarc < 1 ||
        *otherNarc > maxPts)
        return;
    for (int j = 1; j < cnt; ++j)
        if (list[j] <= list[j - 1]) return;
    // The knots the joints reach: up to the last joint's copies.
    const int nk = list[cnt - 1] * (p - ct) + (cnt - 1) * ct + p;
    if (nk > maxKnots) return;
    Curve c;
    c.degree = p, c.cont = ct, c.n = nk - p + 1;
    for (int i = 0; i < nk; ++i) {
        if (!std::isfinite(knots[i])) return;
        c.knots[i] = knots[i];
    }
    double ends[maxPts + 1];
    for (int i = 1; i <= *otherNarc; ++i) ends[i] = otherEnds[i];
    snapJoints(c, list, cnt, ends, *otherNarc);
    for (int i = 0; i < nk; ++i) knots[i] = static_cast<float>(c.knots[i]);
}

void rcunift(const float* knotsA, const float* knotsB, int* countA, float* intoA, int* countB, float* intoB)
{
    // Both lists start at the zero before the given entries and end at
    // their first 1 (at most a record's knots each).
    *countA = *countB = 0;
    double A[maxKnots + 1], B[maxKnots + 1];
    int nA = 1, nB = 1;
    A[0] = B[0] = 0.0;
    for (const float* k : {knotsA, knotsB}) {
        double* L = k == knotsA ? A : B;
        int& m = k == knotsA ? nA : nB;
        for (int i = 0; i < maxKnots; ++i) {
            if (!std::isfinite(k[i])) return;
            L[m++] = k[i];
            if (k[i] >= 1.0f) break;
        }
    }
    double ia[maxPts], ib[maxPts];
    int ca = 0, cb = 0;
    if (!missingValues(A, nA, B, nB, ia, ca, ib, cb)) return;
    for (int i = 0; i < ca; ++i) intoA[i] = static_cast<float>(ia[i]);
    for (int i = 0; i < cb; ++i) intoB[i] = static_cast<float>(ib[i]);
    *countA = ca;
    *countB = cb;
}
