// Projection of curves onto surfaces: a skew segment onto a cylinder
// (analytic and NURBS) against closed forms and OpenCASCADE, a segment over a
// hole of a trimmed plane, the projector's statuses and life cycle, the
// table kinds, the curve builder's fallback and the tangent helpers.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomProjLib.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <GC_MakeSegment.hxx>
#include <gp_Ax3.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/base/box.h"
#include "kernel/base/pt_uv.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/derived/ellipse.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/intersect/cs_proj.h"
#include "kernel/intersect/cs_proj_preproc.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "platform/com/class_registry.h"
#include "platform/com/unknown.h"
#include "cs_proj_fixtures.h"
#include "uv_fixtures.h"

namespace {

using namespace projfix;

// The largest distance of the sampled points of one curve to the other,
// both ways.
double hausdorff(const ParamCv3d& ours, const Handle(Geom_Curve) & occ)
{
    double h = 0.0;
    for (int k = 0; k <= 200; ++k) {
        Pt3d P;
        ours.eval(ours.t0() + (ours.t1() - ours.t0()) * k / 200.0, P);
        GeomAPI_ProjectPointOnCurve pr(gp_Pnt(P.x, P.y, P.z), occ);
        h = std::fmax(h, pr.NbPoints() ? pr.LowerDistance() : 1e9);
        const gp_Pnt Q = occ->Value(occ->FirstParameter() + (occ->LastParameter() - occ->FirstParameter()) * k / 200.0);
        double t = 0.0;
        Pt3d foot;
        if (ours.proj(Pt3d(Q.X(), Q.Y(), Q.Z()), t, foot, 1, 0) != stOk) return 1e9;
        h = std::fmax(h, len(foot - Pt3d(Q.X(), Q.Y(), Q.Z())));
    }
    return h;
}

} // namespace

// A segment skew to the axis projected orthogonally onto the cylinder of
// radius 2, as the analytic cylinder and as its NURBS form: one path, every
// point on the cylinder with its foot along the normal, and the fitted curve
// on OpenCASCADE's projection.
TEST(CSProj, SkewSegmentOntoCylinder)
{
    Held<CylSrf> cyl(zCyl2());
    Held<CPntSrf> ncyl(nurbsOf(*cyl));
    ASSERT_NE(ncyl.ptr, nullptr);
    const Pt3d A(-3.0, 1.0, -1.0), B(-1.0, 3.5, 2.0);
    Held<Line3d> seg(new Line3d(A, B, 1e-12, 0.0));

    Handle(Geom_Surface) occCyl = new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), 2.0);
    Handle(Geom_Curve) occSeg(GC_MakeSegment(gp_Pnt(A.x, A.y, A.z), gp_Pnt(B.x, B.y, B.z)).Value());
    Handle(Geom_Curve) occImg = GeomProjLib::Project(occSeg, occCyl);
    ASSERT_FALSE(occImg.IsNull());

    const ParamSrf* srfs[2] = {cyl.ptr, ncyl.ptr};
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        CSProj pr(*seg, *srfs[s], nullptr, cspProject, 0, 0, 1e-6, nullptr, 0, 0);
        ASSERT_EQ(pr.calc(), stOk);
        ASSERT_EQ(pr.numPaths(), 1);
        List<CSIPt> path;
        ASSERT_EQ(pr.getPath(0, path, 0), stOk);
        ASSERT_GT(path.length(), 2);
        EXPECT_NEAR(path[0].t, seg->t0(), 1e-12);
        EXPECT_NEAR(path.last().t, seg->t1(), 1e-12);
        for (int k = 0; k < path.length(); ++k) {
            const Pt3d& Q = path[k].pt;
            EXPECT_NEAR(std::hypot(Q.x, Q.y), 2.0, 1e-9);
            Pt3d P;
            seg->eval(path[k].t, P);
            const Vect3d n(Q.x / 2.0, Q.y / 2.0, 0.0);
            EXPECT_LT(len(cross(P - Q, n)), 1e-9);
            if (k) {
                EXPECT_GT(path[k].t, path[k - 1].t);
            }
        }
        ParamCv3d* c3 = nullptr;
        ParamCvUV* cu = nullptr;
        ASSERT_EQ(pr.getPathCvs(0, &c3, &cu, false), stOk);
        Held<ParamCv3d> h3(c3);
        Held<ParamCvUV> hu(cu);
        ASSERT_NE(c3, nullptr);
        ASSERT_NE(cu, nullptr);
        // The library's projection is an approximation good to about 3e-5;
        // the exact feet of the segment's points, found by the library's
        // point projection, hold ours to 1e-6.
        EXPECT_LT(hausdorff(*c3, occImg), 5e-5);
        for (int k = 0; k <= 200; ++k) {
            Pt3d P;
            seg->eval(seg->t0() + (seg->t1() - seg->t0()) * k / 200.0, P);
            GeomAPI_ProjectPointOnSurf ps(gp_Pnt(P.x, P.y, P.z), occCyl);
            ASSERT_GT(ps.NbPoints(), 0);
            const gp_Pnt F = ps.NearestPoint();
            double t = 0.0;
            Pt3d foot;
            ASSERT_EQ(c3->proj(Pt3d(F.X(), F.Y(), F.Z()), t, foot, 1, 0), stOk);
            EXPECT_LT(len(foot - Pt3d(F.X(), F.Y(), F.Z())), 1e-6) << k;
            if (k == 0 || k == 200) {
                Pt3d E;
                c3->eval(k ? c3->t1() : c3->t0(), E);
                EXPECT_LT(len(E - Pt3d(F.X(), F.Y(), F.Z())), 1e-9);
            }
        }
        // The UV curve's image follows the same curve.
        for (int k = 0; k <= 20; ++k) {
            PtUV uv;
            ASSERT_EQ(cu->eval(cu->t0() + (cu->t1() - cu->t0()) * k / 20.0, uv), stOk);
            Pt3d S;
            srfs[s]->eval(uv.pt2d(), S);
            EXPECT_NEAR(std::hypot(S.x, S.y), 2.0, 1e-9);
            double t = 0.0;
            Pt3d foot;
            ASSERT_EQ(c3->proj(S, t, foot, 1, 0), stOk);
            EXPECT_LT(len(foot - S), 1e-6);
        }
    }
}

