// Circular arcs in 3D and their data record.
//
// The geometry of an Arc3d (centre, radius, the two axes of its plane)
// lives in an ArcDat3d record held by use count; copies made with mode 1,
// sharing clones and assignment share it, and every change made through one
// arc (center, radius, set, move, transf, reverse, complement, scale) is
// seen by all arcs sharing the record. The orientation is carried by the
// second axis: there is no sense flag. Unlike the 2D record, cloning an
// ArcDat3d always makes a fresh copy.
//
// P(t) = C + r (cos t vi + sin t vj), t an angle in radians.
#pragma once

#include "kernel/base/pt3d.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/conic.h"

struct _arc_s;

class ArcDat3d : public SharedRecord<ArcDat3d, Geom3d> {
    GK_CLASS_IDENTITY(ArcDat3d, Geom3d, clArcDat3d)
    using Record = SharedRecord<ArcDat3d, Geom3d>;

public:
    // Centre at the origin, axes world X and Y.
    explicit ArcDat3d(double r);
    ArcDat3d(const LtPt3d& c, double r, const Vers3d& i, const Vers3d& j);
    ArcDat3d(const ArcDat3d& o);
    ArcDat3d(Loader* l, Status& st);

    // Use count and radius not negative, a finite centre, unit axes
    // perpendicular within 2^-20.
    int invariant() const override;
    void print(std::ostream& os) const override;
    void move(const Mot3d& m) override;
    void transf(const Transf3d& t) override;
    // A uniformly scaled copy, or the ellipse record of the scaled circle.
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    // 20021 when already scaled in the current shared-transformation pass.
    Status scale(double f) override;

    // Reads and writes the fields after the What part.
    Status operator()(Loader* l);
    Status storeBody(Saver* s) const;

    void set(const LtPt3d& c, double r, const Vers3d& i, const Vers3d& j);
    void get(LtPt3d& c, double& r, Vers3d& i, Vers3d& j) const;

    LtPt3d center;  // centre
    double radius;  // radius
    Vers3d vi;      // direction from the centre to the point of parameter 0
    Vers3d vj;      // direction from the centre to the point of parameter pi/2
};

class Arc3d : public SharedRecordHolder<Arc3d, Conic3d, ArcDat3d, RecordStore::inPlaceWhenSole> {
    GK_CLASS_IDENTITY(Arc3d, Conic3d, clArc3d)
    using Holder = SharedRecordHolder<Arc3d, Conic3d, ArcDat3d, RecordStore::inPlaceWhenSole>;

public:
    // The domain is stored as an angular interval.
    static constexpr int angularDomain = 1;

    // The full circle of the placeholder radius 12.3456789 in the XY plane.
    Arc3d();
    // The full circle of radius r about the origin in the XY plane.
    explicit Arc3d(double r);
    // The arc from t0 to t1; the axes are stored as given (the caller makes
    // them unit and perpendicular).
    Arc3d(const Pt3d& c, double r, const Vers3d& i, const Vers3d& j, double t0, double t1, double err);
    // The arc of an older record: homogeneous control points and the circle.
    Arc3d(int unused, int n, const float pts[][4], const _arc_s& a);
    Arc3d(const Arc3d& a, int mode = 1);
    Arc3d(Loader* l, Status& st);
    Arc3d& operator=(const Arc3d&) = default;

