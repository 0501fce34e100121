// The ruled surface between two curves: S(u, v) = (1 - v) C1(u) + v C2(w(u)),
// with w mapping the first curve's interval [a0, a1] linearly onto the
// second's [b0, b1] (w(u) = b0 + (u - a0) k, k = (b1 - b0) / (a1 - a0)).
// The natural domain is [a0, a1] x [0, 1]; both curves are shared by use
// count.
#pragma once

#include "kernel/base/bbox_holder.h"
#include "kernel/geom/param_srf.h"

class RulSrf : public BoxData<ParamSrf> {
    GK_CLASS_IDENTITY(RulSrf, BoxData<ParamSrf>, clRulSrf)

public:
    // Both curves gain one use; nothing is checked.
    RulSrf(const ParamCv3d* c1, const ParamCv3d* c2);
    RulSrf(Loader* l, Status& st);
    // Mode 1 shares the curves, any other mode clones them with that mode.
    RulSrf(const RulSrf& o, int mode = 1);
    ~RulSrf() override;
    RulSrf& operator=(const RulSrf& o);

    // Within a clone-reusing pass a surface held twice is copied once.
    What* clone(int mode) const override;
    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    Status store(Saver* s, int header) const override;
    Status operator()(Loader* l);
    // Resolves the two curves: 5004 when an id names no 3D curve.
    Status update(Loader* l, LList<unsigned int>& ids) override;
    void clean() override;
    void getSharedObject(PList<What*>& shared) const override;

    void move(const Mot3d& m) override;
    void transl(const Vect3d& t) override;
    void transf(const Transf3d& t) override;
    Status scale(double f) override;
    // Equal factors: a scaled clone; otherwise the ruled surface of the
    // scaled curves (-1 through st when the trimmed domain cannot follow).
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    using ParamSrf::scale;

    // -1 for curves without a bounded interval: the parameter map has no
    // finite value there.
    Status evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                    Vect3d* suv) const override;
    Status evalPtDers(const Pt2d& uv, Pt3d& P, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const override;
    void hasApproxDers(int* const flags) const override;
    Status setUEvSpan(double u) const override;
    void unsetUEvSpan() const override;
    ParamCv3d* creaOrigEdge(int side) const override;
    double minUTanLen() const override { return minUTanP; }
    double minVTanLen() const override { return minVTanP; }
    int constTanLen() const override { return 0; }
    PlaneTest isPlanarWithCoef(PlaneData& pl) const override;
    int isRuledU(int flag, Vers3d* dir) const override;
    int isRuledV(int flag, Vers3d* dir) const override;
    void discont(List<double>& us, List<double>& vs, SharpType type) const override;
    // The ruled NURBS surface between the NURBS forms of the two boundary
    // curves (the iso curves at vmin and vmax), made compatible.
    CPntSrf* convToNurbs(double tol, Status& st, double& err, int maxU, int maxV, int polynomial) const override;

    // Deep copies of the curves (new, owned by the caller).
    ParamCv3d* cv1() const;
    ParamCv3d* cv2() const;
    const ParamCv3d* curve1() const { return c1P; }
    const ParamCv3d* curve2() const { return c2P; }

protected:
    void setMaskBBox(SMBMode mode) override;
    ParamCv3d* creaIsopCvP(int dir, double t) const override;

private:
    // The ratio k of the parameter map; false when it has no finite value.
    bool ratio(double& k) const;
    double w(double u) const;
    // Whether the u range of the box is the first curve's interval.
    bool natDomU(const Box2d& b) const;
    // The boundary curve at v = 0 (i = 0) or 1, trimmed to the u range when
    // that is not natural (new, or the curve itself when shared is set and
    // nothing needs trimming).
    ParamCv3d* sideCurve(int i, int mode) const;

    ParamCv3d* c1P = nullptr;
    ParamCv3d* c2P = nullptr;
    float minUTanP = 0.0f;
    float minVTanP = 0.0f;
};
