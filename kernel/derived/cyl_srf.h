// The right circular cylinder and its data record.
//
// A CylSrfData holds the base circle (an Arc3d, one use) and a reversal
// flag; several cylinders may share one record. The cylinder sweeps the
// base arc along its axis k, the arc's normal negated when the record is
// reversed: P(u, v) = A(u) + v k, u the arc's own angle (the u range of the
// domain is the arc's interval), v a length along the axis.
#pragma once

#include "kernel/base/bbox_holder.h"
#include "kernel/base/shared_record.h"
#include "kernel/curves/arc3d.h"
#include "kernel/geom/param_srf.h"

class Conic3d;
class Line3d;
class ParamCv2d;
struct PSPt;

// Which way a base circle of a surface runs: -1 against its own sense, 0 as
// the surface's orientation asks, 1 in its own sense.
enum BaseFlag : int { bfReversed = -1, bfAsSurface = 0, bfOwn = 1 };

class CylSrfData : public SharedRecord<CylSrfData, Geom3d> {
    GK_CLASS_IDENTITY(CylSrfData, Geom3d, clCylSrfData)
    using Record = SharedRecord<CylSrfData, Geom3d>;

public:
    // A default arc, not reversed.
    CylSrfData();
    // Shares the arc (one use more).
    CylSrfData(Arc3d* arc, int rev);
    // Copies the arc.
    CylSrfData(const CylSrfData& o);
    CylSrfData(Loader* l, Status& st);
    ~CylSrfData() override;

    // An arc whose own invariant holds, the flag 0 or 1.
    int invariant() const override;
    void print(std::ostream& os) const override;
    void clean() override;
    Status update(Loader* l, LList<unsigned int>& ids) override;
    void getSharedObject(PList<What*>& shared) const override;
    void move(const Mot3d& m) override;
    // A reflection (determinant -1) toggles the flag.
    void transf(const Transf3d& t) override;
    // A uniformly scaled copy; null and -1 for different factors.
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    Status scale(double f) override;

    Status operator()(Loader* l);
    Status storeBody(Saver* s) const;
    // Resolves the arc read by operator() (a cylinder may be updated before
    // its record); 5004 when the id names no Arc3d.
    Status resolveArc(Loader* l);

    Arc3d* arc = nullptr;
    int reversed = 0;

private:
    unsigned int pendingArc = 0;
};

class CylSrf : public SharedRecordHolder<CylSrf, BoxData<ParamSrf>, CylSrfData> {
    GK_CLASS_IDENTITY(CylSrf, ParamSrf, clCylSrf)
    using Holder = SharedRecordHolder<CylSrf, BoxData<ParamSrf>, CylSrfData>;
    friend Holder;

public:
    // A default arc, domain [0, 2 pi] x [0, 10].
    CylSrf();
    // Shares the arc; v over [v0, v1].
    CylSrf(Arc3d* arc, double v0, double v1, int rev);
    CylSrf(Arc3d* arc, double length, int rev) : CylSrf(arc, 0.0, length, rev) {}
    CylSrf(const CylSrf& o, int mode = 1);
    CylSrf(Loader* l, Status& st);
    ~CylSrf() override;
    CylSrf& operator=(const CylSrf&) = delete;

