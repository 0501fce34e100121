// Design variables: the variable table of each work area, the variable
// records with their reference lists, expression evaluation, changes of
// value, expression, type and category, propagation in dependency order,
// deletion and restore, names, and the property-code interface.
//
// Variables are addressed by index (from 1) within a work area; index 0 is
// reserved. A deleted variable keeps its slot (for undo) and its index is
// never given to another variable. Operations without a work area use the
// current one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "variables/slot_list.h"

struct yrw_area_s;

// Status codes.
enum VarStatus {
    PAR_E_VAR_UND = 1, // index <= 0 or beyond the table
    PAR_E_VAR_DEL = 2, // the slot is empty or deleted
    PAR_E_NAM_DUP = 3,
    PAR_E_NAM_ERR = 4,
    PAR_E_NAM_LEN = 5,
    PAR_E_EXP_ERR = 6,
    PAR_E_LOOP = 7,
    PAR_E_OPT_UND = 8,
    PAR_E_MEM_ERR = 9,
    PAR_E_VAR_DIP = 10, // the value comes from other variables
    PAR_E_TYP_ERR = 11,
};

// Variable types.
enum VarType { VAR_STANDARD = 1, VAR_RANGE = 2, VAR_SET = 3, VAR_MEASURE = 4, VAR_DEPENDENT = 5 };

constexpr int kVarNameMax = 256;
constexpr int kVarExpressionMax = 255;
constexpr int kVarRefsMax = 100;

// A list of references: key (variable index or object), aux (work-area
// handle or an object's second word), kind (0 variables, 1-4 driven
// objects). A removed entry keeps its place with a negative key.
struct VarRefEntry {
    std::int32_t key;
    std::int32_t aux;
    std::int16_t kind;
};

class VarRefList {
public:
    // Fills the first hole, else appends; the position.
    int append(std::int32_t key, std::int32_t aux, std::int16_t kind);
    int find(std::int32_t key, std::int32_t aux, std::int16_t kind) const;
    int addUnique(std::int32_t key, std::int32_t aux, std::int16_t kind);
    // Removes the entry whose key is key or -key (aux and kind equal) and
    // closes the gap; -1 when absent.
    int remove(std::int32_t key, std::int32_t aux, std::int16_t kind);
    void markRemoved(int position);
    int findKey(std::int32_t key) const;
    void clear();

    int length() const { return static_cast<int>(entries_.size()); }
    int holes() const { return nholes_; }
    // Live entries (non-negative keys).
    int liveCount() const { return length() - nholes_; }
    const VarRefEntry& operator[](int i) const { return entries_[i]; }
    bool empty() const { return liveCount() == 0; }

private:
    std::vector<VarRefEntry> entries_;
    int nholes_ = 0;
};

struct VarRecord {
    double previousValue = 0;
    double value = 0;
    std::string name;        // empty: anonymous
    std::string expression;  // in the variable's display unit
    std::string description; // empty: none
    std::vector<double> valueSet;
    VarRefList usedVars;
    VarRefList usingVars;
    VarRefList usingObjects;
    std::int16_t type = VAR_STANDARD;
    std::int16_t unit = 0;
    std::int16_t category = 0;
    std::int16_t parseState = 0;
    std::int16_t cyclic = 0;
    std::int16_t crossAreaUser = 0;
    std::int16_t evalFailed = 0; // the last re-evaluation failed; value kept
    int dependentItem = 0;

    std::int16_t valueCount() const { return static_cast<std::int16_t>(valueSet.size()); }
};

// A 32-bit handle for a work area, as reference lists store it (0: none).
std::int32_t var_area_handle(yrw_area_s* area);
yrw_area_s* var_area_from_handle(std::int32_t handle);
// Frees the variable table of a work area.
void var_release_area(yrw_area_s* area);

