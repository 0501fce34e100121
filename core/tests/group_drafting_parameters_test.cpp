// Entity parameters of groups and drawing views (type 202), drafting
// symbols (197) and section lines (198), over doubles of the group module,
// the per-view settings records and the stored drafting records.

#include "edb_test_support.h"

#include "model/entparams/yrp_entity.h"
#include "model/entparams/yrp_kinds.h"
#include "model/seams/settings_neighbours.h"
#include "model/storage/settings_records.h"

// Change notification of the parameter store.
int yrp_notify_change(yrParameterCode code);

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int T_GRPTYP = 0x907C, T_GRPSTS = 0x907D, T_BORCOL = 0x9002, V_THICOL = 0x909B, T_VTYP2 = 0x9040;
constexpr int T_ALIGND = 0x901A, T_NUNSCT = 0x903D, T_ROTANG = 0xA025, T_C_VIEW = 0xB00E, T_NVIEW = 36920;
constexpr int T_GRPOR_Y = 0xA02C, AG_STEP = 57388;
constexpr int RAP = 20518, SLANT = 20558, D_TYPE1 = 20638, D_TYPE2 = 20639, XS_ARR = 20660, TX_QTE = 20676;
constexpr int FSLANT = 24711, TX_SIZE = 57350, TX_FNAME = 28731, STYLE = 28732;

// ---- doubles ----------------------------------------------------------------------------------------
struct Group {
    int type = 1, status = 0, flag = 0;
    double orig[3] = {};
    std::string name;
};
std::map<int, Group> gGroups;
std::map<std::string, DrwViewSettings> gViews;
int gRenames = 0;

const GroupModule kGroups{
    [](int h, int* t, int* s, int* f) {
        auto it = gGroups.find(h);
        if (it == gGroups.end())
            return 1;
        *t = it->second.type, *s = it->second.status, *f = it->second.flag;
        return 0;
    },
    [](int h, int t, int s, int f) {
        gGroups[h].type = t, gGroups[h].status = s, gGroups[h].flag = f;
        return 0;
    },
    [](int h, double o[3]) {
        std::memcpy(o, gGroups[h].orig, sizeof gGroups[h].orig);
        return 0;
    },
    [](int h, const double o[3]) {
        std::memcpy(gGroups[h].orig, o, sizeof gGroups[h].orig);
        return 0;
    },
    [](int h, char* b, int cap) {
        std::strncpy(b, gGroups[h].name.c_str(), std::size_t(cap));
        return 0;
    },
    [](int h, const char* t, int) {
        gGroups[h].name = t;
        ++gRenames;
        return 0;
    },
};

struct Stored {
    char view[256] = {};
    DrfSectionRecord section;
    DrfSettings settings;
    int rebuilds = 0;
};
std::map<int, Stored> gStored;

const DrfEntityStore kStore{
    [](int h, char v[256], DrfSettings* s) {
        if (!gStored.count(h))
            return 1;
        std::memcpy(v, gStored[h].view, 256);
        *s = gStored[h].settings;
        return 0;
    },
    [](const char v[256], int h) {
        std::memcpy(gStored[h].view, v, 256);
        gStored[h].settings = drfCurrentSettings(); // packs the current settings
        ++gStored[h].rebuilds;
        return 0;
    },
    [](int h, DrfSectionRecord* r, DrfSettings* s) {
        if (!gStored.count(h))
            return 1;
        *r = gStored[h].section;
        *s = gStored[h].settings;
        return 0;
    },
    [](const DrfSectionRecord* r, int h) {
        gStored[h].section = *r;
        gStored[h].settings = drfCurrentSettings();
        ++gStored[h].rebuilds;
        return 0;
    },
};

