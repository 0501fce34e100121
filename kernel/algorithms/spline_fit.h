// Spline fitting of curves: a control-point curve that follows a given
// curve within a tolerance.
#pragma once

#include "kernel/base/status.h"

class ParamCv2d;
class ParamCv3d;
class CPntCv2d;
class CPntCv3d;

// A new control-point curve fitting cv within tol with at most maxPts
// control points (params, when given, the parameters to keep), or null.
// status 0, or 20044 for a result given with a warning; any other value is a
// failure. The caller owns the result.
CPntCv3d* fitCvBySpline(const ParamCv3d& cv, Status& status, double tol, int maxPts, int keepParam,
                        double* params, int a, int b);
CPntCv2d* fitCvBySpline(const ParamCv2d& cv, Status& status, double tol, int maxPts, int keepParam,
                        double* params, int a, int b);
