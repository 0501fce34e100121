// The plane surface S(u, v) = O + u U + v V (U, V unit vectors, not
// necessarily perpendicular) and its geometry record.
//
// The geometry lives in a PlaneSrfDat record held by use count. Copies made
// with mode 1 share it and a shared record is stored once. The in-place
// changes (move, transl, transf and the legacy yr40mod) change the shared
// record itself, so every plane holding it follows: stored files and callers
// rely on that sharing. Only the uniform scale is guarded, through the
// shared-transformation set, so that a shared record is scaled once.
#pragma once

#include <iosfwd>

#include "kernel/base/bbox_holder.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/vect3d.h"
#include "kernel/geom/param_srf.h"

class PtUV;
class Poxable3d;

class PlaneSrfDat : public SharedRecord<PlaneSrfDat, Geom3d> {
    GK_CLASS_IDENTITY(PlaneSrfDat, Geom3d, clPlaneSrfDat)
    using Record = SharedRecord<PlaneSrfDat, Geom3d>;

public:
    // O at the origin, U = X, V = Y.
    PlaneSrfDat();
    PlaneSrfDat(const LtPt3d& o, const Vers3d& u, const Vers3d& v);
    // Fields and application pointer copied; use count 0.
    PlaneSrfDat(const PlaneSrfDat& o);
    PlaneSrfDat(Loader* l, Status& st);

    // A finite origin; unit U and V, not parallel.
    int invariant() const override;
    void print(std::ostream& os) const override;
    void move(const Mot3d& m) override;
    void transf(const Transf3d& t) override;
    // O scaled component-wise, U and V scaled and normalised.
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    // O times f; 20021 when already transformed in the current pass.
    Status scale(double f) override;

    // Reads and writes the fields after the What part.
    Status operator()(Loader* l);
    Status storeBody(Saver* s) const;

    LtPt3d orig;
    Vers3d u;
    Vers3d v;
};

class PlaneSrf : public SharedRecordHolder<PlaneSrf, BoxData<ParamSrf>, PlaneSrfDat> {
    GK_CLASS_IDENTITY(PlaneSrf, ParamSrf, clPlaneSrf)
    using Holder = SharedRecordHolder<PlaneSrf, BoxData<ParamSrf>, PlaneSrfDat>;

public:
    // The unbounded plane z = 0.
    PlaneSrf();
    // Domain [0, |U|] x [0, |V|] along the unit directions of U and V.
    PlaneSrf(const Pt3d& O, const Vect3d& U, const Vect3d& V);
    PlaneSrf(const PlaneSrf& o, int mode = 1);
    // From an older patch net: row 0 points 0 and 1 and row 1 point 0
    // (type 3: x, y, z; otherwise homogeneous, divided by w).
    PlaneSrf(int type, const float (*net)[100][4]);
    PlaneSrf(Loader* l, Status& st);
    ~PlaneSrf() override;
    PlaneSrf& operator=(const PlaneSrf&) = delete;

    // What
    int invariant() const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    // Geom3d
    void move(const Mot3d& m) override;
    void transl(const Vect3d& t) override;
    void transf(const Transf3d& t) override;
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    Status scale(double s) override;
    // Poxable3d
    PlaneTest isPlanarWithCoef(PlaneData& pl) const override;
    PlaneTest isPlanar() const override { return ptPlanar; }
    // ParamSrf
    Status evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                    Vect3d* suv) const override;
    Status evalPtDers(const Pt2d& uv, Pt3d& P, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const override;
    void hasApproxDers(int* const flags) const override;
    ParamCv3d* creaCv3d(const ParamCv2d& c) const override;
    ParamCv3d* creaOrigEdge(int side) const override;
    int isAxial() const override { return 0; }
    int computeSrfAxis(Line3d&, Vers3d&, double&, double&, double*) const override { return 0; }
    double minDist(const Pt3d& P, Pt3d* foot, PtUV* uv, int unbounded) const override;
    int isRuledU(int test, Vers3d* dir) const override;
    int isRuledV(int test, Vers3d* dir) const override;
    void discont(List<double>&, List<double>&, SharpType) const override {}
    Status proj(const Pt3d& P, PSPt& res, SrfUVN& frame, const PtUV* guess, PSMode mode) const override;
    Status proj(const Pt3d& P, PSPt& res, const PtUV* guess, PSMode mode, double tol) const override;
    Status projDir(const Pt3d& P, const Vers3d& dir, PSPt& res, SrfUVN& frame, const PtUV* guess,
                   PSMode mode) const override;
    Status projDir(const Pt3d& P, const Vers3d& dir, PSPt& res, const PtUV* guess, PSMode mode) const override;
    Status ptPar(const Pt3d& P, PtUV& uv, int check) const override;
    using ParamSrf::ptPar;
    void tanLen(const Pt2d&, double& lu, double& lv) const override
    {
        lu = 1.0;
        lv = 1.0;
    }
    double minUTanLen() const override { return 1.0; }
    double minVTanLen() const override { return 1.0; }
    int constTanLen() const override { return 3; }
    CPntSrf* convToNurbs(double tol, Status& st, double& err, int a, int b, int c) const override;
    Status yr40get(int& degreeU, int& contU, int& narcU, int& njointU, int* jointsU, int& nU, float* knotsU,
                   int& degreeV, int& contV, int& narcV, int& njointV, int* jointsV, int& nV, float* knotsV,
                   int& dim, float (*net)[100][4]) const override;
    Status yr40mod(int degreeU, int narcU, int nU, const float* knotsU, int degreeV, int narcV, int nV,
                   const float* knotsV, int dim, const float (*net)[100][4]) override;

    // The origin, with the surface's error as the point's error.
    Pt3d orig() const;
    // The two in-plane unit directions (first and second parametric direction).
    void getVers(Vers3d& u, Vers3d& v) const;
    // The unit normal U x V.
    Vers3d norm() const;
    // The plane record n = norm(), d = -n.O, error the surface error.
    void getCoef(PlaneData& pl) const;
    double signdist(const Pt3d& P) const;
    // |U.V| < erB.
    int isUPerpToV() const;
    // Parameters of the orthogonal projection of P on the unbounded plane.
    void projExt(const Pt3d& P, PtUV& uv) const;
    const PlaneSrfDat* dat() const { return dataP; }

protected:
    void setMaskBBox(SMBMode mode) override;
    ParamCv3d* creaIsopCvP(int dir, double t) const override;

private:
    // O + u U + v V with the surface error.
    Pt3d at(double u, double v) const;
    // The domain classification (testIn) as a projection status: its own
    // failure, 9002 outside, else 0.
    Status domainTest(const PtUV& uv) const;
    // The parameter lies in the domain box (within its error).
    int inDomainBox(const PtUV& uv) const;
    // Origin and spanning vectors of an older patch net.
    static void fromNet(int type, const float (*net)[100][4], LtPt3d& O, Vect3d& U, Vect3d& V);
};

// The older surface record's group of a direction of degree 1 with two
// points: one arc, joints 0 and 1, knots 0 and 1 (null arrays skipped).
void gkLinearYr40Group(int& degree, int& cont, int& narc, int& njoint, int* joints, int& n, float* knots);

// Widens the plane's domain so that it covers the projection of g's box.
void gkExtPlnToBBox(const Poxable3d& g, PlaneSrf& pl);
