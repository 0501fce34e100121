#include "exchange/sections/ars_section.h"

#include "exchange/workareas/work_area.h"
#include "history/parameters/hpar_hi.h"
#include "model/storage/bin_area.h"
#include "section_streams.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using section_streams::capture;

int gResets = 0;

int readArs(Bytes bytes, const LoadContext* context = nullptr)
{
    bin_area in(bytes.data(), bytes.size(), 0);
    in.setLoadContext(context);
    unsigned code = 0;
    in.read_code(code);
    EXPECT_EQ(code, 8u);
    return wa_read_ars_section(in);
}

void recordHead(yr_save_load& s, unsigned short type, unsigned short group, unsigned char supports = 0)
{
    const unsigned char none = 0;
    s.write_bytes(1, &none);
    s << type << (unsigned short)0 << group << (unsigned short)0;
    const unsigned char present[3] = {supports, 0, 0};
    s.write_bytes(3, present);
}

class ArsSection : public ::testing::Test {
protected:
    void SetUp() override
    {
        gResets = 0;
        arsServicesReset();
        arsServices().reset = [](ArsState&) {
            ++gResets;
            return 0;
        };
        source_.setCurrent();
    }
    void TearDown() override
    {
        arsServicesReset();
        arsStateRemoveArea(source_.area());
        arsStateRemoveArea(target_.area());
    }
    TestArea source_{0}, target_{0};
};

} // namespace

TEST_F(ArsSection, AbsoluteSystemOnlyWithoutGroups)
{
    const Bytes empty = capture([](yr_save_load& s) {
        s.write_section(8);
        s << short(-1);
        s.write_code(254);
    });
    ASSERT_EQ(readArs(empty), 0);
    EXPECT_EQ(gResets, 1);
    const Bytes oneGroup = capture([](yr_save_load& s) {
        s.write_section(8);
        s << short(0) << short(-1);
        s.write_code(254);
    });
    ASSERT_EQ(readArs(oneGroup), 0);
    EXPECT_EQ(gResets, 1);
    EXPECT_EQ(arsStateOf(source_.area()).lastGroup, 0);
}

TEST_F(ArsSection, OldPointSupportsAreWidenedAndScaled)
{
    source_.area()->version = 800;
    const Bytes b = capture([](yr_save_load& s) {
        s.write_section(8);
        s << short(1);
        recordHead(s, 3, 4, 1);
        s << short(6) << short(0);
        const float p[3] = {1.0f, 2.0f, -0.5f};
        s.write_floats(3, p);
        s << short(-1);
        s.write_code(254);
    });
    LoadContext inch;
    inch.set(1, 25.4);
    ASSERT_EQ(readArs(b, &inch), 0);
    source_.area()->version = 1652;
    const ArsState& st = arsStateOf(source_.area());
    ASSERT_NE(st.current, nullptr);
    ASSERT_TRUE(st.current->supports[0]);
    EXPECT_EQ(st.current->supports[0]->block, (std::vector<double>{25.4, 50.8, -12.7}));
    EXPECT_EQ(st.lastGroup, 4);
    EXPECT_EQ(st.group(4), st.current);
}

