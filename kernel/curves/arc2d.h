// Layer curves (concrete classes, with surfaces, nurbs, derived, uv): lines, arcs, conics, chains and loops.
// Circular arcs in 2D and their data record.
//
// The geometry of an Arc2d (centre, radius, reference direction, sense)
// lives in an ArcDat2d record that the arc holds by use count. Copies made
// with mode 1, sharing clones and assignment share the record, and the
// persistence layer stores a shared record once. Every operation that
// changes the record through one arc (center, radius, set, move, mirror,
// reverse, complement, scale) therefore changes it for every arc sharing
// it; callers that need independent arcs copy first.
//
// P(t) = C + r (cos t u + sin t s u_perp), u_perp = u turned by +90 degrees,
// s = +1 counter-clockwise, -1 clockwise; t is an angle in radians within
// the arc's AngInterv.
#pragma once

#include "kernel/base/pt2d.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/vect2d.h"
#include "kernel/curves/conic.h"

class ArcDat2d : public SharedRecord<ArcDat2d, Geom2d> {
    GK_CLASS_IDENTITY(ArcDat2d, Geom2d, clArcDat2d)
    using Record = SharedRecord<ArcDat2d, Geom2d>;

public:
    // Centre at the origin, reference direction world X, counter-clockwise.
    explicit ArcDat2d(double r);
    ArcDat2d(const LtPt2d& c, double r, const Vers2d& u, int rev);
    ArcDat2d(const ArcDat2d& o);
    ArcDat2d(Loader* l, Status& st);

    // Use count and radius not negative, a finite centre and a unit
    // reference direction.
    int invariant() const override;
    void print(std::ostream& os) const override;
    void move(const Mot2d& m) override;
    // Centre and direction reflected; the sense flag is the arc's business.
    void mirror(const AppVers2d& axis) override;
    // A uniformly scaled copy, or the ellipse record of the scaled circle.
    Geom2d* scale(const Vect2d& f) const override;
    // 20021 when already scaled in the current shared-transformation pass.
    Status scale(double f) override;

    // Reads and writes the fields after the What part.
    Status operator()(Loader* l);
    Status storeBody(Saver* s) const;

    // Replaces centre, radius and direction; the sense flag stays.
    void set(const LtPt2d& c, double r, const Vers2d& u);
    void get(LtPt2d& c, double& r, Vers2d& u, int& rev) const;

    LtPt2d center;  // centre of the circle
    double radius;  // radius
    Vers2d vi;      // direction from the centre to the point of parameter 0
    int reversed;   // 0 counter-clockwise, otherwise clockwise
};

class Arc2d : public SharedRecordHolder<Arc2d, Conic2d, ArcDat2d, RecordStore::byReference> {
    GK_CLASS_IDENTITY(Arc2d, Conic2d, clArc2d)
    using Holder = SharedRecordHolder<Arc2d, Conic2d, ArcDat2d, RecordStore::byReference>;

public:
    // The domain is stored as an angular interval.
    static constexpr int angularDomain = 1;

    // The full circle of the placeholder radius 12.3456789 about the origin.
    Arc2d();
    // The full circle of radius r about the origin, counter-clockwise.
    explicit Arc2d(double r);
    // The counter-clockwise arc from angle t0 to t1 measured from u; rev
    // only chooses the direction in which it is run.
    Arc2d(const Pt2d& c, double r, const Vers2d& u, int rev, double t0, double t1, double err);
    // Mode 1 shares the record, any other mode holds the record's clone.
    Arc2d(const Arc2d& a, int mode = 1);
    Arc2d(Loader* l, Status& st);
    // The parametric part is assigned and the other arc's record shared.
    Arc2d& operator=(const Arc2d&) = default;

