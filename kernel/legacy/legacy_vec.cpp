// Point and vector helpers of the older single-precision library.
#include "kernel/legacy/legacy_vec.h"

#include <cmath>

namespace {

template <class A, class B>
double dist3(const A* a, const B* b)
{
    const double dx = double(a[0]) - b[0], dy = double(a[1]) - b[1], dz = double(a[2]) - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

template <class A, class B>
void copy3(const A* s, B* d)
{
    d[0] = B(s[0]);
    d[1] = B(s[1]);
    d[2] = B(s[2]);
}

template <class A>
double dot3(const A* a, const A* b)
{
    return double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
}

template <class A, class B>
void sub3(const A* a, const A* b, B* o)
{
    o[0] = B(double(a[0]) - b[0]);
    o[1] = B(double(a[1]) - b[1]);
    o[2] = B(double(a[2]) - b[2]);
}

template <class A>
void scal3(double s, const A* v, A* o)
{
    o[0] = A(s * v[0]);
    o[1] = A(s * v[1]);
    o[2] = A(s * v[2]);
}

template <class A>
void cross3(const A* a, const A* b, double o[3])
{
    o[0] = double(a[1]) * b[2] - double(a[2]) * b[1];
    o[1] = double(a[2]) * b[0] - double(a[0]) * b[2];
    o[2] = double(a[0]) * b[1] - double(a[1]) * b[0];
}

template <class A>
void matxvet(const A* m, const A* p, A* out)
{
    const double x = p[0], y = p[1], z = p[2];
    const double r0 = m[0] * x + m[4] * y + m[8] * z + m[12];
    const double r1 = m[1] * x + m[5] * y + m[9] * z + m[13];
    const double r2 = m[2] * x + m[6] * y + m[10] * z + m[14];
    out[0] = A(r0);
    out[1] = A(r1);
    out[2] = A(r2);
}

template <class A>
void buildMar(const A* x, const A* y, const A* z, const A* o, A* m)
{
    m[0] = x[0], m[1] = y[0], m[2] = z[0], m[3] = 0;
    m[4] = x[1], m[5] = y[1], m[6] = z[1], m[7] = 0;
    m[8] = x[2], m[9] = y[2], m[10] = z[2], m[11] = 0;
    m[12] = A(-dot3(o, x));
    m[13] = A(-dot3(o, y));
    m[14] = A(-dot3(o, z));
    m[15] = 1;
}

template <class A>
void rotVect(const A* k, const A* v, double angleDeg, A* out)
{
    const double a = angleDeg * 0.017453292519943295;
    const double c = std::cos(a), s = std::sin(a);
    double kxv[3];
    cross3(k, v, kxv);
    const double kv = dot3(k, v);
    double r[3];
    for (int i = 0; i < 3; ++i) r[i] = c * v[i] + s * kxv[i] + (1.0 - c) * kv * k[i];
    copy3(r, out);
}

template <class A>
double vectNMod(const A* a, const A* b, A* unit)
{
    double d[3];
    sub3(b, a, d);
    const double l2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (l2 <= 1e-12) {
        unit[0] = unit[1] = unit[2] = 0;
        return 0.0;
    }
    const double l = std::sqrt(l2);
    for (int i = 0; i < 3; ++i) unit[i] = A(d[i] / l);
    return l;
}

}  // namespace

double cdist3(const float a[3], const float b[3]) { return dist3(a, b); }
double ddist3(const double a[3], const double b[3]) { return dist3(a, b); }
void copy_pt(const float src[3], float dst[3]) { copy3(src, dst); }
void copy_ptd(const double src[3], double dst[3]) { copy3(src, dst); }
void copy_ptfd(const float src[3], double dst[3]) { copy3(src, dst); }
void copy_ptdf(const double src[3], float dst[3]) { copy3(src, dst); }

void copy_real(const int* count, const float* src, float* dst)
{
    for (int i = 0; i < *count; ++i) dst[i] = src[i];
}

double cvdot(const float a[3], const float b[3]) { return dot3(a, b); }
double dvdot(const double a[3], const double b[3]) { return dot3(a, b); }
void eco_vec_sub(const float a[3], const float b[3], float out[3]) { sub3(a, b, out); }
void eco_vec_subfd(const float a[3], const float b[3], double out[3]) { sub3(a, b, out); }
void d_vec_sub(const double a[3], const double b[3], double out[3]) { sub3(a, b, out); }
void v_scal(double s, const float v[3], float out[3]) { scal3(s, v, out); }
void vscal(const float* s, const float v[3], float out[3]) { scal3(*s, v, out); }
void d_v_scal(double s, const double v[3], double out[3]) { scal3(s, v, out); }

void vxw(const float a[3], const float b[3], float out[3])
{
    double c[3];
    cross3(a, b, c);
    copy3(c, out);
}

void vxwu(const float a[3], const float b[3], float out[3], int* status)
{
    double c[3];
    cross3(a, b, c);
    const double l2 = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    if (l2 > 1e-10) {
        const double l = std::sqrt(l2);
        for (double& v : c) v /= l;
        *status = 0;
    } else {
        *status = -1;
    }
    copy3(c, out);
}

void vunit(const float src[3], float dst[3], int* status)
{
    const double l2 = dot3(src, src);
    if (!(l2 > 1e-10)) {
        *status = -1;
        return;
    }
    const double l = std::sqrt(l2);
    const double x = src[0] / l, y = src[1] / l, z = src[2] / l;
    dst[0] = float(x), dst[1] = float(y), dst[2] = float(z);
    *status = 0;
}

void eco3_vect_n_mod(const float a[3], const float b[3], float* mod, float unit[3])
{
    *mod = float(vectNMod(a, b, unit));
}

double d_vect_n_mod(const double a[3], const double b[3], double unit[3]) { return vectNMod(a, b, unit); }

void eco3_dis_frm_line_n(const float dir[3], const float base[3], const float p[3], float perp[3], float* dist,
                         float* t)
{
    double d[3];
    sub3(p, base, d);
    const double tt = d[0] * dir[0] + d[1] * dir[1] + d[2] * dir[2];
    double q[3];
    for (int i = 0; i < 3; ++i) q[i] = d[i] - tt * dir[i];
    const double l = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    for (int i = 0; i < 3; ++i) perp[i] = l < 0.001 ? 0.0f : float(q[i] / l);
    *dist = float(l);
    *t = float(tt);
}

void r3r4(const float src[4], float dst[4])
{
    const double w = src[3];
    const double x = src[0] * w, y = src[1] * w, z = src[2] * w;
    dst[0] = float(x), dst[1] = float(y), dst[2] = float(z);
}

void r4r3(const float src[4], float dst[3])
{
    const double w = src[3];
    const double x = src[0] / w, y = src[1] / w, z = src[2] / w;
    dst[0] = float(x), dst[1] = float(y), dst[2] = float(z);
}

void r4r3fd(const float src[4], double dst[3])
{
    const double r = 1.0 / double(src[3]);
    for (int i = 0; i < 3; ++i) dst[i] = src[i] * r;
}

void rc1r4r3(int dim, const float src[4], float dst[3])
{
    if (dim == 4)
        r4r3(src, dst);
    else
        copy3(src, dst);
}

void rcr4r3(const int* n, const int* dim, const float (*src)[4], float (*dst)[3])
{
    for (int i = 0; i < *n; ++i) rc1r4r3(*dim, src[i], dst[i]);
}

void eco3_matxvet(const float m[16], const float p[3], float out[3]) { matxvet(m, p, out); }
void eco3_matxvetd(const double m[16], const double p[3], double out[3]) { matxvet(m, p, out); }

void eco_build_mar(const float x[3], const float y[3], const float z[3], const float o[3], float m[16])
{
    buildMar(x, y, z, o, m);
}

void eco_build_mard(const double x[3], const double y[3], const double z[3], const double o[3], double m[16])
{
    buildMar(x, y, z, o, m);
}

float* eco_build_mar_inv(const float x[3], const float y[3], const float z[3], const float o[3], float m[16])
{
    for (int i = 0; i < 3; ++i) {
        m[i] = x[i];
        m[4 + i] = y[i];
        m[8 + i] = z[i];
        m[12 + i] = o[i];
    }
    m[3] = m[7] = m[11] = 0;
    m[15] = 1;
    return m;
}

void eco_rot_vect(const float axis[3], const float v[3], const float* angle, float out[3])
{
    rotVect(axis, v, *angle, out);
}

void eco_rot_vect_d(const double axis[3], const double v[3], double angle, double out[3])
{
    rotVect(axis, v, angle, out);
}

void eco_check_arc_angs(float* start, float* end, int* status)
{
    float s = *start, e = *end;
    if (e < s) {
        if (e < 0)
            e += 360;
        else
            s -= 360;
    }
    if (e - s < -360) {
        *status = -1;
        return;
    }
    if (e - s < 0.0001f) {
        if (s > 0)
            s -= 360;
        else
            e += 360;
    }
    const float d = std::fabs(e - s);
    if (d > 360)
        e = s + 360;
    else if (d < 0.0001f) {
        *status = -2;
        return;
    }
    *start = s;
    *end = e;
    *status = 0;
}
