// Line/curve intersection in the plane: the sampling core for planar
// curves seen through LtCv2d (its 2D and UV instances are declared in
// line_curve_inters.h), the drivers for 2D and planar curves, the tangency
// marking and the ordering of the records along the line.
#pragma once

#include "kernel/solvers/line_curve_inters.h"

class LtCv2d;
class Vect2d;

// Bisection of [a, b] where g (a callable g(t, value) -> bool, false when the
// curve cannot be evaluated) changes sign, ga its value at a: the root to
// about 1e-15 relative, or false on a failed evaluation.
template <class G>
bool bisectSignChange(double a, double b, double ga, const G& g, double& root)
{
    for (int k = 0; k < 80 && b - a > 1e-15 * ((a < 0.0 ? -a : a) + 1.0); ++k) {
        const double m = 0.5 * (a + b);
        double gm;
        if (!g(m, gm))
            return false;
        if ((gm > 0.0) == (ga > 0.0)) {
            a = m;
            ga = gm;
        } else {
            b = m;
        }
    }
    root = 0.5 * (a + b);
    return true;
}

// The sampling core for a planar curve seen as a 2D curve.
Status intLnCvCore(const Pt2d& P0, const Vers2d& D, double len, const LtCv2d& cv, int lineSlot, int mode,
                   int strictFoot, double tol, List<CC2Pt>& out, int& nearMiss);
// The UV core with an explicit tolerance in the parameter plane.
Status intLnCvCore(const PtUV& P0, const Vers2d& D, double len, const ParamCvUV& cv, int lineSlot, int mode,
                   int strictFoot, double tol, List<CCUVPt>& out, int& nearMiss);

// The line P0 + s D (s in [0, len] when bounded) against a 2D curve or a
// planar curve: the tolerance is the larger of P0's and the curve's errors;
// tangencies are marked (kind 1) and a second crossing is looked for next to
// a near miss. 0 with records appended, else the core's 10005.
Status intLnCv2d(const Pt2d& P0, const Vers2d& D, double len, const ParamCv2d& cv, int lineSlot, int bounded,
                 List<CC2Pt>& out);
Status intLnCvPlanar(const Pt2d& P0, const Vers2d& D, double len, const LtCv2d& cv, int lineSlot, int bounded,
                     List<CC2Pt>& out);

// Kind 1 for the crossing and touching records whose curve tangent is
// parallel to D within the angular tolerance of tol and the curvature.
void markLnCvTangents(const Vers2d& D, const ParamCv2d& cv, int lineSlot, double tol, List<CC2Pt>& l);

// With the line in slot 0: the records ordered by the line parameter, each
// overlap pair (kinds 2, 3) kept together and in order.
void sortLnCvInters(int lineSlot, List<CC2Pt>& l);
void sortLnCvInters(int lineSlot, List<CCUVPt>& l);
void sortLnCvInters(int lineSlot, List<CC3Pt>& l);

// The tangency marking of parameter-plane records (kind 1 where the curve's
// tangent is parallel to D within the angular tolerance), from record from
// on; T and TT receive the derivatives at the last record examined.
void markLnCvTangentsUV(const Vers2d& D, const ParamCvUV& cv, int lineSlot, List<CCUVPt>& l, int from, Vect2d& T,
                        Vect2d& TT);
// A second crossing next to the last record when it came from a near miss.
Status refineLnCvTangent(const PtUV& P0, const Vers2d& D, double len, const ParamCvUV& cv, int lineSlot,
                         int bounded, const Vect2d& T, const Vect2d& TT, List<CCUVPt>& l);
