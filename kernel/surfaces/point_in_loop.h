// Where a point lies against a closed loop: inside, on the border or
// outside. A parameter-plane point is tested against a loop of UV curves by
// counting the crossings of an axis-parallel ray; a planar point against a
// loop of 2D curves by adding up the angle the loop sweeps around it.
#pragma once

#include <cstdint>

#include "kernel/base/status.h"

class PtUV;
class Pt2d;
class LoopUV;
class Loop2d;
class ParamCvUV;
class ParamCv2d;
class Vect2d;
class Vers2d;
struct CC2Pt;
template <class T> class PList;
template <class T> class List;

// A point's place on a border curve.
struct UVOnData {
    double t = 0.0;           // parameter of the point on the curve
    std::int32_t end = 0;     // 0 not at an end, 1 at the first end, 2 at the second
    std::int16_t loop = 0;    // loop of the trimmed domain (0 the outer border)
    std::int16_t cv = 0;      // curve within that loop
};

// Why a point is outside (kept in the storage of UVOnData).
struct UVOutData {
    std::int32_t outCase;     // 0 by the crossing count, 1 outside the box, 2 in a hole
    std::int16_t holeLoop;    // the hole's loop, with outCase 2
};

// Answer of a point test.
enum UVPos : std::int32_t { uvInside = 0, uvOnBorder = 1, uvOutside = 2 };

struct UVInData {
    std::int32_t pos = uvInside;
    union {
        UVOnData on;
        UVOutData out;
    };
    UVInData() : on() {}
    UVInData(const UVInData& o) : pos(o.pos), on(o.on) {}
    UVInData& operator=(const UVInData& o)
    {
        pos = o.pos;
        on = o.on;
        return *this;
    }
    // Outside with its reason (and hole); the rest of the storage is kept.
    void setOut(std::int32_t why)
    {
        pos = uvOutside;
        out.outCase = why;
    }
    void setOut(std::int32_t why, std::int16_t hole)
    {
        setOut(why);
        out.holeLoop = hole;
    }
};

// The contact step of the line/curve intersection (intLnCvContact), set at
// start-up; the crossing count tests tangential roots with it.
extern Status (*gkIntLnCvContactFun)(const Pt2d& L, const Vers2d& D, const ParamCv2d& cv, const Pt2d& Q,
                                     const Vect2d& T, const Vect2d& S, List<CC2Pt>& pts);

// The point against a closed loop of UV curves: 0 with the answer in d;
// when none of the four ray directions can be settled the curves are asked
// whether the point lies on them, then the winding angle decides; 4000
// only when that angle puts the point on the border and no curve confirms
// it (d then says outside), 20017 when a curve could not be evaluated. On the border
// the record names the curve (cv), its parameter and the end flag; the loop
// index is left to the caller.
Status gkTestPtInLoop(const PtUV& p, const LoopUV& loop, UVInData& d);
// The same for a list of curves forming a closed loop.
Status gkTestPtInLoop(const PtUV& p, const PList<ParamCvUV*>& loop, UVInData& d);

// Completes the on-border record of a point known to lie on the curve: end
// 1 (t the start parameter) or 2 (t the end parameter) when the point
// coincides with that end, else end 0 with t untouched.
void gkIsPtOnCvEnd(const ParamCvUV& cv, const PtUV& p, UVOnData& on);

// The planar point against a loop of 2D curves by winding angle: sets pos
// (0 inside, 1 on, 2 outside) and, only when the point lies outside the
// loop's box, outCase 1. Always 0.
Status gkTestPtInLoop(const Pt2d& p, const Loop2d& loop, UVInData& d);

// Codes of the per-curve crossing counter of the ray test.
enum RayCode : std::int32_t {
    rayCounted = 0,       // crossings counted (possibly none)
    rayUnsettled = 11000, // this ray cannot be settled: try the next direction
    rayAlongLine = 11001, // the curve lies along the ray's line away from the point
    rayNoCrossing = 11002,// no crossing; the point may still lie on the curve
    rayOnCurve = 11003,   // the point lies on the curve
};

// The per-curve counter of the ray test (exposed for tests): the curve, the
// point with its tolerance, the ray's span [a, b] along its axis, the
// direction code (0 -u, 1 +u, 2 -v, 3 +v); outputs the parameter and foot
// of the curve point nearest the point, the vertex state (read as the
// previous curve's, written as this curve's: -2 none yet, -1 ends on the
// ray, 0 neither, 1 starts on it) and the number of crossings.
Status countRayCrossings(const ParamCv2d& cv, const Pt2d& p, double a, double b, int d, double& t, Pt2d& foot,
                         int& state, int& crossings);

// Bounds of a curve over [ta, tb] for the winding test: K an upper bound of
// its curvature, S of its speed.
void cvBounds(int kind, const ParamCv2d& cv, double ta, double tb, double& K, double& S);
