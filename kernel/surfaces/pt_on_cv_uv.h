// The on-curve decision for points of a surface's parameter plane.
#pragma once

class PtUV;
class ParamCvUV;

// 1 when P, with its foot Q at the parameter t, lies on the UV curve: P and
// Q coincide on the surface within the larger of P's and the curve's errors
// and, when bounded is set, t lies in the curve's domain or at one of its
// ends (tested between points on the surface).
int gkIsPtOnCvUV(const PtUV& P, const ParamCvUV& cv, int bounded, PtUV& Q, double& t);

class Pt3d;

// Whether P lies on the UV curve at the foot already found (parameter t):
// 1 when P and the foot coincide and t lies in the curve's domain (or at an
// end); otherwise decided in space, on the curve's 3D image, when P is near
// (closer than 30 times the tolerance) and its offset runs along the curve.
// P3 is P's 3D point, evaluated here when *pending is set (which is then
// cleared). With update set, an acceptance in space moves t and the foot to
// the point found there.
int onCvUVIn3d(const PtUV& P, const ParamCvUV& cv, double& t, PtUV& foot, Pt3d& P3, int* pending, int update);
