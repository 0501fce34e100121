// Small fixtures of the curve projection tests: an owning holder of kernel
// objects, the cylinder of axis z and radius 2 and its NURBS form, and a
// vector length.
#pragma once

#include <cmath>

#include "kernel/base/what.h"
#include "kernel/curves/arc3d.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/nurbs/cpnt_srf.h"

namespace projfix {

constexpr double kPi = 3.141592653589793;
constexpr double k2Pi = 6.283185307179586;

inline double len(const Vect3d& v) { return std::sqrt(v.sqnorm()); }

// Takes one use of a new object and gives it back at the end of the scope.
template <class T>
struct Held {
    explicit Held(T* p) : ptr(p)
    {
        if (ptr) What::initObj(ptr);
    }
    ~Held()
    {
        if (ptr) What::deleteObj(ptr);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }
    T* ptr;
};

// The cylinder of axis z, radius 2, over u in [0, 2pi], v in [-5, 5].
inline CylSrf* zCyl2()
{
    return new CylSrf(new Arc3d(Pt3d(0, 0, 0), 2.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, k2Pi, 0.0), -5.0, 5.0, 0);
}

// The NURBS form of a cylinder (null when the conversion fails).
inline CPntSrf* nurbsOf(const CylSrf& cyl)
{
    Status st = stFailure;
    double err = 0.0;
    return cyl.convToNurbs(1e-9, st, err, 0, 0, 0);
}

} // namespace projfix
