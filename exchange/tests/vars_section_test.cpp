#include "exchange/sections/vars_section.h"

#include "exchange/workareas/version_manager.h"
#include "exchange/workareas/work_area.h"
#include "model/storage/bin_area.h"
#include "section_streams.h"
#include "test_areas.h"
#include "variables/variables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using section_streams::capture;

constexpr GUID kDoubleValues = kvGuidLiteral("{14CB91E9-56CA-43C8-9A9A-44D379CE3D0F}");

int readVars(Bytes bytes)
{
    bin_area in(bytes.data(), bytes.size(), 0);
    unsigned code = 0;
    in.read_code(code);
    EXPECT_EQ(code, 9u);
    return wa_read_vars_section(in);
}

class VarsSection : public ::testing::Test {
protected:
    void SetUp() override
    {
        source_.setCurrent();
        vm_area_set_new();
        vm_area_set(target_.area(), kv_get_version_manager(source_.area()));
    }
    void TearDown() override
    {
        var_release_area(source_.area());
        var_release_area(target_.area());
        vm_area_release(source_.area());
        vm_area_release(target_.area());
        binAreaReleaseVersionManagers();
    }
    int add(int type, const char* name, double value)
    {
        auto* r = new VarRecord();
        r->type = std::int16_t(type);
        r->name = name;
        r->value = value;
        r->previousValue = value / 2;
        return vartable_add(source_.area(), r);
    }
    Bytes write()
    {
        source_.setCurrent();
        return capture([](yr_save_load& s) { EXPECT_EQ(wa_write_vars_section(s), 0); });
    }
    TestArea source_{0}, target_{0};
};

} // namespace

TEST_F(VarsSection, TableRoundTripKeepsIndicesRecordsAndLists)
{
    const std::int32_t here = var_area_handle(source_.area());
    const int a = add(VAR_STANDARD, "width", 20);
    VarRecord* ra = var_get_data_in(a, source_.area());
    ra->expression = "length/2";
    ra->description = "the width";
    ra->usedVars.append(3, here, 0);
    ra->usedVars.append(8, here + 40, 0); // another work area: not written
    ra->usingObjects.append(77, 5, 2);
    ra->crossAreaUser = 1;
    ra->category = 1;
    ra->unit = 2;
    const int gone = add(VAR_STANDARD, "gone", 1);
    ASSERT_EQ(var_delete(1, &gone), 0);
    const int set = add(VAR_SET, "choices", 2);
    var_get_data_in(set, source_.area())->valueSet = {1.25, 2.5, 1e-9};
    const int dep = add(VAR_DEPENDENT, "measured", 4);
    var_get_data_in(dep, source_.area())->dependentItem = 612;

    const Bytes b = write();
    target_.setCurrent();
    ASSERT_EQ(readVars(b), 0);
    const std::int32_t there = var_area_handle(target_.area());
    const VarRecord* back = var_get_data_in(a, target_.area());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, "width");
    EXPECT_EQ(back->expression, "length/2");
    EXPECT_EQ(back->description, "the width");
    EXPECT_DOUBLE_EQ(back->value, 20);
    EXPECT_DOUBLE_EQ(back->previousValue, 10);
    ASSERT_EQ(back->usedVars.length(), 1);
    EXPECT_EQ(back->usedVars[0].key, 3);
    EXPECT_EQ(back->usedVars[0].aux, there);
    ASSERT_EQ(back->usingObjects.length(), 1);
    EXPECT_EQ(back->usingObjects[0].aux, 5);
    EXPECT_EQ(back->usingObjects[0].kind, 2);
    EXPECT_EQ(back->crossAreaUser, 1);
    EXPECT_EQ(back->category, 1);
    EXPECT_EQ(back->unit, 2);
    EXPECT_EQ(var_get_data_in(gone, target_.area()), nullptr); // the slot stays, empty
    const VarRecord* choices = var_get_data_in(set, target_.area());
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(choices->valueSet, (std::vector<double>{1.25, 2.5, 1e-9}));
    ASSERT_NE(var_get_data_in(dep, target_.area()), nullptr);
    EXPECT_EQ(var_get_data_in(dep, target_.area())->dependentItem, 612);
    EXPECT_EQ(var_table_len(target_.area()), var_table_len(source_.area()));
}

TEST_F(VarsSection, KindsZeroTwoZeroAndFloatValues)
{
    // Written by hand: 3 slots of kinds 0, 2, 0; the range variable's values
    // are floats because the archive does not announce doubles (the memory
    // streams' shared managers start afresh).
    binAreaReleaseVersionManagers();
    vm_area_release(target_.area());
    target_.setCurrent();
    ASSERT_FALSE(vm_has_guid(kDoubleValues, kv_get_version_manager(target_.area())));
    const Bytes b = capture([](yr_save_load& s) {
        s.write_section(9);
        s << short(3) << short(0) << short(0) << short(2) << 1.0 << 2.0;
        s << short(1);
        s.write_bytes(1, "r");
        s << short(0);
        s << short(2) << 0.5f << 1.5f;
        s << short(0) << short(0) << short(0) << short(0) << short(0) << short(0);
        s << short(0);
        s.write_code(254);
    });
    ASSERT_EQ(readVars(b), 0);
    EXPECT_EQ(var_table_len(target_.area()), 3);
    const VarRecord* r = var_get_data_in(1, target_.area());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type, 2);
    EXPECT_EQ(r->name, "r");
    EXPECT_EQ(r->valueSet, (std::vector<double>{0.5, 1.5}));
    EXPECT_EQ(var_get_data_in(2, target_.area()), nullptr);
}

TEST_F(VarsSection, DamagedSectionsLeaveTheTable)
{
    add(VAR_STANDARD, "a", 1);
    add(VAR_STANDARD, "b", 2);
    const Bytes good = write();
    target_.setCurrent();
    auto* keep = new VarRecord();
    keep->name = "kept";
    const int kept = vartable_add(target_.area(), keep);
    const size_t codeSize = capture([](yr_save_load& s) { s.write_section(9); }).size();
    for (size_t n = codeSize; n < good.size(); ++n) {
        EXPECT_NE(readVars(Bytes(good.begin(), good.begin() + long(n))), 0) << n;
        ASSERT_NE(var_get_data_in(kept, target_.area()), nullptr) << n;
    }
    const Bytes negative = capture([](yr_save_load& s) {
        s.write_section(9);
        s << short(-4) << short(0);
    });
    EXPECT_EQ(readVars(negative), 0x10029);
    EXPECT_EQ(var_get_data_in(kept, target_.area())->name, "kept");
}
