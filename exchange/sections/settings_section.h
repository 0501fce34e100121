// Section 2 of the work-area archive: the settings records of the current
// work area, each opened by its record code (89 to 98) and, except 98,
// closed by 99. The readers follow the format version of the current work
// area's header and fill in what older archives did not store.
#pragma once

#include "model/storage/settings_records.h"

class yr_save_load;
struct GUID;

// Optional blocks that change the layout of records 90 and 91.
extern const GUID kWsFeature1, kWsFeature2, kWsFeature3; // record 91
extern const GUID kWsFeatureA, kWsFeatureB, kWsFeatureC, kWsFeatureD; // record 90

// Record codes.
enum : int {
    kWsRec89 = 89, kWsRec90 = 90, kWsRec91 = 91, kWsRec92 = 92, kWsRec93 = 93,
    kWsRecSeek = 94, kWsRec95 = 95, kWsRec96 = 96, kWsRec97 = 97, kWsRec98 = 98, kWsRecEnd = 99,
};

// Status of an unknown record code or a bad stored value.
inline constexpr int kWsBadRecord = 0x1002E;

// Section 2 of the current work area (reduced: records 92, 93 and 98
// only); the stream's error word.
int wa_write_settings_section(yr_save_load& stream, int reduced);
// Reads section 2 after its code, up to and including 254, into the current
// work area; 0, the stream's error word, or 0x1002E.
int wa_read_settings_section(yr_save_load& stream);

// The record writers (current layout); each returns the stream.
yr_save_load& wsWriteRec89(yr_save_load& s, WsRecord89& r);
yr_save_load& wsWriteRec90(yr_save_load& s, WsViewRecord& r);
yr_save_load& wsWriteRec91(yr_save_load& s, WsRecord91& r);
yr_save_load& wsWriteRec92(yr_save_load& s, WsTextRecord& r);
yr_save_load& wsWriteRec93(yr_save_load& s, WsUnitRecord& r);
yr_save_load& wsWriteRec95(yr_save_load& s, WsDraftingRecord& r);
yr_save_load& wsWriteRec96(yr_save_load& s, WsSketchRecord& r);
yr_save_load& wsWriteRec97Entry(yr_save_load& s, WsNamedEntry& r);
yr_save_load& wsWriteRec98(yr_save_load& s, WsRecord98& r);

// The record readers; errors go to the stream's error word.
yr_save_load& wa_read_view_settings(yr_save_load& s, WsViewRecord& r);
yr_save_load& wa_read_unit_settings(yr_save_load& s, WsUnitRecord& r);
yr_save_load& wa_read_record91(yr_save_load& s, WsRecord91& r);
yr_save_load& wa_read_text_settings(yr_save_load& s, WsTextRecord& r);
yr_save_load& wa_read_drafting_settings(yr_save_load& s, WsDraftingRecord& r);
yr_save_load& wa_read_record89(yr_save_load& s, WsRecord89& r);
yr_save_load& wa_read_sketch_settings(yr_save_load& s, WsSketchRecord& r);
yr_save_load& wa_read_named_entry(yr_save_load& s, WsNamedEntry& r);
yr_save_load& wa_read_record98(yr_save_load& s, WsRecord98& r);

// Copies every record of source into target through a memory stream; 0 or
// the error met (target untouched when the measuring pass fails).
int wa_copy_settings(WaSettingsRecords& source, WaSettingsRecords& target);
// Multiplies the lengths of the current work area's drafting and text
// settings, and of its views, by factor.
void wa_scale_settings_lengths(double factor);
void wa_scale_grid_settings(double factor);

// The layout the record writers write (the current format version unless
// set, for fixtures of older archives); returns the previous one.
int wa_settings_write_version(int version);

// The last unit index read (process-wide); tests reset it.
int wa_last_unit_index();
void wa_set_last_unit_index(int index);
// The report of a stored unit index out of range (tests count it).
extern void (*wa_report_unit_forced)();
// The focal length the view reader derived last (the parameter
// "FOCAL_LENGTH"); 0 before the first view record.
double wa_last_focal_length();

// Fills the built-in entries of the section tables (arrays by code,
// 256 entries) with the sections built here.
struct apf_read_args;
void wa_sections_builtin(int (**readers)(yr_save_load&, const apf_read_args&),
                         int (**writers)(yr_save_load&, int, int));
