// A bounded ray in the parameter plane against a parameter-plane curve.
#pragma once

#include "kernel/base/status.h"

class ParamCvUV;
class PtUV;
class Vers2d;
struct CCUVPt;

// The first crossing, along the ray start + s dir with s in [0, len], of
// the curve within its interval: 0 with out filled (u[0] the ray parameter,
// u[1] the curve parameter), 10005 when the ray does not meet the curve.
int intRayCvUV(const PtUV& start, const Vers2d& dir, double len, const ParamCvUV& cv, CCUVPt& out);
