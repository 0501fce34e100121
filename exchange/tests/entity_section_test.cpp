#include "exchange/sections/entity_section.h"

#include "exchange/sections/settings_section.h"
#include "exchange/workareas/version_manager.h"
#include "model/edb/edb.h"
#include "model/edb/edb_archive.h"
#include "model/storage/apf_file.h"
#include "model/storage/bin_area.h"
#include "model/storage/warea_header.h"
#include "test_areas.h"

#include <gtest/gtest.h>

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
    for (int type : {121, 170, 164, 195, 197, 201, 202, 161}) {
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
