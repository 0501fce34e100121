// Layer legacy: the older float record forms; above base.
// Records of the older procedural curve and surface library, through which
// the curve and surface classes convert themselves to and from the older
// interchange form (yr40get, yr40mod). Fixed layouts of 32-bit fields.
#pragma once

#include <cstdint>

// Circle of an arc record: centre, then radius.
struct _arc_s {
    float centre[3];
    float radius;
};

// A rational curve: homogeneous control points, the knot vector without its
// first and last knot, the curve parameter group, the circle of an arc and
// the kind (0 free-form, 2 straight line, 3 arc of circle).
struct _cur_s {
    float points[100][4];
    float knots[106];
    std::int32_t degree;
    std::int32_t n;
    std::int32_t dim;
    std::int32_t cont;
    std::int32_t narc;
    std::int32_t njoint;
    std::int32_t joints[50];
    _arc_s arc;
    std::int16_t type;
};
using _curv_s = _cur_s;

// A rational surface: the parameter groups of both directions and the
// homogeneous net indexed [v index][u index].
struct _surf_s {
    std::int32_t degreeU;
    std::int32_t nU;
    std::int32_t degreeV;
    std::int32_t nV;
    std::int32_t dim;
    float knotsU[106];
    float knotsV[106];
    float net[100][100][4];
    std::int32_t contU;
    std::int32_t narcU;
    std::int32_t njointU;
    std::int32_t jointsU[50];
    std::int32_t contV;
    std::int32_t narcV;
    std::int32_t njointV;
    std::int32_t jointsV[50];
};

static_assert(sizeof(_arc_s) == 16, "arc record layout");
static_assert(sizeof(_cur_s) == 1600 + 424 + 24 + 200 + 16 + 4, "curve record layout");
static_assert(sizeof(_surf_s) == 20 + 848 + 160000 + 2 * (12 + 200), "surface record layout");
