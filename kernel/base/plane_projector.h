// Maps 3D points, vectors and boxes to 2D coordinates in a plane: the plane's
// own coordinate pair when it is a coordinate plane, else the components
// along two unit directions of the plane from a point of it.
#pragma once

#include "kernel/base/box.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"

class PlaneData;

class PlaneProjector {
public:
    explicit PlaneProjector(const PlaneData& plane);

    // The 2D point takes the 3D point's error.
    Pt2d proj(const Pt3d& p) const;
    Vect2d proj(const Vect3d& v) const;
    // The box of the chosen coordinate ranges, or the smallest box holding
    // the images of the eight corners. Empty and infinite boxes stay so.
    Box2d proj(const Box3d& b) const;

private:
    // 0 general, 1 xy, 2 yz, 3 zx.
    int kind_;
    Pt3d orig_;
    Vers3d u_, v_;
};
