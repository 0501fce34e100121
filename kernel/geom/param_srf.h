// The parametric surface interface and its thin base Srf.
//
// Srf adds the surface's error (its absolute tolerance) to the bounding-box
// holder. ParamSrf is the root of every parametric surface: a map S(u, v)
// from a rectangular parameter domain (null = unbounded) into space,
// optionally restricted by a trimmed domain (UVPlim, held by one use), with
// a byte of shape flags (closed in u or v, degenerate sides). It fixes the
// virtual interface all concrete surfaces implement and gives defaults built
// on evalCore, the domain and the mask.
//
// Natural sides of the domain: 0 v = vmin towards +u, 1 u = umax towards +v,
// 2 v = vmax towards -u, 3 u = umin towards -v.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "kernel/geom/cv.h"

class Pt2d;
class Pt3d;
class PtUV;
class Vect2d;
class Vect3d;
class Vers3d;
class Line3d;
class PlaneData;
class ParamCv2d;
class ParamCv3d;
class CPntSrf;
class UVPlim;
class LoopUV;
class GkVisitor;
struct PSPt;
struct SrfUVN;
struct UVInData;
struct _surf_s;
enum PSMode : std::int32_t;
template <class T> class List;
template <class T> class PList;

class Srf : public Poxable3d {
    GK_CLASS_IDENTITY(Srf, Poxable3d, clSrf)

public:
    ~Srf() override = default;

    // Poxable3d invariant, 0 < error <= Geom::errLim, no finite box extent
    // short of twice the error.
    int invariant() const override;
    void print(std::ostream& os) const override;
    // The Poxable3d part, then the error as a float.
    Status store(Saver* s, int header) const override;

    // Caps e, moves the box by the change when it is at least eps, then
    // protSetError.
    virtual void setError(double e);
    // Projection without parameters: not supported at this level (-1).
    virtual Status projNoPar(const Pt3d& P, Pt3d& Q) const;
    virtual Status projDirNoPar(const Pt3d& P, const Vers3d& dir, Pt3d& Q) const;

    double error() const { return errorP; }

    // Reads the Poxable3d part and the error (capped at Geom::hugeErrP).
    Status operator()(Loader* l, LList<unsigned int>& ids);

protected:
    explicit Srf(double err = Zoda::epsP);
    Srf(const Srf& o, int mode = 1);
    Srf& operator=(const Srf& o);

    // Stores the error as it is.
    virtual void protSetError(double e);
    // Translates the box; a finite box raises the error to its relative
    // epsilon when that is larger.
    void translBBoxAdjErr(const Vect3d& v);
    // Scales the box and the error (capped at Geom::hugeErrP).
    void scaleBBoxErr(double f);

    float errorP;
};

class ParamSrf : public Srf {
    GK_CLASS_IDENTITY(ParamSrf, Srf, clParamSrf)

public:
    // Shape flags of the mask byte.
    static constexpr std::uint8_t maskClosedU = 1;
    static constexpr std::uint8_t maskClosedV = 2;
    static constexpr std::uint8_t maskDegenU0 = 4;
    static constexpr std::uint8_t maskDegenV0 = 8;
    static constexpr std::uint8_t maskDegenU1 = 16;
    static constexpr std::uint8_t maskDegenV1 = 32;

    ~ParamSrf() override;

    // Zoda / What
    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    // The Srf part, the domain box, the trimmed-domain reference, the mask.
    Status store(Saver* s, int header) const override;
    // Forgets the trimmed domain without releasing it.
    void clean() override;
    Status update(Loader* l, LList<unsigned int>& ids) override;
    void getSharedObject(PList<What*>& shared) const override;
    // Deletes the surface when only its own trimming curves hold it.
    void delIfUnused() override;

    // Geom3d: a uniformly scaled clone when the factors coincide, else the
    // scale of a NURBS form.
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    using Geom3d::scale;

    // Poxable3d
    PlaneTest isPlanarWithCoef(PlaneData& pl) const override;
    PlaneTest isPlanar() const override;
    void calcAndSetBBox() override;

    // Srf
    void setError(double e) override;
    Status projNoPar(const Pt3d& P, Pt3d& Q) const override;
    Status projDirNoPar(const Pt3d& P, const Vers3d& dir, Pt3d& Q) const override;

