// Axis-aligned boxes in the plane (Box2d, also used in a surface's parameter
// plane) and in space (Box3d), with the free functions that test points and
// boxes against boxes, compare boxes, test a box against a plane and map
// points between a box and the unit square.
//
// Two marker states use the largest finite double M: the empty box has every
// lower bound +M and every upper bound -M; the infinite box the reverse.
// Marker tests are bit-exact.
#pragma once

#include <cfloat>
#include <cstdint>
#include <iosfwd>

#include "kernel/base/geom.h"
#include "kernel/base/interval.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"

class PlaneData;

// Position of a box against a plane.
enum TestPlane : std::int32_t {
    tpCross = 0,    // the box meets or touches the plane within its tolerance
    tpPositive = 2, // entirely on the positive side
    tpNegative = 3, // entirely on the negative side
};

class Box2d : public Geom2d {
    GK_CLASS_IDENTITY(Box2d, Geom2d, clBox2d)

public:
    // The empty box.
    Box2d() { empty(); }
    Box2d(double u0, double u1, double v0, double v1) : u0_(u0), u1_(u1), v0_(v0), v1_(v1) {}
    // Copies the bounds and the application pointer; the copy is unshared.
    Box2d(const Box2d& o) : Geom2d(o), u0_(o.u0_), u1_(o.u1_), v0_(o.v0_), v1_(o.v1_) {}
    Box2d(Loader* l, Status& st);
    // Copies the bounds only.
    Box2d& operator=(const Box2d& o)
    {
        u0_ = o.u0_;
        u1_ = o.u1_;
        v0_ = o.v0_;
        v1_ = o.v1_;
        return *this;
    }

    // What / Geom2d
    int invariant() const override;
    void print(std::ostream& os) const override;
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;
    void move(const Mot2d& m) override;
    void transl(const Vect2d& v) override;
    void mirror(const AppVers2d& axis) override;
    // A new box with each axis scaled by its factor (kept ordered).
    Geom2d* scale(const Vect2d& f) const override;
    // Multiplies every bound by f (kept ordered for a negative f); answers 0.
    Status scale(double f) override;

    // Reads the What part and the bounds.
    Status operator()(Loader* l);

    double u0() const { return u0_; }
    double u1() const { return u1_; }
    double v0() const { return v0_; }
    double v1() const { return v1_; }
    void u0(double x) { u0_ = x; }
    void u1(double x) { u1_ = x; }
    void v0(double x) { v0_ = x; }
    void v1(double x) { v1_ = x; }
    double du() const { return u1_ - u0_; }
    double dv() const { return v1_ - v0_; }
    // u0, u1, v0, v1.
    void get(double* b) const;
    void set(double u0, double u1, double v0, double v1);

    void empty();
    void setInf();
    int isEmpty() const;
    int isInfU() const;
    int isInfV() const;
    int isInf() const { return isInfU() || isInfV(); }

    // Union in place.
    Box2d& operator+=(const Box2d& o);
    Box2d operator+(const Box2d& o) const;
    // Widens every side by d. A shrink (negative d) that would invert an
    // axis leaves the empty box instead.
    Box2d& operator+=(double d);
    // Intersection in place; the empty box when nothing is common.
    void inters(const Box2d& o);
    void sum(const LtPt2d& p);
    // Extends the box to the point grown by its error.
    void sum(const Pt2d& p);

    int operator==(const Box2d& o) const;
    int operator!=(const Box2d& o) const { return !(*this == o); }

private:
    double u0_, u1_, v0_, v1_;
};

class Box3d : public Geom3d {
    GK_CLASS_IDENTITY(Box3d, Geom3d, clBox3d)

public:
    Box3d() { empty(); }
    Box3d(double x0, double x1, double y0, double y1, double z0, double z1)
        : x0_(x0), x1_(x1), y0_(y0), y1_(y1), z0_(z0), z1_(z1) {}
    Box3d(const Box3d& o)
        : Geom3d(o), x0_(o.x0_), x1_(o.x1_), y0_(o.y0_), y1_(o.y1_), z0_(o.z0_), z1_(o.z1_) {}
    Box3d(Loader* l, Status& st);
    Box3d& operator=(const Box3d& o)
    {
        x0_ = o.x0_;
        x1_ = o.x1_;
        y0_ = o.y0_;
        y1_ = o.y1_;
        z0_ = o.z0_;
        z1_ = o.z1_;
        return *this;
    }

