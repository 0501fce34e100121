// Coons surfaces: a patch over the unit square bounded by four sides, each
// a curve on a neighbouring surface (given in that surface's parameter
// plane, so that the patch meets the surface with its tangent plane), a
// plain 3D curve, or (side 3 only) missing, which makes the patch
// three-sided and collapsed along v = 1.
//
// Side 0 is u = 0 and side 1 u = 1 (running in v), side 2 v = 0 and side 3
// v = 1 (running in u). The patch is the Boolean sum of cubic Hermite
// blends of the sides and of their cross-boundary derivatives; the corner
// twists are rational (Gregory) blends of the twist estimates of the two
// sides meeting at a corner. The corner data of a patch is computed once and
// kept in the kernel-wide Coons cache (five entries).
#pragma once

#include "kernel/base/bbox_holder.h"
#include "kernel/geom/param_srf.h"

class ParamCv2d;
class ParamCv3d;
struct CoonsEvData;

// One side: its geometry (a surface or a 3D curve; null when missing), the
// side as a curve in the surface's parameter plane, the direction of the
// side along the patch parameter (cver) and the orientation of the
// surface's normal against the patch's (sver; 1 for a 3D curve). Holds one
// use of its geometry and of its curve.
class CoonsCv {
public:
    CoonsCv() = default;
    // Stores copies: the curve cloned, a surface cloned without its trimmed
    // domain, any other geometry cloned.
    CoonsCv(const Poxable3d* geom, const ParamCv2d* cv, short cver, short sver);
    CoonsCv(const CoonsCv& o);
    CoonsCv& operator=(const CoonsCv& o);
    ~CoonsCv();

    // The side's point at patch parameter x; 20017 when it cannot be
    // evaluated.
    Status eval(double x, Pt3d& P) const;
    // Squared distance from P to the side's end (0 or 1).
    double sqDistEndPt(int end, const Pt3d& P) const;
    Status setEvSpan(double x) const;
    void unsetEvSpan() const;

    const ParamSrf* surf() const;
    const ParamCv3d* curve3d() const;
    // The interval of the curve that runs the side and the parameter of x.
    double curvePar(double x) const;
    double parFactor() const;

    Poxable3d* geom = nullptr;
    ParamCv2d* curve = nullptr;
    short cver = 1;
    short sver = 1;
};

class CoonsSrf : public BoxData<ParamSrf> {
    GK_CLASS_IDENTITY(CoonsSrf, ParamSrf, clCoonsSrf)

public:
    // Four sides on surfaces (the fourth surface may be null).
    CoonsSrf(const ParamSrf* const srf[4], const ParamCv2d* const cv[4], const short sver[4]);
    // Three sides on surfaces and a 3D curve as side 3.
    CoonsSrf(const ParamSrf* const srf[3], const ParamCv2d* const cv[3], const ParamCv3d* cv3, const short sver[3]);
    // Two sides on surfaces, sides 2 and 3 3D curves (side 3 may be null).
    CoonsSrf(const ParamSrf* const srf[2], const ParamCv2d* const cv[2], const ParamCv3d* cv2,
             const ParamCv3d* cv3, const short sver[2]);
    // One side on a surface, sides 1 to 3 3D curves (side 3 may be null).
    CoonsSrf(const ParamSrf* srf, const ParamCv2d* cv, const ParamCv3d* cv1, const ParamCv3d* cv2,
             const ParamCv3d* cv3, short sver);
    // Mode 1 shares the sides, another mode clones them.
    CoonsSrf(const CoonsSrf& o, int mode = 1);
    CoonsSrf(Loader* l, Status& st);
    ~CoonsSrf() override;
    CoonsSrf& operator=(const CoonsSrf& o);

    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    Status store(Saver* s, int header) const override;
    void clean() override;
    // Resolves the sides; 5004 when an id names neither a surface nor a 3D
    // curve, or a curve id no parameter-plane curve.
    Status update(Loader* l, LList<unsigned int>& ids) override;
    What* clone(int mode) const override;
    void getSharedObject(PList<What*>& shared) const override;

    void move(const Mot3d& m) override;
    void transl(const Vect3d& t) override;
    void transf(const Transf3d& t) override;
    Status scale(double s) override;
    using ParamSrf::scale;

    Status evalCore(const Pt2d& uv, Pt3d* P, Vers3d* N, Vect3d* Pu, Vect3d* Pv, Vect3d* Puu, Vect3d* Pvv,
                    Vect3d* Puv) const override;
    void hasApproxDers(int* const flags) const override;
    Status setUEvSpan(double u) const override;
    Status setVEvSpan(double v) const override;
    void unsetUEvSpan() const override;
    void unsetVEvSpan() const override;
    ParamCv3d* creaOrigEdge(int side) const override;
    // Sharp points of sides 0 and 1 into vs, of sides 2 and 3 into us.
    void discont(List<double>& us, List<double>& vs, SharpType type) const override;
    double minUTanLen() const override { return minUP; }
    double minVTanLen() const override { return minVP; }

    const Poxable3d* srf(int i) const { return sides[i].geom; }
    const ParamCv2d* cv(int i) const { return sides[i].curve; }
    short ver(int i) const { return sides[i].sver; }
    short cver(int i) const { return sides[i].cver; }

    Status operator()(Loader* l);

protected:
    void setMaskBBox(SMBMode mode) override;

private:
    struct SideData;
    CoonsSrf();
    void finish();
    void init();
    Status evalCore2(const Pt2d& uv, Pt3d* P, Vers3d* N, Vect3d* Pu, Vect3d* Pv) const;
    Status cornerData(const CoonsEvData*& d) const;
    Status fillCorners(CoonsEvData& d) const;
    Status sideAt(int s, double x, bool ders, const CoonsEvData& d, SideData& out) const;
    int twistMode() const;

    CoonsCv sides[4];
    float minUP = 0.0f;
    float minVP = 0.0f;
};
