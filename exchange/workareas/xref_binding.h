// The binding of the cross-reference helper "Q8XReferenceManager.XReferenceHelper"
// to the work areas: one helper per top work area, shared by its sub-areas
// through placeholder members, saved and loaded with each work area.
#pragma once

#include "platform/com/com_types.h"
#include "platform/com/unknown.h"

struct IStorage;
struct IUnknown;
struct yrw_area_s;
struct IXReferenceHelper;
struct IXReference;

// The helper of the top work area (created and kept there on first use); one
// reference in out, nothing when it cannot be made.
void xref_get_helper(IXReferenceHelper** out);
// The helper of area, else the top one (kept in area as well).
void xref_area_helper(yrw_area_s* area, IXReferenceHelper** out);
// Loads the helper's state from storage; the loader becomes area's helper member.
long xref_helper_load(yrw_area_s* area, IStorage* storage);
// Replaces a loader kept in area (the top work area for null) by the helper it stands for.
void xref_helper_resolve(yrw_area_s* area);
// Saves the helper's state into storage; 1 when area has no helper.
long xref_helper_save(yrw_area_s* area, IStorage* storage);
// Finds a cross reference by its persisted identifier.
bool xref_find_by_id(yrw_area_s* area, int id, IXReference** out);
// Makes the reference with that identifier area's current one; false below 1000.
bool xref_select_by_id(yrw_area_s* area, int id);
// Adds a reference item below the parent text (kind 3 parent, kind 1 item).
void xref_add(yrw_area_s* area, const char* parent, const char* item, IXReference** out);
// Adds a file below its folder (kind 1); the texture form uses kind 2.
void xref_add_file(yrw_area_s* area, const char* path, IXReference** out);
void xref_add_texture_file(yrw_area_s* area, const char* path, IXReference** out);
// Passes text to area's current cross reference.
void xref_set_text(yrw_area_s* area, const char* text);
// Searches a path text for area's current cross reference (its name as a
// component between the separators "/\"): the position the search gives,
// -1 when there is no current reference or the search fails.
int xref_find_path(yrw_area_s* area, const char* text);
// The same from a start position; rest receives text advanced by the
// position the search reports, also on failure (kept inside text).
int xref_find_path_from(yrw_area_s* area, const char* text, int start, const char** rest);
// Diagnostic dumps to the standard output: the current reference's path
// ("\" added when not empty) and name, or those of one of its sub-items;
// every sub-item from the last to the first; the helper's set.
void xref_print_current(yrw_area_s* area);
void xref_print_current_item(yrw_area_s* area, int index);
void xref_print_all(yrw_area_s* area);
void xref_print_helper_set(yrw_area_s* area);
// The state of a reference object, and of area's current one (1 when none).
int xref_object_state(IXReference* object);
int xref_area_state(yrw_area_s* area);
// Releases the current reference and the helper of area; 0.
int xref_area_release(yrw_area_s* area);

// Puts the inert placeholder helper in area's helper member for its lifetime.
class XrefPlaceholderScope {
public:
    explicit XrefPlaceholderScope(yrw_area_s* area);
    ~XrefPlaceholderScope();
    XrefPlaceholderScope(const XrefPlaceholderScope&) = delete;
    XrefPlaceholderScope& operator=(const XrefPlaceholderScope&) = delete;

private:
    yrw_area_s* area_;
    IUnknown* saved_;
};
// The inert placeholder (answers every interface with itself, never counts).
IUnknown* xref_fake_helper();

// The run-time value sink of the helpers (one per process, made on first
// need): it answers the helpers' questions for environment values (base
// library) and parameter values ("EP_CUR_PATH": the folder of CUR_FILE).
struct IRuntimeEnvAndEPvalue : IUnknown {
    virtual HRESULT Connect(IUnknown* helper) = 0; // 3: advises the helper's events
    virtual HRESULT GetCookie(unsigned* cookie) = 0; // 4

protected:
    ~IRuntimeEnvAndEPvalue() = default;
};
KV_DEFINE_IID(IRuntimeEnvAndEPvalue, "{D93E1677-B5F4-414A-9585-454887684A97}");

// The process's sink (one reference in out); E_POINTER for null out.
HRESULT runtime_env_object(IRuntimeEnvAndEPvalue** out);
