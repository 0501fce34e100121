// Builders of new control-point (NURBS) curves, for the conversions to NURBS
// (the virtual convToNurbs of the curve interfaces) to return.
#pragma once

#include "containers/array.h"
#include "kernel/base/status.h"

class CPntCv2d;
class CPntCv3d;
class Pt2d;
class Pt3d;

// A new control-point curve of the degree over the control points, compact
// knots (n + degree - 1 values) and weights (null: polynomial), with the
// error err, owned by the caller; null with st set when it cannot be made.
CPntCv3d* gkNewCPntCv3d(short degree, const Array<Pt3d>& pts, const Array<double>& knots, const Array<double>* w,
                        double err, Status& st);
CPntCv2d* gkNewCPntCv2d(short degree, const Array<Pt2d>& pts, const Array<double>& knots, const Array<double>* w,
                        double err, Status& st);
// The curve through the two points of degree 1 whose knots the curve
// chooses itself.
CPntCv2d* gkNewCPntCv2d(const Array<Pt2d>& pts, Status& st);
