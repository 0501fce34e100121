// Carrying a curve of one surface's parameter plane over to another surface,
// and the linear map of a parameter onto a UV curve's range.
#pragma once

#include "kernel/base/status.h"

class Interval;
class ParamCv3d;
class ParamCvUV;
class ParamSrf;

// A new curve (the caller's) in the parameter plane of to that traces the
// 3D image of cv on from: a side curve is rebuilt on to; any other curve is
// projected. 20005 when the image is degenerate (out untouched), 9000 when
// the projection gives other than one path, else the projection's failure.
Status reparametrize(const ParamCvUV* cv, const ParamSrf* from, const ParamSrf* to, ParamCvUV*& out, bool contCheck);

// x mapped linearly from [a, b] onto the curve's parameter range.
double paramOnCvUV(const Interval& ab, const ParamCvUV& cv, double x);

// The projection of a space curve along the normals of a surface (without a
// trimmed domain) as one UV curve: 0 with out set (the caller's), 9000 when
// the projection gives other than one path, or its failure.
Status gkProjCvOnSrfUV(const ParamCv3d& cv, const ParamSrf& srf, double tol, int contCheck, ParamCvUV*& out);