// ---- table ----------------------------------------------------------------------------------
// The number of slots in use, slot 0 included (at least 1).
int var_table_len(yrw_area_s* area = nullptr);
int var_table_deleted(yrw_area_s* area = nullptr);
// Slot index of the record (its slot when already present); -1 when the
// table is full or memory runs out. The table takes the record.
int vartable_add(yrw_area_s* area, VarRecord* record);

VarRecord* var_get_data(int index);
VarRecord* var_get_data_in(int index, yrw_area_s* area);
double var_get_value(int index);
int var_get_value_in(int index, yrw_area_s* area, double* value);
// The live variable of that name: var_find gives 0 when none,
// var_index_by_name -1.
int var_find(const char* name, yrw_area_s* area = nullptr);
int var_index_by_name(const char* name);

// ---- evaluation -----------------------------------------------------------------------------
// Evaluates text in a category and unit; refCount is in/out (references are
// copied when it is <= 0 on entry and arrays are given). Returns the
// unresolved flag; error is set on failure (value then NaN).
int var_eval_expression(const char* text, int length, int category, int unit, double* value, int* refCount,
                        std::int16_t* refIndices, std::int32_t* refAreas, yrw_area_s* area, int owner,
                        int* unresolved, int* error);
// The evaluation step alone; 0 on success.
int var_eval_text(const char* text, int category, int unit, double* value);
// The references the last var_eval_text collected.
int var_last_ref_count();
int var_reevaluate(int index, yrw_area_s* area, int ownerFlag, int* unresolved);

// ---- changes --------------------------------------------------------------------------------
int var_create(const char* name, const char* expression, int* status);
int var_store_value(int index, double value);
int var_set_value(int index, double value, int source);
int var_set_expression(int index, int source, const char* text, int* warning);
int var_set_expression_simple(int index, int source, const char* text);
int var_check_expression(int index, const char* text);
int var_set_type(int index, int type, int count, const double* values);
int var_set_category(int index, int category);
int var_ensure_category(int index, int category);
int var_propagate(int index, yrw_area_s* area, int source);
int var_check_deletable(int count, const int* indices);
int var_delete(int count, const int* indices);
int var_restore(int count, const int* indices);
void var_format_expression(VarRecord* record);
int var_next_auto_name(yrw_area_s* area, std::string* name);
bool var_is_auto_name(const char* text);
bool var_has_auto_dependent(int index, yrw_area_s* area);

// ---- table operations --------------------------------------------------------------------
int var_insert(int type, const char* name, const char* expression, const char* description, double value,
               int refCount, const std::int16_t* refIndices, const std::int32_t* refAreas, int valueCount,
               const double* values, int unit, int category, int dependentItem);
int var_create_from_text(const char* name, const char* text, double value);
int var_would_cycle(int refIndex, yrw_area_s* refArea, int index, yrw_area_s* area);
int var_change(int index, int type, const char* text, double value, int refCount, const std::int16_t* refIndices,
               const std::int32_t* refAreas, int valueCount, const double* values);
int var_change_from_text(int index, int type, const char* text, double value, int valueCount, const double* values);
void var_read_text(char* text, int* length, int category, int unit, double* value, std::int16_t* refIndices,
                   std::int32_t* refAreas, int* refCount, int* error);
int var_count_refs(const char* text, std::int16_t* refIndices, std::int32_t* refAreas);
bool var_text_is_expression(char* text, int length, int category, int unit, double* value);
int var_set_name(int index, const char* name);
int var_rename_refs(int index, const char* text);
int var_rename_ref_in(int dependent, yrw_area_s* area, const char* text, int target, const char* oldName);
int var_order_by_use(SlotList* list);
int var_forget_object(std::int32_t object);

// ---- services of the dimension parameters -------------------------------------------------
// The (item, work area) pairs that use the variable (driven objects).
int var_collect_users(int index, yrw_area_s* area, std::vector<std::pair<int, yrw_area_s*>>* users);
bool var_depends_on(int index, yrw_area_s* area, int item);
void var_attach_entity(VarRecord* record, int entity, int item, int owner);
int var_remove_user(VarRecord* record, int event, int entity, int kind);

