#include "exchange/sections/entity_section.h"

#include "exchange/sections/settings_section.h"
#include "exchange/workareas/version_manager.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "model/edb/edb.h"
#include "model/edb/edb_archive.h"
#include "model/storage/apf_file.h"
#include "model/storage/bin_area.h"
#include "model/storage/warea_header.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
constexpr std::uint32_t kWrite = 0x10000000, kDeferred = 0x20000000;

// One pass only: writing the section clears the write flags it reads.
Bytes capture(const std::function<int(yr_save_load&)>& write, int* status = nullptr)
{
    Bytes out(1 << 16);
    bin_area area(out.data(), out.size(), 1);
    const int rc = write(area);
    if (status)
        *status = rc;
    if (rc)
        return {};
    out.resize(size_t(area.position()));
    return out;
}

Bytes blockOf(int entity)
{
    int size = 0;
    void* data = nullptr;
    if (edb_str_inq_data(entity, &size, &data) || !data)
        return {};
    auto* p = static_cast<unsigned char*>(data);
    return Bytes(p, p + size);
}

template <class T> Bytes bytesOf(const T& v)
{
    auto* p = reinterpret_cast<const unsigned char*>(&v);
    return Bytes(p, p + sizeof v);
}

Bytes curveBlock(short h, const std::string& text, float f, short s)
{
    Bytes b = bytesOf(h);
    const Bytes n = bytesOf(short(text.size()));
    b.insert(b.end(), n.begin(), n.end());
    b.insert(b.end(), text.begin(), text.end());
    const Bytes fb = bytesOf(f), sb = bytesOf(s);
    b.insert(b.end(), fb.begin(), fb.end());
    b.insert(b.end(), sb.begin(), sb.end());
    return b;
}

class EntitySection : public ::testing::Test {
protected:
    void SetUp() override
    {
        waEntityServicesReset();
        source_ = std::make_unique<TestArea>(0);
        source_->setCurrent();
    }
    void TearDown() override
    {
        waEntityServicesReset();
        target_.reset();
        source_.reset();
    }
    int make(int mask, const Bytes& block, std::uint32_t flags = kWrite, std::uint32_t value = 0x1234)
    {
        int h = 0, i = 0;
        EXPECT_EQ(edb_str_create(block.empty() ? nullptr : block.data(), int(block.size()), &h, &i), 0);
        EXPECT_EQ(edb_str_set_value_mask(h, mask, value), 0);
        EXPECT_EQ(edb_str_set_disp_flags(h, flags), 0);
        if (!block.empty()) {
            EXPECT_EQ(edb_str_set_attrs(h, block.data(), int(block.size())), 0);
        }
        return h;
    }
    Bytes write(int* status = nullptr)
    {
        source_->setCurrent();
        return capture([](yr_save_load& s) { return wa_write_entity_section(s); }, status);
    }
    // Reads a section into a fresh work area, which becomes current.
    int read(Bytes bytes, const LoadContext* context = nullptr)
    {
        target_ = std::make_unique<TestArea>(0);
        target_->setCurrent();
        bin_area in(bytes.data(), bytes.size(), 0);
        in.setLoadContext(context);
        unsigned code = 0;
        in.read_code(code);
        EXPECT_EQ(code, 4u);
        return wa_read_entity_section(in);
    }

    // Reads a section of an archive below 800 into a fresh work area.
    int readOld(Bytes bytes)
    {
        target_ = std::make_unique<TestArea>(0);
        target_->area()->version = 799;
        target_->setCurrent();
        bin_area in(bytes.data(), bytes.size(), 0);
        unsigned code = 0;
        in.read_code(code);
        return wa_read_entity_section(in);
    }

    std::unique_ptr<TestArea> source_, target_;
};

} // namespace

