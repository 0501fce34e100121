// Curvature of a parametric surface at one point, from derivative vectors the
// caller has already evaluated: the principal curvatures with the Gaussian
// curvature and the principal directions, and the normal curvature along a
// direction of the parameter plane. Curvatures are signed with respect to the
// given unit normal: positive where the surface bends towards it.
#pragma once

#include "kernel/base/status.h"

class Vers3d;
class Vect3d;
class Vect2d;

// Principal curvatures k1 >= k2 from the unit normal n and Su, Sv, Suu, Svv,
// Suv (in this order). Optional outputs: K the Gaussian curvature, r1 and r2
// the principal directions as ratios du/dv (the direction in space is
// r Su + Sv), d1 and d2 the same directions as unit vectors in space.
// Answers 0; 20029 at an umbilic point (only k1, k2 and K set); 20030 or
// 20031 when the first or second direction runs along Su (ratio 1e10, the
// direction that of Su); 20003 when a requested direction vector vanishes;
// -1 for a degenerate first form or a clearly negative discriminant
// (nothing set).
Status sfKurv(const Vers3d& n, const Vect3d& su, const Vect3d& sv, const Vect3d& suu, const Vect3d& svv,
              const Vect3d& suv, double& k1, double& k2, double* K, double* r1, double* r2, Vers3d* d1,
              Vers3d* d2);

// Normal curvature along the parameter direction dir (any length).
double sfDirKurv(const Vers3d& n, const Vect3d& su, const Vect3d& sv, const Vect3d& suu, const Vect3d& svv,
                 const Vect3d& suv, const Vect2d& dir);

// The same from the first and second fundamental forms (2x2, by rows). When
// the quotient would overflow the answer is the largest double with the sign
// of num * den (a zero direction gives minus the largest double).
double sfDirKurvCore(const double I[2][2], const double II[2][2], const Vect2d& dir);
