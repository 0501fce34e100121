// Elliptic arcs and their data records.
//
// The geometry of an ellipse (centre, axis directions, semi-axes) lives in
// an EllipseDat2d / EllipseDat3d record held by use count; copies made with
// mode 1 and arcs built on a given record share it, and every change made
// through one arc (center, set, move, transl, transf, mirror, reverse) is
// seen by all arcs sharing the record.
//
// C(t) = c + a cos t vi + b sin t vj, t the eccentric angle in radians. In
// 3D vj is stored and its sign carries the sense; in 2D vj is vi turned by
// +90 degrees, or by -90 degrees when the record's rev flag is set.
#pragma once

#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/conic.h"

class EllipseDat2d : public SharedRecord<EllipseDat2d, Geom2d> {
    GK_CLASS_IDENTITY(EllipseDat2d, Geom2d, clEllipseDat2d)
    using Record = SharedRecord<EllipseDat2d, Geom2d>;

public:
    // Centre at the origin, vi world X, counter-clockwise.
    EllipseDat2d(double a, double b);
    EllipseDat2d(const Pt2d& c, double a, double b, const Vers2d& vi, int rev);
    EllipseDat2d(const EllipseDat2d& o);
    EllipseDat2d(Loader* l, Status& st);

    // Use count not negative, finite non-negative semi-axes, a finite centre
    // and a unit vi.
    int invariant() const override;
    void print(std::ostream& os) const override;
    void move(const Mot2d& m) override;
    // Centre and vi reflected; the sense flag is the arc's business.
    void mirror(const AppVers2d& axis) override;
    // A new record: the axis vectors a vi and b (-vi.y, vi.x) and the centre
    // scaled coordinate by coordinate; the same rev.
    Geom2d* scale(const Vect2d& f) const override;
    // 20021 when already scaled in the current shared-transformation pass.
    Status scale(double f) override;

    Status operator()(Loader* l);
    Status storeBody(Saver* s) const;

    // Overwrites centre, a, b and vi; rev stays.
    void set(const LtPt2d& c, double a, double b, const Vers2d& vi);
    void get(LtPt2d& c, double& a, double& b, Vers2d& vi, int& rev) const;
    // s (-vi.y, vi.x), s = -1 when rev is set.
    Vect2d vjSensed() const;

    LtPt2d center;
    Vers2d vi;  // unit direction of the first semi-axis
    double a;   // first semi-axis length
    double b;   // second semi-axis length
    int rev;    // 0 counter-clockwise, 1 clockwise
};

class EllipseDat3d : public SharedRecord<EllipseDat3d, Geom3d> {
    GK_CLASS_IDENTITY(EllipseDat3d, Geom3d, clEllipseDat3d)
    using Record = SharedRecord<EllipseDat3d, Geom3d>;

public:
    // Centre at the origin, vi world X, vj world Y.
    EllipseDat3d(double a, double b);
    EllipseDat3d(const Pt3d& c, double a, double b, const Vers3d& vi, const Vers3d& vj);
    EllipseDat3d(const EllipseDat3d& o);
    EllipseDat3d(Loader* l, Status& st);

    // Use count not negative, finite non-negative semi-axes, a finite centre,
    // unit axes perpendicular within 2^-20.
    int invariant() const override;
    void print(std::ostream& os) const override;
    void move(const Mot3d& m) override;
    // The centre as a point, the axes as directions; a and b unchanged.
    void transf(const Transf3d& t) override;
    // A new record: the axis vectors and the centre scaled coordinate by
    // coordinate (perpendicular axes only when they lie along world axes).
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    Status scale(double f) override;

    Status operator()(Loader* l);
    Status storeBody(Saver* s) const;

    void set(const LtPt3d& c, double a, double b, const Vers3d& vi, const Vers3d& vj);
    void get(LtPt3d& c, double& a, double& b, Vers3d& vi, Vers3d& vj) const;

    LtPt3d center;
    Vers3d vi;  // unit direction of the first semi-axis
    Vers3d vj;  // unit direction of the second semi-axis; its sign is the sense
    double a;
    double b;
};

class Ellipse3d : public SharedRecordHolder<Ellipse3d, Conic3d, EllipseDat3d> {
    GK_CLASS_IDENTITY(Ellipse3d, Conic3d, clEllipse3d)
    using Holder = SharedRecordHolder<Ellipse3d, Conic3d, EllipseDat3d>;

public:
    static constexpr int angularDomain = 1;

