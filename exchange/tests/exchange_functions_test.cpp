#include "core/containers/plist.h"
#include "exchange/geometry/entity_add.h"
#include "exchange/geometry/exchange_functions.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "model/edb/attr_mask.h"
#include "model/edb/edb.h"
#include "test_areas.h"

#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class ExchangeFunctions : public ::testing::Test {
protected:
    void SetUp() override { area_.setCurrent(); }
    int point(double x, double y, double z)
    {
        int e = 0;
        EXPECT_EQ(yrAddPt(Pt3d(x, y, z), 0, e), 0);
        return e;
    }
    std::string attributes(int e, TypeConv t)
    {
        YrString* s = getYrAttribute(e, t);
        std::string out(s->begin(), s->end());
        delete s;
        return out;
    }
    int set(int e, const char* text) { return setYrAttribute(YrString(text), e); }
    std::uint32_t value(int e)
    {
        short m = 0;
        int v = 0;
        edb_str_inq_value_mask(e, &m, &v);
        return std::uint32_t(v);
    }
    TestArea area_{0};
};

TEST_F(ExchangeFunctions, AttributeTextsReadAndWrite)
{
    const int e = point(1, 2, 3);
    ASSERT_GT(e, 0);
    ASSERT_EQ(set(e, "COL= 3 LEV= 0 FONT= 1 BLANK= 0 DE= 999"), 0);
    const std::string expected = "COL= 3 LEV= 0 FONT= 1 BLANK= 0 DE= " + std::to_string(e);
    EXPECT_EQ(attributes(e, kTypeConvGeneral), expected);
    ASSERT_EQ(set(e, "WIDTH= 2"), 0);
    EXPECT_EQ(attributes(e, kTypeConvTranslator),
              "COL= 3 LEV= 0 FONT= 1 BLANK= 0 WIDTH= 2 DE= " + std::to_string(e));

    // Only the pairs given change; a keyword at the end takes 0.
    ASSERT_EQ(set(e, "COL=  5   LEV= 7"), 0);
    short level = 0, colour = 0, font = 0, width = 0;
    eco3_attr_from_mask(std::int32_t(value(e)), &level, &colour, &font, &width);
    EXPECT_EQ(colour, 5);
    EXPECT_EQ(level, 7);
    EXPECT_EQ(font, 1);
    EXPECT_EQ(width, 2);
    ASSERT_EQ(set(e, "LEV="), 0);
    eco3_attr_from_mask(std::int32_t(value(e)), &level, &colour, &font, &width);
    EXPECT_EQ(level, 0);

    // Blanking: a nonzero value blanks, zero does not unblank.
    ASSERT_EQ(set(e, "BLANK= 1"), 0);
    EXPECT_EQ(attributes(e, kTypeConvGeneral).find("BLANK= 1"), std::string("COL= 5 LEV= 0 FONT= 1 ").size());
    ASSERT_EQ(set(e, "BLANK= 0 COL= 6"), 0);
    EXPECT_NE(attributes(e, kTypeConvGeneral).find("BLANK= 1"), std::string::npos);
}

TEST_F(ExchangeFunctions, RefusedAttributeTextsChangeNothing)
{
    const int e = point(0, 0, 0);
    ASSERT_EQ(set(e, "COL= 3 LEV= 9 FONT= 2"), 0);
    const std::uint32_t before = value(e);
    for (const char* text : {"COL= 5 XYZ= 1", "col= 5", "COL= 64", "COL= -1", "LEV= 1024", "FONT= 0", "FONT= 17",
                             "WIDTH= 4", "COL=5"}) {
        EXPECT_EQ(set(e, text), kAttrUnknownKeyword) << text;
        EXPECT_EQ(value(e), before) << text;
    }
}

TEST_F(ExchangeFunctions, AddGkTakesPointsCurvesAndSurfacesOnly)
{
    int e = -1, unsupported = -1;
    Pt3d p(1, 2, 3);
    EXPECT_EQ(addGk(&p, 0, e, unsupported), 0);
    EXPECT_EQ(unsupported, 0);
    EXPECT_EQ(ent_type_of(e), kEntPoint);
    EXPECT_NE(edb_str_inq_what(e), &p); // a point is copied

    auto* line = new Line3d(Pt3d(0, 0, 0), Pt3d(1, 0, 0), 0.0, 0.0);
    EXPECT_EQ(addGk(line, 0, e, unsupported), 0);
    EXPECT_EQ(ent_type_of(e), kEntCurve);
    EXPECT_EQ(edb_str_inq_what(e), line); // a curve is taken over

    const int count = edb_inq_n_ptabind();
    Mot3d notGeometry;
    EXPECT_EQ(addGk(&notGeometry, 0, e, unsupported), 0);
    EXPECT_EQ(unsupported, 1);
    EXPECT_EQ(edb_inq_n_ptabind(), count);
}