// A segment over the square hole of a trimmed plane gives two paths that
// end on the hole's border; projected along a slanted direction the
// border is met at the direction's shifted points.
TEST(CSProj, SegmentAcrossHoleOfTrimmedPlane)
{
    uvfix::Plane10 pl;
    pl.s->plim(uvfix::squareWithHole(pl.s));
    Held<Line3d> seg(new Line3d(Pt3d(1.0, 5.0, 3.0), Pt3d(8.5, 5.0, 3.0), 1e-12, 0.0));
    // The same segment as a control-point curve takes the generic march.
    Array<Pt3d> cp(3);
    cp[0] = Pt3d(1.0, 5.0, 3.0);
    cp[1] = Pt3d(4.75, 5.0, 3.0);
    cp[2] = Pt3d(8.5, 5.0, 3.0);
    Held<CPntCv3d> spl(new CPntCv3d(cp));
    Vers3d slant(Vect3d(1.0, 0.0, -3.0));
    struct Case {
        const ParamCv3d* cv;
        Vers3d* dir;
        double shift;  // the x offset of the image
    } cases[] = {{seg.ptr, nullptr, 0.0}, {seg.ptr, &slant, 1.0}, {spl.ptr, nullptr, 0.0}, {spl.ptr, &slant, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        CSProj pr(*c.cv, *pl.s, c.dir, cspProject, 0, 0, 1e-7, nullptr, 0, 0);
        ASSERT_EQ(pr.calc(), stOk);
        ASSERT_EQ(pr.numPaths(), 2);
        List<CSIPt> p0, p1;
        ASSERT_EQ(pr.getPath(0, p0, 0), stOk);
        ASSERT_EQ(pr.getPath(1, p1, 0), stOk);
        EXPECT_NEAR(p0[0].pt.x, 1.0 + c.shift, 1e-9);
        EXPECT_NEAR(p0.last().pt.x, 4.0, 1e-9);
        EXPECT_NEAR(p1[0].pt.x, 6.0, 1e-9);
        EXPECT_NEAR(p1.last().pt.x, 8.5 + c.shift, 1e-9);
        for (const List<CSIPt>* p : {&p0, &p1})
            for (int k = 0; k < p->length(); ++k) {
                EXPECT_NEAR((*p)[k].pt.z, 0.0, 1e-12);
                EXPECT_NEAR((*p)[k].pt.y, 5.0, 1e-12);
            }
        // A straight curve on a plane comes back as a segment between the
        // path's ends, a control-point curve as one.
        ParamCv3d* c3 = nullptr;
        ASSERT_EQ(pr.getPathCvs(1, &c3, nullptr, false), stOk);
        Held<ParamCv3d> h(c3);
        EXPECT_EQ(c3->getDesc(), c.cv == seg.ptr ? clLine3d : clCPntCv3d);
        Pt3d e0, e1;
        c3->eval(c3->t0(), e0);
        c3->eval(c3->t1(), e1);
        EXPECT_NEAR(e0.x, 6.0, 1e-9);
        EXPECT_NEAR(e1.x, p1.last().pt.x, 1e-12);
    }
}

// The statuses of the life cycle: before calc, a second calc, indices,
// the "on" modes, the through mode with and without a direction, and the
// global switch that turns a directed projection into the through mode.
TEST(CSProj, StatusesOfTheLifeCycle)
{
    Held<CylSrf> cyl(zCyl2());
    Held<Line3d> seg(new Line3d(Pt3d(-3.0, 1.0, -1.0), Pt3d(-1.0, 3.5, 2.0), 1e-12, 0.0));
    Held<Line3d> far(new Line3d(Pt3d(50.0, 50.0, 50.0), Pt3d(51.0, 50.0, 50.0), 1e-12, 0.0));
    Vers3d dz(0.0, 0.0, 1.0);

    CSProj pr(*seg, *cyl, nullptr, cspProject, 0, 0, 1e-7, nullptr, 0, 0);
    List<CSIPt> out;
    ParamCv3d* c3 = nullptr;
    EXPECT_EQ(pr.getPath(0, out, 0), 20020);
    EXPECT_EQ(pr.getPathCvs(0, &c3, nullptr, true), 20020);
    EXPECT_EQ(pr.numPaths(), 0);
    ASSERT_EQ(pr.calc(), stOk);
    EXPECT_EQ(pr.calc(), 20021);
    EXPECT_EQ(pr.numPaths(), 1);
    EXPECT_EQ(pr.getPath(1, out, 0), 20027);
    EXPECT_EQ(pr.getPath(-1, out, 0), 20027);
    // Appending keeps what the list held.
    ASSERT_EQ(pr.getPath(0, out, 0), stOk);
    const int n = out.length();
    ASSERT_EQ(pr.getPath(0, out, 1), stOk);
    EXPECT_EQ(out.length(), 2 * n);

    // Mode 1 with disjoint boxes: refused, and the projector may run again.
    pr.set(*far, *cyl, nullptr, cspOnWhole, 0, 0, 1e-7, nullptr, 0, 0);
    EXPECT_EQ(pr.calc(), 20032);
    EXPECT_EQ(pr.calc(), 20032);
    // Mode 1 with a curve off the surface: refused.
    pr.set(*seg, *cyl, nullptr, cspOnWhole, 0, 0, 1e-7, nullptr, 0, 0);
    EXPECT_EQ(pr.calc(), 20032);
    // A ruling lies on the cylinder: mode 1 gives the whole curve.
    Held<Line3d> ruling(new Line3d(Pt3d(0.0, -2.0, -1.0), Pt3d(0.0, -2.0, 3.0), 1e-12, 0.0));
    pr.set(*ruling, *cyl, nullptr, cspOnWhole, 0, 0, 1e-7, nullptr, 0, 0);
    ASSERT_EQ(pr.calc(), stOk);
    EXPECT_EQ(pr.numPaths(), 1);

    // Through without a direction is refused before anything changes.
    pr.set(*seg, *cyl, nullptr, cspThrough, 0, 0, 1e-7, nullptr, 0, 0);
    EXPECT_EQ(pr.calc(), 10001);
    EXPECT_EQ(pr.getPath(0, out, 0), 20020);
    // Through with a direction: no surface/surface intersection here.
    pr.set(*seg, *cyl, &dz, cspThrough, 0, 0, 1e-7, nullptr, 0, 0);
    EXPECT_EQ(pr.getPathCvs(0, &c3, nullptr, false), 20020);
    EXPECT_EQ(pr.calc(), 9000);
    EXPECT_EQ(pr.getPathCvs(0, &c3, nullptr, false), 20028);
    EXPECT_EQ(pr.getPath(0, out, 0), 20027);
    EXPECT_EQ(c3, nullptr);

    // The switch turns a directed projection made afterwards into the
    // through mode; one without a direction is untouched.
    CSProj::forceThruMode(1);
    pr.set(*seg, *cyl, &dz, cspProject, 0, 0, 1e-7, nullptr, 0, 0);
    EXPECT_EQ(pr.calc(), 9000);
    EXPECT_EQ(pr.getPathCvs(0, &c3, nullptr, false), 20028);
    pr.set(*seg, *cyl, nullptr, cspProject, 0, 0, 1e-7, nullptr, 0, 0);
    EXPECT_EQ(pr.calc(), stOk);
    CSProj::forceThruMode(0);
    EXPECT_EQ(CSProj::forceThruSet(), 0);
}

// The table kinds are taken from the exact class: derived classes with a
// class value of their own are kind 0.
TEST(CSProj, TableKinds)
{
    Held<CylSrf> cyl(zCyl2());
    uvfix::Plane10 pl;
    Held<ParamCv3d> line(new Line3d(Pt3d(0, 0, 0), Pt3d(1, 0, 0), 1e-12, 0.0));
    Held<ParamCv3d> arc(new Arc3d(Pt3d(0, 0, 0), 1.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, 1.0, 0.0));
    Array<Pt3d> cp(4);
    for (int k = 0; k < 4; ++k) cp[k] = Pt3d(k, k * k, 0);
    Held<ParamCv3d> spl(new CPntCv3d(cp));
    struct Case {
        const ParamCv3d* cv;
        const ParamSrf* srf;
        int cvKind, srfKind;
    } cases[] = {{line.ptr, pl.s, 1, 1}, {arc.ptr, cyl.ptr, 2, 2}, {spl.ptr, pl.s, 4, 1}};
    for (const Case& c : cases) {
        CSProj pr(*c.cv, *c.srf, nullptr, cspProject, 0, 0, 1e-7, nullptr, 0, 0);
        EXPECT_EQ(pr.findCvIndex(), c.cvKind);
        EXPECT_EQ(pr.findSrfIndex(), c.srfKind);
    }
}

namespace {

// A stand-in for the outside curve builder and its input objects: records
// which classes were created and how many objects are still alive.
std::vector<std::string> gCreated;
int gAlive = 0;

// The reference count of the fakes; onLast runs when it drops to zero.
template <class Base>
struct FakeRefs : Base {
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = this;
        this->AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        const ULONG r = --refs;
        if (!r) onLast();
        return r;
    }
    virtual void onLast() = 0;
    ULONG refs = 1;
};

struct FakeObject final : FakeRefs<IUnknown> {
    void onLast() override
    {
        --gAlive;
        delete this;
    }
};

struct FakeFactory final : FakeRefs<IClassFactory> {
    explicit FakeFactory(const char* n) : name(n) {}
    void onLast() override { delete this; }
    HRESULT CreateInstance(IUnknown*, REFIID, void** ppv) override
    {
        gCreated.push_back(name);
        ++gAlive;
        *ppv = static_cast<IUnknown*>(new FakeObject);
        return S_OK;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
    std::string name;
};

constexpr CLSID kOrthoInput = kvGuidLiteral("{CA0CF7EB-7332-449E-911E-C12766A4F889}");

} // namespace

// High quality asks the curve builder first: without it, and with it but
// with no way to hand it the kernel objects, the path is fitted here; the
// builder is made before its input and both are released.
TEST(CSProj, CurveBuilderFallsBackToOwnFitting)
{
    Held<CylSrf> cyl(zCyl2());
    Held<Line3d> seg(new Line3d(Pt3d(-3.0, 1.0, -1.0), Pt3d(-1.0, 3.5, 2.0), 1e-12, 0.0));
    for (int registered = 0; registered < 2; ++registered) {
        SCOPED_TRACE(registered);
        gCreated.clear();
        if (registered) {
            FakeFactory* b = new FakeFactory("builder");
            FakeFactory* in = new FakeFactory("ortho input");
            ASSERT_EQ(kvRegisterClass(CSProj::curveBuilderClsid(), nullptr, b), S_OK);
            ASSERT_EQ(kvRegisterClass(kOrthoInput, nullptr, in), S_OK);
            b->Release();
            in->Release();
        }
        CSProj pr(*seg, *cyl, nullptr, cspProject, 0, 0, 1e-7, nullptr, 0, 0);
        ASSERT_EQ(pr.calc(), stOk);
        ParamCv3d* c3 = nullptr;
        ParamCvUV* cu = nullptr;
        ASSERT_EQ(pr.getPathCvs(0, &c3, &cu, true), stOk);
        Held<ParamCv3d> h3(c3);
        Held<ParamCvUV> hu(cu);
        EXPECT_NE(c3, nullptr);
        EXPECT_NE(cu, nullptr);
        if (registered) {
            EXPECT_EQ(gCreated, (std::vector<std::string>{"builder", "ortho input"}));
            EXPECT_EQ(gAlive, 0);
            // Nothing wanted: the builder is not even made.
            gCreated.clear();
            EXPECT_EQ(pr.getPathCvs(0, nullptr, nullptr, true), stOk);
            EXPECT_TRUE(gCreated.empty());
            EXPECT_EQ(kvUnregisterClass(CSProj::curveBuilderClsid()), S_OK);
            EXPECT_EQ(kvUnregisterClass(kOrthoInput), S_OK);
        } else {
            EXPECT_TRUE(gCreated.empty());
        }
    }
}

// The tangent of the image along a direction, and the velocity of the
// orthogonal foot point, against closed forms.
TEST(CSProj, TangentHelpers)
{
    const Vers3d dz(0.0, 0.0, 1.0);
    const Vect3d nz(0.0, 0.0, 1.0);
    struct Case {
        Vect3d d1, expect;
    } cases[] = {
        {Vect3d(1, 2, 3), Vect3d(1, 2, 0)},
        {Vect3d(-1, 0, 5), Vect3d(-1, 0, 0)},
        {Vect3d(0, 0, 2), Vect3d(0, 0, 0)},  // parallel to the direction
    };
    for (const Case& c : cases) {
        const Vect3d w = projTangentAlong(c.d1, dz, nz);
        EXPECT_LT(len(w - c.expect), 1e-15);
    }
    // A point moving above the cylinder of radius 2 at height h and radius
    // r: the foot's angular speed is the point's tangential speed over r.
    const double r = 3.0, phi = 0.4;
    const Pt3d C(r * std::cos(phi), r * std::sin(phi), 1.0);
    const Vect3d dC(-std::sin(phi), std::cos(phi), 0.5);
    const Pt3d S(2 * std::cos(phi), 2 * std::sin(phi), 1.0);
    const Vect3d su(-2 * std::sin(phi), 2 * std::cos(phi), 0), sv(0, 0, 1), suu(-2 * std::cos(phi), -2 * std::sin(phi), 0),
        zero(0, 0, 0);
    Vect2d uv;
    Vect3d v3;
    ASSERT_EQ(footPtVelocity(C, dC, S, su, sv, suu, zero, zero, uv, &v3), stOk);
    EXPECT_NEAR(uv.x, 1.0 / r, 1e-14);
    EXPECT_NEAR(uv.y, 0.5, 1e-14);
    // Singular: the point at the centre of curvature.
    EXPECT_EQ(footPtVelocity(Pt3d(0, 0, 1), dC, S, su, sv, suu, zero, zero, uv, nullptr), 20013);
}

// The path view handed to the curve builder: counts, values per point,
// discontinuity marks, the length checks that leave the buffer untouched,
// and the closed test.
TEST(CSProjPreProcessor, AnswersAboutItsPath)
{
    List<CSIPt> path;
    for (int k = 0; k < 3; ++k) {
        CSIPt p;
        p.uv = PtUV(0.5 * k, 1.0 + k, nullptr, 1e-9);
        p.pt = Pt3d(k, 0, 0, 1e-9);
        p.t = 10.0 + k;
        if (k == 1) p.setDisc(1);
        path.append(p);
    }
    CQ8CSProjPreProcessor* obj = CQ8CSProjPreProcessor::create();
    obj->AddRef();
    ASSERT_EQ(obj->init(path), S_OK);
    IQ8COSPreProcessor* itf = nullptr;
    ASSERT_EQ(obj->QueryInterface(IID_IQ8COSPreProcessor, reinterpret_cast<void**>(&itf)), S_OK);
    int count = 0, dim = 0, closed = -1;
    EXPECT_EQ(itf->getDims(&count, &dim), S_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(dim, 3);
    EXPECT_EQ(itf->isClosed(&closed), S_OK);
    EXPECT_EQ(closed, 0);
    double v[9];
    for (double& x : v) x = -1.0;
    EXPECT_EQ(itf->getPoints(8, v), E_INVALIDARG);
    EXPECT_EQ(v[0], -1.0);
    ASSERT_EQ(itf->getPoints(9, v), S_OK);
    const double want[9] = {0.0, 1.0, 10.0, 0.5, 2.0, 11.0, 1.0, 3.0, 12.0};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(v[k], want[k]) << k;
    int flags[3] = {0, 0, 0}, done = 0;
    EXPECT_EQ(itf->getDiscs(2, flags, &done), E_INVALIDARG);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(flags[0], 0);
    ASSERT_EQ(itf->getDiscs(3, flags, &done), S_OK);
    EXPECT_EQ(flags[0], -1);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], -1);
    EXPECT_EQ(itf->extra(1, 2, 3), S_OK);
    // One point is closed on itself.
    List<CSIPt> one;
    one.append(path[0]);
    obj->init(one);
    EXPECT_EQ(itf->isClosed(&closed), S_OK);
    EXPECT_EQ(closed, 1);
    itf->Release();
    EXPECT_EQ(obj->Release(), 0u);
}

