// The tabulated cylinder: a base curve C swept along a unit direction D,
// S(u, v) = C(u) + v D. The u range is the curve's interval, the v range the
// two lengths. The curve is shared by use count.
#pragma once

#include "kernel/base/bbox_holder.h"
#include "kernel/base/vect3d.h"
#include "kernel/geom/param_srf.h"

enum BaseFlag : int;

class TabCylSrf : public BoxData<ParamSrf> {
    GK_CLASS_IDENTITY(TabCylSrf, BoxData<ParamSrf>, clTabCylSrf)

public:
    // The curve (one use more) swept along unit(dir) from l1 to l2.
    TabCylSrf(ParamCv3d* curve, const Vect3d& dir, double l1, double l2);
    TabCylSrf(Loader* l, Status& st);
    TabCylSrf(const TabCylSrf& o, int mode = 1);
    ~TabCylSrf() override;
    TabCylSrf& operator=(const TabCylSrf& o);

    // Within a clone-reusing pass a surface held twice is copied once.
    What* clone(int mode) const override;
    int invariant() const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    Status store(Saver* s, int header) const override;
    // Archives below 0.6 hold no tangent length: the box pass computes it.
    Status operator()(Loader* l);
    Status update(Loader* l, LList<unsigned int>& ids) override;
    void clean() override;
    void getSharedObject(PList<What*>& shared) const override;

    void move(const Mot3d& m) override;
    void transl(const Vect3d& t) override;
    void transf(const Transf3d& t) override;
    Status scale(double f) override;
    // Equal factors: a scaled clone; a stretch along an axis parallel to D:
    // a tabulated cylinder of the scaled curve; otherwise the ruled surface
    // between the scaled boundary curves.
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    using ParamSrf::scale;
    Status trimOrExt(const Box2d& box, int flag) override;

    Status evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                    Vect3d* suv) const override;
    Status evalPtDers(const Pt2d& uv, Pt3d& P, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const override;
    void hasApproxDers(int* const flags) const override;
    Status setUEvSpan(double u) const override;
    void unsetUEvSpan() const override;
    ParamCv3d* creaOrigEdge(int side) const override;
    void tanLen(const Pt2d& uv, double& lu, double& lv) const override;
    double minUTanLen() const override { return minUTanP; }
    double minVTanLen() const override { return 1.0; }
    int constTanLen() const override;
    PlaneTest isPlanarWithCoef(PlaneData& pl) const override;
    PlaneTest isPlanar() const override;
    // The generic axis of a circular base swept along its normal (within
    // the error over the length); 0 otherwise.
    int computeSrfAxis(Line3d& axis, Vers3d& ref, double& a, double& b, double* c) const override;
    int isRuledU(int flag, Vers3d* dir) const override;
    int isRuledV(int flag, Vers3d* dir) const override;
    void discont(List<double>& us, List<double>& vs, SharpType type) const override;
    // The ruled NURBS surface between the two boundary curves.
    CPntSrf* convToNurbs(double tol, Status& st, double& err, int maxU, int maxV, int polynomial) const override;

    void getLengths(double& l1, double& l2) const;
    void setLengths(double l1, double l2);
    double length() const;
    Vers3d vers(int = 0) const { return dirP; }
    const ParamCv3d* curve() const { return curveP; }
    // A deep copy of the curve (new, owned by the caller).
    ParamCv3d* baseCrv(int = 0) const;
    // The curve at the first or second length (reversed for bfReversed).
    ParamCv3d* base1(BaseFlag f, int) const;
    ParamCv3d* base2(BaseFlag f, int) const;

protected:
    void setMaskBBox(SMBMode mode) override;
    ParamCv3d* creaIsopCvP(int dir, double t) const override;
    void apprLenAng(double& lenU, double& lenV, double& angU, double& angV) const override;

private:
    ParamCv3d* baseAt(double len, int reversed) const;

    ParamCv3d* curveP = nullptr;
    Vers3d dirP = Vers3d(1.0, 0.0, 0.0);
    float minUTanP = 0.0f;
};