struct GroupDrafting : EdbFixture {
    void SetUp() override
    {
        EdbFixture::SetUp();
        yrp_reset_store();
        yrp_entity_clear_kinds();
        yrp_register_group_kind();
        yrp_register_drafting_kinds();
        gGroups.clear();
        gViews.clear();
        gStored.clear();
        gRenames = 0;
        groupModule = &kGroups;
        drfEntityStore = &kStore;
        drwViewSettingsFindHook = [](const char* name) {
            auto it = gViews.find(name);
            return it == gViews.end() ? nullptr : &it->second;
        };
        drfCurrentSettings() = DrfSettings{};
    }
    void TearDown() override
    {
        groupModule = nullptr;
        drfEntityStore = nullptr;
        drwViewSettingsFindHook = nullptr;
        yrp_change_hook = nullptr;
        yrp_entity_clear_kinds();
        wa_settings_records_release(&main.area);
        EdbFixture::TearDown();
    }
    int viewGroup(const char* name, int mode)
    {
        const int h = make(202);
        gGroups[h] = Group{2, 0, 0, {}, name};
        DrwViewSettings r;
        std::strcpy(r.name, name);
        r.mode = mode;
        gViews[name] = r;
        return h;
    }
    static int giv(int h, int code)
    {
        int v = -999;
        EXPECT_EQ(yrp_get_eiv(h, code, &v), 0) << code;
        return v;
    }
};

TEST_F(GroupDrafting, ViewGroupSettingsThroughTheirTwoNames)
{
    const int h = viewGroup("FRONT", 7);
    EXPECT_EQ(giv(h, T_GRPTYP), 2);
    EXPECT_EQ(giv(h, T_BORCOL), giv(h, V_THICOL));
    EXPECT_EQ(yrp_set_eiv(h, V_THICOL, 5), 0);
    EXPECT_EQ(giv(h, T_BORCOL), 5);
    EXPECT_EQ(gViews["FRONT"].thiCol, 5);
    EXPECT_EQ(giv(h, T_VTYP2), 3);
    gViews["FRONT"].nUnsct = 4;
    EXPECT_EQ(giv(h, T_NUNSCT), 4);

    // Mode-bound codes.
    gViews["FRONT"].mode = 11;
    int v = -1;
    const int unanswered = yrp_get_eiv(h, T_ALIGND, &v);
    EXPECT_TRUE(unanswered == YRP_ERR_NO_PARAMETER || unanswered == YRP_ERR_NOT_ANSWERED);
    gViews["FRONT"].mode = 3;
    gViews["FRONT"].alignd = 1;
    EXPECT_EQ(giv(h, T_ALIGND), 1);
    gViews["FRONT"].mode = 5;
    gViews["FRONT"].rot5 = 30.0f;
    EXPECT_NE(yrp_set_edv(h, T_ROTANG, 45.0), 0); // written only in mode 12
    double d = 0;
    EXPECT_EQ(yrp_get_edv(h, T_ROTANG, &d), 0);
    EXPECT_EQ(d, 30.0);

    // Group codes of the group itself.
    EXPECT_EQ(yrp_set_eiv(h, T_GRPSTS, 6), 0);
    EXPECT_EQ(gGroups[h].status, 6);
    EXPECT_EQ(yrp_set_eiv(h, T_GRPTYP, 1), YRP_ERR_NOT_SETTABLE);
    EXPECT_EQ(yrp_set_edv(h, T_GRPOR_Y, 2.5), 0);
    EXPECT_EQ(gGroups[h].orig[1], 2.5);
}

TEST_F(GroupDrafting, ViewRenameNotifiesTheViewCountOnce)
{
    static int notified = 0;
    notified = 0;
    yrp_change_hook = [](yrParameterCode c) { yrp_notify_change(c); };
    yrp_set_callback(T_NVIEW, 1, [](yrParameterCode) { return ++notified; });
    const int h = viewGroup("TOP", 1);
    EXPECT_EQ(yrp_set_ecv(h, T_C_VIEW, "TOP"), 0);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(gRenames, 0);
    EXPECT_EQ(yrp_set_ecv(h, T_C_VIEW, "SIDE"), 0);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(gGroups[h].name, "SIDE");
    EXPECT_STREQ(gViews["TOP"].name, "SIDE");
}

