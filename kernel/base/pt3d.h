// Spatial points: Pt3d, a geometric object carrying an error bound that
// travels through every point operation and decides point equality, and the
// light-weight LtPt3d (bare coordinates) and LtPt4d (homogeneous point).
#pragma once

#include <iosfwd>

#include "kernel/base/geom.h"
#include "kernel/base/scalar.h"
#include "kernel/base/vect3d.h"

class LtPt2d;
class LtPt4d;

// Bare coordinate triple: no error, no virtual table.
class LtPt3d {
public:
    LtPt3d() : x(0.0), y(0.0), z(0.0) {}
    LtPt3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    explicit LtPt3d(const float* const a) : x(a[0]), y(a[1]), z(a[2]) {}
    LtPt3d(const Vect3d& v) : x(v.x), y(v.y), z(v.z) {}
    explicit LtPt3d(const LtPt2d& p);
    LtPt3d(Loader* l, Status& st);
    LtPt3d(const LtPt3d&) = default;
    LtPt3d& operator=(const LtPt3d&) = default;
    LtPt3d& operator=(const Vect3d& v)
    {
        x = v.x; y = v.y; z = v.z;
        return *this;
    }

    int invariant() const { return 1; }
    void zero() { x = y = z = 0.0; }
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double elem(int i) const { return (*this)[i]; }
    Vect3d vec() const { return Vect3d(x, y, z); }
    void vec(const Vect3d& v) { x = v.x; y = v.y; z = v.z; }

    void scale(double s) { x *= s; y *= s; z *= s; }
    LtPt3d& operator*=(double s) { scale(s); return *this; }
    LtPt3d operator*(double s) const { return LtPt3d(x * s, y * s, z * s); }
    LtPt3d& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }
    LtPt3d operator/(double s) const { return LtPt3d(x / s, y / s, z / s); }
    LtPt3d operator+(const Vect3d& v) const { return LtPt3d(x + v.x, y + v.y, z + v.z); }
    LtPt3d operator-(const Vect3d& v) const { return LtPt3d(x - v.x, y - v.y, z - v.z); }
    LtPt3d& operator+=(const Vect3d& v) { x += v.x; y += v.y; z += v.z; return *this; }
    LtPt3d& operator-=(const Vect3d& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    LtPt3d operator+(const LtPt3d& p) const { return LtPt3d(x + p.x, y + p.y, z + p.z); }
    Vect3d operator-(const LtPt3d& p) const { return Vect3d(x - p.x, y - p.y, z - p.z); }
    int isZero(double tol) const { return tol * tol > x * x + y * y + z * z; }

    // (w x, w y, w): the homogeneous form of a planar point.
    void setHomFromEuc(const LtPt2d& p, double w);
    // The Cartesian point of a homogeneous point (no test of w).
    void setFromHom(const LtPt4d& h);
    void move(const Mot3d& m);
    void transf(const Transf3d& t);
    void invMove(const Mot3d& m);
    // A new scaled point owned by the caller.
    LtPt3d* scale(const Vect3d& s, Status* st) const;
    void print(std::ostream& os) const;
    Status store(Saver* s, int header) const;
    Status operator()(Loader* l);

    double x, y, z;
};

// tol^2 > |a - b|^2 (strict).
int isCoinc(const LtPt3d& a, const LtPt3d& b, double tol);
double sqdist(const LtPt3d& a, const LtPt3d& b);
std::ostream& operator<<(std::ostream& os, const LtPt3d& p);

// Homogeneous point (x w, y w, z w, w).
class LtPt4d {
public:
    LtPt4d() : x(0.0), y(0.0), z(0.0), w(1.0) {} // the origin, with unit weight
    LtPt4d(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}
    double x, y, z, w;
};

std::ostream& operator<<(std::ostream& os, const LtPt4d& p);
int isCoinc(const LtPt4d& a, const LtPt4d& b, double tol);
double dist(const LtPt4d& a, const LtPt4d& b);

// t (max |c_i| + 1): the relative tolerance of a point's coordinates.
inline double relEps(double x, double y, double z, double t) { return t * (maxabs(x, y, z) + 1.0); }
inline double relEps(const LtPt3d& p, double t) { return relEps(p.x, p.y, p.z, t); }
inline double relEps(const Vect3d& v, double t) { return relEps(v.x, v.y, v.z, t); }

