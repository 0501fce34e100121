// Module 3: lengths whose defaults depend on the unit system. The values
// live in the current work area's records (in the document's unit) and in
// drawing-layer session values; the rows carry a metric and an inch
// default. Also the two unit-system switches of the lengths.
#include "model/params/yrp_bindings.h"

#include "capture/journal/cp_journal.h"
#include "kernel/base/geom.h"
#include "model/params/yrp_doc_values.h"
#include "model/seams/params_neighbours.h"
#include "model/seams/settings_neighbours.h"

#include <algorithm>
#include <array>
#include <optional>

using namespace yrp;

namespace {

enum Real : int {
    GTOL = 0, VG_A_DTOL = 1, GRD_X = 4, GRD_Y = 5, TX_SIZE = 6, DRIFQ = 10, D_TXTHGT = 14, LRIFQ = 23,
    TESS_DIST = 42, TESS_IDST = 43, T_WLEN = 30, T_WAMP = 31, T_BRKGAP = 35, V_SM_RLRAD = 40,
};
constexpr int kRealRows = 100;
constexpr int kD_OFDST2 = 43;   // module 1 real row sharing DRIFQ's field
constexpr int kTESS_NU = 0x5000 + 319;

// Rows whose values live in the records (the drafting, modelling, view,
// attribute and drawing records).
const std::vector<bool>& recordRows()
{
    static const std::vector<bool> rows =
        rowsNamed(3, 2, {"GTOL",     "XH_STP1",  "XH_STP2",  "TX_SIZE",    "D_STEM_L",   "D_OFFCOR",
                         "DQUOTE",   "DRIFQ",    "D_ARWLEN", "D_OFDST1",   "D_OFDST3",   "D_TXTHGT",
                         "XS_ALEN",  "XS_SIZE",  "D_LFROFF", "D_DFROFF",   "LRIFQ",      "AX_C_INC_A",
                         "D_RNDOFF", "D2_RNDOFF", "ARS_LEN", "DISP_TOL",   "TESS_DIST",  "TESS_IDST",
                         "T_SHXDIM", "T_SHYDIM", "LP_WLEN",  "LP_WAMP",    "T_VWDIST",   "T_AXSEXT",
                         "LP_BRKGAP", "LP_SM_RLRAD"});
    return rows;
}

struct Session {
    float wlen = 10, wamp = 3, brkGap = 10;
    double smRlRad = 3;
    // Remembered lengths in millimetres, per unit system and row.
    std::array<std::array<std::optional<double>, kRealRows>, 2> remembered;
};

Session& ses()
{
    static Session s;
    return s;
}

void reset()
{
    ses() = Session{};
}

// A session value of the drawing layer, or null.
float* sessionFloat(int i)
{
    switch (i) {
    case T_WLEN: return &ses().wlen;
    case T_WAMP: return &ses().wamp;
    case T_BRKGAP: return &ses().brkGap;
    }
    return nullptr;
}

int getInt(yrParameterCode code, int* out)
{
    const int i = indexOf(code);
    if (i <= 1) {
        WaSettingsRecords* r = docRecords();
        if (!r)
            return YRP_ERR_NO_PARAMETER;
        *out = r->params.m3Ints[i];
        return 0;
    }
    if (const int* f = isDrawingWarea() ? drwParamInt(code) : nullptr) {
        *out = *f;
        return 0;
    }
    return YRP_ERR_NO_PARAMETER;
}

int setInt(yrParameterCode code, int value)
{
    const int i = indexOf(code);
    if (i <= 1) {
        WaSettingsRecords* r = docRecords();
        if (!r)
            return YRP_ERR_NO_PARAMETER;
        r->params.m3Ints[i] = value;
        return 0;
    }
    if (int* f = isDrawingWarea() ? drwParamInt(code) : nullptr) {
        *f = value;
        return 0;
    }
    return YRP_ERR_NO_PARAMETER;
}

float* recordFloat(int i)
{
    WaSettingsRecords* r = docRecords();
    if (!r)
        return nullptr;
    return i == DRIFQ ? &r->params.m1Reals[kD_OFDST2] : &r->params.m3Reals[i];
}

int getReal(yrParameterCode code, double* out)
{
    const int i = indexOf(code);
    if (i >= kRealRows)
        return YRP_ERR_NO_PARAMETER;
    if (i == V_SM_RLRAD) {
        *out = ses().smRlRad;
        return 0;
    }
    if (const float* s = sessionFloat(i)) {
        *out = *s;
        return 0;
    }
    if (recordRows()[std::size_t(i)]) {
        const float* f = recordFloat(i);
        if (!f)
            return YRP_ERR_NO_PARAMETER;
        *out = *f;
        if (i == TESS_DIST || i == TESS_IDST)
            yrp_giv(kTESS_NU); // reading TESS_NU sets POLYGONS_ACCURACY
        return 0;
    }
    if (const double* f = isDrawingWarea() ? drwParamReal(code) : nullptr) {
        *out = *f;
        return 0;
    }
    return YRP_ERR_NO_PARAMETER;
}

int setReal(yrParameterCode code, double value)
{
    const int i = indexOf(code);
    if (i >= kRealRows)
        return YRP_ERR_NO_PARAMETER;
    if (i == V_SM_RLRAD) {
        ses().smRlRad = value;
        return 0;
    }
    if (float* s = sessionFloat(i)) {
        *s = float(value);
        return 0;
    }
    if (recordRows()[std::size_t(i)]) {
        float* f = recordFloat(i);
        if (!f)
            return YRP_ERR_NO_PARAMETER;
        *f = float(value);
        switch (i) {
        case GTOL:
            Geom::tol(value);
            break;
        case TX_SIZE:
            if (cpIsPlayingBeforeVersion(232))
                dimRefLineUpdate();
            break;
        case D_TXTHGT:
            dimRefLineUpdate();
            break;
        case DRIFQ:
            // One field serves DRIFQ and module 1's D_OFDST2.
            dimRefLineSet();
            break;
        case LRIFQ:
            dimRefLineSet();
            break;
        }
        return 0;
    }
    if (double* f = isDrawingWarea() ? drwParamReal(code) : nullptr) {
        *f = value;
        return 0;
    }
    return YRP_ERR_NO_PARAMETER;
}

int getText(yrParameterCode, unsigned, char*)
{
    return YRP_ERR_NO_PARAMETER;
}

int setText(yrParameterCode, const char*)
{
    return YRP_ERR_NO_PARAMETER;
}

double toMillimetres(double value, int system)
{
    return system == 1 ? muInchToMm(value) : value;
}

} // namespace

