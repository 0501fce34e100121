#include "kernel/base/plane_projector.h"

#include <cmath>

#include "kernel/base/plane_data.h"
#include "kernel/base/vect_utils.h"

PlaneProjector::PlaneProjector(const PlaneData& plane) : kind_(0)
{
    const double e = 2.220446049250313e-12;
    if (std::fabs(1.0 - std::fabs(plane.z)) < e)
        kind_ = 1;
    else if (std::fabs(1.0 - std::fabs(plane.x)) < e)
        kind_ = 2;
    else if (std::fabs(1.0 - std::fabs(plane.y)) < e)
        kind_ = 3;
    else {
        orig_ = Pt3d(-plane.d * plane.x, -plane.d * plane.y, -plane.d * plane.z, plane.error());
        gk_ref_on_pl(plane.normal(), u_, v_);
    }
}

Pt2d PlaneProjector::proj(const Pt3d& p) const
{
    switch (kind_) {
    case 1:
        return Pt2d(p.x, p.y, p.error());
    case 2:
        return Pt2d(p.y, p.z, p.error());
    case 3:
        return Pt2d(p.z, p.x, p.error());
    default: {
        Vect3d w = p - orig_;
        return Pt2d(dot(w, u_), dot(w, v_), p.error());
    }
    }
}

Vect2d PlaneProjector::proj(const Vect3d& v) const
{
    switch (kind_) {
    case 1:
        return Vect2d(v.x, v.y);
    case 2:
        return Vect2d(v.y, v.z);
    case 3:
        return Vect2d(v.z, v.x);
    default:
        return Vect2d(dot(v, u_), dot(v, v_));
    }
}

Box2d PlaneProjector::proj(const Box3d& b) const
{
    switch (kind_) {
    case 1:
        return Box2d(b.x0(), b.x1(), b.y0(), b.y1());
    case 2:
        return Box2d(b.y0(), b.y1(), b.z0(), b.z1());
    case 3:
        return Box2d(b.z0(), b.z1(), b.x0(), b.x1());
    default:
        break;
    }
    Box2d r;
    if (b.isEmpty()) return r;
    if (b.isInf()) {
        r.setInf();
        return r;
    }
    for (int i = 0; i < 8; ++i) {
        Vect3d c((i & 1) ? b.x1() : b.x0(), (i & 2) ? b.y1() : b.y0(), (i & 4) ? b.z1() : b.z0());
        Vect3d w = c - Vect3d(orig_);
        r.sum(LtPt2d(dot(w, u_), dot(w, v_)));
    }
    return r;
}
