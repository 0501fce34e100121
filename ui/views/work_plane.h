// Frame matrices (x axis, y axis, z axis, origin as twelve doubles) and the
// helpers that move points and vectors between a frame and the world.
#pragma once

void yr_frame_identity(double m[12]);
void yr_frame_point_to_world(const double m[12], const double local[3], double world[3]);
void yr_frame_point_to_local(const double m[12], const double world[3], double local[3]);
void yr_frame_vector_to_world(const double m[12], const double local[3], double world[3]);
void yr_frame_vector_to_local(const double m[12], const double world[3], double local[3]);
// out = a applied after b.
void yr_frame_compose(const double a[12], const double b[12], double out[12]);
// The same with the arguments in the opposite order: out = a after b.
void yr_frame_compose_rev(const double b[12], const double a[12], double out[12]);
// As yr_frame_compose_rev, then re-orthonormalised.
void yr_frame_compose_rev_ortho(const double b[12], const double a[12], double out[12]);
void yr_frame_orthonormalise(double m[12]);
void yr_frame_to_floats(const double m[12], float f[12]);
void yr_frame_from_floats(const float f[12], double m[12]);

// The work plane of the current work area (twelve doubles); while quad
// mode is active, the plane saved when it began.
void yr_work_plane_get_matrix(double m[12]);
// Sets the work plane and its single-precision copy.
void yr_work_plane_set_matrix(const double m[12]);
// The principal plane chosen by PPLANE for a slot (0-4): two axes and
// their cross product.
void yr_work_plane_principal(int slot, double first[3], double second[3], double normal[3]);
