// Rational-surface routines of the older library: trimming of nets, the
// plane and parallelogram tests.
#include "kernel/legacy/legacy_rs.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "kernel/base/geom.h"
#include "kernel/legacy/legacy_rc_core.h"

using namespace legacy_rc;

namespace {

struct Group {
    int degree, cont, narc, njoint, n;
    int joints[maxJoints];
    float knots[maxKnots];
};

bool readGroup(Group& g, int degree, int cont, int narc, int njoint, const int* joints, int n, const float* knots)
{
    if (degree < 1 || degree > maxDeg || n <= degree || n > maxPts || n + degree - 1 > maxKnots) return false;
    if (njoint < 2 || njoint > maxJoints) return false;
    // The knots and structure are checked through a dummy row of points.
    static const float ones[maxPts][4] = {};
    float row[maxPts][4];
    std::memcpy(row, ones, sizeof row);
    for (auto& p : row) p[3] = 1.0f;
    if (!okCurve(degree, n, 3, knots, row) || !okStruct(degree, cont, narc, njoint, joints, n, knots)) return false;
    g.degree = degree, g.cont = cont, g.narc = narc, g.njoint = njoint, g.n = n;
    std::memcpy(g.joints, joints, sizeof(int) * njoint);
    std::memcpy(g.knots, knots, sizeof(float) * (n + degree - 1));
    return true;
}

void writeGroup(const Group& g, int* cont, int* narc, int* njoint, int* joints, int* n, float* knots)
{
    *cont = g.cont, *narc = g.narc, *njoint = g.njoint, *n = g.n;
    std::memcpy(joints, g.joints, sizeof(int) * g.njoint);
    std::memcpy(knots, g.knots, sizeof(float) * (g.n + g.degree - 1));
}

bool okNet(int nU, int nV, int dim, const float (*net)[100][4])
{
    if (dim != 3 && dim != 4) return false;
    for (int j = 0; j < nV; ++j)
        for (int i = 0; i < nU; ++i) {
            for (int k = 0; k < 4; ++k)
                if (!std::isfinite(net[j][i][k])) return false;
            if (dim == 4 && !(net[j][i][3] > 0.0f)) return false;
        }
    return true;
}

void cartOf(int dim, const float p[4], double out[3])
{
    const double w = dim == 4 ? p[3] : 1.0;
    for (int k = 0; k < 3; ++k) out[k] = p[k] / w;
}

// Unit normal of the triangle corner at a towards b and c; false when
// degenerate.
bool unitCross(const double a[3], const double b[3], const double c[3], double n[3])
{
    const float u[3] = {float(a[0] - b[0]), float(a[1] - b[1]), float(a[2] - b[2])};
    const float v[3] = {float(a[0] - c[0]), float(a[1] - c[1]), float(a[2] - c[2])};
    float r[3];
    int st = 0;
    vxwu(u, v, r, &st);
    for (int k = 0; k < 3; ++k) n[k] = r[k];
    return st == 0;
}

int planeCheck(int nU, int nV, int dim, const float (*net)[100][4])
{
    if (nU != 2 || nV != 2) return 1;
    double A[3], B[3], C[3], D[3], na[3], nb[3];
    cartOf(dim, net[0][0], A);
    cartOf(dim, net[0][1], B);
    cartOf(dim, net[1][0], C);
    cartOf(dim, net[1][1], D);
    if (!unitCross(A, B, C, na) || !unitCross(D, B, C, nb)) return 1;
    const double d = na[0] * nb[0] + na[1] * nb[1] + na[2] * nb[2];
    return std::fabs(1.0 - std::fabs(d)) <= 0.01 ? 0 : 1;
}

// Trims every line of the net along one direction (rows when alongU):
// 0 or the first failure.
int trimLines(bool alongU, Group& g, int nOther, int dim, bool planar, float (*net)[100][4], double a, double b)
{
    Group out = g;
    for (int j = 0; j < nOther; ++j) {
        float row[maxPts][4];
        for (int i = 0; i < g.n; ++i)
            for (int k = 0; k < 4; ++k) row[i][k] = alongU ? net[j][i][k] : net[i][j][k];
        if (dim != 4)
            for (int i = 0; i < g.n; ++i) row[i][3] = 1.0f;
        int n = g.n;
        if (planar) {
            int st = 0;
            const float fa = float(a), fb = float(b);
            rslintrim(row, &dim, &fa, &fb, &st);
            if (st) return st;
        } else {
            Curve c;
            loadGroup(c, g.degree, g.cont, g.narc, g.njoint, g.joints, g.n, dim, g.knots, row);
            const int st = trim(c, a, b);
            if (st) return st;
            if (!fits(c)) return statusBad;
            storeGroup(c, &out.narc, &out.njoint, out.joints, &n, out.knots, row);
            out.n = n;
        }
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 4; ++k) (alongU ? net[j][i][k] : net[i][j][k]) = row[i][k];
    }
    if (!planar) {
        if (out.njoint == out.narc + 1) out.cont = out.degree - 1;
        g = out;
    }
    return 0;
}

}  // namespace

