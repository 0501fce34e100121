// The global parameter store: every named setting of the running program,
// addressed by a 32-bit parameter code.
//
// Code layout: bits 0-11 the index in the table of its type and module,
// bits 12-13 the type (1 integer, 2 real, 3 text), bits 14-16 the module
// (0: the global tables of the store; 1-5: module parameters, served by the
// module handler rows of yrp_modules.h; 6 and 7 name no module).
//
// The global tables hold 2150 integer, 560 real and 210 text rows, generated
// at build time from the catalogue root/files/parameters.cat. A parameter's
// full name is "EP_" followed by its row name; rows whose name begins with a
// lower-case letter are free rows that no name lookup finds.
#pragma once

#include <cstdint>
#include <vector>

using yrParameterCode = std::int32_t;

// ---- error codes -------------------------------------------------------------
constexpr int YRP_ERR_NO_PARAMETER = 0x10002;
constexpr int YRP_ERR_WRONG_TYPE = 0x10003;
constexpr int YRP_ERR_OUT_OF_RANGE = 0x10004;
constexpr int YRP_ERR_NOT_SETTABLE = 0x10006;
constexpr int YRP_ERR_NO_SELECTOR = 0x10007;
constexpr int YRP_ERR_NO_FURTHER = 0x10008;
constexpr int YRP_ERR_BUFFER_SHORT = 0x10009;
constexpr int YRP_ERR_NO_POINTER = 0x1000a;
constexpr int YRP_ERR_NO_MEMORY = 0x1000b;

// ---- flags -------------------------------------------------------------------
constexpr std::uint32_t YRP_LISTED = 0x1;
constexpr std::uint32_t YRP_SETTABLE = 0x2;
constexpr std::uint32_t YRP_CHECK_MAX = 0x10;
constexpr std::uint32_t YRP_CHECK_MIN = 0x20;
constexpr std::uint32_t YRP_NO_ZERO = 0x40;
constexpr std::uint32_t YRP_NO_NEGATIVE = 0x80;
constexpr std::uint32_t YRP_CLAMP = 0x100;
constexpr std::uint32_t YRP_WRAP = 0x200;
constexpr std::uint32_t YRP_NOT_JOURNALLED = 0x40000;
constexpr std::uint32_t YRP_UNIT_DEPENDENT = 0x80000;
constexpr std::uint32_t YRP_STYLE_CONTROLLED = 0x1000000;
constexpr std::uint32_t YRP_REMEMBER = 0x4000000;
constexpr std::uint32_t YRP_TRANSIENT = 0x8000000;
constexpr std::uint32_t YRP_DOCUMENT = 0x10000000;
constexpr std::uint32_t YRP_MODIFIED = 0x20000000;
constexpr std::uint32_t YRP_REDEFINABLE = 0x40000000;

// ---- table sizes -------------------------------------------------------------
constexpr int YRP_INT_ROWS = 2150;
constexpr int YRP_REAL_ROWS = 560;
constexpr int YRP_TEXT_ROWS = 210;
constexpr int YRP_TEXT_SIZE = 4096; // bytes of a text value, NUL included
// Rows of every module together: the room of the parameter directory.
constexpr int YRP_ALL_ROWS = 4416;

// ---- attribute selectors -------------------------------------------------------
constexpr int OPT_NEXT = 2;
constexpr int OPT_NAME = 3;
constexpr int OPT_TYPE = 4;
constexpr int OPT_SSYS = 5;
constexpr int OPT_FLGS = 6;
constexpr int OPT_VMIN = 7;
constexpr int OPT_VMAX = 8;
constexpr int OPT_VDEF = 9;
constexpr int OPT_QMOD = 10;
constexpr int OPT_CMOD = 11;
constexpr int OPT_XFLG = 12;
constexpr int OPT_VSAV = 13;
constexpr int YRP_SEL_LIST = 1;       // the selector names
constexpr int YRP_SEL_LISTENERS = -1; // address of the listener-list head
constexpr int YRP_SEL_VALUE = -2;     // address of the current value
constexpr int YRP_SEL_ATTACH = -3;    // replace the callback listener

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
constexpr yrParameterCode EP_CP_VERS = 4632;
constexpr yrParameterCode EP_CURCMD_MSK = 4661;
constexpr yrParameterCode EP_YRPMX_ACAD_SPACE = 4732;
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
// yrp_last_error and changes nothing (value, flags and saved value).

// The integer value; 0 for any failure (nothing recorded).
int yrp_giv(yrParameterCode code);
int yrp_get_giv(yrParameterCode code, int* out);
int yrp_set_giv(yrParameterCode code, int value);
double yrp_gdv(yrParameterCode code);
int yrp_get_gdv(yrParameterCode code, double* out);
int yrp_set_gdv(yrParameterCode code, double value);
// Copies at most length - 1 bytes (length limited to 4096) and a NUL; with
// length 0 nothing is written, not even on failure.
int yrp_get_gcv(yrParameterCode code, unsigned length, char* buffer);
// Texts longer than 4095 bytes are stored cut to 4095.
int yrp_set_gcv(yrParameterCode code, const char* text);

