// The settings records of a work area: the eight records that section 2 of
// the work-area archive stores (views, units, attributes, texts, drafting,
// flags, sketch settings, named entries) and the view-settings object's own
// record. Members follow the stored item order; a member named iN is item N
// of its record (items are numbered from 1, one per stream operation).
// Values that are kept only in memory are named plainly.
//
// Per-view arrays hold five views in memory; the archive stores the first
// four.
#pragma once

#include <cstdint>

struct yrw_area_s;

inline constexpr int kWsViews = 5;       // views in memory
inline constexpr int kWsStoredViews = 4; // views in the archive

// Record 89 (settings position 5): flags that older archives packed into the
// drafting record's word (item 10 of record 95).
struct WsRecord89 {
    int32_t i1 = 0, i2 = 0, i3 = 0;
    int32_t i4 = 0, i5 = 0;
    int32_t i6 = 0, i7 = 0, i8 = 0;
    int32_t i9 = 0;
    int32_t i10 = 0, i11 = 0, i12 = 0;
    float i13 = 0.0f;
};

// Mirror display data of the view record.
struct WsMirror {
    int32_t enable[kWsViews] = {};  // FALSE_MIRROR_ENABLE, one entry per mirror
    float plane[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}; // the plane of FALSE_MIRROR's mode
    int32_t visMode = 0;            // FALSE_MIRROR_VISMODE
    int32_t show = 0;               // FALSE_MIRROR_SHOW
    int32_t sizeX = 100;            // FALSE_MIRROR_SIZE_X
    int32_t sizeY = 100;            // FALSE_MIRROR_SIZE_Y
    int32_t wireColour = 1;         // FALSE_MIRROR_WIRE_COLOR
};

// Record 90 (settings position 0): the view settings.
struct WsViewRecord {
    float i1[kWsViews][3] = {}, i2[kWsViews][3] = {}, i3[kWsViews][3] = {};
    float i4[kWsViews][3] = {}, i5[kWsViews][3] = {}, i6[kWsViews][3] = {};
    float i7[kWsViews][8] = {};     // windows: x min, x max, y min, y max, then four more
    float i8[kWsViews] = {}, i9[kWsViews] = {}, i10[kWsViews] = {}, i11[kWsViews] = {};
    float i12[kWsViews] = {}, i13[kWsViews] = {}, i14[kWsViews] = {};
    float i15[kWsViews][6] = {};
    float i16[kWsViews][12] = {};
    float i17[kWsViews][3] = {};
    double i18[13] = {};
    float i19 = 0, i20 = 0, i21 = 0, i22 = 0, i23 = 0;
    float i24[kWsViews][3] = {};
    int32_t i25[kWsViews] = {};     // VIEW_SHRINK, per view
    int32_t i26 = 0;                // G_1FLAG
    int32_t i27 = 0;                // ARS_VIS
    int32_t i28 = 0;
    int32_t i29 = 0;                // the reserved entity count of the entity section
    int32_t i30 = 0, i31 = 0, i32 = 0, i33 = 0, i34 = 0, i35 = 0, i36 = 0;
    float i37[kWsViews] = {}, i38[kWsViews] = {};
    float afterI38[3] = {};         // in memory only
    int16_t i39[kWsViews] = {};     // 1: the view's projection data are derived
    int16_t i40[kWsViews] = {}, i41[kWsViews] = {}, i42[kWsViews] = {};
    int16_t i43 = 5;
    int16_t i44[kWsViews] = {};
    int16_t i45[kWsViews] = {1, 1, 1, 1, 1}; // index into the view-angle table (item 52), from 1
    int16_t i46 = 1;                // G_1VPID, the current view
    int16_t i47 = 0;                // NV_ACT
    int16_t i48 = 0;                // ARS_IND
    int16_t i49[kWsViews] = {}, i50[kWsViews] = {}, i51[kWsViews] = {};
    double i52[kWsViews] = {0.5994664118222, 0.5994664118222, 0.5994664118222, 0.5994664118222, 0.5994664118222};
    double i53[kWsViews] = {0.5994664118222, 0.5994664118222, 0.5994664118222, 0.5994664118222, 0.5994664118222};
    WsMirror mirror;
    uint32_t displayWord = 0;       // handed to the display settings of the main work area
    int32_t orientation[2][kWsViews] = {}; // view orientation codes, in memory only
};

