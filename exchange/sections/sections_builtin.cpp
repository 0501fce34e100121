// The sections built in this folder, as entries of the archive's section
// tables.
#include "exchange/seams/work_area_neighbours.h"
#include "exchange/sections/ars_section.h"
#include "exchange/sections/display_sections.h"
#include "exchange/sections/entity_section.h"
#include "exchange/sections/geometry_section.h"
#include "exchange/sections/level_section.h"
#include "exchange/sections/obsolete_section.h"
#include "exchange/sections/properties_section.h"
#include "exchange/sections/vars_section.h"
#include "exchange/sections/section_writers.h"
#include "exchange/sections/settings_section.h"
#include "exchange/storage/warea_archive.h"

namespace {

int readSettings(yr_save_load& s, const apf_read_args&)
{
    return wa_read_settings_section(s);
}

int writeSettings(yr_save_load& s, int, int reduced)
{
    return wa_write_settings_section(s, reduced);
}

int readLevels(yr_save_load& s, const apf_read_args&)
{
    return wa_read_levels_section(s);
}

int writeLevels(yr_save_load& s, int, int)
{
    return wa_write_levels_section(s);
}

int readProperties(yr_save_load& s, const apf_read_args&)
{
    return wa_read_props_section(s);
}

int writeProperties(yr_save_load& s, int, int)
{
    return wa_write_props_section(s);
}

int skipObsolete(yr_save_load& s, const apf_read_args&)
{
    return wa_skip_section(s);
}

int readVariables(yr_save_load& s, const apf_read_args&)
{
    return wa_read_vars_section(s);
}

int writeVariables(yr_save_load& s, int, int)
{
    return wa_write_vars_section(s);
}

int readReferenceSystems(yr_save_load& s, const apf_read_args&)
{
    return wa_read_ars_section(s);
}

int writeReferenceSystems(yr_save_load& s, int, int)
{
    return wa_write_ars_section(s);
}

int readEntities(yr_save_load& s, const apf_read_args&)
{
    return wa_read_entity_section(s);
}

int writeEntities(yr_save_load& s, int, int)
{
    return wa_write_entity_section(s);
}

int readGeometry(yr_save_load& s, const apf_read_args&)
{
    return wa_read_geometry_section(s);
}

int writeGeometry(yr_save_load& s, int, int)
{
    return wa_write_geometry_section(s);
}

int writeColours(yr_save_load& s, int, int)
{
    return wa_write_colorset_section(s);
}

int writeLights(yr_save_load& s, int, int)
{
    return wa_write_lights_section(s);
}

int readColours(yr_save_load& s, const apf_read_args&)
{
    return wa_read_colorset_section(s);
}

int readLights(yr_save_load& s, const apf_read_args& args)
{
    return wa_read_lights_section(s, args.nested);
}

int readImages(yr_save_load& s, const apf_read_args&)
{
    return wa_read_images_section(s);
}

} // namespace

void wa_sections_builtin(int (**readers)(yr_save_load&, const apf_read_args&),
                         int (**writers)(yr_save_load&, int, int))
{
    readers[2] = readSettings;
    writers[2] = writeSettings;
    readers[3] = readLevels;
    writers[3] = writeLevels;
    readers[4] = readEntities;
    writers[4] = writeEntities;
    readers[5] = readProperties;
    writers[5] = writeProperties;
    readers[8] = readReferenceSystems;
    writers[8] = writeReferenceSystems;
    readers[9] = readVariables;
    writers[9] = writeVariables;
    readers[11] = skipObsolete;
    readers[13] = readGeometry;
    writers[13] = writeGeometry;
    readers[16] = readColours;
    writers[16] = writeColours;
    readers[17] = readLights;
    writers[17] = writeLights;
    readers[240] = readImages;
}

void yrw_colour_set_forget(yrw_area_s* area)
{
    colorSetRemoveArea(area);
    levelRecordRemoveArea(area);
    arsStateRemoveArea(area);
    propStoreRemoveArea(area);
}
