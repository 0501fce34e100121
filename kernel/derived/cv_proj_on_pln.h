// The orthogonal projection of a 3D curve onto a plane, held exactly: the
// point at t is the projection of the base curve's point, the derivatives
// are the base curve's without their components along the plane normal.
// A reversed curve runs against its base curve (t maps to a + b - t over
// the base curve's interval [a, b]); its interval stays the base curve's.
#pragma once

#include "kernel/base/bbox_holder.h"
#include "kernel/base/plane_data.h"
#include "kernel/geom/param_cv3d.h"

class CvProjOnPln : public BoxData<ParamCv3d> {
    GK_CLASS_IDENTITY(CvProjOnPln, ParamCv3d, clCvProjOnPln)

public:
    // share non-zero: the curve shares cv; else it holds a copy of it.
    CvProjOnPln(const ParamCv3d* cv, const PlaneData& pl, int share);
    // Mode 1 shares the base curve; any other mode copies it.
    CvProjOnPln(const CvProjOnPln& o, int mode = 1);
    CvProjOnPln(Loader* l, Status& st);
    ~CvProjOnPln() override;
    CvProjOnPln& operator=(const CvProjOnPln& o);

    int invariant() const override;
    void print(std::ostream& os) const override;
    Status store(Saver* s, int header) const override;
    // Forgets the base curve without releasing it.
    void clean() override;
    // Resolves the base curve; 5004 for a reference of another class.
    Status update(Loader* l, LList<unsigned int>& ids) override;
    What* clone(int mode) const override;
    void getSharedObject(PList<What*>& shared) const override;
    // The base curve (also when shared) and the plane change together.
    void move(const Mot3d& m) override;
    void transf(const Transf3d& t) override;
    Status scale(double s) override;
    // A new curve over the base curve's non-uniform scale.
    Geom3d* scale(const Vect3d& f, Status* st) const override;

    Status evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const override;
    Status evalPtDers(double t, Pt3d* p, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const override;
    void hasApproxDers(int* const flags) const override;
    // The span request goes to the base curve at the base parameter of t.
    Status setEvSpan(double t) const override;
    void unsetEvSpan() const override;
    void reverse() override;
    // Base-curve parameters: a reversed curve shows the base piece [a, b]
    // travelled backwards.
    using ParamCv3d::trim;
    Status trim(double a, double b) override;
    void sharpPts(List<double>& pars, SharpType type) const override;

    const ParamCv3d* curv() const { return curvP; }
    int isReversed() const { return reversed; }

    Status operator()(Loader* l);

protected:
    Status planeData(PlaneData& pl) const override;
    void setMaskBBox(SMBMode mode) override;

private:
    int ownInvariant() const;
    double baseT(double t) const;
    void followBaseError();

    ParamCv3d* curvP = nullptr;
    PlaneData plane;
    int reversed = 0;
};
