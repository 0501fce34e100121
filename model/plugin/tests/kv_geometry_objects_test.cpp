// Curve, surface and point entity objects on entities made through the
// geometry entity handles: queries against closed forms and OpenCASCADE,
// edits that make exactly one undo step, and the creators over their seams.
#include "kernel/base/box.h"
#include "model/seams/undo_neighbours.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/surfaces/uv_plim.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/curves/offs_cv3d.h"
#include "kernel/curves/user_defined.h"
#include "kernel/surfaces/offs_srf.h"
#include "kernel/surfaces/rev_srf.h"
#include "kernel/surfaces/rul_srf.h"
#include "kernel/surfaces/tab_cyl_srf.h"
#include "model/edb/edb.h"
#include "model/plugin/kv_curve.h"
#include "model/plugin/kv_point.h"
#include "model/plugin/kv_surface.h"
#include "model/seams/geom_object_services.h"
#include "object_test_support.h"
#include "ui/display/entity_handles.h"

#include <GeomConvert_BSplineCurveToBezierCurve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <gp_Ax1.hxx>
#include <gp_Dir.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <GeomConvert_BSplineSurfaceToBezierSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace {

struct GeometryObjects : ObjectFixture {
    void TearDown() override
    {
        for (int i = 1; i <= edb_inq_n_ptabind(); ++i)
            if (What* w = edb_str_at(i)->what)
                What::deleteObj(w);
        ObjectFixture::TearDown();
    }
    KvCurve& curve(ParamCv3d* cv)
    {
        int h = 0;
        EXPECT_EQ(yrAddCv3d(cv, 0, h), 0);
        curves.emplace_back(new KvCurve);
        curves.back()->init(&docA, h);
        return *curves.back();
    }
    KvSurface& surface(ParamSrf* s)
    {
        int h = 0;
        EXPECT_EQ(yrAddSrf(s, 0, h), 0);
        surfaces.emplace_back(new KvSurface);
        surfaces.back()->init(&docA, h);
        return *surfaces.back();
    }
    // A rational cubic with two spans.
    static CPntCv3d* rationalCubic()
    {
        Array<Pt3d> pts(5);
        const double xyz[5][3] = {{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {5, 1, 2}, {6, 0, 0}};
        for (int i = 0; i < 5; ++i)
            pts[i] = Pt3d(xyz[i][0], xyz[i][1], xyz[i][2]);
        Array<double> k(7);
        const double kv[7] = {0, 0, 0, 1, 2, 2, 2};
        for (int i = 0; i < 7; ++i)
            k[i] = kv[i];
        Array<double> w(5);
        const double wv[5] = {1, 2, 0.5, 1.5, 1};
        for (int i = 0; i < 5; ++i)
            w[i] = wv[i];
        return new CPntCv3d(3, pts, k, &w);
    }
    static Handle(Geom_BSplineCurve) occ(const CPntCv3d& c)
    {
        Array<Pt3d> pts;
        c.getCtrlPts(pts);
        Array<double> w;
        c.getWeights(w);
        TColgp_Array1OfPnt poles(1, pts.length());
        TColStd_Array1OfReal weights(1, pts.length());
        for (int i = 0; i < pts.length(); ++i) {
            poles.SetValue(i + 1, gp_Pnt(pts[i].x, pts[i].y, pts[i].z));
            weights.SetValue(i + 1, w.length() ? w[i] : 1.0);
        }
        TColStd_Array1OfReal knots(1, 3);
        TColStd_Array1OfInteger mults(1, 3);
        knots.SetValue(1, 0), knots.SetValue(2, 1), knots.SetValue(3, 2);
        mults.SetValue(1, 4), mults.SetValue(2, 1), mults.SetValue(3, 4);
        return new Geom_BSplineCurve(poles, weights, knots, mults, 3);
    }
    // A bicubic surface of naU x naV spans.
    static CPntSrf* bicubic(int naU, int naV)
    {
        const int npU = naU + 3, npV = naV + 3;
        BiArray<Pt3d> net(npV, npU);
        for (int r = 0; r < npV; ++r)
            for (int c = 0; c < npU; ++c)
                net(r, c) = Pt3d(c, r, std::sin(c + 0.5 * r));
        const auto knots = [](int na) {
            Array<double> k(na + 5);
            for (int i = 0; i < na + 5; ++i)
                k[i] = std::min(std::max(i - 2, 0), na);
            return k;
        };
        return new CPntSrf(3, 3, net, knots(naU), knots(naV), nullptr, 1e-9);
    }
    // The OpenCASCADE twin of a clamped bicubic of unit knot spacing.
    static Handle(Geom_BSplineSurface) occ(const CPntSrf& srf)
    {
        const int npU = srf.npU(), npV = srf.npV(), naU = npU - 3, naV = npV - 3;
        BiArray<Pt3d>* cp = srf.ctrlPts();
        TColgp_Array2OfPnt net(1, npU, 1, npV);
        for (int r = 0; r < npV; ++r)
            for (int k = 0; k < npU; ++k)
                net.SetValue(k + 1, r + 1, gp_Pnt((*cp)(r, k).x, (*cp)(r, k).y, (*cp)(r, k).z));
        delete cp;
        TColStd_Array1OfReal ku(1, naU + 1), kv(1, naV + 1);
        TColStd_Array1OfInteger mu(1, naU + 1), mv(1, naV + 1);
        for (int i = 0; i <= naU; ++i)
            ku.SetValue(i + 1, i), mu.SetValue(i + 1, i == 0 || i == naU ? 4 : 1);
        for (int i = 0; i <= naV; ++i)
            kv.SetValue(i + 1, i), mv.SetValue(i + 1, i == 0 || i == naV ? 4 : 1);
        return new Geom_BSplineSurface(net, ku, kv, mu, mv, 3, 3);
    }
    std::vector<std::unique_ptr<KvCurve>> curves;
    std::vector<std::unique_ptr<KvSurface>> surfaces;
};

TEST_F(GeometryObjects, CurveQueriesAgainstClosedFormsAndOpenCascade)
{
    YrStatus st;
    KvCurve& arc = curve(new Arc3d(Pt3d(0, 0, 0), 10, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0, M_PI / 2, 1e-9));
    EXPECT_NEAR(arc.getLength(&st), 5 * M_PI, 1e-12);
    EXPECT_EQ(st.value(), 0);
    EXPECT_DOUBLE_EQ(arc.getLengthBetween(0.8, 0.2, &st), arc.getLengthBetween(0.2, 0.8, &st));

    CPntCv3d* cubic = rationalCubic();
    Handle(Geom_BSplineCurve) oc = occ(*cubic);
    KvCurve& nurbs = curve(cubic);
    for (int i = 0; i < 20; ++i) {
        const double s = (i + 0.5) / 20.0;
        gp_Pnt p;
        gp_Vec d1, d2;
        oc->D2(2.0 * s, p, d1, d2);
        Gpoint q;
        Gvector f, g;
        nurbs.evaluate(s, &q, &f, &g, &st);
        ASSERT_EQ(st.value(), 0);
        EXPECT_NEAR(q.x, p.X(), 1e-12);
        EXPECT_NEAR(q.z, p.Z(), 1e-12);
        EXPECT_NEAR(f.y, 2.0 * d1.Y(), 1e-11);
        const Gvector h = nurbs.evaluateDerivative(s, 2, &st);
        EXPECT_NEAR(h.x, 4.0 * d2.X(), 1e-10);
        EXPECT_NEAR(g.z, 4.0 * d2.Z(), 1e-10);
    }
    nurbs.evaluateDerivative(0.5, 0, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    const Gvector zero = nurbs.evaluateDerivative(0.5, 4, &st);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(zero.length(), 0.0);

    KvCurve& line = curve(new Line3d(Pt3d(0, 0, 0), Vect3d(1, 0, 0)));
    EXPECT_EQ(line.getDouble(kPropCurveRadius, &st), 0.0);
    EXPECT_EQ(st.value(), YR_NOT_APPLICABLE);
}

TEST_F(GeometryObjects, ArcStartAngleIsOneUndoableStep)
{
    YrStatus st;
    KvCurve& arc = curve(new Arc3d(Pt3d(0, 0, 0), 2, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0, M_PI, 1e-9));
    const int steps = yr_undo_count();
    arc.setDouble(kPropCurveStart, 90, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_NEAR(arc.getDouble(kPropCurveStart, &st), 90, 1e-12);
    EXPECT_NEAR(arc.getDouble(kPropCurveEnd, &st), 180, 1e-12);
    EXPECT_EQ(yr_undo_count(), steps + 1);
    yr_undo_n(1);
    EXPECT_EQ(arc.getDouble(kPropCurveStart, &st), 0.0);
}

TEST_F(GeometryObjects, TrimAndExtendRangesUndoAndRedo)
{
    YrStatus st;
    KvCurve& c = curve(rationalCubic());
    const int id = c.getId(&st);
    struct Case {
        bool extend;
        double s1, s2;
        int status;
    };
    const Case refused[] = {{false, -0.1, 0.5, YR_NOT_AVAILABLE}, {true, 0.3, 1.2, YR_NOT_AVAILABLE},
                            {false, 0.5, 1.01, YR_NOT_AVAILABLE}};
    const int steps = yr_undo_count();
    for (const Case& k : refused) {
        k.extend ? c.extend(k.s1, k.s2, &st) : c.trim(k.s1, k.s2, &st);
        EXPECT_EQ(st.value(), k.status);
        EXPECT_EQ(yr_undo_count(), steps);
    }
    const auto* before = static_cast<CPntCv3d*>(cv3dPtr(id));
    Array<Pt3d> pts0;
    before->getCtrlPts(pts0);
    Array<double> k0;
    before->getKnots(k0);

    c.trim(0.7, 0.2, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(yr_undo_count(), steps + 1);
    EXPECT_NEAR(cv3dPtr(id)->t0(), 0.4, 1e-15);
    EXPECT_NEAR(cv3dPtr(id)->t1(), 1.4, 1e-15);

    yr_undo_n(1);
    const auto* back = static_cast<CPntCv3d*>(cv3dPtr(id));
    Array<Pt3d> pts1;
    back->getCtrlPts(pts1);
    Array<double> k1;
    back->getKnots(k1);
    ASSERT_EQ(pts1.length(), pts0.length());
    for (int i = 0; i < pts0.length(); ++i) {
        EXPECT_EQ(pts1[i].x, pts0[i].x);
        EXPECT_EQ(pts1[i].y, pts0[i].y);
        EXPECT_EQ(pts1[i].z, pts0[i].z);
    }
    for (int i = 0; i < k0.length(); ++i)
        EXPECT_EQ(k1[i], k0[i]);
    yr_redo_n(1);
    EXPECT_NEAR(cv3dPtr(id)->t0(), 0.4, 1e-15);

    c.extend(-0.5, 1.5, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_NEAR(cv3dPtr(id)->t0(), 0.4 - 0.5, 1e-12);
    EXPECT_NEAR(cv3dPtr(id)->t1(), 1.4 + 0.5, 1e-12);
}

TEST_F(GeometryObjects, ReferencedCurveIsNotMoved)
{
    YrStatus st;
    KvCurve& c = curve(new Line3d(Pt3d(0, 0, 0), Vect3d(1, 0, 0)));
    const int id = c.getId(&st);
    int other = EdbFixture::make(41, 0);
    ASSERT_EQ(edb_relationt_add(id, other, 4), 0);
    ASSERT_EQ(edb_relationt_add(id, other, 7), 0);
    const int steps = yr_undo_count();
    c.setMove(Gmatrix(1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0, 1e-9), &st);
    EXPECT_EQ(st.value(), YR_NOT_APPLICABLE);
    EXPECT_EQ(yr_undo_count(), steps);
    Gpoint a, b;
    c.getEndPoints(a, b, &st);
    EXPECT_EQ(a.x, 0.0);
}

TEST_F(GeometryObjects, NurbsDataOfCurves)
{
    YrStatus st;
    KvCurve& c = curve(rationalCubic());
    const int id = c.getId(&st);
    const int steps = yr_undo_count();
    YrArray<double> xyz(12), knots(8), weights(4);
    for (int i = 0; i < 12; ++i)
        xyz[i] = i;
    const double kv[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
        knots[i] = kv[i];
    for (int i = 0; i < 4; ++i)
        weights[i] = i == 2 ? 0.0 : 1.0;
    c.setNurbsData(3, 4, xyz, 8, knots, weights, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    EXPECT_EQ(yr_undo_count(), steps);
    EXPECT_EQ(static_cast<CPntCv3d*>(cv3dPtr(id))->np(), 5);

    c.setNurbsData(3, 4, xyz, 8, knots, YrArray<double>(), &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_FALSE(static_cast<CPntCv3d*>(cv3dPtr(id))->isRational());

    // A setting of continuity 0 lowers a C2 cubic twice, as one step.
    KvCurve& d = curve(rationalCubic());
    EXPECT_EQ(d.getInt(kPropCurveCont, &st), 2);
    d.setInt(kPropCurveCont, 3, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    const int before = yr_undo_count();
    d.setInt(kPropCurveCont, 0, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(d.getInt(kPropCurveCont, &st), 0);
    EXPECT_EQ(yr_undo_count(), before + 1);
    yr_undo_n(1);
    EXPECT_EQ(d.getInt(kPropCurveCont, &st), 2);
}

TEST_F(GeometryObjects, QueriesOfATrimmedNurbsCurveWorkOnACopy)
{
    YrStatus st;
    CPntCv3d* cubic = rationalCubic();
    Handle(Geom_BSplineCurve) oc = occ(*cubic);
    ASSERT_EQ(static_cast<ParamCv3d*>(cubic)->trim(0.5, 1.5), 0);
    KvCurve& c = curve(cubic);
    int degree = 0, count = 0, nk = 0;
    YrArray<double> xyz, k, w;
    c.getNurbsData(degree, count, xyz, nk, k, w, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(degree, 3);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(nk, 9);
    EXPECT_EQ(k[0], 0.5);
    EXPECT_EQ(k[8], 1.5);
    EXPECT_EQ(w.size(), 5);
    EXPECT_EQ(cubic->knotsInterval().t0(), 0.0);
    EXPECT_EQ(cubic->np(), 5);

    // Bezier pieces of the cut net equal OpenCASCADE's split of the same
    // stretch.
    int segments = 0, points = 0;
    YrArray<double> bez;
    c.getBezierSegments(segments, points, bez, 0, &st);
    ASSERT_EQ(st.value(), 0);
    ASSERT_EQ(segments, 2);
    ASSERT_EQ(points, 4);
    GeomConvert_BSplineCurveToBezierCurve split(oc, 0.5, 1.5, 1e-12);
    ASSERT_EQ(split.NbArcs(), 2);
    for (int i = 0; i < 2; ++i) {
        Handle(Geom_BezierCurve) arc = split.Arc(i + 1);
        for (int j = 0; j < 4; ++j) {
            const gp_Pnt p = arc->Pole(j + 1);
            EXPECT_NEAR(bez[(i * 4 + j) * 3], p.X(), 1e-12);
            EXPECT_NEAR(bez[(i * 4 + j) * 3 + 1], p.Y(), 1e-12);
            EXPECT_NEAR(bez[(i * 4 + j) * 3 + 2], p.Z(), 1e-12);
        }
    }
    EXPECT_EQ(cubic->knotsInterval().t1(), 2.0);
}

TEST_F(GeometryObjects, SurfaceNetsPatchesAndRefusals)
{
    YrStatus st;
    KvSurface& s = surface(bicubic(1, 1));
    int oV = 0, oU = 0, npV = 0, npU = 0, nkV = 0, nkU = 0;
    YrArray<double> poles, kV, kU, w;
    s.getNurbsData(oV, oU, npV, npU, poles, nkV, kV, nkU, kU, w, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(oU, 4);
    EXPECT_EQ(oV, 4);
    EXPECT_EQ(nkU, 8);
    EXPECT_EQ(nkV, 8);
    EXPECT_EQ(poles.size(), 48);
    EXPECT_EQ(w.size(), 0);

    CPntSrf* six = bicubic(3, 2);
    KvSurface& t = surface(six);
    int naU = 0, naV = 0, cols = 0, rows = 0;
    t.getBezierPatches(naU, naV, cols, rows, poles, 0, 0, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(naU, 3);
    EXPECT_EQ(naV, 2);
    ASSERT_EQ(poles.size(), 288);
    // Each patch equals OpenCASCADE's split of the same surface.
    TColgp_Array2OfPnt net(1, 6, 1, 5);
    BiArray<Pt3d>* cp = six->ctrlPts();
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c)
            net.SetValue(c + 1, r + 1, gp_Pnt((*cp)(r, c).x, (*cp)(r, c).y, (*cp)(r, c).z));
    delete cp;
    const auto occKnots = [](int na, TColStd_Array1OfReal& k, TColStd_Array1OfInteger& m) {
        for (int i = 0; i <= na; ++i) {
            k.SetValue(i + 1, i);
            m.SetValue(i + 1, i == 0 || i == na ? 4 : 1);
        }
    };
    TColStd_Array1OfReal ku(1, 4), kv(1, 3);
    TColStd_Array1OfInteger mu(1, 4), mv(1, 3);
    occKnots(3, ku, mu);
    occKnots(2, kv, mv);
    Handle(Geom_BSplineSurface) oc = new Geom_BSplineSurface(net, ku, kv, mu, mv, 3, 3);
    GeomConvert_BSplineSurfaceToBezierSurface split(oc);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            Handle(Geom_BezierSurface) patch = split.Patch(i + 1, j + 1);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) {
                    const gp_Pnt p = patch->Pole(c + 1, r + 1);
                    const int at = (((2 * i + j) * 4 + r) * 4 + c) * 3;
                    EXPECT_NEAR(poles[at], p.X(), 1e-12);
                    EXPECT_NEAR(poles[at + 2], p.Z(), 1e-12);
                }
        }

    KvSurface& plane = surface(new PlaneSrf(Pt3d(0, 0, 0), Vect3d(10, 0, 0), Vect3d(0, 20, 0)));
    YrArray<double> p48(48), k8(8);
    for (int i = 0; i < 8; ++i)
        k8[i] = i < 4 ? 0 : 1;
    plane.setNurbsData(4, 4, 4, 4, p48, 8, k8, 8, k8, YrArray<double>(), &st);
    EXPECT_EQ(st.value(), YR_NOT_APPLICABLE);
    YrArray<int> ku1, kv1;
    YrArray<double> pu, pv;
    plane.getDiscontinuities(ku1, pu, kv1, pv, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    // Services that are not there yet fail cleanly.
    int tri = 5;
    YrArray<Gpoint> pts, uv;
    YrArray<Gvector> nrm;
    plane.tessellate(tri, pts, nrm, uv, &st);
    EXPECT_EQ(st.value(), YR_LOWER_LAYER);
    EXPECT_EQ(tri, 0);
    tri = 5;
    plane.getMesh(tri, pts, nrm, &st);
    EXPECT_EQ(st.value(), YR_LOWER_LAYER);
    EXPECT_EQ(tri, 0);
    EXPECT_EQ(plane.getArea(&st), 0.0);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(plane.getBoundarySense(YrEntityP(), &st), 0);
    EXPECT_EQ(st.value(), YR_FAILED);
}

TEST_F(GeometryObjects, ProjectionAndSurfaceEvaluationAgainstOpenCascade)
{
    YrStatus st;
    CPntCv3d* cubic = rationalCubic();
    Handle(Geom_BSplineCurve) oc = occ(*cubic);
    KvCurve& c = curve(cubic);
    const double probes[][3] = {{1.5, 2.2, 0.3}, {3.5, 2.5, 1.2}, {5, 1.2, 1.5}};
    for (const auto& q : probes) {
        Gpoint foot;
        double s = -1;
        c.project(Gpoint(q[0], q[1], q[2], 1e-9), foot, s, 0, &st);
        ASSERT_EQ(st.value(), 0);
        GeomAPI_ProjectPointOnCurve peer(gp_Pnt(q[0], q[1], q[2]), oc);
        ASSERT_GT(peer.NbPoints(), 0);
        EXPECT_NEAR(2.0 * s, peer.LowerDistanceParameter(), 1e-9);
        EXPECT_NEAR(foot.distance(Gpoint(peer.NearestPoint().X(), peer.NearestPoint().Y(), peer.NearestPoint().Z(), 0)),
                    0.0, 1e-9);
    }

    CPntSrf* srf = bicubic(3, 2);
    Handle(Geom_BSplineSurface) os = occ(*srf);
    KvSurface& s = surface(srf);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const double u = (i + 0.3) / 5, v = (j + 0.6) / 5;
            gp_Pnt p;
            gp_Vec du, dv;
            os->D1(3 * u, 2 * v, p, du, dv);
            Gpoint q;
            Gvector a, b, n;
            s.evaluate(u, v, &q, &a, &b, &n, &st);
            ASSERT_EQ(st.value(), 0);
            EXPECT_NEAR(q.z, p.Z(), 1e-12);
            EXPECT_NEAR(a.z, 3 * du.Z(), 1e-12);
            EXPECT_NEAR(b.z, 2 * dv.Z(), 1e-12);
            const gp_Vec normal = du.Crossed(dv).Normalized();
            EXPECT_NEAR(n.x, normal.X(), 1e-12);
            EXPECT_NEAR(n.z, normal.Z(), 1e-12);
        }
    s.getDerivativeU(0.5, 0.5, 0, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
}

TEST_F(GeometryObjects, CurveConversionsSegmentsAndKnots)
{
    YrStatus st;
    KvCurve& c = curve(rationalCubic());
    const int id = c.getId(&st);
    const int steps = yr_undo_count();
    // Already NURBS with count 0: nothing changes, nothing is recorded.
    c.convertToNurbs(0, &st);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(yr_undo_count(), steps);

    int points = 0;
    YrArray<double> xyz;
    c.getBezierSegment(1, points, xyz, 0, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(points, 4);
    Gpoint end;
    c.evaluate(1.0, &end, nullptr, nullptr, &st);
    EXPECT_NEAR(xyz[9], end.x, 1e-12);
    EXPECT_NEAR(xyz[11], end.z, 1e-12);
    c.getBezierSegment(1, points, xyz, 5, &st);
    EXPECT_EQ(points, 6);

    Gpoint before;
    c.evaluate(0.3, &before, nullptr, nullptr, &st);
    YrArray<double> knots(2);
    knots[0] = 0.5;
    knots[1] = 1.5;
    c.insertKnots(knots, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(static_cast<CPntCv3d*>(cv3dPtr(id))->np(), 7);
    Gpoint after;
    c.evaluate(0.3, &after, nullptr, nullptr, &st);
    EXPECT_NEAR(after.distance(before), 0.0, 1e-12);
    EXPECT_EQ(yr_undo_count(), steps + 1);
    yr_undo_n(1);
    EXPECT_EQ(static_cast<CPntCv3d*>(cv3dPtr(id))->np(), 5);

    c.raiseDegree(&st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(static_cast<CPntCv3d*>(cv3dPtr(id))->n(), 4);
    EXPECT_EQ(yr_undo_count(), steps + 1);

    Gpoint foot;
    double s = 0;
    c.projectAlong(Gpoint(1, 1, 1, 1e-9), Gvector(0, 0, 0, 1e-9), foot, s, 0, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);

    KvCurve& arc = curve(new Arc3d(Pt3d(0, 0, 0), 3, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0, M_PI, 1e-9));
    Gpoint origin;
    Gvector normal;
    EXPECT_EQ(arc.isPlanar(&origin, &normal, &st), 1);
    EXPECT_NEAR(std::abs(normal.z), 1.0, 1e-12);
    arc.convertToNurbs(&st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(arc.getCurveType(&st), 4);
    EXPECT_NEAR(arc.getLength(&st), 3 * M_PI, 1e-3);
    yr_undo_n(1);
    EXPECT_EQ(arc.getCurveType(&st), 2);
}

TEST_F(GeometryObjects, SurfaceEditsAndQueriesByKind)
{
    YrStatus st;
    KvSurface& plane = surface(new PlaneSrf(Pt3d(0, 0, 0), Vect3d(10, 0, 0), Vect3d(0, 20, 0)));
    const int steps = yr_undo_count();
    struct Case {
        const char* what;
        void (KvSurface::*edit)(YrStatus*);
    };
    for (const Case& k : {Case{"reverseU", &KvSurface::reverseU}, Case{"reverseV", &KvSurface::reverseV},
                          Case{"exchangeUV", &KvSurface::exchangeUV}}) {
        (plane.*k.edit)(&st);
        EXPECT_EQ(st.value(), YR_NOT_APPLICABLE) << k.what;
    }
    EXPECT_EQ(yr_undo_count(), steps);
    Gpoint origin;
    Gvector normal;
    EXPECT_TRUE(plane.isPlanar(&origin, &normal, &st));
    EXPECT_NEAR(std::abs(normal.z), 1.0, 1e-12);
    Gvector du, dv;
    plane.evaluate(0.5, 0.5, nullptr, &du, &dv, nullptr, &st);
    EXPECT_NEAR(du.length(), 10, 1e-12);
    EXPECT_NEAR(dv.length(), 20, 1e-12);
    YrArray<Gpoint> corners;
    plane.getCornerPoints(corners, &st);
    ASSERT_EQ(corners.size(), 4);

    Gpoint foot;
    double u = 0, v = 0;
    plane.projectPoint(2.5, 5, 3, 1e-9, foot, u, v, 1, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_NEAR(u, 0.25, 1e-12);
    EXPECT_NEAR(v, 0.25, 1e-12);
    EXPECT_NEAR(foot.z, 0.0, 1e-12);
    plane.projectPointAlong(1, 1, 1, 1e-9, 0, 0, 0, foot, u, v, 0, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);

    // Range checks record nothing; an accepted trim is one step.
    plane.trim(-0.1, 1, 0, 1, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    plane.extend(0.5, 1, 0, 1, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    EXPECT_EQ(yr_undo_count(), steps);
    plane.trim(0.7, 0.2, 0, 1, &st);
    ASSERT_EQ(st.value(), 0);
    plane.evaluate(0.5, 0.5, nullptr, &du, nullptr, nullptr, &st);
    EXPECT_NEAR(du.length(), 5, 1e-12);
    EXPECT_EQ(yr_undo_count(), steps + 1);

    KvSurface& net = surface(bicubic(2, 2));
    net.exchangeUV(&st);
    ASSERT_EQ(st.value(), 0);
    net.convertToNurbs(0, 0, 0, &st);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(yr_undo_count(), steps + 2);
    int cols = 0, rows = 0;
    YrArray<double> poles;
    net.getBezierPatch(0, 0, cols, rows, poles, 0, 0, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(cols, 4);
    EXPECT_EQ(poles.size(), 48);
    net.getBezierPatch(0, 0, cols, rows, poles, 5, 5, &st);
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(poles.size(), 75);
    // Patches of a trimmed surface come from the restricted net; the
    // stored surface keeps its own.
    net.trim(0, 0.5, 0, 1, &st);
    ASSERT_EQ(st.value(), 0);
    int oV = 0, oU = 0, npV = 0, npU = 0, nkV = 0, nkU = 0;
    YrArray<double> kV, kU, w;
    net.getNurbsData(oV, oU, npV, npU, poles, nkV, kV, nkU, kU, w, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(npU * npV * 3, poles.size());
}

TEST_F(GeometryObjects, CloneAddsOneCreatedEntityInTheTarget)
{
    YrStatus st;
    KvCurve& c = curve(new Arc3d(Pt3d(1, 2, 3), 4, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0, M_PI, 1e-9));
    const int before = edb_inq_n_ptabind();
    const int steps = yr_undo_count();
    std::unique_ptr<KvObj> copy(c.clone(&docA, &st));
    ASSERT_EQ(st.value(), 0);
    ASSERT_TRUE(copy);
    auto* made = dynamic_cast<KvCurve*>(copy.get());
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->getId(&st), c.getId(&st));
    EXPECT_EQ(edb_inq_n_ptabind(), before + 1);
    EXPECT_EQ(yr_undo_count(), steps + 1);
    EXPECT_NEAR(made->getLength(&st), 4 * M_PI, 1e-12);
    EXPECT_DOUBLE_EQ(made->getDouble(kPropCurveRadius, &st), 4.0);

    KvSurface& s = surface(bicubic(1, 1));
    std::unique_ptr<KvObj> sc(s.clone(&docA, &st));
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(dynamic_cast<KvSurface*>(sc.get())->getSurfaceType(&st), 3);
}

TEST_F(GeometryObjects, SurfaceMoveIsRecordedBeforeTheChange)
{
    YrStatus st;
    KvSurface& s = surface(bicubic(1, 1));
    Gpoint before;
    s.evaluate(0.3, 0.6, &before, nullptr, nullptr, nullptr, &st);
    s.setMove(Gmatrix(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 7, 1e-9), &st);
    ASSERT_EQ(st.value(), 0);
    Gpoint moved;
    s.evaluate(0.3, 0.6, &moved, nullptr, nullptr, nullptr, &st);
    EXPECT_NEAR(moved.z, before.z + 7, 1e-12);
    yr_undo_n(1);
    Gpoint back;
    s.evaluate(0.3, 0.6, &back, nullptr, nullptr, nullptr, &st);
    EXPECT_EQ(back.z, before.z);
}

TEST_F(GeometryObjects, PointCoordinatesAndMissingGeometry)
{
    YrStatus st;
    int h = 0;
    ASSERT_EQ(yrAddPt(Pt3d(1, 2, 3, 1e-6), 0, h), 0);
    KvPoint p;
    p.init(&docA, h);
    Gpoint q = p.getCoord(&st);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(q.x, 1.0);
    EXPECT_EQ(q.z, 3.0);
    EXPECT_EQ(q.error(), static_cast<double>(1e-6f));
    p.setCoord(Gpoint(4, 5, 6, 0.5), &st);
    ASSERT_EQ(st.value(), 0);
    q = p.getCoord(&st);
    EXPECT_EQ(q.y, 5.0);
    EXPECT_EQ(q.error(), static_cast<double>(1e-6f));
    yr_undo_n(1);
    EXPECT_EQ(p.getCoord(&st).y, 2.0);

    // A translation moves the point as one step; a copy in the same
    // document is a second point at the same place.
    p.setMove(Gmatrix(1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0, 1e-9), &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(p.getCoord(&st).x, 11.0);
    const int entities = edb_inq_n_ptabind();
    std::unique_ptr<KvObj> copy(p.clone(&docA, &st));
    ASSERT_EQ(st.value(), 0);
    auto* twin = dynamic_cast<KvPoint*>(copy.get());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(edb_inq_n_ptabind(), entities + 1);
    EXPECT_EQ(twin->getCoord(&st).x, 11.0);
    EXPECT_NE(twin->getId(&st), p.getId(&st));

    KvPoint empty;
    empty.init(&docA, EdbFixture::make(1, 0));
    q = empty.getCoord(&st);
    EXPECT_EQ(st.value(), YR_FAILED);
    EXPECT_EQ(q.x, 0.0);
}

struct EndsCurve : Counted<NullCurve> {
    int handle = 0;
    Gpoint a, b;
    int getId(YrStatus* s) override { return nullClear(s), handle; }
    void getEndPoints(Gpoint& x, Gpoint& y, YrStatus* s) override { nullClear(s), x = a, y = b; }
};

TEST_F(GeometryObjects, SurfacesFromCurvesFailWithoutLeavingAnything)
{
    EndsCurve c[5];
    YrArray<YrCurveP> curves(5);
    for (int i = 0; i < 5; ++i) {
        c[i].handle = EdbFixture::make(41, 0);
        curves[i] = &c[i];
    }
    const int entities = edb_inq_n_ptabind();
    const int steps = yr_undo_count();
    YrStatus st;
    KvSurface s;
    for (int n : {2, 5}) {
        curves.resize(n);
        for (int i = 0; i < n; ++i)
            curves[i] = &c[i];
        s.initLoft(&docA, curves, &st);
        EXPECT_EQ(st.value(), YR_NOT_AVAILABLE) << n;
    }
    curves.resize(3);
    s.initLoft(&docA, curves, &st);
    EXPECT_EQ(st.value(), YR_LOWER_LAYER);
    EXPECT_EQ(st.yrError(), kGeomServiceAbsent);

    YrArray<YrCurveP> one(1);
    one[0] = &c[0];
    s.initLoftNetwork(&docA, one, one, 5, YrSurfaceP(), 0, YrArray<double>(), 0, 0, &st);
    EXPECT_EQ(st.value(), YR_NOT_SUPPORTED);
    s.initLoftNetwork(&docA, one, one, 3, YrSurfaceP(), 0, YrArray<double>(), 0, 0, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);

    // Three sides whose ends never meet.
    for (int i = 0; i < 3; ++i) {
        c[i].handle = 0;
        int h = 0;
        ASSERT_EQ(yrAddCv3d(new Line3d(Pt3d(i * 10, 0, 0), Vect3d(1, 0, 0)), 0, h), 0);
        c[i].handle = h;
        c[i].a = Gpoint(i * 10, 0, 0, 1e-9);
        c[i].b = Gpoint(i * 10 + 1, 0, 0, 1e-9);
    }
    const int before = edb_inq_n_ptabind();
    s.initBoundary(&docA, curves, YrArray<int>(), &st);
    EXPECT_EQ(st.value(), YR_LOWER_LAYER);
    EXPECT_EQ(st.yrError(), 10005);
    EXPECT_EQ(edb_inq_n_ptabind(), before);
    EXPECT_EQ(yr_undo_count(), steps);
    EXPECT_EQ(s.getId(&st), 0);
    (void)entities;
}


TEST_F(GeometryObjects, GeometricErrorIsOnlyRaisedAndCellsAreEmptyWithoutTopology)
{
    YrStatus st;
    KvCurve& c = curve(new Line3d(Pt3d(0, 0, 0), Vect3d(1, 0, 0)));
    KvSurface& s = surface(bicubic(1, 1));
    int h = 0;
    ASSERT_EQ(yrAddPt(Pt3d(1, 2, 3, 1e-6), 0, h), 0);
    KvPoint p;
    p.init(&docA, h);
    struct Case {
        KvGeomEntity* object;
        const char* what;
    };
    for (const Case& k : {Case{&c, "curve"}, Case{&s, "surface"}, Case{&p, "point"}}) {
        const double e = k.object->getDouble(kPropGeomError, &st);
        EXPECT_EQ(st.value(), 0) << k.what;
        EXPECT_GT(e, 0.0) << k.what;
        k.object->setDouble(kPropGeomError, e / 2, &st);
        EXPECT_EQ(st.value(), 0) << k.what;
        EXPECT_EQ(k.object->getDouble(kPropGeomError, &st), e) << k.what;
        k.object->setDouble(kPropGeomError, 1e-4, &st);
        EXPECT_NEAR(k.object->getDouble(kPropGeomError, &st), 1e-4, 1e-10) << k.what;

        YrArray<YrObjP> cells(3);
        int missing = 7;
        k.object->getBounds(cells, &missing, &st);
        EXPECT_EQ(st.value(), 0) << k.what;
        EXPECT_EQ(cells.size(), 0) << k.what;
        EXPECT_EQ(missing, 0) << k.what;
        cells.resize(2);
        k.object->getStars(cells, nullptr, &st);
        EXPECT_EQ(cells.size(), 0) << k.what;
        EXPECT_EQ(k.object->isReferenced(&st), 0) << k.what;
    }
    // Referenced when any relation is of type 4, not only the last one.
    const int other = EdbFixture::make(41, 0);
    ASSERT_EQ(edb_relationt_add(c.getId(&st), other, 4), 0);
    ASSERT_EQ(edb_relationt_add(c.getId(&st), other, 9), 0);
    EXPECT_EQ(c.isReferenced(&st), 1);
    EXPECT_EQ(c.isA(KV_GEOMENTITY, &st), 1);
    EXPECT_EQ(c.isA(KV_ENTITY, &st), 1);
    EXPECT_EQ(c.isA(KV_SURFACE, &st), 0);
    EXPECT_EQ(s.getDesc(&st), KV_SURFACE);
    EXPECT_EQ(p.getDesc(&st), KV_POINT);
}

TEST_F(GeometryObjects, ArcCentreAndAxesAsProperties)
{
    YrStatus st;
    KvCurve& arc = curve(new Arc3d(Pt3d(1, 2, 3), 2, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0, M_PI, 1e-9));
    Gpoint c = arc.getPoint(kPropCurveCentre, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(c.x, 1.0);
    EXPECT_EQ(c.z, 3.0);
    EXPECT_NEAR(arc.getVector(kPropCurveAxisJ, &st).y, 1.0, 1e-15);
    const int steps = yr_undo_count();
    arc.setPoint(kPropCurveCentre, Gpoint(5, 5, 5, 1e-9), &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(arc.getPoint(kPropCurveCentre, &st).x, 5.0);
    arc.setVector(kPropCurveAxisI, Gvector(-2, 0, 0, 1e-9), &st);
    ASSERT_EQ(st.value(), 0);
    Gpoint start, end;
    arc.getEndPoints(start, end, &st);
    EXPECT_NEAR(start.x, 3.0, 1e-12);
    EXPECT_EQ(yr_undo_count(), steps + 2);
    yr_undo_n(2);
    EXPECT_EQ(arc.getPoint(kPropCurveCentre, &st).x, 1.0);

    KvCurve& line = curve(new Line3d(Pt3d(0, 0, 0), Vect3d(1, 0, 0)));
    line.getPoint(kPropCurveCentre, &st);
    EXPECT_EQ(st.value(), YR_NOT_APPLICABLE);
    line.getEntity(kPropCurveSupport, &st);
    EXPECT_EQ(st.value(), YR_NOT_APPLICABLE);
    line.setEntity(kPropCurveSupport, YrEntityP(), &st);
    EXPECT_EQ(st.value(), YR_READ_ONLY);
}

TEST_F(GeometryObjects, PlaneAndCylinderProperties)
{
    YrStatus st;
    KvSurface& plane = surface(new PlaneSrf(Pt3d(1, 2, 3), Vect3d(10, 0, 0), Vect3d(0, 20, 0)));
    const double width = plane.getDouble(kPropSrfWidth, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_GT(width, 0.0);
    EXPECT_EQ(plane.getPoint(kPropSrfOrigin, &st).z, 3.0);
    EXPECT_NEAR(std::abs(plane.getVector(kPropSrfNormal, &st).z), 1.0, 1e-15);
    EXPECT_NEAR(plane.getVector(kPropSrfFirstDir, &st).x, 1.0, 1e-15);
    struct Refusal {
        int id;
        int status;
    };
    for (const Refusal& r : {Refusal{100151, YR_NOT_APPLICABLE}, Refusal{kPropSrfRadius, YR_NOT_APPLICABLE}}) {
        EXPECT_EQ(plane.getDouble(r.id, &st), 0.0);
        EXPECT_EQ(st.value(), r.status) << r.id;
    }
    plane.setVector(kPropSrfNormal, Gvector(0, 0, 1, 0), &st);
    EXPECT_EQ(st.value(), YR_READ_ONLY);
    plane.setPoint(kPropSrfOrigin, Gpoint(0, 0, 0, 0), &st);
    EXPECT_EQ(st.value(), YR_READ_ONLY);
    const int steps = yr_undo_count();
    plane.setDouble(kPropSrfWidth, 2 * width, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_NEAR(plane.getDouble(kPropSrfWidth, &st), 2 * width, 1e-12);
    EXPECT_EQ(yr_undo_count(), steps + 1);
    yr_undo_n(1);
    EXPECT_EQ(plane.getDouble(kPropSrfWidth, &st), width);

    auto* cyl = new CylSrf(new Arc3d(Pt3d(0, 0, 0), 3, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0, 2 * M_PI, 1e-9), 5.0, 0);
    KvSurface& c = surface(cyl);
    EXPECT_EQ(c.getSurfaceType(&st), 2);
    EXPECT_EQ(c.getDouble(kPropSrfRadius, &st), 3.0);
    EXPECT_EQ(c.getDouble(kPropSrfStartAngle, &st), 0.0);
    c.setDouble(kPropSrfEndAngle, 180, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_NEAR(c.getDouble(kPropSrfEndAngle, &st), 180, 1e-12);
    c.setDouble(kPropSrfRadius, 4, &st);
    ASSERT_EQ(st.value(), 0);
    Gpoint p;
    c.evaluate(0, 0, &p, nullptr, nullptr, nullptr, &st);
    EXPECT_NEAR(std::hypot(p.x, p.y), 4.0, 1e-12);
}

// A document that hands out an object of the null kind given (a curve, a
// surface) for every entity, knowing only its handle.
template <class Null>
struct EntityObjectDocument : ObjTestDocument {
    struct HandleObject : Counted<Null> {
        int handle = 0;
        int getId(YrStatus* s) override { return nullClear(s), handle; }
    };
    std::map<int, std::unique_ptr<HandleObject>> made;
    YrObj* objectForEntity(int handle) override
    {
        if (handle <= 0)
            return nullptr;
        auto& o = made[handle];
        if (!o) {
            o = std::make_unique<HandleObject>();
            o->handle = handle;
        }
        o->AddRef();
        return o.get();
    }
};
using CurveObjectDocument = EntityObjectDocument<NullCurve>;

TEST_F(GeometryObjects, LoopsOfAnUntrimmedSurfaceBecomeCurveEntitiesAndTrimmingLoops)
{
    CurveObjectDocument doc;
    doc.makeCurrent(1);
    // The entities of the document's own table let go of their objects, and
    // the fixture's document comes back, however the test ends.
    struct Restore {
        ObjTestDocument& back;
        ~Restore()
        {
            for (int i = 1; i <= edb_inq_n_ptabind(); ++i)
                if (What* w = edb_str_at(i)->what)
                    What::deleteObj(w);
            back.makeCurrent(1);
        }
    } restore{docA};
    {
        YrStatus st;
        int h = 0;
        ASSERT_EQ(yrAddSrf(new PlaneSrf(Pt3d(0, 0, 0), Vect3d(10, 0, 0), Vect3d(0, 20, 0)), 0, h), 0);
        KvSurface plane;
        plane.init(&doc, h);
        const int before = edb_inq_n_ptabind();
        YrArray<int> perLoop;
        YrArray<YrCurveP> loopCurves;
        plane.getLoops(perLoop, loopCurves, &st);
        ASSERT_EQ(st.value(), 0);
        ASSERT_EQ(perLoop.size(), 1);
        EXPECT_EQ(perLoop[0], 4);
        ASSERT_EQ(loopCurves.size(), 4);
        EXPECT_EQ(edb_inq_n_ptabind(), before + 4);
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(loopCurves[i]);
            const int id = loopCurves[i]->getId(&st);
            EXPECT_NE(cvUVPtr(id), nullptr) << i;
        }

        // The natural boundary as an explicit loop, then a hole.
        const int steps = yr_undo_count();
        YrArray<YrCurveP> border;
        plane.trimToBoundary(border, &st);
        ASSERT_EQ(st.value(), 0);
        EXPECT_TRUE(plane.isTrimmed(&st));
        EXPECT_EQ(border.size(), 4);
        EXPECT_EQ(yr_undo_count(), steps + 1);
        plane.trimToBoundary(border, &st);
        EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);

        const Box2d d = srfPtr(h)->domain();
        const auto at = [&](double a, double b) {
            return Pt2d(d.u0() + a * (d.u1() - d.u0()), d.v0() + b * (d.v1() - d.v0()));
        };
        // A counter-clockwise square and a separate triangle.
        const double corners[][2] = {{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}};
        YrArray<YrCurveP> hole(4), twoChains(7);
        for (int i = 0; i < 4; ++i) {
            const Pt2d a = at(corners[i][0], corners[i][1]);
            const Pt2d b = at(corners[(i + 1) % 4][0], corners[(i + 1) % 4][1]);
            auto* uv = new ParamCvUV(new Line2d(a, b, 1e-9, 0), srfPtr(h), 1e-9);
            const int e = EdbFixture::make(75, 0);
            ASSERT_EQ(edb_str_set_what(e, What::initObj(uv)), 0);
            hole[i] = kvInterfaceOf<YrCurveP>(doc.objectForEntity(e));
            twoChains[i] = hole[i];
        }
        const double tri[][2] = {{0.1, 0.1}, {0.2, 0.1}, {0.15, 0.2}};
        for (int i = 0; i < 3; ++i) {
            auto* uv = new ParamCvUV(new Line2d(at(tri[i][0], tri[i][1]), at(tri[(i + 1) % 3][0], tri[(i + 1) % 3][1]),
                                                1e-9, 0),
                                     srfPtr(h), 1e-9);
            const int e = EdbFixture::make(75, 0);
            ASSERT_EQ(edb_str_set_what(e, What::initObj(uv)), 0);
            twoChains[4 + i] = kvInterfaceOf<YrCurveP>(doc.objectForEntity(e));
        }
        plane.addLoop(twoChains, &st);
        EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
        EXPECT_EQ(yr_undo_count(), steps + 1);
        plane.addLoop(hole, &st);
        ASSERT_EQ(st.value(), 0);
        const UVPlim* domain = srfPtr(h)->plim();
        ASSERT_NE(domain, nullptr);
        ASSERT_EQ(domain->length(), 2);
        EXPECT_EQ((*domain)[1]->ccw(), fzFalse);
        // Corner points of a trimmed surface: the start of each loop curve,
        // the outer loop's first, then the hole's.
        YrArray<Gpoint> starts;
        plane.getCornerPoints(starts, &st);
        ASSERT_EQ(st.value(), 0);
        ASSERT_EQ(starts.size(), 8);
        for (int i = 0; i < 8; ++i) {
            double nearest = 1e300;
            for (int k = 0; k < 4; ++k) {
                const double a = i < 4 ? (k == 1 || k == 2) : corners[k][0];
                const double b = i < 4 ? (k >= 2) : corners[k][1];
                Pt3d p;
                ASSERT_EQ(srfPtr(h)->eval(at(a, b), p), 0);
                nearest = std::min(nearest, starts[i].distance(Gpoint(p.x, p.y, p.z, 0)));
            }
            EXPECT_NEAR(nearest, 0.0, 1e-9) << i;
        }
        Gpoint foot;
        double u = 0, v = 0;
        plane.projectPoint(0.5 * (d.u0() + d.u1()), 0.5 * (d.v0() + d.v1()), 0, 1e-9, foot, u, v, 0, &st);
        EXPECT_EQ(yr_undo_count(), steps + 2);
        yr_undo_n(1);
        EXPECT_EQ(srfPtr(h)->plim()->length(), 1);
    }
}

// A document whose copies of surfaces report their trim and a fixed area.
struct CopyingDocument : ObjTestDocument {
    struct CopySurface : Counted<NullSurface> {
        double box[4] = {0, 0, 0, 0};
        void trim(double a, double b, double c, double d, YrStatus* s) override
        {
            nullClear(s);
            box[0] = a, box[1] = b, box[2] = c, box[3] = d;
        }
        double getArea(YrStatus* s) override { return nullClear(s), 42.0; }
    };
    CopySurface copy;
    int deleted = 0;
    std::vector<int> flags;
    YrObj* getObject(int handle, YrStatus* s) override
    {
        nullClear(s);
        return objectForEntity(handle);
    }
    YrObj* copyObject(YrObj*, YrStatus* s) override
    {
        nullClear(s);
        copy.AddRef();
        return &copy;
    }
    void deleteObject(YrObj* o, YrStatus* s) override
    {
        nullClear(s);
        deleted += o == &copy;
    }
    int displayFlag() override { return display; }
    void setDisplayFlag(int f) override
    {
        display = f;
        flags.push_back(f);
    }
};

TEST_F(GeometryObjects, PartialAreaTrimsADeletedCopyWithTheDisplayOff)
{
    CopyingDocument doc;
    doc.display = 1;
    KvSurface s;
    s.init(&doc, 7);
    YrStatus st;
    EXPECT_EQ(s.getPartialArea(0.7, 0.2, 0.1, 0.9, &st), 42.0);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(doc.copy.box[0], 0.2);
    EXPECT_EQ(doc.copy.box[1], 0.7);
    EXPECT_EQ(doc.deleted, 1);
    EXPECT_EQ(doc.flags, (std::vector<int>{0, 1}));
    docA.makeCurrent(1);
}

// A curve on a plane of domain 10 x 20: the segment from (2, 4) to (8, 4)
// of the parameter plane.
struct CurvesOnSurfaces : GeometryObjects {
    PlaneSrf* plane = nullptr;
    KvCurve& onPlane()
    {
        plane = new PlaneSrf(Pt3d(0, 0, 0), Vect3d(10, 0, 0), Vect3d(0, 20, 0));
        int srf = 0;
        EXPECT_EQ(yrAddSrf(plane, 0, srf), 0);
        const Box2d d = plane->domain();
        const auto at = [&](double a, double b) {
            return Pt2d(d.u0() + a * (d.u1() - d.u0()), d.v0() + b * (d.v1() - d.v0()));
        };
        auto* line = new Line2d(at(0.2, 0.2), at(0.8, 0.2), 1e-9, 0);
        auto* uv = new ParamCvUV(line, plane, 1e-9);
        const int h = EdbFixture::make(75, 0);
        EXPECT_EQ(edb_str_set_what(h, What::initObj(uv)), 0);
        curves.emplace_back(new KvCurve);
        curves.back()->init(&docA, h);
        return *curves.back();
    }
    void TearDown() override
    {
        mapUV01 = 1;
        GeometryObjects::TearDown();
    }
};

TEST_F(CurvesOnSurfaces, ValuesUnderBothSettingsOfTheMapping)
{
    YrStatus st;
    KvCurve& c = onPlane();
    const Box2d d = plane->domain();
    const double du = d.u1() - d.u0(), dv = d.v1() - d.v0();
    EXPECT_EQ(c.isOnSurface(&st), 1);
    EXPECT_EQ(c.getCurveType(&st), 1);

    Gpoint a, b;
    c.getEndPoints(a, b, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_NEAR(a.x, 0.2, 1e-12);
    EXPECT_NEAR(b.x, 0.8, 1e-12);
    EXPECT_NEAR(b.y, 0.2, 1e-12);
    EXPECT_EQ(b.z, 0.0);
    // The length of the image in the unit square.
    EXPECT_NEAR(c.getLength(&st), 0.6, 1e-12);
    EXPECT_NEAR(c.getLengthBetween(0.75, 0.25, &st), 0.3, 1e-12);
    Gvector first;
    c.evaluate(0.5, &a, &first, nullptr, &st);
    EXPECT_NEAR(a.x, 0.5, 1e-12);
    EXPECT_NEAR(first.x, 0.6, 1e-12);
    EXPECT_EQ(c.getDouble(kPropCurveRadius, &st), 0.0);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    int inU = -1;
    double value = -1;
    EXPECT_EQ(c.isIsoparametric(inU, value, &st), 1);
    EXPECT_EQ(inU, 0);
    EXPECT_NEAR(value, 0.2, 1e-12);

    mapUV01 = 0;
    c.getEndPoints(a, b, &st);
    EXPECT_NEAR(a.x, d.u0() + 0.2 * du, 1e-12);
    EXPECT_NEAR(c.getLength(&st), 0.6 * du, 1e-9);
    EXPECT_EQ(c.isIsoparametric(inU, value, &st), 1);
    EXPECT_NEAR(value, 0.2, 1e-12);
    // The projected point comes in normalised under either setting.
    Gpoint foot;
    double s = -1;
    c.project(Gpoint(0.5, 0.9, 0, 1e-9), foot, s, 0, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_NEAR(foot.x, d.u0() + 0.5 * du, 1e-9);
    EXPECT_NEAR(foot.y, d.v0() + 0.2 * dv, 1e-9);
    mapUV01 = 1;
    c.project(Gpoint(0.5, 0.9, 0, 1e-9), foot, s, 0, &st);
    EXPECT_NEAR(s, 0.5, 1e-12);
    EXPECT_NEAR(foot.y, 0.2, 1e-12);
    // Along a direction of the parameter plane, taken as given: from
    // (0.5, 0.9) of the unit square along (-0.1, -1) of the domain the
    // segment is met at u = 0.5 - 0.1 (0.7 dv) / du.
    c.projectAlong(Gpoint(0.5, 0.9, 0, 1e-9), Gvector(-0.1, -1, 3, 0), foot, s, 0, &st);
    ASSERT_EQ(st.value(), 0);
    const double uHit = 0.5 - 0.1 * 0.7 * dv / du;
    EXPECT_NEAR(foot.x, uHit, 1e-9);
    EXPECT_NEAR(foot.y, 0.2, 1e-9);
    EXPECT_NEAR(s, (uHit - 0.2) / 0.6, 1e-9);
    c.projectAlong(Gpoint(0.5, 0.9, 0, 1e-9), Gvector(0, 0, 1, 0), foot, s, 0, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);

    // Edits of a curve on a surface are undoable too.
    const int steps = yr_undo_count();
    c.trim(0.5, 1, &st);
    ASSERT_EQ(st.value(), 0);
    c.getEndPoints(a, b, &st);
    EXPECT_NEAR(a.x, 0.5, 1e-12);
    EXPECT_EQ(yr_undo_count(), steps + 1);
    yr_undo_n(1);
    c.getEndPoints(a, b, &st);
    EXPECT_NEAR(a.x, 0.2, 1e-12);
    // Each request for the support adds one more surface entity.
    const int entities = edb_inq_n_ptabind();
    YrEntityP one = c.getEntity(kPropCurveSupport, &st);
    ASSERT_EQ(st.value(), 0);
    YrEntityP two = c.getEntity(kPropCurveSupport, &st);
    EXPECT_EQ(edb_inq_n_ptabind(), entities + 2);
    EXPECT_NE(one->getId(&st), two->getId(&st));
    // A NURBS curve in the parameter plane set from unit-square values and
    // read back the same way; the polyline stays in the unit square.
    YrArray<double> xyz(9), k(6), none;
    const double pv[9] = {0.1, 0.1, 7, 0.5, 0.9, 7, 0.9, 0.1, 7};
    for (int i = 0; i < 9; ++i)
        xyz[i] = pv[i];
    const double kv[6] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i)
        k[i] = kv[i];
    c.setNurbsData(2, 3, xyz, 6, k, none, &st);
    EXPECT_EQ(st.value(), YR_NOT_APPLICABLE); // the 2D curve is a line
    Array<Pt2d> pp(3);
    for (int i = 0; i < 3; ++i)
        pp[i] = Pt2d(d.u0() + 0.5 * du, d.v0() + (0.1 + 0.1 * i) * dv);
    Array<double> kk(2);
    kk[0] = 0, kk[1] = 1;
    auto* quad = new ParamCvUV(new CPntCv2d(2, pp, kk, nullptr), plane, 1e-9);
    const int nh = EdbFixture::make(75, 0);
    ASSERT_EQ(edb_str_set_what(nh, What::initObj(quad)), 0);
    KvCurve n;
    n.init(&docA, nh);
    EXPECT_EQ(n.getCurveType(&st), 4);
    n.setNurbsData(2, 3, xyz, 6, k, none, &st);
    ASSERT_EQ(st.value(), 0);
    int degree = 0, count = 0, nk = 0;
    YrArray<double> cxyz, ck, cw;
    n.getNurbsData(degree, count, cxyz, nk, ck, cw, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(degree, 2);
    ASSERT_EQ(count, 3);
    EXPECT_NEAR(cxyz[3], 0.5, 1e-12);
    EXPECT_NEAR(cxyz[4], 0.9, 1e-12);
    EXPECT_EQ(cxyz[5], 0.0);
    EXPECT_EQ(nk, 6);
    YrArray<Gpoint> poly;
    n.getPolyline(0.001, poly, &st);
    ASSERT_EQ(st.value(), 0);
    ASSERT_GT(poly.size(), 2);
    EXPECT_NEAR(poly[0].x, 0.1, 1e-12);
    EXPECT_NEAR(poly[poly.size() - 1].x, 0.9, 1e-12);
    yr_undo_n(1);
    n.getNurbsData(degree, count, cxyz, nk, ck, cw, &st);
    EXPECT_NEAR(cxyz[4], 0.2, 1e-12);

    double box[6];
    c.getBbox(box, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_NEAR(box[0], 0.2, 1e-12);
    EXPECT_NEAR(box[1], 0.8, 1e-12);
    EXPECT_NEAR(box[3], 0.2, 1e-12);
    EXPECT_EQ(box[5], 0.0);
    int loop = -1, index = -1;
    c.getLoopPosition(loop, index, &st);
    EXPECT_EQ(st.value(), YR_LOWER_LAYER);
    EXPECT_EQ(st.yrError(), 0);

    // Conversion and fitting remake the 2D curve on the same support, each
    // as one step; a NURBS curve asked for no particular count is left.
    const int before = yr_undo_count();
    n.convertToNurbs(0, &st);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(yr_undo_count(), before);
    const ParamSrf* support = cvUVPtr(c.getId(&st))->srf();
    struct Edit {
        const char* what;
        void (KvCurve::*run)(YrStatus*);
    };
    int made = 0;
    for (const Edit& e : {Edit{"convert", static_cast<void (KvCurve::*)(YrStatus*)>(&KvCurve::convertToNurbs)},
                          Edit{"fit", &KvCurve::fitSpline}}) {
        (c.*e.run)(&st);
        ASSERT_EQ(st.value(), 0) << e.what;
        EXPECT_EQ(yr_undo_count(), before + ++made) << e.what;
        EXPECT_EQ(cvUVPtr(c.getId(&st))->srf(), support) << e.what;
        c.getEndPoints(a, b, &st);
        EXPECT_NEAR(a.x, 0.2, 1e-9) << e.what;
        EXPECT_NEAR(b.x, 0.8, 1e-9) << e.what;
        EXPECT_NEAR(b.y, 0.2, 1e-9) << e.what;
    }
    // Undo takes the fit, then the conversion back.
    yr_undo_n(1);
    EXPECT_EQ(c.getCurveType(&st), 4);
    yr_undo_n(1);
    EXPECT_EQ(c.getCurveType(&st), 1);
}

// ---- offset, revolved, ruled, tabulated and user-defined geometry ----------------------------

// The geometry of an entity object made by a component request.
What* geometryOf(const YrEntityP& e)
{
    return e ? edb_str_inq_what(e->getId(nullptr)) : nullptr;
}

TEST_F(GeometryObjects, OffsetCurveAgainstOpenCascadeAndItsBaseAsNewEntities)
{
    YrStatus st;
    CPntCv3d* cubic = rationalCubic();
    Handle(Geom_OffsetCurve) peer = new Geom_OffsetCurve(occ(*cubic), 0.75, gp_Dir(0, 0, 1));
    const double baseLength = cubic->length();
    KvCurve& c = curve(new OffsCv3d(cubic, Vers3d(0, 0, 1), 0.75, 0));
    EXPECT_EQ(c.getCurveType(&st), 5);
    for (int i = 0; i < 20; ++i) {
        const double s = (i + 0.5) / 20.0;
        gp_Pnt p;
        gp_Vec d1;
        peer->D1(2.0 * s, p, d1);
        Gpoint q;
        Gvector f;
        c.evaluate(s, &q, &f, nullptr, &st);
        ASSERT_EQ(st.value(), 0);
        EXPECT_NEAR(q.distance(Gpoint(p.X(), p.Y(), p.Z(), 0)), 0.0, 1e-12) << s;
        EXPECT_NEAR(f.x, 2.0 * d1.X(), 1e-10) << s;
        EXPECT_NEAR(f.z, 2.0 * d1.Z(), 1e-10) << s;
    }
    EXPECT_EQ(c.getDouble(kPropCurveOffset, &st), 0.75);
    EXPECT_EQ(st.value(), 0);
    c.setDouble(kPropCurveOffset, 2, &st);
    EXPECT_EQ(st.value(), YR_READ_ONLY);
    EXPECT_EQ(c.getDouble(kPropCurveOffset, &st), 0.75);

    // Each request adds one entity with its own copy of the base curve.
    const int entities = edb_inq_n_ptabind();
    YrEntityP one = c.getEntity(kPropCurveBase, &st);
    ASSERT_EQ(st.value(), 0);
    YrEntityP two = c.getEntity(kPropCurveBase, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(edb_inq_n_ptabind(), entities + 2);
    What* g1 = geometryOf(one);
    What* g2 = geometryOf(two);
    ASSERT_TRUE(g1 && g1->isA(clCPntCv3d));
    ASSERT_TRUE(g2);
    EXPECT_NE(g1, g2);
    EXPECT_NE(g1, static_cast<const OffsCv3d*>(cv3dPtr(c.getId(&st)))->base());
    EXPECT_NEAR(static_cast<ParamCv3d*>(g1)->length(), baseLength, 1e-12);

    // The offset ids belong to offset curves only.
    KvCurve& line = curve(new Line3d(Pt3d(0, 0, 0), Vect3d(1, 0, 0)));
    EXPECT_EQ(line.getDouble(kPropCurveOffset, &st), 0.0);
    EXPECT_EQ(st.value(), YR_NOT_APPLICABLE);
    EXPECT_FALSE(line.getEntity(kPropCurveBase, &st));
    EXPECT_EQ(st.value(), YR_NOT_APPLICABLE);
    EXPECT_EQ(edb_inq_n_ptabind(), entities + 3); // the two bases and the line
}

TEST_F(GeometryObjects, HigherDerivativesAndPlanarityOfCurvesOnSurfaces)
{
    YrStatus st;
    // A cubic Bezier curve in the parameter plane of a 10 x 20 plane: its
    // third derivative is 6 (P3 - 3 P2 + 3 P1 - P0) everywhere.
    auto* plane = new PlaneSrf(Pt3d(0, 0, 0), Vect3d(10, 0, 0), Vect3d(0, 20, 0));
    int sh = 0;
    ASSERT_EQ(yrAddSrf(plane, 0, sh), 0);
    const Box2d d = plane->domain();
    const double du = d.u1() - d.u0(), dv = d.v1() - d.v0();
    const double uv[4][2] = {{0.1, 0.1}, {0.3, 0.9}, {0.6, 0.2}, {0.9, 0.7}};
    Array<Pt2d> pts(4);
    for (int i = 0; i < 4; ++i)
        pts[i] = Pt2d(d.u0() + uv[i][0] * du, d.v0() + uv[i][1] * dv);
    Array<double> k(6);
    for (int i = 0; i < 6; ++i)
        k[i] = i < 3 ? 0 : 1;
    const int h = EdbFixture::make(75, 0);
    ASSERT_EQ(edb_str_set_what(h, What::initObj(new ParamCvUV(new CPntCv2d(3, pts, k, nullptr), plane, 1e-9))), 0);
    KvCurve c;
    c.init(&docA, h);
    const auto third = [&](int axis, double scale) {
        double v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = uv[i][axis] * scale;
        return 6 * (v[3] - 3 * v[2] + 3 * v[1] - v[0]);
    };
    struct Case {
        int map;
        double su, sv;
    };
    for (const Case& m : {Case{1, 1.0, 1.0}, Case{0, du, dv}}) {
        mapUV01 = m.map;
        const Gvector d3 = c.evaluateDerivative(0.4, 3, &st);
        ASSERT_EQ(st.value(), 0) << m.map;
        EXPECT_NEAR(d3.x, third(0, m.su), 1e-5 * m.su) << m.map;
        EXPECT_NEAR(d3.y, third(1, m.sv), 1e-5 * m.sv) << m.map;
        EXPECT_EQ(d3.z, 0.0);
        // Beyond the degree the derivative vanishes.
        EXPECT_EQ(c.evaluateDerivative(0.4, 4, &st).length(), 0.0);
        EXPECT_EQ(st.value(), 0);
        // The second derivative of the point as given out, at s = 0.4.
        const Gvector d2 = c.evaluateDerivative(0.4, 2, &st);
        for (int axis : {0, 1}) {
            const double sc = axis ? m.sv : m.su;
            const double p0 = uv[0][axis] * sc, p1 = uv[1][axis] * sc, p2 = uv[2][axis] * sc,
                         p3 = uv[3][axis] * sc;
            const double exact = 6 * (0.6 * (p2 - 2 * p1 + p0) + 0.4 * (p3 - 2 * p2 + p1));
            EXPECT_NEAR(axis ? d2.y : d2.x, exact, 1e-12 * sc) << m.map << axis;
        }
    }
    mapUV01 = 1;

    // Its 3D image lies in the plane.
    Gpoint origin;
    Gvector normal;
    EXPECT_EQ(c.isPlanar(&origin, &normal, &st), 1);
    EXPECT_EQ(st.value(), 0);
    EXPECT_NEAR(std::abs(normal.z), 1.0, 1e-12);
    EXPECT_NEAR(origin.z, 0.0, 1e-12);

    // Past the kernel's exact orders the derivative comes from differences:
    // the fifth derivative of an arc of radius 2 over [0, pi/2].
    KvCurve& arc = curve(new Arc3d(Pt3d(0, 0, 0), 2, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0, M_PI / 2, 1e-9));
    const double t = M_PI / 4, scale = std::pow(M_PI / 2, 5);
    const Gvector d5 = arc.evaluateDerivative(0.5, 5, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_NEAR(d5.x, -2 * std::sin(t) * scale, 1e-3 * scale);
    EXPECT_NEAR(d5.y, 2 * std::cos(t) * scale, 1e-3 * scale);
}

TEST_F(GeometryObjects, RevolvedSurfaceAgainstOpenCascadeWithItsProperties)
{
    YrStatus st;
    CPntCv3d* cubic = rationalCubic();
    const double curveLength = cubic->length();
    const gp_Ax1 axis(gp_Pnt(0, -5, 0), gp_Dir(1, 0, 0));
    Handle(Geom_SurfaceOfRevolution) peer = new Geom_SurfaceOfRevolution(occ(*cubic), axis);
    KvSurface& s = surface(new RevSrf(Vers3d(1, 0, 0), cubic, 0, M_PI, Pt3d(0, -5, 0)));
    EXPECT_EQ(s.getSurfaceType(&st), 5);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const double u = (i + 0.3) / 5, v = (j + 0.6) / 5;
            gp_Pnt p;
            gp_Vec pu, pv;
            peer->D1(M_PI * u, 2 * v, p, pu, pv);
            Gpoint q;
            Gvector a, b;
            s.evaluate(u, v, &q, &a, &b, nullptr, &st);
            ASSERT_EQ(st.value(), 0);
            EXPECT_NEAR(q.distance(Gpoint(p.X(), p.Y(), p.Z(), 0)), 0.0, 1e-12);
            EXPECT_NEAR(a.y, M_PI * pu.Y(), 1e-11);
            EXPECT_NEAR(a.z, M_PI * pu.Z(), 1e-11);
            EXPECT_NEAR(b.x, 2 * pv.X(), 1e-11);
            EXPECT_NEAR(b.z, 2 * pv.Z(), 1e-11);
        }
    const Gpoint o = s.getPoint(100145, &st);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(o.y, -5.0);
    const Gvector a = s.getVector(100147, &st);
    EXPECT_EQ(a.x, 1.0);
    // The reference direction beside the axis is a unit radial direction.
    const Gvector ref = s.getVector(100148, &st);
    EXPECT_EQ(st.value(), 0);
    EXPECT_NEAR(ref.length(), 1.0, 1e-12);
    EXPECT_NEAR(ref.x, 0.0, 1e-12);
    EXPECT_NEAR(s.getDouble(100150, &st), 180.0, 1e-12);

    // The end angle is one undoable change of the angle range.
    const int steps = yr_undo_count();
    s.setDouble(100150, 90, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(yr_undo_count(), steps + 1);
    EXPECT_NEAR(s.getDouble(100150, &st), 90.0, 1e-12);
    Gpoint end;
    s.evaluate(1, 0.5, &end, nullptr, nullptr, nullptr, &st);
    gp_Pnt p = peer->Value(M_PI / 2, 1);
    EXPECT_NEAR(end.distance(Gpoint(p.X(), p.Y(), p.Z(), 0)), 0.0, 1e-12);
    yr_undo_n(1);
    EXPECT_NEAR(s.getDouble(100150, &st), 180.0, 1e-12);

    // The generating curve comes as a new curve entity of its own.
    YrEntityP g = s.getEntity(100146, &st);
    ASSERT_EQ(st.value(), 0);
    What* w = geometryOf(g);
    ASSERT_TRUE(w && w->isA(clParamCv3d));
    EXPECT_NE(w, static_cast<const RevSrf*>(srfPtr(s.getId(&st)))->curve());
    EXPECT_NEAR(static_cast<ParamCv3d*>(w)->length(), curveLength, 1e-12);
}

TEST_F(GeometryObjects, TabulatedRuledAndOffsetSurfaceProperties)
{
    YrStatus st;
    // A quarter circle of radius 3 swept along z from -1 to 4.
    KvSurface& tab = surface(new TabCylSrf(new Arc3d(Pt3d(0, 0, 0), 3, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0,
                                                     M_PI / 2, 1e-9),
                                           Vect3d(0, 0, 2), -1, 4));
    EXPECT_EQ(tab.getSurfaceType(&st), 4);
    EXPECT_EQ(tab.getDouble(100139, &st), -1.0);
    EXPECT_EQ(tab.getDouble(100140, &st), 4.0);
    EXPECT_EQ(tab.getVector(100141, &st).z, 1.0);
    const int steps = yr_undo_count();
    tab.setDouble(100140, 9, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(yr_undo_count(), steps + 1);
    EXPECT_EQ(tab.getDouble(100139, &st), -1.0);
    Gpoint top;
    tab.evaluate(0, 1, &top, nullptr, nullptr, nullptr, &st);
    EXPECT_NEAR(top.distance(Gpoint(3, 0, 9, 0)), 0.0, 1e-12);
    yr_undo_n(1);
    EXPECT_EQ(tab.getDouble(100140, &st), 4.0);
    What* base = geometryOf(tab.getEntity(100142, &st));
    ASSERT_EQ(st.value(), 0);
    ASSERT_TRUE(base && base->isA(clArc3d));
    EXPECT_NEAR(static_cast<Arc3d*>(base)->length(), 1.5 * M_PI, 1e-12);

    // Ruled between two segments: each boundary comes back as an entity.
    KvSurface& ruled = surface(new RulSrf(new Line3d(Pt3d(0, 0, 0), Pt3d(4, 0, 0), 1e-9, 0),
                                          new Line3d(Pt3d(0, 2, 1), Pt3d(4, 2, 3), 1e-9, 0)));
    EXPECT_EQ(ruled.getSurfaceType(&st), 6);
    Gpoint mid;
    ruled.evaluate(0.5, 0.25, &mid, nullptr, nullptr, nullptr, &st);
    EXPECT_NEAR(mid.distance(Gpoint(2, 0.5, 0.5, 0)), 0.0, 1e-12);
    for (int id : {100143, 100144}) {
        What* w = geometryOf(ruled.getEntity(id, &st));
        ASSERT_EQ(st.value(), 0) << id;
        ASSERT_TRUE(w && w->isA(clLine3d)) << id;
        Pt3d end;
        static_cast<Line3d*>(w)->eval(static_cast<Line3d*>(w)->t1(), end);
        EXPECT_NEAR(end.z, id == 100143 ? 0.0 : 3.0, 1e-12);
    }

    // The offset of a bicubic against OpenCASCADE's offset surface.
    CPntSrf* net = bicubic(2, 2);
    Handle(Geom_OffsetSurface) peer = new Geom_OffsetSurface(occ(*net), 0.5);
    KvSurface& off = surface(new OffsSrf(net, 0.5, 0));
    EXPECT_EQ(off.getSurfaceType(&st), 7);
    for (const double uv : {0.15, 0.5, 0.85}) {
        gp_Pnt p = peer->Value(2 * uv, 2 * (1 - uv));
        Gpoint q;
        off.evaluate(uv, 1 - uv, &q, nullptr, nullptr, nullptr, &st);
        ASSERT_EQ(st.value(), 0);
        EXPECT_NEAR(q.distance(Gpoint(p.X(), p.Y(), p.Z(), 0)), 0.0, 1e-12) << uv;
    }
    EXPECT_EQ(off.getDouble(100151, &st), 0.5);
    What* baseSrf = geometryOf(off.getEntity(100152, &st));
    ASSERT_EQ(st.value(), 0);
    ASSERT_TRUE(baseSrf && baseSrf->isA(clCPntSrf));
    EXPECT_NE(baseSrf, static_cast<const OffsSrf*>(srfPtr(off.getId(&st)))->base());

    // Ids of another kind, and writes that are refused.
    KvSurface& plane = surface(new PlaneSrf(Pt3d(0, 0, 0), Vect3d(10, 0, 0), Vect3d(0, 20, 0)));
    const int entities = edb_inq_n_ptabind();
    const int before = yr_undo_count();
    struct Case {
        const char* what;
        std::function<void(YrStatus*)> call;
        int status;
    };
    const Case cases[] = {
        {"length of a plane", [&](YrStatus* x) { plane.getDouble(100139, x); }, YR_NOT_APPLICABLE},
        {"offset of a plane", [&](YrStatus* x) { plane.getDouble(100151, x); }, YR_NOT_APPLICABLE},
        {"ruled curve of a tabulated", [&](YrStatus* x) { tab.getEntity(100143, x); }, YR_NOT_APPLICABLE},
        {"offset distance written", [&](YrStatus* x) { off.setDouble(100151, 1, x); }, YR_READ_ONLY},
        {"direction written", [&](YrStatus* x) { tab.setVector(100141, Gvector(1, 0, 0, 0), x); }, YR_READ_ONLY},
        {"base written", [&](YrStatus* x) { off.setEntity(100152, YrEntityP(), x); }, YR_READ_ONLY},
        {"revolution origin of a plane", [&](YrStatus* x) { plane.setPoint(100145, Gpoint(), x); },
         YR_NOT_APPLICABLE},
        {"user type of a plane", [&](YrStatus* x) { plane.getUserType(x); }, YR_NOT_APPLICABLE},
    };
    for (const Case& k : cases) {
        k.call(&st);
        EXPECT_EQ(st.value(), k.status) << k.what;
    }
    EXPECT_EQ(edb_inq_n_ptabind(), entities);
    EXPECT_EQ(yr_undo_count(), before);
}

// User-defined geometry of the tests: a helix of radius r and pitch c per
// radian, and the paraboloid z = a (u^2 + v^2) over the unit square. The
// data are the tests' own; copies share them.
struct UserShape {
    double r, c;
};
int helix(void* data, double t, double P[3], double D1[3], double D2[3])
{
    const auto* h = static_cast<const UserShape*>(data);
    const double v[3][3] = {{h->r * std::cos(t), h->r * std::sin(t), h->c * t},
                            {-h->r * std::sin(t), h->r * std::cos(t), h->c},
                            {-h->r * std::cos(t), -h->r * std::sin(t), 0}};
    double* out[3] = {P, D1, D2};
    for (int k = 0; k < 3; ++k)
        if (out[k])
            for (int i = 0; i < 3; ++i)
                out[k][i] = v[k][i];
    return 0;
}
int paraboloid(void* data, double u, double v, double P[3], double Du[3], double Dv[3], double N[3], double Duu[3],
               double Dvv[3], double Duv[3])
{
    const double a = static_cast<const UserShape*>(data)->r;
    const double vals[6][3] = {{u, v, a * (u * u + v * v)}, {1, 0, 2 * a * u}, {0, 1, 2 * a * v},
                               {0, 0, 0},                   {0, 0, 2 * a},     {0, 0, 2 * a}};
    double* out[6] = {P, Du, Dv, N, Duu, Dvv};
    for (int k = 0; k < 6; ++k)
        if (out[k])
            for (int i = 0; i < 3; ++i)
                out[k][i] = vals[k][i];
    if (Duv)
        Duv[0] = Duv[1] = Duv[2] = 0;
    return 0;
}
int shareData(void* data, void** copy)
{
    *copy = data;
    return 0;
}
int keepData(void*)
{
    return 0;
}

struct UserDefinedGeometry : GeometryObjects {
    static constexpr int kType = 5;
    void SetUp() override
    {
        GeometryObjects::SetUp();
        gkDefUDCv(kType, helix, nullptr, nullptr, shareData, keepData);
        gkDefUDSrf(kType, paraboloid, nullptr, nullptr, shareData, keepData);
    }
    void TearDown() override
    {
        GeometryObjects::TearDown();
        gkDefUDCv(kType, nullptr, nullptr, nullptr, nullptr, nullptr);
        gkDefUDSrf(kType, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    UserShape first{2, 0.5}, second{3, 0.25};
};

TEST_F(UserDefinedGeometry, CurveTypeDataPlacementAndInterval)
{
    YrStatus st;
    const Transf3d place(Vect3d(1, 0, 0), Vect3d(0, 1, 0), Vect3d(0, 0, 1), Pt3d(1, 2, 3));
    KvCurve& c = curve(new UDCv(kType, &first, 0, M_PI, &place, 1e-9));
    EXPECT_EQ(c.getCurveType(&st), 100);
    EXPECT_EQ(c.getUserType(&st), kType);
    EXPECT_EQ(st.value(), 0);
    Gmatrix m;
    EXPECT_EQ(c.getUserData(m, &st), &first);
    EXPECT_EQ(st.value(), 0);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(m[i], place.entries()[i]) << i;
    EXPECT_EQ(c.getDouble(kPropCurveUserStart, &st), 0.0);
    EXPECT_EQ(c.getDouble(kPropCurveUserEnd, &st), M_PI);
    EXPECT_EQ(c.getInt(kPropCurveReversed, &st), 0);
    EXPECT_EQ(st.value(), 0);
    Gpoint p;
    c.evaluate(0.5, &p, nullptr, nullptr, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_NEAR(p.distance(Gpoint(1, 4, 3 + 0.25 * M_PI, 0)), 0.0, 1e-12);

    // Reversal is an undoable edit the reversed flag shows.
    c.reverse(&st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(c.getInt(kPropCurveReversed, &st), 1);
    yr_undo_n(1);
    EXPECT_EQ(c.getInt(kPropCurveReversed, &st), 0);

    // New data changes the shape in place and records nothing.
    const int steps = yr_undo_count();
    c.setUserData(&second, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(yr_undo_count(), steps);
    EXPECT_EQ(c.getUserData(m, &st), &second);
    c.evaluate(0.5, &p, nullptr, nullptr, &st);
    EXPECT_NEAR(p.distance(Gpoint(1, 5, 3 + 0.125 * M_PI, 0)), 0.0, 1e-12);

    // Other curves have no user type or data.
    KvCurve& line = curve(new Line3d(Pt3d(0, 0, 0), Vect3d(1, 0, 0)));
    struct Case {
        const char* what;
        std::function<void(YrStatus*)> call;
    };
    const Case cases[] = {{"type", [&](YrStatus* x) { line.getUserType(x); }},
                          {"data", [&](YrStatus* x) { EXPECT_EQ(line.getUserData(m, x), nullptr); }},
                          {"new data", [&](YrStatus* x) { line.setUserData(&second, x); }},
                          {"start", [&](YrStatus* x) { line.getDouble(kPropCurveUserStart, x); }},
                          {"reversed", [&](YrStatus* x) { line.getInt(kPropCurveReversed, x); }}};
    for (const Case& k : cases) {
        k.call(&st);
        EXPECT_EQ(st.value(), YR_NOT_APPLICABLE) << k.what;
    }
}

TEST_F(UserDefinedGeometry, SurfaceTypeDataAndRawDomain)
{
    YrStatus st;
    KvSurface& s = surface(new UDSrf(kType, &first, nullptr));
    EXPECT_EQ(s.getSurfaceType(&st), 100);
    EXPECT_EQ(s.getUserType(&st), kType);
    Gmatrix m;
    EXPECT_EQ(s.getUserData(m, &st), &first);
    EXPECT_EQ(st.value(), 0);
    // Without a placement the identity is given.
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(m[i], identity[i]) << i;
    const int ids[4] = {100191, 100192, 100193, 100194};
    const double bounds[4] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.getDouble(ids[i], &st), bounds[i]) << ids[i];
    Gpoint p;
    Gvector du, n;
    s.evaluate(0.5, 0.25, &p, &du, nullptr, &n, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_NEAR(p.z, 2 * (0.25 + 0.0625), 1e-12);
    EXPECT_NEAR(du.z, 2 * 2 * 0.5, 1e-12);
    EXPECT_NEAR(n.length(), 1.0, 1e-12);

    const int steps = yr_undo_count();
    s.setUserData(&second, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(yr_undo_count(), steps);
    s.evaluate(0.5, 0.25, &p, nullptr, nullptr, nullptr, &st);
    EXPECT_NEAR(p.z, 3 * (0.25 + 0.0625), 1e-12);
    EXPECT_EQ(s.getUserData(m, &st), &second);
}

} // namespace

namespace {
using SurfaceObjectDocument = EntityObjectDocument<NullSurface>;

struct SurfaceSplits : GeometryObjects {
    void SetUp() override
    {
        GeometryObjects::SetUp();
        doc.makeCurrent(1);
        deleted().clear();
        eco3DeleteStrHook = deleteEntities;
    }
    void TearDown() override
    {
        eco3DeleteStrHook = nullptr;
        // The entities of this document's own table let go of their objects.
        for (int i = 1; i <= edb_inq_n_ptabind(); ++i)
            if (What* w = edb_str_at(i)->what)
                What::deleteObj(w);
        docA.makeCurrent(1);
        GeometryObjects::TearDown();
    }
    // The area of the planar piece behind an object, from its domain's
    // corners: the pieces of a plane are parallelograms.
    static double areaOf(int handle)
    {
        const auto* s = static_cast<const ParamSrf*>(edb_str_at(handle)->what);
        const Box2d d = s->domain();
        Pt3d p00, p10, p01;
        EXPECT_EQ(s->eval(Pt2d(d.u0(), d.v0()), p00), stOk);
        EXPECT_EQ(s->eval(Pt2d(d.u1(), d.v0()), p10), stOk);
        EXPECT_EQ(s->eval(Pt2d(d.u0(), d.v1()), p01), stOk);
        const Vect3d a(p10.x - p00.x, p10.y - p00.y, p10.z - p00.z), b(p01.x - p00.x, p01.y - p00.y, p01.z - p00.z);
        return std::hypot(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    static double areaOf(const YrSurfaceP& piece) { return areaOf(piece->getId(nullptr)); }
    // The entities undo deleted.
    static std::set<int>& deleted()
    {
        static std::set<int> handles;
        return handles;
    }
    static int deleteEntities(int count, const int* handles)
    {
        deleted().insert(handles, handles + count);
        return 0;
    }
    static bool live(int handle) { return deleted().count(handle) == 0; }
    // A 10 x 20 plane in z = 0 as an entity of this document.
    static int planeEntity()
    {
        int h = 0;
        return yrAddSrf(new PlaneSrf(Pt3d(0, 0, 0), Vect3d(10, 0, 0), Vect3d(0, 20, 0)), 0, h) == 0 ? h : 0;
    }
    SurfaceObjectDocument doc;
};
} // namespace

TEST_F(SurfaceSplits, PlaneSplitAcrossUMakesTwoPiecesInOneUndoStep)
{
    YrStatus st;
    const int h = planeEntity();
    ASSERT_NE(h, 0);
    KvSurface plane;
    plane.init(&doc, h);
    const int steps = yr_undo_count();
    YrArray<YrSurfaceP> pieces;
    plane.split(pieces, 0.3, 1, &st);
    ASSERT_EQ(st.value(), 0);
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(yr_undo_count(), steps + 1);
    const int a = pieces[0]->getId(nullptr), b = pieces[1]->getId(nullptr);
    EXPECT_NE(a, h);
    EXPECT_NE(b, h);
    EXPECT_NE(a, b);
    // The source stays whole; the pieces cover it without overlap.
    EXPECT_NEAR(areaOf(h), 200.0, 1e-9);
    const double first = areaOf(pieces[0]), second = areaOf(pieces[1]);
    EXPECT_NEAR(first, 60.0, 1e-9);
    EXPECT_NEAR(first + second, 200.0, 1e-9);
    Gpoint corner;
    KvSurface low;
    low.init(&doc, a);
    low.evaluate(1, 1, &corner, nullptr, nullptr, nullptr, &st);
    EXPECT_NEAR(corner.x, 3.0, 1e-9);
    EXPECT_NEAR(corner.y, 20.0, 1e-9);
    // Across v at the same t the cut runs at y = 6.
    YrArray<YrSurfaceP> across;
    plane.split(across, 0.3, 0, &st);
    ASSERT_EQ(st.value(), 0);
    ASSERT_EQ(across.size(), 2);
    EXPECT_NEAR(areaOf(across[0]), 60.0, 1e-9);
    EXPECT_NEAR(areaOf(across[0]) + areaOf(across[1]), 200.0, 1e-9);

    // One undo takes the second split's pieces away, the next the first's;
    // the source stays throughout.
    const int c = across[0]->getId(nullptr);
    ASSERT_EQ(yr_undo_n(1), 0);
    EXPECT_FALSE(live(c));
    EXPECT_TRUE(live(a));
    ASSERT_EQ(yr_undo_n(1), 0);
    EXPECT_FALSE(live(a));
    EXPECT_FALSE(live(b));
    EXPECT_TRUE(live(h));
    EXPECT_EQ(deleted().size(), 4u);
}

TEST_F(SurfaceSplits, RefusedSplitsAndTrimsLeaveNothingBehind)
{
    YrStatus st;
    const int h = planeEntity();
    ASSERT_NE(h, 0);
    KvSurface plane;
    plane.init(&doc, h);
    const int steps = yr_undo_count();
    const int entities = edb_inq_n_ptabind();
    YrArray<YrSurfaceP> pieces;
    for (double t : {0.0, 1.0, -0.2, 1.5, std::nan("")}) {
        plane.split(pieces, t, 1, &st);
        EXPECT_EQ(st.value(), YR_NOT_AVAILABLE) << t;
        EXPECT_EQ(pieces.size(), 0) << t;
    }

    // A closed square of lines on the plane.
    const double corners[5][2] = {{2, 2}, {8, 2}, {8, 18}, {2, 18}, {2, 2}};
    EndsCurve side[4];
    YrArray<YrCurveP> loop(4);
    for (int i = 0; i < 4; ++i) {
        const Pt3d p(corners[i][0], corners[i][1], 0);
        ASSERT_EQ(yrAddCv3d(new Line3d(p, Vect3d(corners[i + 1][0] - p.x, corners[i + 1][1] - p.y, 0)), 0,
                            side[i].handle),
                  0);
        loop[i] = &side[i];
    }
    const int withCurves = edb_inq_n_ptabind();
    // A keep point off the surface's domain and a curve without 3D geometry
    // are refused before anything is computed.
    plane.trimByCurves(50, 50, 0, 1e-9, loop, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    EndsCurve none;
    YrArray<YrCurveP> bad(1);
    bad[0] = &none;
    plane.trimByCurves(5, 5, 0, 1e-9, bad, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    plane.trimByCurves(5, 5, 0, 1e-9, YrArray<YrCurveP>(), &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    // The projection of space curves onto surfaces is still a kernel seam:
    // its failure is reported and the surface stays untrimmed.
    plane.trimByCurves(5, 5, 0, 1e-9, loop, &st);
    EXPECT_EQ(st.value(), YR_LOWER_LAYER);
    EXPECT_EQ(st.yrError(), 9000);
    EXPECT_FALSE(plane.isTrimmed(&st));
    EXPECT_NEAR(areaOf(h), 200.0, 1e-9);

    // Without geometry both operations report the missing surface.
    KvSurface empty;
    empty.init(&doc, side[0].handle);
    empty.split(pieces, 0.5, 1, &st);
    EXPECT_EQ(st.value(), YR_FAILED);
    empty.trimByCurves(5, 5, 0, 1e-9, loop, &st);
    EXPECT_EQ(st.value(), YR_FAILED);
    EXPECT_EQ(yr_undo_count(), steps);
    EXPECT_EQ(edb_inq_n_ptabind(), withCurves);
    EXPECT_EQ(withCurves, entities + 4);
}