// ---- property codes, names, classification -----------------------------------------------
enum VarProperty {
    PAR_G_NMAXV = 385,
    PAR_G_NVARS = 386,
    PAR_G_NVARN = 387,
    PAR_V_TYPE = 257,
    PAR_V_NUSDG = 258,
    PAR_V_NUSDE = 259,
    PAR_V_NUSNG = 260,
    PAR_V_NLIMS = 261,
    PAR_V_CYCLIC = 262,
    PAR_V_TOBEPARSED = 263,
    PAR_V_VAL = 513,
    PAR_V_LIMS = 514,
    PAR_V_NAME = 769,
    PAR_V_EXPR = 770,
    PAR_V_FMTVAL = 771,
};

int var_inq_value(int code, int index, int* out);
int var_inq_double(int code, int index, yrw_area_s* area, double* out);
int var_inq_text(int code, int index, int length, char* buffer);
int var_inq_units(int index, yrw_area_s* area, int* category, int* unit);
double var_get_display_value(int index);
int var_get_name_or_expression(int index, yrw_area_s* area, std::string* text);
int var_set_int_param(int code, int index);
int var_set_double_param(int code, int index, double value);
int var_set_text_param(int code, int index, const char* text);
int par_code_by_name(const char* text);
extern "C" int par_exp_type_and_value(const char* text, int category, int unit, int* index, double* value);
int par_exp_type_and_value_simple(const char* text, int* index, double* value);
int var_rename(int index, const char* name);
bool var_name_invalid(const char* text);
int var_name_check(int mode, const char* text);
bool var_name_char(char c);
int var_find_matching(const char* pattern, int capacity, int* indices);
int var_order_before(int a, int b, bool byName);
int var_has_reserved_suffix();

// ---- merging the variables of a copied work area -----------------------------------------
struct pair_map;
struct VarMergeRequest {
    yrw_area_s* source = nullptr;
    yrw_area_s* target = nullptr;
    int mode = 1;                       // modulo 10: 1 pairs, 2 prefix, 3 suffix, 4 copy naming
    const char* text = nullptr;         // prefix or suffix
    const pair_map* pairs = nullptr;    // source index -> target index (mode 1)
    const pair_map* copies = nullptr;   // source object -> its copy
    pair_map* indexPairs = nullptr;     // receives (source index, target index)
    std::vector<int>* regenerate = nullptr; // copied objects to regenerate
};
// 0, 1 when a merged value differed by more than 0.001, -1 on failure.
int var_merge_areas(VarMergeRequest* request);

// ---- display texts and dimension text settings ------------------------------------------------
// 1 when the variable is a measure or dependent variable (with the warning
// message when warn is set), 0 otherwise.
int var_warn_if_driven(int index, int warn);
// The value printed with the work area's dimension decimals, and the name
// (answer 1) or, without a name, the expression (answer 2); -1 for no
// variable. Texts are cut to their buffer sizes (NUL included).
int var_format_for_display(int index, char* name, int nameSize, char* value, int valueSize);
// The three dimension text settings, read from their parameters (defaults
// 1, 1 and 0 when a parameter cannot be read).
void dimtext_load_settings();
int dimtext_get_mode();
void dimtext_set_mode(int mode);
int dimtext_setting(int which);
// Sets the first setting for its life and restores it.
class DimtextModeScope {
public:
    explicit DimtextModeScope(int mode) : saved_(dimtext_get_mode()) { dimtext_set_mode(mode); }
    ~DimtextModeScope() { dimtext_set_mode(saved_); }
    DimtextModeScope(const DimtextModeScope&) = delete;
    DimtextModeScope& operator=(const DimtextModeScope&) = delete;

private:
    int saved_;
};