// Record 93 (settings position 1): the unit settings and the modelling
// values. The indices of i1 below name the modelling fields.
struct WsUnitRecord {
    int32_t i1[20] = {};
    float i2[20] = {};
    int32_t i3 = 0;                 // the unit identifier
};
enum WsUnitInt : int {
    kWsDegree = 0, kWsContin, kWsArcnum, kWsBkm, kWsPtCrea, kWsExpStv, kWsNPtsArc, kWsGridL,
    kWsUnit, kWsAutTrim, kWsAutFit, kWsAutSchk, kWsBoolReg, // kWsBoolReg is the 13th int
    kWsUnitIndex = 14,              // the 15th int: index in the unit table (0..7)
    kWsSaveStamp = 19,              // the 20th int: set from the work area before a save, 1 after
};

// Record 91 (settings position 2): the attribute settings. The shorts are
// BG_COL, COL, LEV, LTYPE, PEN, SEL_COL, SEL_LEV, SEL_LTYPE (items 3-10),
// SEL_PEN/WIDTH, N_ISO_U/N_ISO_V, N_PTS_U/N_PTS_V, SRF_BORD/COL_SAVE (11-14),
// WIRE_SHOWDISCONT, WIRE_SHOWMIDDLEISOS, WIRE_DISCONTORDER, TESS_NU (15),
// TESS_NV and LT_ENABLE first in 16.
struct WsRecord91 {
    float i1 = 0, i2 = 0;
    int16_t i3 = 0, i4 = 3, i5 = 0, i6 = 1, i7 = 0, i8 = -1, i9 = -1, i10 = -1;
    int16_t i11[2] = {-1, 0}, i12[2] = {5, 5}, i13[2] = {51, 51}, i14[2] = {0, 3};
    int16_t i15[4] = {0, 2, 0, 25};
    int16_t i16[8] = {25, 0, 0, 0, 0, 0, 0, 0};
    int16_t i17 = 0, i18 = 0, i19 = 0, i20 = 0, i21 = 0, i22 = 0;
    int16_t i23 = 0, i24 = 0, i25 = 0, i26 = 0, i27 = 0;
    float i28 = 0, i29 = 0;
    // The drawing tail.
    char text1[512] = {};
    char text2[4096] = {};
    float tailFloat = 1.0f;
    int16_t tailShort = 0;
};

// Record 92 (settings position 3): the text settings.
struct WsTextRecord {
    float older1[2] = {};           // stored before item 1 below 1652 only
    float i1 = 0;
    float older2[4] = {};           // stored after item 1 below 1652 only
    int16_t i2 = 1;                 // the current font slot, 1 to 16
    int16_t i3[16] = {1};           // the font numbers of the 16 slots
    int16_t i4 = 1;                 // TX_JUST
    int32_t i5 = 0, i6 = 0, i7 = 0; // TX_UPSDOWN, TX_BACKWARD, TX_VERTICAL
    float i8 = 0;
    int32_t i9 = 1, i10 = 0, i11 = 0; // ML_TX_JUST, ML_TX_WRAP, TX_ISMLINE
    float i12 = 0;
};

