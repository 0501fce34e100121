// Entities of the current work area made from kernel objects: points, 3D
// curves and surfaces, and their geometry replaced. The display of a new
// entity is posted when the work area has a display.
#pragma once

// The adders of point, curve and surface entities (yrAddPt, yrAddCv3d,
// yrAddSrf) are the geometry entity handles'.
#include "ui/display/entity_handles.h"

class ParamCv3d;
class ParamSrf;
class Pt3d;
class What;

// Entity types (the absolute value of the value mask's signed low byte).
inline constexpr int kEntPoint = 1;
inline constexpr int kEntCurve = 41;
inline constexpr int kEntSurface = 81;
inline constexpr int kEntTrimmedSurface = 85;

// The value word a new entity gets: level 0, colour 1, solid line, width 0,
// visible in every viewport.
unsigned ent_new_attributes();
// The type of an entity of the current work area; 0 when it cannot be read.
int ent_type_of(int entity);
// Stores a new curve or surface in an existing entity of the same family,
// freeing the old one; the entity takes over the object.
int entReplaceCv3d(ParamCv3d* curve, int redisplay, int entity);
int entReplaceSrf(ParamSrf* surface, int redisplay, int entity, int option);
