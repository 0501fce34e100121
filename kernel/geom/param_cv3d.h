// The parametric 3D curve interface: the abstract root of every space curve.
// It adds to Cv3d a parameter domain (null = infinite), a byte of shape
// flags and the evaluation and query interface. A concrete curve supplies at
// least clone, the box operations (normally through BoxData<ParamCv3d>),
// evalCore and reverse; every other operation has a default written in terms
// of those.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "kernel/base/interval.h"
#include "kernel/base/minimize1d.h"
#include "kernel/geom/cv.h"

class Pt3d;
class Vect3d;
class Vers3d;
class DblE;
class PlaneData;
class CPntCv3d;
class CSIPt;
class GkVisitor;
struct _arc_s;
struct _cur_s;
template <class T> class List;
template <class T> class Array;

class ParamCv3d : public Cv3d {
    GK_CLASS_IDENTITY(ParamCv3d, Cv3d, clParamCv3d)

public:
    // Shape flags of the mask byte.
    static constexpr std::uint8_t maskClosed = 1;
    static constexpr std::uint8_t maskLine = 2;
    static constexpr std::uint8_t maskDegen = 4;
    static constexpr std::uint8_t maskPlanar = 8;

    ~ParamCv3d() override;

    // Zoda / What
    // The Cv3d and domain invariants; points outside the box are reported on
    // standard output, not failed.
    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    // The Cv3d part, short domain flag, the domain record, the mask byte.
    Status store(Saver* s, int header) const override;

    // Poxable3d
    // 2 line, 1 planar (pl filled), 3 degenerate, 0 otherwise.
    PlaneTest isPlanarWithCoef(PlaneData& pl) const override;
    PlaneTest isPlanar() const override;
    void calcAndSetBBox() override;

    // Cv3d: the mask follows an error that changed noticeably.
    void setError(double e) override;