TEST_F(GroupDrafting, ViewGroupWithoutRecordAndOtherGroupTypes)
{
    const int h = make(202);
    gGroups[h] = Group{2, 0, 0, {}, "LOST"};
    int v = 0;
    EXPECT_EQ(yrp_get_eiv(h, T_BORCOL, &v), YRP_ERR_NOT_READABLE);
    char name[16] = {};
    EXPECT_EQ(yrp_get_ecv(h, T_C_VIEW, sizeof name, name), 0);
    EXPECT_STREQ(name, "LOST");
    EXPECT_EQ(yrp_set_ecv(h, T_C_VIEW, "FOUND"), 0);
    EXPECT_EQ(gGroups[h].name, "FOUND");

    const int plain = make(202);
    gGroups[plain] = Group{1, 0, 0, {}, "G"};
    double d = 0;
    const int rc = yrp_get_edv(plain, AG_STEP, &d);
    EXPECT_TRUE(rc == YRP_ERR_NO_PARAMETER || rc == YRP_ERR_NOT_ANSWERED);

    const int missing = make(202); // no group object behind the entity
    EXPECT_EQ(yrp_get_eiv(missing, T_GRPTYP, &v), YRP_ERR_NOT_READABLE);
}

TEST_F(GroupDrafting, DraftingSymbolSettings)
{
    const int h = make(197);
    gStored[h];
    EXPECT_EQ(yrp_set_eiv(h, RAP, 0), 0);
    EXPECT_EQ(gStored[h].settings.rap, 67);
    EXPECT_EQ(gStored[h].rebuilds, 1);
    EXPECT_EQ(giv(h, RAP), 67);
    EXPECT_EQ(drfCurrentSettings().rap, 70); // the work area's settings are back
    EXPECT_EQ(giv(h, D_TYPE1), 24);
    EXPECT_EQ(giv(h, D_TYPE2), 5);
    EXPECT_EQ(yrp_set_eiv(h, XS_ARR, 1), YRP_ERR_NOT_ANSWERED);
    EXPECT_EQ(gStored[h].rebuilds, 1);

    const std::pair<double, int> slants[] = {{12.5, 12}, {12.7, 13}, {-12.5, -12}};
    for (const auto& [slant, expected] : slants) {
        gStored[h].settings.slant = float(slant);
        EXPECT_EQ(giv(h, SLANT), expected) << slant;
    }
    int v = 0;
    EXPECT_EQ(yrp_get_eiv(make(197), RAP, &v), YRP_ERR_NOT_READABLE); // no stored record
}

TEST_F(GroupDrafting, FontNamesGoIntoTheEntitySettings)
{
    const int symbol = make(197);
    gStored[symbol];
    std::strcpy(drfCurrentSettings().fontName, "current.ttf");
    EXPECT_EQ(yrp_set_ecv(symbol, TX_FNAME, "symbol.ttf"), 0);
    EXPECT_STREQ(gStored[symbol].settings.fontName, "symbol.ttf");
    EXPECT_EQ(gStored[symbol].settings.txQte, 2);
    EXPECT_EQ(gStored[symbol].rebuilds, 1);
    EXPECT_STREQ(drfCurrentSettings().fontName, "current.ttf");

    const int line = make(198);
    gStored[line];
    EXPECT_EQ(yrp_set_ecv(line, TX_FNAME, ""), 0);
    EXPECT_EQ(gStored[line].settings.txQte, 4);
    EXPECT_EQ(gStored[line].rebuilds, 1);
    EXPECT_EQ(giv(line, TX_QTE), 4);
}

TEST_F(GroupDrafting, SectionLineReadsLeaveTheCurrentSettings)
{
    const int h = make(198);
    gStored[h].settings.txSize = 7.0f;
    std::strcpy(gStored[h].settings.styleName, "ISO-STYLE-LONG");
    drfCurrentSettings().txSize = 2.5f;
    double size = 0;
    EXPECT_EQ(yrp_get_edv(h, TX_SIZE, &size), 0);
    EXPECT_EQ(size, 7.0);
    EXPECT_EQ(drfCurrentSettings().txSize, 2.5f);
    char style[10] = {};
    EXPECT_EQ(yrp_get_ecv(h, STYLE, sizeof style, style), 0);
    EXPECT_STREQ(style, "ISO-STYLE");
    EXPECT_EQ(yrp_set_eiv(h, XS_ARR, 3), 0); // the section line answers the XS_ codes
    EXPECT_EQ(gStored[h].settings.xsArr, 3);
    EXPECT_EQ(yrp_set_edv(h, FSLANT, 10.0), 0);
    EXPECT_EQ(giv(h, SLANT), 10);
}

} // namespace
