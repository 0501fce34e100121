// Offsets of chains of planar curves joined at their vertices, and the
// parameters of a planar curve carried between its 3D and 2D forms.
#pragma once

#include "containers/array.h"
#include "containers/list.h"
#include "containers/plist.h"
#include "kernel/base/status.h"

class ParamCv2d;
class ParamCv3d;
class Pt2d;
class Pt3d;
class Vers3d;

// Joins the offsets (by d) of a chain at its vertices: inner corners cut
// at the offsets' crossing, outer corners filled by arcs of radius |d|
// (inserted into offs, with empty entries in cvs). ends and starts receive
// where the offsets end and start at each vertex. -1 on a failed evaluation
// or intersection, or arrays too short for the chain.
Status gkOffsFil(short closed, double d, PList<ParamCv3d*>& cvs, PList<ParamCv3d*>& offs, const Vers3d& N,
                 const Array<Pt3d>& vertices, const Array<int>& senses, const Array<double>& angles,
                 List<double>& ends, List<double>& starts);
// The parameter on the 3D curve of the point at t on its 2D image (project
// 0: the linear map of the domains; else along Z).
double gkMapOrProj(double t, const Pt2d& p, const ParamCv2d& c2, const ParamCv3d& c3, int project, int* st);
// The parameter on the 2D image of the point at t on the 3D curve.
double gkMapOrProj(double t, const Pt3d& p, const ParamCv3d& c3, const ParamCv2d& c2, int project);