    // The record's, the domain's u range equal to the arc's interval, the
    // arc's error not above the surface's.
    int invariant() const override;
    // Resolves the record, and its arc when the record's own update has
    // not run yet, then checks the complete surface.
    Status update(Loader* l, LList<unsigned int>& ids) override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    void move(const Mot3d& m) override;
    void transl(const Vect3d& t) override;
    void transf(const Transf3d& t) override;
    Status scale(double s) override;
    // A scaled clone for equal factors; a cylinder on the scaled arc when
    // only the factor along an axis-parallel axis differs from 1; otherwise
    // the ruled surface between the scaled end circles.
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    // Trims or extends the base arc with the u range (2000 for a full turn
    // or more, nothing changed) and sets the domain.
    Status trimOrExt(const Box2d& box, int flag) override;
    PlaneTest isPlanarWithCoef(PlaneData&) const override { return ptNotPlanar; }
    PlaneTest isPlanar() const override { return ptNotPlanar; }
    Status evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                    Vect3d* suv) const override;
    Status evalPtDers(const Pt2d& uv, Pt3d& P, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const override;
    void hasApproxDers(int* const flags) const override;
    ParamCv3d* creaOrigEdge(int side) const override;
    ParamCv3d* creaIsopCvP(int dir, double t) const override;
    void tanLen(const Pt2d&, double& lu, double& lv) const override
    {
        lu = radius();
        lv = 1.0;
    }
    double minUTanLen() const override { return radius(); }
    double minVTanLen() const override { return 1.0; }
    int constTanLen() const override { return 3; }
    void setMaskBBox(SMBMode mode) override;
    // The UV point of a point on the surface (30005 with check set when the
    // point is off the cylinder by the tolerance or more); the angle is
    // placed in the u range.
    Status ptPar(const Pt3d& P, PtUV& uv, int check) const override;
    using ParamSrf::ptPar;
    // The angle of q around the axis placed in the surface's u range with
    // the angular tolerance tol / r.
    double cylPtAngle(double tol, const Pt3d& q) const;

    // The nearest point q of the untrimmed, unbounded cylinder and, when
    // asked, the farthest one q2 on the same generator (its angle opposite);
    // 9000 when p lies on the axis.
    Status projExt(const Pt3d& p, PtUV& uv, Pt3d& q, PtUV* uv2, Pt3d* q2) const;
    // unbounded 0: the generic distance; otherwise the closed form.
    double minDist(const Pt3d& P, Pt3d* foot, PtUV* uv, int unbounded) const override;
    // Orthogonal projection: of the two points of the generator through p
    // the one nearest to the guess (across the seam of a closed cylinder)
    // or the nearest one, moved by a turn into the domain when that helps;
    // 9000 for a point on the axis, 9002 when the chosen point is outside.
    Status proj(const Pt3d& P, PSPt& res, SrfUVN& frame, const PtUV* guess, PSMode mode) const override;
    Status proj(const Pt3d& P, PSPt& res, const PtUV* guess, PSMode mode, double tol) const override;
    // Projection along dir through the line/cylinder intersection; 20007
    // when that fails.
    Status projDir(const Pt3d& P, const Vers3d& dir, PSPt& res, SrfUVN& frame, const PtUV* guess,
                   PSMode mode) const override;
    Status projDir(const Pt3d& P, const Vers3d& dir, PSPt& res, const PtUV* guess, PSMode mode) const override;
    // The first of the n candidates, in order, that lies in the domain (or
    // does one turn away); with a guess only the first is tried. 9002 with
    // the first candidate when none does; a domain-test failure is returned.
    Status cylChooseProj(PSPt& out, int n, const PSPt* cands, const int* order, const PtUV* guess,
                         PSMode mode) const;

    // The axis through the base circle's centre along versAxis, over the v
    // range (new, owned by the caller).
    Line3d* axis(int flag) const;
    // The axis point at vmin.
    Pt3d orig(int flag) const;
    // Copies of the base circle (new, owned by the caller): base1 at v = 0,
    // or at vmin when shift is set; base2 at vmax.
    Arc3d* base1(BaseFlag f, int unused, int shift) const;
    Arc3d* base2(BaseFlag f, int unused) const;
    void radius(double r);
    int computeSrfAxis(Line3d& ax, Vers3d& ref, double& radius, double& length, double* angle) const override;
    int isRuledU(int, Vers3d*) const override { return 0; }
    int isRuledV(int test, Vers3d* dir) const override;
    // The exact ellipse of a cosine curve of the parameter plane; the
    // generic image of any other curve.
    ParamCv3d* creaCv3d(const ParamCv2d& c) const override;
    // The ruled rational surface between the two end circles; generic set,
    // the generic conversion.
    CPntSrf* convToNurbs(double tol, Status& st, double& err, int n, int b, int generic) const override;
    // The older record: the end circles' rational forms ruled linearly.
    Status yr40get(int& degreeU, int& contU, int& narcU, int& njointU, int* jointsU, int& nU, float* knotsU,
                   int& degreeV, int& contV, int& narcV, int& njointV, int* jointsV, int& nV, float* knotsV,
                   int& dim, float (*net)[100][4]) const override;
    // Only a rational quadratic circle ruled linearly (8003 otherwise, or
    // when the circle is refused; nothing changed then).
    Status yr40mod(int degreeU, int narcU, int nU, const float* knotsU, int degreeV, int narcV, int nV,
                   const float* knotsV, int dim, const float (*net)[100][4]) override;
    using ParamSrf::yr40get;
    using ParamSrf::yr40mod;

    double radius() const { return dataP->arc->radius(); }
    double length() const;
    int isReversed() const { return dataP->reversed; }
    Vers3d versAxis(int flag = 1) const;
    const CylSrfData* dat() const { return dataP; }

protected:
    void apprLenAng(double& lenU, double& lenV, double& angU, double& angV) const override;
    // Another cylinder of the same radius whose axis overlaps this one's.
    int extOverlapsP(const ParamSrf& other) const override;
};

// The curve of the cylinder's parameter plane of a plane section conic of
// it (an Arc3d perpendicular to the axis, or an Ellipse3d): the line v = d
// or the cosine curve v = d + A cos(u - phase); null when the section
// misses the surface's v range. New, owned by the caller.
ParamCv2d* cylSectUVCv(const Conic3d& c, const CylSrf& s);

// The line/cylinder intersection the projection along a direction uses
// (built with the intersections, registered at start): root count and line
// parameters, 0, 10005, 10014 or a failure.
using CylLnIntersFn = Status (*)(const Line3d& l, const CylSrf& s, short& n, double& t1, double& t2);
void cylSrfRegisterLnInters(CylLnIntersFn fn);