// A segment along the outer border of the trimmed plane: a path on the
// border unless pieces on the border are excluded.
TEST(CSProj, SegmentAlongTheBorder)
{
    uvfix::Plane10 pl;
    pl.s->plim(uvfix::squareWithHole(pl.s));
    Held<Line3d> seg(new Line3d(Pt3d(2.0, 0.0, 1.0), Pt3d(8.0, 0.0, 1.0), 1e-12, 0.0));
    for (int excl = 0; excl < 2; ++excl) {
        SCOPED_TRACE(excl);
        CSProj pr(*seg, *pl.s, nullptr, cspProject, 0, excl, 1e-7, nullptr, 0, 0);
        if (excl) {
            EXPECT_EQ(pr.calc(), 9000);
            EXPECT_EQ(pr.numPaths(), 0);
        } else {
            ASSERT_EQ(pr.calc(), stOk);
            ASSERT_EQ(pr.numPaths(), 1);
            List<CSIPt> p;
            ASSERT_EQ(pr.getPath(0, p, 0), stOk);
            EXPECT_NEAR(p[0].pt.x, 2.0, 1e-12);
            EXPECT_NEAR(p.last().pt.x, 8.0, 1e-12);
        }
    }
}

// With continuity checking the path carries a marked point at every u knot
// of the NURBS cylinder it crosses; given end parameter points, the path's
// ends take them.
TEST(CSProj, DiscontinuitiesAndGivenEnds)
{
    Held<CylSrf> cyl(zCyl2());
    Held<CPntSrf> ncyl(nurbsOf(*cyl));
    ASSERT_NE(ncyl.ptr, nullptr);
    Held<Line3d> seg(new Line3d(Pt3d(-3.0, 1.0, -1.0), Pt3d(-1.0, -3.5, 2.0), 1e-12, 0.0));
    CSProj pr(*seg, *ncyl, nullptr, cspProject, 0, 0, 1e-6, nullptr, 0, 1);
    ASSERT_EQ(pr.calc(), stOk);
    ASSERT_EQ(pr.numPaths(), 1);
    List<CSIPt> p;
    ASSERT_EQ(pr.getPath(0, p, 0), stOk);
    List<double> us, vs;
    ncyl->discont(us, vs, shAllJoints);
    const double u0 = std::fmin(p[0].uv.u(), p.last().uv.u()), u1 = std::fmax(p[0].uv.u(), p.last().uv.u());
    int crossed = 0;
    for (int k = 0; k < us.length(); ++k) {
        if (us[k] <= u0 || us[k] >= u1) continue;
        ++crossed;
        int marked = 0;
        for (int j = 0; j < p.length(); ++j)
            if (p[j].isDisc() && std::fabs(p[j].uv.u() - us[k]) < 1e-12) ++marked;
        EXPECT_EQ(marked, 1) << us[k];
    }
    EXPECT_GT(crossed, 0);
    for (int j = 1; j < p.length(); ++j) EXPECT_GT(p[j].t, p[j - 1].t);

    // Given end points: the nearer list's point nearest the path end.
    PSPt f0(cyl.ptr), f1(cyl.ptr);
    Pt3d a, b;
    seg->eval(seg->t0(), a);
    seg->eval(seg->t1(), b);
    ASSERT_EQ(cyl->proj(a, f0, nullptr, psmDomain, 0.0), stOk);
    ASSERT_EQ(cyl->proj(b, f1, nullptr, psmDomain, 0.0), stOk);
    List<Pt2d> ends[2];
    ends[0].append(Pt2d(f0.uv.u() + 0.3, f0.uv.v()));
    ends[0].append(Pt2d(f0.uv.u(), f0.uv.v() + 1e-5));
    ends[1].append(Pt2d(f1.uv.u(), f1.uv.v() - 1e-5));
    CSProj pe(*seg, *cyl, nullptr, cspProject, 0, 0, 1e-6, ends, 0, 0);
    ASSERT_EQ(pe.calc(), stOk);
    ASSERT_EQ(pe.getPath(0, p, 0), stOk);
    EXPECT_EQ(p[0].uv.pt2d().x, ends[0][1].x);
    EXPECT_EQ(p[0].uv.pt2d().y, ends[0][1].y);
    EXPECT_EQ(p.last().uv.pt2d().y, ends[1][0].y);
    Pt3d E;
    cyl->eval(ends[1][0], E);
    EXPECT_LT(len(p.last().pt - E), 1e-12);
    // Its curve parameter is that of the curve point nearest the new end.
    Pt3d Q;
    double t = 0.0;
    ASSERT_EQ(seg->projGue(E, seg->t1(), Q, t), stOk);
    EXPECT_NEAR(p.last().t, t, 1e-12);
}

