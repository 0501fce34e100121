// The three-dimensional line and its geometry record.
//
// P(t) = base + t dir, the parameter being the arc length from the base
// point; unbounded without an interval, a segment with one. The geometry
// lives in a LineDat3d record held by use count. Copies made with mode 1
// and assignment share it and a shared record is stored once. The in-place
// changes (move, transf, transl, reverse, set and the legacy yr40mod)
// change the shared record itself, so every line holding it follows: stored
// files and callers rely on that sharing. Only the uniform scale is guarded,
// through the shared-transformation set, so that a shared record is scaled
// once.
//
// A Line3d keeps no box: every box query computes it from the interval, the
// direction and the error, and the box-storing operations do nothing (the
// stored record has no box either).
#pragma once

#include <iosfwd>

#include "kernel/base/pt3d.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/vect3d.h"
#include "kernel/geom/param_cv3d.h"

class LineDat3d : public SharedRecord<LineDat3d, Geom3d> {
    GK_CLASS_IDENTITY(LineDat3d, Geom3d, clLineDat3d)
    using Record = SharedRecord<LineDat3d, Geom3d>;

public:
    // Base point at the origin, direction world X.
    LineDat3d();
    LineDat3d(const Pt3d& p, const Vers3d& v);
    // The vector is normalised.
    LineDat3d(const LtPt3d& p, const Vect3d& v);
    // Direction from p1 towards p2.
    LineDat3d(const Pt3d& p1, const Pt3d& p2);
    // Point, direction and application pointer copied; use count 0.
    LineDat3d(const LineDat3d& o);
    LineDat3d(Loader* l, Status& st);

    // Use count not negative, a finite base point and a unit direction.
    int invariant() const override;
    void print(std::ostream& os) const override;
    void move(const Mot3d& m) override;
    void transf(const Transf3d& t) override;
    // A new record from the scaled point and the scaled, renormalised
    // direction.
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    // The base point times f; 20021 when already transformed in the current
    // shared-transformation pass.
    Status scale(double f) override;

    // Reads and writes the fields after the What part.
    Status operator()(Loader* l);
    Status storeBody(Saver* s) const;

    LtPt3d pt;   // the point at parameter 0
    Vers3d dir;  // unit direction of increasing parameter
};

class Line3d : public SharedRecordHolder<Line3d, ParamCv3d, LineDat3d, RecordStore::inPlaceWhenSole> {
    GK_CLASS_IDENTITY(Line3d, ParamCv3d, clLine3d)
    using Holder = SharedRecordHolder<Line3d, ParamCv3d, LineDat3d, RecordStore::inPlaceWhenSole>;
    friend Holder;

public:
    // The unbounded line through the origin along X.
    Line3d();
    // The unbounded line through p along v.
    Line3d(const Pt3d& p, const Vers3d& v);
    // The segment from p to p + v.
    Line3d(const Pt3d& p, const Vect3d& v);
    // The segment from p1 to p2 with p1 at parameter t0; the error is raised
    // to err when that is larger.
    Line3d(const Pt3d& p1, const Pt3d& p2, double err, double t0);
    // The segment of the line (p, v) over [t0, t1].
    Line3d(const Pt3d& p, const Vers3d& v, double t1, double err, double t0);
    // The segment of the older control points: rows 0 and n - 1 (divided by
    // their weight when dim is 4).
    Line3d(int dim, int n, const float pts[][4]);
    Line3d(const Line3d& src, int mode = 1);
    Line3d(Loader* l, Status& st);
    // The parametric part is assigned and the record shared.
    Line3d& operator=(const Line3d&) = default;

