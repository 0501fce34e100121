// The graphic-attribute record of surface entities and the current record
// of the work area that new surfaces take; entity tolerances.
#pragma once

#include <cstdint>

class Box3d;

struct EntGraphAttr {
    std::int16_t display1;
    std::int16_t display2;
    std::int16_t isoFirst;
    std::int16_t isoSecond;
    std::int16_t setting[5];
    std::int16_t marker; // 0 taken from the work area, -1 written to an entity
    float tolerance1;
    float tolerance2;
    float toleranceWord;
};
static_assert(sizeof(EntGraphAttr) == 32);
constexpr int ENT_GRAPH_ATTR_UNTRIMMED = 28;

// The current values (marker 0). Until the work area keeps its attribute
// state, one process-wide record serves.
void getCurrentGraphAttr(EntGraphAttr* record);
void setCurrentGraphAttr(const EntGraphAttr* record);
// 0, or 1 when the entity's record cannot be read; an untrimmed surface's
// tolerance word is the current one.
int entReadGraphAttr(int handle, EntGraphAttr* record);
// 32 bytes for a trimmed surface, else 28, with marker -1.
int entWriteGraphAttr(int handle, const EntGraphAttr* record);
// 1 when every field but the marker is equal.
int graphAttrEqual(const EntGraphAttr* a, const EntGraphAttr* b);
// value times (1 + the largest absolute coordinate of the two corners).
double boxRelTolerance(const Box3d& box, double value);

// 0 and the record every face of the entity's body carries, or 1 when the
// entity has no body, a face's record cannot be read or two faces differ
// (faces whose surface type cannot be read are skipped). out starts as the
// current record.
int commonFaceGraphAttr(int handle, EntGraphAttr* out);

// The tessellation settings of the exchange writers and readers.
struct TessSettings {
    std::int16_t setting[5];
    std::int16_t marker;
    float value1;
    float value2;
};
static_assert(sizeof(TessSettings) == 20);
// From the global parameters, each one that cannot be read taking its
// default (0, 2, 1, 25, 25; 0.15 and 0.15); marker -1. 0.
int readTessDefaults(TessSettings* settings);
// From the same parameters without defaults (a parameter that cannot be
// read leaves 0); marker 0. 0.
int readTessParams(TessSettings* settings);

// A point, curve or surface whose error is not above value gets value as
// its error; other types are left alone. 0, or 1 when the type cannot be
// read.
int raiseEntityTolerance(int handle, double value);
// The error of a point, curve or surface; of a profile (161) its first
// member curve's; 0 for 151; else boxRelTolerance of the display box with
// the base relative tolerance. 0 when nothing can be read.
double entityTolerance(int handle);
