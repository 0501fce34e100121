// The offset of a surface: every point of the base surface moved by a fixed
// signed distance along the base's unit normal there. The base is shared
// and evaluated on every call; the offset has the base's domain.
#pragma once

#include "kernel/base/bbox_holder.h"
#include "kernel/geom/param_srf.h"

class OffsSrf : public BoxData<ParamSrf> {
    GK_CLASS_IDENTITY(OffsSrf, ParamSrf, clOffsSrf)

public:
    // Takes one use of the base; with copyTrim set a copy of the base's
    // trimmed domain becomes this surface's.
    OffsSrf(const ParamSrf* base, double dist, int copyTrim);
    // Mode 1 shares the base; any other mode copies it without its trimmed
    // domain.
    OffsSrf(const OffsSrf& o, int mode = 1);
    OffsSrf(Loader* l, Status& st);
    ~OffsSrf() override;
    OffsSrf& operator=(const OffsSrf& o);

    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    Status store(Saver* s, int header) const override;
    // Forgets the base without releasing it.
    void clean() override;
    // Resolves the base; 5004 for a reference of another class.
    Status update(Loader* l, LList<unsigned int>& ids) override;
    What* clone(int mode) const override;
    void getSharedObject(PList<What*>& shared) const override;
    void move(const Mot3d& m) override;
    void transl(const Vect3d& v) override;
    void transf(const Transf3d& t) override;
    // 20021 when already scaled in the current shared-transformation scope.
    Status scale(double s) override;
    // The base's plane moved by the distance along the base's normal.
    PlaneTest isPlanarWithCoef(PlaneData& pl) const override;

    // Exact first derivatives over a base with exact second ones; second
    // derivatives numeric. A failure of the base is answered.
    Status evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                    Vect3d* suv) const override;
    void hasApproxDers(int* const flags) const override;
    Status setUEvSpan(double u) const override;
    Status setVEvSpan(double v) const override;
    void unsetUEvSpan() const override;
    void unsetVEvSpan() const override;
    ParamCv3d* creaOrigEdge(int side) const override;
    void discont(List<double>& us, List<double>& vs, SharpType type) const override;
    double minUTanLen() const override { return minUTanLenP; }
    double minVTanLen() const override { return minVTanLenP; }

    // A new copy of the base, the caller's.
    ParamSrf* baseSrf() const;
    // The shared base itself.
    const ParamSrf* base() const { return baseP; }
    double offset() const { return distP; }

    // The older surface record cannot rebuild an offset: 8003.
    Status yr40mod(int degreeU, int narcU, int nU, const float* knotsU, int degreeV, int narcV, int nV,
                   const float* knotsV, int dim, const float (*net)[100][4]) override;

    Status operator()(Loader* l);

protected:
    void setMaskBBox(SMBMode mode) override;

private:
    int ownInvariant() const;

    ParamSrf* baseP = nullptr;
    double distP = 0.0;
    float minUTanLenP = 0.0f;
    float minVTanLenP = 0.0f;
};
