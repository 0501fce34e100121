// Text, status and matrix helpers of the procedural layer.
#include "ui/display/proc_helpers.h"
#include "ui/display/text_format.h"

#include "kernel/base/box.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/surfaces/plane_srf.h"

#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace {

TEST(TextHelpers, ComparisonsIgnoreCaseAndReportTheSign)
{
    EXPECT_EQ(compareNoCase("Abc", "aBC"), 0);
    EXPECT_EQ(compareNoCase("abc", "ABD"), -1);
    EXPECT_EQ(compareNoCase("abd", "ABC"), 1);
    EXPECT_EQ(compareNoCaseN("Abcdef", "abc", 3), 0);
    EXPECT_NE(compareNoCaseN("Abcdef", "abc", 4), 0);
    EXPECT_EQ(compareNoCaseNc("XYz", "xy", 2), 0);
    EXPECT_EQ(strReverse("abc"), "cba");
    EXPECT_EQ(strLower("AbC1"), "abc1");
    EXPECT_LT(strCompareC("a", "b"), 0);
    EXPECT_EQ(strCompare("a", "a"), 0);
}

TEST(TextHelpers, ReadLineDropsCarriageReturnsAndStopsAtTheEnd)
{
    std::istringstream in("ab\r\ncd");
    std::string line = "old";
    ASSERT_TRUE(readLine(in, line));
    EXPECT_EQ(line, "ab");
    ASSERT_TRUE(readLine(in, line));
    EXPECT_EQ(line, "cd");
    EXPECT_FALSE(readLine(in, line));
    EXPECT_EQ(line, "");
}

TEST(StatusMap, KernelStatusesToCoreCodes)
{
    const int cases[][2] = {
        {0, 0},          {-100, 65547},   {1, 65549},      {999, 65549},   {1000, 65600},  {1001, 65602},
        {1003, 65604},   {1004, 65549},   {3008, 65618},   {7011, 65641},  {8003, 65646},  {8004, 65645},
        {8005, 65672},   {9006, 65674},   {10015, 65667},  {10016, 65549}, {10017, 65732}, {20001, 65549},
        {20002, 65549},  {20003, 65713},  {20014, 65712},  {20016, 65716}, {20026, 65699}, {20028, 65681},
        {20041, 65731},  {20042, 65549},  {20043, 65733},  {30005, 65706}, {30011, 65908}, {30012, 65726},
        {30013, 65549},
    };
    for (const auto& c : cases)
        EXPECT_EQ(yrgkStatus(static_cast<Status>(c[0])), c[1]) << c[0];
}

TEST(MatToMot, MatchesTheRightHandedFrameOfOriginZAndX)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> any(-1.0, 1.0);
    for (int k = 0; k < 1000; ++k) {
        double m[12];
        for (double& v : m)
            v = any(rng) * 10;
        // A skewed y axis must not matter.
        Mot3d mot;
        ASSERT_EQ(yrMatToMot(m, mot), 0);
        const gp_Ax3 ax(gp_Pnt(m[9], m[10], m[11]), gp_Dir(m[6], m[7], m[8]), gp_Dir(m[0], m[1], m[2]));
        const gp_Dir* dirs[3] = {&ax.XDirection(), &ax.YDirection(), &ax.Direction()};
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(mot.entries()[3 * a], dirs[a]->X(), 1e-12);
            EXPECT_NEAR(mot.entries()[3 * a + 1], dirs[a]->Y(), 1e-12);
            EXPECT_NEAR(mot.entries()[3 * a + 2], dirs[a]->Z(), 1e-12);
        }
        EXPECT_EQ(mot.entries()[9], m[9]);
        Mot3d other;
        m[3] = any(rng);
        m[4] = any(rng);
        ASSERT_EQ(yrMatToMot(m, other), 0);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(other.entries()[i], mot.entries()[i]);
    }
}

TEST(MatToMot, DegenerateAxesAnswerAStatusAndLeaveTheMotion)
{
    const float zeroX[12] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3};
    const float zeroZ[12] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 3};
    const float xAlongZ[12] = {0, 0, 2, 0, 1, 0, 0, 0, -1, 1, 2, 3};
    const double m[12] = {0, 1, 0, 0, 0, 1, 1, 0, 0, 4, 5, 6};
    for (const float* bad : {zeroX, zeroZ, xAlongZ}) {
        Mot3d mot;
        ASSERT_EQ(yrMatToMot(m, mot), 0);
        EXPECT_NE(yrMatToMot(bad, mot), 0);
        float back[12];
        motToFloatMat(mot, back);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(back[i], static_cast<float>(m[i]));
    }
}

TEST(PlaneProjBox, CoversTheBoxWithAFivePercentMargin)
{
    struct Case {
        Box3d box;
        double sideA, sideB;
    };
    const Case cases[] = {
        {Box3d(0, 1, 0, 1, 0, 1), 1.1, 1.1},
        {Box3d(0, 1, 0, 3, 0, 1), 1.3, 3.3},
    };
    const PlaneData z0(Vers3d(0, 0, 1), 0.0, 0.0);
    for (const Case& c : cases) {
        PlaneSrf* srf = nullptr;
        ASSERT_EQ(yrPlaneProjBox(z0, c.box, &srf, nullptr, 0), stOk);
        ASSERT_NE(srf, nullptr);
        srf->addUse();
        const Box3d b = srf->bBox();
        const double dx = b.x1() - b.x0(), dy = b.y1() - b.y0();
        EXPECT_NEAR(std::min(dx, dy), std::min(c.sideA, c.sideB), 1e-9);
        EXPECT_NEAR(std::max(dx, dy), std::max(c.sideA, c.sideB), 1e-9);
        EXPECT_NEAR(b.z1(), 0.0, 1e-9); // the box carries the surface error
        What::deleteObj(srf);
    }
}

TEST(PlaneProjBox, RefusesBoxesOffThePlaneOrWithoutArea)
{
    const PlaneData z0(Vers3d(0, 0, 1), 0.0, 0.0);
    PlaneSrf* srf = nullptr;
    EXPECT_EQ(yrPlaneProjBox(z0, Box3d(0, 1, 0, 1, 2, 3), &srf, nullptr, 1), 10011);
    EXPECT_EQ(yrPlaneProjBox(z0, Box3d(0, 1, 0, 1, -3, -2), &srf, nullptr, 1), 10012);
    const Vect3d down(0, 0, 1);
    EXPECT_NE(yrPlaneProjBox(z0, Box3d(1, 1, 2, 2, 0, 5), &srf, &down, 0), stOk);
    const Vect3d along(1, 0, 0);
    EXPECT_NE(yrPlaneProjBox(z0, Box3d(0, 1, 0, 1, 2, 3), &srf, &along, 0), stOk);
    EXPECT_EQ(srf, nullptr);
}

} // namespace
