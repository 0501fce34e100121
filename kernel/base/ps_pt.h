// Records of the projection of a point onto a surface: the point-on-surface
// record PSPt (parameter point and foot), the tangent frame SrfUVN and the
// projection modes.
#pragma once

#include <cstdint>

#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect3d.h"

class ParamSrf;

enum PSMode : std::int32_t {
    psmDomain = 0,   // orthogonal, the foot inside the (trimmed) domain
    psmExtended = 1, // orthogonal, on the extended surface
    psmDirBehind = 2,
    psmDirFirstHit = 3,
};

// A parameter point of a surface and the surface point there.
struct PSPt {
    PSPt() = default;
    explicit PSPt(const ParamSrf* s) : uv(s) {}
    // Never equal: records are compared member by member where needed.
    int operator==(const PSPt&) const { return 0; }
    int operator!=(const PSPt&) const { return 0; }

    PtUV uv;
    Pt3d pt;
};

// The tangent frame at a surface point.
struct SrfUVN {
    Vect3d su{0.0, 0.0, 0.0};
    Vect3d sv{0.0, 0.0, 0.0};
    Vers3d n;
};
