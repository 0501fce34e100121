// Whether two boxed objects (surfaces, space curves) certainly do not meet,
// told by the plane of a planar one.
#pragma once

class Poxable3d;

// 1 when a is planar and b's box lies on one side of a's plane, or the
// other way round, or both are planar, parallel within 2^-20 and their
// plane distances differ by more than the larger plane error; else 0.
int srfsSeparated(const Poxable3d& a, const Poxable3d& b);
