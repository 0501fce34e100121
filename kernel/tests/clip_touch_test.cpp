// Segments clipped to a trimmed domain whose border is curved: a segment
// tangent to an arc of the border touches it and stays on its side, it does
// not cross.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/plist.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/surfaces/clip.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/surfaces/uv_plim.h"

namespace {

// [0, 100]^2 trimmed to the lower half disc of centre (50, 50), radius 20:
// the arc from pi to 2 pi, then the diameter back from (70, 50) to (30, 50).
struct HalfDisc {
    PlaneSrf* s;
    HalfDisc() : s(new PlaneSrf(Pt3d(0, 0, 0, 1e-9), Vect3d(100, 0, 0), Vect3d(0, 100, 0)))
    {
        s->addUse();
        PList<ParamCvUV*> cv(4);
        cv.append(new ParamCvUV(new Arc2d(Pt2d(50, 50), 20, Vers2d(1, 0), 0, M_PI, 2 * M_PI, 1e-12), s, 0.0));
        cv.append(new ParamCvUV(new Line2d(Pt2d(70, 50), Pt2d(30, 50), 1e-9, 0.0), s, 0.0));
        PList<LoopUV*> loops(2);
        loops.append(new LoopUV(cv));
        s->plim(new UVPlim(loops));
    }
    ~HalfDisc() { What::deleteObj(s); }
    HalfDisc(const HalfDisc&) = delete;
    HalfDisc& operator=(const HalfDisc&) = delete;
};

} // namespace

TEST(ClipTouch, SegmentTangentToArcBorderStaysOutside)
{
    HalfDisc d;
    List<CPlimIPt> pts;
    // Tangent below the disc: one touching point at (50, 30), outside throughout.
    const Status st = gkClipLnPlim(PtUV(40, 30, d.s, 1e-9), PtUV(60, 30, d.s, 1e-9), pts);
    EXPECT_EQ(st, stClipOutside);
    ASSERT_EQ(pts.length(), 1);
    EXPECT_EQ(pts[0].ccp.fl, 1);
    EXPECT_NEAR(pts[0].ccp.pt.u(), 50.0, 1e-6);
    EXPECT_NEAR(pts[0].ccp.pt.v(), 30.0, 1e-6);
    // The same in the other direction.
    EXPECT_EQ(gkClipLnPlim(PtUV(60, 30, d.s, 1e-9), PtUV(40, 30, d.s, 1e-9), pts), stClipOutside);
    ASSERT_EQ(pts.length(), 1);
    EXPECT_EQ(pts[0].ccp.fl, 1);

    // A chord just above the tangent crosses twice: inside between.
    EXPECT_EQ(gkClipLnPlim(PtUV(40, 31, d.s, 1e-9), PtUV(60, 31, d.s, 1e-9), pts), stClipOutside);
    ASSERT_EQ(pts.length(), 2);
    EXPECT_EQ(pts[0].ccp.fl, 0);
    EXPECT_EQ(pts[1].ccp.fl, 0);
    const double h = std::sqrt(400.0 - 19.0 * 19.0);
    EXPECT_NEAR(pts[0].ccp.pt.u(), 50.0 - h, 1e-6);
    EXPECT_NEAR(pts[1].ccp.pt.u(), 50.0 + h, 1e-6);
}
