// Form objects found by name, and the one state switch through which
// commands open, run and close forms.
#pragma once

// The form object of that name below the root of the loaded forms; a form
// not loaded yet is loaded from "uifiles/<name>.hrc" of the user's UI folder
// (UIUSER) or else of the installation. 0 when there is none.
int yr_find_oi(const char* name);
// The object of that name below parent; 0 when there is none.
int yr_find_oi_son(int parent, const char* name);
// State codes: 0 dim ("S" 2), 1 highlight ("S" 3), -1 close, -2 open,
// -3 close and empty a sheet's pages, -4 run "CB_SON" or show ("S" 1).
// Answers the forms library's error of the attribute write (0 otherwise).
int yr_ui_oi_state(int obj, int code);
int yr_ui_oi_state_by_name(const char* name, int code);
int yr_ui_set_image(int obj, int image);
