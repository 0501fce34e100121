// The attribute-mask operations of the view layer: packing a new mask,
// the visibility of one view, the current drawing attributes, and a user's
// attribute changes applied to one entity. The field layout and the other
// operations live with the entity database (model/edb/attr_mask.h).
#pragma once

#include "model/edb/attr_mask.h"

#include <cstdint>

// Visibility 15 and the four fields by the write rules; every other bit 0.
std::int32_t attr_mask_pack(int layer, int colour, int lineType, int width);
// Sets bit view-1 (view 1-4) and clears the rest of the low byte.
void attr_mask_set_view(std::int32_t* mask, int view);
// The current drawing attributes packed as a new mask; extra = 0.
void ecomskatr(std::int32_t* mask, std::int32_t* extra);

// Five 16-bit fields: layer, colour, line type, pen, line width.
struct EntAttrFields {
    short layer, colour, lineType, pen, width;
};
// Sets each attribute whose field of which is non-zero from values.
void ent_apply_attr_changes(int handle, const EntAttrFields& which, const EntAttrFields& values);
