// File kinds by extension and the search of data files in the user, local
// and install folders.
#pragma once

#include <cstdio>

// Kind codes of the file-kind table (the position of the extension in the
// table; "iges" and "step" give the codes of "igs" and "stp").
constexpr unsigned YR_FK_J5 = 0;
constexpr unsigned YR_FK_IGS = 1;
constexpr unsigned YR_FK_J4 = 8;
constexpr unsigned YR_FK_DWG = 14;
constexpr unsigned YR_FK_STP = 15;
constexpr unsigned YR_FK_SF = 21;
constexpr unsigned YR_FK_NONE = 25; // no extension, or one not in the table
constexpr int YR_FK_TABLE_SIZE = 25;

// The kind of a file name from the text after its last '.' (compared
// without regard to case); YR_FK_NONE when there is none or it is unknown.
unsigned yr_file_find_ext(const char* name);
// The extension text at a table position (0 to 24), or null.
const char* yr_file_ext_text(int position);

// Searches name: a name beginning with '/', '~' or '.' is tried unchanged
// first; in debug mode the bare name (current folder) next; then the user,
// local and install folders (global text parameters 12299, 12298, 12297), in
// this order. With writable non-zero a candidate counts only when it may be
// written. 1 and the path in found (room for 260 bytes) when found, else 0
// with found untouched.
int yr_cerca_file_chk(int writable, const char* name, char* found);
int yr_cerca_file(const char* name, char* found);
// Opens name with fopen(mode) at the first place of the same search where
// that succeeds; a name beginning with '/', '~' or '.' is opened unchanged
// only. Null when nothing opened.
std::FILE* yr_cerca_fopen(const char* name, const char* mode);

// Debug mode of the search (the command line's debug option).
extern int yrDebugOption;
