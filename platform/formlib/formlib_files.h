// formlib: searches by start object and form files.
#pragma once

// The first object below start (its whole sub-tree) that matches query, or
// 0. Modes 4 (child search) and 5 (search by name) both search the sub-tree.
// A value in single quotes ("N='name'") is compared without the quotes;
// "NAME=" stands for "N=".
// *error (when given) is set to 0 when found, 1 when not, -1 for a bad
// argument.
int ui_select(int start, int mode, const char* query, int* error);

// Loads a form file and answers its top object (0 on failure, with *error
// non-zero). The file holds one object per line, "name type" followed by
// "attribute=value" words; two leading blanks per level nest an object below
// the one above it. One top-level object is answered itself; several are put
// below one object of type "FILE". The answered object's integer "#" is the
// number of top-level objects of the file.
int ui_load(int mode, const char* path, const char* options, int* error);