// A segment whose image crosses the seam of the closed cylinder: split
// there into a path ending on one bound of u and one starting on the other,
// or kept as one path with a jump in u.
TEST(CSProj, CrossingTheSeam)
{
    Held<CylSrf> cyl(zCyl2());
    Held<Line3d> seg(new Line3d(Pt3d(3.0, -1.0, 0.0), Pt3d(3.0, 1.5, 1.0), 1e-12, 0.0));
    for (int split = 0; split < 2; ++split) {
        SCOPED_TRACE(split);
        CSProj pr(*seg, *cyl, nullptr, cspProject, split, 0, 1e-6, nullptr, 0, 0);
        ASSERT_EQ(pr.calc(), stOk);
        ASSERT_EQ(pr.numPaths(), split ? 2 : 1);
        List<CSIPt> p0, p1;
        ASSERT_EQ(pr.getPath(0, p0, 0), stOk);
        if (!split) continue;
        ASSERT_EQ(pr.getPath(1, p1, 0), stOk);
        EXPECT_EQ(p0.last().uv.u(), k2Pi);
        EXPECT_EQ(p1[0].uv.u(), 0.0);
        // Both seam points lie on the seam line x = 2, y = 0.
        for (const CSIPt* q : {&p0.last(), &p1[0]}) {
            EXPECT_NEAR(q->pt.x, 2.0, 1e-9);
            EXPECT_NEAR(q->pt.y, 0.0, 1e-9);
        }
        EXPECT_NEAR(p0.last().t, p1[0].t, 1e-9);
    }
}