// Vector forms, in array order. The readers record and return the first
// failure and leave later entries alone; the setters stop at the first
// failure and return it.
int yrp_get_givs(int count, const int* codes, int* values);
int yrp_set_givs(int count, const int* codes, const int* values);
int yrp_get_gdvs(int count, const int* codes, double* values);
int yrp_set_gdvs(int count, const int* codes, const double* values);

// The saved value, else the default. On failure an error line is printed and
// 0, 0.0 or "" is returned. The text pointer belongs to the store and stays
// valid until the parameter's saved value changes.
int yrp_def_giv(yrParameterCode code);
double yrp_def_gdv(yrParameterCode code);
const char* yrp_def_gcv(yrParameterCode code);
// Return the caller's expected value; while bit 13 of EP_GENOPT is set, print
// a line when it differs from the store's saved-or-default value.
int yrp_def_giv_check(yrParameterCode code, int expected);
double yrp_def_gdv_check(yrParameterCode code, double expected);
const char* yrp_def_gcv_check(yrParameterCode code, const char* expected);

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
// Set when the set in progress needs change notification (the parameter has
// listeners); yrp_value_exact is cleared when the stored value differs from
// the requested one.
extern int yrp_notify_pending;
extern int yrp_value_exact;

// The skip-unchanged switch of the form bindings: sets it and returns the
// previous setting. A set whose value was adjusted runs the change hook with
// the switch off.
int yrp_set_skip_unchanged(int setting);
int yrp_get_skip_unchanged();

// ---- listeners -------------------------------------------------------------------
// One node of a parameter's listener list; new nodes go to the head.
using YrpCallback = int (*)(yrParameterCode);
struct YrpListener {
    YrpListener* next = nullptr;
    int kind = 0; // 1 form field, 2 callback, 3 expression form element, 4 expression dependency
    YrpCallback callback = nullptr;        // kind 2
    int field = 0;                         // kinds 1, 3: the form field
    int dialog = 0;                        // kinds 1, 3: the dialog object holding it
    short mode = 0;                        // kind 1: field mode 0-8
    unsigned char offsetMask = 0;          // kind 1: type bits (1: integer offset)
    unsigned char options = 0;             // kind 1: bit 0 skip unchanged values
    int condition = 0;                     // kind 1: condition operator 1-10
    int operand = 0;                       // kind 1: its operand
    int item = -1;                         // kind 3: directory index or item; kind 4: item
    unsigned char flagByte = 0;            // kind 3: bit 0 edits the parameter, bit 1 see expressions
    int cachedInt = 0;                     // kinds 1, 3: last value written
    double cachedReal = 0.0;
    std::vector<unsigned char> code;       // kind 3: byte code
};

// ---- attributes ------------------------------------------------------------------
// Reads an attribute by selector. Pointer-sized answers (selectors -1, -2,
// OPT_VSAV) are written through out2 as a pointer (out2 is then a void**).
int yrp_get_spec(int selector, yrParameterCode code, int length, int* out, void* out2);
// Changes an attribute by selector.
int yrp_set_spec(int selector, yrParameterCode code, int value, void* pointer);
// Attaches (enable != 0) or removes the parameter's single callback listener.
int yrp_set_callback(yrParameterCode code, int enable, YrpCallback callback);
// A code for an "EP_" name, a selector number for "YRP_OPT_..." names, module
// 4's answer for other names beginning with 'E'; 0 when nothing matches.
int yrp_src_nam(const char* name);

// ---- directory -------------------------------------------------------------------
struct YrpDirEntry {
    const char* name; // row name without "EP_"
    yrParameterCode code;
    std::uint32_t* flags;
    int reserved;
    YrpListener** listeners;
    void* defaultValue; // null for modules 3 and 5
    void* savedValue;   // null for modules 3 and 5
};
struct YrpDirectory {
    YrpDirEntry* entries;
    int count;
};
// Every named row of every module, sorted by name (byte-wise).
extern YrpDirectory yrp_directory;
void yrp_dir_build();
// The code of an "EP_" name, 0 when the prefix is missing or the name is not
// found; index (optional) receives the directory position, or -1.
yrParameterCode yrp_code_by_name(const char* name, int* index = nullptr);

// The full name ("EP_" + row name) of a named row, or null for a free row or
// an unknown code.
const char* yrp_name(yrParameterCode code);
// Puts every row back to its built-in value and empties saved values and
// listener lists (tests start from a clean store).
void yrp_reset_store();
