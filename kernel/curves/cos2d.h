// Cosine curves of a parameter plane whose u is an angle: the image, in a
// cylinder's (angle, height) plane, of the cylinder's section by a plane.
//
// At parameter t the point is u = u0 + s t + 2 pi k, v = v0 + a cos t, with
// s = sense() (-1 when reversed) and k the whole number of turns that puts
// the middle of the parameter interval, u0 + s (lo + hi) / 2, into the window
// [uMin, uMin + 2 pi). The exact form survives translation, mirroring about
// a horizontal or vertical axis and scaling in v; any other scaling fits a
// spline. move applies only the translation part of the motion, and
// mirroring about an oblique axis changes nothing: the callers work in a
// cylinder's parameter plane, where neither a rotation nor an oblique
// mirror has a meaning, and rely on these answers.
#pragma once

#include "kernel/geom/param_cv2d.h"

class Cos2d : public ParamCv2d {
    GK_CLASS_IDENTITY(Cos2d, ParamCv2d, clCos2d)

public:
    // v = cos t over [0, 2 pi], u0 and uMin 0.
    Cos2d();
    // Over [0, 2 pi]; the error is raised to err (capped) and the box grown
    // by it when err is larger than the curve's own.
    Cos2d(double v0, double a, double u0, double err, double uMin);
    Cos2d(const Cos2d& o, int mode = 1);
    Cos2d(Loader* l, Status& st);
    Cos2d& operator=(const Cos2d& o);
    ~Cos2d() override = default;

    // The ParamCv2d invariant, finite members, a != 0.
    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;

    // Translation by the image of the origin; the rotation is not applied.
    void move(const Mot2d& m) override;
    void transl(const Vect2d& v) override;
    // Exact about a horizontal or vertical axis; nothing about others.
    void mirror(const AppVers2d& axis) override;
    // fu exactly 1: a cosine curve scaled in v; otherwise the scaled spline
    // that follows the curve (null when the fit fails).
    Geom2d* scale(const Vect2d& f) const override;
    using ParamCv2d::scale;

    Status evalCore(double t, Pt2d* p, Vect2d* d1, Vect2d* d2) const override;
    Status evalPtDers(double t, Pt2d* p, Vect2d* d1, Vect2d* d2, Vect2d* d3, Vect2d* d4) const override;
    void reverse() override;
    double tanLen(double t) const override;

    double v0Coe() const { return v0; }
    double aCoe() const { return a; }
    double u0Coe() const { return u0; }
    double uMin() const { return uMinP; }
    int sense() const { return reversed ? -1 : 1; }

    Status operator()(Loader* l);

protected:
    void setMaskBBox(SMBMode mode) override;

private:
    // The u of the interval's middle shifted into the window, minus the
    // unshifted one: a whole number of turns.
    double windowShift() const;

    double v0 = 0.0;
    double a = 1.0;
    double u0 = 0.0;
    double uMinP = 0.0;
    int reversed = 0;
};
