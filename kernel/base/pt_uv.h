// Points in the parameter plane of a surface: a 2D point (u, v) with its
// tolerance in the parameter plane, the surface whose domain holds it (not
// owned, may be null) and a tolerance in model space (a distance on the
// surface).
#pragma once

#include <iosfwd>

#include "kernel/base/geom.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/vect2d.h"

class ParamSrf;

class PtUV : public GeomUV {
    GK_CLASS_IDENTITY(PtUV, GeomUV, clPtUV)

public:
    // (0, 0), no surface, both tolerances Zoda::epsP.
    PtUV() : srfP(nullptr), errorP(static_cast<float>(Zoda::epsP)) {}
    // (0, 0) on s with the surface's error (s must not be null).
    explicit PtUV(const ParamSrf* s);
    // p on s with the surface's error (s must not be null).
    PtUV(const Pt2d& p, const ParamSrf* s);
    PtUV(const Pt2d& p, const ParamSrf* s, double err) : ptP(p), srfP(s), errorP(static_cast<float>(err)) {}
    PtUV(double u, double v, const ParamSrf* s, double err)
        : ptP(u, v), srfP(s), errorP(static_cast<float>(err)) {}
    PtUV(const PtUV& o) : GeomUV(o), ptP(o.ptP), srfP(o.srfP), errorP(o.errorP) {}
    PtUV& operator=(const PtUV& o)
    {
        if (this != &o) {
            ptP = o.ptP;
            srfP = o.srfP;
            errorP = o.errorP;
        }
        return *this;
    }

    // The 2D point's invariant; the model-space error positive without a
    // surface, not below the surface's error with one.
    int invariant() const override;
    void print(std::ostream& os) const override;
    What* clone(int mode) const override;
    void move(const Mot2d& m) override;
    // The degenerate box u..u by v..v.
    Box2d bBox() const override;
    // Sets the surface and raises the model-space error to the surface's.
    void srf(const ParamSrf* s, int unused) override;
    const ParamSrf* srf() const override { return srfP; }

    double error() const { return errorP; }
    // Sets the model-space error; with a surface the parameter-plane
    // tolerance is widened so that it covers it.
    void error(double e);
    const Pt2d& pt2d() const { return ptP; }
    // The tolerance in the parameter plane.
    double uvError() const { return ptP.error(); }
    void pt2d(const Pt2d& p)
    {
        if (&p != &ptP) ptP = p;
    }
    double u() const { return ptP.x; }
    double v() const { return ptP.y; }
    double& operator[](int i) { return ptP[i]; }
    double operator[](int i) const { return ptP[i]; }

    Vect2d operator-(const PtUV& b) const { return ptP - b.ptP; }
    // A new point whose parameter-plane tolerance follows its coordinates.
    PtUV operator+(const Vect2d& d) const { return PtUV(ptP.x + d.x, ptP.y + d.y, srfP, errorP); }
    PtUV& operator+=(const Vect2d& d)
    {
        ptP += d;
        return *this;
    }
    PtUV& operator-=(const Vect2d& d)
    {
        ptP -= d;
        return *this;
    }
    // The same point of the surface within the larger model-space error.
    int operator==(const PtUV& b) const;
    int operator!=(const PtUV& b) const { return !(*this == b); }

private:
    Pt2d ptP;
    const ParamSrf* srfP;
    float errorP;
};

// Whether a and b are the same point of a's surface within tol: decided in
// the parameter plane where that is conclusive, else by the surface points
// of a, b and their midpoint.
int isCoinc(const PtUV& a, const PtUV& b, double tol);
// The same with the larger of the two model-space errors.
int isCoinc(const PtUV& a, const PtUV& b);
// The same; when the points do not coincide, dist receives the distance
// that decided (the extreme double when the period rule decided).
int isCoinc(const PtUV& a, const PtUV& b, double& dist);
// Squared distance of the (u, v) positions.
double sqdist(const PtUV& a, const PtUV& b);
// Mean position, a's surface, the larger model-space error.
PtUV midPt(const PtUV& a, const PtUV& b);
double maxErr(const PtUV& a, const PtUV& b);
double relEps(const PtUV& p, double t);
std::ostream& operator<<(std::ostream& os, const PtUV& p);
// Whether the UV point lies in the box within its model-space error.
int isPtInBox(const Box2d& box, const PtUV& p);
// Whether the point lies on a degenerate side of its surface's domain; side
// (when given) receives the code of the side last tried (0 v = v0, 1 u = u1,
// 2 v = v1, 3 u = u0).
int isPtDegen(const PtUV& p, int* side);
