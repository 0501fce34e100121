// What the geometry entity handles need of the work-area settings, the
// drawing attributes, the sketch editor, line types, the surface display
// builders and the assembly placements, which are not built yet. The
// work-area display settings are one process-wide record until the work
// area keeps them; tests set its fields.
#pragma once

#include <string>
#include <vector>

class AssyTempEnt;
class Mot3d;
struct EntGraphAttr;

struct YrDisplaySettings {
    // Chordal tolerance of curve polylines (the first value of the current
    // display settings).
    float tolerance = 0.01f;
    // Default isoparametric line counts of new surfaces.
    short isoFirst = 5;
    short isoSecond = 5;
    // Line style of new curves in a drawing work area.
    int lineTypeFlag = 0;
    std::string lineTypeName;
    float lineTypeScale = 1.0f;
};
YrDisplaySettings& yrDisplaySettings();

// The current drawing attributes packed into an attribute mask (visibility
// 15) and the extra word (0). The current attributes are those of a new
// work area (layer 0, colour 3, line type 1, width 0) until the work area
// keeps them; tests change them here.
struct YrDrawAttrs {
    int layer = 0;
    int colour = 3;
    int lineType = 1;
    int width = 0;
};
YrDrawAttrs& yrCurrentDrawAttrs();
void ecomskatr(int* mask, int* extra);

// The sketch editor: not editing (0); the hand-over is not called then.
int skEditMode();
int skEditAddEntity(int handle);

// A polyline in a line type: a plain polyline element until line types
// exist (the pattern arguments are not used).
int ltypePolyline(const float (*points)[3], int count, const char* name, float scale, int flag);

// The surface display builders (wireframe polylines): no content yet; 0.
int srfBuildDisplay(int handle, int trimmed, int redraw);

// The placement chain of an assembly temporary in a drawing work area, one
// level per path step: motion, fixed point and scale. 0, or non-zero while
// there is no assembly layer; tests route the call through the hook.
struct PlacementLevel {
    double motion[12]; // x axis, y axis, z axis, origin (as Mot3d entries)
    double fixed[3];
    double scale;
};
int assyTempEntPlacementChain(const AssyTempEnt* entity, std::vector<PlacementLevel>& chain);
extern int (*assyTempEntPlacementChainHook)(const AssyTempEnt* entity, std::vector<PlacementLevel>& chain);
