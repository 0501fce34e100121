// Curve/curve intersection records: the point, the parameters on the first
// and the second curve of the pair (u[0], u[1], in the caller's order) and
// the kind fl: 0 crossing, 1 tangency, 2 the start and 3 the end of a
// stretch where the curves overlap (a 2 is always followed by its 3).
#pragma once

#include <cstdint>
#include <iosfwd>

#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"

class ParamSrf;

// Kind of an intersection record.
enum CCPtKind : std::int32_t {
    ccCrossing = 0,     // a simple crossing
    ccTangent = 1,      // the tangents are parallel within the angular tolerance
    ccOverlapStart = 2, // start of a stretch where the curves overlap
    ccOverlapEnd = 3,   // end of that stretch (always follows its start)
};

// The record over its point type; u is left unset: whoever fills a record
// writes it.
template <class P>
struct CCPtRec {
    CCPtRec() : fl(0) {}
    // Only so that lists can hold records: always 0.
    int operator==(const CCPtRec&) const { return 0; }
    int operator!=(const CCPtRec&) const { return 0; }

    P pt;
    double u[2];
    std::int32_t fl;
};

struct CC2Pt : CCPtRec<Pt2d> {};

struct CC3Pt : CCPtRec<Pt3d> {};

struct CCUVPt : CCPtRec<PtUV> {
    CCUVPt() = default;
    // The 2D record's point on the surface s with the model-space error err.
    CCUVPt(const CC2Pt& p, const ParamSrf* s, double err)
    {
        pt = PtUV(p.pt, s, err);
        u[0] = p.u[0];
        u[1] = p.u[1];
        fl = p.fl;
    }
};

// "pt =", "u[0] =", "u[1] =", "fl =" with the values, one per line.
std::ostream& operator<<(std::ostream& os, const CC2Pt& p);
std::ostream& operator<<(std::ostream& os, const CC3Pt& p);
std::ostream& operator<<(std::ostream& os, const CCUVPt& p);
