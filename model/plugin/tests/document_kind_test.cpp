#include "model/plugin/yr_application.h"

#include "model/params/yrp_store.h"
#include "ui/views/dwg_component.h"

#include <gtest/gtest.h>

namespace {

struct DocumentKind : ::testing::Test {
    void SetUp() override { yrp_reset_store(); }
    void TearDown() override { yrp_reset_store(); }

    int kind(const char* name)
    {
        YrStatus s(77);
        s.yrError(5);
        const int k = documentKindOfPath(name, &s);
        EXPECT_EQ(s.value(), 0) << name;
        return k;
    }
};

TEST_F(DocumentKind, ByExtension)
{
    struct Row {
        const char* name;
        int kind;
    };
    const Row rows[] = {
        {"x.j5", 0}, {"X.M3", 0}, {"/a/b/part.J5", 0}, {"x.j4", 1}, {"x.d", 1}, {"x.m2", 1},
        {"x.stl", 3}, {"noext", 3}, {"x.txt", 3}, {"", 3},
    };
    for (const Row& r : rows)
        EXPECT_EQ(kind(r.name), r.kind) << r.name;
    EXPECT_EQ(documentKindOfPath(nullptr, &APIstatus), 3);
}

TEST_F(DocumentKind, IgesFollowsTheConversionSettings)
{
    constexpr int INT_CNV = 4225, IGS2D_CNV = 4394;
    struct Row {
        int igs2d, intCnv, kind;
    };
    const Row rows[] = {{1, 1, 1}, {1, 3, 1}, {1, 2, 0}, {0, 1, 0}, {2, 1, 0}};
    for (const Row& r : rows) {
        ASSERT_EQ(yrp_set_giv(IGS2D_CNV, r.igs2d), 0);
        ASSERT_EQ(yrp_set_giv(INT_CNV, r.intCnv), 0);
        EXPECT_EQ(kind("x.igs"), r.kind) << r.igs2d << " " << r.intCnv;
        EXPECT_EQ(kind("x.iges"), r.kind) << r.igs2d << " " << r.intCnv;
    }
}

TEST_F(DocumentKind, DrawingExchangeOpensAsDrawingWhileTheComponentIsAbsent)
{
    constexpr int LPHASE = 4733, VPORTS = 5024;
    // The exchange component is not built: it is absent, so every setting
    // of the two parameters gives a drawing.
    ASSERT_EQ(dwgComponentCreated(), 0);
    for (int lphase : {0, 1})
        for (int vports : {0, 1}) {
            ASSERT_EQ(yrp_set_giv(LPHASE, lphase), 0);
            ASSERT_EQ(yrp_set_giv(VPORTS, vports), 0);
            EXPECT_EQ(kind("x.dwg"), 1);
            EXPECT_EQ(kind("x.DXF"), 1);
        }
}

} // namespace