// Record 95 (settings position 4): the drafting settings.
struct WsDraftingRecord {
    float i1 = 0, i2 = 0;
    float i3[3] = {};
    float i4 = 0, i5 = 0, i6 = 0, i7 = 0, i8 = 0, i9 = 0;
    int32_t i10 = 0;                // the packed word
    float i11 = 0, i12 = 0, i13 = 1, i14 = 0, i15 = 0;
    int32_t i16 = 0, i17 = 0, i18 = 0, i19 = 0, i20 = 0;
    float i21[3] = {};              // an origin
    float i22[6] = {1, 0, 0, 0, 1, 0}; // two axis vectors
    float i23 = 0;
    int16_t i24_81[58] = {};        // items 24 to 81: i24_81[n - 24]
    float i82_88[7] = {};           // items 82 to 88
    int16_t i89 = 0, i90 = 0;
    char i91[64] = {};
    int16_t i92_96[5] = {};         // items 92 to 96
    char i97[64] = {};
    int16_t i98_124[27] = {};       // items 98 to 124 (102-104: D_VINCOL, D_VENCOL, D_UNRCOL)
    float i125_134[10] = {};        // items 125 to 134
    int16_t i135_146[12] = {};      // items 135 to 146
    float i147 = 0;
    float i148_151[4][3] = {};      // items 148 to 151
    float i152 = 0, i153 = 0;
    float afterI153[3] = {};        // in memory only
    int16_t i154 = 0, i155 = 1;
    float i156 = 0, i157 = 1;
    int32_t i158_169[12] = {};      // items 158 to 169
    float i170 = 0, i171 = 0;
    int16_t i172 = 0;
    int32_t i173 = 0;
    int16_t i174 = 1;
    int32_t i175 = 0;
    int16_t i176 = 0;
    float i177 = 1, i178 = 10, i179 = 5;
    int32_t i180 = 3;
    float i181 = 1;

    // Item n of a run (n within the run's range).
    int16_t& s(int n);              // a short item in 24-81, 89-90, 92-96, 98-124, 135-146
    float& f(int n);                // a single-float item in 82-88, 125-134
};

// Record 96 (settings position 6): the sketch settings.
struct WsSketchRecord {
    double i1 = 0, i2 = 0;
    int32_t i3 = 0, i4 = 0, i5 = 0, i6 = 0, i7 = 0, i8 = 0, i9 = 0, i10 = 0, i11 = 0;
    int32_t i12 = 0;                // SK_VW_ON_WP
    int32_t i13 = 3;                // SK_UNDER_COL
    int32_t i14 = 4;                // SK_OVER_COL
    int32_t i15 = 2;                // SK_INCO_COL
};

// One of the eight entries of record 97 (settings position 7).
struct WsNamedEntry {
    char i1[32] = {};               // the name, zero-padded
    float i2 = 0, i3 = 0, i4 = 0;
    float i5[3] = {}, i6[3] = {}, i7[3] = {};
    int16_t i8 = 0;
};

// Record 98: the view-settings object's own record.
struct WsRecord98 {
    double i1 = 0;
    int32_t i2 = 0, i3 = 0;
    int16_t i4 = 0;                 // bit 0, bit 1: two options set; 4 added when a third value is 0
};

// The settings values of the parameter modules that the stored items above
// do not name (drafting, symbol, drawing and group values), in memory only,
// by row index of their module: module 1 integers and reals, module 2
// integers, reals and texts, module 3 lengths; and module 1's record texts.
// The parameter modules put their defaults in on first use (filled).
struct WsParamValues {
    bool filled = false;
    int32_t m1Ints[400] = {};
    float m1Reals[150] = {};
    int32_t m2Ints[289] = {};
    double m2Reals[65] = {};
    char m2Texts[53][512] = {};
    int32_t m3Ints[5] = {};
    float m3Reals[100] = {};
    char curFile[261] = {}, tmBanner[260] = {};
    char txFname[64] = {}, dTxFname[64] = {}, style[64] = {};
    char txtStyle[256] = {}, dimStyle[256] = {}, dTxtSty[256] = {};
};

// The settings records of one work area.
struct WaSettingsRecords {
    WsViewRecord view;              // position 0, record 90
    WsUnitRecord units;             // position 1, record 93
    WsRecord91 attributes;          // position 2, record 91
    WsTextRecord text;              // position 3, record 92
    WsDraftingRecord drafting;      // position 4, record 95
    WsRecord89 flags;               // position 5, record 89
    WsSketchRecord sketch;          // position 6, record 96
    WsNamedEntry entries[8];        // position 7, record 97
    WsRecord98 viewObject;          // record 98
    WsParamValues params;           // in memory only: values the items above do not name
};

// The records of a work area (created with their defaults on first use;
// null for a null area).
WaSettingsRecords* wa_settings_records(yrw_area_s* area);
// The records of the current work area (null when there is none).
WaSettingsRecords* wa_settings_current();
// Drops the records of an area that is being freed.
void wa_settings_records_release(yrw_area_s* area);
// Puts every record of the area back to its defaults.
void wa_settings_records_reset(WaSettingsRecords& records);
