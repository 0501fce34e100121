// Knot insertion, joints, trimming and reversal of legacy curves. Each
// routine checks the record, works on a widened copy and writes it back
// only when it succeeded and fits the record again.
#include "kernel/legacy/legacy_rc.h"
#include "kernel/legacy/legacy_rc_core.h"

using namespace legacy_rc;

void rcinsert(float* knots, const float* newKnots, const int* count, const int* degree, int* n, const int* dim,
              float (*points)[4])
{
    if (*count <= 0 || *count > maxPts || !okCurve(*degree, *n, *dim, knots, points)) return;
    Curve c;
    load(c, *degree, *n, *dim, knots, points);
    double v[maxPts];
    for (int i = 0; i < *count; ++i) v[i] = newKnots[i];
    if (!insertKnots(c, v, *count) || !fits(c)) return;
    store(c, n, knots, points);
}

void rcinsspi(const int* degree, const int* cont, int* narc, int* njoint, int* joints, int* n, const int* dim,
              float* knots, float (*points)[4], const float* t, const int* capacity, int* arcIndex, int* jointPos,
              int* status)
{
    if (!okCurve(*degree, *n, *dim, knots, points) ||
        !okStruct(*degree, *cont, *narc, *njoint, joints, *n, knots)) {
        *status = statusBad;
        return;
    }
    Curve c;
    loadGroup(c, *degree, *cont, *narc, *njoint, joints, *n, *dim, knots, points);
    int ai = 0, jp = 0;
    const int cap = *capacity < maxPts ? *capacity : maxPts;
    *status = insertJoint(c, *t, cap, ai, jp);
    if (*status) return;
    if (!fits(c)) {
        *status = statusBad;
        return;
    }
    storeGroup(c, narc, njoint, joints, n, knots, points);
    *arcIndex = ai;
    *jointPos = jp;
}

void rcptrim(const int* degree, const int* cont, int* narc, int* njoint, int* joints, int* n, const int* dim,
             float* knots, float (*points)[4], const float* t0, const float* t1, int* status)
{
    if (!okCurve(*degree, *n, *dim, knots, points) ||
        !okStruct(*degree, *cont, *narc, *njoint, joints, *n, knots)) {
        *status = statusBad;
        return;
    }
    Curve c;
    loadGroup(c, *degree, *cont, *narc, *njoint, joints, *n, *dim, knots, points);
    *status = trim(c, *t0, *t1);
    if (*status) return;
    if (!fits(c)) {
        *status = statusBad;
        return;
    }
    storeGroup(c, narc, njoint, joints, n, knots, points);
}

int rcptrim_s(double t0, double t1, _cur_s* r)
{
    int st = 0;
    const float a = static_cast<float>(t0), b = static_cast<float>(t1);
    rcptrim(&r->degree, &r->cont, &r->narc, &r->njoint, r->joints, &r->n, &r->dim, r->knots, r->points, &a, &b, &st);
    return st;
}

void rcbezrepar(double a, double b, int count, int dim, const float (*in)[4], float (*out)[4])
{
    if (count < 1 || count > maxDeg + 1) return;
    Curve c;
    const int p = count - 1;
    if (p == 0) {
        for (int k = 0; k < 4; ++k) out[0][k] = in[0][k];
        return;
    }
    c.degree = p;
    c.n = count;
    c.dim = dim;
    for (int i = 0; i < 2 * p; ++i) c.knots[i] = i < p ? 0.0 : 1.0;
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 4; ++k) c.pts[i][k] = k < dim ? in[i][k] : 1.0f;
    double res[maxDeg + 1][4], x[maxDeg];
    for (int i = 0; i < count; ++i) {
        for (int r = 0; r < p; ++r) x[r] = r < p - i ? a : b;
        blossom(c, 0, x, res[i]);
    }
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < dim && k < 4; ++k) out[i][k] = static_cast<float>(res[i][k]);
}

void rcmswtch(const int* mode, const int* degree, const int* n, const int* narc, const int* njoint, int* joints,
              const int* dim, float* knots, float (*points)[4], int* status)
{
    const bool needJoints = *mode != 0 && *mode != 1;
    if (!okCurve(*degree, *n, *dim, knots, points) ||
        (needJoints && (*njoint < 2 || *njoint > maxJoints || *narc < 1 || joints[0] != 0 ||
                        joints[*njoint - 1] != *narc))) {
        *status = statusBad;
        return;
    }
    Curve c;
    load(c, *degree, *n, *dim, knots, points);
    c.narc = *narc;
    c.njoint = needJoints ? *njoint : 0;
    for (int j = 0; j < c.njoint; ++j) c.joints[j] = joints[j];
    reverse(c, *mode);
    int nn = *n;
    if (*mode == 1 || *mode == 3)
        store(c, &nn, knots, points);
    else
        for (int i = 0; i < c.nk(); ++i) knots[i] = static_cast<float>(c.knots[i]);
    for (int j = 0; j < c.njoint; ++j) joints[j] = c.joints[j];
    *status = 0;
}

int rcmswtch_s(int mode, _cur_s* r)
{
    int st = 0;
    rcmswtch(&mode, &r->degree, &r->n, &r->narc, &r->njoint, r->joints, &r->dim, r->knots, r->points, &st);
    return st;
}
