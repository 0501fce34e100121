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
        const int last = edb_inq_next_handle();
        int made = 0;
        EXPECT_EQ(yr_srf_rec40_apply(1, 0, bad.get(), nullptr, 0, &made), 1) << k;
        EXPECT_EQ(edb_inq_next_handle(), last) << k;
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
    // A trimmed surface needs its trim record; UV-curve records have no taker yet.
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

#include "kernel/surfaces/uv_plim.h"
#include "ui/display/entity_handles.h"
#include "ui/display/graph_attr.h"

#include <vector>

namespace {

std::vector<std::pair<int, int>> gIso;
void seeIso(int, int first, int second)
{
    gIso.emplace_back(first, second);
}

struct TrimmedSurfaces : LegacySurfaces {
    int base = 0;
    int sides[4] = {0, 0, 0, 0};
    void SetUp() override
    {
        LegacySurfaces::SetUp();
        const float corners[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
        int status = 1;
        yr_srf_add_corners(corners, &base, &status);
        ASSERT_EQ(status, 0);
        auto* srf = static_cast<ParamSrf*>(edb_str_inq_what(base));
        for (int s = 0; s < 4; ++s)
            ASSERT_EQ(addCvUV(new ParamCvUV(s, srf), sides[s]), 0);
        gIso.clear();
        srfDisplayIsoHook = seeIso;
    }
    void TearDown() override { srfDisplayIsoHook = nullptr; }
    std::unique_ptr<yr_trim_rec> outer(std::initializer_list<int> ids)
    {
        auto t = std::make_unique<yr_trim_rec>();
        std::memset(t.get(), 0, sizeof *t);
        for (int id : ids)
            t->outer[t->countA++] = id;
        return t;
    }
    static const ParamCvUV* curveOf(int entity) { return static_cast<const ParamCvUV*>(edb_str_inq_what(entity)); }
};

TEST_F(TrimmedSurfaces, LoopsOfUVCurveEntitiesTrimTheNewSurface)
{
    auto trim = outer({sides[0], sides[1], sides[2], sides[3]});
    const float value = 0.375f;
    std::memcpy(&trim->displayValue, &value, sizeof value);
    auto rec = biquadratic(1.0f);
    rec->attributes[0] = 11;
    int entity = 0;
    const int next = edb_inq_next_handle();
    ASSERT_EQ(yr_srf_rec40_apply(1, 1, rec.get(), trim.get(), 0, &entity), 0);
    EXPECT_EQ(entity, next);
    EXPECT_EQ(ent_type_of(entity), kEntTrimmedSurface);
    EXPECT_EQ(edb_str_is_linked(entity), 1);
    const auto* srf = static_cast<const ParamSrf*>(edb_str_inq_what(entity));
    ASSERT_NE(srf, nullptr);
    EXPECT_TRUE(srf->isPlim());
    for (int side : sides)
        EXPECT_EQ(curveOf(side)->srf(), srf) << side; // re-based on the new surface
    EXPECT_EQ(edb_inq_next_handle(), entity + 1);    // the curves already had entities

    // A new entity takes the current display values, not the record's.
    EntGraphAttr current, stored;
    getCurrentGraphAttr(&current);
    ASSERT_EQ(entReadGraphAttr(entity, &stored), 0);
    EXPECT_EQ(stored.display1, current.display1);
    EXPECT_EQ(stored.setting[1], 2);
    EXPECT_EQ(stored.setting[3], 25);
    EXPECT_FLOAT_EQ(stored.tolerance1, 0.15f);
    EXPECT_EQ(stored.toleranceWord, value); // the trim record's, for this surface only
    EXPECT_NE(current.toleranceWord, value);
    ASSERT_EQ(gIso.size(), 1u);
    EXPECT_EQ(gIso[0], std::make_pair(int(current.isoFirst), int(current.isoSecond)));

    // Changing the entity with a bilinear record: straight directions get 2
    // isolines and the record's display values are kept.
    const float corners[12] = {0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1};
    int flat = 0, status = 1;
    yr_srf_add_corners(corners, &flat, &status);
    auto bilinear = std::make_unique<yr_srf_rec40>();
    ASSERT_EQ(yr_srf_get_arrays(flat, *bilinear, status), 0);
    bilinear->attributes[0] = 9;
    bilinear->attributes[2] = 7;
    gIso.clear();
    ASSERT_EQ(yr_srf_rec40_apply(0, 1, bilinear.get(), trim.get(), 0, &entity), 0);
    ASSERT_EQ(entReadGraphAttr(entity, &stored), 0);
    EXPECT_EQ(stored.display1, 9);
    ASSERT_EQ(gIso.size(), 1u);
    EXPECT_EQ(gIso[0], std::make_pair(2, 2));
    EXPECT_NEAR(at(entity, 0.5, 0.5).z, 1.0, 1e-12);
}

TEST_F(TrimmedSurfaces, LoopsThatCannotTrimAreRefusedBeforeAnythingMoves)
{
    const auto* before = curveOf(sides[0])->srf();
    int point = 0;
    const float p[3] = {0, 0, 0};
    ASSERT_EQ(yr_pt_add(p, 0, &point), 0);
    const std::unique_ptr<yr_trim_rec> cases[] = {
        outer({sides[0], sides[1], point, sides[3]}), // not a UV curve
        outer({sides[0], sides[2]}),                  // not closed
        outer({}),                                    // no outer loop
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        auto rec = biquadratic(1.0f);
        const int last = edb_inq_next_handle();
        int entity = 0;
        EXPECT_EQ(yr_srf_rec40_apply(1, 1, rec.get(), cases[k].get(), 0, &entity), 1) << k;
        EXPECT_EQ(edb_inq_next_handle(), last) << k;
        EXPECT_EQ(curveOf(sides[0])->srf(), before) << k;
    }
    auto rec = biquadratic(1.0f);
    int entity = 0;
    EXPECT_EQ(yr_srf_rec40_apply(1, 1, rec.get(), nullptr, 0, &entity), 1);
}

TEST_F(TrimmedSurfaces, RedisplayUsesTheRecordAndTwoIsolinesWhereRuled)
{
    EntGraphAttr record;
    getCurrentGraphAttr(&record);
    const float before = record.toleranceWord;
    record.isoFirst = 9;
    record.isoSecond = 8;
    record.display1 = 4;
    record.toleranceWord = before + 1.0f;
    // The bilinear base surface is ruled both ways.
    ASSERT_EQ(yr_srf_redisplay(base, reinterpret_cast<const short*>(&record)), 0);
    ASSERT_EQ(gIso.size(), 1u);
    EXPECT_EQ(gIso[0], std::make_pair(2, 2));
    EntGraphAttr stored;
    ASSERT_EQ(entReadGraphAttr(base, &stored), 0);
    EXPECT_EQ(stored.display1, 4);
    EntGraphAttr now;
    getCurrentGraphAttr(&now);
    EXPECT_EQ(now.toleranceWord, before); // restored afterwards

    // A curved record keeps the counts it asks for.
    auto rec = biquadratic(1.0f);
    int curved = 0;
    ASSERT_EQ(yr_srf_rec40_apply(1, 0, rec.get(), nullptr, 0, &curved), 0);
    gIso.clear();
    ASSERT_EQ(yr_srf_redisplay(curved, reinterpret_cast<const short*>(&record)), 0);
    ASSERT_EQ(gIso.size(), 1u);
    EXPECT_EQ(gIso[0], std::make_pair(9, 8));
    EXPECT_EQ(yr_srf_redisplay(sides[0], reinterpret_cast<const short*>(&record)), -1);
}

} // namespace