    // Evaluation. Point, first and second derivative at t; any output may be
    // null.
    virtual Status evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const = 0;
    // P, D1 and the principal normal N towards the centre of curvature;
    // 1000 where D1 x D2 vanishes.
    virtual Status evalNorm(double t, Pt3d& P, Vect3d& D1, Vers3d& N);
    // Point and derivatives of order 1 to 4 (any output may be null); the
    // orders evalCore does not give exactly come from central differences.
    // The first failing evaluation is answered (the outputs then undefined).
    virtual Status evalPtDers(double t, Pt3d* p, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const;
    // Three flags: 1 when evalCore's first, second or third derivative is
    // only an estimate. Default: all exact.
    virtual void hasApproxDers(int* const flags) const;
    // Fixes the evaluation piece for the following evaluations; default 0.
    virtual Status setEvSpan(double t) const;
    virtual void unsetEvSpan() const;
    virtual void reverse() = 0;

    // Tangent lengths |C'(t)|; tanLen0 and tanLen1 need a finite domain.
    virtual double tanLen(double t) const;
    virtual double tanLen0() const;
    virtual double tanLen1() const;
    // Smallest tangent length over the domain.
    virtual double minTanLen() const;
    // Non-zero when the tangent length is constant; default 0.
    virtual int constTanLen() const;

    // Sets the domain to [a, b] and recomputes mask and box; the error never
    // drops.
    virtual Status trim(double a, double b);

    // Planar curves lying on a circle within their sample errors: centre and
    // radius.
    virtual int isArc(Pt3d& C, double& r) const;
    virtual int isArc() const;
    // Arc length over [a, b] and over the domain.
    virtual double length(double a, double b) const;
    virtual double length() const;

    // Where t lies against the domain with the tolerance of P.
    virtual TestTIntv isTIn(double t, const Pt3d& P) const;
    // 1 when P lies on the curve (parameter t, foot Q); guess optional.
    virtual int isPtOn(const Pt3d& P, double& t, Pt3d& Q, const double* guess) const;
    // 1 when P lies on the curve extended beyond its ends.
    virtual int isPtOnExt(const Pt3d& P, double& t) const;
    // Foot of P from a guess, without the end handling of proj.
    virtual Status projGue(const Pt3d& P, double guess, Pt3d& Q, double& t) const;
    // Foot Q and parameter t of P; with bounded set a foot beyond the domain
    // answers 9002 (or the end point when P coincides with it).
    virtual Status proj(const Pt3d& P, double& t, Pt3d& Q, int bounded, int flag) const;
    // The point of the curve met along dir from P, refined from guess.
    virtual Status projDirGue(const Pt3d& P, const Vers3d& dir, double guess, Pt3d& Q, double& t) const;
    // The crossing of the line through P along dir nearest P; 9000 when none.
    virtual Status projDir(const Pt3d& P, const Vers3d& dir, Pt3d& Q, double& t, int bounded) const;
    // Parameter of a point on the curve with its error; 30003 when not on it.
    virtual Status ptParE(const Pt3d& P, DblE& par, int check) const;
    // t0 - tol < t < t1 + tol (true for an infinite domain).
    virtual int contains(double t, double tol) const;
    // P lies on the curve within the domain.
    virtual int contains(const Pt3d& P) const;
    // Distance of P from the curve (foot Q and parameter t optional); with
    // k = 0 a foot beyond the domain falls back to the nearer end point.
    // The largest double on failure.
    virtual double minDist(const Pt3d& P, Pt3d* Q, double* t, int k) const;
    // Number of samples for tables.
    virtual int nPtTab(ParCvNPtTabFlag flag) const;
    // Parameters of sharp points; default none.
    virtual void sharpPts(List<double>& pars, SharpType type) const;
    // Polyline within tol of at most maxPts points.
    virtual Status fitByPolyl(int maxPts, int& nPts, Array<Pt3d>& pts, Array<double>* params, double tol) const;
    // A new NURBS curve equal to this one within tol, or null (st set).
    virtual CPntCv3d* convToNurbs(double tol, Status& st, int a, int b, double* err) const;
    // Crossings with a plane.
    virtual Status xSect(const PlaneData& pl, List<CSIPt>& pts, int flag) const;
    // Conversion to the older curve record through a fitted spline; the
    // arguments are the record's fields (degree, cont, narc, njoint, joints,
    // n, dim, knots, points, type, arc).
    virtual Status yr40get(int& degree, int& cont, int& narc, int& njoint, int* const joints, int& n, int& dim,
                           float* const knots, float (*const points)[4], short& type, _arc_s& arc) const;
    // Building from the older record: not supported here (8003).
    virtual Status yr40mod(int degree, int narc, int n, int dim, const float* const knots,
                           const float (*const points)[4], short type, const _arc_s& arc);

    // Convenience evaluation: evalCore with the missing outputs null.
    Status eval(double t, Pt3d& p) const { return evalCore(t, &p, nullptr, nullptr); }
    Status eval(double t, Pt3d& p, Vect3d& d1) const { return evalCore(t, &p, &d1, nullptr); }
    Status eval(double t, Pt3d& p, Vect3d& d1, Vect3d& d2) const { return evalCore(t, &p, &d1, &d2); }

    // Domain: [t0, t1], or [-M, M] (M the largest double) when infinite.
    double t0() const;
    double t1() const;
    Interval interv() const;
    int isIntervInfinite() const { return intervP == nullptr; }
    // The virtual trim with the interval's bounds.
    Status trim(const Interval& i) { return trim(i.t0(), i.t1()); }

    int isClosed() const { return (maskP & maskClosed) != 0; }
    int isLine() const { return (maskP & maskLine) != 0; }
    int isDegen() const { return (maskP & maskDegen) != 0; }
    std::uint8_t mask() const { return maskP; }
    // The domain is an angular interval (the domain must exist).
    int hasAngIntv() const;

    // 0 unless both curves have the same class, then extOverlapsP.
    int extOverlaps(const ParamCv3d& other) const;
    // ptParE into t; t untouched on failure.
    Status ptPar(const Pt3d& P, double& t, int check) const;
    // The older curve record filled through the virtual yr40get.
    Status yr40get(_cur_s& rec) const;
    // The virtual yr40mod with the record's fields.
    Status yr40mod(const _cur_s& rec);

    // Reads the Cv3d part, the domain (an AngInterv when angular is set) and
    // the mask byte; the loading constructors of the concrete classes call
    // it first. 5004 on a read failure; the domain's own status is answered.
    Status operator()(Loader* l, LList<unsigned int>& ids, int angular);

protected:
    ParamCv3d();
    explicit ParamCv3d(double err);
    explicit ParamCv3d(const Interval& i);
    ParamCv3d(const Interval& i, double err);
    ParamCv3d(const ParamCv3d& o, int mode = 1);
    ParamCv3d& operator=(const ParamCv3d& o);

    // Assigns the bounds into the domain, or attaches a clone of i when the
    // domain is infinite; mask and box are not recomputed.
    void interv(const Interval& i);
    int isPlnr() const { return (maskP & maskPlanar) != 0; }
    void setGeneric() { maskP = 0; }
    void setClosedT() { maskP |= maskClosed; }
    void setClosedF() { maskP &= static_cast<std::uint8_t>(~maskClosed); }
    void setLineT() { maskP |= maskLine; }
    void setLineF() { maskP &= static_cast<std::uint8_t>(~maskLine); }
    void setDegenT() { maskP |= maskDegen; }
    void setDegenF() { maskP &= static_cast<std::uint8_t>(~maskDegen); }
    void setPlanarT() { maskP |= maskPlanar; }
    void setPlanarF() { maskP &= static_cast<std::uint8_t>(~maskPlanar); }
    // A copy of the angular domain (hasAngIntv must hold).
    AngInterv angIntv() const;
    // Replaces the angular domain by its complement on the circle.
    void complementIntv();

    // The plane of a planar curve (neither a line nor degenerate); the first
    // failing evaluation is answered (pl then untouched).
    virtual Status planeData(PlaneData& pl) const;
    // Recomputes the shape mask and/or the box.
    virtual void setMaskBBox(SMBMode mode);
    // Whether the extensions of two curves of the same class overlap.
    virtual int extOverlapsP(const ParamCv3d& other) const;

    Interval* intervP;
    std::uint8_t maskP;
};

// Function object: the tangent length of a curve at t.
class FTanLen : public OneVarFunc {
public:
    explicit FTanLen(const ParamCv3d* c) : cv(c) {}
    double operator()(double t) const override { return cv->tanLen(t); }

private:
    const ParamCv3d* cv;
};
