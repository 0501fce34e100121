// Roots of the geometric objects: Geom (tolerances and an opaque application
// pointer) and Geom2d, Geom3d, GeomUV, the roots of planar, spatial and
// parameter-plane geometry; plus the small routines they share.
#pragma once

#include "kernel/base/what.h"

class Mot2d;
class Mot3d;
class Transf3d;
class Vect2d;
class Vect3d;
class AppVers2d;
class AppVect3d;
class Box2d;
class ParamSrf;
class Pt3d;
class Pt2d;
class Cv2d;
class Cv3d;
class Srf;
class ParamCvUV;
class ParamCv3d;

class Geom : public What {
    GK_CLASS_IDENTITY(Geom, What, clGeom)

public:
    Geom() : applPtrP(nullptr) {}
    Geom(const Geom& o) : What(o), applPtrP(o.applPtrP) {}
    Geom& operator=(const Geom& o)
    {
        if (this != &o) applPtrP = o.applPtrP;
        return *this;
    }

    void print(std::ostream& os) const override;

    static double tol() { return tolP; }
    static void tol(double t)
    {
        tolP = t;
        sqTolP = t * t;
    }
    static double sqTol() { return sqTolP; }
    static double angTol() { return angTolP; }
    static void angTol(double a) { angTolP = a; }
    static double errLim() { return errLimP; }
    // The value, or the huge-error bound when the value is larger.
    static double correctErr(double e) { return e > hugeErrP ? static_cast<double>(hugeErrP) : e; }

    void* applPtr() const { return applPtrP; }
    void applPtr(void* p) { applPtrP = p; }

    static double tolP;     // geometric (linear) tolerance
    static double sqTolP;   // its square
    static double angTolP;  // angular tolerance
    static float errLimP;   // error limit
    static float hugeErrP;  // largest error correctErr passes through

protected:
    void* applPtrP;
};

class Geom2d : public Geom {
    GK_CLASS_IDENTITY(Geom2d, Geom, clGeom2d)

public:
    virtual void move(const Mot2d&) {}
    virtual void invMove(const Mot2d& m);
    virtual void transl(const Vect2d& v);
    virtual void rotate(double angle);
    virtual void mirror(const AppVers2d&) {}
    // A new, non-uniformly scaled copy; null when the class cannot be scaled so.
    virtual Geom2d* scale(const Vect2d& f) const;
    // Uniform scale about the origin; this root changes nothing.
    virtual Status scale(double s);
};

class Geom3d : public Geom {
    GK_CLASS_IDENTITY(Geom3d, Geom, clGeom3d)

public:
    virtual void move(const Mot3d&) {}
    virtual void invMove(const Mot3d& m);
    virtual void transl(const Vect3d& v);
    virtual void rotate(const AppVect3d& axis, double angle);
    virtual void transf(const Transf3d&) {}
    // A new, non-uniformly scaled copy; null when the class cannot be scaled so.
    virtual Geom3d* scale(const Vect3d& f, Status* st) const;
    // Uniform scale about the origin; this root does not support it (-1).
    virtual Status scale(double s);
};

class GeomUV : public Geom {
    GK_CLASS_IDENTITY(GeomUV, Geom, clGeomUV)

public:
    virtual void move(const Mot2d& m) = 0;
    virtual void invMove(const Mot2d& m);
    virtual void transl(const Vect2d& v);
    virtual void rotate(double angle);
    virtual Box2d bBox() const = 0;
    virtual void srf(const ParamSrf* s, int flag) = 0;
    virtual const ParamSrf* srf() const = 0;
};

// Raise an error bound to another one; never lower it.
void adjustErr(const Pt3d& from, Pt3d& to);
void adjustErr(const Cv3d& from, Pt3d& to);
void adjustErr(const Cv2d& from, Pt2d& to);
void adjustErr(double e, Cv2d& to);
void adjustErr(double e, ParamCvUV& to);
void adjustErr(double e, Srf& to);
void adjustErr(const Srf& from, Cv3d& to);

// Reflected parameter of a 3D curve: lower plus upper bound of its interval
// minus t, or -t for a curve without an interval.
double reflectedParam(const ParamCv3d& cv, double t);

// Non-uniform scale fallbacks: a uniformly scaled clone when the factors
// coincide, else null.
Geom2d* scaleUniformClone2d(const Geom2d& g, const Vect2d& s);
Geom3d* scaleUniformClone3d(const Geom3d& g, const Vect3d& s);
// World axis (0 X, 1 Y, 2 Z) along which an object's axis lies when the scale
// leaves the two other directions alone; -1 otherwise.
int scaleAxisIndex(const Vect3d& s, const Vect3d& axis);

