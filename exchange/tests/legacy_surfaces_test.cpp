#include "exchange/geometry/entity_add.h"
#include "exchange/geometry/exchange_functions.h"
#include "exchange/geometry/legacy_records.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "model/edb/edb.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>

namespace {

struct LegacySurfaces : ::testing::Test {
    TestArea area{0};
    void SetUp() override { area.setCurrent(); }

    // A rational biquadratic 3 x 3 record over [0, 1] x [0, 1].
    static std::unique_ptr<yr_srf_rec40> biquadratic(float lift)
    {
        auto r = std::make_unique<yr_srf_rec40>();
        std::memset(r.get(), 0, sizeof *r);
        r->degreeU = r->degreeV = 2;
        r->nU = r->nV = 3;
        r->dim = 4;
        const float k[4] = {0, 0, 1, 1};
        std::memcpy(r->knotsU, k, sizeof k);
        std::memcpy(r->knotsV, k, sizeof k);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const float w = (i == 1 && j == 1) ? 2.0f : 1.0f;
                float* p = r->net[i][j];
                p[0] = float(j) * w;
                p[1] = float(i) * w;
                p[2] = (i == 1 && j == 1 ? lift : 0.0f) * w;
                p[3] = w;
            }
        r->type = 7;
        return r;
    }
    static Pt3d at(int entity, double u, double v)
    {
        const auto* s = static_cast<const ParamSrf*>(edb_str_inq_what(entity));
        Pt3d p;
        EXPECT_NE(s, nullptr);
        if (s) {
            EXPECT_EQ(s->eval(Pt2d(u, v), p), stOk);
        }
        return p;
    }
};

