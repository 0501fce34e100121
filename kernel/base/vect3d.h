// Spatial vectors: the free vector Vect3d, the unit vector Vers3d, the
// four-component Vect4d and the free functions of vector algebra. Value
// types: copied freely, never use-counted; their records are written inside
// their owner's record.
#pragma once

#include <iosfwd>

#include "kernel/base/what.h"

class Pt3d;
class Vect2d;
class Mot3d;
class Transf3d;

class Vect3d : public Zoda {
public:
    Vect3d() : x(0.0), y(0.0), z(0.0) {}
    Vect3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    explicit Vect3d(double* const a) : x(a[0]), y(a[1]), z(a[2]) {}
    explicit Vect3d(float* const a) : x(a[0]), y(a[1]), z(a[2]) {}
    explicit Vect3d(const Vect2d& v);
    explicit Vect3d(const Pt3d& p);
    Vect3d(Loader* l, Status& st);
    Vect3d(const Vect3d&) = default;
    Vect3d& operator=(const Vect3d& o)
    {
        if (this != &o) { x = o.x; y = o.y; z = o.z; }
        return *this;
    }
    Vect3d& operator=(const Pt3d& p);

    int invariant() const override { return 1; }
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    virtual Status store(Saver* s, int header) const;
    virtual void move(const Mot3d& m);
    virtual void invMove(const Mot3d& m);
    virtual void transf(const Transf3d& t);
    virtual Vect3d* scale(const Vect3d& f, Status* st) const;
    virtual void scale(double s);
    virtual void zero() { x = y = z = 0.0; }
    virtual int isZero(double tol) const { return tol * tol > x * x + y * y + z * z; }
    virtual int isVers3d() const;
    virtual double norm() const;
    virtual double sqnorm() const { return x * x + y * y + z * z; }
    virtual Vect3d proj(const Vect3d& v) const;

    void get(double (&a)[3]) const { a[0] = x; a[1] = y; a[2] = z; }
    void set(const double* const a) { x = a[0]; y = a[1]; z = a[2]; }
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    Vect3d operator-() const { return Vect3d(-x, -y, -z); }
    Vect3d operator+(const Vect3d& v) const { return Vect3d(x + v.x, y + v.y, z + v.z); }
    Vect3d operator-(const Vect3d& v) const { return Vect3d(x - v.x, y - v.y, z - v.z); }
    Vect3d& operator+=(const Vect3d& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vect3d& operator-=(const Vect3d& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vect3d operator*(double s) const { return Vect3d(x * s, y * s, z * s); }
    Vect3d& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
    Vect3d operator/(double s) const { return Vect3d(x / s, y / s, z / s); }
    Vect3d& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }
    int operator==(const Vect3d& v) const { return x == v.x && y == v.y && z == v.z; }
    int operator!=(const Vect3d& v) const { return !(*this == v); }
    void reverse() { x = -x; y = -y; z = -z; }

    Status operator()(Loader* l);

    double x, y, z;
};

inline Vect3d operator*(double s, const Vect3d& v) { return Vect3d(v.x * s, v.y * s, v.z * s); }

// Unit vector: every operation that builds or changes it from arbitrary
// components divides them by their length; copying and loading keep the
// components as they are.
class Vers3d : public Vect3d {
public:
    Vers3d() : Vect3d(1.0, 0.0, 0.0) {}
    Vers3d(double a, double b, double c) { init(a, b, c); }
    // A direction read back from a record: kept as stored when it already is
    // a unit vector to the invariant's tolerance (normalising again can move
    // its last bits, so a store after a load would differ), else normalised.
    static Vers3d stored(double a, double b, double c);
    Vers3d(const Vect3d& v) { init(v.x, v.y, v.z); }
    Vers3d(const Vers3d&) = default;
    Vers3d(Loader* l, Status& st);
    Vers3d& operator=(const Vers3d& o)
    {
        Vect3d::operator=(o);
        return *this;
    }

    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    void move(const Mot3d& m) override;
    void invMove(const Mot3d& m) override;
    void transf(const Transf3d& t) override;
    Vect3d* scale(const Vect3d& f, Status* st) const override;
    void scale(double) override {}
    int isZero(double) const override { return 0; }
    int isVers3d() const override { return 1; }
    double norm() const override { return 1.0; }
    double sqnorm() const override { return 1.0; }
    Vect3d proj(const Vect3d& v) const override;

