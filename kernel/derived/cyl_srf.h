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
    // only the factor along an axis-parallel axis differs from 1; null and
    // a failure otherwise (the ruled image has no class yet).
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

    double radius() const { return dataP->arc->radius(); }
    double length() const;
    int isReversed() const { return dataP->reversed; }
    Vers3d versAxis(int flag = 1) const;
    const CylSrfData* dat() const { return dataP; }
};
