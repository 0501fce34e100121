// Module 1: the document settings. Most values live in the current work
// area's settings records; some are session values of the process, a few
// are derived from or mirrored into other fields. Codes whose values other
// layers keep (sketch solver, grid, image export, history, assembly,
// markers, environment, mirror display, material table) and the
// entity-only codes have no binding here and answer YRP_ERR_NO_PARAMETER.
#include "model/params/yrp_bindings.h"

#include "capture/journal/cp_journal.h"
#include "exchange/workareas/work_area.h"
#include "model/edb/edb.h"
#include "model/params/yrp_catalogue.h"
#include "model/params/yrp_doc_values.h"
#include "model/params/yrp_services.h"
#include "model/seams/params_neighbours.h"
#include "model/seams/params_ui.h"
#include "model/seams/settings_neighbours.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace yrp;

namespace {

// ---- row indices of the integers named by the code below ------------------------------------
enum Int : int {
    DEGREE = 1, CONTIN = 2, ARCNUM = 3, BKM = 4, PT_CREA = 5, N_PTS_ARC = 6, GRID_L = 7,
    AUT_TRIM = 9, AUT_FIT = 10, AUT_SCHK = 11, BOOL_REG = 12, PT_INP_MOD = 13,
    Q_NDECD2 = 17, Q_NDECD2T = 18, G_1VPID = 19, G_1FLAG = 20, ARS_VIS = 21, NV_ACT = 22, ARS_IND = 23,
    BG_COL = 25, COL = 26, LEV = 27, LTYPE = 28, PEN = 29, WIDTH = 30, N_ISO_U = 31, N_ISO_V = 32,
    N_PTS_U = 33, N_PTS_V = 34, SRF_BORD = 35, TX_FONT = 36, TX_JUST = 37, RAP = 38, GAP = 39,
    D_ARWAL = 40, D_NDEC = 44, D_ARWTYP = 55, D_DIMORG = 54, D_TLNDEC = 61, D2_NDEC = 63, D2_TLNDEC = 64,
    SEL_COL = 67, SEL_LTYPE = 68, SEL_PEN = 69, SEL_LEV = 70, D_TRUCNT = 73, ORTESTI = 77, SLANT = 78,
    V_GAP = 79, Q_VLRIF = 80, Q_VLMIS = 81, Q_TSIM1 = 82, Q_TSIM2 = 83, Q_SIPEN = 84, Q_TXPEN = 85,
    Q_SIMM = 86, Q_VSIM = 87, Q_SIMEXT = 88, Q_TLPEN = 89, QVCEN = 90, QHCEN = 91, Q_NDEC = 94,
    Q_NDEC_T = 95, Q_TSIM3 = 96, Q_SIMEQ = 97, Q_VLMSX = 98, Q_VLMC = 99, Q_VLMDX = 100,
    D_TCOR = 136, LABCFR = 137, D_CORPEN = 149, EXP_STV = 150, WA_MODIF = 152, D_LINTXT = 160,
    UNIT = 162, D_ANGTXT = 163, D_DTMTXT = 186, TX_QTE = 196, TX_BOLD = 197, TX_ITALIC = 198,
    TX_UNDLIN = 199, D_TXTHORI = 204, D_REFLNS = 216, LRIF_REL = 217, DRIF_REL = 218,
    TX_AUTOGR = 235, PROC_MEM = 252, WA_PRTFLGS = 254, WA_RDONLY = 255, WA_NOSAVE = 256,
    WA_NOPRNT = 257, YR_F_VERS = 259, COL_SAVE = 270, Q_LABELARWTYPE = 283, Q_BALOONARWTYPE = 284,
    TX_UPSDOWN = 286, TX_BACKWARD = 287, TX_VERTICAL = 288, ML_TX_JUST = 289, ML_TX_WRAP = 290,
    TX_ISMLINE = 291, XH_PATT_TYPE = 296, XH_PNAME_INDEX = 297, VIEW_SHRINK = 303,
    WIRE_SHOWDISCONT = 316, WIRE_SHOWMIDDLEISOS = 317, WIRE_DISCONTORDER = 318, TESS_NU = 319,
    TESS_NV = 320, LT_ENABLE = 321, CMD_VS_OPS = 322, D_FRMTYP = 333, D_FRCORPEN = 334,
    D_TX_BOLD = 335, D_TX_ITALIC = 336, D_TX_UNDLIN = 337, D_TX_AUTOGR = 338, D_TX_JUST = 339,
    D_RAP = 340, D_GAP = 341, D_V_GAP = 342, D_ML_TX_JUST = 343, D_ML_TX_WRAP = 344, D_TX_FONT = 345,
    D_TX_QTE = 346,
};

// ---- row indices of the reals ---------------------------------------------------------------------
enum Real : int {
    DRAW_SCALE = 5, YR_FVERS = 20, TX_ANG = 26, QDRIF1 = 36, QDRIF2 = 37, D_OFDST2 = 43, D_VISANG = 51,
    V1_DEPTH = 55, VC_DEPTH = 59, TASS_MLEN = 70, POS_XEPS = 93, TX_WIDTH = 129, FSLANT = 135,
    D_TX_ANG = 142, D_TX_WIDTH = 143, D_FSLANT = 144,
};

// ---- row indices of the texts ----------------------------------------------------------------------
enum Text : int {
    CUR_FILE = 0, D_QUFILE = 1, D_ISO_UP = 4, D_ISO_DW = 5, D_TXL1 = 8, D_TXL5 = 12, D_LBL1 = 13,
    D_LBL5 = 17, D_REFER = 23, D_PR_1 = 36, D_PR_2 = 37, UDV_1 = 38, UDV_8 = 45, TX_FNAME = 59,
    STYLE = 60, TM_BANNER = 66, TXT_ML = 69, LAB_ML = 70, USERUNIT = 73, XH_DESC = 76,
    TXT_STYLE = 77, DIM_STYLE = 78, XH_PNAME = 79, D_TXTSTY = 80, YR_CLVER = 82, LT_NAME = 84,
    LT_DESCR = 85, DRAW_SCALE_STR = 86, D_TX_FNAME = 102,
};

constexpr yrParameterCode intCode(int i)
{
    return 0x5000 + i;
}
constexpr yrParameterCode realCode(int i)
{
    return 0x6000 + i;
}
constexpr yrParameterCode textCode(int i)
{
    return 0x7000 + i;
}

constexpr yrParameterCode EP_POLYGONS_ACCURACY = 0x1000 + 1050;
constexpr yrParameterCode EP_DOC_TYPE = 0x1000 + 453;
constexpr yrParameterCode EP_USE_DIFFCOL = 0x1000 + 510;

// ---- classification -----------------------------------------------------------------------------------
struct Classes {
    std::vector<bool> session, unbound, wide16, unboundReal, wrongTypeReal, sessionText4096,
        sessionText256, unboundText;
};

const Classes& classes()
{
    static const Classes c = [] {
        Classes k;
        k.session = rowsNamed(1, 1,
                              {"PT_OUT_MOD", "PT_INP_MOD", "XHM_MEN", "HI_COL", "D_PLANE", "CUR_DMEN",
                               "PAR_REF_VP", "PAR_BLANKQ", "PAR_AUTOU", "TASS_MODE", "TASS_TYPE", "TASS_NU",
                               "TASS_NV", "HL_VISCOL", "HL_HIDCOL", "HL_HLDIS", "HL_HLTAN", "HL_LEVEL",
                               "ENT_IDAT", "CUR_MAT", "ANOTE_IDLE", "ANOTE_STAT", "ANOTE_FIXED",
                               "ANOTE_XDIM", "ANOTE_YDIM", "ANOTE_XPOS", "ANOTE_YPOS", "NEW_STYLE",
                               "XH_PNAME_INDEX"});
        k.unbound = rowsNamed(
            1, 1,
            {// entity-only rows
             "ENT_TYPE", "ENT_PID", "ENT_VALID", "ENT_HOMO", "ENT_SUBTYP", "D_ENT1", "D_ENT2", "D_ENT3",
             "D_ENT4", "D_TYPE1", "D_TYPE2", "VG_DCM_ON", "SOL_MNIF",
             // sketch solver settings
             "VG_AUTO_SV", "VG_NITER", "VG_SDCOL", "VG_MDCOL", "VG_SHODIM", "VG_SHOVAR", "VG_A_GND", "VG_A_RAD",
             "VG_A_HV", "VG_A_PERP", "VG_A_TANG", "VG_A_COIN", "VG_A_PARA", "VGD_PVAL", "VG_RDCOL",
             "SK_VW_ON_WP", "SK_UNDER_COL", "SK_OVER_COL", "SK_INCO_COL",
             // grid, image export, assembly, history, markers, environment
             "GRD_ACT", "GRD_MULT", "GRD_VIS", "IMG_TYPE", "IMG_FMT", "IMG_SX", "IMG_SY", "IMG_SCALE",
             "IMG_VISMOD", "IMG_BG_R", "IMG_BG_G", "IMG_BG_B", "IMG_LAY", "IMG_BG", "IMG_VIEW", "CUR_COMP_ID",
             "ASSY_TL", "ASSY_EXT", "CONT_FXC", "HIST_CMP", "INS_POINT", "N_EV_UPD", "MRK_OUT", "ENVMAP",
             "SHADED_BACK",
             // mirror display and material table
             "FALSE_MIRROR", "FALSE_MIRROR_SHOW", "FALSE_MIRROR_SIZE_X", "FALSE_MIRROR_SIZE_Y",
             "FALSE_MIRROR_ENABLE", "FALSE_MIRROR_VISMODE", "FALSE_MIRROR_WIRE_COLOR", "CM_D_R", "CM_D_G",
             "CM_D_B", "CM_S_R", "CM_S_G", "CM_S_B",
             // kernel modes without a binding here
             "SPL_CURVAT", "CSPROJ_THRU"});
        k.wide16 = rowsNamed(
            1, 1,
            {"D_CORPEN", "EXP_ST", "D_NDEC", "GP_SIMEXT", "D_WLDISP", "D_ARWDISP", "D_LBLEAD", "XH_MAT",
             "XH_SOLID", "D_TXTPOS", "D_LUNIT", "D_AUNIT", "D_TRUCNT", "D_TOLTYP", "D_DIMORG", "D_ARWTYP",
             "D_AUTTOL", "D_PPTXTS", "D_DFMT", "D_FRNDOF", "D_PNCTYP", "D_TLNDEC", "D2_DIM", "D2_NDEC",
             "D2_TLNDEC", "D2_PNCTYP", "D2_LUNIT", "D_DTMREF", "D_SEMIV", "D_TCOR", "LABCFR", "D_ISOPOS",
             "EXP_SQV", "D_LINTXT", "D_STD", "D_ANGTXT", "D_TOLPOS", "D_TOLPAR", "D2_METHO", "D2_PLACE",
             "D2_ZDISP", "D_PRETXL", "D_POSTXL", "D_STEM", "D_ST_FLP", "D_LIM_AR", "D_OBL_W", "D_R_TO_C",
             "D_THRU_C", "D_LINSYM", "D_RADSYM", "D_DIASYM", "D_DTMLIN", "D_DTMTXT", "XS_ARR", "XS_TXT",
             "XS_LTY", "XS_STL", "XS_ATYP", "D_OUTSIDE", "QHCEN_R", "XS_TREL", "XS_AREL", "TX_QTE", "TX_BOLD",
             "TX_ITALIC", "TX_UNDLIN", "TX_AUTOGR", "DQ_TXREL", "D_KALIGN", "D_DUNREL", "D_UNDKIN",
             "D_VINCOL", "D_VENCOL", "D_UNRCOL", "D_TXTHORI", "D_DTMFR", "D_BALFR", "D_DAUNIT", "D_DATUNIT",
             "D_ANDEC", "D_ATLNDEC", "D_DISPZ", "D2_DUNIT", "D2_DFMT", "D2_FRNDOF", "D2_DISPZ", "DISP_VLMC",
             "D_REFLNS", "LRIF_REL", "DRIF_REL", "D_ARTXTR", "D_DTMARW", "D_REFTSIM", "Q_MLPEN", "Q_RLPEN",
             "D_QNBRK", "D_QT1BR1", "D_QT2BR1", "D_QT1BR2", "D_QT2BR2", "D_QT1BR3", "D_QT2BR3", "D_QT1BR4",
             "D_QT2BR4", "D_QNJOG", "D_TOL_DL", "D_PRLIN", "D_LTPRLIN", "XH_PATT_TYPE", "D_TX_JUST",
             "D_TX_FONT", "D_FRMTYP", "D_TX_BOLD", "D_TX_ITALIC", "D_TX_UNDLIN", "D_TX_AUTOGR", "D_FRCORPEN",
             "D_TX_QTE"});
        k.unboundReal = rowsNamed(1, 2,
                                  {"IMG_FATSCA", "CM_TRANSP", "CM_REFLEX", "CM_DENS", "FOCAL_LENGTH",
                                   "ENVMAP_INTENSITY", "VG_A_ATOL", "VGD_CVAL", "VGD_ILIM", "VGD_FLIM", "VGD_STEP",
                                   "ENT_XMIN", "ENT_XMAX", "ENT_YMIN", "ENT_YMAX", "ENT_ZMIN", "ENT_ZMAX",
                                   "ENT_RVRAD", "D_ORIGX", "D_ORIGY", "D_ORIGZ", "LABEL_XPOI", "LABEL_YPOI",
                                   "LABEL_ZPOI", "D_ATOL_1", "D_ATOL_2"});
        k.wrongTypeReal =
            rowsNamed(1, 2, {"TX_VEXP", "TX_WID", "TX_SLANT", "TX_SPAC", "TX_CHANG", "TX_DNSPA", "TX_EXPAN"});
        k.sessionText4096 = rowsNamed(1, 3, {"TXT_ML", "LAB_ML", "DIM_ML", "XH_DESC"});
        k.sessionText256 = rowsNamed(
            1, 3,
            {"D_QUFILE", "D_DVFILE", "D_DIMENS", "D_ISO_UP", "D_ISO_DW", "D_PRE_T", "D_POST_T", "D_TXL1",
             "D_TXL2", "D_TXL3", "D_TXL4", "D_TXL5", "D_LBL1", "D_LBL2", "D_LBL3", "D_LBL4", "D_LBL5", "D_PRE_R",
             "D_POST_R", "D_BALOON", "D_REFER", "D_ROU_1", "D_ROU_2", "D_ROU_3", "D_ROU_4", "D_ROU_5", "D_ROU_6",
             "D_ROU_7", "D_GT_1", "D_GT_2", "D_GT_3", "D_GT_4", "D_GT_5", "D_GT_6", "D_GT_7", "D_PR_1", "D_PR_2",
             "D_ANOTE", "TMLERR", "XH_PNAME"});
        return k;
    }();
    return c;
}

// ---- session values ----------------------------------------------------------------------------------
struct Session {
    int ints[400] = {};
    float tassMlen = 1000.0f;
    double posXeps = 0.00001;
    std::string texts[120];
    int defaultUnit = 0; // the unit code used while no work area is current
};

Session& session()
{
    static Session s;
    return s;
}

void resetSession()
{
    Session& s = session();
    const YrpCatalogueModule& c = yrpCatalogue[1];
    for (int i = 0; i < c.intCount && i < 400; ++i)
        s.ints[i] = c.ints[i].initial;
    s.tassMlen = float(c.reals[TASS_MLEN].initial);
    s.posXeps = c.reals[POS_XEPS].initial * 0.00001;
    for (int i = 0; i < c.textCount && i < 120; ++i)
        s.texts[i] = c.texts[i].initial;
    s.defaultUnit = 0;
}

bool sessionReady = false;
Session& ses()
{
    if (!sessionReady) {
        resetSession();
        sessionReady = true;
    }
    return session();
}

int sessionTextCapacity(int i)
{
    return classes().sessionText4096[std::size_t(i)] ? 4096 : 256;
}

// ---- the current view -----------------------------------------------------------------------------------
int currentView(const WaSettingsRecords& r)
{
    const int v = r.view.i46;
    return v >= 1 && v <= kWsViews ? v - 1 : 0;
}

// ---- integer fields ---------------------------------------------------------------------------------------
int alias(int i)
{
    switch (i) {
    case Q_NDEC: return D_NDEC;
    case Q_NDEC_T: return D_TLNDEC;
    case Q_NDECD2: return D2_NDEC;
    case Q_NDECD2T: return D2_TLNDEC;
    }
    return i;
}

bool arsVisInSession()
{
    return cpIsPlayingBeforeVersion(242) != 0;
}

// The field of a record-bound or session integer; empty for an unbound row
// or a record-bound row without a current work area.
IntField intField(int i)
{
    i = alias(i);
    IntField f;
    const Classes& k = classes();
    if (k.unbound[std::size_t(i)] || isFreeRow(1, 1, i))
        return f;
    if (k.session[std::size_t(i)] || (i == ARS_VIS && arsVisInSession())) {
        f.p32 = &ses().ints[i];
        return f;
    }
    WaSettingsRecords* r = docRecords();
    if (!r)
        return f;
    WsUnitRecord& u = r->units;
    WsRecord91& a = r->attributes;
    WsTextRecord& t = r->text;
    WsViewRecord& v = r->view;
    switch (i) {
    case DEGREE: f.p32 = &u.i1[kWsDegree]; return f;
    case CONTIN: f.p32 = &u.i1[kWsContin]; return f;
    case ARCNUM: f.p32 = &u.i1[kWsArcnum]; return f;
    case BKM: f.p32 = &u.i1[kWsBkm]; return f;
    case PT_CREA: f.p32 = &u.i1[kWsPtCrea]; return f;
    case EXP_STV: f.p32 = &u.i1[kWsExpStv]; return f;
    case N_PTS_ARC: f.p32 = &u.i1[kWsNPtsArc]; return f;
    case GRID_L: f.p32 = &u.i1[kWsGridL]; return f;
    case UNIT: f.p32 = &u.i1[kWsUnit]; return f;
    case AUT_TRIM: f.p32 = &u.i1[kWsAutTrim]; return f;
    case AUT_FIT: f.p32 = &u.i1[kWsAutFit]; return f;
    case AUT_SCHK: f.p32 = &u.i1[kWsAutSchk]; return f;
    case BOOL_REG: f.p32 = &u.i1[kWsBoolReg]; return f;
    case BG_COL: f.p16 = &a.i3; return f;
    case COL: f.p16 = &a.i4; return f;
    case LEV: f.p16 = &a.i5; return f;
    case LTYPE: f.p16 = &a.i6; return f;
    case PEN: f.p16 = &a.i7; return f;
    case SEL_COL: f.p16 = &a.i8; return f;
    case SEL_LEV: f.p16 = &a.i9; return f;
    case SEL_LTYPE: f.p16 = &a.i10; return f;
    case SEL_PEN: f.p16 = &a.i11[0]; return f;
    case WIDTH: f.p16 = &a.i11[1]; return f;
    case N_ISO_U: f.p16 = &a.i12[0]; return f;
    case N_ISO_V: f.p16 = &a.i12[1]; return f;
    case N_PTS_U: f.p16 = &a.i13[0]; return f;
    case N_PTS_V: f.p16 = &a.i13[1]; return f;
    case SRF_BORD: f.p16 = &a.i14[0]; return f;
    case COL_SAVE: f.p16 = &a.i14[1]; return f;
    case WIRE_SHOWDISCONT: f.p16 = &a.i15[0]; return f;
    case WIRE_SHOWMIDDLEISOS: f.p16 = &a.i15[1]; return f;
    case WIRE_DISCONTORDER: f.p16 = &a.i15[2]; return f;
    case TESS_NU: f.p16 = &a.i15[3]; return f;
    case TESS_NV: f.p16 = &a.i16[0]; return f;
    case LT_ENABLE: f.p16 = &a.i16[1]; return f;
    case TX_JUST: f.p16 = &t.i4; return f;
    case TX_UPSDOWN: f.p32 = &t.i5; return f;
    case TX_BACKWARD: f.p32 = &t.i6; return f;
    case TX_VERTICAL: f.p32 = &t.i7; return f;
    case ML_TX_JUST: f.p32 = &t.i9; return f;
    case ML_TX_WRAP: f.p32 = &t.i10; return f;
    case TX_ISMLINE: f.p32 = &t.i11; return f;
    case G_1FLAG: f.p32 = &v.i26; return f;
    case ARS_VIS: f.p32 = &v.i27; return f;
    case G_1VPID: f.p16 = &v.i46; return f;
    case NV_ACT: f.p16 = &v.i47; return f;
    case ARS_IND: f.p16 = &v.i48; return f;
    case VIEW_SHRINK: f.p32 = &v.i25[currentView(*r)]; return f;
    }
    std::int32_t& cell = r->params.m1Ints[i];
    if (classes().wide16[std::size_t(i)])
        return narrow(cell);
    f.p32 = &cell;
    return f;
}

int readField(int i, int* out)
{
    const IntField f = intField(i);
    if (!f)
        return YRP_ERR_NO_PARAMETER;
    *out = f.get();
    return 0;
}

int storeField(int i, int v)
{
    const IntField f = intField(i);
    if (!f)
        return YRP_ERR_NO_PARAMETER;
    f.set(v);
    return 0;
}

int fieldOr0(int i)
{
    int v = 0;
    readField(i, &v);
    return v;
}

// ---- the mirror rule --------------------------------------------------------------------------------------
bool mirrorRuleHolds()
{
    if (styleEditSessionOpen())
        return false;
    const WaSettingsRecords* r = docRecords();
    if (!r)
        return false;
    const WsParamValues& p = r->params;
    return p.dTxtSty[0] && std::strcmp(p.dTxtSty, p.txtStyle) == 0;
}

int mirrorOf(int i)
{
    static const int pairs[][2] = {
        {TX_JUST, D_TX_JUST}, {RAP, D_RAP}, {GAP, D_GAP}, {V_GAP, D_V_GAP}, {ML_TX_JUST, D_ML_TX_JUST},
        {ML_TX_WRAP, D_ML_TX_WRAP}, {TX_BOLD, D_TX_BOLD}, {TX_ITALIC, D_TX_ITALIC}, {TX_UNDLIN, D_TX_UNDLIN},
        {TX_AUTOGR, D_TX_AUTOGR}, {D_CORPEN, D_FRCORPEN}, {TX_FONT, D_TX_FONT},
    };
    for (const auto& p : pairs) {
        if (p[0] == i)
            return p[1];
        if (p[1] == i)
            return p[0];
    }
    return -1;
}

// Stores a value and, under the mirror rule, into the other member of its pair.
int storeMirrored(int i, int v)
{
    if (int e = storeField(i, v))
        return e;
    const int other = mirrorOf(i);
    if (other >= 0 && mirrorRuleHolds())
        storeField(other, v);
    return 0;
}

// ---- conversion tables ----------------------------------------------------------------------------------------
int labcfrFromTcor(int code)
{
    static const int table[][2] = {{1, 1},  {2, 5},   {3, 6},   {4, 7},   {5, 9},   {6, 8},   {16, 10}, {17, 2},
                                   {33, 3}, {49, 4},  {50, 11}, {51, 12}, {52, 13}, {53, 14}, {54, 15}};
    for (const auto& e : table)
        if (e[0] == code)
            return e[1];
    return 0;
}

int tcorFromLabcfr(int value)
{
    static const int table[16] = {0, 1, 17, 33, 49, 2, 3, 4, 6, 5, 16, 50, 51, 52, 53, 54};
    return value >= 1 && value <= 15 ? table[value] : 0;
}

// Symbol codes in the user's numbering against the drafting codes.
bool userFromDrafting(int row, int code, int* out)
{
    switch (row) {
    case Q_VLRIF:
    case Q_VSIM: {
        static const int t[][2] = {{-1, 0}, {0, 3}, {1, 1}, {2, 2}};
        for (const auto& e : t)
            if (e[0] == code)
                return *out = e[1], true;
        return false;
    }
    case Q_SIMEXT:
        if (code >= 0 && code <= 2)
            return *out = (code == 0 ? 0 : 3 - code), true;
        return false;
    case QVCEN: {
        static const int t[][2] = {{1, 1}, {2, 0}, {3, 2}};
        for (const auto& e : t)
            if (e[0] == code)
                return *out = e[1], true;
        return false;
    }
    }
    return false;
}

int draftingFromUser(int row, int value)
{
    switch (row) {
    case Q_VLRIF:
    case Q_VSIM: {
        static const int t[4] = {-1, 1, 2, 0};
        return value >= 0 && value <= 3 ? t[value] : value;
    }
    case Q_SIMEXT:
        return value == 1 ? 2 : value == 2 ? 1 : value;
    case QVCEN:
        return value == 0 ? 2 : value == 1 ? 1 : value == 2 ? 3 : value;
    }
    return value;
}

// The drafting record's copy of a symbol code (kept beside the symbol
// record's value in the values that the stored items do not name).
std::int32_t* draftingCopy(int row)
{
    WaSettingsRecords* r = docRecords();
    if (!r)
        return nullptr;
    // The drafting numbering of the four codes is kept in free cells of
    // the module's integer values past the named rows.
    const int slot = row == Q_VLRIF ? 390 : row == Q_VSIM ? 391 : row == Q_SIMEXT ? 392 : 393;
    return &r->params.m1Ints[slot];
}

int ortesti(int just, int* out)
{
    switch (just) {
    case 1: case 4: case 6: case 13: *out = 1; return 0;
    case 2: case 14: *out = 4; return 0;
    case 3: case 15: *out = 7; return 0;
    case 5: case 11: *out = 5; return 0;
    case 7: *out = 3; return 0;
    case 8: *out = 6; return 0;
    case 9: *out = 9; return 0;
    case 10: *out = 2; return 0;
    case 12: *out = 8; return 0;
    }
    return 0; // any other value leaves the output untouched
}

float* slantField()
{
    WaSettingsRecords* r = docRecords();
    return r ? &r->params.m1Reals[FSLANT] : nullptr;
}

void polygonsAccuracyFrom(int value)
{
    const NumRow<int>* row = intRow(intCode(TESS_NU));
    const int lo = row ? row->min : 2, hi = row ? row->max : 1152;
    if (hi == lo)
        return;
    yrp_set_giv(EP_POLYGONS_ACCURACY, int(double(value - lo) * 100.0 / double(hi - lo)));
}

int cmdVsOps()
{
    char cmd[256] = {}, scm[256] = {};
    yrp_get_gcv(EP_CURCMD, sizeof cmd, cmd);
    yrp_get_gcv(EP_CURSCM, sizeof scm, scm);
    auto is = [](const char* a, const char* b) { return std::strcmp(a, b) == 0; };
    if (is(cmd, "TEXt"))
        return 0;
    if (is(cmd, "G.DIMension"))
        return 1;
    if (is(cmd, "OrdinateDimension"))
        return 2;
    if (is(cmd, "DIMension")) {
        static const std::pair<const char*, int> t[] = {{"D.SRough", 5}, {"D.LABel", 3}, {"D.BALoon", 4},
                                                        {"D.GTol", 6},   {"D.REf", 7},   {"D.PRef", 8}};
        for (const auto& e : t)
            if (is(scm, e.first))
                return e.second;
        return -1;
    }
    if (is(cmd, "ModProperties"))
        return styleEditSessionOpen() ? 9 : 10;
    if (is(cmd, "MODify")) {
        if (is(scm, "DIM.EDIT"))
            return 11;
        if (is(scm, "MOR.POSItio"))
            return 12;
        if (is(scm, "SDIM.Edit"))
            return 13;
    }
    return -1;
}

// Reads the field of another row and answers f of it.
template <class F>
int readDerived(int from, int* out, F f)
{
    int v = 0;
    if (int e = readField(from, &v))
        return e;
    *out = f(v);
    return 0;
}

// ---- integer getter -----------------------------------------------------------------------------------------------
int getInt(yrParameterCode code, int* out)
{
    const int i = indexOf(code);
    switch (i) {
    case PT_INP_MOD:
        *out = ses().ints[i];
        if (*out == 0 && yrp_giv(EP_DOC_TYPE) == 2)
            *out = 2;
        return 0;
    case ORTESTI: {
        int just = 0;
        if (int e = readField(TX_JUST, &just))
            return e;
        return ortesti(just, out);
    }
    case SLANT: {
        const float* s = slantField();
        if (!s)
            return YRP_ERR_NO_PARAMETER;
        *out = yrp_round_slant(*s);
        return 0;
    }
    case Q_VLRIF:
    case Q_VSIM:
    case Q_SIMEXT:
    case QVCEN: {
        const std::int32_t* copy = draftingCopy(i);
        if (!copy)
            return YRP_ERR_NO_PARAMETER;
        int v = 0;
        if (userFromDrafting(i, *copy, &v))
            *out = v;
        else
            *out = fieldOr0(i);
        return 0;
    }
    case QHCEN:
        return readDerived(D_DIMORG, out, [](int dimorg) { return dimorg - 2; });
    case D_TRUCNT:
        return readDerived(D_TRUCNT, out, [](int word) { return word / 3; });
    case LABCFR:
        return readDerived(D_TCOR, out, labcfrFromTcor);
    case TX_FONT: {
        WaSettingsRecords* r = docRecords();
        if (!r)
            return YRP_ERR_NO_PARAMETER;
        const int slot = r->text.i2;
        *out = slot >= 1 && slot <= 16 ? r->text.i3[slot - 1] : 0;
        return 0;
    }
    case TESS_NU:
    case TESS_NV: {
        if (int e = readField(i, out))
            return e;
        polygonsAccuracyFrom(*out);
        return 0;
    }
    case WA_RDONLY:
    case WA_NOSAVE:
    case WA_NOPRNT:
        return readDerived(WA_PRTFLGS, out, [i](int word) { return (word >> (i - WA_RDONLY)) & 1; });
    case YR_F_VERS: {
        const yrw_area_s* a = yrw_area_inquire();
        if (!a)
            return YRP_ERR_NO_PARAMETER;
        *out = a->version;
        return 0;
    }
    case CMD_VS_OPS:
        *out = cmdVsOps();
        return 0;
    case PROC_MEM:
        *out = procMemoryFigure();
        return 0;
    }
    return readField(i, out);
}

// ---- integer setter ------------------------------------------------------------------------------------------------
int setUnit(int value)
{
    const yrw_area_s* area = yrw_area_inquire();
    WaSettingsRecords* r = docRecords();
    if (!area || !r)
        return YRP_ERR_NO_PARAMETER;
    const int allowed = cpIsActive() ? 16 : 0;
    const int extra = edb_inq_n_ptabind() - area->baseIndex;
    if (extra < 0 || extra > allowed)
        return YRP_ERR_NOT_SETTABLE;
    r->units.i1[kWsUnit] = value;
    styleUnitChanging();
    if (value >= 0 && value < kLinearUnitCodeCount)
        yrp_set_gcv(EP_USERUNIT, linearUnitCodes[value]);
    yr_style_callbacks_detach();
    yrp_apply_saved(2);
    yrp_refresh_all(1);
    yr_style_callbacks_attach();
    return 0;
}

int setCol(int value)
{
    if (value < 1 || value > 63)
        return 0; // ignored
    const int n = yr_colorset_count();
    if (value <= n)
        return storeField(COL, value);
    if (value > n + 1)
        return 0;
    const yrw_area_s* a = yrw_area_inquire();
    const int flag = a && a->kind == 1 ? 0 : yrp_giv(EP_USE_DIFFCOL);
    const int mode = a && a->kind == 1 ? 2 : (flag ? 1 : 2);
    if (colorSetAddColor(flag, mode)) {
        colorSetSelect(1);
        return storeField(COL, value);
    }
    colorSetReapply();
    return 0;
}

int setInt(yrParameterCode code, int value)
{
    const int i = indexOf(code);
    switch (i) {
    case COL:
        return setCol(value);
    case RAP:
        return storeMirrored(RAP, value == 0 ? 67 : value);
    case D_ARWAL:
        dimArrowAlignRefresh();
        return storeField(i, value);
    case D_ARWTYP: {
        if (int e = storeField(i, value))
            return e;
        for (int row : {Q_TSIM1, Q_TSIM2, Q_LABELARWTYPE, Q_BALOONARWTYPE})
            yrp_set_giv(intCode(row), value);
        dimPenWordUpdate();
        return 0;
    }
    case Q_TSIM1:
    case Q_TSIM2:
    case Q_SIPEN:
    case Q_TXPEN:
    case Q_TLPEN: {
        if (int e = storeField(i, value))
            return e;
        dimPenWordUpdate();
        return 0;
    }
    case Q_SIMM:
        return docRecords() ? 0 : YRP_ERR_NO_PARAMETER; // derived: nothing stored
    case Q_TSIM3:
    case Q_SIMEQ: {
        if (int e = storeField(i, value))
            return e;
        storeField(Q_SIMM, fieldOr0(Q_SIMEQ) * 128 + fieldOr0(Q_TSIM3));
        dimPenWordUpdate();
        return 0;
    }
    case Q_VLMIS: {
        if (int e = storeField(i, value))
            return e;
        storeField(Q_VLMSX, value & 1);
        storeField(Q_VLMC, (value >> 1) & 1);
        storeField(Q_VLMDX, (value >> 2) & 1);
        dimPenWordUpdate();
        return 0;
    }
    case Q_VLMSX:
    case Q_VLMC:
    case Q_VLMDX: {
        if (int e = storeField(i, value))
            return e;
        storeField(Q_VLMIS, fieldOr0(Q_VLMSX) + 2 * fieldOr0(Q_VLMC) + 4 * fieldOr0(Q_VLMDX));
        dimPenWordUpdate();
        return 0;
    }
    case Q_VLRIF:
    case Q_VSIM:
    case Q_SIMEXT:
    case QVCEN: {
        if (int e = storeField(i, value))
            return e;
        *draftingCopy(i) = draftingFromUser(i, value);
        return 0;
    }
    case QHCEN: {
        if (int e = storeField(i, value))
            return e;
        return yrp_set_giv(intCode(D_DIMORG), value + 2);
    }
    case D_TRUCNT: {
        int word = 0;
        if (int e = readField(D_TRUCNT, &word))
            return e;
        return storeField(D_TRUCNT, word % 3 + (value ? 3 : 0));
    }
    case D_TXTHORI:
        for (int row : {D_TXTHORI, D_LINTXT, D_ANGTXT, D_DTMTXT})
            if (int e = storeField(row, value))
                return e;
        return 0;
    case D_REFLNS:
    case LRIF_REL:
    case DRIF_REL: {
        if (int e = storeField(i, value))
            return e;
        dimRefLineUpdate();
        return 0;
    }
    case D_TCOR: {
        if (int e = storeField(i, value))
            return e;
        // LABCFR reads D_TCOR's field; under the mirror rule the frame
        // type follows.
        yrp_notify_change(intCode(LABCFR));
        if (mirrorRuleHolds())
            storeField(D_FRMTYP, labcfrFromTcor(value));
        return 0;
    }
    case LABCFR: {
        if (!docRecords())
            return YRP_ERR_NO_PARAMETER;
        if (mirrorRuleHolds())
            storeField(D_FRMTYP, value);
        return yrp_set_giv(intCode(D_TCOR), tcorFromLabcfr(value));
    }
    case D_FRMTYP: {
        if (int e = storeField(i, value))
            return e;
        if (mirrorRuleHolds())
            storeField(D_TCOR, tcorFromLabcfr(value));
        return 0;
    }
    case SLANT: {
        float* s = slantField();
        if (!s)
            return YRP_ERR_NO_PARAMETER;
        *s = float(value);
        if (mirrorRuleHolds())
            docRecords()->params.m1Reals[D_FSLANT] = float(value);
        return 0;
    }
    case TX_FONT: {
        WaSettingsRecords* r = docRecords();
        if (!r)
            return YRP_ERR_NO_PARAMETER;
        const int slot = r->text.i2 >= 1 && r->text.i2 <= 16 ? r->text.i2 : 1;
        r->text.i3[slot - 1] = std::int16_t(value);
        if (mirrorRuleHolds())
            storeField(D_TX_FONT, value);
        return 0;
    }
    case TESS_NU:
    case TESS_NV: {
        if (int e = storeField(TESS_NU, value))
            return e;
        storeField(TESS_NV, value);
        polygonsAccuracyFrom(value);
        return 0;
    }
    case UNIT:
        return setUnit(value);
    case WA_RDONLY:
    case WA_NOSAVE:
    case WA_NOPRNT: {
        int word = 0;
        if (int e = readField(WA_PRTFLGS, &word))
            return e;
        const int bit = 1 << (i - WA_RDONLY);
        return storeField(WA_PRTFLGS, value ? (word | bit) : (word & ~bit));
    }
    case YR_F_VERS:
    case ORTESTI:
    case CMD_VS_OPS:
    case PROC_MEM:
        return YRP_ERR_NOT_SETTABLE;
    case XH_PATT_TYPE: {
        if (int e = storeField(i, value))
            return e;
        if (value != 0) {
            yrp_set_giv(intCode(52), 0); // XH_SOLID
        } else {
            storeField(XH_PNAME_INDEX, value);
            ses().texts[XH_DESC].clear();
        }
        return 0;
    }
    case XH_PNAME_INDEX: {
        if (int e = storeField(i, value))
            return e;
        if (fieldOr0(XH_PATT_TYPE) == 0)
            ses().texts[XH_DESC].clear();
        return 0;
    }
    }
    return mirrorOf(i) >= 0 ? storeMirrored(i, value) : storeField(i, value);
}

// ---- reals ---------------------------------------------------------------------------------------------------------
float* realField(int i)
{
    const Classes& k = classes();
    if (k.unboundReal[std::size_t(i)] || isFreeRow(1, 2, i))
        return nullptr;
    WaSettingsRecords* r = docRecords();
    if (!r)
        return nullptr;
    if (i == VC_DEPTH) {
        const int v = currentView(*r);
        return v < 4 ? &r->params.m1Reals[V1_DEPTH + v] : &r->params.m1Reals[VC_DEPTH];
    }
    return &r->params.m1Reals[i];
}

int realMirrorOf(int i)
{
    switch (i) {
    case TX_ANG: return D_TX_ANG;
    case D_TX_ANG: return TX_ANG;
    case TX_WIDTH: return D_TX_WIDTH;
    case D_TX_WIDTH: return TX_WIDTH;
    case FSLANT: return D_FSLANT;
    case D_FSLANT: return FSLANT;
    }
    return -1;
}

int getReal(yrParameterCode code, double* out)
{
    const int i = indexOf(code);
    if (i >= 150)
        return YRP_ERR_NO_PARAMETER;
    if (classes().wrongTypeReal[std::size_t(i)])
        return YRP_ERR_WRONG_TYPE;
    if (i == TASS_MLEN) {
        *out = ses().tassMlen;
        return 0;
    }
    if (i == POS_XEPS) {
        *out = ses().posXeps * 100000.0;
        return 0;
    }
    const float* f = realField(i);
    if (!f)
        return YRP_ERR_NO_PARAMETER;
    if (i == D_VISANG) {
        *out = *f >= 1.0f ? 0.0 : *f <= -1.0f ? 180.0 : std::acos(double(*f)) * 57.29577951308232;
        return 0;
    }
    *out = *f;
    return 0;
}

int setReal(yrParameterCode code, double value)
{
    const int i = indexOf(code);
    if (i >= 150)
        return YRP_ERR_NO_PARAMETER;
    if (classes().wrongTypeReal[std::size_t(i)])
        return YRP_ERR_WRONG_TYPE;
    if (i == TASS_MLEN) {
        ses().tassMlen = float(value);
        return 0;
    }
    if (i == POS_XEPS) {
        ses().posXeps = value * 0.00001;
        return 0;
    }
    float* f = realField(i);
    if (!f)
        return YRP_ERR_NO_PARAMETER;
    switch (i) {
    case D_VISANG:
        *f = float(std::cos(value * 0.017453292519943295));
        return 0;
    case DRAW_SCALE: {
        const double old = *f;
        *f = float(value);
        if (std::fabs(value - old) > 0.000001)
            drwParamChanged(code);
        return 0;
    }
    case D_OFDST2:
        *f = float(value);
        *realField(QDRIF1) = float(-value);
        *realField(QDRIF2) = float(-value);
        return 0;
    }
    *f = float(value);
    const int other = realMirrorOf(i);
    if (other >= 0 && mirrorRuleHolds())
        *realField(other) = float(value);
    return 0;
}

// ---- texts ------------------------------------------------------------------------------------------------------------
// The field of a record-bound text and its capacity; null when unbound or no
// work area is current.
char* textField(int i, int* capacity)
{
    WaSettingsRecords* r = docRecords();
    if (!r)
        return nullptr;
    WsParamValues& p = r->params;
    switch (i) {
    case CUR_FILE: *capacity = sizeof p.curFile; return p.curFile;
    case TM_BANNER: *capacity = sizeof p.tmBanner; return p.tmBanner;
    case TX_FNAME: *capacity = sizeof p.txFname; return p.txFname;
    case D_TX_FNAME: *capacity = sizeof p.dTxFname; return p.dTxFname;
    case STYLE: *capacity = sizeof p.style; return p.style;
    case TXT_STYLE: *capacity = sizeof p.txtStyle; return p.txtStyle;
    case DIM_STYLE: *capacity = sizeof p.dimStyle; return p.dimStyle;
    case D_TXTSTY: *capacity = sizeof p.dTxtSty; return p.dTxtSty;
    case LT_NAME: *capacity = sizeof r->attributes.text1; return r->attributes.text1;
    case LT_DESCR: *capacity = sizeof r->attributes.text2; return r->attributes.text2;
    }
    if (i >= UDV_1 && i <= UDV_8) {
        *capacity = 32;
        return r->entries[i - UDV_1].i1;
    }
    return nullptr;
}

bool isSessionText(int i)
{
    return classes().sessionText256[std::size_t(i)] || classes().sessionText4096[std::size_t(i)];
}

void putSession(int i, const char* text)
{
    std::string& s = ses().texts[i];
    s.assign(text, std::min<std::size_t>(std::strlen(text), std::size_t(sessionTextCapacity(i) - 1)));
}

// The session text with a leading blank added unless empty or already there.
void putWithBlank(int i, const char* text)
{
    if (!text[0] || text[0] == ' ')
        putSession(i, text);
    else
        putSession(i, (" " + std::string(text, std::min<std::size_t>(std::strlen(text), 255))).c_str());
}

// ---- measure units ------------------------------------------------------------------------------------------------------
bool imperialUnit(int code)
{
    return code == 1 || code == 5 || code == 6 || code == 7 || code == 9 || code == 10;
}

int unitCodeOfName(const char* name)
{
    for (int c = 0; c < kLinearUnitCodeCount; ++c)
        if (std::strcmp(name, linearUnitCodes[c]) == 0)
            return c;
    return -1;
}

int currentUnitCode()
{
    const WaSettingsRecords* r = docRecords();
    const int c = r ? r->units.i3 : ses().defaultUnit;
    return c >= 0 && c < kLinearUnitCodeCount ? c : 0;
}

int setUserUnit(const char* text)
{
    const int code = unitCodeOfName(text);
    if (code < 0)
        return YRP_ERR_OUT_OF_RANGE;
    const int oldCode = currentUnitCode();
    const int oldSystem = imperialUnit(oldCode) ? 1 : 0;
    const int newSystem = imperialUnit(code) ? 1 : 0;
    const yrw_area_s* area = yrw_area_inquire();
    WaSettingsRecords* r = docRecords();
    if (!r) {
        ses().defaultUnit = code;
        return 0;
    }
    r->units.i3 = code;
    if (code <= 7)
        r->units.i1[kWsUnitIndex] = code;
    if (!unitMeasureEnabled())
        return 0;
    yr_style_callbacks_detach();
    if (edb_inq_n_ptabind() == area->baseIndex) {
        yrp_lengths_switch(oldSystem, newSystem);
    } else {
        yrp_lengths_saved_switch(oldSystem, newSystem);
        yrp_defaults_switch(oldSystem, newSystem);
    }
    yrp_refresh_all(1);
    yr_style_callbacks_attach();
    return 0;
}

int getText(yrParameterCode code, unsigned length, char* out)
{
    const int i = indexOf(code);
    if (i >= 120)
        return YRP_ERR_NO_PARAMETER;
    if (isSessionText(i)) {
        getField(out, length, ses().texts[i].c_str(), sessionTextCapacity(i));
        return 0;
    }
    switch (i) {
    case USERUNIT:
        copyText(out, length, linearUnitCodes[currentUnitCode()]);
        return 0;
    case YR_CLVER:
        copyText(out, length, "A2");
        return 0;
    case DRAW_SCALE_STR: {
        double scale = 0;
        if (int e = getReal(realCode(DRAW_SCALE), &scale))
            return e;
        char buf[256] = {};
        if (int e = drwScaleFormat(scale != 0 ? 1.0 / scale : 0.0, sizeof buf, buf))
            return e;
        copyText(out, length, buf);
        return 0;
    }
    }
    int capacity = 0;
    const char* f = textField(i, &capacity);
    if (!f)
        return YRP_ERR_NO_PARAMETER;
    getField(out, length, f, capacity);
    return 0;
}

int setText(yrParameterCode code, const char* text)
{
    const int i = indexOf(code);
    if (i >= 120)
        return YRP_ERR_NO_PARAMETER;
    if (isSessionText(i)) {
        switch (i) {
        case D_ISO_UP:
            // The grade of a non-empty designation is checked against the
            // fit table; without the dimension layer no grade is accepted.
            if (text[0])
                return 0;
            putSession(i, text);
            yrp_set_giv(0x5000 + 56, 0); // D_AUTTOL
            return 0;
        case D_ISO_DW:
            putWithBlank(i, text);
            return 0;
        case D_PR_1:
            putSession(i, text[0] ? text : " ");
            return 0;
        case D_REFER:
        case D_PR_2: {
            const int other = i == D_REFER ? D_PR_2 : D_REFER;
            putSession(i, i == D_PR_2 && !text[0] ? " " : text);
            putSession(other, text[0] ? text : " ");
            yrp_notify_change(textCode(other));
            return 0;
        }
        case TXT_ML:
            putSession(i, text);
            if (text[0]) {
                if (WaSettingsRecords* r = docRecords())
                    r->text.i11 = 1;
                yrp_notify_change(intCode(TX_ISMLINE));
                for (int k = D_TXL1; k <= D_TXL5; ++k)
                    yrp_set_gcv(textCode(k), "");
            }
            return 0;
        case LAB_ML:
            putSession(i, text);
            if (text[0])
                for (int k = D_LBL1; k <= D_LBL5; ++k)
                    yrp_set_gcv(textCode(k), "");
            return 0;
        case XH_DESC:
            if (text[0])
                putSession(i, text);
            return 0;
        case XH_PNAME:
            if (text[0] && fieldOr0(XH_PATT_TYPE) != 0)
                putSession(i, text);
            return 0;
        }
        putSession(i, text);
        if (text[0] && i >= D_TXL1 && i <= D_TXL5) {
            ses().texts[TXT_ML].clear();
            if (WaSettingsRecords* r = docRecords())
                r->text.i11 = 0;
            yrp_notify_change(intCode(TX_ISMLINE));
        }
        if (text[0] && i >= D_LBL1 && i <= D_LBL5)
            ses().texts[LAB_ML].clear();
        return 0;
    }
    switch (i) {
    case USERUNIT:
        return setUserUnit(text);
    case DRAW_SCALE_STR: {
        double parsed = 0;
        if (int e = drwScaleParse(text, &parsed))
            return e;
        if (parsed == 0)
            return YRP_ERR_OUT_OF_RANGE;
        return yrp_set_gdv(realCode(DRAW_SCALE), 1.0 / parsed);
    }
    case LT_NAME:
    case LT_DESCR:
        // Looked up in the line-type table; without the line-type layer no
        // name is found and nothing changes.
        return docRecords() ? 0 : YRP_ERR_NO_PARAMETER;
    }
    int capacity = 0;
    char* f = textField(i, &capacity);
    if (!f)
        return YRP_ERR_NO_PARAMETER;
    switch (i) {
    case TX_FNAME:
    case D_TX_FNAME: {
        const bool mirrored = mirrorRuleHolds();
        putField(f, capacity, text);
        if (mirrored) {
            int otherCapacity = 0;
            putField(textField(i == TX_FNAME ? D_TX_FNAME : TX_FNAME, &otherCapacity), otherCapacity, text);
        }
        const int qte = text[0] ? 2 : 4;
        const int qteRow = i == TX_FNAME ? TX_QTE : D_TX_QTE;
        yrp_set_giv(intCode(qteRow), qte);
        if (mirrored)
            storeField(qteRow == TX_QTE ? D_TX_QTE : TX_QTE, qte);
        return 0;
    }
    case TXT_STYLE:
        if (styleOfferTextStyle(text))
            return 0;
        break;
    case DIM_STYLE:
    case D_TXTSTY:
        if (styleOfferDimStyle(text))
            return 0;
        break;
    }
    putField(f, capacity, text);
    return 0;
}

void reset()
{
    resetSession();
    sessionReady = true;
}

} // namespace

const YrpModuleBinding yrp_mod1_binding{getInt, getReal, getText, setInt, setReal, setText, reset};

int yrp_round_slant(float slant)
{
    const int whole = int(slant);
    const float rest = slant - float(whole);
    return whole + (rest > 0.5f ? 1 : rest < -0.5f ? -1 : 0);
}
