#include "kernel/curves/cv_in_box.h"

#include "containers/list.h"
#include "kernel/base/box.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/curves/line2d.h"
#include "kernel/geom/cc_entry.h"
#include "kernel/geom/param_cv_uv.h"

int gkIsCvInBox(const ParamCvUV& c, const Box2d& b)
{
    const double tol = c.error();
    switch (boxCompare(b, c.bBox(), tol, tol)) {
    case gcDisjoint: return 0;
    case gcContains:
    case gcContainsTouch:
    case gcEqual: return 1;
    default: break;
    }
    const double t0 = c.t0(), t1 = c.t1();
    for (int i = 0; i <= 4; ++i) {
        PtUV p;
        if (c.eval(t0 + i * (t1 - t0) / 4.0, p) != stOk) return 0;
        p.error(c.error());
        if (!isPtInBox(b, p)) return 0;
    }
    const Pt2d corner[5] = {Pt2d(b.u0(), b.v0()), Pt2d(b.u1(), b.v0()), Pt2d(b.u1(), b.v1()), Pt2d(b.u0(), b.v1()),
                            Pt2d(b.u0(), b.v0())};
    for (int k = 0; k < 4; ++k) {
        auto* side = new ParamCvUV(new Line2d(corner[k], corner[k + 1], Zoda::epsP, 0.0), c.srf(), 0.0);
        side->addUse();
        List<CCUVPt> pts;
        bool crosses = false;
        if (ccInters(*side, c, 1, pts) == stOk)
            for (int i = 0; i < pts.length() && !crosses; ++i)
                if (pts[i].fl == 0 && c.isTIn(pts[i].u[1], pts[i].pt) == ttInside) crosses = true;
        What::deleteObj(side);
        if (crosses) return 0;
    }
    return 1;
}
