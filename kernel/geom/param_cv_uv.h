// Curves in a surface's parameter plane: the pair of a 2D curve and the
// surface on whose domain it lies, or, without a 2D curve, one of the four
// sides of the surface's domain rectangle (0 v = vmin towards +u, 1 u = umax
// towards +v, 2 v = vmax towards -u, 3 u = umin towards -v, each
// parametrised by length from 0). The curve carries its own error, measured
// in space on the surface. Both the 2D curve and the surface are shared by
// use count; a shared 2D curve is copied before it is changed.
//
// Also the free functions that evaluate a UV curve on its surface, build its
// 3D curve and map its parameter.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "kernel/base/geom.h"
#include "kernel/base/interval.h"
#include "kernel/geom/cv.h"

class ParamCv2d;
class ParamCv3d;
class ParamSrf;
class PtUV;
class Pt2d;
class Pt3d;
class Vect2d;
class Vect3d;
class Vers2d;
class Vers3d;
class Mot2d;
class AppVers2d;
class Box2d;

class ParamCvUV : public GeomUV {
    GK_CLASS_IDENTITY(ParamCvUV, GeomUV, clParamCvUV)

public:
    static constexpr std::uint8_t maskClosed = 1;
    static constexpr std::uint8_t maskLine = 2;
    static constexpr std::uint8_t maskDegen = 4;

    // Copy: error, side, mask and the surface are taken over (the surface
    // shared); the 2D curve shared when share is non-zero, else cloned.
    ParamCvUV(const ParamCvUV& o, int share = 1);
    // Shares the 2D curve; no surface yet; error Geom::tol.
    explicit ParamCvUV(const ParamCv2d* const c);
    // A side of the surface's domain; error the surface's.
    ParamCvUV(int side, const ParamSrf* const s);
    // Shares both; err capped at Geom::hugeErrP, or the surface's error when
    // err is 0.
    ParamCvUV(const ParamCv2d* const c, const ParamSrf* const s, double err);
    ParamCvUV(Loader* l, Status& st);
    ParamCvUV& operator=(const ParamCvUV& o);
    ~ParamCvUV() override;

    // Zoda / What
    int invariant() const override;
    void print(std::ostream& os) const override;
    // The object header when header is set, the What part, error, mask, the
    // curve reference or the side index, the surface reference.
    Status store(Saver* s, int header) const override;
    void clean() override;
    Status update(Loader* l, LList<unsigned int>& ids) override;
    What* clone(int mode) const override;
    void getSharedObject(PList<What*>& shared) const override;

    // GeomUV
    void move(const Mot2d& m) override;
    void transl(const Vect2d& v) override;
    Box2d bBox() const override;
    void srf(const ParamSrf* s, int recompute) override;
    const ParamSrf* srf() const override { return srfP; }

    const ParamCv2d* cv2d() const { return cv2dP; }
    short indSid() const { return indSidP; }
    // Stores the side and recomputes the mask.
    void indSid(short s);
    double error() const { return errorP; }
    // error = min(x, Geom::hugeErrP), then the mask is recomputed.
    void error(double x);
    // The 2D curve's motion, or the identity.
    Mot2d motion() const;
    int isMoved() const;

    Interval interv() const;
    double t0() const;
    double t1() const;
    int isIntervInfinite() const;
    int isClosed() const { return (maskP & maskClosed) != 0; }
    int isLine() const { return (maskP & maskLine) != 0; }
    int isDegen() const { return (maskP & maskDegen) != 0; }
    std::uint8_t mask() const { return maskP; }

    void mirror(const AppVers2d& axis);
    // Point (with the curve's surface and error) and derivatives at t.
    Status evalCore(double t, PtUV* p, Vect2d* d1, Vect2d* d2) const;
    Status eval(double t, PtUV& p) const { return evalCore(t, &p, nullptr, nullptr); }
    Status eval(double t, PtUV& p, Vect2d& d1) const { return evalCore(t, &p, &d1, nullptr); }
    Status eval(double t, PtUV& p, Vect2d& d1, Vect2d& d2) const { return evalCore(t, &p, &d1, &d2); }
    // A side is first made an explicit line; a shared 2D curve is copied.
    void reverse();
    Status trim(const Interval& i);
    double length() const;
    int isPtOn(const PtUV& P, double& t, PtUV& Q, const double* guess) const;
    int isPtOnExt(const PtUV& P, double& t) const;
    // Length in space of the tangent at the start (end).
    double tanLen0() const;
    double tanLen1() const;
    double minDist(const PtUV& P, PtUV* Q, double* t, int k) const;
    Status ptPar(const PtUV& P, double& t, int check) const;
    int nPtTab(ParCvNPtTabFlag flag) const;
    int isOnDomSide(int& side, int& alongU, int& atMax, double& value) const;
    // Where t lies against the domain, tested between points on the surface.
    TestTIntv isTIn(double t, const PtUV& P) const;
    Status projDir(const PtUV& P, const Vers2d& dir, PtUV& Q, double& t, int bounded) const;
    Status proj(const PtUV& P, double& t, PtUV& Q, int bounded) const;
    Status projGue(const PtUV& P, double guess, PtUV& Q, double& t) const;
    Status projDirGue(const PtUV& P, const Vers2d& dir, double guess, PtUV& Q, double& t) const;
    // Whether the UV boxes of two curves of one surface may overlap, with
    // the tolerance brought from space into the parameter plane.
    static int bBoxOverlap(const ParamCvUV& a, const ParamCvUV& b);

    // Reads the What part, error, mask, the references (resolved by update).
    Status operator()(Loader* l);

protected:
    void setClosedT() { maskP |= maskClosed; }
    void setLineT() { maskP |= maskLine; }
    void setDegenT() { maskP |= maskDegen; }

private:
    // Length of the side: the domain's extent along it.
    double len() const;
    // Recomputes the mask from the 2D curve or the side.
    void setCvMask();
    // Turns a side into an explicit line along it; false when it cannot.
    bool makeSideExplicit();

    ParamCv2d* cv2dP;
    ParamSrf* srfP;
    float errorP;
    std::int16_t indSidP;
    std::uint8_t maskP;
};

// The 2D curve at t on the surface: uv (when given) and the surface point.
// The surface's status is answered (mended: also the curve's failure).
Status evalCvOnSrf(const ParamCv2d& c, const ParamSrf& s, double t, Pt3d& P, PtUV* uv);
// Point, tangent D = Su u' + Sv v' and surface normal N.
Status evalCvOnSrf(const ParamCv2d& c, const ParamSrf& s, double t, Pt3d& P, Vect3d& D, Vers3d& N, PtUV* uv,
                   Vect2d* d);
// The same from a UV curve; P's error is raised to the curve's.
Status evalCvOnSrf(const ParamCvUV& c, double t, Pt3d& P, Vect3d& D, Vers3d& N, PtUV* uv, Vect2d* d);
// The 3D curve of a UV curve (new, owned by the caller), or null.
ParamCv3d* gkCreaCv3dFromUV(const ParamCvUV& c);
// Parameter at the fraction s of the domain, and its inverse.
double map01(const ParamCvUV& c, double s);
double mapTo01(const ParamCvUV& c, double t);
// A copy (clone with share) trimmed to i; owned by the caller.
ParamCvUV* trimmedCopy(const ParamCvUV& c, const Interval& i, int share);
