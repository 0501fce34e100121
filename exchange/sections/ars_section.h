// Section 8 of the work-area archive: the local reference systems (ARS
// records with their supports) of a work area, and the reference-system
// state the reader fills.
#pragma once

#include "history/parameters/hpar_ref.h"
#include "history/parameters/hsmart_ptr.h"

#include <memory>
#include <utility>
#include <vector>

class yr_save_load;
struct yrw_area_s;

// One support of a reference system: a reference (kinds 1-3 and 10-13), an
// integer (4), a point (6, 9: three doubles), a placement (7: twelve
// doubles) or a float (8).
struct ArsSupport {
    short kind = 0;
    short second = 0;
    HSmartPtr<HParRef> ref;
    int integer = 0;
    float value = 0;
    std::vector<double> block;
};

struct ArsRecord {
    unsigned short creationType = 0, second = 0, groupId = 0, level = 0;
    ArsRecord* parent = nullptr;
    std::unique_ptr<ArsSupport> supports[3];
    short displayFlags = 0;
    float four[4] = {};
};

// The reference systems of a work area: the records (owned), the current
// one, the last group id and the group map (group id to its deepest record,
// in the order the groups were entered).
struct ArsState {
    std::vector<std::unique_ptr<ArsRecord>> records;
    ArsRecord* current = nullptr;
    int lastGroup = -1;
    std::vector<std::pair<int, ArsRecord*>> groups;

    ArsRecord* group(int id) const;
    void setGroup(int id, ArsRecord* record);
};
ArsState& arsStateOf(yrw_area_s* area);
void arsStateRemoveArea(yrw_area_s* area);

// What the reader asks of the reference-system model; the model installs
// its own. Tests replace them.
struct ArsServices {
    // Removes every reference system: no current one, last group -1, map empty.
    void (*clearAll)(ArsState& state);
    // Creates the absolute reference system and makes it current; 0 or a
    // code (the default answers 1: the model is not there to make one).
    int (*reset)(ArsState& state);
    // Replaces an item-reference support of an older archive by the
    // reference its history item designates (the default leaves it).
    void (*convertSupport)(ArsRecord& record, int index);
};
ArsServices& arsServices();
void arsServicesReset();

inline constexpr int kArsMaxParents = 64;
inline constexpr int kArsWrongSupport = 6000;

// Readers. The section returns the stream's error word, 0x1002E for a
// missing end code or parents nested deeper than kArsMaxParents, else 0.
int wa_read_ars_section(yr_save_load& stream);
int wa_read_ars_record(yr_save_load& stream, ArsRecord& record, int depth = 0);
int wa_read_ars_support(yr_save_load& stream, ArsSupport& support);
// Two 16-bit unsigned values.
int wa_read_ars_ref_pair(yr_save_load& stream, unsigned short pair[2]);

// For archives below format 900, after loading: hands the item-reference
// supports of every record of every group (parent chains included) to the
// support conversion: creation types 4, 13 and 16 their second support, 5
// all three, 7, 11 and 18 their first. Nothing for newer archives.
void wa_fix_old_ars_supports();

// Writers: the section, one record (its parents first) and one support; a
// support whose value is not of its kind sets the error word to 6000.
int wa_write_ars_section(yr_save_load& stream);
yr_save_load& arsWriteRecord(yr_save_load& stream, const ArsRecord& record, int depth = 0);
yr_save_load& arsWriteSupport(yr_save_load& stream, const ArsSupport& support);
