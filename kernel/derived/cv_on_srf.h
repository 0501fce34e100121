// The 3D curve lying on a surface: a curve of the surface's parameter plane
// (x = u, y = v) composed with the surface, C(t) = S(c(t)). The curve keeps
// a private copy of the parameter-plane curve and shares the surface; its
// parameter is the parameter-plane curve's.
#pragma once

#include "kernel/base/bbox_holder.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"

class Pt2d;

void gkRepairCvOnSrfFlags(What* cvOnSrf);

class CvOnSrf : public BoxData<ParamCv3d> {
    GK_CLASS_IDENTITY(CvOnSrf, ParamCv3d, clCvOnSrf)
    // The repair of older archives clears an impossible flag combination.
    friend void gkRepairCvOnSrfFlags(What* cvOnSrf);

public:
    // Copies the parameter-plane curve, shares the surface; the error is the
    // surface's (on a plane the larger of it and the curve's), the interval
    // the parameter-plane curve's.
    CvOnSrf(const ParamCv2d* cv, const ParamSrf* srf);
    // Mode 1 shares both components; any other mode copies them (the surface
    // without its trimmed domain).
    CvOnSrf(const CvOnSrf& o, int mode = 1);
    CvOnSrf(Loader* l, Status& st);
    ~CvOnSrf() override;
    CvOnSrf& operator=(const CvOnSrf& o);

    // Both components set, used and sound themselves, the error not below
    // the surface's.
    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    Status store(Saver* s, int header) const override;
    // Forgets the components without releasing them.
    void clean() override;
    // Resolves the parameter-plane curve and the surface, in that order;
    // 5004 for a reference of another class or a curve that breaks the
    // invariant (the components check themselves in their own update).
    Status update(Loader* l, LList<unsigned int>& ids) override;
    What* clone(int mode) const override;
    void getSharedObject(PList<What*>& shared) const override;
    // The surface changes in place; the parameter-plane curve is unaffected.
    void move(const Mot3d& m) override;
    void transl(const Vect3d& v) override;
    void transf(const Transf3d& t) override;
    // Scales the shared surface; when its parameter domain changes the
    // parameter-plane curve is remapped so that the same points are reached.
    Status scale(double s) override;
    // A NURBS curve scaled by f.
    Geom3d* scale(const Vect3d& f, Status* st) const override;

    Status evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const override;
    // The chain rule up to the fourth order over the components' derivatives.
    Status evalPtDers(double t, Pt3d* p, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const override;
    void hasApproxDers(int* const flags) const override;
    Status setEvSpan(double t) const override;
    void unsetEvSpan() const override;
    // Mirrors a sub-range of the parameter-plane curve's interval.
    void reverse() override;
    // Kind 2 only: the parameter-plane curve's joints and its crossings of
    // the surface's joint lines.
    void sharpPts(List<double>& pars, SharpType type) const override;

    const ParamCv2d* curv() const { return curvP; }
    const ParamSrf* surf() const { return surfP; }
    ParamCv2d* curv() { return curvP; }
    ParamSrf* surf() { return surfP; }
    // Replaces the surface (shared) and recomputes mask and box.
    void surf(ParamSrf* s);
    // Takes a copy of c; the interval becomes c's, the error follows c's
    // when it was the old curve's.
    void curv(const ParamCv2d* c);
    // Trims the parameter-plane curve, then the curve itself.
    Status trimCv2dToo(double a, double b);

    // The parameter-plane point at t, the point and the unit normal there.
    Status evalUV(double t, Pt3d& p, Pt2d& uv, Vers3d& n) const;
    Status evalUV(double t, Pt3d& p, Pt2d& uv) const;

    Status operator()(Loader* l);

protected:
    // The surface's plane when the surface is planar.
    Status planeData(PlaneData& pl) const override;
    void setMaskBBox(SMBMode mode) override;

private:
    int ownInvariant() const;
    // The mask of a straight parameter-plane piece on a flat ruled surface
    // (maskLine or maskDegen), 0 when the quick rule does not apply.
    std::uint8_t quickMask() const;

    ParamCv2d* curvP = nullptr;
    ParamSrf* surfP = nullptr;
    mutable std::uint8_t evSpanSet = 0;
};