    // What
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    // Geom2d
    void move(const Mot2d& m) override;
    void transl(const Vect2d& v) override;
    void mirror(const AppVers2d& axis) override;
    Geom2d* scale(const Vect2d& f) const override;
    Status scale(double f) override;
    // ParamCv2d
    Status evalCore(double t, Pt2d* p, Vect2d* d1, Vect2d* d2) const override;
    Status evalPtDers(double t, Pt2d* p, Vect2d* d1, Vect2d* d2, Vect2d* d3, Vect2d* d4) const override;
    void hasApproxDers(int* const flags) const override;
    Status setEvSpan(double t) const override;
    void unsetEvSpan() const override;
    void reverse() override;
    double tanLen(double t) const override;
    int constTanLen() const override { return 1; }
    int isArc(Pt2d& centre, double& radius) const override;
    double length(double a, double b) const override;
    double length() const override;
    TestTIntv isTIn(double t, const Pt2d& p) const override;
    int isPtOn(const Pt2d& p, double& t, Pt2d& foot, const double* guess) const override;
    Status projGue(const Pt2d& p, double guess, Pt2d& foot, double& t) const override;
    Status proj(const Pt2d& p, double& t, Pt2d& foot, int bounded, int nearestOnly) const override;
    // Projection along a direction is not offered for arcs: -1.
    Status projDirGue(const Pt2d& p, const Vers2d& dir, double guess, Pt2d& foot, double& t) const override;
    Status projDir(const Pt2d& p, const Vers2d& dir, Pt2d& foot, double& t, int bounded) const override;
    Status ptParE(const Pt2d& p, DblE& par, int check) const override;
    int contains(double t, double tol) const override;
    int contains(const Pt2d& p) const override;
    double minDist(const Pt2d& p, Pt2d* foot, double* t, int flag) const override;
    double kurv(double t) const override;
    int nPtTab(ParCvNPtTabFlag flag) const override;
    void sharpPts(List<double>& pts, SharpType type) const override;
    Status fitByPolyl(int nMax, int& n, Array<Pt2d>& pts, Array<double>* params, double tol) const override;
    CPntCv2d* convToNurbs(double tol, Status& st, int keepParam, int maxPts, double* params) const override;
    // Conic2d
    Pt2d center(int flag) const override;
    void center(const Pt2d& c, int flag) override;
    Vers2d versi(int flag) const override;
    Vers2d versj(int flag) const override;
    Vers2d sensej(int flag) const override;
    double semiaxa() const override;
    double semiaxb() const override;
    int sense() const override;

    // The record fields (c with the curve error) and the interval ends
    // (-+DBL_MAX without an interval).
    void get(Pt2d& c, double& r, Vers2d& u, int& rev, double& t0, double& t1) const;
    // Replaces centre, radius and direction in the held record (its sense
    // stays), sets the interval [t0, t1] and the error (raised to minErr
    // when that is larger), then reverses when rev is non-zero.
    void set(const Pt2d& c, double r, double minErr, const Vers2d& u, int rev, double t0, double t1, int unused);
    void radius(double r);
    double radius() const;
    // [a, b] when a < b, else [a - 2 pi, b] (equal angles: the full circle).
    void setArcSpan(double a, double b);
    AngInterv angInt() const;
    // The other arc of the circle between the same start and end points.
    void complement();
    // The nearest point of the full circle and its angle (and, when both
    // t2 and foot2 are given, the farthest one); 9000 at the centre.
    Status projExt(const Pt2d& p, double& t, Pt2d& foot, double* t2, Pt2d* foot2) const;
    // The record (shared with the arcs that copied it in mode 1).
    const ArcDat2d* dat() const { return dataP; }

    // Construction functions: each redefines arc in place and returns 0, or
    // fails before arc is changed.
    // Counter-clockwise circle about the centre starting at the point.
    static Status crfCenPt(Arc2d* arc, const Pt2d& centre, const Pt2d& pt);
    // Counter-clockwise circle through three points, starting at p1.
    static Status crf3Pts(Arc2d* arc, const Pt2d& p1, const Pt2d& p2, const Pt2d& p3);
    // Arc from p1 to p2 through p3.
    static Status arc3Pts(Arc2d* arc, const Pt2d& p1, const Pt2d& p2, const Pt2d& p3);
    // Circle of radius r through p1 and p2; side 1 puts the centre on the
    // left of the direction p1 to p2, side 0 on the right.
    static Status crfRad2Pts(Arc2d* arc, double r, const Pt2d& p1, const Pt2d& p2, int side);
    // Counter-clockwise arc of radius r from p1 to p2.
    static Status arcRad2Pts(Arc2d* arc, double r, const Pt2d& p1, const Pt2d& p2, int side);
    // Arc about the centre from p1 to p2; a non-zero sense runs clockwise;
    // r <= 0 takes the distance of p1.
    static Status arcCen2PtsRad(Arc2d* arc, const Pt2d& p1, const Pt2d& p2, const Pt2d& centre, int sense,
                                double r);

protected:
    double conicAngTol(double t) const override;

private:
    void allocArc2d(double r);
    // The arc projection shared by proj and minDist.
    Status arcProj(const Pt2d& p, double& t, Pt2d& foot, int bounded, int nearestOnly) const;

};
