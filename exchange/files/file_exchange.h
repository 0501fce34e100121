// Load and save of the current work area by file kind.
#pragma once

#include "exchange/seams/file_neighbours.h"

// Completes name with the CDIRD folder and the native extension of the
// current area's kind when they are missing. 0, or 1 when the name (or the
// completed name) does not fit in 259 characters.
int yrw_complete_name(const char* name, char out[260]);

int yrw_save_by_kind(const char* path);
int yrw_save_native(const char* path);
int yrw_area_save(const char* path);
// The journal's mapping of a path (code 3 load, 8 save): while recording or
// playing with mapping on, the bag maps the path (playing replaces it) and
// mapping is switched off. Returns the state read at the start.
int yrw_map_journal_path(char* path, int code);
int yrw_save_map_journal_path(char* path);
void yrw_allow_srep_save();
int yrw_srep_save_allowed();

using kvtrad_entry = int (*)(int argc, const char** argv);
using kvpmx_entry = int (*)(int argc, const char** argv, void* out);
kvtrad_entry kvtrad_bind();
kvpmx_entry kvpmx_bind();

int yrw_load_by_kind(const char* path);
int yrw_wa_load(const char* path);
int yrw_wa_read(const char* path, const yrw_load_options* options);
int yrw_area_read(const char* path, const yrw_load_options* options);
int yrw_area_load(const char* path);
int yrw_load_map_journal_path(char* path);
// Load options from the SCALED_LOAD parameter; false when none apply.
bool yrw_load_options_from_param(yrw_load_options* out);
int yrw_load_depth();

// Work-area creation in the current document (orphan areas until the
// document side files them).
int yrw_area_new(int kind, struct yrw_area_s** out);
int yrw_area_create(int kind, struct yrw_area_s** out);
int yrw_area_create_like(struct yrw_area_s* area, struct yrw_area_s** out);
