// The on-curve decision for points of a surface's parameter plane.
#pragma once

class PtUV;
class ParamCvUV;

// 1 when P, with its foot Q at the parameter t, lies on the UV curve: P and
// Q coincide on the surface within the larger of P's and the curve's errors
// and, when bounded is set, t lies in the curve's domain or at one of its
// ends (tested between points on the surface).
int gkIsPtOnCvUV(const PtUV& P, const ParamCvUV& cv, int bounded, PtUV& Q, double& t);
