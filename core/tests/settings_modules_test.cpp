// The document settings (module 1), drawing settings (module 2), lengths
// (module 3) and command defaults (module 5) over a work area's settings,
// and the unit switch that moves the lengths between metric and inch.

#include "edb_test_support.h"

#include "baselib/baselib.h"
#include "kernel/base/geom.h"
#include "model/params/yrp_bindings.h"
#include "model/params/yrp_services.h"
#include "model/params/yrp_store.h"
#include "model/seams/params_neighbours.h"
#include "model/seams/settings_neighbours.h"
#include "model/storage/settings_records.h"
#include "core/seams/application_neighbours.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_object.h"
#include "platform/measureunit/measure_unit.h"
#include "variables/measure_units.h"
#include "variables/seams/document_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Codes of the rows the tests use: module base + row index.
constexpr int M1I = 0x5000, M1R = 0x6000, M1T = 0x7000, M2I = 0x9000, M2R = 0xA000, M2T = 0xB000,
              M3R = 0xE000, M5R = 0x16000;

int giv(int code)
{
    int v = -12345;
    EXPECT_EQ(yrp_get_giv(code, &v), 0) << std::hex << code;
    return v;
}

double gdv(int code)
{
    double v = -12345;
    EXPECT_EQ(yrp_get_gdv(code, &v), 0) << std::hex << code;
    return v;
}

std::string gcv(int code, unsigned length = 4096)
{
    std::vector<char> buf(length + 1, 'z');
    EXPECT_EQ(yrp_get_gcv(code, length, buf.data()), 0) << std::hex << code;
    return std::string(buf.data());
}

KvComPtr<IMuManager> newMeasureUnitServer()
{
    CLSID clsid{};
    KvComPtr<IMuManager> m;
    if (SUCCEEDED(CLSIDFromProgID(u"MeasureUnit.MeasureUnitManager", &clsid)))
        CoCreateInstance(clsid, nullptr, CLSCTX_ALL, kv_iid_of<IMuManager>, m.putVoid());
    return m;
}

// A fresh store and a fresh metric work area made current, the store's
// change hook installed.
struct SettingsModules : EdbFixture {
    void SetUp() override
    {
        EdbFixture::SetUp();
        yrp_reset_store();
        yrp_change_hook = [](yrParameterCode c) { yrp_notify_change(c); };
        yr_unit_force_none();
        styleEditSessionOpenHook = nullptr;
        drwParamChangedHook = nullptr;
        drwScaleParseHook = nullptr;
        drwScaleFormatHook = nullptr;
        unitMeasureEnabledHook = nullptr;
        colorSetAddColorHook = nullptr;
        drwViewSession() = DrwViewSession{};
    }
    void TearDown() override
    {
        drwWarnSink = yr_warn_msg;
        cpPinPlayingVersion(-1);
        yrp_change_hook = nullptr;
        wa_settings_records_release(&main.area);
        yrp_reset_store();
        EdbFixture::TearDown();
    }
    // The current area's records with the parameter defaults in.
    WaSettingsRecords& records()
    {
        yrp_giv(M1I + 27);
        return *wa_settings_records(&main.area);
    }
};

// ---- module 1: integers ---------------------------------------------------------------------

