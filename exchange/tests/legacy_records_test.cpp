#include "exchange/geometry/entity_add.h"
#include "exchange/geometry/legacy_records.h"
#include "model/edb/edb.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

yr_cv_rec40 cubic(int dim, short kind)
{
    yr_cv_rec40 r{};
    r.degree = 3;
    r.n = 5;
    r.dim = dim;
    r.njoint = 4;
    for (int i = 0; i < 4; ++i)
        r.joints[i] = 10 + i;
    const float k[7] = {0, 0, 0, 1, 2, 2, 2};
    for (int i = 0; i < 7; ++i)
        r.knots[i] = k[i];
    for (int i = 0; i < r.n; ++i) {
        r.points[i][0] = float(i);
        r.points[i][1] = float(i * i) * 0.5f;
        r.points[i][2] = 1.0f;
        r.points[i][3] = 1.0f;
    }
    r.kind = kind;
    r.header = 0x1234;
    return r;
}

TEST(LegacyRecords, PackersMeasureWhatTheyWrite)
{
    struct Case {
        int dim;
        short kind;
        int expected;
    };
    // 16-bit part: 6 + (njoint - 2) + 2 values = 20 bytes; points; 1 interior knot; arc block.
    const Case cases[] = {{3, 0, 20 + 5 * 12 + 4}, {4, 0, 20 + 5 * 16 + 4}, {4, 3, 20 + 5 * 16 + 4 + 16}};
    for (const Case& c : cases) {
        const yr_cv_rec40 r = cubic(c.dim, c.kind);
        const int size = yr_pack_cv_rec40(&r, nullptr);
        EXPECT_EQ(size, c.expected) << c.dim << " " << c.kind;
        std::vector<unsigned char> out(std::size_t(size) + 8, 0xEE);
        EXPECT_EQ(yr_pack_cv_rec40(&r, out.data()), size);
        EXPECT_EQ(out[std::size_t(size)], 0xEE); // nothing past the size
        EXPECT_EQ(out[0], 0x34);                 // the header first
    }

    auto trim = std::make_unique<yr_trim_rec>();
    trim->countA = 3;
    trim->countB = 2;
    trim->loopCounts[0] = 4;
    trim->loopCounts[1] = 1;
    trim->countC = 2;
    trim->countD = 1;
    int total = 100;
    const int size = yr_pack_trim_rec(trim.get(), nullptr, 0, &total);
    EXPECT_EQ(size, 4 * (3 + 2 + 7 + 5) + 16 * 2 + 8 * 2 + 8 * 1 + 8);
    EXPECT_EQ(total, 100 + size);
    std::vector<unsigned char> out(std::size_t(size) + 12);
    EXPECT_EQ(yr_pack_trim_rec(trim.get(), out.data(), 12, &total), size);

    auto uv = std::make_unique<yr_cvuv_rec>();
    uv->n = 6;
    EXPECT_EQ(yr_pack_cvuv_rec(uv.get(), nullptr), (2 * 6 + 5 + 2) * 4);

    auto srf = std::make_unique<yr_srf_rec40>();
    srf->degreeU = srf->degreeV = 1;
    srf->nU = srf->nV = 2;
    srf->dim = 3;
    const int srfSize = yr_pack_srf_rec40(srf.get(), nullptr);
    EXPECT_EQ(srfSize, 16 * 2 + 4 * 12);
    std::vector<unsigned char> sout(static_cast<std::size_t>(srfSize));
    EXPECT_EQ(yr_pack_srf_rec40(srf.get(), sout.data()), srfSize);
}

TEST(LegacyRecords, CountsBeyondTheArraysAreRefused)
{
    TestArea area(0);
    area.setCurrent();
    struct Case {
        const char* what;
        void (*change)(yr_cv_rec40&);
    };
    const Case cases[] = {
        {"101 points", [](yr_cv_rec40& r) { r.n = 101; }},
        {"107 knots", [](yr_cv_rec40& r) { r.n = 100; r.degree = 8; }},
        {"51 ints", [](yr_cv_rec40& r) { r.njoint = 51; }},
        {"negative ints", [](yr_cv_rec40& r) { r.njoint = -1; }},
        {"one point", [](yr_cv_rec40& r) { r.n = 1; }},
        {"two values per point", [](yr_cv_rec40& r) { r.dim = 2; }},
    };
    for (const Case& c : cases) {
        yr_cv_rec40 r = cubic(3, 0);
        c.change(r);
        int e = 0;
        const int before = edb_inq_n_ptabind();
        EXPECT_EQ(yr_cv_add_rec40(&r, 0, &e), 1) << c.what;
        EXPECT_EQ(edb_inq_n_ptabind(), before) << c.what;
        EXPECT_EQ(yr_pack_cv_rec40(&r, nullptr), -1) << c.what;
    }
}

TEST(LegacyRecords, LinesGoInAndComeBack)
{
    TestArea model(0);
    model.setCurrent();
    const float ends[6] = {1, 2, 3, 4, 5, 6};
    int line = 0;
    ASSERT_EQ(yr_cv_add_line(ends, 0, &line), 0);
    float back[6] = {};
    int status = 9;
    yr_cv_line_ends(line, back, &status);
    EXPECT_EQ(status, 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(back[i], ends[i]) << i;

    const float moved[6] = {0, 0, 0, 7, 8, 9};
    ASSERT_EQ(yr_cv_set_line_ends(moved, 0, line), 0);
    yr_cv_line_ends(line, back, &status);
    EXPECT_FLOAT_EQ(back[5], 9.0f);

    // A three-point curve is no line: status -1, the points untouched.
    yr_cv_rec40 r = cubic(3, 0);
    int curve = 0;
    ASSERT_EQ(yr_cv_add_rec40(&r, 0, &curve), 0);
    float keep[6] = {42, 42, 42, 42, 42, 42};
    yr_cv_line_ends(curve, keep, &status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(keep[0], 42);
    EXPECT_EQ(yr_cv_set_line_ends(moved, 0, curve), 1);
    // The curve reads back with its points.
    yr_cv_rec40 read{};
    ASSERT_EQ(yr_cv_get_rec40(curve, &read), 0);
    EXPECT_EQ(read.n, 5);
    EXPECT_EQ(read.degree, 3);
    EXPECT_FLOAT_EQ(read.points[4][1], 8.0f);
    // A point entity is not a curve: its type comes back.
    int point = 0;
    const float p[3] = {1, 1, 1};
    ASSERT_EQ(yr_pt_add(p, 0, &point), 0);
    EXPECT_EQ(yr_cv_get_rec40(point, &read), kEntPoint);

    // A record written over a line entity replaces the line by a NURBS curve.
    ASSERT_EQ(yr_cv_mod_rec40(&r, 0, line), 0);
    yr_cv_line_ends(line, back, &status);
    EXPECT_EQ(status, -1);

    // In a drawing the line is flat.
    TestArea drawing(1);
    drawing.setCurrent();
    ASSERT_EQ(yr_cv_add_line(ends, 0, &line), 0);
    yr_cv_line_ends(line, back, &status);
    EXPECT_EQ(back[2], 0.0f);
    EXPECT_EQ(back[5], 0.0f);
    EXPECT_EQ(back[3], 4.0f);
}

} // namespace