TEST_F(ExchangeFunctions, IdentityMoveWithoutConversionGivesTheEntitysObject)
{
    int e = 0;
    auto* line = new Line3d(Pt3d(0, 0, 0), Pt3d(1, 2, 3), 0.0, 0.0);
    ASSERT_EQ(yrAddCv3d(line, 0, e), 0);
    double unit[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    PList<Zoda*> created;
    Status st = Status(77);
    double err = 5;
    EXPECT_EQ(getConvertedGk(st, e, unit, created, 1, 0, 0, err, kTypeConvGeneral), line);
    EXPECT_EQ(created.length(), 0);
    EXPECT_EQ(st, stOk);
    // A line is never converted; a real move gives a moved clone in created.
    double shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0};
    Zoda* moved = getConvertedGk(st, e, shift, created, 1, 1, 1, err, kTypeConvGeneral);
    ASSERT_EQ(created.length(), 1);
    EXPECT_EQ(moved, created[0]);
    Pt3d start;
    static_cast<Line3d*>(moved)->evalCore(static_cast<Line3d*>(moved)->interv().t0(), &start, nullptr, nullptr);
    EXPECT_NEAR(start.x, 10.0, 1e-12);
    // A matrix that is no motion gives nothing.
    double sheared[12] = {1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(getConvertedGk(st, e, sheared, created, 1, 0, 0, err, kTypeConvGeneral), nullptr);
    EXPECT_NE(st, stOk);
    for (int i = 0; i < created.length(); ++i)
        delete created[i];
}

Handle(Geom_BSplineCurve) toOcc(const CPntCv3d& c)
{
    Array<Pt3d> pts;
    c.getCtrlPts(pts);
    Array<double> w;
    const bool rational = c.getWeights(w);
    Array<double> k;
    c.getKnots(k);
    // The kernel keeps the knots without the first and the last.
    std::vector<double> full;
    full.push_back(k[0]);
    for (int i = 0; i < k.length(); ++i)
        full.push_back(k[i]);
    full.push_back(k[k.length() - 1]);
    std::vector<double> val;
    std::vector<int> mult;
    for (double u : full) {
        if (!val.empty() && u == val.back())
            ++mult.back();
        else {
            val.push_back(u);
            mult.push_back(1);
        }
    }
    TColgp_Array1OfPnt P(1, pts.length());
    TColStd_Array1OfReal W(1, pts.length());
    for (int i = 0; i < pts.length(); ++i) {
        P.SetValue(i + 1, gp_Pnt(pts[i].x, pts[i].y, pts[i].z));
        W.SetValue(i + 1, rational ? w[i] : 1.0);
    }
    TColStd_Array1OfReal K(1, int(val.size()));
    TColStd_Array1OfInteger M(1, int(val.size()));
    for (std::size_t i = 0; i < val.size(); ++i) {
        K.SetValue(int(i) + 1, val[i]);
        M.SetValue(int(i) + 1, mult[i]);
    }
    return new Geom_BSplineCurve(P, W, K, M, c.n());
}

TEST_F(ExchangeFunctions, ArcsBecomeNurbsOnlyWhenAsked)
{
    int e = 0;
    auto* arc = new Arc3d(Pt3d(1, 2, 3), 5.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 2 * M_PI, 0.0);
    ASSERT_EQ(yrAddCv3d(arc, 0, e), 0);
    PList<Zoda*> created;
    Status st = stOk;
    double err = 0;
    // To-NURBS alone keeps the arc.
    EXPECT_EQ(getConvertedGk(st, e, nullptr, created, 0, 1, 0, err, kTypeConvGeneral), arc);
    Zoda* z = getConvertedGk(st, e, nullptr, created, 0, 0, 1, err, kTypeConvGeneral);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(created.length(), 1);
    auto* nurbs = dynamic_cast<CPntCv3d*>(static_cast<What*>(z));
    ASSERT_NE(nurbs, nullptr);
    Handle(Geom_BSplineCurve) occ = toOcc(*nurbs);
    const Interval range = nurbs->interv();
    const double tol = 0.001; // CNVSRF_TOL
    for (int i = 0; i < 1000; ++i) {
        const double u = range.t0() + (range.t1() - range.t0()) * i / 999.0;
        Pt3d p;
        ASSERT_EQ(nurbs->evalCore(u, &p, nullptr, nullptr), stOk);
        const double r = std::hypot(p.x - 1, p.y - 2);
        EXPECT_NEAR(r, 5.0, tol) << u;
        EXPECT_NEAR(p.z, 3.0, tol) << u;
        const gp_Pnt q = occ->Value(u);
        EXPECT_NEAR(p.x, q.X(), 1e-12);
        EXPECT_NEAR(p.y, q.Y(), 1e-12);
        EXPECT_NEAR(p.z, q.Z(), 1e-12);
    }
    for (int i = 0; i < created.length(); ++i)
        delete created[i];
}

TEST(ExchangeLimits, ControlPointLimitsAndSolidsWithoutTopology)
{
    int nu = 0, nv = 0;
    EXPECT_EQ(GetNumControlPoints(nu, nv, TypeConv(2)), 0);
    EXPECT_EQ(nu, 100);
    EXPECT_EQ(nv, 100);
    EXPECT_EQ(cell_split(1, nullptr), -1);
    EXPECT_EQ(add_branch(1, 2, nullptr), -1026);
    EXPECT_EQ(create_face_cell(5), 0);
    EXPECT_EQ(modify_branch(3, 0, 0, nullptr), 0);
    EXPECT_EQ(modify_solid(7, 0), 1);
}

} // namespace
