// Layer surfaces (concrete classes, with curves, nurbs, derived, uv): analytic surfaces, domains and trims.
// The surface swept by a section curve along two rails. At every rail
// position the section sits in a moving frame whose origin lies on the
// first rail and whose second axis points at the matching point of the
// second rail, scaled by the ratio of the rail-to-rail distance to the one
// at the start. An optional end section is blended with the placed start
// section by two weights. The domain is the unit square: u along the
// section, v along the rails. Points are exact, derivatives numeric.
#pragma once

#include "kernel/base/bbox_holder.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"

class DrivenEvData;
class DrivenEvHandle;
template <class T> class PArray;

// How the two sections of a four-curve surface are blended; only 0 can be
// evaluated.
using TypeMiscProp = std::int32_t;

class BiDrivenSrf : public BoxData<ParamSrf> {
    GK_CLASS_IDENTITY(BiDrivenSrf, ParamSrf, clBiDrivenSrf)

public:
    // The three-curve surface: rails and start section, each shared.
    BiDrivenSrf(const ParamCv3d* rail1, const ParamCv3d* rail2, const ParamCv3d* section);
    // With an end section (not null) and the weights w[0] (start) and w[1]
    // (end).
    BiDrivenSrf(const ParamCv3d* rail1, const ParamCv3d* rail2, const ParamCv3d* section1,
                const ParamCv3d* section2, const double* w, TypeMiscProp type);
    // Mode 1 shares the curves; any other mode copies them.
    BiDrivenSrf(const BiDrivenSrf& s, int mode = 1);
    BiDrivenSrf(Loader* l, Status& st);
    ~BiDrivenSrf() override;
    BiDrivenSrf& operator=(const BiDrivenSrf& s);

    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    Status store(Saver* s, int header) const override;
    // Forgets the curves and the weights without releasing them.
    void clean() override;
    // Resolves the curves; 5004 for a reference of another class.
    Status update(Loader* l, LList<unsigned int>& ids) override;
    What* clone(int mode) const override;
    void getSharedObject(PList<What*>& shared) const override;
    void move(const Mot3d& m) override;
    void transl(const Vect3d& v) override;
    void transf(const Transf3d& t) override;
    Status scale(double f) override;
    // A new surface over the curves' non-uniform scales.
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    PlaneTest isPlanarWithCoef(PlaneData& pl) const override;

    Status evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                    Vect3d* suv) const override;
    // Every derivative is numeric.
    void hasApproxDers(int* const flags) const override;
    Status setUEvSpan(double u) const override;
    Status setVEvSpan(double v) const override;
    void unsetUEvSpan() const override;
    void unsetVEvSpan() const override;
    ParamCv3d* creaOrigEdge(int side) const override;
    // Ruled along u when the sections are straight.
    int isRuledU(int test, Vers3d* dir) const override;
    void discont(List<double>& us, List<double>& vs, SharpType type) const override;
    double minUTanLen() const override { return minUTanLenP; }
    double minVTanLen() const override { return minVTanLenP; }

    const ParamCv3d* driveCv1() const { return driveCv1P; }
    const ParamCv3d* driveCv2() const { return driveCv2P; }
    const ParamCv3d* boundCv1() const { return boundCv1P; }
    const ParamCv3d* boundCv2() const { return boundCv2P; }
    const double* weightsPtr() const { return weightsP; }
    TypeMiscProp blendType() const { return blendTypeP; }

    // The older surface record cannot rebuild a driven surface: 8003.
    Status yr40mod(int degreeU, int narcU, int nU, const float* knotsU, int degreeV, int narcV, int nV,
                   const float* knotsV, int dim, const float (*net)[100][4]) override;

    Status operator()(Loader* l);

protected:
    void setMaskBBox(SMBMode mode) override;
    // The iso curve v = t of a three-curve surface: the start section
    // placed and scaled; null otherwise.
    ParamCv3d* creaIsopCvP(int dir, double t) const override;

private:
    void init();
    int ownInvariant() const;
    // This surface's evaluation record (found: it existed already).
    DrivenEvData* auxStSetUp(DrivenEvHandle& h, int& found) const;
    void estimateMinTanLens();
    Status setSpan(int flag, const ParamCv3d* a, const ParamCv3d* b, double x) const;
    void unsetSpan(int flag, const ParamCv3d* a, const ParamCv3d* b) const;

    ParamCv3d* driveCv1P = nullptr;
    ParamCv3d* driveCv2P = nullptr;
    ParamCv3d* boundCv1P = nullptr;
    ParamCv3d* boundCv2P = nullptr;
    double* weightsP = nullptr;
    TypeMiscProp blendTypeP = 0;
    float minUTanLenP = 0.0f;
    float minVTanLenP = 0.0f;
};

// The moving frame of two rails at the normalised parameter t (0 at the
// start of both rails' intervals, 1 at their ends): origin on the first
// rail, second axis along the chord to the second rail, first axis the part
// of the mean tangent across the chord. dist is the rail-to-rail distance.
// -1 when the rails coincide there and nearby, or no frame can be built.
Status getMatOnBiDrive(double t, const ParamCv3d* c1, const ParamCv3d* c2, double& dist, Mot3d& frame);

// Whether the curves lie in one plane (filling it), registered by the
// algorithms layer at start; null before.
extern PlaneTest (*gkCheckCvsOnPlaneFun)(const PArray<const ParamCv3d*>& cvs, PlaneData& pl);
