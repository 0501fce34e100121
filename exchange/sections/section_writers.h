// Writers of the kernel-object sections (13 and 14), the colour set (16) and
// the lights (17) of the work-area archive. Their layouts are the ones the
// matching readers take back.
#pragma once

class yr_save_load;
struct YrColorset;
struct YrColour;
struct YrRgb;

inline constexpr int kGeomStoreFailed = 0x10032;

// Sections 13 and 14: the kernel objects attached to the entities written
// by section 4 (the block list when the entity writer filled it, else the
// objects the entity records gave ids to), then the object writer's shared
// objects. The lists are emptied and the object writer closed in every case.
int wa_write_geometry_section(yr_save_load& stream);

// Section 16: format 2 and the colour set of the current work area (or of
// the main one); format 1 alone when neither holds a set of its own (the set
// is attached by name). 1 when the factory makes no set; the writer's own
// statuses of colorsetWrite are returned without the end code.
int wa_write_colorset_section(yr_save_load& stream);
// The stored colour set; 0, 1 without a scratch document colour or material,
// 2 without a scratch RGB colour, 3 without a scratch colour, or the status
// of a failing colour record.
int colorsetWrite(yr_save_load& stream, const YrColorset& set);
// Three bytes; 1 for a missing colour.
int colorsetWriteRGB(yr_save_load& stream, const YrRgb* rgb);
// The three triples, then double, double, int, double; 1 for a missing
// colour or when no scratch RGB colour can be made.
int colorsetWriteColour(yr_save_load& stream, const YrColour* colour);

// Section 17: kind 1 for a drawing or an area without light attributes,
// else kind 4 and the light attributes.
int wa_write_lights_section(yr_save_load& stream);