void rsptrim(const float* uA, const float* vA, const float* uB, const float* vB, KV_LEGACY_GROUP(U),
             KV_LEGACY_GROUP(V), const int* dim, float (*net)[100][4], int* status)
{
    Group gu, gv;
    if (!readGroup(gu, *degreeU, *contU, *narcU, *njointU, jointsU, *nU, knotsU) ||
        !readGroup(gv, *degreeV, *contV, *narcV, *njointV, jointsV, *nV, knotsV) || !okNet(*nU, *nV, *dim, net)) {
        *status = statusBad;
        return;
    }
    const bool planar = planeCheck(*nU, *nV, *dim, net) == 0;
    // The net is trimmed on a copy: a failure keeps the caller's net.
    std::unique_ptr<float[][100][4]> work(new float[100][100][4]);
    for (int j = 0; j < *nV; ++j) std::memcpy(work[j], net[j], sizeof(float) * 4 * *nU);
    *status = 0;
    if (!(*uA == 0.0f && *uB == 1.0f)) *status = trimLines(true, gu, gv.n, *dim, planar, work.get(), *uA, *uB);
    if (!*status && !(*vA == 0.0f && *vB == 1.0f))
        *status = trimLines(false, gv, gu.n, *dim, planar, work.get(), *vA, *vB);
    if (*status) return;
    for (int j = 0; j < gv.n; ++j) std::memcpy(net[j], work[j], sizeof(float) * 4 * gu.n);
    writeGroup(gu, contU, narcU, njointU, jointsU, nU, knotsU);
    writeGroup(gv, contV, narcV, njointV, jointsV, nV, knotsV);
}

void rslintrim(float (*points)[4], const int* dim, const float* t0, const float* t1, int* status)
{
    if (*t1 - *t0 < 1e-5f) {
        *status = 110;
        return;
    }
    float P0[3], P1[3], d[3], L = 0;
    rc1r4r3(*dim, points[0], P0);
    rc1r4r3(*dim, points[1], P1);
    eco3_vect_n_mod(P0, P1, &L, d);
    if (L < Geom::tol()) {
        *status = -1;
        return;
    }
    const double s0 = double(*t0) * L, s1 = (double(*t1) - 1.0) * L;
    for (int k = 0; k < 3; ++k) {
        const double a = P0[k] + s0 * d[k], b = P1[k] + s1 * d[k];
        points[0][k] = float(*dim == 4 ? a * points[0][3] : a);
        points[1][k] = float(*dim == 4 ? b * points[1][3] : b);
    }
    *status = 0;
}

void rz_plane_ch(KV_LEGACY_GROUP(U), KV_LEGACY_GROUP(V), const int* dim, const float (*net)[100][4], int* result)
{
    (void)degreeU, (void)contU, (void)narcU, (void)njointU, (void)jointsU, (void)knotsU;
    (void)degreeV, (void)contV, (void)narcV, (void)njointV, (void)jointsV, (void)knotsV;
    *result = planeCheck(*nU, *nV, *dim, net);
}

int eco3_check_parallelogram_net(int nU, int nV, int dim, const float (*net)[100][4])
{
    if (nU != 2 || nV != 2 || !okNet(2, 2, dim, net)) return 0;
    double P[2][2][3];
    double w00 = 1.0;
    if (dim == 4) {
        w00 = net[0][0][3];
        const double r[3] = {net[1][0][3] / w00, net[0][1][3] / w00, net[1][1][3] / w00};
        for (double x : r)
            if (x < 0.999 || x > 1.001) return 0;
    }
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 3; ++k) P[j][i][k] = net[j][i][k] / w00;
    const double tol = Geom::tol() * Geom::tol();
    double s1 = 0, s2 = 0;
    for (int k = 0; k < 3; ++k) {
        const double a = (P[0][1][k] - P[0][0][k]) - (P[1][1][k] - P[1][0][k]);
        const float b = float(P[1][0][k] - P[0][0][k]) - float(P[1][1][k] - P[0][1][k]);
        s1 += a * a;
        s2 += double(b) * b;
    }
    return s1 <= tol && s2 <= tol ? 1 : 0;
}

