// The display attribute fields of an entity's value word (attribute mask):
// viewport visibility in bits 0-3, line width in bits 6-7, line type minus 1
// in bits 11-14, colour in bits 15-20, layer in bits 21-30, marker bit 31.
#pragma once

#include <cstdint>

// Unpacks layer, colour, line type (1-16) and width.
void eco3_attr_from_mask(std::int32_t mask, short* layer, short* colour, short* lineType, short* width);
// Writes the fields whose argument is not -1: layer modulo 1024, a colour
// outside 0..63 as 1, (line type - 1) modulo 16, the low 2 bits of the
// width. Every other bit stays.
void attr_mask_set_fields(std::int32_t* mask, int layer, int colour, int lineType, int width);
// Clears bit 31 and makes the entity visible in all four viewports, then
// writes the fields as attr_mask_set_fields.
void eco3_modify_mask(std::int32_t* mask, int layer, int colour, int lineType, int width);
// Rewrites a mask of the layout used before format version 900 (colour in
// bits 17-20, line type minus 1 in bits 15-16, width in bits 8-9) into the
// current one: layer and bit 31 kept, visibility 15, every other bit 0.
void attr_mask_from_old(std::int32_t* mask);
