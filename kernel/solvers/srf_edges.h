// Where a curve of a surface's parameter plane, running from a point inside
// the trimmed domain, first meets the domain's boundary.
#pragma once

#include <cstdint>

#include "kernel/base/status.h"

class UVPlim;
class ParamCvUV;

// How overlaps with an edge and hits at the curve's start count: 0 an
// overlap start stops with 10007 and a start leaving the domain at once
// with 30005; 1 overlaps and start hits count as hits (a hit at the start
// point answers 20016); 2 as 1, an overlap counting only when the curve
// moves away from the edge along it.
enum ILSEMode : std::int32_t { ilseStrict = 0, ilseAccept = 1, ilseAcceptLeaving = 2 };

// Trims cv to end at its first hit of a boundary edge of plim: the edge's
// parameter there, the loop and edge indices and the edge itself (a pointer
// into plim). 0 hit; 10005 none (cv unchanged); 10007 (mode 0) the last hit
// taken was an overlap start; 30005 (mode 0) the curve leaves the domain at
// its start; 20016 (modes 1, 2) the hit is the curve's own start point.
Status intLnSrfEdges(const UVPlim& plim, ParamCvUV& cv, double& edgePar, int& loop, int& edge, ParamCvUV*& hit,
                     ILSEMode mode);
