// Data records of NURBS curves: the degree, compact knot vector, control
// polygon and optional weights of a 3D curve (CPntCvDat3d) or a 2D curve
// (CPntCvDat2d). A record is a kernel object of its own: several curves may
// share it (a change through one shows in all), and it is stored once and
// referred to by id. The record holds no box, error or interval: those
// belong to the curve.
//
// The NURBS algorithms read and rewrite the fields directly. Whoever changes
// the control data of a record in place calls nurbsSpanForget on it (the
// record's own transformations do), so that no evaluation cache keeps
// coefficients of the old geometry.
#pragma once

#include "containers/array.h"
#include "kernel/base/geom.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"

class PlaneData;

class CPntCvDat3d : public Geom3d {
    GK_CLASS_IDENTITY(CPntCvDat3d, Geom3d, clCPntCvDat3d)

public:
    CPntCvDat3d(const CPntCvDat3d& o);
    // A single Bezier arc through the polygon: degree np - 1, knots deg
    // zeros then deg ones.
    explicit CPntCvDat3d(const Array<Pt3d>& pts);
    // The arrays taken as given (weights copied when given); narc counted
    // from the knots. Nothing is checked: the invariant reports an
    // inconsistent set.
    CPntCvDat3d(short deg, const Array<Pt3d>& pts, const Array<double>& knots, const Array<double>* w);
    CPntCvDat3d(Loader* l, Status& st);
    ~CPntCvDat3d() override;
    CPntCvDat3d& operator=(const CPntCvDat3d&) = delete;

    // What
    int invariant() const override;
    void print(std::ostream& os) const override;
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;
    // Geom3d
    void move(const Mot3d& m) override;
    void transf(const Transf3d& t) override;
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    Status scale(double s) override;

    Status operator()(Loader* l);

    int isRational() const { return w != nullptr; }
    short n() const { return deg; }
    int np() const { return pol.length(); }
    int nk() const { return knots.length(); }
    // Reverses the order of the points and weights (the curve mirrors the
    // knots).
    void reversePts();
    // Weights of 1 for a polynomial record; nothing for a rational one.
    void makeRational();
    // New homogeneous polygon (w x, w y, w z, w), w = 1 when polynomial.
    Array<LtPt4d>* homCtrlPts() const;

    Array<LtPt3d> pol;     // control points, Euclidean
    Array<double> knots;   // compact knot vector, np + deg - 1 values
    PlaneData* plane;      // plane of a curve found planar, owned, may be null
    Array<double>* w;      // weights, owned, null for a polynomial curve
    int narc;              // number of non-empty spans
    short deg;             // degree
    // Where the evaluation's span memo last put this record (nurbs_cache.h);
    // a hint only, checked against the memo's own record.
    mutable unsigned char spanMemo = 0;
};

class CPntCvDat2d : public Geom2d {
    GK_CLASS_IDENTITY(CPntCvDat2d, Geom2d, clCPntCvDat2d)

public:
    CPntCvDat2d(const CPntCvDat2d& o);
    explicit CPntCvDat2d(const Array<Pt2d>& pts);
    CPntCvDat2d(short deg, const Array<Pt2d>& pts, const Array<double>& knots, const Array<double>* w);
    CPntCvDat2d(Loader* l, Status& st);
    ~CPntCvDat2d() override;
    CPntCvDat2d& operator=(const CPntCvDat2d&) = delete;

    // What
    int invariant() const override;
    void print(std::ostream& os) const override;
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;
    // Geom2d
    void move(const Mot2d& m) override;
    void mirror(const AppVers2d& a) override;
    Geom2d* scale(const Vect2d& f) const override;
    Status scale(double s) override;

    Status operator()(Loader* l);

    int isRational() const { return w != nullptr; }
    short n() const { return deg; }
    int np() const { return pol.length(); }
    int nk() const { return knots.length(); }
    void reversePts();
    void makeRational();

    Array<LtPt2d> pol;
    Array<double> knots;
    Array<double>* w;
    int narc;
    short deg;
};

// Scales control points by a factor, keeping nearly coincident neighbours
// exactly at the scaled offset from each other.
void gkCPntScalePts(double s, Array<LtPt3d>& pts);
void gkCPntScalePts(double s, Array<LtPt2d>& pts);

// Largest count a stored record may announce for its points, knots or
// weights; larger counts are read as damage.
inline constexpr int gkMaxStoredCount = 1 << 24;

// Reads count doubles from the stream into a, growing a as the values
// arrive (a damaged count fails at the end of the data instead of
// allocating it). 5004 on a failed read.
class gkstream;
Status gkReadDoubles(gkstream* in, int count, Array<double>& a);
