// Accessor sets of the group, drawing-view, drafting-symbol and
// section-line kinds, and their installation in the entity-parameter
// dispatch.
#pragma once

// Installs the accessor sets of groups (202), drafting symbols (197) and
// section lines (198).
void yrp_register_group_kind();
void yrp_register_drafting_kinds();

// The view functions a view group routes its codes to (always n = 1).
int yrp_view_get_ivals(int handle, int n, const int* codes, int* values, int* statuses);
int yrp_view_get_dvals(int handle, int n, const int* codes, double* values, int* statuses);
int yrp_view_get_tvals(int handle, int n, const int* codes, const int* lengths, char** buffers, int* statuses);
int yrp_view_set_ivals(int handle, int n, const int* codes, const int* values);
int yrp_view_set_dvals(int handle, int n, const int* codes, const double* values);
int yrp_view_set_tvals(int handle, int n, const int* codes, const char* const* values);
