// Seam bodies: none of the services below is built yet, so each answers
// its documented failure and creates nothing.
#include "model/seams/geom_object_services.h"

void histTouchGeomItem(int)
{
    // No generic curve or surface history item exists yet.
}

int LoftedOp::addCurve(int set, int handle)
{
    sets_[set & 1].push_back(handle);
    flags_[set & 1].push_back(0);
    return 0;
}

void LoftedOp::setFlag(int set, int index, int value)
{
    auto& flags = flags_[set & 1];
    if (index >= 0 && index < static_cast<int>(flags.size()))
        flags[static_cast<std::size_t>(index)] = value;
}

int LoftedOp::run(int, int, int, int* created)
{
    *created = 0;
    return kGeomServiceAbsent;
}

int boundaryTangentsCheck(int, const int*, const int*, int*)
{
    return kGeomServiceAbsent;
}

int coonsFromBoundary(int, ParamCv3d* const*, const int*, const int*)
{
    return 0;
}

int srfTessellate(const ParamSrf*, int, int& triangles, std::vector<float>& points, std::vector<float>& normals,
                  std::vector<float>& parameters)
{
    triangles = 0;
    points.clear();
    normals.clear();
    parameters.clear();
    return kGeomServiceAbsent;
}

int HistCountLiveParents(int)
{
    return 0;
}

int EclCollectCells(int, int, std::vector<int>& cells)
{
    cells.clear();
    return kGeomServiceAbsent;
}

int eco3_sarea_core(int, const int*, double* area, double centroid[3])
{
    *area = 0.0;
    centroid[0] = centroid[1] = centroid[2] = 0.0;
    return kGeomServiceAbsent;
}

int entGetDisplayTriangles(int, int& triangles, std::vector<float>& points, std::vector<float>& normals)
{
    triangles = 0;
    points.clear();
    normals.clear();
    return kGeomServiceAbsent;
}