int eco3_check_parallelogram(const _surf_s* s) { return eco3_check_parallelogram_net(s->nU, s->nV, s->dim, s->net); }

int rsrul2(_cur_s* a, _cur_s* b, KV_LEGACY_GROUP(U), KV_LEGACY_GROUP(V), int* dim, float (*net)[100][4])
{
    const float whole[4] = {0, 1, 0, 1};
    const int st = rc2build_s(1, a, b, whole);
    if (st) return st;
    *degreeU = a->degree, *contU = a->cont, *narcU = a->narc, *njointU = a->njoint, *nU = a->n;
    std::memcpy(jointsU, a->joints, sizeof(int) * a->njoint);
    std::memcpy(knotsU, a->knots, sizeof(float) * (a->n + a->degree - 1));
    *degreeV = 1, *contV = 0, *narcV = 1, *njointV = 2, *nV = 2;
    jointsV[0] = 0, jointsV[1] = 1;
    knotsV[0] = 0.0f, knotsV[1] = 1.0f;
    *dim = a->dim > b->dim ? a->dim : b->dim;
    for (int i = 0; i < a->n; ++i)
        for (int k = 0; k < 4; ++k) {
            net[0][i][k] = a->points[i][k];
            net[1][i][k] = b->points[i][k];
        }
    return 0;
}

void rsrev2(const int* degree, const int* cont, const int* narc, const int* njoint, const int* joints, const int* n,
            const int* dim, const float* knots, const float (*points)[4], const float* axisPoint,
            const float* axisDir, const float* startAngle, const int* arcNarc, const int* arcNjoint,
            const int* arcJoints, const int* arcN, const float* arcKnots, const float (*arcPoints)[4],
            float (*net)[100][4], int* status)
{
    *status = statusBad;
    if (!okCurve(*degree, *n, *dim, knots, points) || !okStruct(*degree, *cont, *narc, *njoint, joints, *n, knots))
        return;
    if (!okCurve(2, *arcN, 4, arcKnots, arcPoints) ||
        !okStruct(2, 1, *arcNarc, *arcNjoint, arcJoints, *arcN, arcKnots))
        return;
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(axisPoint[k]) || !std::isfinite(axisDir[k])) return;
    if (!std::isfinite(*startAngle)) return;
    // Built aside: a failure on a later row keeps the caller's net.
    std::unique_ptr<float[][100][4]> work(new float[100][100][4]);
    for (int i = 0; i < *n; ++i) {
        const float* q = points[i];
        const double wi = *dim == 4 ? q[3] : 1.0;
        const float P[3] = {float(q[0] / wi), float(q[1] / wi), float(q[2] / wi)};
        float rel[3], rot[3], Pr[3];
        for (int k = 0; k < 3; ++k) rel[k] = P[k] - axisPoint[k];
        eco_rot_vect(axisDir, rel, startAngle, rot);
        for (int k = 0; k < 3; ++k) Pr[k] = axisPoint[k] + rot[k];
        float e[3], r = 0, a = 0;
        eco3_dis_frm_line_n(axisDir, axisPoint, Pr, e, &r, &a);
        if (r < 0.001f) {
            for (int j = 0; j < *arcN; ++j) {
                const double wj = arcPoints[j][3];
                for (int k = 0; k < 3; ++k) work[i][j][k] = float(wj * q[k]);
                work[i][j][3] = float(wi * wj);
            }
            continue;
        }
        float h[3];
        int st = 0;
        vxwu(axisDir, e, h, &st);
        if (st) {
            *status = -1;
            return;
        }
        for (int j = 0; j < *arcN; ++j) {
            const double wj = arcPoints[j][3], xj = arcPoints[j][0] / wj, yj = arcPoints[j][1] / wj;
            const double w = wi * wj;
            for (int k = 0; k < 3; ++k) {
                const double c = axisPoint[k] + double(a) * axisDir[k];
                work[i][j][k] = float((c + r * (xj * e[k] + yj * h[k])) * w);
            }
            work[i][j][3] = float(w);
        }
    }
    for (int i = 0; i < *n; ++i) std::memcpy(net[i], work[i], sizeof(float) * 4 * *arcN);
    *status = 0;
}