TEST_F(SettingsModules, DocumentIntegersDerivedAndLinkedFields)
{
    struct Case {
        const char* what;
        int setCode, setValue, readCode, expected;
    };
    const Case cases[] = {
        {"Q_NDEC is D_NDEC", M1I + 94, 3, M1I + 44, 3},
        {"D_NDEC is Q_NDEC", M1I + 44, 1, M1I + 94, 1},
        {"Q_NDEC_T is D_TLNDEC", M1I + 95, 4, M1I + 61, 4},
        {"Q_NDECD2 is D2_NDEC", M1I + 17, 0, M1I + 63, 0},
        {"Q_NDECD2T is D2_TLNDEC", M1I + 18, 2, M1I + 64, 2},
        {"QHCEN 3 sets D_DIMORG 5", M1I + 91, 3, M1I + 54, 5},
        {"D_DIMORG 1 reads QHCEN -1", M1I + 54, 1, M1I + 91, -1},
        {"LABCFR 3 sets D_TCOR 33", M1I + 137, 3, M1I + 136, 33},
        {"D_TCOR 6 reads LABCFR 8", M1I + 136, 6, M1I + 137, 8},
        {"D_TCOR 99 reads LABCFR 0", M1I + 136, 99, M1I + 137, 0},
        {"RAP 0 stores 67", M1I + 38, 0, M1I + 38, 67},
        {"Q_VLMIS 5: Q_VLMSX", M1I + 81, 5, M1I + 98, 1},
        {"Q_VLMIS 5: Q_VLMC", M1I + 81, 5, M1I + 99, 0},
        {"Q_VLMIS 5: Q_VLMDX", M1I + 81, 5, M1I + 100, 1},
        {"TX_JUST 6 reads ORTESTI 1", M1I + 37, 6, M1I + 77, 1},
        {"TX_JUST 12 reads ORTESTI 8", M1I + 37, 12, M1I + 77, 8},
        {"Q_VLRIF 3 reads back 3", M1I + 80, 3, M1I + 80, 3},
        {"Q_SIMEXT 1 reads back 1", M1I + 88, 1, M1I + 88, 1},
        {"QVCEN 0 reads back 0", M1I + 90, 0, M1I + 90, 0},
        {"a 16-bit field keeps the low half, sign-extended", M1I + 49, 0x18000, M1I + 49, -32768},
        {"a 32-bit field keeps the value", M1I + 9, 0x18000, M1I + 9, 0x18000},
        {"WA_NOSAVE sets bit 1 of WA_PRTFLGS", M1I + 256, 7, M1I + 254, 2},
        {"D_TXTHORI sets D_ANGTXT", M1I + 204, 2, M1I + 163, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(yrp_set_giv(c.setCode, c.setValue), 0) << c.what;
        EXPECT_EQ(giv(c.readCode), c.expected) << c.what;
    }
    // Q_VLMSX back into the mask.
    EXPECT_EQ(yrp_set_giv(M1I + 99, 1), 0);
    EXPECT_EQ(giv(M1I + 81), 7);
}

TEST_F(SettingsModules, PackedCountWordAndTessellation)
{
    records().params.m1Ints[73] = 2; // the packed D_TRUCNT word
    EXPECT_EQ(yrp_set_giv(M1I + 73, 1), 0);
    EXPECT_EQ(records().params.m1Ints[73], 5);
    EXPECT_EQ(giv(M1I + 73), 1);
    EXPECT_EQ(yrp_set_giv(M1I + 73, 0), 0);
    EXPECT_EQ(records().params.m1Ints[73], 2);

    constexpr int POLYGONS_ACCURACY = 0x1000 + 1050;
    yrp_set_giv(POLYGONS_ACCURACY, 77);
    EXPECT_EQ(giv(M1I + 319), 25); // TESS_NU as the work area starts
    EXPECT_EQ(yrp_giv(POLYGONS_ACCURACY), 2); // (25 - 2) * 100 / 1150
    EXPECT_EQ(yrp_set_giv(M1I + 320, 1152), 0); // TESS_NV writes both
    EXPECT_EQ(giv(M1I + 319), 1152);
    EXPECT_EQ(yrp_giv(POLYGONS_ACCURACY), 100);
}

TEST_F(SettingsModules, SlantRoundsHalvesTowardZero)
{
    const std::pair<double, int> cases[] = {{12.5, 12}, {12.7, 13}, {-12.5, -12}, {-12.7, -13}, {0.4, 0}};
    for (const auto& [slant, expected] : cases) {
        EXPECT_EQ(yrp_set_gdv(M1R + 135, slant), 0); // FSLANT shares the field
        EXPECT_EQ(giv(M1I + 78), expected) << slant;
    }
    EXPECT_EQ(yrp_set_giv(M1I + 78, 20), 0);
    EXPECT_EQ(gdv(M1R + 135), 20.0);
}

TEST_F(SettingsModules, MirrorRuleFollowsTheStyleNames)
{
    // Both style names "Default", no style edit session: the pair follows.
    ASSERT_EQ(yrp_set_gcv(M1T + 77, "Default"), 0); // TXT_STYLE
    EXPECT_EQ(gcv(M1T + 80), "Default");            // D_TXTSTY
    EXPECT_EQ(yrp_set_giv(M1I + 197, 1), 0);        // TX_BOLD
    EXPECT_EQ(giv(M1I + 335), 1);                   // D_TX_BOLD
    EXPECT_EQ(yrp_set_gdv(M1R + 26, 30.0), 0);      // TX_ANG
    EXPECT_EQ(gdv(M1R + 142), 30.0);                // D_TX_ANG

    // A style edit session breaks the rule.
    styleEditSessionOpenHook = [] { return true; };
    EXPECT_EQ(yrp_set_giv(M1I + 197, 0), 0);
    EXPECT_EQ(giv(M1I + 335), 1);
    styleEditSessionOpenHook = nullptr;

    // Different names: no mirroring.
    ASSERT_EQ(yrp_set_gcv(M1T + 77, "Other"), 0);
    EXPECT_EQ(yrp_set_giv(M1I + 197, 0), 0);
    EXPECT_EQ(giv(M1I + 335), 1);
}

TEST_F(SettingsModules, UnitIsSettableOnlyWhileTheWorkAreaIsAsSetUp)
{
    EXPECT_EQ(yrp_set_giv(M1I + 162, 1), 0);
    EXPECT_EQ(giv(M1I + 162), 1);
    EXPECT_EQ(gcv(M1T + 73), "Q8MeasureUnit.Inch"); // USERUNIT follows
    yrp_set_gcv(M1T + 73, "Q8MeasureUnit.Millimeter");

    int index = 0;
    ASSERT_EQ(edb_str_append(&index), 0); // an entity was created
    EXPECT_EQ(yrp_set_giv(M1I + 162, 3), YRP_ERR_NOT_SETTABLE);
    EXPECT_EQ(giv(M1I + 162), 1);
    EXPECT_EQ(gcv(M1T + 73), "Q8MeasureUnit.Millimeter");
}

TEST_F(SettingsModules, UnboundAndReadOnlyCodes)
{
    int v = 9;
    EXPECT_EQ(yrp_get_giv(M1I + 14, &v), YRP_ERR_NO_PARAMETER); // ENT_TYPE
    EXPECT_EQ(v, 0);
    EXPECT_EQ(yrp_get_giv(M1I + 189, &v), YRP_ERR_NO_PARAMETER); // GRD_ACT: the grid layer's
    EXPECT_EQ(yrp_set_giv(M1I + 259, 3), YRP_ERR_NOT_SETTABLE);   // YR_F_VERS
    EXPECT_EQ(giv(M1I + 252), 0);                                 // PROC_MEM without the library
    double d = 5;
    EXPECT_EQ(yrp_get_gdv(M1R + 27, &d), YRP_ERR_WRONG_TYPE); // TX_SLANT
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(yrp_set_gdv(M1R + 27, 1.0), YRP_ERR_WRONG_TYPE);
}

TEST_F(SettingsModules, WithoutAWorkAreaRecordCodesAnswerNoParameter)
{
    yrw_area_roles_clear();
    int v = 9;
    EXPECT_EQ(yrp_get_giv(M1I + 26, &v), YRP_ERR_NO_PARAMETER); // COL
    EXPECT_EQ(v, 0);
    EXPECT_EQ(yrp_set_giv(M1I + 91, 3), YRP_ERR_NO_PARAMETER); // QHCEN
    double d = 5;
    EXPECT_EQ(yrp_get_gdv(M1R + 51, &d), YRP_ERR_NO_PARAMETER); // D_VISANG
    EXPECT_EQ(d, 0.0);
    char text[8] = "zzzz";
    EXPECT_EQ(yrp_get_gcv(M1T + 77, sizeof text, text), YRP_ERR_NO_PARAMETER); // TXT_STYLE
    EXPECT_STREQ(text, "");
    int flags = 0;
    yrp_get_spec(OPT_FLGS, M1I + 91, 0, &flags, nullptr);
    EXPECT_EQ(flags & int(YRP_MODIFIED), 0);
    // Session values still answer.
    EXPECT_EQ(yrp_set_giv(M1I + 24, 7), 0); // HI_COL
    EXPECT_EQ(giv(M1I + 24), 7);
    EXPECT_EQ(gcv(M1T + 73), "Q8MeasureUnit.Millimeter");
}

TEST_F(SettingsModules, RecordValuesFollowTheCurrentWorkArea)
{
    TestArea other;
    EXPECT_EQ(yrp_set_giv(M1I + 27, 9), 0); // LEV of the first area
    yrw_area_select(&other.area);
    EXPECT_EQ(giv(M1I + 27), 0);
    EXPECT_EQ(yrp_set_giv(M1I + 24, 5), 0); // HI_COL: a session value
    yrw_area_select(&main.area);
    EXPECT_EQ(giv(M1I + 27), 9);
    EXPECT_EQ(giv(M1I + 24), 5);
    wa_settings_records_release(&other.area);
}

TEST_F(SettingsModules, NewColourDialogCancelledKeepsTheColour)
{
    // No colour set: n = 0, so 1 asks for a new colour.
    EXPECT_EQ(yrp_set_giv(M1I + 26, 1), 0);
    EXPECT_EQ(giv(M1I + 26), 3);
    colorSetAddColorHook = [](int, int) { return true; };
    EXPECT_EQ(yrp_set_giv(M1I + 26, 1), 0);
    EXPECT_EQ(giv(M1I + 26), 1);
    EXPECT_EQ(yrp_set_giv(M1I + 26, 5), 0); // above n + 1: ignored
    EXPECT_EQ(giv(M1I + 26), 1);
}

// ---- module 1: reals and texts ---------------------------------------------------------------

TEST_F(SettingsModules, DocumentRealsStoredAsTheirFieldsKeepThem)
{
    EXPECT_EQ(yrp_set_gdv(M1R + 51, 60.0), 0); // D_VISANG
    EXPECT_NEAR(records().params.m1Reals[51], 0.5, 1e-7);
    EXPECT_NEAR(gdv(M1R + 51), 60.0, 1e-4);
    records().params.m1Reals[51] = 1.2f;
    EXPECT_EQ(gdv(M1R + 51), 0.0);
    records().params.m1Reals[51] = -1.5f;
    EXPECT_EQ(gdv(M1R + 51), 180.0);

    EXPECT_EQ(yrp_set_gdv(M1R + 93, 2.0), 0); // POS_XEPS
    EXPECT_NEAR(gdv(M1R + 93), 2.0, 1e-12);

    EXPECT_EQ(yrp_set_gdv(M1R + 43, 1.5), 0); // D_OFDST2
    EXPECT_EQ(gdv(M1R + 36), -1.5);
    EXPECT_EQ(gdv(M1R + 37), -1.5);

    EXPECT_EQ(yrp_set_gdv(M1R + 48, 0.1), 0); // D_RATIO: single precision
    EXPECT_EQ(gdv(M1R + 48), double(0.1f));
}

TEST_F(SettingsModules, DrawScaleTellsTheViewsOnlyOnARealChange)
{
    static int changes = 0;
    changes = 0;
    drwParamChangedHook = [](int) { ++changes; };
    EXPECT_EQ(yrp_set_gdv(M1R + 5, 1.0), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(yrp_set_gdv(M1R + 5, 2.0), 0);
    EXPECT_EQ(changes, 1);
}

TEST_F(SettingsModules, DocumentTextsKeepTheirRules)
{
    EXPECT_EQ(yrp_set_gcv(M1T + 69, "multi\nline"), 0); // TXT_ML
    EXPECT_EQ(giv(M1I + 291), 1);                         // TX_ISMLINE
    EXPECT_EQ(yrp_set_gcv(M1T + 9, "single"), 0);         // D_TXL2
    EXPECT_EQ(gcv(M1T + 69), "");
    EXPECT_EQ(giv(M1I + 291), 0);
    EXPECT_EQ(yrp_set_gcv(M1T + 69, "again"), 0);
    EXPECT_EQ(gcv(M1T + 9), "");

    EXPECT_EQ(yrp_set_gcv(M1T + 36, ""), 0); // D_PR_1
    EXPECT_EQ(gcv(M1T + 36), " ");
    EXPECT_EQ(yrp_set_gcv(M1T + 23, "B"), 0); // D_REFER
    EXPECT_EQ(gcv(M1T + 37), "B");            // D_PR_2
    EXPECT_EQ(yrp_set_gcv(M1T + 37, ""), 0);
    EXPECT_EQ(gcv(M1T + 37), " ");
    EXPECT_EQ(gcv(M1T + 23), " ");

    const std::string forty(40, 'v');
    EXPECT_EQ(yrp_set_gcv(M1T + 38, forty.c_str()), 0); // UDV_1
    EXPECT_EQ(gcv(M1T + 38), std::string(31, 'v'));
    EXPECT_EQ(gcv(M1T + 38, 10), std::string(9, 'v'));  // the caller's length is smaller
    EXPECT_EQ(gcv(M1T + 39), "view2");

    EXPECT_EQ(gcv(M1T + 73), "Q8MeasureUnit.Millimeter"); // USERUNIT of a fresh metric document
    EXPECT_EQ(gcv(M1T + 82), "A2");                        // YR_CLVER

    EXPECT_EQ(yrp_set_gcv(M1T + 59, "font.ttf"), 0); // TX_FNAME
    EXPECT_EQ(giv(M1I + 196), 2);                    // TX_QTE
    EXPECT_EQ(yrp_set_gcv(M1T + 59, ""), 0);
    EXPECT_EQ(giv(M1I + 196), 4);
}

// ---- module 2 ----------------------------------------------------------------------------------

TEST_F(SettingsModules, DrawingOptionsByCreationMode)
{
    int v = 9;
    EXPECT_EQ(yrp_set_giv(M2I + 25, 0), 0); // T_VCRMOD
    EXPECT_EQ(yrp_get_giv(M2I + 26, &v), YRP_ERR_NO_PARAMETER); // T_ALIGND
    EXPECT_EQ(yrp_set_giv(M2I + 26, 1), YRP_ERR_NO_PARAMETER);
    EXPECT_EQ(yrp_set_giv(M2I + 25, 3), 0);
    EXPECT_EQ(yrp_set_giv(M2I + 26, 1), 0);
    EXPECT_EQ(giv(M2I + 26), 1);
    const std::pair<int, int> classes[] = {{0, 1}, {3, 2}, {7, 3}, {10, 4}, {11, 5}, {13, 6}, {20, 0}};
    for (const auto& [mode, cls] : classes) {
        yrp_set_giv(M2I + 25, mode);
        EXPECT_EQ(giv(M2I + 64), cls) << mode; // T_VTYP2
    }

    EXPECT_EQ(yrp_set_giv(M2I + 164, 1), 0); // T_VISRUL
    EXPECT_EQ(yrp_set_giv(M2I + 165, 1), 0); // T_SECRUL
    EXPECT_EQ(giv(M2I + 164) + 2 * giv(M2I + 165), 3);
    EXPECT_EQ(yrp_set_giv(M2I + 164, 0), 0);
    EXPECT_EQ(giv(M2I + 164), 0);
    EXPECT_EQ(giv(M2I + 165), 1);
}

TEST_F(SettingsModules, DrawingScalesFollowTheDrawScale)
{
    drwScaleParseHook = [](const char* text, double* scale) {
        *scale = std::atof(text);
        return *scale > 0 ? 0 : 0x10004;
    };
    drwScaleFormatHook = [](double scale, int length, char* buffer) {
        std::snprintf(buffer, std::size_t(length), "%g", scale);
        return 0;
    };
    ASSERT_EQ(yrp_set_gdv(M1R + 5, 2.0), 0); // DRAW_SCALE
    EXPECT_EQ(yrp_set_gdv(M2R + 2, 3.0), 0); // T_SCALE
    EXPECT_EQ(records().params.m2Reals[2], 6.0);
    EXPECT_EQ(gdv(M2R + 2), 3.0);
    EXPECT_EQ(gcv(M2T + 41), "3");              // T_SCALE_STR
    EXPECT_EQ(yrp_set_gcv(M2T + 41, "4"), 0);
    EXPECT_EQ(gdv(M2R + 2), 4.0);
    EXPECT_EQ(yrp_set_gcv(M2T + 41, "bad"), 0x10004); // the parser's code, nothing stored
    EXPECT_EQ(gdv(M2R + 2), 4.0);
    // The layout scale text reads back what was written whatever DRAW_SCALE is.
    EXPECT_EQ(yrp_set_gcv(M2T + 42, "5"), 0); // LP_SCALE_STR
    EXPECT_EQ(gcv(M2T + 42), "5");
    EXPECT_EQ(gdv(M2R + 38), 10.0); // LP_SCALE keeps the scale times DRAW_SCALE
    // DRAW_SCALE_STR formats 1 / DRAW_SCALE and parses into it.
    EXPECT_EQ(gcv(M1T + 86), "0.5");
    EXPECT_EQ(yrp_set_gcv(M1T + 86, "4"), 0);
    EXPECT_EQ(gdv(M1R + 5), 0.25);
}

TEST_F(SettingsModules, ViewNamePrefixes)
{
    static std::vector<std::string> warnings;
    static int changes = 0;
    warnings.clear();
    changes = 0;
    drwWarnSink = [](const char* text) { warnings.emplace_back(text); };
    drwParamChangedHook = [](int) { ++changes; };
    const std::string tooLong(32, 'p');
    EXPECT_EQ(yrp_set_gcv(M2T + 9, tooLong.c_str()), YRP_ERR_OUT_OF_RANGE); // T_VNMPRF
    ASSERT_EQ(warnings.size(), 1u);
    const char* expected = msgText("_YR_DRF_", 112);
    EXPECT_EQ(warnings[0], expected ? expected : "");
    // With the drawing group of the installed catalogue loaded the warning
    // has its text.
    if (!expected) {
        const std::string home = std::getenv("KV_HOME") ? std::getenv("KV_HOME") : "root";
        std::ifstream in(home + "/lfiles/yr.msg");
        const std::string part = ::testing::TempDir() + "yr_drf_part.msg";
        std::ofstream out(part);
        bool inGroup = false;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("group ", 0) == 0)
                inGroup = line.rfind("group _YR_DRF_ ", 0) == 0;
            if (inGroup)
                out << line << "\n";
        }
        out.close();
        ASSERT_EQ(io_load_file(part.c_str(), 0), 0);
    }
    EXPECT_EQ(yrp_set_gcv(M2T + 10, tooLong.c_str()), YRP_ERR_OUT_OF_RANGE); // T_SCTPRF
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[1], "The name prefix is too long: at most 31 characters");
    EXPECT_EQ(gcv(M2T + 9), "");
    EXPECT_EQ(yrp_set_gcv(M2T + 9, "VIEW-"), 0);
    EXPECT_EQ(yrp_set_gcv(M2T + 9, "VIEW-"), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(gcv(M2T + 9), "VIEW-");
}

