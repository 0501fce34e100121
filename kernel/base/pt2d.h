// Planar points: Pt2d (coordinates with an error bound) and the light-weight
// LtPt2d.
#pragma once

#include <cmath>
#include <iosfwd>

#include "kernel/base/geom.h"
#include "kernel/base/vect2d.h"

class LtPt3d;

// t (max(|x|, |y|) + 1).
inline double relEps2d(double x, double y, double t)
{
    double ax = std::fabs(x), ay = std::fabs(y);
    return t * ((ax > ay ? ax : ay) + 1.0);
}

class LtPt2d {
public:
    LtPt2d() : x(0.0), y(0.0) {}
    LtPt2d(double x_, double y_) : x(x_), y(y_) {}
    LtPt2d(const Vect2d& v) : x(v.x), y(v.y) {}
    explicit LtPt2d(const Pt2d& p);
    LtPt2d(Loader* l, Status& st);
    LtPt2d(const LtPt2d&) = default;
    LtPt2d& operator=(const LtPt2d&) = default;
    LtPt2d& operator=(const Vect2d& v)
    {
        x = v.x;
        y = v.y;
        return *this;
    }

    int invariant() const { return 1; }
    void zero() { x = y = 0.0; }
    double& operator[](int i) { return i == 0 ? x : y; }
    double operator[](int i) const { return i == 0 ? x : y; }
    double elem(int i) const { return (*this)[i]; }
    Vect2d vec() const { return Vect2d(x, y); }
    void vec(const Vect2d& v) { x = v.x; y = v.y; }
    int isZero(double tol) const { return tol * tol > x * x + y * y; }
    void scale(double s) { x *= s; y *= s; }
    LtPt2d operator*(double s) const { return LtPt2d(x * s, y * s); }
    LtPt2d& operator*=(double s) { scale(s); return *this; }
    LtPt2d operator/(double s) const { return LtPt2d(x / s, y / s); }
    LtPt2d& operator/=(double s) { x /= s; y /= s; return *this; }
    LtPt2d operator+(const Vect2d& v) const { return LtPt2d(x + v.x, y + v.y); }
    LtPt2d operator-(const Vect2d& v) const { return LtPt2d(x - v.x, y - v.y); }
    LtPt2d& operator+=(const Vect2d& v) { x += v.x; y += v.y; return *this; }
    LtPt2d& operator-=(const Vect2d& v) { x -= v.x; y -= v.y; return *this; }
    LtPt2d operator+(const LtPt2d& p) const { return LtPt2d(x + p.x, y + p.y); }
    Vect2d operator-(const LtPt2d& p) const { return Vect2d(x - p.x, y - p.y); }
    // Coincidence within relEps of this point's coordinates (not symmetric).
    int operator==(const LtPt2d& q) const;
    int operator!=(const LtPt2d& q) const { return !(*this == q); }

    // The Cartesian point of a homogeneous planar point (no test of h.z).
    void setFromHom(const LtPt3d& h);
    void move(const Mot2d& m);
    void invMove(const Mot2d& m);
    // Reflection across the line of the applied unit vector.
    void mirror(const AppVers2d& axis);
    // A new scaled point owned by the caller.
    LtPt2d* scale(const Vect2d& s) const;
    void print(std::ostream& os) const;
    Status store(Saver* s, int header) const;
    Status operator()(Loader* l);

    double x, y;
};

double sqdist(const LtPt2d& a, const LtPt2d& b);
std::ostream& operator<<(std::ostream& os, const LtPt2d& p);