    void init(double a, double b, double c);
    Vers3d operator-() const { return Vers3d(-x, -y, -z); }
    Vect3d operator-(const Vect3d& v) const { return Vect3d::operator-(v); }
    Status operator()(Loader* l) { return Vect3d::operator()(l); }

    static const Vers3d& WorldX() { return WorldXP; }
    static const Vers3d& WorldY() { return WorldYP; }
    static const Vers3d& WorldZ() { return WorldZP; }
    static const Vers3d WorldXP;
    static const Vers3d WorldYP;
    static const Vers3d WorldZP;

private:
    void zero() override {}
    void normalize() { init(x, y, z); }
};

// Four components, used to print, compare and store homogeneous points.
class Vect4d {
public:
    Vect4d() : x(0.0), y(0.0), z(0.0), w(0.0) {}
    Vect4d(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}
    Vect4d(const Vect4d&) = default;
    Vect4d& operator=(const Vect4d&) = default;
    virtual ~Vect4d() = default;
    virtual int invariant() const { return 1; }
    virtual Status store(Saver* s, int header) const;
    Status operator()(Loader* l);

    double x, y, z, w;
};

std::ostream& operator<<(std::ostream& os, const Vect4d& v);
// tol^2 > |a - b|^2 over the four components (strict).
int isCoinc(const Vect4d& a, const Vect4d& b, double tol);

inline double dot(const Vect3d& a, const Vect3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vect3d cross(const Vect3d& a, const Vect3d& b)
{
    return Vect3d(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// out = a x b normalised, without a check.
void uCrossOK(const Vect3d& a, const Vect3d& b, Vers3d& out);
// Checked unit cross product: 20009 (out untouched) when |a x b| is below
// (m + 1) 2^-20, m the largest coordinate magnitude of the inputs.
Status ucross(const Vect3d& a, const Vect3d& b, Vers3d& out);
// Checked normalisation: 20003 (out untouched) when |v| < 2^-20.
Status unit(const Vect3d& v, Vect3d& out);
inline double norm(const Vect3d& v) { return v.norm(); }
// a . (b x c).
double mixprod(const Vect3d& a, const Vect3d& b, const Vect3d& c);
double costheta(const Vect3d& a, const Vect3d& b);
// Angle in [0, pi].
double theta(const Vect3d& a, const Vect3d& b);
// Signed angle in [-pi, pi], positive when a turns towards b counter-clockwise
// seen from the tip of ref.
double theta(const Vect3d& a, const Vect3d& b, const Vect3d& ref);
double theta(const Vers3d& a, const Vers3d& b, const Vect3d& ref);
// Parallel or antiparallel: the squared sine of the angle is below tol^2.
int isParal(const Vect3d& a, const Vect3d& b, double tol);
// Parallel and pointing the same way.
int isReallyParal(const Vect3d& a, const Vect3d& b, double tol);
// out = p + s v.
void gk_vpiuaw(const Vect3d& p, double s, const Vect3d& v, Vect3d& out);
// Chain rule on a surface: first and second derivatives of c(t) = S(u(t), v(t)).
Vect3d dercomp(const Vect2d& d, const Vect3d& a, const Vect3d& b);
Vect3d der2comp(const Vect2d& d1, const Vect2d& d2, const Vect3d& a, const Vect3d& b,
                const Vect3d& aa, const Vect3d& bb, const Vect3d& ab);
void copyFlOnVect3d(const float* const a, Vect3d& v);
void copyVect3dOnFl(const Vect3d& v, float* const a);
std::ostream& operator<<(std::ostream& os, const Vect3d& v);
