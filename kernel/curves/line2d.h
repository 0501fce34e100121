// The two-dimensional line and its geometry record.
//
// P(t) = base + t dir: the parameter is the arc length from the base point;
// a line without an interval is unbounded, one with an interval [t0, t1] is
// a segment. The geometry lives in a LineDat2d record held by use count.
// Copies made with mode 1 and assignment share the record, and a record
// shared by several lines is stored once. The in-place changes (move,
// mirror, transl, reverse and the legacy yr40mod) change the shared record
// itself, so every line holding it follows: stored files and callers rely
// on that sharing. Only the uniform scale is guarded, through the
// shared-transformation set, so that a shared record is scaled once.
#pragma once

#include <cstdint>

#include "kernel/base/pt2d.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/vect2d.h"
#include "kernel/geom/param_cv2d.h"

class Box2d;

class LineDat2d : public SharedRecord<LineDat2d, Geom2d> {
    GK_CLASS_IDENTITY(LineDat2d, Geom2d, clLineDat2d)
    using Record = SharedRecord<LineDat2d, Geom2d>;

public:
    // Base point at the origin, direction world X.
    LineDat2d();
    LineDat2d(const Pt2d& p, const Vers2d& v);
    // The vector is normalised.
    LineDat2d(const LtPt2d& p, const Vect2d& v);
    // Direction from p1 towards p2.
    LineDat2d(const Pt2d& p1, const Pt2d& p2);
    // Point, direction and application pointer copied; use count 0.
    LineDat2d(const LineDat2d& o);
    LineDat2d(Loader* l, Status& st);

    // Use count not negative, a finite base point and a unit direction.
    int invariant() const override;
    void print(std::ostream& os) const override;
    void move(const Mot2d& m) override;
    void mirror(const AppVers2d& axis) override;
    // A new record: base and direction scaled component-wise, the direction
    // normalised.
    Geom2d* scale(const Vect2d& f) const override;
    // The base point times f (the direction stays); 20021 when the record
    // was already transformed in the current shared-transformation pass.
    Status scale(double f) override;

    // Reads and writes the fields after the What part.
    Status operator()(Loader* l);
    Status storeBody(Saver* s) const;
    // Turns the direction around.
    void negate() { dir = Vers2d(-dir.x, -dir.y); }

    LtPt2d pt;   // the point at parameter 0
    Vers2d dir;  // unit direction of increasing parameter
};

class Line2d : public SharedRecordHolder<Line2d, ParamCv2d, LineDat2d, RecordStore::inPlaceWhenSole> {
    GK_CLASS_IDENTITY(Line2d, ParamCv2d, clLine2d)
    using Holder = SharedRecordHolder<Line2d, ParamCv2d, LineDat2d, RecordStore::inPlaceWhenSole>;
    friend Holder;

public:
    // Bits of the line mask.
    static constexpr std::uint8_t lnHoriz = 1;
    static constexpr std::uint8_t lnVert = 2;

    // The unbounded horizontal line through the origin.
    Line2d();
    // The unbounded line through p along v.
    Line2d(const Pt2d& p, const Vers2d& v);
    // The segment from p to p + v.
    Line2d(const Pt2d& p, const Vect2d& v);
    // The segment from p1 to p2 with p1 at parameter t0; the error is raised
    // to err when that is larger.
    Line2d(const Pt2d& p1, const Pt2d& p2, double err, double t0);
    // The segment of the line (p, v) over [t0, t1].
    Line2d(const Pt2d& p, const Vers2d& v, double t1, double err, double t0);
    // The segment of the older record x1, y1, x2, y2.
    explicit Line2d(const float rec[4]);
    // Mode 1 shares the record, other modes hold its clone.
    Line2d(const Line2d& src, int mode = 1);
    Line2d(Loader* l, Status& st);
    Line2d& operator=(const Line2d& o);

