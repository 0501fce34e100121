// Planar vectors: the free vector Vect2d and the unit vector Vers2d, with the
// signed planar angle.
#pragma once

#include <iosfwd>

#include "kernel/base/what.h"

class Pt2d;
class Mot2d;
class AppVers2d;

class Vect2d : public Zoda {
public:
    Vect2d() : x(0.0), y(0.0) {}
    Vect2d(double x_, double y_) : x(x_), y(y_) {}
    explicit Vect2d(double* const a) : x(a[0]), y(a[1]) {}
    Vect2d(const Vect2d&) = default;
    Vect2d(Loader* l, Status& st);
    Vect2d& operator=(const Vect2d& o)
    {
        if (this != &o) { x = o.x; y = o.y; }
        return *this;
    }
    Vect2d& operator=(const Pt2d& p);

    int invariant() const override { return 1; }
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    virtual Status store(Saver* s, int header) const;
    virtual void move(const Mot2d& m);
    virtual void invMove(const Mot2d& m);
    // Reflection across the axis line: 2 (v.u) u - v.
    virtual void mirror(const AppVers2d& axis);
    virtual Vect2d* scale(const Vect2d& f) const;
    virtual void scale(double s);
    // Not horizontal when |x| < eps; else |y / x| < tol.
    virtual int isHoriz(double tol) const;
    // Not vertical when |y| < eps; else |x / y| < tol.
    virtual int isVert(double tol) const;
    virtual int isZero(double tol) const { return tol * tol > sqnorm(); }
    virtual int isVers2d() const;
    virtual double norm() const;
    virtual double sqnorm() const { return x * x + y * y; }
    virtual Vect2d proj(const Vect2d& v) const;

    void get(double (&a)[2]) const { a[0] = x; a[1] = y; }
    void set(const double* const a) { x = a[0]; y = a[1]; }
    double& operator[](int i) { return i == 0 ? x : y; }
    double operator[](int i) const { return i == 0 ? x : y; }
    Vect2d operator-() const { return Vect2d(-x, -y); }
    Vect2d operator+(const Vect2d& v) const { return Vect2d(x + v.x, y + v.y); }
    Vect2d operator-(const Vect2d& v) const { return Vect2d(x - v.x, y - v.y); }
    Vect2d& operator+=(const Vect2d& v) { x += v.x; y += v.y; return *this; }
    Vect2d& operator-=(const Vect2d& v) { x -= v.x; y -= v.y; return *this; }
    Vect2d operator*(double s) const { return Vect2d(x * s, y * s); }
    Vect2d& operator*=(double s) { x *= s; y *= s; return *this; }
    // Planar division multiplies by the reciprocal.
    Vect2d operator/(double s) const
    {
        double r = 1.0 / s;
        return Vect2d(x * r, y * r);
    }
    Vect2d& operator/=(double s)
    {
        double r = 1.0 / s;
        x *= r;
        y *= r;
        return *this;
    }
    int operator==(const Vect2d& v) const { return x == v.x && y == v.y; }
    int operator!=(const Vect2d& v) const { return !(*this == v); }
    void reverse() { x = -x; y = -y; }
    void zero() { x = y = 0.0; }

    Status operator()(Loader* l);

    double x, y;
};

inline Vect2d operator*(double s, const Vect2d& v) { return Vect2d(v.x * s, v.y * s); }
inline double dot(const Vect2d& a, const Vect2d& b) { return a.x * b.x + a.y * b.y; }
std::ostream& operator<<(std::ostream& os, const Vect2d& v);

class Vers2d : public Vect2d {
public:
    Vers2d() : Vect2d(1.0, 0.0) {}
    Vers2d(double a, double b) { init(a, b); }
    Vers2d(const Vect2d& v) { init(v.x, v.y); }
    // A direction read back from a record: kept as stored when it already is
    // a unit vector to the invariant's tolerance (normalising again can move
    // its last bits, so a store after a load would differ), else normalised.
    static Vers2d stored(double a, double b);
    Vers2d(const Vers2d&) = default;
    Vers2d(Loader* l, Status& st);
    Vers2d& operator=(const Vers2d& o)
    {
        Vect2d::operator=(o);
        return *this;
    }

    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    void move(const Mot2d& m) override;
    void invMove(const Mot2d& m) override;
    Vect2d* scale(const Vect2d& f) const override;
    void scale(double) override {}
    int isZero(double) const override { return 0; }
    int isVers2d() const override { return 1; }
    double norm() const override { return 1.0; }
    double sqnorm() const override { return 1.0; }
    Vect2d proj(const Vect2d& v) const override;

    Vers2d operator-() const { return Vers2d(-x, -y); }
    Vect2d operator-(const Vect2d& v) const { return Vect2d::operator-(v); }
    Status operator()(Loader* l) { return Vect2d::operator()(l); }

    static const Vers2d& WorldX() { return WorldXP; }
    static const Vers2d& WorldY() { return WorldYP; }
    static const Vers2d WorldXP;
    static const Vers2d WorldYP;

protected:
    void normalize() { init(x, y); }

private:
    void init(double a, double b);
};

// Signed angle from a to b (positive counter-clockwise), negated unless
// sense > 0.
double theta(const Vect2d& a, const Vect2d& b, int sense);