TEST_F(LegacySurfaces, CornersMakeTheBilinearSurface)
{
    const float corners[12] = {0, 0, 0, 2, 0, 0, 0, 3, 0, 2, 3, 1};
    int entity = 0, status = -1;
    yr_srf_add_corners(corners, &entity, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ent_type_of(entity), kEntSurface);
    EXPECT_EQ(edb_str_is_linked(entity), 1);
    // S(u, v) = (1-u)(1-v) c1 + u(1-v) c2 + (1-u) v c3 + u v c4.
    struct Case {
        double u, v;
    } cases[] = {{0, 0}, {1, 1}, {0.25, 0.75}, {0.5, 0.1}};
    for (const Case& c : cases) {
        Pt3d expected(0, 0, 0);
        const double w[4] = {(1 - c.u) * (1 - c.v), c.u * (1 - c.v), (1 - c.u) * c.v, c.u * c.v};
        for (int k = 0; k < 4; ++k)
            expected = Pt3d(expected.x + w[k] * corners[3 * k], expected.y + w[k] * corners[3 * k + 1],
                            expected.z + w[k] * corners[3 * k + 2]);
        const Pt3d p = at(entity, c.u, c.v);
        EXPECT_NEAR(p.x, expected.x, 1e-12) << c.u << " " << c.v;
        EXPECT_NEAR(p.y, expected.y, 1e-12) << c.u << " " << c.v;
        EXPECT_NEAR(p.z, expected.z, 1e-12) << c.u << " " << c.v;
    }
    auto back = std::make_unique<yr_srf_rec40>();
    back->type = 9;
    ASSERT_EQ(yr_srf_get_arrays(entity, *back, status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(back->type, 0);
    EXPECT_EQ(back->nU, 2);
    EXPECT_EQ(back->nV, 2);
    EXPECT_FLOAT_EQ(back->net[1][1][2], 1.0f);
    EXPECT_FLOAT_EQ(back->net[1][0][1], 3.0f);
}

TEST_F(LegacySurfaces, RecordsMakeAndChangeSurfaceEntities)
{
    auto rec = biquadratic(1.0f);
    int entity = 0;
    ASSERT_EQ(yr_srf_rec40_apply(1, 0, rec.get(), nullptr, 0, &entity), 0);
    EXPECT_EQ(rec->type, 0);
    ASSERT_EQ(ent_type_of(entity), kEntSurface);
    // The centre of the rational net in closed form.
    const auto centreZ = [](double lift) {
        // Tensor Bernstein weights at 1/2: (1/4, 1/2, 1/4) in each direction.
        const double b[3] = {0.25, 0.5, 0.25};
        double num = 0, den = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const double w = (i == 1 && j == 1) ? 2.0 : 1.0;
                num += b[i] * b[j] * w * ((i == 1 && j == 1) ? lift : 0.0);
                den += b[i] * b[j] * w;
            }
        return num / den;
    };
    EXPECT_NEAR(at(entity, 0.5, 0.5).z, centreZ(1.0), 1e-7);

    auto changed = biquadratic(-3.0f);
    ASSERT_EQ(yr_srf_rec40_apply(0, 0, changed.get(), nullptr, 0, &entity), 0);
    EXPECT_NEAR(at(entity, 0.5, 0.5).z, centreZ(-3.0), 1e-6);
    auto back = std::make_unique<yr_srf_rec40>();
    int status = 1;
    ASSERT_EQ(yr_srf_get_arrays(entity, *back, status), 0);
    EXPECT_EQ(back->dim, 4);
    EXPECT_FLOAT_EQ(back->net[1][1][2], -6.0f); // homogeneous: z times the weight
}

TEST_F(LegacySurfaces, RefusedRecordsChangeNothing)
{
    auto good = biquadratic(1.0f);
    int entity = 0;
    ASSERT_EQ(yr_srf_rec40_apply(1, 0, good.get(), nullptr, 0, &entity), 0);
    const double z = at(entity, 0.5, 0.5).z;

    const std::function<void(yr_srf_rec40&)> damage[] = {
        [](yr_srf_rec40& r) { r.nU = 101; },
        [](yr_srf_rec40& r) { r.nV = -1; },
        [](yr_srf_rec40& r) { r.degreeU = 0; },
        [](yr_srf_rec40& r) { r.degreeV = 3; }, // no more points than the degree
        [](yr_srf_rec40& r) { r.dim = 5; },
        [](yr_srf_rec40& r) { r.net[2][2][3] = 0.0f; },
        [](yr_srf_rec40& r) { r.knotsU[1] = -1.0f; }, // decreasing knots
        [](yr_srf_rec40& r) { r.net[0][1][0] = std::numeric_limits<float>::quiet_NaN(); },
    };
    for (std::size_t k = 0; k < std::size(damage); ++k) {
        auto bad = biquadratic(5.0f);
        damage[k](*bad);
        const int last = edb_inq_last_handle();
        int made = 0;
        EXPECT_EQ(yr_srf_rec40_apply(1, 0, bad.get(), nullptr, 0, &made), 1) << k;
        EXPECT_EQ(edb_inq_last_handle(), last) << k;
        int kept = entity;
        EXPECT_EQ(yr_srf_rec40_apply(0, 0, bad.get(), nullptr, 0, &kept), 1) << k;
        EXPECT_EQ(at(entity, 0.5, 0.5).z, z) << k;
    }
}

TEST_F(LegacySurfaces, OtherKindsAndMissingPiecesAreRefused)
{
    const float ends[6] = {0, 0, 0, 1, 1, 1};
    int line = 0;
    ASSERT_EQ(yr_cv_add_line(ends, 0, &line), 0);
    auto rec = biquadratic(1.0f);
    int status = 0;
    EXPECT_EQ(yr_srf_get_arrays(line, *rec, status), kEntCurve);
    EXPECT_EQ(status, 1);
    yr_srf_set_arrays(*rec, 0, line, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ent_type_of(line), kEntCurve);
    int target = line;
    EXPECT_EQ(yr_srf_rec40_apply(0, 0, rec.get(), nullptr, 0, &target), 1);
    // Trim records and UV-curve records have no taker yet.
    int made = 0;
    EXPECT_EQ(yr_srf_rec40_apply(1, 1, rec.get(), nullptr, 0, &made), 1);
    yr_cvuv_rec uv{};
    uv.n = 4;
    EXPECT_EQ(yr_cvuv_set_rec(line, &uv), 1);
    uv.n = 101;
    EXPECT_EQ(yr_cvuv_set_rec(line, &uv), 1);
    EXPECT_EQ(clearDocuments(), 0);
}

TEST_F(LegacySurfaces, ParameterCurvesAlongASideAreDomainEdges)
{
    const float corners[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    int surface = 0, status = 1;
    yr_srf_add_corners(corners, &surface, &status);
    ASSERT_EQ(status, 0);
    auto* srf = static_cast<ParamSrf*>(edb_str_inq_what(surface));
    ASSERT_NE(srf, nullptr);
    int entity = -1;
    ASSERT_EQ(addCvUV(new ParamCvUV(0, srf), entity), 0);
    EXPECT_GT(entity, 0);
    EXPECT_EQ(ent_type_of(entity), 71);
    EXPECT_EQ(addCvUV(nullptr, entity), 1);
    EXPECT_EQ(entity, 0);
}

} // namespace
