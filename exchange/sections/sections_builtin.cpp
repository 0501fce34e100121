// The sections built in this folder, as entries of the archive's section
// tables.
#include "exchange/sections/display_sections.h"
#include "exchange/sections/entity_section.h"
#include "exchange/sections/geometry_section.h"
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
    readers[4] = readEntities;
    writers[4] = writeEntities;
    readers[13] = readGeometry;
    readers[16] = readColours;
    readers[17] = readLights;
    readers[240] = readImages;
}
