// Values the geometric entity objects hand across the plug-in interface:
// points keep the kernel point's error, vectors carry the geometric
// tolerance, and knot vectors go out clamped in full while the kernel keeps
// them compact (without their first and last value).
#pragma once

#include "containers/array.h"
#include "kernel/base/geom.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "model/plugin/yr_array.h"
#include "model/plugin/yr_geometry.h"

inline Gpoint kvOutPoint(const Pt3d& p)
{
    return Gpoint(p.x, p.y, p.z, p.error());
}

inline Gvector kvOutVector(const Vect3d& v)
{
    return Gvector(v.x, v.y, v.z, Geom::tol());
}

// The result that was not produced.
inline Gvector kvNoVector()
{
    return Gvector(0, 0, 0, Geom::tol());
}

// The full clamped knot vector of a compact one.
void kvFullKnots(const Array<double>& compact, YrArray<double>& out);

// The compact vector of nk given knots of a direction with np control
// points of that order: a full clamped vector (np + order values) loses its
// end values, a compact one (np + order - 2 values) is taken as it is; any
// other length is refused (false).
bool kvCompactKnots(int order, int np, int nk, const YrArray<double>& knots, Array<double>& out);

// The general transformation of a matrix's twelve values: three axis
// images, then the translation.
class Transf3d;
Transf3d kvTransfOf(const Gmatrix& m);

// The tolerance of conversions to NURBS (global parameter 90240).
double kvConversionTolerance();
