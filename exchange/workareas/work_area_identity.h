// Work-area identity: 36 characters and a NUL, the local date and time
// followed by the tail of a new GUID text.
#pragma once

#include "platform/com/variant.h"

class yr_save_load;
struct yrw_area_s;
struct IUnknown;


void doc_id_clear(char* record);
char* doc_id_null(char* record);
// Fills the record with a new identity; 0, or the GUID source's failure when
// the date, the time and a process-wide counter had to stand in for it.
int doc_id_new(char* record);
void doc_id_copy(const char* source, char* target);
int doc_id_differ(const char* a, const char* b);
int doc_id_is_null(const char* record);
yr_save_load& doc_id_write(yr_save_load& stream, const char* record);
yr_save_load& doc_id_read(yr_save_load& stream, char* record);
// Tells the listeners that an identity changed; 0, or E_OUTOFMEMORY.
HRESULT doc_id_changed(const char* oldId, const char* newId, yrw_area_s* area);

// The GUID text source (36 characters and a NUL); 0 on success. Tests
// replace it to see the fallback.
using doc_id_guid_source = int (*)(char* out37);
doc_id_guid_source doc_id_set_guid_source(doc_id_guid_source source);
int doc_id_default_guid(char* out37);
// Where the change events go (the event manager unless replaced), and the
// current document's IDocument (null when there is none).
using doc_id_fire_fn = HRESULT (*)(const char* name, const VARIANT& args, IUnknown* source);
doc_id_fire_fn doc_id_set_fire(doc_id_fire_fn fire);
using doc_id_document_fn = IUnknown* (*)();
doc_id_document_fn doc_id_set_document(doc_id_document_fn document);