TEST_F(SettingsModules, HiddenLineRuleOfMirrorViews)
{
    static std::vector<std::string> warnings;
    warnings.clear();
    drwWarnSink = [](const char* text) { warnings.emplace_back(text ? text : ""); };
    yrp_set_giv(M2I + 25, 11);
    drwViewSession().hiddenCheckFlag = 1;
    EXPECT_EQ(yrp_set_giv(M2I + 21, 1), 0);
    EXPECT_EQ(yrp_set_giv(M2I + 21, 0), YRP_ERR_NO_PARAMETER); // T_HIDLIN 0 refused in mode 11
    EXPECT_EQ(giv(M2I + 21), 1);
    EXPECT_EQ(warnings.size(), 1u);

    yrp_set_giv(M2I + 25, 7);
    drwViewSession().openViewKind = 2;
    EXPECT_EQ(yrp_set_giv(M2I + 141, 1), 0); // T_DTLBND
    EXPECT_EQ(drwViewSession().openViewKind, 9);
    EXPECT_EQ(yrp_set_giv(M2I + 141, 0), 0);
    EXPECT_EQ(drwViewSession().openViewKind, 2);
}

// ---- modules 3 and 5 ------------------------------------------------------------------------------

TEST_F(SettingsModules, LengthsAndCommandDefaultsBySystem)
{
    double d = 0;
    ASSERT_EQ(yrp_get_spec(OPT_VDEF, M3R + 2, 0, nullptr, &d), 0); // XH_STP1
    EXPECT_EQ(d, 4.0);
    ASSERT_EQ(yrp_get_spec(OPT_VDEF, M5R + 185, 0, nullptr, &d), 0); // CVNCV_TOL
    EXPECT_EQ(d, 0.001);
    yr_unit_force_inch();
    ASSERT_EQ(yrp_get_spec(OPT_VDEF, M3R + 2, 0, nullptr, &d), 0);
    EXPECT_EQ(d, 5.08);
    ASSERT_EQ(yrp_get_spec(OPT_VDEF, M5R + 185, 0, nullptr, &d), 0);
    EXPECT_EQ(d, 0.0001);
    EXPECT_EQ(gdv(M5R + 0), 50.8); // SW_H of the inch set (no inch document: millimetres)
    EXPECT_EQ(yrp_set_gdv(M5R + 0, 60.0), 0);
    yr_unit_force_none();
    EXPECT_EQ(gdv(M5R + 0), 50.0); // the metric value is untouched
    yr_unit_force_inch();
    EXPECT_EQ(gdv(M5R + 0), 60.0);
    yr_unit_force_none();

    EXPECT_EQ(yrp_set_gdv(M5R + 21, 0.0), YRP_ERR_OUT_OF_RANGE); // FILS_RADF
    EXPECT_EQ(yrp_set_gdv(M5R + 67, 5.0), YRP_ERR_NOT_SETTABLE);  // VIEW_SIZE

    const double tol = Geom::tol();
    EXPECT_EQ(yrp_set_gdv(M3R + 0, 0.002), 0); // GTOL
    EXPECT_EQ(Geom::tol(), 0.002);
    Geom::tol(tol);
    EXPECT_EQ(yrp_set_gdv(M3R + 10, 0.4), 0); // DRIFQ
    EXPECT_EQ(gdv(M1R + 43), double(0.4f)); // D_OFDST2
    EXPECT_EQ(yrp_set_gdv(M3R + 6, 5.0), 0);   // TX_SIZE
    EXPECT_EQ(gdv(M3R + 6), 5.0);
    int v = 0;
    char text[8] = "zz";
    EXPECT_EQ(yrp_get_gcv(0xF000, sizeof text, text), YRP_ERR_NO_PARAMETER);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(yrp_get_giv(M3R - 0x1000 + 2, &v), YRP_ERR_NO_PARAMETER); // a free integer row
    EXPECT_EQ(yrp_set_gdv(M3R + 44, 1.0), YRP_ERR_NO_PARAMETER);         // AG_STEP outside a drawing
}

