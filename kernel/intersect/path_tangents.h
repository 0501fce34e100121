// Tangents of intersection paths: from the two surface normals, and at a
// point where the surfaces touch, the branch directions from their second
// derivatives.
#pragma once

#include "kernel/base/pt2d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/status.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"

class ParamSrf;

// 0 neither vector null, 1 only a, 2 only b, 3 both; null means shorter
// than (largest absolute component of both + 1) * 2^-20.
int SSIderNull(const Vect3d& a, const Vect3d& b);

// The unit tangent N0 x N1 at a point pair. 0; 20017 an evaluation failed;
// 20009 the normals are parallel (below 0.0001 when the two points are
// equal, else 0.01); 20020 nearly parallel at equal points (the tangent is
// set).
Status SSInormTang(const ParamSrf& s0, const ParamSrf& s1, const Pt2d& uv0, const Pt2d& uv1, Vect3d& n0, Vect3d& n1,
                   Vers3d& tan);

// The tangent including the touching case; ref (in/out) is the reference
// direction, brought into the tangent plane. 0; 20007 degenerate
// derivatives or a failed evaluation; 10000 touching without a branch (the
// tangent is the reference); 20009 touching with a branch tangent.
Status SSItangAt(const ParamSrf& s0, const ParamSrf& s1, const PtUV& uv0, const PtUV& uv1, const Vect3d (*ders)[2],
                 Vect3d& ref, Vect3d& n0, Vect3d& n1, Vers3d& tan);

// The branch directions (in surface 0's parameter plane) at a point where
// the surfaces touch: n of them in d1, d2. 0; 20025 a direction from a
// slightly or clearly negative discriminant; 20003 a null derivative or a
// singular system; 10000 no direction can be told.
__attribute__((visibility("default"))) Status SSITangCore(const Vect3d (*ders)[2], const Vect3d* suu,
                                                          const Vect3d* svv, const Vect3d* suv, const Vers3d* normals,
                                                          int& n, Vers2d& d1, Vers2d& d2);
