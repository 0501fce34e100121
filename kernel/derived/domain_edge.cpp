#include "kernel/derived/domain_edge.h"

#include "kernel/base/box.h"
#include "kernel/base/pt2d.h"
#include "kernel/curves/line2d.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/geom/param_srf.h"

ParamCv3d* gkDomainEdgeOnSrf(const ParamSrf& s, int side)
{
    const Box2d b = s.domain();
    Pt2d a, e;
    switch (side) {
    case 0: a = Pt2d(b.u0(), b.v0()); e = Pt2d(b.u1(), b.v0()); break;
    case 1: a = Pt2d(b.u1(), b.v0()); e = Pt2d(b.u1(), b.v1()); break;
    case 2: a = Pt2d(b.u1(), b.v1()); e = Pt2d(b.u0(), b.v1()); break;
    default:
        if (side < 0) { a = Pt2d(b.u0(), b.v0()); e = Pt2d(b.u0(), b.v1()); }
        else { a = Pt2d(b.u0(), b.v1()); e = Pt2d(b.u0(), b.v0()); }
        break;
    }
    // The curve on the surface keeps its own copy of the line.
    const Line2d line(a, e, Zoda::epsP, 0.0);
    return new CvOnSrf(&line, &s);
}
