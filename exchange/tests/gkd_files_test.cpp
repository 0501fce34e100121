#include "exchange/geometry/entity_add.h"
#include "exchange/geometry/exchange_functions.h"
#include "exchange/geometry/gkd_files.h"
#include "kernel/base/pt3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "model/edb/edb.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::string attributes(int e)
{
    YrString* s = getYrAttribute(e, kTypeConvGeneral);
    std::string out(s->begin(), s->end());
    delete s;
    // Without the handle, which differs between work areas.
    return out.substr(0, out.find(" DE="));
}

bool exists(const std::string& path)
{
    return std::ifstream(path).good();
}

class GkdFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = ::testing::TempDir() + "gkd_files_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".gkd";
        std::remove(path_.c_str());
        source_.setCurrent();
        int e = 0;
        ASSERT_EQ(yrAddPt(Pt3d(1, 2, 3), 0, e), 0);
        setYrAttribute(YrString("COL= 3 LEV= 4 FONT= 2"), e);
        ASSERT_EQ(yrAddCv3d(new Line3d(Pt3d(0, 0, 0), Pt3d(4, 5, 6), 0.0, 0.0), 0, e), 0);
        setYrAttribute(YrString("COL= 7 LEV= 0 FONT= 5"), e);
        ASSERT_EQ(yrAddCv3d(new Arc3d(Pt3d(1, 1, 0), 5.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 2 * M_PI, 0.0), 0,
                            e),
                  0);
        setYrAttribute(YrString("COL= 12 LEV= 900 FONT= 16 BLANK= 1"), e);
    }
    void TearDown() override { std::remove(path_.c_str()); }
    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        const int n = edb_inq_n_ptabind();
        for (int i = yrw_area_inquire()->baseIndex + 1; i <= n; ++i)
            out.push_back(std::to_string(ent_type_of(edb_str_inq_id(i))) + " " + attributes(edb_str_inq_id(i)));
        return out;
    }

    std::string path_;
    TestArea source_{0};
    TestArea target_{0};
};

TEST_F(GkdFiles, PointLineAndCircleSurviveWithTheirAttributes)
{
    const std::vector<std::string> before = texts();
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(yr_gkd_save_with(path_.c_str(), yr_gkd_options{}), 0);
    target_.setCurrent();
    ASSERT_EQ(yr_gkd_load(path_.c_str()), 0);
    EXPECT_EQ(texts(), before);
    // The circle is still a circle of radius 5.
    const int arc = edb_str_inq_id(yrw_area_inquire()->baseIndex + 3);
    auto* a = dynamic_cast<Arc3d*>(edb_str_inq_what(arc));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->radius(), 5.0);
}

TEST_F(GkdFiles, UnopenableAndDamagedFilesChangeNothing)
{
    EXPECT_EQ(yr_gkd_load("/nonexistent/folder/in.gkd"), kGkdCannotRead);
    EXPECT_EQ(yr_gkd_save_with("/nonexistent/folder/out.gkd", yr_gkd_options{}), kGkdCannotWrite);
    ASSERT_EQ(yr_gkd_save_with(path_.c_str(), yr_gkd_options{}), 0);
    std::string text;
    {
        std::ifstream in(path_);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    {
        std::ofstream out(path_, std::ios::trunc);
        out << text.substr(0, text.size() * 2 / 3); // the last object cut off
    }
    target_.setCurrent();
    const int before = edb_inq_n_ptabind();
    EXPECT_EQ(yr_gkd_load(path_.c_str()), kGkdCannotRead);
    EXPECT_EQ(edb_inq_n_ptabind(), before);
}

TEST_F(GkdFiles, AFailedConversionLeavesNoFile)
{
    // A placement that is no rigid motion cannot move the geometry.
    source_.area()->view->placement[1][0] = 0.5f;
    yr_gkd_options placed;
    placed.placed = 1;
    EXPECT_EQ(yr_gkd_save_with(path_.c_str(), placed), kGkdCannotWrite);
    EXPECT_FALSE(exists(path_));
    // Without placing, the same area writes.
    EXPECT_EQ(yr_gkd_save_with(path_.c_str(), yr_gkd_options{}), 0);
    EXPECT_TRUE(exists(path_));
}

TEST_F(GkdFiles, PlacementMovesTheGeometryByItsInverse)
{
    source_.area()->view->placement[3][0] = 10.0f; // origin at x = 10
    yr_gkd_options placed;
    placed.placed = 1;
    ASSERT_EQ(yr_gkd_save_with(path_.c_str(), placed), 0);
    target_.setCurrent();
    ASSERT_EQ(yr_gkd_load(path_.c_str()), 0);
    auto* p = dynamic_cast<Pt3d*>(edb_str_inq_what(edb_str_inq_id(yrw_area_inquire()->baseIndex + 1)));
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(p->x, -9.0);
}

} // namespace
