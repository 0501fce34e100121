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
