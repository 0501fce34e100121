// The level, reference-system, variable, colour-set and lights sections
// through the work-area writer and reader, and damaged archives of them.
#include "exchange/sections/ars_section.h"
#include "exchange/sections/display_sections.h"
#include "exchange/sections/level_section.h"
#include "exchange/storage/warea_archive.h"
#include "exchange/workareas/work_area.h"
#include "model/seams/storage_neighbours.h"
#include "model/storage/apf_file.h"
#include "model/storage/warea_header.h"
#include "test_areas.h"
#include "variables/variables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<char>;

class ArchiveSections : public ::testing::Test {
protected:
    void SetUp() override
    {
        char path[] = "/tmp/archive_sectionsXXXXXX";
        close(mkstemp(path));
        path_ = path;
        apfArchiveServicesReset();
        apfArchiveServices().fireEvent = [](const char*, const VARIANT&) { return S_OK; };
        apfArchiveServices().markEntities = [](unsigned, int) { return 0; };
        apfArchiveServices().lostSection = [](int) {};
        header_.kind = 0;
        header_.formatVersion = 1652;
        wa_pin_current_header(&header_);
        // The sections of other owners are left out.
        for (int code : {2, 4, 13, 5, 6, 7, 15, 250})
            apfSetSectionWriter(code, nullptr);
        source_.setCurrent();
    }
    void TearDown() override
    {
        wa_pin_current_header(nullptr);
        apfResetSectionTables();
        apfArchiveServicesReset();
        for (TestArea* a : {&source_, &target_}) {
            levelRecordRemoveArea(a->area());
            arsStateRemoveArea(a->area());
            colorSetRemoveArea(a->area());
            var_release_area(a->area());
        }
        std::remove(path_.c_str());
    }
    Bytes save()
    {
        source_.setCurrent();
        {
            apf_file out(path_.c_str());
            EXPECT_EQ(apfWriteWorkArea(&out, 0, 0), 0);
            EXPECT_EQ(out.finish(), 0);
        }
        std::ifstream in(path_, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    int load(const Bytes& bytes)
    {
        {
            std::ofstream out(path_, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
        target_.setCurrent();
        apf_file in(path_.c_str(), 0);
        return apfReadWorkArea(&in, "sections", 0);
    }

    std::string path_;
    WareaHeader header_;
    TestArea source_{0}, target_{0};
};

} // namespace

TEST_F(ArchiveSections, SavedTablesReadBackAndDamageEndsInACode)
{
    LevelRecord& levels = levelRecordOf(source_.area());
    levels.current = 12;
    levels.display[12] = 1;
    levels.descriptions[12] = "pipes";
    auto* v = new VarRecord();
    v->name = "gap";
    v->value = 3;
    const int index = vartable_add(source_.area(), v);
    ArsState& ars = arsStateOf(source_.area());
    auto r = std::make_unique<ArsRecord>();
    r->creationType = 2;
    r->groupId = 0;
    r->supports[0] = std::make_unique<ArsSupport>();
    r->supports[0]->kind = 8;
    r->supports[0]->value = 1.5f;
    ars.groups = {{0, r.get()}};
    ars.current = r.get();
    ars.records.push_back(std::move(r));

    const Bytes good = save();
    ASSERT_FALSE(good.empty());
    ASSERT_EQ(load(good), 0);
    EXPECT_EQ(levelRecordOf(target_.area()).current, 12);
    EXPECT_EQ(levelRecordOf(target_.area()).descriptions[12], std::optional<std::string>("pipes"));
    ASSERT_NE(var_get_data_in(index, target_.area()), nullptr);
    EXPECT_EQ(var_get_data_in(index, target_.area())->name, "gap");
    ASSERT_NE(arsStateOf(target_.area()).current, nullptr);
    EXPECT_FLOAT_EQ(arsStateOf(target_.area()).current->supports[0]->value, 1.5f);

    // Every truncation and random byte flips: a code or a recovered load,
    // never a crash or a leak.
    for (size_t n = 0; n < good.size(); ++n)
        load(Bytes(good.begin(), good.begin() + long(n)));
    std::mt19937 random(45);
    for (int k = 0; k < 3000; ++k) {
        Bytes bad = good;
        const size_t at = random() % bad.size();
        bad[at] = char(bad[at] ^ char(1 + random() % 255));
        load(bad);
    }
}
