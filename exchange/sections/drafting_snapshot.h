// The drafting settings snapshot stored after drafting symbols, 2D sections
// and dimensions: the settings of the work area that the entity is drawn
// with, written in the current layout and read back in any layout.
#pragma once

#include <string>

class yr_save_load;

// Writes the snapshot of the current work area's settings for an entity
// type; the stream's error word.
int wa_write_drafting_snapshot(yr_save_load& stream, int type);
// Reads a snapshot into the current work area's settings; the stream's
// error word (0x1002E for an older dimension layout this program does not
// read). scale: the load scale or null.
int wa_read_drafting_snapshot(yr_save_load& stream, int type, const double* scale);

// The two dimension texts of the drafting settings that no settings record
// stores: the one kept for type 121 and the general one.
std::string& wa_dimension_text(int type);

// The slot (1 to 16) of a font in the text settings, putting it into the
// first free slot when it is in none; the slot becomes the current one.
int font_slot_of(int font);

bool wa_is_dimension_type(int type);
