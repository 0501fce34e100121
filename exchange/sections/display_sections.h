// Sections 16 and 17 of the work-area archive (the colour set and the
// lights of a work area) and section 240 (image objects), with the colour
// set and light services they fill.
#pragma once

#include <memory>
#include <string>
#include <vector>

class yr_save_load;
class IGfxLighting;
struct yrw_area_s;

// ---- the colour set ------------------------------------------------------------------
struct YrRgb {
    unsigned char r = 0, g = 0, b = 0;
};
// A colour record: three colours, two doubles, an int and a double.
struct YrColour {
    YrRgb c[3];
    double d1 = 0, d2 = 0;
    int i = 0;
    double d3 = 0;
};
struct YrMaterial {
    std::string name;
    double value = 0;
};
struct YrDocColour {
    YrColour colour;
    YrMaterial material;
};
inline constexpr int kYrStandardColours = 16;
struct YrColorset {
    std::string name;
    std::vector<YrDocColour> documentColours;
    YrRgb special[2];
    int value = 0;
    std::vector<YrColour> standard = std::vector<YrColour>(kYrStandardColours);
};

// The colour-set factory: each maker answers null when it cannot make the
// object (tests switch a maker off).
struct YrColorsetFactory {
    YrColorset* (*makeSet)();
    YrDocColour* (*makeDocColour)();
    YrMaterial* (*makeMaterial)();
    YrRgb* (*makeRgb)(unsigned char r, unsigned char g, unsigned char b);
    YrColour* (*makeColour)();
};
YrColorsetFactory& colorSetFactory();
void colorSetFactoryReset();

// The colour set of a work area: its own entry (null when none) and the
// name of the set attached by name.
YrColorset* colorSetOfArea(yrw_area_s* area);
const std::string& colorSetNameOfArea(yrw_area_s* area);
void colorSetEnsureArea(yrw_area_s* area);
void colorSetRemoveArea(yrw_area_s* area);
int colorSetApplyArea(yrw_area_s* area, const YrColorset& set);
int colorSetAttachByName(yrw_area_s* area, const char* name);

int wa_read_colorset(yr_save_load& s, int format, YrColorset& set);
int wa_read_colorset_section(yr_save_load& s);

// ---- lights ----------------------------------------------------------------------------
void lights_reset_defaults(IGfxLighting* lighting);
IGfxLighting* lights_create_defaults();
void lights_destroy(IGfxLighting* lighting);

int wa_read_old_lights(yr_save_load& s, int kind, IGfxLighting* lighting);
int wa_read_lights_section(yr_save_load& s, int nested);
// The lighting of a work area's view settings (null when it has none).
IGfxLighting* wa_area_lighting(yrw_area_s* area);

// ---- images -----------------------------------------------------------------------------
// Section 240; the switch "IMGS_LOAD" decides whether it is read.
int wa_read_images_section(yr_save_load& s);
extern int (*wa_images_load_switch)();