TEST_F(EntitySection, KindTable)
{
    struct Case {
        int type, kind;
    } cases[] = {{1, 21},   {41, 22},  {81, 23},  {85, 24},  {71, 25},  {75, 26},  {161, 27}, {121, 28},
                 {151, 40}, {240, 41}, {241, 42}, {256, 62}, {164, 45}, {165, 50}, {166, 51}, {170, 30},
                 {189, 30}, {171, 20}, {190, 29}, {194, 31}, {195, 61}, {197, 32}, {198, 33}, {200, 34},
                 {201, 59}, {202, 60}, {0, 20},   {99, 20}};
    for (const Case& c : cases)
        EXPECT_EQ(wa_entity_kind(c.type), c.kind) << c.type;
}

TEST_F(EntitySection, RecordsRoundTrip)
{
    WaHatchRecord hatch;
    hatch.origin[0] = 1.5f;
    hatch.f14 = 2.0f;
    hatch.s2 = 4;
    hatch.aInts = {7, 8};
    hatch.bShorts = {2, 1};
    hatch.cInts = {10, 11, 12};
    std::strcpy(hatch.name, "ANSI31");
    const std::vector<std::vector<float>> loops = {{0, 0, 1, 0, 1, 1}, {5, 5, 6, 6}};
    WaNamedIds named;
    std::strcpy(named.name, "set");
    named.value = 9;
    named.ids = {3, -1, 5, 0};
    short surf[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    float f3[3] = {0.5f, 0.25f, 4.0f};
    Bytes surface81(28), surface85(32);
    std::memcpy(surface81.data(), surf, 20), std::memcpy(surface81.data() + 20, f3, 8);
    std::memcpy(surface85.data(), surf, 20), std::memcpy(surface85.data() + 20, f3, 12);
    float six[6] = {1, 2, 3, 4, 5, 6};

    struct Case {
        int mask;
        Bytes block;
        Bytes expected; // what the entity holds after reading
    };
    const std::vector<Case> cases = {
        {41, curveBlock(3, "", 2.5f, 7), curveBlock(3, "", 1.0f, 0)},   // empty text: one short
        {41, curveBlock(4, "R10", 2.5f, 7), curveBlock(4, "R10", 2.5f, 7)},
        {81, surface81, surface81},
        {85, surface85, surface85},
        {151, bytesOf(six), bytesOf(six)},
        {194, wa_pack_hatch(hatch, loops), wa_pack_hatch(hatch, loops)},
        {200, wa_pack_named_ids(named), {}},
        {240, {}, bytesOf(0)},
    };
    vm_add_guid(kWsFeature1, kv_get_version_manager(source_->area()));
    std::vector<int> handles;
    for (const Case& c : cases)
        handles.push_back(make(c.mask, c.block));
    const int last = edb_inq_last_handle();
    const Bytes b = write();
    ASSERT_FALSE(b.empty());
    ASSERT_EQ(read(b), 0);
    EXPECT_EQ(edb_inq_last_handle(), last);
    ASSERT_EQ(edb_inq_n_ptabind(), int(cases.size()));
    for (size_t k = 0; k < cases.size(); ++k) {
        const int h = edb_str_inq_id(int(k) + 1);
        EXPECT_EQ(h, handles[k]);
        short mask = 0;
        int value = 0;
        edb_str_inq_value_mask(h, &mask, &value);
        EXPECT_EQ(mask, cases[k].mask);
        EXPECT_EQ(value, 0x1234);
        if (cases[k].mask == 200) {
            WaNamedIds back;
            const Bytes got = blockOf(h);
            ASSERT_TRUE(wa_unpack_named_ids(got.data(), int(got.size()), back));
            EXPECT_STREQ(back.name, "set");
            EXPECT_EQ(back.value, 9);
            EXPECT_EQ(back.ids, (std::vector<int>{3, 5})); // only ids above 0
        } else {
            EXPECT_EQ(blockOf(h), cases[k].expected) << cases[k].mask;
        }
    }
    const Bytes hb = blockOf(edb_str_inq_id(6));
    EXPECT_EQ(wa_hatch_loops(hb.data(), int(hb.size())), loops);
}

TEST_F(EntitySection, LoadScaleMultipliesLengths)
{
    float six[6] = {1, 2, 3, 4, 5, 6};
    WaHatchRecord hatch;
    hatch.origin[1] = 2.0f;
    hatch.f11 = 3.0f;
    hatch.f14 = 1.0f;
    make(151, bytesOf(six));
    make(194, wa_pack_hatch(hatch, {{1, 2}}));
    const Bytes b = write();
    LoadContext context;
    context.set(1, 25.4);
    ASSERT_EQ(read(b, &context), 0);
    const Bytes got = blockOf(edb_str_inq_id(1));
    ASSERT_EQ(got.size(), 24u);
    float back[6];
    std::memcpy(back, got.data(), 24);
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(back[k], six[k] * 25.4f);
    const Bytes hb = blockOf(edb_str_inq_id(2));
    WaHatchRecord h;
    ASSERT_GT(wa_unpack_hatch(hb.data(), int(hb.size()), h), 0);
    EXPECT_FLOAT_EQ(h.origin[1], 2.0f * 25.4f);
    EXPECT_FLOAT_EQ(h.f11, 3.0f * 25.4f);
    EXPECT_FLOAT_EQ(h.f14, 25.4f);
    const auto loops = wa_hatch_loops(hb.data(), int(hb.size()));
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_FLOAT_EQ(loops[0][1], 2.0f * 25.4f);
}

TEST_F(EntitySection, ReservedSlotsAndWriteFlags)
{
    wa_settings_current()->view.i29 = 2;
    const int r1 = make(41, {}, 0);
    const int r2 = make(81, {}, 0);
    const int skipped = make(151, {}, 0);                   // no bit 28: not written
    const int deferred = make(41, {}, kWrite | kDeferred | 0x4); // written as kind 62
    const Bytes b = write();
    ASSERT_FALSE(b.empty());
    short mask = 0;
    edb_str_inq_mask(r1, &mask);
    EXPECT_EQ(mask, 41);
    edb_str_inq_mask(r2, &mask);
    EXPECT_EQ(mask, 81);
    int flags = 0;
    edb_str_inq_disp_flags(deferred, &flags);
    EXPECT_EQ(flags, 0x4);
    (void)skipped;

    ASSERT_EQ(read(b), 0);
    ASSERT_EQ(edb_inq_n_ptabind(), 3);
    edb_str_inq_mask(edb_str_inq_id(1), &mask);
    EXPECT_EQ(mask, 0x100); // the placeholders keep the mask written
    EXPECT_EQ(wa_deferred_entities(), std::vector<int>{deferred});
}

TEST_F(EntitySection, ReadErrors)
{
    struct Case {
        const char* what;
        std::function<void(yr_save_load&)> body; // after the code of one entity
        int code;
        int status;
    };
    const int sourceEntity = make(1, {}, kWrite);
    auto header = [&](yr_save_load& s) {
        TestArea* a = source_.get();
        yrw_area_s* current = yrw_area_inquire();
        a->setCurrent();
        edb_write_header(s, 1, nullptr);
        yrw_area_select(current);
    };
    (void)sourceEntity;
    waEntityServices().classicSketcher = [] { return 1; };
    const std::vector<Case> cases = {
        {"unknown kind", [](yr_save_load&) {}, 44, kEntBadCode},
        {"dimension record", [](yr_save_load&) {}, 28, kEntBadCode},
        {"variational profile", [](yr_save_load& s) { s << int(1); }, 27, kEntVariational},
        {"negative id count", [](yr_save_load& s) { s.write_text("n"); s << int(0) << int(-5); }, 34, kEntBadCode},
        {"id count past the end", [](yr_save_load& s) { s.write_text("n"); s << int(0) << int(1 << 28); }, 34,
         kArcErrPastEnd},
        {"negative loop count", [](yr_save_load& s) {
             WaHatchRecord r;
             r.f14 = 1;
             float z[9] = {};
             s.write_floats(3, z), s.write_floats(6, z);
             for (int k = 0; k < 5; ++k)
                 s << 0.0f;
             s << short(0) << short(0) << short(0) << short(0) << short(0);
             s.write_text("");
             s << int(-7);
         },
         31, kEntBadCode},
    };
    for (const Case& c : cases) {
        const Bytes b = capture([&](yr_save_load& s) {
            s.write_section(4);
            s << int(100);
            s.write_code(c.code);
            header(s);
            c.body(s);
            s.write_code(254);
            return 0;
        });
        EXPECT_EQ(read(b), c.status) << c.what;
    }
}

TEST_F(EntitySection, SkippedKindsKeepTheEntityAndGoOn)
{
    make(1, {}, kWrite);
    make(240, {}, kWrite);
    char path[] = "/tmp/ent_fixtureXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::remove(path);
    {
        apf_file out(path);
        out.write_section(4);
        edb_write_counter(out);
        out.write_code(37);
        edb_write_header(out, 1, nullptr);
        out << int(12345) << 2.0; // a record this program does not know
        out.write_code(41);
        edb_write_header(out, 2, nullptr);
        out.write_code(254);
        ASSERT_EQ(out.finish(), 0);
    }
    target_ = std::make_unique<TestArea>(0);
    target_->setCurrent();
    {
        apf_file in(path, 0);
        unsigned code = 0;
        in.read_code(code);
        ASSERT_EQ(code, 4u);
        EXPECT_EQ(wa_read_entity_section(in), 0);
    }
    std::remove(path);
    ASSERT_EQ(edb_inq_n_ptabind(), 2);
    short mask = 0;
    edb_str_inq_mask(edb_str_inq_id(1), &mask);
    EXPECT_EQ(mask, kEntSkippedMask);
    EXPECT_EQ(blockOf(edb_str_inq_id(2)), bytesOf(0));
}

TEST_F(EntitySection, RecordsOwnedElsewhereFailTheSave)
{
    for (int type : {121, 170, 164, 195, 201, 202, 161}) {
        source_ = std::make_unique<TestArea>(0);
        source_->setCurrent();
        make(type, {}, kWrite);
        int status = 0;
        write(&status);
        EXPECT_EQ(status, kEntWriteFailed) << type;
    }
    // A variational profile is only marked.
    source_ = std::make_unique<TestArea>(0);
    source_->setCurrent();
    waEntityServices().profileIsVariational = [](int) { return 1; };
    make(161, {}, kWrite);
    const Bytes b = write();
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(read(b), 0); // not a classic-sketcher session
}

TEST_F(EntitySection, DraftingSettingsUnchangedAfterSection)
{
    make(41, curveBlock(1, "x", 1, 0));
    const Bytes b = write();
    target_ = std::make_unique<TestArea>(0);
    target_->setCurrent();
    WaSettingsRecords* r = wa_settings_current();
    r->drafting.i181 = 3.5f;
    r->text.i2 = 6;
    Bytes copy = b;
    bin_area in(copy.data(), copy.size(), 0);
    unsigned code = 0;
    in.read_code(code);
    r->drafting.i181 = 3.5f;
    ASSERT_EQ(wa_read_entity_section(in), 0);
    EXPECT_EQ(r->drafting.i181, 3.5f);
    EXPECT_EQ(r->text.i2, 6);
}

// ---- curves and surfaces of archives below 800 ------------------------------------------

namespace {

// The distinct knots and multiplicities of a full knot vector.
void knotsAndMults(int degree, const std::vector<float>& inner, TColStd_Array1OfReal*& k, TColStd_Array1OfInteger*& m)
{
    std::vector<double> full(size_t(degree + 1), 0.0);
    for (float x : inner)
        full.push_back(double(x));
    full.insert(full.end(), size_t(degree + 1), 1.0);
    std::vector<double> ks;
    std::vector<int> ms;
    for (double x : full) {
        if (!ks.empty() && ks.back() == x)
            ++ms.back();
        else
            ks.push_back(x), ms.push_back(1);
    }
    k = new TColStd_Array1OfReal(1, int(ks.size()));
    m = new TColStd_Array1OfInteger(1, int(ms.size()));
    for (size_t i = 0; i < ks.size(); ++i)
        (*k)(int(i) + 1) = ks[i], (*m)(int(i) + 1) = ms[i];
}

} // namespace

TEST_F(EntitySection, LegacyCurveMatchesTheFullKnotVector)
{
    struct Case {
        int degree;
        int m; // 3: polynomial, 4: homogeneous with weights
        std::vector<float> inner;
    } cases[] = {{3, 4, {0.25f, 0.5f}}, {2, 3, {0.3f, 0.3f, 0.7f}}, {3, 3, {}}};
    for (const Case& c : cases) {
        const int n = int(c.inner.size()) + c.degree + 1;
        std::vector<float> raw;
        for (int i = 0; i < n; ++i) {
            const float w = c.m == 4 ? 1.0f + 0.25f * float(i % 3) : 1.0f;
            const float p[3] = {float(i), float((i * i) % 5), 0.5f * float(i % 2)};
            for (float x : p)
                raw.push_back(x * w); // homogeneous
            if (c.m == 4)
                raw.push_back(w);
        }
        const Bytes b = capture([&](yr_save_load& s) {
            s.write_section(4);
            s << int(100);
            s.write_code(22);
            // The structure record of those archives: no object id.
            s << int(0) << int(1) << int(0) << short(41) << short(0);
            s << c.degree << n << c.m;
            s.write_floats(int(raw.size()), raw.data());
            s.write_floats(int(c.inner.size()), c.inner.data());
            s << 0 << 7 << 3 << 5; // int, b, k = 3, one entry of the list
            s << short(0) << short(0);
            s.write_code(254);
            return 0;
        });
        ASSERT_EQ(readOld(b), 0);
        What* w = edb_str_inq_what(edb_str_inq_id(1));
        ASSERT_NE(w, nullptr);
        auto* curve = CPntCv3d::cast(w);
        ASSERT_NE(curve, nullptr);

        // OpenCASCADE's curve from the full knot vector: the end knots
        // repeated degree + 1 times.
        TColStd_Array1OfReal* ok = nullptr;
        TColStd_Array1OfInteger* om = nullptr;
        knotsAndMults(c.degree, c.inner, ok, om);
        TColgp_Array1OfPnt poles(1, n);
        TColStd_Array1OfReal weights(1, n);
        for (int i = 0; i < n; ++i) {
            const double wt = c.m == 4 ? double(raw[size_t(4 * i + 3)]) : 1.0;
            const int step = c.m;
            poles(i + 1) = gp_Pnt(double(raw[size_t(step * i)]) / wt, double(raw[size_t(step * i + 1)]) / wt,
                                  double(raw[size_t(step * i + 2)]) / wt);
            weights(i + 1) = wt;
        }
        Geom_BSplineCurve oracle(poles, weights, *ok, *om, c.degree);
        delete ok, delete om;
        for (int k = 0; k <= 20; ++k) {
            const double t = k / 20.0;
            Pt3d p;
            ASSERT_EQ(curve->eval(t, p), stOk);
            const gp_Pnt q = oracle.Value(t);
            EXPECT_NEAR(p.x, q.X(), 1e-12) << c.degree << " " << t;
            EXPECT_NEAR(p.y, q.Y(), 1e-12) << c.degree << " " << t;
            EXPECT_NEAR(p.z, q.Z(), 1e-12) << c.degree << " " << t;
        }
        // The attribute block is the plain curve block.
        EXPECT_EQ(blockOf(edb_str_inq_id(1)), curveBlock(0, "", 1.0f, 0));
        edb_str_set_what(edb_str_inq_id(1), nullptr);
        What::deleteObj(w);
    }
}

TEST_F(EntitySection, OlderPlainRecords)
{
    struct Case {
        int kind;
        int floats; // stored floats; -1: refused
    } cases[] = {{21, 3}, {25, 4}, {24, -1}, {26, -1}, {40, 0}};
    for (const Case& c : cases) {
        const float values[4] = {1.5f, 2.5f, 3.5f, 4.5f};
        const Bytes b = capture([&](yr_save_load& s) {
            s.write_section(4);
            s << int(100);
            s.write_code(c.kind);
            s << int(0) << int(1) << int(0) << short(1) << short(0); // no object id below 800
            if (c.floats > 0)
                s.write_floats(c.floats, values);
            s.write_code(254);
            return 0;
        });
        const int rc = readOld(b);
        if (c.floats < 0) {
            EXPECT_EQ(rc, kEntBadCode) << c.kind;
            continue;
        }
        ASSERT_EQ(rc, 0) << c.kind;
        const Bytes expected(reinterpret_cast<const unsigned char*>(values),
                             reinterpret_cast<const unsigned char*>(values) + 4 * c.floats);
        EXPECT_EQ(blockOf(edb_str_inq_id(1)), expected) << c.kind;
    }
}

TEST_F(EntitySection, LegacySurfaceMatchesTheFullKnotVectors)
{
    const int du = 2, dv = 3;
    const std::vector<float> ku = {0.5f}, kv = {0.25f, 0.75f};
    const int nu = int(ku.size()) + du + 1, nv = int(kv.size()) + dv + 1;
    std::vector<float> raw; // nv rows of nu homogeneous points
    for (int i = 0; i < nv; ++i)
        for (int j = 0; j < nu; ++j) {
            const float w = 1.0f + 0.125f * float((i + j) % 3);
            const float p[3] = {float(j), float(i), float((i * j) % 4)};
            for (float x : p)
                raw.push_back(x * w);
            raw.push_back(w);
        }
    const Bytes b = capture([&](yr_save_load& s) {
        s.write_section(4);
        s << int(100);
        s.write_code(23);
        s << int(0) << int(1) << int(0) << short(81) << short(0);
        s << du << nu << dv << nv << 4;
        s.write_floats(int(raw.size()), raw.data());
        s.write_floats(int(ku.size()), ku.data());
        s.write_floats(int(kv.size()), kv.data());
        s << 0 << 1 << 3 << 0 << 1 << 2 << 9; // int, c, p = 3 (one entry), int, x, r = 2
        const short display[5] = {4, 5, 6, 7, 8};
        s.write_shorts(5, display);
        s.write_code(254);
        return 0;
    });
    ASSERT_EQ(readOld(b), 0);
    What* w = edb_str_inq_what(edb_str_inq_id(1));
    auto* srf = CPntSrf::cast(w);
    ASSERT_NE(srf, nullptr);

    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    TColStd_Array2OfReal weights(1, nu, 1, nv);
    for (int i = 0; i < nv; ++i)
        for (int j = 0; j < nu; ++j) {
            const float* p = &raw[size_t((i * nu + j) * 4)];
            poles(j + 1, i + 1) = gp_Pnt(double(p[0]) / p[3], double(p[1]) / p[3], double(p[2]) / p[3]);
            weights(j + 1, i + 1) = p[3];
        }
    TColStd_Array1OfReal *uk, *vk;
    TColStd_Array1OfInteger *um, *vm;
    knotsAndMults(du, ku, uk, um);
    knotsAndMults(dv, kv, vk, vm);
    Geom_BSplineSurface oracle(poles, weights, *uk, *vk, *um, *vm, du, dv);
    delete uk, delete vk, delete um, delete vm;
    for (int a = 0; a <= 8; ++a)
        for (int c = 0; c <= 8; ++c) {
            const double u = a / 8.0, v = c / 8.0;
            Pt3d p;
            ASSERT_EQ(srf->eval(Pt2d(u, v), p), stOk);
            const gp_Pnt q = oracle.Value(u, v);
            EXPECT_NEAR(p.x, q.X(), 1e-12);
            EXPECT_NEAR(p.y, q.Y(), 1e-12);
            EXPECT_NEAR(p.z, q.Z(), 1e-12);
        }
    const Bytes block = blockOf(edb_str_inq_id(1));
    ASSERT_EQ(block.size(), 28u);
    short shorts[10];
    std::memcpy(shorts, block.data(), sizeof shorts);
    EXPECT_EQ(shorts[0], 4);
    EXPECT_EQ(shorts[4], 8);
    EXPECT_EQ(shorts[9], -1);
    edb_str_set_what(edb_str_inq_id(1), nullptr);
    What::deleteObj(w);
}
