// Minimum distances between curves and surfaces by ranked sampling and
// damped descents. Every distance taken or given is squared; angTol is the
// square of the sine of the accepted deviation from perpendicular; distTol a
// squared length below which the inputs touch (and the relative decrease an
// iteration must reach to count as progress).
//
// Descent results: 0 ended normally, 1 abandoned (running into an earlier
// candidate's solution while worse than the best), -1 an evaluation failed.
#pragma once

#include "kernel/base/status.h"

class ParamCv3d;
class ParamSrf;
class Pt2d;
class Pt3d;
class Vect2d;
class Vect3d;
class Vers3d;
template <class T> class Array;
template <class T> class BiArray;
template <class T> class List;

// Minimum distance of two curves from n candidates (n >= 1). 0 with dist,
// the points and params (entry 0 on c1, 1 on c2); 20017 when no candidate
// converged (dist 1e12, the other outputs untouched); -1 for n < 1.
int gkCvCvDist(double angTol, double distTol, int n, const ParamCv3d& c1, const ParamCv3d& c2, double& dist,
               Pt3d& p1, Pt3d& p2, Array<double>& params);

// One curve/curve descent from params (rows 0 .. k-1 of table are the
// converged pairs of earlier candidates; best the best distance so far).
int d1CvCv(double angTol, double distTol, int k, const ParamCv3d& c1, const ParamCv3d& c2,
           const BiArray<double>& table, double best, Array<double>& params, Pt3d& p1, Pt3d& p2, double& dist);

// The descent of a point q on c towards the fixed point P from t; earlier
// the parameters of earlier candidates on c.
int d1PtCv(double angTol, double distTol, int k, const ParamCv3d& c, const Pt3d& P, Pt3d& q, double best, double& t,
           const List<double>& earlier, double& dist);

// Minimum distance of a curve and a (possibly trimmed) surface from n
// candidates (n >= 3). 0; 20017 when no candidate converged (dist 1e12);
// -1 for n < 3.
int gkCvSrfDist(double angTol, double distTol, int n, const ParamCv3d& c, const ParamSrf& s, double& dist, Pt3d& p1,
                Pt3d& p2, double& t, Pt2d& uv);

// One curve/surface descent (table rows 0 .. k-1: earlier (t, u, v)).
int d1CvSrf(double angTol, double distTol, int k, const ParamCv3d& c, const ParamSrf& s,
            const BiArray<double>& table, double best, double& t, Pt2d& uv, Pt3d& p1, Pt3d& p2, double& dist);

// Minimum distance of two (possibly trimmed) surfaces from n candidates
// (n >= 3; the sample grids are (n - 1) x (n - 1)). 0 with params (u1, v1,
// u2, v2); 20002 no sample inside a trimmed domain; 20017 a grid point that
// cannot be evaluated or no candidate converged; -1 for n < 3.
int gkSrfSrfDist(double angTol, double distTol, int n, const ParamSrf& s1, const ParamSrf& s2, double& dist,
                 Pt3d& p1, Pt3d& p2, Array<double>& params);

// Fits a curve parameter into [lo, hi]: inside, count becomes 0; a closed
// curve shifts t by one period towards the interval (count unchanged); an
// open one clamps t to the nearer bound and adds 1 to count.
void clampCvPar(double& t, double lo, double hi, int closed, int& count);

// The tangent-plane step of the surface point q (unit normal n, partial
// derivatives su, sv) towards p: the tangential part of p - q written as
// du su + dv sv (Cramer's rule on the two coordinates where su x sv is
// largest) into duv, and uv += duv. duv is left as it came when the system
// is singular against its right-hand sides.
void eco3_uv_newton_step(const Pt3d& p, const Pt3d& q, const Vect3d& normal, const Vect3d& su, const Vect3d& sv,
                         Pt2d& uv, Vect2d& duv);