const YrpModuleBinding yrp_mod3_binding{getInt, getReal, getText, setInt, setReal, setText, reset};

void yrp_lengths_switch(int oldSystem, int newSystem)
{
    if (oldSystem == newSystem || oldSystem < 0 || oldSystem > 1 || newSystem < 0 || newSystem > 1)
        return;
    Tables& t = modules()[3];
    const int n = std::min<int>(int(t.reals.size()), kRealRows);
    auto& kept = ses().remembered;
    kept[std::size_t(oldSystem)].fill(std::nullopt);
    for (int i = 0; i < n; ++i) {
        const NumRow<double>& row = t.reals[std::size_t(i)];
        if (row.flags & YRP_STYLE_CONTROLLED)
            continue; // values of the outside configuration stay
        double value = 0;
        if (yrp_module_rows[3].getReal(codeOf(3, 2, i), &value) == 0)
            kept[std::size_t(oldSystem)][std::size_t(i)] = toMillimetres(value, oldSystem);
    }
    for (int i = 0; i < n; ++i) {
        const NumRow<double>& row = t.reals[std::size_t(i)];
        if (row.flags & YRP_STYLE_CONTROLLED)
            continue;
        const std::optional<double>& mine = kept[std::size_t(newSystem)][std::size_t(i)];
        const double mm = mine ? *mine : row.saved[newSystem] ? *row.saved[newSystem] : row.def[newSystem];
        yrp_module_rows[3].setReal(codeOf(3, 2, i), unitToUser(mm)); // a refused value keeps the old one
    }
}

void yrp_lengths_saved_switch(int oldSystem, int newSystem)
{
    if (oldSystem == newSystem || oldSystem < 0 || oldSystem > 1 || newSystem < 0 || newSystem > 1)
        return;
    for (NumRow<double>& row : modules()[3].reals)
        yrp_carry_saved(row, oldSystem, newSystem);
}

void yrp_lengths_forget()
{
    for (auto& list : ses().remembered)
        list.fill(std::nullopt);
}

int yrp_lengths_remembered(int system)
{
    if (system < 0 || system > 1)
        return 0;
    int n = 0;
    for (const auto& v : ses().remembered[std::size_t(system)])
        n += v ? 1 : 0;
    return n;
}
