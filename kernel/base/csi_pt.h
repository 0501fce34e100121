// A curve/surface intersection point: the parameter point and the 3D point
// (the PSPt part), the curve parameter and the kind of the point (0 a
// crossing, 1 a touch, 2 and 3 the first and last point of a piece lying on
// the surface). Plane sections of curves, projections and the surface/
// surface code use the same record.
#pragma once

#include <iosfwd>

#include "kernel/base/ps_pt.h"

class CSIPt : public PSPt {
public:
    CSIPt() = default;
    explicit CSIPt(const ParamSrf* s) : PSPt(s) {}
    CSIPt(const CSIPt&) = default;
    CSIPt& operator=(const CSIPt& o)
    {
        pt = o.pt;
        t = o.t;
        uv = o.uv;
        fl = o.fl;
        return *this;
    }

    // Copies the 3D point and the parameter point; t and the kind stay.
    void copyPSPt(const PSPt& p)
    {
        pt = p.pt;
        uv = p.uv;
    }
    void setDisc(int k) { fl = k; }
    int isDisc() const { return fl != 0; }
    // Records are never equal as a whole (callers compare members); the
    // inequality is the negation of the equality, so any two points differ.
    int operator==(const CSIPt&) const { return 0; }
    int operator!=(const CSIPt& o) const { return !(*this == o); }

    double t = 0.0;
    int fl = 0;
};

// "pt =", "t =", "uv =", "fl =" lines.
std::ostream& operator<<(std::ostream& os, const CSIPt& p);
