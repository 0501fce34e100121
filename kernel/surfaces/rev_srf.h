// The surface of revolution: a generating curve C(v) turned by the angle u
// about an axis (unit direction A through the point O):
//   S(u, v) = O + m A + cos(u) R + sin(u) (A x R),
// with D = C(v) - O, m = D . A and R = D - m A. At u = 0 the surface passes
// through the curve itself; the u range is the angle range, the v range the
// curve's interval. The curve is shared by use count.
#pragma once

#include "kernel/base/bbox_holder.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/geom/param_srf.h"

class RevSrf : public BoxData<ParamSrf> {
    GK_CLASS_IDENTITY(RevSrf, BoxData<ParamSrf>, clRevSrf)

public:
    // The curve turned about (axis, origin) from ang0 to ang1; the curve
    // gains one use. Nothing is checked: invariant reports a bad range.
    RevSrf(const Vers3d& axis, const ParamCv3d* curve, double ang0, double ang1, const Pt3d& origin);
    RevSrf(Loader* l, Status& st);
    // Mode 1 shares the curve, any other mode clones it with that mode.
    RevSrf(const RevSrf& o, int mode = 1);
    ~RevSrf() override;
    RevSrf& operator=(const RevSrf& o);

    // Within a clone-reusing pass a surface held twice is copied once.
    What* clone(int mode) const override;
    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    Status store(Saver* s, int header) const override;
    Status operator()(Loader* l);
    // Resolves the curve read by the loading constructor: 5004 when the id
    // names no 3D curve.
    Status update(Loader* l, LList<unsigned int>& ids) override;
    void clean() override;
    void getSharedObject(PList<What*>& shared) const override;

    void move(const Mot3d& m) override;
    void transl(const Vect3d& t) override;
    // A reflection negates the axis so that the angle keeps its sense on
    // the image.
    void transf(const Transf3d& t) override;
    Status scale(double f) override;
    // Equal factors: a scaled clone; factors that only stretch along an
    // axis parallel to the surface's axis: a surface of revolution of the
    // stretched curve; otherwise the scaled NURBS form.
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    using ParamSrf::scale;
    // 2000 for an angle span of 2 pi + 2^-20 or more (nothing changed);
    // the angles are brought by whole turns into range.
    Status trimOrExt(const Box2d& box, int flag) override;

    Status evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                    Vect3d* suv) const override;
    Status evalPtDers(const Pt2d& uv, Pt3d& P, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const override;
    void hasApproxDers(int* const flags) const override;
    ParamCv3d* creaOrigEdge(int side) const override;
    double minUTanLen() const override { return minUTanP; }
    double minVTanLen() const override { return minVTanP; }
    PlaneTest isPlanarWithCoef(PlaneData& pl) const override;
    int isAxial() const override { return 1; }
    int computeSrfAxis(Line3d& axis, Vers3d& ref, double& a, double& b, double* c) const override;
    int isRuledU(int, Vers3d*) const override { return 0; }
    // The curve's sharp points, in v.
    void discont(List<double>& us, List<double>& vs, SharpType type) const override;
    Status setVEvSpan(double v) const override;
    void unsetVEvSpan() const override;
    // 2 (v) when the curve's tangent length is constant, else 0.
    int constTanLen() const override;
    // 1 when the curve is a straight line parallel to the axis (without dir:
    // when it is straight); dir receives its direction at the middle.
    int isRuledV(int test, Vers3d* dir) const override;
    // The exact rational form: the unit arc in u times the curve's NURBS
    // form in v; generic set, the generic conversion.
    CPntSrf* convToNurbs(double tol, Status& st, double& err, int maxU, int maxV, int generic) const override;

    // Orthogonal projection. Without a guess, from event version 51, the
    // point is turned into the half-plane of the generating curve and
    // projected onto it (through the registered engine); otherwise, or when
    // the reduction does not apply, the general projection.
    Status proj(const Pt3d& P, PSPt& res, const PtUV* guess, PSMode mode, double tol) const override;
    Status proj(const Pt3d& P, PSPt& res, SrfUVN& frame, const PtUV* guess, PSMode mode) const override;
    // The reduction to the generating curve: 0 or 9002 with res filled, 9000
    // without a candidate, 20020 when it does not apply. Registered by the
    // intersection layer at start-up.
    using ProjEngine = Status (*)(const RevSrf& s, const Pt3d& P, PSPt& res, PSMode mode);
    static void registerProjEngine(ProjEngine f);

    // A copy of the generating curve (new, owned by the caller).
    ParamCv3d* genCurve() const;
    const ParamCv3d* curve() const { return curveP; }
    double ang0() const { return domain().u0(); }
    double ang1() const { return domain().u1(); }
    const Vers3d& axisDir() const { return axisP; }
    Pt3d origin() const { return Pt3d(originP, Zoda::epsP); }

    // The older-archive repair: a curve whose interval does not match the
    // domain's v range is trimmed to it, then flags and box are recomputed.
    void repairProfileInterval();

protected:
    void setMaskBBox(SMBMode mode) override;
    ParamCv3d* creaIsopCvP(int dir, double t) const override;
    void apprLenAng(double& lenU, double& lenV, double& angU, double& angV) const override;
    int extOverlapsP(const ParamSrf& other) const override;

private:
    // The surface's point on the axis level of c: foot F and radial R.
    Vect3d rot(const Vect3d& w, double c, double s) const;
    Vect3d dRot(const Vect3d& w, double c, double s) const;
    Vect3d ddRot(const Vect3d& w, double c, double s) const;

    Vers3d axisP = Vers3d(1.0, 0.0, 0.0);
    LtPt3d originP;
    ParamCv3d* curveP = nullptr;
    float minUTanP = 0.0f;
    float minVTanP = 0.0f;
};