    // What
    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    // Geom3d
    void move(const Mot3d& m) override;
    void transl(const Vect3d& v) override;
    void transf(const Transf3d& t) override;
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    Status scale(double f) override;
    // Poxable3d: the box computed on demand; the storing slots do nothing.
    PlaneTest isPlanarWithCoef(PlaneData& pl) const override;
    PlaneTest isPlanar() const override;
    void getBBox(Box3d& b) const override;
    void translBBox(const Vect3d&) override {}
    void scaleBBox(double) override {}
    void loadBBox(Loader*) override {}
    void saveBBox(Saver*) const override {}
    void augmentBBox(double) override {}
    Box3d bBox() const override;
    void bBox(const Box3d&) override {}
    void setBBox(double, double, double, double, double, double) override {}
    void setBBoxInf() override {}
    // ParamCv3d
    Status evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const override;
    // A line has no normal: 1000, with P and D filled.
    Status evalNorm(double t, Pt3d& P, Vect3d& D, Vers3d& N) override;
    Status evalPtDers(double t, Pt3d* p, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const override;
    void reverse() override;
    double tanLen(double) const override { return 1.0; }
    int constTanLen() const override { return 1; }
    int isArc(Pt3d&, double&) const override { return 0; }
    using ParamCv3d::isArc;
    double length(double a, double b) const override { return b - a; }
    double length() const override { return t1() - t0(); }
    TestTIntv isTIn(double t, const Pt3d& p) const override;
    int isPtOn(const Pt3d& p, double& t, Pt3d& q, const double* guess) const override;
    int isPtOnExt(const Pt3d& p, double& t) const override;
    Status projGue(const Pt3d& p, double guess, Pt3d& q, double& t) const override;
    Status proj(const Pt3d& p, double& t, Pt3d& q, int chk, int unused) const override;
    Status projDir(const Pt3d& p, const Vers3d& w, Pt3d& q, double& t, int chk) const override;
    Status ptParE(const Pt3d& p, DblE& par, int chk) const override;
    double minDist(const Pt3d& p, Pt3d* q, double* t, int ext) const override;
    int nPtTab(ParCvNPtTabFlag flag) const override;
    void sharpPts(List<double>&, SharpType) const override {}
    Status fitByPolyl(int maxPts, int& n, Array<Pt3d>& pts, Array<double>* params, double tol) const override;
    CPntCv3d* convToNurbs(double tol, Status& st, int keepParam, int maxPts, double* params) const override;
    // The crossing with a plane (one point with parameter t), or, for a line
    // lying in the plane, its two ends as the start (kind 2) and end (kind
    // 3) of an overlap; 10009 / 10010 when it lies wholly on the positive /
    // negative side.
    Status xSect(const PlaneData& pl, List<CSIPt>& pts, int flag) const override;
    Status yr40get(int& degree, int& cont, int& narc, int& njoint, int* const joints, int& n, int& dim,
                   float* const knots, float (*const points)[4], short& type, _arc_s& arc) const override;
    Status yr40mod(int degree, int narc, int n, int dim, const float* const knots, const float (*const points)[4],
                   short type, const _arc_s& arc) override;

    Pt3d pt(int unused = 1) const;
    Vers3d vers(int unused = 1) const;
    // Rewrites the (shared) record in place: base p, direction v, interval
    // [0, len], error err.
    void set(const Pt3d& p, const Vers3d& v, double len, double err);
    double projExt(const Pt3d& p) const;
    double projExt(const Pt3d& p, Pt3d& q) const;
    TestTIntv isTIn(double t, double tol) const;
    Status projDirGue(const Pt3d& p, const Vers3d& w, double guess, Pt3d& q, double& t) const override;
    const LineDat3d* dat() const { return dataP; }

protected:
    void setMaskBBox(SMBMode mode) override;
    int extOverlapsP(const ParamCv3d& other) const override;

private:
    void recordResolved();
    int isPtOnP(const Pt3d& p, double& t, int ext, Pt3d& q) const;
    void newRecord(const LtPt3d& p, const Vers3d& v);
    void endsError(const Pt3d& a, const Pt3d& b, double err);
    // The error raised to the relative epsilon of the ends after a change.
    void errorFromEnds();
};

// Squared distance of p from the unbounded line.
double sqDistPtExtLn(const Pt3d& p, const Line3d& l);
// "data = ", the address of the line's record, a line feed.
std::ostream& operator<<(std::ostream& os, const Line3d& l);