class Pt2d : public Geom2d {
    GK_CLASS_IDENTITY(Pt2d, Geom2d, clPt2d)

public:
    Pt2d() : x(0.0), y(0.0), errorP(static_cast<float>(Zoda::epsP)) {}
    Pt2d(double x_, double y_) : x(x_), y(y_), errorP(static_cast<float>(relEps2d(x_, y_, Zoda::epsP))) {}
    Pt2d(double x_, double y_, double err) : x(x_), y(y_), errorP(static_cast<float>(err)) {}
    explicit Pt2d(const double* const a) : Pt2d(a[0], a[1]) {}
    explicit Pt2d(const Vect2d& v) : Pt2d(v.x, v.y) {}
    explicit Pt2d(const LtPt2d& p) : Pt2d(p.x, p.y) {}
    Pt2d(const Vect2d& v, double err) : Pt2d(v.x, v.y, err) {}
    Pt2d(const LtPt2d& p, double err) : Pt2d(p.x, p.y, err) {}
    Pt2d(const Pt2d& q) : Geom2d(q), x(q.x), y(q.y), errorP(q.errorP) {}
    Pt2d(Loader* l, Status& st);
    Pt2d& operator=(const Pt2d& q)
    {
        if (this != &q) { x = q.x; y = q.y; errorP = q.errorP; }
        return *this;
    }
    Pt2d& operator=(const LtPt2d& p)
    {
        x = p.x; y = p.y;
        errorP = static_cast<float>(relEps2d(x, y, Zoda::epsP));
        return *this;
    }
    Pt2d& operator=(const Vect2d& v)
    {
        x = v.x; y = v.y;
        errorP = static_cast<float>(relEps2d(x, y, Zoda::epsP));
        return *this;
    }

    // Zoda / What
    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;
    // Geom2d
    void move(const Mot2d& m) override;
    void transl(const Vect2d& v) override;
    void mirror(const AppVers2d& axis) override;
    Geom2d* scale(const Vect2d& f) const override;
    Status scale(double s) override;

    Status operator()(Loader* l);

    double error() const { return errorP; }
    void error(double e) { errorP = static_cast<float>(e); }
    Vect2d vec() const { return Vect2d(x, y); }
    void vec(const Vect2d& v) { x = v.x; y = v.y; }
    LtPt2d coord() const { return LtPt2d(x, y); }
    void coord(const LtPt2d& p) { x = p.x; y = p.y; }
    void setCoord(const double* const a) { x = a[0]; y = a[1]; }
    void getCoord(double* const a) const { a[0] = x; a[1] = y; }
    double& operator[](int i) { return i == 0 ? x : y; }
    double operator[](int i) const { return i == 0 ? x : y; }

    int isZero(float tol) const { return static_cast<double>(tol) * tol > x * x + y * y; }
    int isZero() const { return isZero(errorP); }
    int operator==(const Pt2d& q) const;
    int operator!=(const Pt2d& q) const { return !(*this == q); }

    Pt2d operator+(const Pt2d& q) const;
    Vect2d operator-(const Pt2d& q) const { return Vect2d(x - q.x, y - q.y); }
    Pt2d operator+(const Vect2d& v) const;
    Pt2d operator-(const Vect2d& v) const;
    Pt2d& operator+=(const Vect2d& v);
    Pt2d& operator-=(const Vect2d& v);
    Pt2d operator*(double s) const { return Pt2d(x * s, y * s, errorP); }
    // Multiplies by the reciprocal.
    Pt2d operator/(double s) const
    {
        double r = 1.0 / s;
        return Pt2d(x * r, y * r, errorP);
    }
    Pt2d& operator*=(double s) { x *= s; y *= s; return *this; }
    Pt2d& operator/=(double s) { x /= s; y /= s; return *this; }

    double x, y;

protected:
    float errorP;
};

inline double relEps(const Pt2d& p, double t) { return relEps2d(p.x, p.y, t); }
inline double relEps(const LtPt2d& p, double t) { return relEps2d(p.x, p.y, t); }

std::ostream& operator<<(std::ostream& os, const Pt2d& p);
Pt2d midPt(const Pt2d& a, const Pt2d& b);
double sqdist(const Pt2d& a, const Pt2d& b);
double maxErr(const Pt2d& a, const Pt2d& b);
double maxErr(const Pt2d& a, const Pt2d& b, const Pt2d& c);
// 1 when a.x > b.x, -1 when smaller, 0 when equal (comparators for sorting).
int comparX(const Pt2d* a, const Pt2d* b);
int comparY(const Pt2d* a, const Pt2d* b);
void gk_vpiuaw(const Pt2d& p, double t, const Vect2d& v, Pt2d& q);
Pt2d ptInterp(const Pt2d& a, const Pt2d& b, double t);