    // Evaluation: each non-null output is filled (point, unit normal, Su,
    // Sv, Suu, Svv, Suv).
    virtual Status evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu,
                            Vect3d* svv, Vect3d* suv) const = 0;
    // P and the derivatives of order 1 to 3 (4 when d4 is given): d1 (Su,
    // Sv), d2 (Suu, Suv, Svv), d3 (Suuu, Suuv, Suvv, Svvv), d4 (Suuuu, Suuuv,
    // Suuvv, Suvvv, Svvvv); finite differences where hasApproxDers asks.
    virtual Status evalPtDers(const Pt2d& uv, Pt3d& P, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const;
    // Eleven flags (Su, Sv, Suu, Svv, Suv, Suuu, Svvv, Suuv/Suvv, Suuuu,
    // Svvvv, the mixed fourth): 1 when evalPtDers must approximate it.
    virtual void hasApproxDers(int* const flags) const;
    virtual Status setUEvSpan(double u) const;
    virtual Status setVEvSpan(double v) const;
    virtual void unsetUEvSpan() const;
    virtual void unsetVEvSpan() const;
    // Principal curvatures k1 >= k2 and the optional Gaussian curvature and
    // principal directions; 20017 when the evaluation fails, else the
    // curvature status (20029 at an umbilic point).
    virtual Status kurv(const Pt2d& uv, double& k1, double& k2, Pt3d* P, double* K, double* t1, double* t2,
                        Vers3d* dir1, Vers3d* dir2) const;
    // Normal curvature in the parameter direction dir.
    virtual Status dirKurv(const Pt2d& uv, const Vect2d& dir, double& k) const;
    // Changes the domain to box (the error never drops).
    virtual Status trimOrExt(const Box2d& box, int flag);
    // The 3D image of a curve of the parameter plane (new, owned by the
    // caller).
    virtual ParamCv3d* creaCv3d(const ParamCv2d& c) const;
    // The 3D curve of one curve of the trimmed domain, or of a side of the
    // domain for an untrimmed surface.
    virtual ParamCv3d* creaEdge(int loop, int curve) const;
    // The 3D curve of side 0-3 of the domain.
    virtual ParamCv3d* creaOrigEdge(int side) const = 0;
    virtual int isAxial() const;
    virtual int computeSrfAxis(Line3d& axis, Vers3d& ref, double& radius, double& length, double* angle) const;
    virtual double minDist(const Pt3d& P, Pt3d* foot, PtUV* uv, int unbounded) const;
    virtual int contains(const Pt3d& P, PtUV& uv) const;
    virtual int contains(const Pt3d& P) const;
    // Not supported by the class (20007).
    virtual Status reverseUOrV(int dir);
    virtual Status exchangeUV();
    // Every curve along u (v fixed) is straight; test 0 answers 0 without
    // sampling, test 1 samples.
    virtual int isRuledU(int test, Vers3d* dir) const;
    virtual int isRuledV(int test, Vers3d* dir) const;
    // Parameters of discontinuities in u and v; default none.
    virtual void discont(List<double>& us, List<double>& vs, SharpType type) const;
    virtual Status proj(const Pt3d& P, PSPt& res, SrfUVN& frame, const PtUV* guess, PSMode mode) const;
    virtual Status proj(const Pt3d& P, PSPt& res, const PtUV* guess, PSMode mode, double tol) const;
    virtual Status projDir(const Pt3d& P, const Vers3d& dir, PSPt& res, SrfUVN& frame, const PtUV* guess,
                           PSMode mode) const;
    virtual Status projDir(const Pt3d& P, const Vers3d& dir, PSPt& res, const PtUV* guess, PSMode mode) const;
    // Parameters of a point of the surface; 30005 when it is not on it.
    virtual Status ptPar(const Pt3d& P, Pt2d& uv, int check) const;
    virtual Status ptPar(const Pt3d& P, PtUV& uv, int check) const;
    // |Su| and |Sv| at uv (0 when the evaluation fails).
    virtual void tanLen(const Pt2d& uv, double& lu, double& lv) const;
    // Lower bounds of |Su| and |Sv| over the domain.
    virtual double minUTanLen() const = 0;
    virtual double minVTanLen() const = 0;
    // Which tangent lengths are constant; default 0 (none).
    virtual int constTanLen() const;
    virtual CPntSrf* convToNurbs(double tol, Status& st, double& err, int a, int b, int c) const;
    // Conversion to the older surface record through the NURBS form.
    virtual Status yr40get(int& degreeU, int& contU, int& narcU, int& njointU, int* jointsU, int& nU,
                           float* knotsU, int& degreeV, int& contV, int& narcV, int& njointV, int* jointsV,
                           int& nV, float* knotsV, int& dim, float (*net)[100][4]) const;
    // Building from the older record: not supported here (8003).
    virtual Status yr40mod(int degreeU, int narcU, int nU, const float* knotsU, int degreeV, int narcV, int nV,
                           const float* knotsV, int dim, const float (*net)[100][4]);

    // Convenience evaluation.
    Status eval(const Pt2d& uv, Pt3d& p) const;
    Status eval(const Pt2d& uv, Pt3d& p, Vers3d& n) const;
    Status eval(const Pt2d& uv, Pt3d& p, Vers3d& n, Vect3d& su, Vect3d& sv) const;
    Status eval(const Pt2d& uv, Pt3d& p, Vers3d& n, Vect3d& su, Vect3d& sv, Vect3d& suu, Vect3d& svv,
                Vect3d& suv) const;

    int isClosedU() const { return (maskP & maskClosedU) != 0; }
    int isClosedV() const { return (maskP & maskClosedV) != 0; }
    int isDegenU0() const { return (maskP & maskDegenU0) != 0; }
    int isDegenV0() const { return (maskP & maskDegenV0) != 0; }
    int isDegenU1() const { return (maskP & maskDegenU1) != 0; }
    int isDegenV1() const { return (maskP & maskDegenV1) != 0; }
    std::uint8_t mask() const { return maskP; }

    int isPlim() const { return plimP != nullptr; }
    const UVPlim* plim() const { return plimP; }
    const UVPlim& plimR() const { return *plimP; }
    // Holds p as the trimmed domain (one use; the old one released; null
    // removes it) and ties its curves to this surface.
    void plim(UVPlim* p);
    // Classifies a UV point against the domain: inside, on the border (side
    // or loop curve) or outside with the reason. The trimmed domain's status,
    // else 0.
    Status testIn(const PtUV& p, UVInData& d) const;
    // The isoparametric curve v = t (dir 1, running in u) or u = t (dir 0,
    // running in v): the class's exact curve, or null when the class has
    // none. New, owned by the caller.
    ParamCv3d* creaIsopCv(int dir, double t) const;
    // A new trimmed domain of the loops (the first the outer border).
    void plim(const PList<LoopUV*>& loops);
    // Releases the trimmed domain and recomputes mask and box.
    void unPlim();
    // 1 untrimmed, else whether the outer loop is still the domain's sides.
    int borderUnchanged() const;
    // Tabulation counts in u and v from the lengths and turning of the
    // parameter lines (at most about 625 points).
    void nPtTab(int& nu, int& nv) const;

    // The domain box, or the unbounded box.
    Box2d domain() const;
    // 1 without a domain box or with an infinite bound.
    int isDomainInfinite() const;
    // The trimmed domain's UV box (clipped to the domain when clip is set),
    // or the domain.
    Box2d getUVBox(int clip) const;

    // 0 for different classes, else extOverlapsP.
    int extOverlaps(const ParamSrf& other) const;
    // A clone without the trimmed domain.
    ParamSrf* cloneNoPlim(int mode) const;
    // A trimmed NURBS copy of the surface (mode: 0 the class's conversion,
    // 1 its conversion with the flag set, 2 the generic one), or null with
    // st set.
    CPntSrf* convPlimToNurbs(double tol, Status& st, double& err, int exactPlim, int a, int b, int mode,
                             int copyError, int shrink) const;

    // The older surface record through the virtual yr40get / yr40mod.
    Status yr40get(_surf_s& r) const;
    Status yr40mod(const _surf_s& r);

    // Reads the Srf part, the domain box, the trimmed-domain id (appended to
    // ids, resolved by update) and the mask.
    Status operator()(Loader* l, LList<unsigned int>& ids);

protected:
    explicit ParamSrf(double err = Zoda::epsP);
    ParamSrf(const Box2d& domain, double err);
    ParamSrf(const ParamSrf& o, int mode = 1);
    ParamSrf& operator=(const ParamSrf& o);

    // Srf: a larger error is passed on to the trimming curves.
    void protSetError(double e) override;

    // Creates or overwrites the domain box; mask and box untouched.
    virtual void domain(const Box2d& b);
    // Recomputes the shape mask and/or the box from samples.
    virtual void setMaskBBox(SMBMode mode);
    // The exact isoparametric curve of the class; default null.
    virtual ParamCv3d* creaIsopCvP(int dir, double t) const;
    // Mean sampled lengths and largest turning angles along u and v.
    virtual void apprLenAng(double& lenU, double& lenV, double& angU, double& angV) const;
    virtual int extOverlapsP(const ParamSrf& other) const;

    void initSrfMask() { maskP = 0; }
    void setClosedUT() { maskP |= maskClosedU; }
    void setClosedUF() { maskP &= static_cast<std::uint8_t>(~maskClosedU); }
    void setClosedVT() { maskP |= maskClosedV; }
    void setClosedVF() { maskP &= static_cast<std::uint8_t>(~maskClosedV); }
    void setDegenU0T() { maskP |= maskDegenU0; }
    void setDegenU0F() { maskP &= static_cast<std::uint8_t>(~maskDegenU0); }
    void setDegenV0T() { maskP |= maskDegenV0; }
    void setDegenV0F() { maskP &= static_cast<std::uint8_t>(~maskDegenV0); }
    void setDegenU1T() { maskP |= maskDegenU1; }
    void setDegenU1F() { maskP &= static_cast<std::uint8_t>(~maskDegenU1); }
    void setDegenV1T() { maskP |= maskDegenV1; }
    void setDegenV1F() { maskP &= static_cast<std::uint8_t>(~maskDegenV1); }

    // Adapts the trimmed domain to the new domain box, then sets the domain
    // box to box (shift, when given, moves the trimmed domain).
    Status trimOrExtPlim(const Box2d& box, int flag, const Vect2d* shift);

    // Releases the trimmed domain with the surface's own use raised around
    // the release (its curves hold uses of the surface).
    void releasePlim();

    Box2d* domainP;
    UVPlim* plimP;
    std::uint8_t maskP;
};
