// Module 2: the drawing settings. Values live in the current work area's
// drawing record and current entity group, or in the drawing layer's
// session (the view being created, view display defaults, menus, plotting);
// the codes the module does not bind go to the drawing layer's own table.
#include "model/params/yrp_bindings.h"

#include "model/entparams/yrp_entity.h"
#include "model/params/yrp_catalogue.h"
#include "model/params/yrp_doc_values.h"
#include "model/seams/settings_neighbours.h"

#include <cstring>
#include <string>

using namespace yrp;

namespace {

enum Int : int {
    T_PRJMOD = 17, T_AUTONM = 18, T_HIDLIN = 21, T_VCRMOD = 25, T_ALIGND = 26, T_PRJDIR = 27, T_ENVFLA = 33,
    T_EXPWEI = 47, T_AUXDIR = 58, T_NRELS = 60, T_RFACE = 62, T_MODVIE = 63, T_VTYP2 = 64, T_INLOCO = 81,
    T_RM_WA = 103, T_WVID = 139, T_DTLBND = 141, T_CWG_PID = 143, T_VISRUL = 164, T_SECRUL = 165,
    SYMB_EDIT = 227,
};
enum Real : int { T_SCALE = 2, T_VSCALE = 3, T_ROTANG = 37, LP_SCALE = 38 };
enum Text : int {
    T_VNMPRF = 9, T_SCTPRF = 10, T_DTLPRF = 11, T_SCLPRF = 12, T_VSCALE_STR = 40, T_SCALE_STR = 41,
    LP_SCALE_STR = 42,
};
constexpr yrParameterCode kDrawScale = 0x6000 + 5;

struct Classes {
    std::vector<bool> recordInts, wide16, layerInts, recordReals, layerReals, recordTexts, layerTexts, text512,
        text128, text4;
};

const Classes& classes()
{
    static const Classes c = [] {
        Classes k;
        k.recordInts = rowsNamed(
            2, 1,
            {"T_NVIEW",    "T_NSECT",    "T_BORLEV",   "T_BORCOL",   "T_VISLEV",   "T_VISCOL",   "T_HIDLEV",
             "T_HIDCOL",   "T_DRFLEV",   "T_DRFCOL",   "T_TXTLEV",   "T_TXTCOL",   "T_XH_LEV",   "T_XH_COL",
             "T_SCTLEV",   "T_SCTCOL",   "T_AXSLEV",   "T_AXSCOL",   "T_VISWID",   "T_HIDWID",   "T_THIWID",
             "T_KEEPATT",  "T_RETATT",   "T_DRAUPL",   "LP_VWAUPL",  "T_VGAPSHR",  "T_AXEXSHR",  "T_THRERAP",
             "T_CHAMRAP",  "T_PRJMOD",   "T_AUTONM",   "T_RSTAT",    "T_ROOPEN",   "T_RICODE",   "T_FORM_ID",
             "T_RM_WA",    "LP_EXPWEI",  "LP_DRFVIS",  "LP_HIDLIN",  "LP_TANEDG",  "LP_HLDISP",  "LP_XHONLY",
             "LP_NAMVIS",  "LP_ALIGND",  "LP_PRJDIR",  "LP_AUXDIR",  "LP_ENTVIS",  "LP_AXES_T",  "LP_XHSVIS",
             "LP_FROZEN",  "LP_INLOCO",  "LP_D3DVIS",  "LP_DTLBND",  "LP_NSLICE",  "LP_XSYMM",   "LP_MXSD",
             "LP_XHCOMP",  "LP_WVTYP",   "LP_WSTYP",   "LP_XHCRMODE", "LP_LGHTREP", "LP_DHL2SKIP_AUTO",
             "T_BGAPSHR",  "LP_PTVIS",   "LP_CVVIS",   "LP_SRFVIS",  "LP_SOLVIS",  "LP_PROVIS",  "LP_TXTVIS",
             "LP_DIMVIS",  "LP_XHVIS",   "LP_GRIVIS",  "LP_MATDIM",  "LP_PATTDIM", "LP_HOLEDIM", "LP_BLENDIM",
             "LP_SLOTDIM", "LP_PROTDIM", "LP_SWEEDIM", "LP_RESTDIM", "LP_REFDIM",  "LP_ANOTVIS", "LP_BENDVIS",
             "LP_BENDATA", "LP_BENDORD", "LP_RELIEFS", "LP_BENDTXT", "LP_UPFONT",  "LP_DWFONT",  "LP_SM_RLOPT",
             "LP_FTVIS",   "LP_ADDAXES", "T_WVID",     "T_GRPSTS",   "T_GRPTYP",   "T_GRPFLG",   "T_CWGID",
             "T_GRPCOL"});
        k.wide16 = rowsNamed(
            2, 1,
            {"T_BORLEV",  "T_BORCOL",   "T_VISLEV",   "T_VISCOL",   "T_HIDLEV",   "T_HIDCOL",   "T_DRFLEV",
             "T_DRFCOL",  "T_TXTLEV",   "T_TXTCOL",   "T_XH_LEV",   "T_XH_COL",   "T_SCTLEV",   "T_SCTCOL",
             "T_AXSLEV",  "T_AXSCOL",   "T_VISWID",   "T_HIDWID",   "T_THIWID",   "T_KEEPATT",  "T_RETATT",
             "T_DRAUPL",  "LP_VWAUPL",  "LP_PTVIS",   "LP_CVVIS",   "LP_SRFVIS",  "LP_SOLVIS",  "LP_PROVIS",
             "LP_TXTVIS", "LP_DIMVIS",  "LP_XHVIS",   "LP_GRIVIS",  "LP_MATDIM",  "LP_PATTDIM", "LP_HOLEDIM",
             "LP_BLENDIM", "LP_SLOTDIM", "LP_PROTDIM", "LP_SWEEDIM", "LP_RESTDIM", "LP_REFDIM",  "LP_ANOTVIS",
             "LP_BENDVIS", "LP_BENDATA", "LP_BENDORD", "LP_RELIEFS", "LP_BENDTXT", "LP_UPFONT",  "LP_DWFONT",
             "LP_SM_RLOPT", "LP_FTVIS",  "LP_ADDAXES"});
        k.layerInts = rowsNamed(2, 1, {"T_SCTMAT", "T_SOLHID", "LP_VPORT", "LP_SPORT"});
        const YrpCatalogueModule& m = yrpCatalogue[2];
        for (int i = 0; i < m.intCount; ++i)
            if (std::strncmp(m.ints[i].name, "AG", 2) == 0)
                k.layerInts[std::size_t(i)] = true;
        k.recordReals = rowsNamed(2, 2,
                                  {"T_SCALE", "LP_EXPFAC", "LP_SCALE", "LP_DSCALE", "LP_ROTANG", "LP_DSLICE",
                                   "LP_SM_RLFACT", "LP_HL2SKIP", "LP_DHL2SKIP", "T_GRPOR_X", "T_GRPOR_Y",
                                   "T_GRPOR_Z"});
        k.layerReals = rowsNamed(2, 2, {"T_SCTANG", "T_SCTST1", "T_SCTST2"});
        for (int i = 0; i < m.realCount; ++i)
            if (std::strncmp(m.reals[i].name, "AG", 2) == 0)
                k.layerReals[std::size_t(i)] = true;
        k.recordTexts = rowsNamed(2, 3,
                                  {"T_RMODEL", "T_C_FORM", "T_C_NAME", "T_VNMPRF", "T_SCTPRF", "T_DTLPRF",
                                   "T_SCLPRF", "LP_C_VIEW", "LP_C_SECT", "LP_BENDUP", "LP_BENDDW", "T_W_VIEW",
                                   "T_GRPNAM", "T_CWGNAM"});
        k.layerTexts = rowsNamed(2, 3, {"T_L_PATH", "T_F_PATH", "LP_3DPATH"});
        for (int i = 0; i < m.textCount; ++i)
            if (std::strncmp(m.texts[i].name, "AG", 2) == 0)
                k.layerTexts[std::size_t(i)] = true;
        k.text512 = rowsNamed(2, 3,
                              {"T_RMODEL", "T_C_FORM", "T_FORDIR", "T_LAYDIR", "T_CNFDIR", "T_PLTDIR", "T_PMXDIR",
                               "T_PMXOPT", "FORM_PRC", "T_RCONV8", "DT_DDATA", "DT_DD_OK", "DT_DD_NO", "DT_ABORT",
                               "DT_DONE"});
        k.text128 = rowsNamed(2, 3, {"T_GRPNAM", "T_CWGNAM"});
        k.text4 = rowsNamed(2, 3, {"T_MRGFIL"});
        return k;
    }();
    return c;
}

int textCapacity(int i)
{
    const Classes& k = classes();
    return k.text512[std::size_t(i)] ? 512 : k.text128[std::size_t(i)] ? 128 : k.text4[std::size_t(i)] ? 4 : 256;
}

// ---- the drawing layer's session ------------------------------------------------------------------------
struct Session {
    int ints[289] = {};
    double reals[65] = {};
    std::string texts[53];
};

Session& ses()
{
    static Session s;
    static bool ready = false;
    if (!ready) {
        ready = true;
        const YrpCatalogueModule& m = yrpCatalogue[2];
        for (int i = 0; i < m.intCount && i < 289; ++i)
            s.ints[i] = m.ints[i].initial;
        for (int i = 0; i < m.realCount && i < 65; ++i)
            s.reals[i] = m.reals[i].initial;
        for (int i = 0; i < m.textCount && i < 53; ++i)
            s.texts[i] = m.texts[i].initial;
    }
    return s;
}

void reset()
{
    Session& s = ses();
    const YrpCatalogueModule& m = yrpCatalogue[2];
    for (int i = 0; i < m.intCount && i < 289; ++i)
        s.ints[i] = m.ints[i].initial;
    for (int i = 0; i < m.realCount && i < 65; ++i)
        s.reals[i] = m.reals[i].initial;
    for (int i = 0; i < m.textCount && i < 53; ++i)
        s.texts[i] = m.texts[i].initial;
}

// ---- integers ---------------------------------------------------------------------------------------------
IntField intField(int i)
{
    const Classes& k = classes();
    IntField f;
    if (isFreeRow(2, 1, i) || k.layerInts[std::size_t(i)])
        return f;
    if (!k.recordInts[std::size_t(i)]) {
        f.p32 = &ses().ints[i];
        return f;
    }
    WaSettingsRecords* r = docRecords();
    if (!r)
        return f;
    if (k.wide16[std::size_t(i)])
        return narrow(r->params.m2Ints[i]);
    f.p32 = &r->params.m2Ints[i];
    return f;
}

int mode()
{
    return ses().ints[T_VCRMOD];
}

// Whether a creation-mode-bound option exists in the current mode.
bool optionExists(int i)
{
    const int m = mode();
    switch (i) {
    case T_ALIGND: return m != 0 && m != 11;
    case T_PRJDIR: return m >= 1 && m <= 5;
    case T_EXPWEI: return m == 11;
    case T_AUXDIR: return m == 5;
    case T_INLOCO: return m == 9;
    case T_RFACE: return m == 0 || m == 11;
    }
    return true;
}

int layerInt(yrParameterCode code, int* out)
{
    const int* f = drwParamInt(code);
    if (!f)
        return YRP_ERR_NO_PARAMETER;
    *out = *f;
    return 0;
}

int getInt(yrParameterCode code, int* out)
{
    const int i = indexOf(code);
    if (!optionExists(i))
        return YRP_ERR_NO_PARAMETER;
    switch (i) {
    case T_ENVFLA:
        ses().ints[i] = isDrawingWarea();
        *out = ses().ints[i];
        return 0;
    case T_VTYP2:
        ses().ints[i] = yrp_view_class(mode());
        *out = ses().ints[i];
        return 0;
    case T_VISRUL:
    case T_SECRUL:
        *out = (ses().ints[T_VISRUL] >> (i - T_VISRUL)) & 1;
        return 0;
    case T_RM_WA: {
        const IntField f = intField(i);
        if (!f)
            return YRP_ERR_NO_PARAMETER;
        *out = f.get() ? 1 : 0;
        return 0;
    }
    case T_WVID: {
        const IntField f = intField(i);
        if (!f)
            return YRP_ERR_NO_PARAMETER;
        f.set(drwWorkingViewId());
        *out = f.get();
        return 0;
    }
    case T_CWG_PID:
        // The current group has no entity while groups are not built.
        *out = 0;
        return docRecords() ? 0 : YRP_ERR_NO_PARAMETER;
    case T_NRELS:
    case T_MODVIE:
    case SYMB_EDIT:
        return YRP_ERR_NO_PARAMETER; // counters of layers not built yet
    }
    const IntField f = intField(i);
    if (!f)
        return layerInt(code, out);
    *out = f.get();
    return 0;
}

int setInt(yrParameterCode code, int value)
{
    const int i = indexOf(code);
    if (!optionExists(i))
        return YRP_ERR_NO_PARAMETER;
    switch (i) {
    case T_VISRUL:
    case T_SECRUL: {
        const int bit = 1 << (i - T_VISRUL);
        int& word = ses().ints[T_VISRUL];
        word = value ? (word | bit) : (word & ~bit);
        return 0;
    }
    case T_HIDLIN: {
        DrwViewSession& s = drwViewSession();
        if (value == 0 && s.hiddenCheckFlag && mode() == 11) {
            drwWarnMsg(412);
            return YRP_ERR_NO_PARAMETER;
        }
        if (value == 0 && s.hiddenCheckCount > 0)
            drwWarnMsg(416);
        ses().ints[i] = value;
        return 0;
    }
    case T_DTLBND: {
        ses().ints[i] = value;
        const int m = mode();
        if (m >= 6 && m <= 8) {
            int& kind = drwViewSession().openViewKind;
            if (value && kind >= 1 && kind <= 3)
                kind += 7;
            else if (!value && kind >= 8 && kind <= 10)
                kind -= 7;
        }
        return 0;
    }
    case T_CWG_PID:
    case T_VTYP2:
    case T_NRELS:
    case T_MODVIE:
    case SYMB_EDIT:
        return YRP_ERR_NOT_SETTABLE;
    }
    const IntField f = intField(i);
    if (!f) {
        int* layer = drwParamInt(code);
        if (!layer)
            return YRP_ERR_NO_PARAMETER;
        *layer = value;
        return 0;
    }
    f.set(value);
    return 0;
}

// ---- reals --------------------------------------------------------------------------------------------------
double* realField(int i)
{
    const Classes& k = classes();
    if (isFreeRow(2, 2, i) || k.layerReals[std::size_t(i)])
        return nullptr;
    if (!k.recordReals[std::size_t(i)])
        return &ses().reals[i];
    WaSettingsRecords* r = docRecords();
    return r ? &r->params.m2Reals[i] : nullptr;
}

bool singlePrecision(int i)
{
    // The layout scales and distances of the drawing record and the view
    // session's geometry are single precision; the rest are doubles.
    static const std::vector<bool> rows = rowsNamed(
        2, 2,
        {"T_SCALE", "LP_EXPFAC", "LP_SCALE", "LP_DSCALE", "LP_ROTANG", "LP_DSLICE", "T_VSCALE", "T_VDIST",
         "T_VYDIST", "T_VHDIST", "T_VREFPX", "T_VREFPY", "T_VREFPZ", "T_VUPX", "T_VUPY", "T_VUPZ", "T_VNORMX",
         "T_VNORMY", "T_VNORMZ", "T_VWINX1", "T_VWINX2", "T_VWINY1", "T_VWINY2", "T_VBORX1", "T_VBORX2",
         "T_VBORY1", "T_VBORY2", "T_EXPFAC", "T_ROTANG", "XS_DSLICE", "V_SM_ROT"});
    return rows[std::size_t(i)];
}

double drawScale()
{
    double s = 1.0;
    if (yrp_get_gdv(kDrawScale, &s) || s == 0)
        return 1.0;
    return s;
}

int getReal(yrParameterCode code, double* out)
{
    const int i = indexOf(code);
    if (i == T_ROTANG) {
        const int m = mode();
        if (m != 5 && m != 9 && m != 10 && m != 12)
            return YRP_ERR_NO_PARAMETER;
    }
    double* f = realField(i);
    if (!f) {
        const double* layer = drwParamReal(code);
        if (!layer)
            return YRP_ERR_NO_PARAMETER;
        *out = *layer;
        return 0;
    }
    *out = *f;
    if (i == T_SCALE || i == T_VSCALE)
        *out /= drawScale();
    return 0;
}

int setReal(yrParameterCode code, double value)
{
    const int i = indexOf(code);
    if (i == T_ROTANG && mode() != 12)
        return YRP_ERR_NO_PARAMETER;
    double* f = realField(i);
    if (!f) {
        double* layer = drwParamReal(code);
        if (!layer)
            return YRP_ERR_NO_PARAMETER;
        *layer = value;
        return 0;
    }
    if (i == T_SCALE || i == T_VSCALE)
        value *= drawScale();
    *f = singlePrecision(i) ? double(float(value)) : value;
    return 0;
}

// ---- texts --------------------------------------------------------------------------------------------------
char* textField(int i, int* capacity)
{
    const Classes& k = classes();
    if (isFreeRow(2, 3, i) || k.layerTexts[std::size_t(i)])
        return nullptr;
    *capacity = textCapacity(i);
    if (!k.recordTexts[std::size_t(i)]) {
        std::string& s = ses().texts[i];
        s.resize(YRP_TEXT_SIZE);
        return s.data();
    }
    WaSettingsRecords* r = docRecords();
    return r ? r->params.m2Texts[i] : nullptr;
}

// The scale row behind a scale text.
int scaleRow(int i)
{
    return i == T_VSCALE_STR ? T_VSCALE : i == T_SCALE_STR ? T_SCALE : LP_SCALE;
}

int getText(yrParameterCode code, unsigned length, char* out)
{
    const int i = indexOf(code);
    if (i == T_VSCALE_STR || i == T_SCALE_STR || i == LP_SCALE_STR) {
        double scale = 0;
        if (int e = getReal(0xA000 + scaleRow(i), &scale))
            return e;
        if (i == LP_SCALE_STR)
            scale /= drawScale(); // the layout scale reads like the others
        char buf[256] = {};
        if (int e = drwScaleFormat(scale, sizeof buf, buf))
            return e;
        copyText(out, length, buf);
        return 0;
    }
    int capacity = 0;
    const char* f = textField(i, &capacity);
    if (!f) {
        int layerCapacity = 0;
        const char* layer = drwParamText(code, &layerCapacity);
        if (!layer)
            return YRP_ERR_NO_PARAMETER;
        getField(out, length, layer, layerCapacity);
        return 0;
    }
    getField(out, length, f, capacity);
    return 0;
}

int setText(yrParameterCode code, const char* text)
{
    const int i = indexOf(code);
    if (i == T_VSCALE_STR || i == T_SCALE_STR || i == LP_SCALE_STR) {
        double parsed = 0;
        if (int e = drwScaleParse(text, &parsed))
            return e;
        // Stored through the module's own binding, without the range check;
        // the layout scale is kept like the others, times DRAW_SCALE.
        if (i == LP_SCALE_STR)
            parsed *= drawScale();
        return setReal(0xA000 + scaleRow(i), parsed);
    }
    if (i >= T_VNMPRF && i <= T_SCLPRF)
        if (int e = drwPrefixCheck(text))
            return e;
    int capacity = 0;
    char* f = textField(i, &capacity);
    if (!f) {
        int layerCapacity = 0;
        char* layer = drwParamText(code, &layerCapacity);
        if (!layer)
            return YRP_ERR_NO_PARAMETER;
        putField(layer, layerCapacity, text);
        return 0;
    }
    const bool changed = std::strncmp(f, text, std::size_t(capacity - 1)) != 0;
    putField(f, capacity, text);
    if (changed && i >= T_VNMPRF && i <= T_SCLPRF)
        drwParamChanged(code);
    return 0;
}

} // namespace

const YrpModuleBinding yrp_mod2_binding{getInt, getReal, getText, setInt, setReal, setText, reset};

int yrp_view_class(int m)
{
    if (m == 0)
        return 1;
    if (m >= 1 && m <= 5)
        return 2;
    if (m >= 6 && m <= 8)
        return 3;
    if (m == 9 || m == 10 || m == 12)
        return 4;
    return m == 11 ? 5 : m == 13 ? 6 : 0;
}