TEST_F(ArsSection, GroupsDerivedRecordsAndSupportsRoundTrip)
{
    ArsState& st = arsStateOf(source_.area());
    auto base = std::make_unique<ArsRecord>();
    base->creationType = 3;
    base->groupId = 0;
    base->supports[0] = std::make_unique<ArsSupport>();
    base->supports[0]->kind = 13;
    base->supports[0]->ref.set(HParHi(HParExtRef(9)));
    base->supports[2] = std::make_unique<ArsSupport>();
    base->supports[2]->kind = 7;
    base->supports[2]->block.assign(12, 0.5);
    auto child = std::make_unique<ArsRecord>();
    child->creationType = 8; // derived from its parent
    child->parent = base.get();
    child->groupId = 0;
    child->level = 1;
    child->displayFlags = 0x40;
    child->four[3] = 2.5f;
    child->supports[1] = std::make_unique<ArsSupport>();
    child->supports[1]->kind = 4;
    child->supports[1]->integer = 33;
    st.groups = {{0, child.get()}, {1, nullptr}};
    st.current = child.get();
    st.records.push_back(std::move(base));
    st.records.push_back(std::move(child));
    const Bytes b = capture([](yr_save_load& s) { EXPECT_EQ(wa_write_ars_section(s), 0); });

    target_.setCurrent();
    ASSERT_EQ(readArs(b), 0);
    const ArsState& back = arsStateOf(target_.area());
    EXPECT_EQ(back.lastGroup, 1);
    ASSERT_NE(back.current, nullptr);
    const ArsRecord& c = *back.current;
    EXPECT_EQ(back.group(0), &c);
    EXPECT_EQ(c.creationType, 8);
    EXPECT_EQ(c.level, 1);
    EXPECT_EQ(c.displayFlags, 0x40 | 0x16);
    EXPECT_FLOAT_EQ(c.four[3], 2.5f);
    ASSERT_TRUE(c.supports[1]);
    EXPECT_EQ(c.supports[1]->integer, 33);
    ASSERT_NE(c.parent, nullptr);
    EXPECT_EQ(c.parent->creationType, 3);
    ASSERT_TRUE(c.parent->supports[0] && c.parent->supports[2]);
    ASSERT_TRUE(c.parent->supports[0]->ref.isSet());
    EXPECT_EQ(c.parent->supports[0]->ref->getExtRef()->getItem(), 9);
    EXPECT_EQ(c.parent->supports[2]->block, std::vector<double>(12, 0.5));
    EXPECT_EQ(gResets, 0);
}

TEST_F(ArsSection, DamageWrongSupportsAndDeepParents)
{
    // A support that does not hold its kind's value.
    ArsSupport wrong;
    wrong.kind = 13;
    int status = 0;
    capture([&](yr_save_load& s) {
        arsWriteSupport(s, wrong);
        status = s.errorWord();
        s.clearError();
    });
    EXPECT_EQ(status, kArsWrongSupport);

    // Parents nested without end: refused, no crash.
    const Bytes deep = capture([](yr_save_load& s) {
        s.write_section(8);
        s << short(1);
        const unsigned char yes = 1;
        for (int i = 0; i < kArsMaxParents + 10; ++i)
            s.write_bytes(1, &yes);
    });
    EXPECT_EQ(readArs(deep), 0x1002E);

    // Every truncation of a good section ends in a code.
    ArsState& st = arsStateOf(source_.area());
    auto r = std::make_unique<ArsRecord>();
    r->creationType = 2;
    r->supports[0] = std::make_unique<ArsSupport>();
    r->supports[0]->kind = 6;
    r->supports[0]->block = {1, 2, 3};
    st.groups = {{0, r.get()}};
    st.records.push_back(std::move(r));
    const Bytes good = capture([](yr_save_load& s) { EXPECT_EQ(wa_write_ars_section(s), 0); });
    const size_t codeSize = capture([](yr_save_load& s) { s.write_section(8); }).size();
    target_.setCurrent();
    for (size_t n = codeSize; n < good.size(); ++n)
        EXPECT_NE(readArs(Bytes(good.begin(), good.begin() + long(n))), 0) << n;
    EXPECT_EQ(readArs(good), 0);
}

namespace {
std::vector<std::pair<int, int>> gConverted;
}

TEST_F(ArsSection, OldSupportsAreConvertedByCreationType)
{
    gConverted.clear();
    arsServices().convertSupport = [](ArsRecord& r, int i) { gConverted.push_back({r.creationType, i}); };
    ArsState& st = arsStateOf(source_.area());
    auto make = [&](unsigned short type, ArsRecord* parent) {
        auto r = std::make_unique<ArsRecord>();
        r->creationType = type;
        r->parent = parent;
        st.records.push_back(std::move(r));
        return st.records.back().get();
    };
    ArsRecord* a = make(5, nullptr);
    ArsRecord* b = make(7, a);
    ArsRecord* c = make(13, nullptr);
    ArsRecord* d = make(2, nullptr);
    st.groups = {{0, b}, {1, c}, {2, d}};
    source_.area()->version = 1652;
    wa_fix_old_ars_supports();
    EXPECT_TRUE(gConverted.empty());
    source_.area()->version = 899;
    wa_fix_old_ars_supports();
    source_.area()->version = 1652;
    EXPECT_EQ(gConverted, (std::vector<std::pair<int, int>>{{7, 0}, {5, 0}, {5, 1}, {5, 2}, {13, 1}}));
}
