// Matrix and status helpers of the procedural layer: a 12-number frame to a
// rigid motion and back, kernel statuses to core error codes, and a bounded
// plane covering a box.
#pragma once

#include "kernel/base/status.h"

class Mot3d;
class PlaneData;
class Box3d;
class PlaneSrf;
class Vect3d;

// x axis, y axis, z axis, origin. The motion keeps the z axis, takes the x
// axis made perpendicular to it and y = z x x; the matrix's y axis is not
// used. 0; stZeroVector for a zero x or z axis and stParallel for an x axis
// along z, out unchanged.
int yrMatToMot(const float m[12], Mot3d& out);
int yrMatToMot(const double m[12], Mot3d& out);
int motToFloatMat(const Mot3d& mot, float out[12]);

// The core error code of a kernel status (65549 for any status without one).
int yrgkStatus(Status s);

// A plane surface on plane covering the box's corners (projected along dir
// when given), widened by 5% of the larger range on every side. With check,
// a box wholly on one side of the plane gives 10011 or 10012. A corner that
// cannot be projected gives its status; a surface that cannot be made (no
// memory, or a box that covers no area on the plane) a failure; out is then
// not written.
Status yrPlaneProjBox(const PlaneData& plane, const Box3d& box, PlaneSrf** out, const Vect3d* dir, int check);