    // The full ellipse of the placeholder semi-axes (2.3456789, 1.23456789).
    Ellipse3d();
    // The full ellipse about the origin in the XY plane.
    Ellipse3d(double a, double b);
    Ellipse3d(const Pt3d& c, double a, double b, const Vers3d& vi, const Vers3d& vj, double t0, double t1,
              double err);
    // Shares the record.
    Ellipse3d(EllipseDat3d* rec, double t0, double t1, double err);
    Ellipse3d(const Ellipse3d& e, int mode = 1);
    Ellipse3d(Loader* l, Status& st);
    Ellipse3d& operator=(const Ellipse3d&) = default;

    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    void move(const Mot3d& m) override;
    void transl(const Vect3d& v) override;
    void transf(const Transf3d& t) override;
    // A copy moved along the plane normal, an elliptic arc on the scaled
    // record (axes along world axes), else the scaled NURBS form.
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    Status scale(double f) override;
    Status evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const override;
    Status evalPtDers(double t, Pt3d* p, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const override;
    void reverse() override;
    double tanLen(double t) const override;
    double minTanLen() const override;
    int isArc(Pt3d& centre, double& radius) const override;
    using Conic3d::isArc;
    Status ptParE(const Pt3d& p, DblE& par, int strict) const override;
    int nPtTab(ParCvNPtTabFlag flag) const override;
    // The exact rational quadratic form (segments of at most a quarter
    // turn); a fitted spline when the parametrisation must be kept.
    CPntCv3d* convToNurbs(double tol, Status& st, int keepParam, int maxPts, double* params) const override;
    // The older curve record of the rational form; 20000 when there is none.
    Status yr40get(int& degree, int& cont, int& narc, int& njoint, int* const joints, int& n, int& dim,
                   float* const knots, float (*const points)[4], short& type, _arc_s& arc) const override;
    using ParamCv3d::yr40get;

    Pt3d center(int flag) const override;
    void center(const Pt3d& c, int flag) override;
    Vers3d versi(int flag) const override;
    Vers3d versj(int flag) const override;
    double semiaxa() const override;
    double semiaxb() const override;

    void get(Pt3d& c, double& a, double& b, Vers3d& vi, Vers3d& vj, double& t0, double& t1) const;
    void set(const Pt3d& c, double a, double b, const Vers3d& vi, const Vers3d& vj, double t0, double t1, int unused,
             double err);
    const EllipseDat3d* dat() const { return dataP; }

protected:
    double conicAngTol(double t) const override;
};

class Ellipse2d : public SharedRecordHolder<Ellipse2d, Conic2d, EllipseDat2d> {
    GK_CLASS_IDENTITY(Ellipse2d, Conic2d, clEllipse2d)
    using Holder = SharedRecordHolder<Ellipse2d, Conic2d, EllipseDat2d>;

public:
    static constexpr int angularDomain = 1;

    Ellipse2d();
    Ellipse2d(double a, double b);
    // t0 and t1 are angles of the counter-clockwise ellipse; rev reverses
    // the new arc.
    Ellipse2d(const Pt2d& c, double a, double b, const Vers2d& vi, int rev, double t0, double t1, double err);
    // Shares the record.
    Ellipse2d(EllipseDat2d* rec, double t0, double t1, double err);
    Ellipse2d(const Ellipse2d& e, int mode = 1);
    Ellipse2d(Loader* l, Status& st);
    Ellipse2d& operator=(const Ellipse2d&) = default;

    int invariant() const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    void move(const Mot2d& m) override;
    void transl(const Vect2d& v) override;
    void mirror(const AppVers2d& axis) override;
    // The scaled ellipse with perpendicular axes, or the scaled NURBS form
    // when the scaled conjugate diameters are equally long.
    Geom2d* scale(const Vect2d& f) const override;
    Status scale(double f) override;
    Status evalCore(double t, Pt2d* p, Vect2d* d1, Vect2d* d2) const override;
    Status evalPtDers(double t, Pt2d* p, Vect2d* d1, Vect2d* d2, Vect2d* d3, Vect2d* d4) const override;
    void reverse() override;
    double tanLen(double t) const override;
    int isArc(Pt2d& centre, double& radius) const override;
    Status ptParE(const Pt2d& p, DblE& par, int strict) const override;
    int nPtTab(ParCvNPtTabFlag flag) const override;
    CPntCv2d* convToNurbs(double tol, Status& st, int keepParam, int maxPts, double* params) const override;

    Pt2d center(int flag) const override;
    void center(const Pt2d& c, int flag) override;
    Vers2d versi(int flag) const override;
    Vers2d versj(int flag) const override;
    Vers2d sensej(int flag) const override;
    double semiaxa() const override;
    double semiaxb() const override;
    int sense() const override;

    void get(Pt2d& c, double& a, double& b, Vers2d& vi, int& rev, double& t0, double& t1) const;
    void set(const Pt2d& c, double a, double b, const Vers2d& vi, int rev, double t0, double t1, int unused,
             double err);
    const EllipseDat2d* dat() const { return dataP; }

protected:
    double conicAngTol(double t) const override;
};

class PlaneSrf;

// The image of a conic lying on the plane in the plane's parameters: an
// Arc2d for a circle (class Arc3d), else an Ellipse2d (also for a circle
// when the plane's directions are not perpendicular), both over a full turn
// and reversed when the conic turns clockwise in the plane's coordinates;
// null when its centre offset or an axis cannot be split on the plane's
// directions. New, owned by the caller.
ParamCv2d* conicInPlaneUV(const Conic3d& c, const PlaneSrf& pl);

// The elliptic arc of centre C, semi-axes a along ua and b along ub, over
// [t0, t1] (the planar-curve routines build their ellipses through it).
ParamCv3d* gkNewEllipse3d(const Pt3d& C, double a, const Vers3d& ua, double b, const Vers3d& ub, double t0, double t1,
                          double err);