// ---- the unit switch --------------------------------------------------------------------------------

struct UnitSwitch : SettingsModules {
    KvComPtr<IMuManager> server = newMeasureUnitServer();
    void SetUp() override
    {
        SettingsModules::SetUp();
        ASSERT_EQ(muSetManager(server.get()), S_OK);
        muResetState();
        unitMeasureEnabledHook = [] { return 1; };
    }
    void TearDown() override
    {
        muPinDocumentUnitCode(-1);
        muResetState();
        muSetManager(nullptr);
        SettingsModules::TearDown();
    }
    // The document's unit as the measure units see it, then USERUNIT.
    int switchTo(int code)
    {
        muPinDocumentUnitCode(code);
        return yrp_set_gcv(M1T + 73, linearUnitCodes[code]);
    }
};

TEST_F(UnitSwitch, FreshDocumentTakesTheNewDefaultsAndGetsItsLengthsBack)
{
    static int notified = 0;
    notified = 0;
    yrp_set_callback(M3R + 2, 1, [](yrParameterCode) { return ++notified; });
    EXPECT_EQ(yrp_set_gdv(M3R + 2, 6.0), 0); // XH_STP1 6 mm
    notified = 0;
    ASSERT_EQ(switchTo(1), 0);
    EXPECT_EQ(gcv(M1T + 73), "Q8MeasureUnit.Inch");
    EXPECT_NEAR(gdv(M3R + 2), 0.2, 1e-6);  // the inch default 5.08 mm in inches
    EXPECT_NEAR(gdv(M3R + 6), 3.5, 1e-6);  // TX_SIZE keeps its value (outside configuration)
    EXPECT_EQ(notified, 1);
    // Every readable named row without bit 24 (the grid, sketch and
    // drawing-layer rows answer nothing outside their layers).
    EXPECT_EQ(yrp_lengths_remembered(0), 24);
    ASSERT_EQ(switchTo(0), 0);
    EXPECT_NEAR(gdv(M3R + 2), 6.0, 1e-5); // remembered in millimetres
    // And back to inches once more: the remembered inch value returns.
    EXPECT_EQ(yrp_set_gdv(M3R + 3, 7.0), 0); // XH_STP2
    ASSERT_EQ(switchTo(1), 0);
    EXPECT_NEAR(gdv(M3R + 2), 0.2, 1e-6);
    yrp_stash_saved();
    yrp_restore_saved();
    EXPECT_EQ(yrp_lengths_remembered(0), 0);
}