    int invariant() const override;
    void print(std::ostream& os) const override;
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;
    void move(const Mot3d& m) override;
    void transl(const Vect3d& v) override;
    void transf(const Transf3d& t) override;
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    Status scale(double f) override;

    Status operator()(Loader* l);

    double x0() const { return x0_; }
    double x1() const { return x1_; }
    double y0() const { return y0_; }
    double y1() const { return y1_; }
    double z0() const { return z0_; }
    double z1() const { return z1_; }
    double dx() const { return x1_ - x0_; }
    double dy() const { return y1_ - y0_; }
    double dz() const { return z1_ - z0_; }
    // x0, x1, y0, y1, z0, z1.
    void get(double* b) const;
    void set(double x0, double x1, double y0, double y1, double z0, double z1);

    void empty();
    void setInf();
    int isEmpty() const;
    int isInfX() const;
    int isInfY() const;
    int isInfZ() const;
    int isInf() const { return isInfX() || isInfY() || isInfZ(); }

    Box3d& operator+=(const Box3d& o);
    Box3d operator+(const Box3d& o) const;
    // Widens every side by d; an inverting shrink leaves the empty box.
    void operator+=(double d);
    void inters(const Box3d& o);
    void sum(const LtPt3d& p);
    void sum(const Pt3d& p);

    int operator==(const Box3d& o) const;
    int operator!=(const Box3d& o) const { return !(*this == o); }

    // How b relates to a, per axis with the one tolerance, combined.
    static GCompare compare(const Box3d& a, const Box3d& b, double tol);
    // The same with the relative box tolerance of a (boxRelEps with eps).
    static GCompare compare(const Box3d& a, const Box3d& b);

private:
    double x0_, x1_, y0_, y1_, z0_, z1_;
};

// Corners (u0, v0), (u1, v0), (u1, v1), (u0, v1); only x and y are written.
void boxVertexes(const Box2d& b, Pt2d* pts);
// The z0 face corners (x0, y0), (x1, y0), (x1, y1), (x0, y1), then the z1
// face in the same order; only the coordinates are written.
void boxVertexes(const Box3d& b, Pt3d* pts);
// Corner i in the order of boxVertexes; (0, 0, 0) for any other i.
Pt3d boxVertex(const Box3d& b, int i);

// Strict tests with the given tolerances or the point's error.
int isPtInBox(const Box2d& b, const Pt2d& p, double tolU, double tolV);
int isPtInBox(const Box2d& b, const Pt2d& p);
int isPtInBox(const Box3d& b, const Pt3d& p);
int isPtInBoxXY(const Box3d& b, const Pt3d& p);

// eps * (1 + the largest absolute bound).
double relEps(const Box2d& b, double eps);

// a widened by the tolerances meets b.
int boxOverlap(const Box2d& a, const Box2d& b, double tolU, double tolV);
int boxOverlap(const Box2d& a, const Box2d& b);
// The x (or y) ranges overlap by more than tol.
int boxOverlapXorY(const Box3d& a, const Box3d& b, double tol);
int boxOverlapXandY(const Box3d& a, const Box3d& b, double tol);

// How b relates to a, per axis then combined.
GCompare boxCompare(const Box2d& a, const Box2d& b, double tolU, double tolV);
GCompare boxCompare(const Box2d& a, const Box2d& b);

// Grows each axis by f times its extent on both sides.
void enlargeBox(double f, Box3d& box);
void enlargeBox2d(double f, Box2d& box);

TestPlane testBoxPlane(const Box3d& box, const PlaneData& plane);

double mapBox01U(const Box2d& b, double u);
double mapBox01V(const Box2d& b, double v);
double map01BoxU(const Box2d& b, double s);
double map01BoxV(const Box2d& b, double s);
Pt2d map01Box(const Box2d& b, const Pt2d& p);
Pt2d mapBoxTo01(const Box2d& b, const Pt2d& p);
Pt2d mapBox1Box2(const Box2d& b1, const Box2d& b2, const Pt2d& p);
double boxDiag(const Box2d& b);

// Squared distance from p to the box (0 inside).
double sqDistPtBox(const Pt3d& p, const Box3d& b);
// Range of (corner - origin).dir over the eight corners, widened by 50 tol.
void boxProjRange(const Pt3d* corners, const Pt3d& origin, const Vect3d& dir, double tol, double& lo, double& hi);
