// The global parameter store: every named setting of the running program,
// addressed by a 32-bit parameter code.
//
// Code layout: bits 0-11 the index in the table of its type and module,
// bits 12-13 the type (1 integer, 2 real, 3 text), bits 14-16 the module
// (0: the global tables here; 1-5: module parameters, whose handler rows are
// not built yet and answer "no such parameter").
//
// The global tables hold 2150 integer, 560 real and 210 text rows. The rows
// that the running code relies on carry their catalogue name, flags and
// values; every other row is a free row (flags 0x3: settable, no range, all
// values 0) until the whole catalogue is in place.
#pragma once

#include <cstdint>

using yrParameterCode = std::int32_t;

// ---- error codes -------------------------------------------------------------
constexpr int YRP_ERR_NO_PARAMETER = 0x10002;
constexpr int YRP_ERR_WRONG_TYPE = 0x10003;
constexpr int YRP_ERR_OUT_OF_RANGE = 0x10004;
constexpr int YRP_ERR_NOT_SETTABLE = 0x10006;
constexpr int YRP_ERR_NO_SELECTOR = 0x10007;
constexpr int YRP_ERR_NO_POINTER = 0x1000a;

// ---- flags -------------------------------------------------------------------
constexpr std::uint32_t YRP_LISTED = 0x1;
constexpr std::uint32_t YRP_SETTABLE = 0x2;
constexpr std::uint32_t YRP_CHECK_MAX = 0x10;
constexpr std::uint32_t YRP_CHECK_MIN = 0x20;
constexpr std::uint32_t YRP_NO_ZERO = 0x40;
constexpr std::uint32_t YRP_NO_NEGATIVE = 0x80;
constexpr std::uint32_t YRP_CLAMP = 0x100;
constexpr std::uint32_t YRP_WRAP = 0x200;
constexpr std::uint32_t YRP_REMEMBER = 0x4000000;
constexpr std::uint32_t YRP_TRANSIENT = 0x8000000;
constexpr std::uint32_t YRP_DOCUMENT = 0x10000000;
constexpr std::uint32_t YRP_MODIFIED = 0x20000000;

// ---- table sizes -------------------------------------------------------------
constexpr int YRP_INT_ROWS = 2150;
constexpr int YRP_REAL_ROWS = 560;
constexpr int YRP_TEXT_ROWS = 210;
constexpr int YRP_TEXT_SIZE = 4096; // bytes of a text value, NUL included

// ---- codes of the parameters named by the running code -------------------------
constexpr yrParameterCode EP_GENOPT = 4154;
constexpr yrParameterCode EP_TIME_LOG = 4205;
constexpr yrParameterCode EP_CONVNURBS = 4223;
constexpr yrParameterCode EP_VAL_CNV = 4231;
constexpr yrParameterCode EP_SOLID_CNV = 4232;
constexpr yrParameterCode EP_NOTE_CNV = 4233;
constexpr yrParameterCode EP_NORAT_CNV = 4282;
constexpr yrParameterCode EP_RES_CNV = 4283;
constexpr yrParameterCode EP_NO143_CNV = 4296;
constexpr yrParameterCode EP_LAY_SH_MAX = 4314;
constexpr yrParameterCode EP_LAY_SH_MOD = 4319;
constexpr yrParameterCode EP_HT_SH_MOD = 4326;
constexpr yrParameterCode EP_TARGET_CNV = 4353;
constexpr yrParameterCode EP_MAXDEG_CNV = 4393;
constexpr yrParameterCode EP_IS_IDLE = 4527;
constexpr yrParameterCode EP_CONVNURBSL = 4531;
constexpr yrParameterCode EP_NO143L_CNV = 4532;
constexpr yrParameterCode EP_PROF_MODE = 4591;
constexpr yrParameterCode EP_UM_TYPE = 4619;
constexpr yrParameterCode EP_CURCMD_MSK = 4661;
constexpr yrParameterCode EP_TEST_MODE = 4806;
constexpr yrParameterCode EP_SETMAXDEG_CNV = 4895;
constexpr yrParameterCode EP_SPLITCLOSEDSRF_CNV = 4904;
constexpr yrParameterCode EP_NEW_COMMAND = 4962;
constexpr yrParameterCode EP_ALFA = 8195;
constexpr yrParameterCode EP_CDIRD = 12288;
constexpr yrParameterCode EP_CURCMD = 12293;
constexpr yrParameterCode EP_CURSCM = 12294;
constexpr yrParameterCode EP_DIRROOT = 12297;
constexpr yrParameterCode EP_DIRLOCAL = 12298;
constexpr yrParameterCode EP_DIRUSER = 12299;
constexpr yrParameterCode EP_SCAN_STR = 12303;
constexpr yrParameterCode EP_ON_EXIT = 12313;

// ---- reading and writing -------------------------------------------------------
// Each getter and setter answers 0 or an error code; a failure is recorded in
// yrp_last_error and changes nothing.

// The integer value; 0 for any failure (nothing recorded).
int yrp_giv(yrParameterCode code);
int yrp_get_giv(yrParameterCode code, int* out);
int yrp_set_giv(yrParameterCode code, int value);
double yrp_gdv(yrParameterCode code);
int yrp_get_gdv(yrParameterCode code, double* out);
int yrp_set_gdv(yrParameterCode code, double value);
// Copies at most length - 1 bytes (length limited to 4096) and a NUL; with
// length 0 nothing is written.
int yrp_get_gcv(yrParameterCode code, unsigned length, char* buffer);
// Texts longer than 4095 bytes are stored cut to 4095.
int yrp_set_gcv(yrParameterCode code, const char* text);

// The most recent failure: error code and parameter code.
struct YrpLastError {
    int error;
    yrParameterCode code;
};
extern YrpLastError yrp_last_error;

// Hook slots, each called with the parameter code (see the set algorithm).
using YrpHook = void (*)(yrParameterCode);
extern YrpHook yrp_pre_set_hook;
extern YrpHook yrp_change_hook;
extern YrpHook yrp_post_set_hook;
// Set when the set in progress needs change notification; cleared when the
// stored value differs from the requested one.
extern int yrp_notify_pending;
extern int yrp_value_exact;

// The full name ("EP_" + row name) of a named row, or null for a free row
// or an unknown code.
const char* yrp_name(yrParameterCode code);
// Puts every row back to its built-in value (tests start from a clean store).
void yrp_reset_store();