TEST_F(UnitSwitch, DocumentWithEntitiesCarriesSavedValuesOver)
{
    int index = 0;
    ASSERT_EQ(edb_str_append(&index), 0);
    EXPECT_EQ(yrp_set_gdv(M3R + 2, 6.0), 0);
    double saved = 9.0;
    yrp_set_spec(OPT_VSAV, M3R + 2, 0, &saved); // a metric saved value
    EXPECT_EQ(yrp_set_gdv(M5R + 0, 70.0), 0);   // SW_H, metric set
    ASSERT_EQ(switchTo(1), 0);
    EXPECT_NEAR(gdv(M3R + 2), 6.0, 1e-6); // the value stays
    const void* p = nullptr;
    ASSERT_EQ(yrp_get_spec(OPT_VSAV, M3R + 2, 0, nullptr, &p), 0);
    EXPECT_EQ(*static_cast<const double*>(p), 9.0); // the inch system's saved value now
    // SW_H of the inch system is the old length: 70 mm, read in inches.
    EXPECT_NEAR(gdv(M5R + 0), 70.0 / 25.4, 1e-9);
    yr_unit_force_mm();
    EXPECT_NEAR(gdv(M5R + 0), 70.0 / 25.4, 1e-9); // the metric set is kept (shown in inches)
    yr_unit_force_none();
}

} // namespace

