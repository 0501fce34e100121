// The display-list cursor of the current work area: the structure open for
// reading or rebuilding, the element index, the flags the entity database
// reads at close, the display-font slots; the readers of the current
// element; the global replace, touch and second display switches.
#pragma once

#include "scenelib/ydl.h"

class IYdlStruct;

#include <cstdint>

struct EdbStruct;
struct yrw_area_s;

// Status codes of the display-list functions.
enum : int {
    YDL_ERR_NOT_OPEN_READ = 257, // no open structure (readers)
    YDL_ERR_NO_TARGET = 260,     // no entity owner, or a null structure
    YDL_ERR_INDEX = 261,         // no current element, or an index out of range
    YDL_ERR_OPEN = 262,          // a structure is already open
    YDL_ERR_NOTHING_OPEN = 263,
    YDL_ERR_TYPE = 265,          // the current element has another type
    YDL_ERR_TEXT_LENGTH = 267,
    YDL_ERR_FONT_SLOT = 268,
    YDL_ERR_NO_TEXT = 272,
    YDL_ERR_NULL = 274,          // a null element, or no open structure (transforms)
    YDL_ERR_TEXT_LAYOUT = 276,
};

// The cursor state of one work area.
struct YdlCursor {
    int fonts[16] = {};
    int index = 0;
    short open = 0;
    short building = 0;
    short modified = 0;
    IYdlStruct* openDisplay = nullptr; // the record's display, one reference
    YdlStruct* openStruct = nullptr;   // its engine structure, one reference
    ~YdlCursor();
    void releaseOpen();
};

// The cursor of the current work area, made on first use; null without an
// entity database.
YdlCursor* ydlCursor();
// The cursor of a work area's database, made on first use; null without one.
YdlCursor* ydlCursorOf(yrw_area_s* area);

// Reset when a work area is created or cleared.
void ydl_state_reset();
// The start-up reset of the switches: touch 1, second 1, replace 0.
void ydl_startup_reset();

int ydl_str_erase();
int ydl_element_set_index(int index);
int ydl_element_next();
int ydl_element_inq_index(int* index);
int ydl_element_delete();
int ydl_element_get_type(int* type);
void ydl_set_replace_mode(int flag);
int ydl_inq_replace_mode();
int ydl_set_touch(int flag);
int ydl_inq_touch(int* flag);
int ydl_set_second_display(int flag);
int ydl_inq_second_display(int* flag);
int ydl_str_transform(const float m[12]);
int ydl_elements_transform(const float m[12], int from, int to);
int ydl_instance_set_transform(int index, const float m[12]);

// ---- readers of the current element ----
// capacity: the points the caller's array holds; 261 when the element has
// more (nothing written).
int ydl_get_polyline(short* count, float (*points)[3], int capacity);
int ydl_get_multiline(short* count, float (*points)[3], int capacity);
int ydl_get_marker(float point[3]);
int ydl_get_marker_attr(short* a, short* b);
int ydl_get_line_attr(int* a, int* b);
int ydl_get_tag(short* tag, int* value);
int ydl_get_instance(int* handle, float matrix[12]);
int ydl_get_inst(int* index, float matrix[12]);
int ydl_get_d_instance(int* handle);
int ydl_get_d_inst(int* index);
int ydl_get_d_warea_instance(yrw_area_s** area);
int ydl_get_warea_instance(yrw_area_s** area, float matrix[12]);
int ydl_get_warea_str_instance(yrw_area_s** area, int* handle, float matrix[12]);
int ydl_get_warea_str_inst(yrw_area_s** area, int* index, float matrix[12]);
// Arrays allocated with new[] (the caller deletes them); colours and
// texture coordinates only when the flags ask for them, normals when the
// set has any.
int ydl_get_pgonset(int ignored, char* kind, char* flags, short* count, short** sizes, float (**vertices)[3],
                    float (**normals)[3], std::uint32_t** colours, char** extra, float (**texcoords)[2],
                    short* vertexCount);
int ydl_get_conic_polyline(float (*points)[3], int n, int* out);
int ydl_get_conic_data(float a[3], float b[3], float c[3], double* t0, double* t1, int* n);
// record (48 words), anchor, string (length in: its buffer size, out: the
// characters written) and box, each optional.
int ydl_get_text_ex(int* record, float anchor[3], char* string, int* length, float box[6]);
// Record, anchor and characters of the text (string: a buffer of
// YDL_TEXT_BUFFER characters), then its strokes as segments into points
// (capacity points at most): words 30-41 get the plane it was laid out in,
// word 42 the point count, word 44 the font's aspect ratio (a float, 1 when
// it is zero), and half-word 53 the display-font slot holding the font when
// half-word 52 is not negative and one does. The break's status.
constexpr int YDL_TEXT_BUFFER = 4096;
int ydl_get_text(int record[48], float (*points)[3], int capacity, char* string);
// The current text element broken into one stroke polyline per character.
int ydlBreakText(text_polyline& out);

// ---- display fonts ----
int ydl_currFontNum(int slot);
// The outlines of a character of the font in a display-font slot: 261 for
// a slot outside 1-16 or an empty one.
int ydl_get_char(int slot, int character, int* outlines, int* handle);
int ydl_load_font(const char* name, int fontNumber, short* slot, int* status);

// The current element of the open structure, after the reader checks
// (index, open structure, element, type); 0 or the status.
int ydlCurrentElement(int type, YdlElement** element);
