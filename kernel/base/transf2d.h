// Planar transformations: the affine map Transf2d (a 2x2 matrix and a
// translation) and the rigid motion Mot2d.
#pragma once

#include <iosfwd>

#include "kernel/base/what.h"

class Vect2d;
class Vers2d;
class AppVect2d;
class Pt2d;
class LtPt2d;

class Transf2d : public What {
    GK_CLASS_IDENTITY(Transf2d, What, clTransf2d)

public:
    Transf2d();
    Transf2d(const Transf2d& o);
    // Columns a, b and translation o.
    Transf2d(const Vect2d& a, const Vect2d& b, const Pt2d& o);
    Transf2d(Loader* l, Status& st);
    Transf2d& operator=(const Transf2d& o);

    int invariant() const override { return 1; }
    void print(std::ostream& os) const override;
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;

    // this becomes t o this.
    virtual void move(const Transf2d& t);
    // this o s (s applied first).
    virtual Transf2d operator()(const Transf2d& s) const;
    virtual AppVect2d operator()(const AppVect2d& a) const;
    virtual Vect2d operator()(const Vect2d& v) const;
    virtual LtPt2d operator()(const LtPt2d& p) const;
    // Mapped point; error max(p's error, relEps of p's coordinates before the
    // mapping).
    virtual Pt2d operator()(const Pt2d& p) const;

    Transf2d operator*(const Transf2d& s) const;
    Pt2d operator*(const Pt2d& p) const;
    Vect2d operator*(const Vect2d& v) const;
    AppVect2d operator*(const AppVect2d& a) const;

    // 20021 when already transformed in the current shared-transform scope.
    Status scale(double s);
    double det2x2() const { return m[3] * m[0] - m[2] * m[1]; }

    Status operator()(Loader* l);

    const double* entries() const { return m; }
    static Transf2d fromEntries(const double* v);

protected:
    Transf2d(double m0, double m1, double m2, double m3, double m4, double m5);
    double elem(int i) const { return m[i]; }
    void elem(int i, double v) { m[i] = v; }
    double operator[](int i) const { return m[i]; }

    double m[6];
};

class Mot2d : public Transf2d {
    GK_CLASS_IDENTITY(Mot2d, Transf2d, clMot2d)

public:
    Mot2d() = default;
    Mot2d(const Mot2d&) = default;
    Mot2d& operator=(const Mot2d&) = default;
    // Stores the axes and the origin unchanged.
    Mot2d(const Vers2d& ux, const Vers2d& uy, const Pt2d& o);
    Mot2d(Loader* l, Status& st);

    // Only the determinant is tested: |det - 1| < eps.
    int invariant() const override;
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;

    using Transf2d::operator();
    Mot2d operator()(const Mot2d& s) const;

    Vers2d ux() const;
    Vers2d uy() const;
    Pt2d orig() const;

    Status operator()(Loader* l);

    // Unit, perpendicular axes with determinant 1 within Zoda::eps.
    int isOrthonormal() const;
    static Mot2d fromEntries(const double* v);

protected:
    Mot2d(double m0, double m1, double m2, double m3, double m4, double m5)
        : Transf2d(m0, m1, m2, m3, m4, m5) {}
    explicit Mot2d(const Transf2d& t) : Transf2d(t) {}
};

Mot2d inverse(const Mot2d& m);
Mot2d translation(const Vect2d& v);
Mot2d translation(double x, double y);
Mot2d rotation(double a);
int gkIsTransf2dIdentic(const Transf2d& t);
