// Entity parameters: typed values of single entities, addressed by the
// codes of the parameter store. The exported functions resolve assembly
// temporaries to their leaf entity, read the entity's value mask and call
// the accessor set of its kind; the helpers below are shared by the
// accessor sets of every kind.
#pragma once

#include "model/params/yrp_store.h"

// ---- error codes -------------------------------------------------------------------------
constexpr int YRP_ERR_NOT_READABLE = 0x10001;
constexpr int YRP_ERR_NOT_ANSWERED = 0x10005;
constexpr int YRP_ERR_NO_BOX_CODE = 0x1000d;

// ---- codes of the common entity parameters -----------------------------------------------
constexpr yrParameterCode EP_ENT_STYP = 4490;
constexpr yrParameterCode EP_ENT_SCALE = 8540;
constexpr yrParameterCode EP_ENT_TYPE = 20494;
constexpr yrParameterCode EP_COL = 20506;
constexpr yrParameterCode EP_LEV = 20507;
constexpr yrParameterCode EP_LTYPE = 20508;
constexpr yrParameterCode EP_PEN = 20509;
constexpr yrParameterCode EP_WIDTH = 20510;
constexpr yrParameterCode EP_SEL_COL = 20547;
constexpr yrParameterCode EP_SEL_LTYPE = 20548;
constexpr yrParameterCode EP_SEL_PEN = 20549;
constexpr yrParameterCode EP_SEL_LEV = 20550;
constexpr yrParameterCode EP_ENT_PID = 20611;
constexpr yrParameterCode EP_ENT_VALID = 20612;
constexpr yrParameterCode EP_ENT_IDAT = 20613;
constexpr yrParameterCode EP_ENT_XMIN = 24586;
constexpr yrParameterCode EP_ENT_ZMAX = 24591;
constexpr yrParameterCode EP_ENT_NAME = 28692;
constexpr yrParameterCode EP_TXT_STYLE = 28749;
constexpr yrParameterCode EP_DIM_STYLE = 28750;
constexpr yrParameterCode EP_D_TXTSTY = 28752;
constexpr yrParameterCode EP_T_SOLHID = 36913;

// Relation types that carry the values of T_SOLHID and ENT_IDAT.
constexpr int YRP_REL_SOLHID = 18;
constexpr int YRP_REL_IDAT = 19;

extern "C" {
int yrp_get_eiv(int handle, int code, int* value);
int yrp_set_eiv(int handle, int code, int value);
int yrp_get_edv(int handle, int code, double* value);
int yrp_set_edv(int handle, int code, double value);
int yrp_get_ecv(int handle, int code, int length, char* buffer);
int yrp_set_ecv(int handle, int code, const char* value);
int yrp_get_eivs(int handle, int n, const int* codes, int* values);
int yrp_get_eivs_ext(int handle, int n, const int* codes, int* values, int* statuses);
int yrp_get_edvs(int handle, int n, const int* codes, double* values);
int yrp_get_edvs_ext(int handle, int n, const int* codes, double* values, int* statuses);
int yrp_get_ecvs(int handle, int n, const int* codes, const int* lengths, char** buffers);
int yrp_get_ecvs_ext(int handle, int n, const int* codes, const int* lengths, char** buffers, int* statuses);
int yrp_set_eivs(int handle, int n, const int* codes, const int* values);
int yrp_set_edvs(int handle, int n, const int* codes, const double* values);
int yrp_set_ecvs(int handle, int n, const int* codes, const char* const* values);
}

// The signed value mask of the entity the last vector call resolved, and
// the box last computed by the box reader (xmin, xmax, ..., zmax).
extern int yrp_cur_value_mask;
extern float yrp_ent_box[6];

// ---- accessor sets of the entity kinds ------------------------------------------------------
struct YrpKindAccessors {
    int (*getInts)(int handle, int n, const int* codes, int* values, int* statuses);
    int (*getReals)(int handle, int n, const int* codes, double* values, int* statuses);
    int (*getTexts)(int handle, int n, const int* codes, const int* lengths, char** buffers, int* statuses);
    int (*setInts)(int handle, int n, const int* codes, const int* values);
    int (*setReals)(int handle, int n, const int* codes, const double* values);
    int (*setTexts)(int handle, int n, const int* codes, const char* const* values);
};
// Installs the accessor set of a type code (1-241, not 101, 111 or 131-141,
// which the frame serves itself); an operation left null answers 0x10005.
// Returns false for a type code that takes no accessor set.
bool yrp_entity_register_kind(int typeCode, const YrpKindAccessors& accessors);
// Removes every installed accessor set (tests start from a clean table).
void yrp_entity_clear_kinds();

// Kinds 101 and 111: the common codes only, on the type code and attribute
// word the frame already read.
int yrp_plain_get_eivs(int handle, int n, const int* codes, int* values, int* statuses, int typeCode,
                       int attributeWord);
int yrp_plain_set_eivs(int handle, int n, const int* codes, const int* values);

// ---- shared helpers of the accessor sets ------------------------------------------------------
// Records (error, code) as the last error and stores error in *status when
// given; returns error.
int yrp_set_last_error(int error, int code, int* status);
// The answer for a code the kind does not know: 0x10002 when the code cannot
// be read as a global parameter, else 0x10005; recorded like
// yrp_set_last_error.
int yrp_not_handled(int code, int* status);
// Setter checks of a code and value by the code's table row (settable flag
// 0x8, range policy); may rewrite the value. 0 or an error.
int yrp_check_eiv(int code, int* value);
int yrp_check_edv(int code, double* value);
int yrp_check_ecv(int code, const char* value);
// The parent of an entity (ENT_PID) from its relations; the status of the
// reads made.
int yrp_ent_parent(int handle, int* parent);
// One component of the entity's bounding box; reuse serves it from the box
// computed by the previous call.
int yrp_ent_box_value(int handle, int typeCode, int reuse, int code, double* value);
// ENT_NAME through the entity's history item and the name table.
int yrp_ent_name_get(int handle, int length, char* buffer);
int yrp_ent_name_set(int handle, const char* text);
// Copies at most length - 1 characters and a terminating zero; a length of
// 0 or less writes nothing.
void yrp_copy_text(char* buffer, int length, const char* text);

// The common integer codes of every kind, read side: -1 when the code is no
// common code; else the code's status (0, or the parent lookup's for
// ENT_PID) with *value written.
constexpr int YRP_NOT_COMMON = -1;
int yrp_common_get_eiv(int handle, int code, int typeCode, int attributeWord, int* value);

// The pending attribute values of a write: level, colour, line type and
// width from the attribute word, and the new targets of the type-18 and
// type-19 relations (-1 unchanged).
struct YrpPendingAttrs {
    short level, colour, lineType, width;
    int solhidTarget, idatTarget;
};
YrpPendingAttrs yrp_pending_from(int attributeWord);
// Applies a common code to the pending values; false when the code is no
// common code that a write applies.
bool yrp_common_set_eiv(YrpPendingAttrs& pending, int code, int value);
// Re-encodes the attribute word, stores it with the unchanged mask and
// updates the type-18 and type-19 relations; the store's status.
int yrp_pending_store(int handle, int mask, int attributeWord, const YrpPendingAttrs& pending);