class Pt3d : public Geom3d {
    GK_CLASS_IDENTITY(Pt3d, Geom3d, clPt3d)

public:
    Pt3d() : x(0.0), y(0.0), z(0.0), errorP(static_cast<float>(Zoda::epsP)) {}
    Pt3d(double x_, double y_, double z_)
        : x(x_), y(y_), z(z_), errorP(static_cast<float>(relEps(x_, y_, z_, Zoda::epsP))) {}
    Pt3d(double x_, double y_, double z_, double err)
        : x(x_), y(y_), z(z_), errorP(static_cast<float>(err)) {}
    explicit Pt3d(const double* const a) : Pt3d(a[0], a[1], a[2]) {}
    explicit Pt3d(const LtPt3d& p) : Pt3d(p.x, p.y, p.z) {}
    Pt3d(const LtPt3d& p, double err) : Pt3d(p.x, p.y, p.z, err) {}
    Pt3d(const Pt3d& q) : Geom3d(q), x(q.x), y(q.y), z(q.z), errorP(q.errorP) {}
    Pt3d(Loader* l, Status& st);
    Pt3d& operator=(const Pt3d& q)
    {
        if (this != &q) { x = q.x; y = q.y; z = q.z; errorP = q.errorP; }
        return *this;
    }
    Pt3d& operator=(const Vect3d& v)
    {
        x = v.x; y = v.y; z = v.z;
        errorP = static_cast<float>(relEps(v, Zoda::epsP));
        return *this;
    }

    // Zoda / What
    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;
    // Geom3d
    void move(const Mot3d& m) override;
    void transl(const Vect3d& v) override;
    void transf(const Transf3d& t) override;
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    Status scale(double s) override;

    Status operator()(Loader* l);

    double error() const { return errorP; }
    void error(double e) { errorP = static_cast<float>(e); }
    Vect3d vec() const { return Vect3d(x, y, z); }
    void vec(const Vect3d& v) { x = v.x; y = v.y; z = v.z; }
    LtPt3d coord() const { return LtPt3d(x, y, z); }
    void coord(const LtPt3d& p) { x = p.x; y = p.y; z = p.z; }
    void setCoord(const double* const a) { x = a[0]; y = a[1]; z = a[2]; }
    void getCoord(double* const a) const { a[0] = x; a[1] = y; a[2] = z; }
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    int isZero(float tol) const { return static_cast<double>(tol) * tol > x * x + y * y + z * z; }
    int isZero() const { return isZero(errorP); }
    // Coincidence within the larger of the two errors (strict).
    int operator==(const Pt3d& q) const;
    int operator!=(const Pt3d& q) const { return !(*this == q); }

    Pt3d operator+(const Pt3d& q) const;
    Vect3d operator-(const Pt3d& q) const { return Vect3d(x - q.x, y - q.y, z - q.z); }
    Pt3d operator+(const Vect3d& v) const;
    Pt3d operator-(const Vect3d& v) const;
    Pt3d& operator+=(const Vect3d& v);
    Pt3d& operator-=(const Vect3d& v);
    Pt3d operator*(double s) const { return Pt3d(x * s, y * s, z * s, errorP); }
    Pt3d operator/(double s) const { return Pt3d(x / s, y / s, z / s, errorP); }
    Pt3d& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
    Pt3d& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }

    // Older float record form.
    Status yr40get(float& fx, float& fy, float& fz) const;
    Status yr40mod(float fx, float fy, float fz);

    double x, y, z;

protected:
    float errorP;
};

inline double relEps(const Pt3d& p, double t) { return relEps(p.x, p.y, p.z, t); }

void copyPt3dOnFl(const Pt3d& p, float* const a);
void copyFlOnPt3d(const float* const a, Pt3d& p);

std::ostream& operator<<(std::ostream& os, const Pt3d& p);
// Coordinate-wise mean, with the mean of the two errors.
Pt3d midPt(const Pt3d& a, const Pt3d& b);
double sqdist(const Pt3d& a, const Pt3d& b);
// Squared distance of the projections onto the xy plane.
double sqdist2d(const Pt3d& a, const Pt3d& b);
double maxErr(const Pt3d& a, const Pt3d& b);
double maxErr(const Pt3d& a, const Pt3d& b, const Pt3d& c);
// q = p + t v, error max(p's error, relEps of q).
void gk_vpiuaw(const Pt3d& p, double t, const Vect3d& v, Pt3d& q);
// (1 - t) a + t b with the larger error; raised to the result's relEps when
// extrapolating.
Pt3d ptInterp(const Pt3d& a, const Pt3d& b, double t);