    // What
    int invariant() const override;
    void print(std::ostream& os) const override;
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
    // A line has no normal: 1000, with P and D filled.
    Status evalNorm(double t, Pt2d& P, Vect2d& D, Vers2d& N) override;
    Status evalPtDers(double t, Pt2d* p, Vect2d* d1, Vect2d* d2, Vect2d* d3, Vect2d* d4) const override;
    void reverse() override;
    double tanLen(double) const override { return 1.0; }
    int constTanLen() const override { return 1; }
    int isArc(Pt2d&, double&) const override { return 0; }
    double length(double a, double b) const override { return b - a; }
    double length() const override { return t1() - t0(); }
    TestTIntv isTIn(double t, const Pt2d& p) const override;
    int isPtOn(const Pt2d& p, double& t, Pt2d& q, const double* guess) const override;
    int isPtOnExt(const Pt2d& p, double& t) const override;
    Status projGue(const Pt2d& p, double guess, Pt2d& q, double& t) const override;
    Status proj(const Pt2d& p, double& t, Pt2d& q, int chk, int unused) const override;
    Status projDir(const Pt2d& p, const Vers2d& w, Pt2d& q, double& t, int chk) const override;
    Status ptParE(const Pt2d& p, DblE& par, int chk) const override;
    double minDist(const Pt2d& p, Pt2d* q, double* t, int ext) const override;
    double kurv(double) const override { return 0.0; }
    int nPtTab(ParCvNPtTabFlag flag) const override;
    void sharpPts(List<double>&, SharpType) const override {}
    Status fitByPolyl(int maxPts, int& n, Array<Pt2d>& pts, Array<double>* params, double tol) const override;
    CPntCv2d* convToNurbs(double tol, Status& st, int keepParam, int maxPts, double* params) const override;
    // The older 2D spline record: a cubic with the ends and the thirds.
    Status yr40get(float* const box, int& n, float* const knots, float (*const pts)[2]) const override;
    // The line of n older control points lying on one line in order; 8003
    // (nothing changed) otherwise.
    Status yr40mod(const float* const unused1, int n, const float* const unused2,
                   const float (*const pts)[2]) override;

    // The base point with the line's error; the direction.
    Pt2d pt(int unused = 1) const;
    Vers2d vers(int unused = 1) const;
    int isHoriz() const { return (lnMask & lnHoriz) != 0; }
    int isVert() const { return (lnMask & lnVert) != 0; }
    // For a horizontal (vertical) line: 1 with the base point's y (x).
    int isHoriz(double& y) const;
    int isVert(double& x) const;
    void setHorizT() { lnMask = lnHoriz; }
    void setHorizF() { lnMask &= static_cast<std::uint8_t>(~lnHoriz); }
    void setVertT() { lnMask = lnVert; }
    void setVertF() { lnMask &= static_cast<std::uint8_t>(~lnVert); }
    // Parameter of the foot of p on the unbounded line (and the foot).
    double projExt(const Pt2d& p) const;
    double projExt(const Pt2d& p, Pt2d& q) const;
    // Position of t against the interval: 0 inside, 1 start, 2 end, 3
    // before, 4 after (0 for the unbounded line).
    TestTIntv isTIn(double t, double tol) const;
    // projDir with the check; the guess is not used.
    Status projDirGue(const Pt2d& p, const Vers2d& w, double guess, Pt2d& q, double& t) const override;
    // The older record x1, y1, x2, y2: 3002 for the unbounded line.
    Status yr40get(float rec[4]) const;
    Status yr40mod(const float rec[4]);
    const LineDat2d* dat() const { return dataP; }

protected:
    void setMaskBBox(SMBMode mode) override;

private:
    void recordResolved();
    // The line mask after the record.
    Status storeOwn(Saver* s) const;
    Status loadOwn(Loader* l);
    void findInBBox(const Pt2d& p1, const Pt2d& p2);
    void setLnMask();
    int isPtOnP(const Pt2d& p, double& t, int ext, Pt2d& q) const;
    // Base point and direction into a fresh record.
    void newRecord(const LtPt2d& p, const Vers2d& v);
    // The error of the two end points raised to err (when larger).
    void endsError(const Pt2d& a, const Pt2d& b, double err);

    std::uint8_t lnMask;
};

// Squared distance of p from the unbounded line.
double sqDistPtExtLn(const Pt2d& p, const Line2d& l);
// Whether a horizontal or vertical line lies on an edge of the box: side 1
// (horizontal) or 0 (vertical), high 1 for the upper edge; c the line's y
// or x.
int isLnOnBxEd(const Line2d& l, const Box2d& b, int& side, int& high, double& c);
