// The value record of an infinite oriented plane n.P + d = 0 with a unit
// normal n and an absolute error, and the free plane functions.
#pragma once

#include <iosfwd>

#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"

class Box3d;
class Poxable3d;
class PlaneSrf;
template <class T> class Array;

class PlaneData : public Vers3d {
public:
    PlaneData() : Vers3d(), d(0.0), errorP(static_cast<float>(Zoda::epsP)) {}
    PlaneData(const PlaneData&) = default;
    PlaneData& operator=(const PlaneData& o)
    {
        Vers3d::operator=(o);
        d = o.d;
        errorP = o.errorP;
        return *this;
    }
    // err 0: (|d| + 1) eps.
    PlaneData(const Vers3d& n, double d_, double err);
    // The plane through P; err 0: P's error.
    PlaneData(const Pt3d& P, const Vers3d& n, double err);
    PlaneData(Loader* l, Status& st);

    // Unit normal and 0 < error < Geom::errLimP.
    int invariant() const override;
    void print(std::ostream& os) const override;
    Status store(Saver* s, int header) const override;
    Status operator()(Loader* l);

    double error() const { return errorP; }
    void error(double e) { errorP = static_cast<float>(e); }
    // The normal (named so because norm() is the inherited length).
    Vers3d normal() const { return Vers3d(static_cast<const Vers3d&>(*this)); }
    // -d n with the plane's error.
    Pt3d orig() const;
    double signdist(const Pt3d& P) const { return x * P.x + y * P.y + z * P.z + d; }
    // P - (n.P + d) n with error max(P's error, plane error).
    Pt3d proj(const Pt3d& P) const;
    // Intersection of the line through P along dir; 9000 when parallel.
    Status projDir(const Pt3d& P, const Vers3d& dir, Pt3d& Q) const;
    int operator==(const PlaneData& o) const;
    // Three points of the plane over the box corners (pts must hold three).
    void limitWithBBox(const Box3d& box, Array<Pt3d>& pts) const;

    void reverse();
    void transl(const Vect3d& v);
    void move(const Mot3d& m) override;
    void transf(const Transf3d& t) override;
    void scale(double s) override;
    // The plane under P -> (fx Px, fy Py, fz Pz).
    void scale(const Vect3d& f, Status* st);

    double d;

private:
    // P_j = a, P_k = b, P_i solved from the plane equation.
    void lwbProj(int i, int j, int k, double a, double b, Pt3d& P) const;

    float errorP;
};

// |na x nb|^2 < Geom::angTolP^2.
int isParal(const PlaneData& p1, const PlaneData& p2);
// Same plane within tol and angTol, in either orientation.
int isCoinc(const PlaneData& p1, const PlaneData& p2, double tol, double angTol);
// |n.P + d| < max(P's error, plane error).
int isPtOnPln(const Pt3d& P, const PlaneData& pl);
// Whether the two planes agree where the geometry lies.
int equiv(const PlaneData& p1, const PlaneData& p2, float tol, const Poxable3d* g1, const Poxable3d* g2);
// A bounded plane surface a x b on the plane (new object, null on failure).
PlaneSrf* gkCreatePlanefromCoef(const PlaneData& pl, double a, double b);
PlaneSrf* gkCreatePlanefromCoef(const PlaneData& pl, const Pt3d& C, double a, double b);
