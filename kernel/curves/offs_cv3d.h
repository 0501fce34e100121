// The planar offset of a space curve: every point of the base curve moves by
// a fixed signed distance along unit(tangent x n), n being the fixed unit
// normal of the offset plane. The base curve is shared and evaluated on
// every call, so the offset follows later changes of it. A swapped offset
// runs against its base: its parameter t is the base's -t.
#pragma once

#include "kernel/base/bbox_holder.h"
#include "kernel/base/vect3d.h"
#include "kernel/geom/param_cv3d.h"

class OffsCv3d : public BoxData<ParamCv3d> {
    GK_CLASS_IDENTITY(OffsCv3d, ParamCv3d, clOffsCv3d)

public:
    // Takes the base's interval and error and one use of it; dir must be a
    // unit vector already. flag 1 makes a swapped offset.
    OffsCv3d(const ParamCv3d* base, const Vers3d& dir, double dist, int flag);
    // Mode 1 shares the base curve; any other mode copies it with that mode.
    OffsCv3d(const OffsCv3d& o, int mode = 1);
    OffsCv3d(Loader* l, Status& st);
    ~OffsCv3d() override;
    OffsCv3d& operator=(const OffsCv3d& o);

    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    Status store(Saver* s, int header) const override;
    // Forgets the base curve without releasing it.
    void clean() override;
    // Resolves the base curve; 5004 for a reference of another class.
    Status update(Loader* l, LList<unsigned int>& ids) override;
    What* clone(int mode) const override;
    void getSharedObject(PList<What*>& shared) const override;
    void move(const Mot3d& m) override;
    void transl(const Vect3d& v) override;
    void transf(const Transf3d& t) override;
    // 20021 when already scaled in the current shared-transformation scope.
    Status scale(double s) override;
    // An offset on the scaled base when the scale leaves the offset plane
    // alone, else the scaled NURBS form.
    Geom3d* scale(const Vect3d& f, Status* st) const override;

    // 1002 where the tangent vanishes or runs along the plane normal; the
    // second derivative is numeric.
    Status evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const override;
    void hasApproxDers(int* const flags) const override;
    Status setEvSpan(double t) const override;
    void unsetEvSpan() const override;
    void reverse() override;
    int nPtTab(ParCvNPtTabFlag flag) const override;
    // Only every joint (kind 2) is answered, from the base curve's.
    void sharpPts(List<double>& pars, SharpType type) const override;

    // A new copy of the base curve, the caller's.
    ParamCv3d* baseCurve() const;
    // The shared base curve itself.
    const ParamCv3d* base() const { return baseP; }
    double offsdist() const { return distP; }
    Vers3d normdir() const { return dirP; }
    int swap() const { return swapP; }

    Status operator()(Loader* l);

    // The repair of archives below 0.29, which kept no interval of their
    // own for an offset: the base's interval (carried for a swapped
    // offset), then mask and box recomputed. True when the start moved.
    bool takeBaseInterval();

protected:
    Status planeData(PlaneData& pl) const override;
    void setMaskBBox(SMBMode mode) override;

private:
    int ownInvariant() const;
    // The base parameter of t.
    double baseT(double t) const { return swapP ? -t : t; }
    // The base curve over this curve's interval: the base itself, or a
    // trimmed clone (owned: set) when the intervals differ.
    const ParamCv3d* workingBase(ParamCv3d*& owned) const;
    void growBox(const ParamCv3d& wb);

    ParamCv3d* baseP = nullptr;
    double distP = 0.0;
    Vers3d dirP;
    int swapP = 0;
};
