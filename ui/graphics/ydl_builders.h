// Builders of display-list elements: each makes one element through the
// scene library's factory, gives it its data and adds it at the cursor of
// the open structure (or appends it to a named structure). A failing step
// destroys the element, so nothing half set up reaches a structure. Also
// the copy of the current element between the open structures of two work
// areas.
#pragma once

#include "scenelib/ydl.h"

#include <cstdint>
#include <string>

struct yrw_area_s;

// Adds at the cursor: 274 for null, 263 without an open structure; in
// replace mode in place of the current element (261 when there is none),
// else before the cursor, which moves past it.
int ydl_element_add(YdlElement* element);

int ydl_add_marker(const float point[3]);
int ydl_add_marker_attr(int a, int b);
int ydl_append_marker_attr(YdlStruct* s, float x, float y, float z, int a, int b);
// Counts above 512 are cut to 512.
int ydl_add_polyline(int count, const float (*points)[3]);
int ydl_add_multiline(int count, const float (*points)[3]);
int ydl_append_polyline(YdlStruct* s, int count, const float (*points)[3]);
int ydl_add_line_attr(int a, int b);
int ydl_append_line_attr(YdlStruct* s, int a, int b);
int ydl_add_tag(short tag, int value);
int ydl_append_tag(YdlStruct* s, short tag, int value);
int ydl_add_conic(const float a[3], const float b[3], const float c[3], double t0, double t1, int n);
// Kinds 1 (count polygons, sizes: each polygon's last vertex index), 2 and
// 8 (one strip or fan, sizes[0] vertices), 4 (mesh, sizes {n, m}).
// Unknown kinds give 265, a count below 1 for kinds 1, 2 and 8 gives 261.
int ydl_add_pgonset(int kind, int flags, int count, const short* sizes, const float (*vertices)[3],
                    const float (*normals)[3], const std::uint32_t* colours, const float (*texcoords)[2]);

// Text: the 48-word record, anchor, string and length; the layout error
// (text and first and last positions, -1 when none) when asked for.
struct YdlTextError {
    std::string text;
    int first = -1;
    int last = -1;
};
int ydl_add_text(const int record[48], const float anchor[3], const char* string, int length,
                 YdlTextError* error = nullptr);
int ydl_text_box(const int record[48], const float anchor[3], const char* string, int length, float box[6],
                 YdlTextError* error = nullptr);
int ydl_text_check(const int record[48], const float anchor[3], const char* string, int length,
                   YdlTextError* error = nullptr);
constexpr int YDL_TEXT_MAX = 4095;

// Instances of entity structures of the current work area (the structure
// is made first when the entity has none); 260 for an unknown entity.
int ydl_add_entity_ref(int handle);
int ydl_add_entity_ref_index(int index, float box[6]);
int ydl_add_instance(int handle, const float matrix[12]);
int ydl_add_instance_index(int index, const float matrix[12], float box[6]);
// An instance of the structure a component path reaches: code 4 with the
// matrix, 11 without. 1 when the path reaches none, 274 when the instance
// cannot be made or added.
int ydl_add_component_instance(const int* path, int count, const float matrix[12]);
// Instances of another work area's scene container (16 with a matrix, 5
// without) and of an entity structure there (17).
int ydl_add_warea_instance(yrw_area_s* area, const float matrix[12]);
int ydl_add_warea_display(yrw_area_s* area);
int ydl_add_warea_entity_instance(yrw_area_s* area, int handle, const float matrix[12]);

// Copies the current element of the source work area's open structure to
// the cursor of the destination's. Entity handles of instances go through
// map when given. 261 with no current element, 265 for a kind that cannot
// be copied (nothing added).
using YdlHandleMap = int (*)(int handle, void* user);
int ydl_element_copy(yrw_area_s* source, yrw_area_s* destination, YdlHandleMap map, void* user);
