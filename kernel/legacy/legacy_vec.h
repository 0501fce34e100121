// Layer legacy: point and vector helpers of the older single-precision
// library. Points and vectors are 3 floats (or 3 doubles for the double
// twins, marked by a leading d_ or a trailing d; fd: float in, double out;
// df: double in, float out); homogeneous points are 4 floats
// (x w, y w, z w, w). Affine matrices are 16 values m0 ... m15 with the
// images of the axes in m0-m2, m4-m6, m8-m10 and the translation in m12-m14.
// Angles are in degrees. Distances and dot products come back as double;
// intermediate arithmetic is carried out in double and rounded when stored.
#pragma once

#define KV_LEGACY_API extern "C" __attribute__((visibility("default")))

KV_LEGACY_API double cdist3(const float a[3], const float b[3]);
KV_LEGACY_API double ddist3(const double a[3], const double b[3]);
KV_LEGACY_API void copy_pt(const float src[3], float dst[3]);
KV_LEGACY_API void copy_ptd(const double src[3], double dst[3]);
KV_LEGACY_API void copy_ptfd(const float src[3], double dst[3]);
KV_LEGACY_API void copy_ptdf(const double src[3], float dst[3]);
// Copies count floats; nothing for count <= 0.
KV_LEGACY_API void copy_real(const int* count, const float* src, float* dst);
KV_LEGACY_API double cvdot(const float a[3], const float b[3]);
KV_LEGACY_API double dvdot(const double a[3], const double b[3]);
KV_LEGACY_API void eco_vec_sub(const float a[3], const float b[3], float out[3]);
KV_LEGACY_API void eco_vec_subfd(const float a[3], const float b[3], double out[3]);
KV_LEGACY_API void d_vec_sub(const double a[3], const double b[3], double out[3]);
KV_LEGACY_API void v_scal(double s, const float v[3], float out[3]);
KV_LEGACY_API void vscal(const float* s, const float v[3], float out[3]);
KV_LEGACY_API void d_v_scal(double s, const double v[3], double out[3]);
KV_LEGACY_API void vxw(const float a[3], const float b[3], float out[3]);
// Unit cross product: status 0, or -1 when the product's squared length is
// at most 1e-10 (out then holds no usable vector).
KV_LEGACY_API void vxwu(const float a[3], const float b[3], float out[3], int* status);
// dst = src / |src|: status 0, or -1 (dst untouched) when the squared length
// is at most 1e-10. src and dst may be the same array.
KV_LEGACY_API void vunit(const float src[3], float dst[3], int* status);
// Unit vector from a to b and the distance; both zero when the squared
// distance is at most 1e-12.
KV_LEGACY_API void eco3_vect_n_mod(const float a[3], const float b[3], float* mod, float unit[3]);
KV_LEGACY_API double d_vect_n_mod(const double a[3], const double b[3], double unit[3]);
// Distance of p from the line base + t dir (dir a unit vector): the unit
// perpendicular from the line to p (zero when dist < 0.001), dist and t.
KV_LEGACY_API void eco3_dis_frm_line_n(const float dir[3], const float base[3], const float p[3], float perp[3],
                                       float* dist, float* t);
// dst.xyz = src.xyz * src.w; dst.w is not written (may run in place).
KV_LEGACY_API void r3r4(const float src[4], float dst[4]);
KV_LEGACY_API void r4r3(const float src[4], float dst[3]);
KV_LEGACY_API void r4r3fd(const float src[4], double dst[3]);
// Divides by w for dimension 4, else copies x, y, z.
KV_LEGACY_API void rc1r4r3(int dim, const float src[4], float dst[3]);
KV_LEGACY_API void rcr4r3(const int* n, const int* dim, const float (*src)[4], float (*dst)[3]);
KV_LEGACY_API void eco3_matxvet(const float m[16], const float p[3], float out[3]);
KV_LEGACY_API void eco3_matxvetd(const double m[16], const double p[3], double out[3]);
// World-to-frame matrix of the frame (o; x, y, z).
KV_LEGACY_API void eco_build_mar(const float x[3], const float y[3], const float z[3], const float o[3], float m[16]);
KV_LEGACY_API void eco_build_mard(const double x[3], const double y[3], const double z[3], const double o[3],
                                  double m[16]);
// Frame-to-world matrix of the same frame; returns m.
KV_LEGACY_API float* eco_build_mar_inv(const float x[3], const float y[3], const float z[3], const float o[3],
                                       float m[16]);
// Right-handed rotation of v about axis (used as given) by angle degrees.
KV_LEGACY_API void eco_rot_vect(const float axis[3], const float v[3], const float* angle, float out[3]);
KV_LEGACY_API void eco_rot_vect_d(const double axis[3], const double v[3], double angle, double out[3]);
// Normalises an arc's angles so that 0.0001 <= end - start <= 360: status
// 0, -1 when end - start < -360 (nothing changed), -2 for a zero-length arc.
KV_LEGACY_API void eco_check_arc_angs(float* start, float* end, int* status);
