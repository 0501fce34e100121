// Small fixtures of the parameter-plane tests: a plane whose parameters are
// its x and y over [0, 10]^2, straight UV curves and square loops on it.
#pragma once

#include "containers/plist.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/surfaces/uv_plim.h"

namespace uvfix {

// The plane z = 0 with u = x, v = y over [0, 10]^2 (one use held).
struct Plane10 {
    PlaneSrf* s;
    Plane10() : s(new PlaneSrf(Pt3d(0, 0, 0, 1e-9), Vect3d(10, 0, 0), Vect3d(0, 10, 0))) { s->addUse(); }
    ~Plane10() { What::deleteObj(s); }
    Plane10(const Plane10&) = delete;
    Plane10& operator=(const Plane10&) = delete;
};

// A new UV segment from a to b (no use taken).
inline ParamCvUV* seg(const ParamSrf* s, const Pt2d& a, const Pt2d& b)
{
    return new ParamCvUV(new Line2d(a, b, 1e-9, 0.0), s, 0.0);
}

// A new square loop, counter-clockwise or clockwise (no use taken).
inline LoopUV* squareLoop(const ParamSrf* s, double u0, double v0, double u1, double v1, bool ccw)
{
    Pt2d p[4] = {Pt2d(u0, v0), Pt2d(u1, v0), Pt2d(u1, v1), Pt2d(u0, v1)};
    PList<ParamCvUV*> l(8);
    for (int i = 0; i < 4; ++i) {
        if (ccw) l.append(seg(s, p[i], p[(i + 1) % 4]));
        else l.append(seg(s, p[(4 - i) % 4], p[(3 - i + 4) % 4]));
    }
    return new LoopUV(l);
}

// [0, 10]^2 minus [4, 6]^2 (no use taken).
inline UVPlim* squareWithHole(const ParamSrf* s)
{
    PList<LoopUV*> loops(8);
    loops.append(squareLoop(s, 0, 0, 10, 10, true));
    loops.append(squareLoop(s, 4, 4, 6, 6, false));
    return new UVPlim(loops);
}

} // namespace uvfix
