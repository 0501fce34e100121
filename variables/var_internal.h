// Shared helpers of the variable sources.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/seams/work_area.h"
#include "variables/variables.h"

namespace varint {

// The table of a work area (created on first use, slot 0 reserved).
struct Table {
    SlotList slots;                                  // record handles; negative: deleted
    std::vector<std::unique_ptr<VarRecord>> records; // handle h is records[h - 1]
    Table()
    {
        slot_list_add_ex(true, true, &slots, 0);
    }
    ~Table() { slot_list_free(&slots); }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
};
Table& tableOf(yrw_area_s* area);
// The live record at index, null otherwise.
VarRecord* record(yrw_area_s* area, int index);
// 0, PAR_E_VAR_UND or PAR_E_VAR_DEL.
int check(yrw_area_s* area, int index);
// Deleted records stay readable for restore.
VarRecord* anyRecord(yrw_area_s* area, int index);

// The measure keys of a category and unit.
std::string dimensionKey(int category);
std::string unitKey(int unit, int category);
// Model value to the display unit of (category, unit) and back.
double toDisplay(double value, int category, int unit);
// The value printed for an expression text ("%g" or the number formatter).
std::string printG(double value);
std::string printNumber(double value);

// Makes a work area current for its life and restores the previous one.
struct AreaScope {
    yrw_area_s* saved;
    explicit AreaScope(yrw_area_s* area) : saved(yrw_area_inquire())
    {
        if (area != saved) yrw_area_select(area);
    }
    ~AreaScope()
    {
        if (yrw_area_inquire() != saved) yrw_area_select(saved);
    }
};

// Marks the current work area modified.
void markModified();

// Evaluates in the variable's own category and unit with references
// collected into refs; 0 or PAR_E_EXP_ERR.
struct Refs {
    int count = 0;
    std::int16_t index[kVarRefsMax];
    std::int32_t area[kVarRefsMax];
};
int evaluate(const char* text, int category, int unit, int owner, double* value, Refs* refs, int* unresolved);

// Links (index, area) into the usingVars of each reference.
int linkRefs(int index, yrw_area_s* area, const Refs& refs);
// Removes (index, area) from the usingVars of each used variable.
void unlinkUsed(VarRecord* r, int index, yrw_area_s* area);

} // namespace varint
