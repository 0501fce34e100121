// Skinning of compatible section curves and interpolating spline surfaces
// through grids of points.
#pragma once

#include "kernel/algorithms/spline_interp.h"
#include "kernel/base/status.h"

class Box2d;
class CPntSrf;
class Pt3d;
class Vers3d;
template <class T> class Array;
template <class T> class BiArray;
template <class T> class PArray;

// Interpolates, column by column, a cubic across the nSec section rows of
// grid (control points of compatible curves) on vKnots (nSec + 4 values).
// On success grid holds nSec + 2 rows of surface control points (and
// weights, when given, the matching weights); on failure grid and weights
// are left as they came. begDirs and endDirs give optional per-column end
// directions. 0; -1 for unusable sizes or a failing column.
Status gkSkinSpline(gkSplineMode begMode, gkSplineMode endMode, int nSec, BiArray<Pt3d>& grid,
                    const Array<double>& vKnots, PArray<Vers3d*>* begDirs, PArray<Vers3d*>* endDirs,
                    BiArray<double>* const weights);
// The same with one start and one end direction for every column.
Status gkSkinSpline(gkSplineMode begMode, gkSplineMode endMode, int nSec, BiArray<Pt3d>& grid,
                    const Array<double>& vKnots, BiArray<double>* const weights, Vers3d* begDir, Vers3d* endDir);
// Skins and returns the surface (degree uDegree on uKnots in u, cubic on
// vKnots in v); null with the status on failure.
CPntSrf* gkSkinSpline(gkSplineMode begMode, gkSplineMode endMode, int nSec, short uDegree, const Array<double>& uKnots,
                      const Array<double>& vKnots, BiArray<Pt3d>& grid, Status& st, PArray<Vers3d*>* begDirs,
                      PArray<Vers3d*>* endDirs, BiArray<double>* const weights);
CPntSrf* gkSkinSpline(gkSplineMode begMode, gkSplineMode endMode, int nSec, short uDegree, const Array<double>& uKnots,
                      const Array<double>& vKnots, BiArray<Pt3d>& grid, Status& st, BiArray<double>* const weights,
                      Vers3d* begDir, Vers3d* endDir);

// The surface through a grid of points (rows along u, at least 2 x 2):
// linear in a direction with two points, cubic otherwise; knots uniform over
// box when given, else averaged chordal over [0, 1]. 0; -1 for a grid
// under 2 x 2; 20045 when no row (or no column) gives usable chordal knots;
// the status of a failing row interpolation or skinning.
Status gkSplineSrf(const BiArray<Pt3d>& points, CPntSrf*& out, Box2d* box);
