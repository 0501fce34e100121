// Services the curve, surface and point objects call in subsystems that are
// not built yet: the history touch of generic curve and surface items, the
// lofting operation, the corner check and Coons construction of bounded
// surfaces, and the tessellation service. Each body answers the failure or
// "none" its owner documents; nothing is created.
#pragma once

#include <vector>

class ParamSrf;
class ParamCv3d;

// The answer every seam below gives for "the service is not available".
inline constexpr int kGeomServiceAbsent = 10001;

// When the entity is the result of a generic curve or surface history item
// (types 1021, 1022), records that item for undo and queues it for update.
// No such item exists yet: nothing happens.
void histTouchGeomItem(int handle);

// The lofting operation of the history layer: a parameter block of a type,
// curve sets filled in order, one run step.
class LoftedOp {
public:
    explicit LoftedOp(int blockType) : blockType_(blockType) {}
    // Adds a curve entity to the first (set 0) or second (set 1) set; 0 or
    // an error code.
    int addCurve(int set, int handle);
    // Sets the flag of an element of a set.
    void setFlag(int set, int index, int value);
    void setWeights(double first, double second) { weights_[0] = first, weights_[1] = second; }
    void setValue(double value) { value_ = value; }
    void setMode(int mode) { mode_ = mode; }
    void setSupport(int handle) { support_ = handle; }
    // Runs the operation; 0 and the created surface entity, or its failure.
    int run(int a, int b, int c, int* created);
    int blockType() const { return blockType_; }
    const std::vector<int>& curves(int set) const { return sets_[set & 1]; }

private:
    int blockType_;
    std::vector<int> sets_[2];
    std::vector<int> flags_[2];
    double weights_[2] = {1.0, 1.0};
    double value_ = 0.0;
    int mode_ = 0;
    int support_ = 0;
};

// Checks at the corners that the supports of adjacent sides agree; 0 or an
// error code.
int boundaryTangentsCheck(int sides, const int* supports, const int* loops, int* senses);

// Builds a Coons surface through the side curves (tangent to the supports
// where given) and adds it as a surface entity; the new handle, 0 on failure.
int coonsFromBoundary(int sides, ParamCv3d* const* curves, const int* supports, const int* senses);

// A fresh tessellation of a surface with the entity's settings: triangle
// count and per-vertex positions, normals and raw (u, v) parameters; 0 or
// an error code.
int srfTessellate(const ParamSrf* surface, int handle, int& triangles, std::vector<float>& points,
                  std::vector<float>& normals, std::vector<float>& parameters);

// The number of live items a history item references; 0 when none (the
// history's parent counting is not built yet).
int HistCountLiveParents(int item);

// The cells bounding a cell (bounds) or bounded by it (stars), read with
// the degenerate-cell flag on; 0 or an error code. No topology store is
// built yet: every cell list read fails.
int EclCollectCells(int cell, int bounds, std::vector<int>& cells);

// The area service of the entity database: area and centroid of surface
// entities; 0 or an error code. Not built yet: it fails.
int eco3_sarea_core(int count, const int* handles, double* area, double centroid[3]);

// The triangles an entity is displayed with, read from its display list:
// triangle count and per-vertex float positions and normals; 0 or an error
// code. Not built yet: it fails.
int entGetDisplayTriangles(int handle, int& triangles, std::vector<float>& points, std::vector<float>& normals);
