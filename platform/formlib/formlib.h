// formlib: the maker's forms layer, headless. A model of named values: the
// integers that the core sets by name and scope (scope 1: the application).
#pragma once

// Sets the integer name in scope; 0, or -1 for a null or empty name.
int ui_intset1(const char* name, int value, int scope);
// Reads it into *value; 0 when set, 1 when not set (then *value is 0).
int ui_intget1(const char* name, int scope, int* value);
