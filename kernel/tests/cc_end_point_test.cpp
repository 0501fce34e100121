// A crossing at a segment's end is one record: random cubics, arcs and
// lines met by a segment that starts or ends (within 1e-10) on them, in the
// parameter plane and in the plane, in both operand orders.
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include "containers/array.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/what.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/arc2d.h"
#include "kernel/intersect/cc_inters.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/surfaces/plane_srf.h"

TEST(CCEndPoint, CrossingAtASegmentEndIsOneRecord)
{
    PlaneSrf* pl = new PlaneSrf(Pt3d(0, 0, 0, 1e-9), Vect3d(20, 0, 0), Vect3d(0, 20, 0));
    pl->addUse();
    std::mt19937 g(3);
    std::uniform_real_distribution<double> U(0, 1);
    int dup = 0;
    for (int c = 0; c < 300; ++c) {
        // cubic through random poles; segment starting at C(t*)
        Array<Pt2d> pts(4);
        for (int i = 0; i < 4; ++i) pts[i] = Pt2d(2 + 16 * U(g), 2 + 16 * U(g));
        Array<double> k(6);
        for (int i = 0; i < 6; ++i) k[i] = i < 3 ? 0.0 : 1.0;
        ParamCv2d* cb;
        if (c % 3 == 0) cb = new CPntCv2d(3, pts, k, nullptr);
        else if (c % 3 == 1) cb = new Arc2d(pts[0], 1 + 5 * U(g), Vers2d(1, 0), 0, 0.0, 5.0, 1e-12);
        else cb = new Line2d(pts[0], pts[1], 1e-9, 0.0);
        const double ts = cb->t0() + (0.1 + 0.8 * U(g)) * (cb->t1() - cb->t0());
        Pt2d S;
        cb->evalCore(ts, &S, nullptr, nullptr);
        const double ang = 2 * M_PI * U(g);
        S = Pt2d(S.x + 1e-10 * (U(g) - 0.5), S.y + 1e-10 * (U(g) - 0.5));
        const Pt2d E(S.x + 3 * std::cos(ang), S.y + 3 * std::sin(ang));
        ParamCvUV* uc = new ParamCvUV(cb, pl, 0.0);
        ParamCvUV* us = new ParamCvUV(c % 2 ? new Line2d(S, E, 1e-9, 0.0) : new Line2d(E, S, 1e-9, 0.0), pl, 0.0);
        uc->addUse();
        us->addUse();
        for (int sw = 0; sw < 2; ++sw) {
            CCIntersUV in(sw ? *uc : *us, sw ? *us : *uc, c % 4 < 2);
            ASSERT_EQ(in.calc(), stOk) << "case " << c;
            // The plane twin on the same curves.
            CCInters2d in2(sw ? *uc->cv2d() : *us->cv2d(), sw ? *us->cv2d() : *uc->cv2d(), c % 4 < 2);
            ASSERT_EQ(in2.calc(), stOk) << "case " << c;
            int near2 = 0;
            for (int i = 0; i < in2.numPts(); ++i) {
                CC2Pt r;
                in2.getPt(i, r);
                if (std::hypot(r.pt.x - S.x, r.pt.y - S.y) < 1e-6) ++near2;
            }
            EXPECT_EQ(near2, 1) << "plane, case " << c << " swapped " << sw;
            int near = 0;
            for (int i = 0; i < in.numPts(); ++i) {
                CCUVPt r;
                in.getPt(i, r);
                if (std::hypot(r.pt.u() - S.x, r.pt.v() - S.y) < 1e-6) ++near;
            }
            EXPECT_EQ(near, 1) << "case " << c << " swapped " << sw;
            if (near > 1) ++dup;
        }
        What::deleteObj(uc);
        What::deleteObj(us);
    }
    EXPECT_EQ(dup, 0);
    What::deleteObj(pl);
}
