// The patch-grid surface: a grid of polynomial patches of degree 8 in u and
// in v, one per unit cell of the parameter plane, each given in the power
// basis by its creator. Points are evaluated here; every derivative comes
// from the kernel's numeric surface derivatives. The surface is not
// persistent: storing answers 6000 (the document would otherwise lose it
// silently) and a surface made by the loading constructor has no patches.
#pragma once

#include <memory>

#include "containers/bi_array.h"
#include "kernel/base/bbox_holder.h"
#include "kernel/geom/param_srf.h"

// The patch block handed to the surface. patches(i, j) is the patch of u
// cell i and v cell j: 9 x 9 x 3 doubles c[a][b][k] (k fastest), the point
// at local (s, t) being sum c[a][b][k] s^(8 - b) t^(8 - a).
struct VarnikData {
    int nv = 0;
    int nu = 0;
    BiArray<const double*>* patches = nullptr;  // the creator's, never freed here
};

class VarnikSrf : public BoxData<ParamSrf> {
    GK_CLASS_IDENTITY(VarnikSrf, ParamSrf, clVarnikSrf)

public:
    // Takes the block over; domain [0, nu] x [0, nv].
    explicit VarnikSrf(VarnikData* data);
    // Shares the block.
    VarnikSrf(const VarnikSrf& o, int mode = 1);
    // An empty surface without patches (the class is not stored).
    VarnikSrf(Loader* l, Status& st);
    ~VarnikSrf() override;
    VarnikSrf& operator=(const VarnikSrf& o);

    int invariant() const override { return 1; }
    void print(std::ostream& os) const override;
    // Nothing can be written: 6000 (stWriteError).
    Status store(Saver* s, int header) const override;
    void clean() override { dataP.reset(); }
    Status update(Loader*, LList<unsigned int>&) override { return stOk; }
    What* clone(int mode) const override;
    PlaneTest isPlanarWithCoef(PlaneData&) const override { return ptNotPlanar; }
    PlaneTest isPlanar() const override { return ptNotPlanar; }

    // -1 when the surface has no patches.
    Status evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                    Vect3d* suv) const override;
    void hasApproxDers(int* const flags) const override;
    double minUTanLen() const override;
    double minVTanLen() const override;
    int constTanLen() const override { return 0; }
    ParamCv3d* creaOrigEdge(int side) const override;

    // The cell of a parameter (0 .. count - 1) and the local coordinate.
    static int cellOf(double x, double xmax, double& local);
    const VarnikData* data() const { return dataP.get(); }

private:
    std::shared_ptr<VarnikData> dataP;
};