namespace {

TEST_F(SettingsModules, SessionReadsByJournalAndCommand)
{
    // ARS_VIS is the view record's field, except while a journal recorded
    // before version 242 plays.
    EXPECT_EQ(yrp_set_giv(M1I + 21, 1), 0);
    EXPECT_EQ(records().view.i27, 1);
    cpPinPlayingVersion(241);
    EXPECT_EQ(yrp_set_giv(M1I + 21, 0), 0);
    EXPECT_EQ(records().view.i27, 1);
    EXPECT_EQ(giv(M1I + 21), 0);
    cpPinPlayingVersion(-1);
    EXPECT_EQ(giv(M1I + 21), 1);

    // PT_INP_MOD 0 reads 2 in a document of type 2.
    constexpr int DOC_TYPE = 0x1000 + 453;
    yrp_set_giv(M1I + 13, 0);
    EXPECT_EQ(giv(M1I + 13), 0);
    yrp_set_giv(DOC_TYPE, 2);
    EXPECT_EQ(giv(M1I + 13), 2);
    yrp_set_giv(DOC_TYPE, 0);

    struct Case {
        const char* cmd;
        const char* scm;
        int expected;
    };
    const Case cases[] = {{"TEXt", "", 0},          {"G.DIMension", "", 1},     {"DIMension", "D.LABel", 3},
                          {"DIMension", "D.PRef", 8}, {"DIMension", "x", -1},   {"ModProperties", "", 10},
                          {"MODify", "SDIM.Edit", 13}, {"text", "", -1}};
    for (const Case& c : cases) {
        yrp_set_gcv(EP_CURCMD, c.cmd);
        yrp_set_gcv(EP_CURSCM, c.scm);
        EXPECT_EQ(giv(M1I + 322), c.expected) << c.cmd << " " << c.scm; // CMD_VS_OPS
    }
    styleEditSessionOpenHook = [] { return true; };
    yrp_set_gcv(EP_CURCMD, "ModProperties");
    EXPECT_EQ(giv(M1I + 322), 9);
}

} // namespace

namespace {

TEST_F(UnitSwitch, CommandDefaultsInAnInchDocument)
{
    muPinDocumentUnitCode(1);
    EXPECT_NEAR(gdv(M5R + 0), 50.0 / 25.4, 1e-9); // SW_H, metric set, shown in inches
    yr_unit_force_inch();
    EXPECT_NEAR(gdv(M5R + 0), 2.0, 1e-9); // the inch set: 50.8 mm
    EXPECT_EQ(yrp_set_gdv(M5R + 0, 3.0), 0);
    EXPECT_NEAR(gdv(M5R + 0), 3.0, 1e-9);
    yr_unit_force_mm();
    EXPECT_NEAR(gdv(M5R + 0), 50.0 / 25.4, 1e-9); // the metric value is untouched
    yr_unit_force_inch();
    double d = 0;
    ASSERT_EQ(yrp_get_spec(OPT_VDEF, M3R + 2, 0, nullptr, &d), 0); // XH_STP1's inch default
    EXPECT_NEAR(d, 0.2, 1e-9);
    yr_unit_force_none();
}

} // namespace
