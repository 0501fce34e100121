#include "ui/views/work_plane.h"

#include "ui/views/quad_view.h"
#include "ui/views/view_data.h"
#include "ui/views/view_params.h"

#include <cmath>
#include <cstring>

namespace {
void cross(const double a[3], const double b[3], double out[3])
{
    const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, r, sizeof r);
}

double dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void normalise(double v[3])
{
    const double l = std::sqrt(dot(v, v));
    if (l > 0)
        for (int i = 0; i < 3; ++i)
            v[i] /= l;
}
} // namespace

void yr_frame_identity(double m[12])
{
    static const double id[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(m, id, sizeof id);
}

void yr_frame_vector_to_world(const double m[12], const double l[3], double w[3])
{
    const double r[3] = {m[0] * l[0] + m[3] * l[1] + m[6] * l[2], m[1] * l[0] + m[4] * l[1] + m[7] * l[2],
                         m[2] * l[0] + m[5] * l[1] + m[8] * l[2]};
    std::memcpy(w, r, sizeof r);
}

void yr_frame_point_to_world(const double m[12], const double l[3], double w[3])
{
    yr_frame_vector_to_world(m, l, w);
    for (int i = 0; i < 3; ++i)
        w[i] += m[9 + i];
}

void yr_frame_vector_to_local(const double m[12], const double w[3], double l[3])
{
    const double r[3] = {dot(m, w), dot(m + 3, w), dot(m + 6, w)};
    std::memcpy(l, r, sizeof r);
}

void yr_frame_point_to_local(const double m[12], const double w[3], double l[3])
{
    // The inverse of a rigid frame: transposed axes, translation
    // -(origin . axis i).
    double inv[4][4] = {};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            inv[i][j] = m[3 * i + j];
        inv[i][3] = -dot(m + 9, m + 3 * i);
    }
    inv[3][3] = 1;
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = inv[i][0] * w[0] + inv[i][1] * w[1] + inv[i][2] * w[2] + inv[i][3];
    std::memcpy(l, r, sizeof r);
}

void yr_frame_compose(const double a[12], const double b[12], double out[12])
{
    double r[12];
    for (int k = 0; k < 3; ++k)
        yr_frame_vector_to_world(a, b + 3 * k, r + 3 * k);
    yr_frame_point_to_world(a, b + 9, r + 9);
    std::memcpy(out, r, sizeof r);
}

void yr_frame_compose_rev(const double b[12], const double a[12], double out[12])
{
    yr_frame_compose(a, b, out);
}

void yr_frame_compose_rev_ortho(const double b[12], const double a[12], double out[12])
{
    yr_frame_compose(a, b, out);
    yr_frame_orthonormalise(out);
}

void yr_frame_orthonormalise(double m[12])
{
    for (int k = 0; k < 3; ++k)
        normalise(m + 3 * k);
    const double xz = dot(m, m + 6);
    for (int i = 0; i < 3; ++i)
        m[i] -= xz * m[6 + i];
    normalise(m);
    cross(m + 6, m, m + 3);
}

void yr_frame_to_floats(const double m[12], float f[12])
{
    for (int i = 0; i < 12; ++i)
        f[i] = static_cast<float>(m[i]);
}

void yr_frame_from_floats(const float f[12], double m[12])
{
    for (int i = 0; i < 12; ++i)
        m[i] = f[i];
}

void yr_work_plane_get_matrix(double m[12])
{
    // While quad mode is active the plane saved when it began stands.
    const YrQuadView& q = yr_quad_view();
    std::memcpy(m, q.subscription ? q.savedPlane : yr_view_common().work_plane, 12 * sizeof(double));
}

void yr_work_plane_set_matrix(const double m[12])
{
    YrViewCommon& vc = yr_view_common();
    std::memcpy(vc.work_plane, m, sizeof vc.work_plane);
    yr_frame_to_floats(m, vc.work_plane_f);
}

void yr_work_plane_principal(int slot, double first[3], double second[3], double normal[3])
{
    double m[12];
    yr_work_plane_get_matrix(m);
    switch (viewIntParam("PPLANE")) {
    case 1:
        std::memcpy(first, m + 6, 3 * sizeof(double));
        std::memcpy(second, m, 3 * sizeof(double));
        break;
    case 2:
        std::memcpy(first, m + 3, 3 * sizeof(double));
        std::memcpy(second, m + 6, 3 * sizeof(double));
        break;
    case 3:
        if (slot >= 0 && slot <= 4) {
            const YrViewCommon& vc = yr_view_common();
            const double up[3] = {vc.v_up[slot][0], vc.v_up[slot][1], vc.v_up[slot][2]};
            const double n[3] = {vc.v_normal[slot][0], vc.v_normal[slot][1], vc.v_normal[slot][2]};
            cross(up, n, first);
            std::memcpy(second, up, sizeof up);
            break;
        }
        [[fallthrough]];
    default:
        std::memcpy(first, m, 3 * sizeof(double));
        std::memcpy(second, m + 3, 3 * sizeof(double));
        break;
    }
    cross(first, second, normal);
}