    // What
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    // Geom3d
    void move(const Mot3d& m) override;
    void transl(const Vect3d& v) override;
    void transf(const Transf3d& t) override;
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    Status scale(double f) override;
    // ParamCv3d
    Status evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const override;
    Status evalPtDers(double t, Pt3d* p, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const override;
    void hasApproxDers(int* const flags) const override;
    Status setEvSpan(double t) const override;
    void unsetEvSpan() const override;
    void reverse() override;
    double tanLen(double t) const override;
    int constTanLen() const override { return 1; }
    int isArc(Pt3d& centre, double& radius) const override;
    using Conic3d::isArc;
    double length(double a, double b) const override;
    double length() const override;
    TestTIntv isTIn(double t, const Pt3d& p) const override;
    int isPtOn(const Pt3d& p, double& t, Pt3d& foot, const double* guess) const override;
    Status projGue(const Pt3d& p, double guess, Pt3d& foot, double& t) const override;
    Status proj(const Pt3d& p, double& t, Pt3d& foot, int bounded, int nearestOnly) const override;
    // The point where the line through p along dir meets the arc.
    Status projDir(const Pt3d& p, const Vers3d& dir, Pt3d& foot, double& t, int bounded) const override;
    Status ptParE(const Pt3d& p, DblE& par, int check) const override;
    int contains(double t, double tol) const override;
    int contains(const Pt3d& p) const override;
    double minDist(const Pt3d& p, Pt3d* foot, double* t, int flag) const override;
    void sharpPts(List<double>& pts, SharpType type) const override;
    Status fitByPolyl(int nMax, int& n, Array<Pt3d>& pts, Array<double>* params, double tol) const override;
    CPntCv3d* convToNurbs(double tol, Status& st, int keepParam, int maxPts, double* params) const override;
    Status yr40get(int& dim, int& b, int& n, int& d, int* const e, int& f, int& g, float* const knots,
                   float (*const pts)[4], short& kind, _arc_s& a) const override;
    Status yr40mod(int dim, int b, int n, int d, const float* const knots, const float (*const pts)[4], short kind,
                   const _arc_s& a) override;
    // Conic3d
    Pt3d center(int flag) const override;
    void center(const Pt3d& c, int flag) override;
    Vers3d versi(int flag) const override;
    Vers3d versj(int flag) const override;
    double semiaxa() const override;
    double semiaxb() const override;

    void get(Pt3d& c, double& r, Vers3d& i, Vers3d& j, double& t0, double& t1) const;
    // Replaces the four record fields, sets the interval [t0, t1] and the
    // error (raised to minErr when that is larger).
    void set(const Pt3d& c, double r, double minErr, const Vers3d& i, const Vers3d& j, double t0, double t1,
             int unused);
    void radius(double r);
    double radius() const;
    void setArcSpan(double a, double b);
    AngInterv angInt() const;
    void complement();
    // The nearest point of the full circle and its angle (the farthest one
    // too when t2 and foot2 are given); 9000 for a point on the axis.
    Status projExt(const Pt3d& p, double& t, Pt3d& foot, double* t2, Pt3d* foot2) const;
    const ArcDat3d* dat() const { return dataP; }

    // Construction functions: each redefines arc in place and returns 0, or
    // fails before arc is changed.
    // Circle counter-clockwise about n starting at the point.
    static Status crfCenPtNrm(Arc3d* arc, const Pt3d& centre, const Pt3d& pt, const Vers3d& n);
    // Circle through three points, starting at p1.
    static Status crf3Pts(Arc3d* arc, const Pt3d& p1, const Pt3d& p2, const Pt3d& p3);
    // Arc from p1 to p2 through p3.
    static Status arc3Pts(Arc3d* arc, const Pt3d& p1, const Pt3d& p2, const Pt3d& p3);
    // Circle of radius r through p1 and p2 in the plane normal to n, centre
    // on the right of the direction p1 to p2 seen with n towards the viewer.
    static Status crfRad2PtsNrm(Arc3d* arc, double r, const Pt3d& p1, const Pt3d& p2, const Vers3d& n);
    // Arc of radius r counter-clockwise about n from p1 to p2.
    static Status arcRad2PtsNrm(Arc3d* arc, double r, const Pt3d& p1, const Pt3d& p2, const Vers3d& n);
    // Arc about the centre counter-clockwise about n from p1 to p2; r <= 0
    // takes the distance of p1.
    static Status arcCen2PtsRad(Arc3d* arc, const Pt3d& p1, const Pt3d& p2, const Pt3d& centre, const Vers3d& n,
                                double r);

protected:
    double conicAngTol(double t) const override;

private:
    void allocArc3d(double r);
    Status arcProj(const Pt3d& p, double& t, Pt3d& foot, int bounded, int nearestOnly) const;
    // Rebuilds the arc of an older record from start, end, a third control
    // point, centre and radius (normal from (S - c) x (M - S)); 8000 when
    // no arc can be made. The error is raised to the record's tolerance.
    Status rebuildFromRecord(const Pt3d& S, const Pt3d& E, const Pt3d& M, const Pt3d& c, double r);

};

std::ostream& operator<<(std::ostream& os, const Arc3d& a);
