// Geometry-stream files (kind gkd): the loose geometry of the current work
// area with an attribute text beside each object.
#pragma once

#include "platform/xchglib/gkd.h"

inline constexpr int kGkdCannotWrite = 65586;
inline constexpr int kGkdCannotRead = 65587;

struct yr_gkd_options {
    int toNurbs = 0;     // CONVNURBS
    int placed = 0;      // ASCIIOUT
    int visibleOnly = 1; // VISIBLE_CNV
    int arcsToNurbs = 0; // NOARC_CNV
    int checkLoops = 0;  // CHKGKDLOOP
    int wrap = 0;        // GKDWRAP
    double tolerance = 0.001; // CNVSRF_TOL
};

// The options from the global parameters (defaults where a parameter cannot be read).
yr_gkd_options yr_gkd_read_options();

// Adds the file's objects to the current work area; 0, or 65587 when the
// file cannot be opened or is damaged (nothing added then).
int yr_gkd_load(const char* path);
// Writes the current work area's geometry; 0, or 65586 when the file cannot
// be written or a conversion failed (no file is left then).
int yr_gkd_save(const char* path);
int yr_gkd_save_with(const char* path, const yr_gkd_options& options);
// Gathers the objects and texts of the current work area; false when a
// conversion failed.
bool yr_gkd_collect(const yr_gkd_options& options, const float matrix[12], PList<const Zoda*>& objects,
                    PList<Zoda*>& created, PList<YrString*>& texts);
