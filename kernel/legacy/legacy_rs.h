// Layer legacy: rational-surface routines of the older single-precision
// library. A surface is passed as the parameter group of each direction
// (degree, cont, narc, njoint, joints, n, knots: the U group for the first
// direction, then the V group), dim and a net float[100][100][4] indexed
// [v index][u index]. Statuses as for the curve routines (legacy_rc.h).
#pragma once

#include "kernel/legacy/legacy_rc.h"

#define KV_LEGACY_GROUP(s)                                                                                        \
    int *degree##s, int *cont##s, int *narc##s, int *njoint##s, int *joints##s, int *n##s, float *knots##s

// Trims the net to [uA, uB] x [vA, vB] and renormalises both directions:
// rows (then columns) are trimmed like curves, a planar 2 x 2 patch by
// straight rows. A refused group or net gives 101; any failure leaves the
// groups and the net as they were.
KV_LEGACY_API void rsptrim(const float* uA, const float* vA, const float* uB, const float* vB, KV_LEGACY_GROUP(U),
                           KV_LEGACY_GROUP(V), const int* dim, float (*net)[100][4], int* status);
// Trims a two-point straight row to [t0, t1]: 110 for an interval shorter
// than 1e-5, -1 for a row shorter than the geometric tolerance.
KV_LEGACY_API void rslintrim(float (*points)[4], const int* dim, const float* t0, const float* t1, int* status);
// result 0 when the net is a planar 2 x 2 patch, else 1.
KV_LEGACY_API void rz_plane_ch(KV_LEGACY_GROUP(U), KV_LEGACY_GROUP(V), const int* dim, const float (*net)[100][4],
                               int* result);
// 1 when the 2 x 2 net is a parallelogram (equal weights for dim 4), else 0.
KV_LEGACY_API int eco3_check_parallelogram(const _surf_s* surface);
KV_LEGACY_API int eco3_check_parallelogram_net(int nU, int nV, int dim, const float (*net)[100][4]);

// Ruled net between the records a and b (made compatible by rc2build_s
// without trimming): U group from a, V the straight line, dim the larger
// one, row 0 a's points and row 1 b's. Returns 0, or the failure of making
// them compatible (then nothing is written, a and b as they were).
KV_LEGACY_API int rsrul2(_cur_s* a, _cur_s* b, KV_LEGACY_GROUP(U), KV_LEGACY_GROUP(V), int* dim,
                         float (*net)[100][4]);
// Revolved net: each profile point (rows, v) swept along the homogeneous
// unit arc (columns, u) about the axis after turning by startAngle: 0; -1
// when a radial direction is parallel to the axis; 101 for refused input.
KV_LEGACY_API void rsrev2(const int* degree, const int* cont, const int* narc, const int* njoint, const int* joints,
                          const int* n, const int* dim, const float* knots, const float (*points)[4],
                          const float* axisPoint, const float* axisDir, const float* startAngle, const int* arcNarc,
                          const int* arcNjoint, const int* arcJoints, const int* arcN, const float* arcKnots,
                          const float (*arcPoints)[4], float (*net)[100][4], int* status);
