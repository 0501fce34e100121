// Spatial transformations: the general affine map Transf3d (a 3x3 matrix and
// a translation) and the rigid motion Mot3d (a right-handed orthonormal frame
// with an origin), with the functions that build motions.
#pragma once

#include <iosfwd>

#include "kernel/base/what.h"

class Vect3d;
class Vers3d;
class AppVect3d;
class AppVers3d;
class Pt3d;
class LtPt3d;
class Mot2d;
class PlaneSrf;
class PlaneData;

class Transf3d : public What {
    GK_CLASS_IDENTITY(Transf3d, What, clTransf3d)

public:
    // Identity.
    Transf3d();
    Transf3d(const Transf3d& o);
    // Columns a, b, c and translation o (unchecked).
    Transf3d(const Vect3d& a, const Vect3d& b, const Vect3d& c, const Pt3d& o);
    Transf3d(Loader* l, Status& st);
    Transf3d& operator=(const Transf3d& o);

    int invariant() const override { return 1; }
    void print(std::ostream& os) const override;
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;

    // this becomes t o this.
    virtual void move(const Transf3d& t);
    // this o s (s applied first).
    virtual Transf3d operator()(const Transf3d& s) const;
    virtual AppVers3d operator()(const AppVers3d& a) const;
    virtual AppVect3d operator()(const AppVect3d& a) const;
    // The 3x3 part applied.
    virtual Vect3d operator()(const Vect3d& v) const;
    // Mapped point; error max(p's error, relEps of the mapped coordinates).
    virtual Pt3d operator()(const Pt3d& p) const;
    virtual LtPt3d operator()(const LtPt3d& p) const;

    Transf3d operator*(const Transf3d& s) const;
    Pt3d operator*(const Pt3d& p) const;
    LtPt3d operator*(const LtPt3d& p) const;
    Vect3d operator*(const Vect3d& v) const;
    AppVect3d operator*(const AppVect3d& a) const;

    // Uniform scale about the origin applied after this map; 20021 when the
    // object was already transformed in the current shared-transform scope.
    Status scale(double s);
    double det3x3() const;

    Status operator()(Loader* l);

    // Entries m0 ... m11 (read-only view).
    const double* entries() const { return m; }
    // A map built entry by entry (unchecked), for kernel code.
    static Transf3d fromEntries(const double* v);

protected:
    Transf3d(double m0, double m1, double m2, double m3, double m4, double m5, double m6, double m7,
             double m8, double m9, double m10, double m11);
    double elem(int i) const { return m[i]; }
    void elem(int i, double v) { m[i] = v; }
    double operator[](int i) const { return m[i]; }

    double m[12];
};

class Mot3d : public Transf3d {
    GK_CLASS_IDENTITY(Mot3d, Transf3d, clMot3d)

public:
    Mot3d() = default;
    Mot3d(const Mot3d& o) = default;
    Mot3d& operator=(const Mot3d& o) = default;
    // ux kept; uy made perpendicular to ux and unit; uz = ux x uy.
    Mot3d(const Vers3d& ux, const Vers3d& uy, const Pt3d& o);
    // Stores the four and orthonormalises.
    Mot3d(const Vers3d& ux, const Vers3d& uy, const Vers3d& uz, const Pt3d& o);
    // A planar motion in the plane z = 0.
    explicit Mot3d(const Mot2d& m2);
    Mot3d(Loader* l, Status& st);

    int invariant() const override;
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;

    using Transf3d::operator();
    // this o s, orthonormalised.
    Mot3d operator()(const Mot3d& s) const;

    Vers3d ux() const;
    Vers3d uy() const;
    Vers3d uz() const;
    Pt3d orig() const;

    Status operator()(Loader* l);

    // True when the axes are unit, mutually perpendicular and right-handed
    // within Zoda::eps (stricter than invariant(), which a scaled shear with
    // determinant 1 can pass).
    int isOrthonormal() const;

    static const Mot3d& Unit() { return UnitP; }
    static const Mot3d UnitP;

    // A motion built entry by entry (unchecked), for kernel code.
    static Mot3d fromEntries(const double* v);

protected:
    Mot3d(double m0, double m1, double m2, double m3, double m4, double m5, double m6, double m7,
          double m8, double m9, double m10, double m11)
        : Transf3d(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11) {}
    explicit Mot3d(const Transf3d& t) : Transf3d(t) {}

    friend void normalize(Mot3d& m);
};

// 3x3 part transposed, translation (-t.ux, -t.uy, -t.uz): rigid motions only.
Mot3d inverse(const Mot3d& m);
Mot3d translation(const Vect3d& v);
Mot3d translation(double x, double y, double z);
Mot3d rotz(double a);
// Rotation by a about the axis k through the origin, counter-clockwise seen
// from the tip of the axis.
Mot3d rotation(const Vect3d& k, double a);
// The same about the axis through k's point.
Mot3d rotation(const AppVect3d& k, double a);
// Orthonormalises the axes (handedness is not corrected).
void normalize(Mot3d& m);
// Frame of three points: p0 the origin, p1 on the positive x axis, p2 in the
// upper half of the xy plane. 20016 coincident, 20008 collinear (m untouched).
Status gkMot3Pt(const Pt3d& p0, const Pt3d& p1, const Pt3d& p2, Mot3d& m);
// Motion taking the frame of a0, a1, a2 to that of b0, b1, b2.
Status gkMot3PtTo3Pt(const Pt3d& a0, const Pt3d& a1, const Pt3d& a2, const Pt3d& b0, const Pt3d& b1,
                     const Pt3d& b2, Mot3d& m);
// World-to-plane map: the plane becomes z = 0.
Mot3d gkMatFromPlane(const PlaneSrf& pl);
Mot3d gkMatFromCoef(const PlaneData& pd);
// Mirror in a plane.
Transf3d gkMirrorMatFromPlane(const PlaneSrf& pl);
Transf3d gkMirrorMatFromCoef(const PlaneData& pd);
// s times the identity; scaling about c.
Transf3d gkScaleMat(double s);
Transf3d gkScaleMat(double s, Pt3d c);
// All twelve values mayBeCoinc with those of the identity.
int gkIsTransfIdentic(const Transf3d& t);

// The mirror in the plane that the world-to-plane map M sends to z = 0:
// M^-1 o D o M, D negating z.
Transf3d gkMirrorFromWorldToPlane(const Mot3d& M);
// World-to-plane map of the plane through o spanned by the unit directions u
// and v (v perpendicular to u): the inverse of the frame (u, unit(n x u), n, o).
Mot3d gkMatFromPlaneFrame(const Vers3d& u, const Vers3d& v, const Pt3d& o);
