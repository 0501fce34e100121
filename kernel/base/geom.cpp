#include "kernel/base/geom.h"

#include <ostream>

#include "kernel/base/app_vect2d.h"
#include "kernel/base/app_vect3d.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/transf3d.h"

double Geom::tolP = 0.001;
double Geom::sqTolP = 0.001 * 0.001;
double Geom::angTolP = 0.001;
float Geom::errLimP = 0.51f;
float Geom::hugeErrP = 1000.0f;

void Geom::print(std::ostream& os) const
{
    What::print(os);
    os << "applPtrP: " << applPtrP << "tolP: " << tolP << " sqTolP: " << sqTolP << " angTolP: " << angTolP
       << "\n";
}

void Geom2d::invMove(const Mot2d& m) { move(inverse(m)); }
void Geom2d::transl(const Vect2d& v) { move(translation(v)); }
void Geom2d::rotate(double angle) { move(rotation(angle)); }
Geom2d* Geom2d::scale(const Vect2d&) const { return nullptr; }
Status Geom2d::scale(double) { return stOk; }

void Geom3d::invMove(const Mot3d& m) { move(inverse(m)); }
void Geom3d::transl(const Vect3d& v) { move(translation(v)); }
void Geom3d::rotate(const AppVect3d& axis, double angle) { move(rotation(axis, angle)); }
Geom3d* Geom3d::scale(const Vect3d&, Status*) const { return nullptr; }
Status Geom3d::scale(double) { return stFailure; }

void GeomUV::invMove(const Mot2d& m) { move(inverse(m)); }
void GeomUV::transl(const Vect2d& v) { move(translation(v)); }
void GeomUV::rotate(double angle) { move(rotation(angle)); }

void adjustErr(const Pt3d& from, Pt3d& to)
{
    if (to.error() < from.error()) to.error(from.error());
}

Geom2d* scaleUniformClone2d(const Geom2d& g, const Vect2d& s)
{
    if (!isCoinc(s.x, s.y)) return nullptr;
    Geom2d* copy = Geom2d::cast(g.clone(0));
    if (copy) copy->scale(s.x);
    return copy;
}

Geom3d* scaleUniformClone3d(const Geom3d& g, const Vect3d& s)
{
    if (!isCoinc(s.x, s.y) || !isCoinc(s.x, s.z)) return nullptr;
    Geom3d* copy = Geom3d::cast(g.clone(0));
    if (copy) copy->scale(s.x);
    return copy;
}

int scaleAxisIndex(const Vect3d& s, const Vect3d& axis)
{
    const double lim = 1.0000000000000002e-10;
    if (cross(axis, Vect3d(1.0, 0.0, 0.0)).sqnorm() < lim) return (s.y == 1.0 && s.z == 1.0) ? 0 : -1;
    if (cross(axis, Vect3d(0.0, 1.0, 0.0)).sqnorm() < lim) return (s.x == 1.0 && s.z == 1.0) ? 1 : -1;
    volatile double t = 1e-05;
    double limZ = t * t;
    if (cross(axis, Vect3d(0.0, 0.0, 1.0)).sqnorm() < limZ) return (s.x == 1.0 && s.y == 1.0) ? 2 : -1;
    return -1;
}
