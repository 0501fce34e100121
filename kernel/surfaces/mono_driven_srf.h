// The surface swept along one path: a profile (or the blend of two) carried
// by a moving frame along a driving curve, or along a curve on a driving
// surface. The profile is taken in the frame at the start of the path and
// placed in the frame at each point, optionally scaled linearly along the
// path. u is the profiles' normalised parameter, v the path's; the domain
// is the unit square. Points are exact, derivatives numeric.
#pragma once

#include <vector>

#include "kernel/base/bbox_holder.h"
#include "kernel/base/vect3d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"

class DrivenEvData;
class DrivenEvHandle;
class ParamCvUV;

// The frame rule along the path: 0 translation only, 1 curvature frame,
// 2 fixed reference direction, 3 normal of a reference surface, 4 normal of
// the driving surface.
using TypeRefProp = std::int32_t;
// How the two profiles are blended; only 0 (rational linear) is evaluated.
using TypeMiscProp = std::int32_t;

class MonoDrivenSrf : public BoxData<ParamSrf> {
    GK_CLASS_IDENTITY(MonoDrivenSrf, ParamSrf, clMonoDrivenSrf)

public:
    // One profile; every object given is shared (one use taken). referSrf is
    // kept only with rule 3, edgeOnSrf only when drv is a surface.
    MonoDrivenSrf(const Poxable3d* drv, const ParamCv3d* boundCv1, const Vers3d& referARP, TypeRefProp referType,
                  const ParamSrf* referSrf, const ParamCvUV* edgeOnSrf, double scaleFactor);
    // Two profiles reached at the start and the end of the path, blended
    // with the weights w[0], w[1].
    MonoDrivenSrf(const Poxable3d* drv, const ParamCv3d* boundCv1, const ParamCv3d* boundCv2, const Vers3d& referARP,
                  TypeRefProp referType, const ParamSrf* referSrf, const double* weights, TypeMiscProp blendType,
                  const ParamCvUV* edgeOnSrf);
    // Mode 1 shares every member; any other mode copies them.
    MonoDrivenSrf(const MonoDrivenSrf& s, int mode = 1);
    MonoDrivenSrf(Loader* l, Status& st);
    ~MonoDrivenSrf() override;
    MonoDrivenSrf& operator=(const MonoDrivenSrf& s);

    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    Status store(Saver* s, int header) const override;
    void clean() override;
    // Resolves the members; 5004 for a reference of another class.
    Status update(Loader* l, LList<unsigned int>& ids) override;
    What* clone(int mode) const override;
    void getSharedObject(PList<What*>& shared) const override;
    void move(const Mot3d& m) override;
    void transl(const Vect3d& v) override;
    void transf(const Transf3d& t) override;
    Status scale(double f) override;
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    PlaneTest isPlanarWithCoef(PlaneData& pl) const override;

    // -1 where no frame can be built and for a blend other than 0.
    Status evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                    Vect3d* suv) const override;
    void hasApproxDers(int* const flags) const override;
    Status setUEvSpan(double u) const override;
    Status setVEvSpan(double v) const override;
    void unsetUEvSpan() const override;
    void unsetVEvSpan() const override;
    ParamCv3d* creaOrigEdge(int side) const override;
    int isRuledU(int test, Vers3d* dir) const override;
    int isRuledV(int test, Vers3d* dir) const override;
    void discont(List<double>& us, List<double>& vs, SharpType type) const override;
    double minUTanLen() const override { return minUTanLenP; }
    double minVTanLen() const override { return minVTanLenP; }

    const Poxable3d* drv() const { return drvP; }
    const ParamCv3d* boundCv1() const { return boundCv1P; }
    const ParamCv3d* boundCv2() const { return boundCv2P; }
    TypeRefProp referType() const { return referTypeP; }
    const ParamSrf* referSrf() const { return referSrfP; }
    Vers3d referARP() const { return referARPP; }
    const double* weightsPtr() const { return weightsP; }
    TypeMiscProp blendType() const { return blendTypeP; }
    const ParamCvUV* edgeOnSrf() const { return edgeP; }
    double scaleFactor() const { return scaleFactorP; }

    // The older surface record cannot rebuild a swept surface: 8003.
    Status yr40mod(int degreeU, int narcU, int nU, const float* knotsU, int degreeV, int narcV, int nV,
                   const float* knotsV, int dim, const float (*net)[100][4]) override;

    Status operator()(Loader* l);

protected:
    void setMaskBBox(SMBMode mode) override;
    // The iso curve v = t of a one-profile surface: the profile placed and
    // scaled; null otherwise.
    ParamCv3d* creaIsopCvP(int dir, double t) const override;

private:
    void init();
    int ownInvariant() const;
    DrivenEvData* auxStSetUp(DrivenEvHandle& h, int& found) const;
    // The frame at the normalised path parameter v.
    Status frameAt(double v, Mot3d& M) const;
    // The inflections of a curvature-frame path, found once.
    void findInflections() const;
    // The path as a curve: drv, or a new 3D curve of the edge (set in owned).
    const ParamCv3d* pathCurve(ParamCv3d*& owned) const;
    template <class Apply>
    void mapMembers(const Transf3d& t, Apply apply);

    Poxable3d* drvP = nullptr;
    ParamCv3d* boundCv1P = nullptr;
    ParamCv3d* boundCv2P = nullptr;
    TypeRefProp referTypeP = 0;
    ParamSrf* referSrfP = nullptr;
    double scaleFactorP = 1.0;
    double* weightsP = nullptr;
    TypeMiscProp blendTypeP = 0;
    Vers3d referARPP;
    ParamCvUV* edgeP = nullptr;
    float minUTanLenP = 0.0f;
    float minVTanLenP = 0.0f;

    // Inflection parameters of the path (rule 1 on a curve) and the path's
    // second derivative at its start, used at an inflection itself.
    mutable bool flxReady = false;
    mutable std::vector<double> flx;
    mutable Vect3d flxFallback{0.0, 0.0, 0.0};
};

// The frame of the reference-surface rule at the normalised parameter v of
// the curve: origin on the curve, X along the projection-normal plane, Y the
// surface normal at the point's projection. 0, or -1 (M untouched).
Status gkRefSysOnCvOnSrf(const ParamSrf* srf, const ParamCv3d* cv, double v, Mot3d& M);

// The inflection parameters of a planar curve, registered by the algorithms
// layer at start; null before.
extern void (*gkFindFlxFun)(const ParamCv3d* C, List<double>& pars);
