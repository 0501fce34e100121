// The parametric 2D curve interface: the abstract root of every planar curve
// (also used as curves of a surface's parameter plane, wrapped by
// ParamCvUV). The 2D twin of ParamCv3d: a parameter domain (null =
// infinite), a byte of shape flags and the evaluation and query interface,
// with the signed curvature kurv in addition. A concrete curve supplies
// clone, evalCore and reverse; its box lives in the Poxable2d base.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "kernel/base/interval.h"
#include "kernel/geom/cv.h"

class Pt2d;
class Vect2d;
class Vers2d;
class DblE;
class CPntCv2d;
class GkVisitor;
template <class T> class List;
template <class T> class Array;

class ParamCv2d : public Cv2d {
    GK_CLASS_IDENTITY(ParamCv2d, Cv2d, clParamCv2d)

public:
    static constexpr std::uint8_t maskClosed = 1;
    static constexpr std::uint8_t maskLine = 2;
    static constexpr std::uint8_t maskDegen = 4;

    ~ParamCv2d() override;

    // Zoda / What
    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    Status store(Saver* s, int header) const override;

    // Poxable2d
    void calcAndSetBBox() override;
    // Cv2d: the mask is always recomputed.
    void setError(double e) override;

    // Evaluation: point, first and second derivative at t (any output null).
    virtual Status evalCore(double t, Pt2d* p, Vect2d* d1, Vect2d* d2) const = 0;
    // P, D1 and the unit normal towards the centre of curvature (the left
    // normal when turning left); 1000 at a straight or stationary point.
    virtual Status evalNorm(double t, Pt2d& P, Vect2d& D1, Vers2d& N);
    // Point and derivatives of order 1 to 4; differences where evalCore is
    // not exact. The first failing evaluation is answered.
    virtual Status evalPtDers(double t, Pt2d* p, Vect2d* d1, Vect2d* d2, Vect2d* d3, Vect2d* d4) const;
    virtual void hasApproxDers(int* const flags) const;
    virtual Status setEvSpan(double t) const;
    virtual void unsetEvSpan() const;
    virtual void reverse() = 0;

    virtual double tanLen(double t) const;
    virtual double tanLen0() const;
    virtual double tanLen1() const;
    virtual int constTanLen() const;
    // A circle fitted to the samples within the curve's error.
    virtual int isArc(Pt2d& C, double& r) const;
    virtual double length(double a, double b) const;
    virtual double length() const;
    virtual TestTIntv isTIn(double t, const Pt2d& P) const;
    virtual int isPtOn(const Pt2d& P, double& t, Pt2d& Q, const double* guess) const;
    virtual int isPtOnExt(const Pt2d& P, double& t) const;
    virtual Status projGue(const Pt2d& P, double guess, Pt2d& Q, double& t) const;
    virtual Status proj(const Pt2d& P, double& t, Pt2d& Q, int bounded, int flag) const;
    virtual Status projDirGue(const Pt2d& P, const Vers2d& dir, double guess, Pt2d& Q, double& t) const;
    virtual Status projDir(const Pt2d& P, const Vers2d& dir, Pt2d& Q, double& t, int bounded) const;
    virtual Status ptParE(const Pt2d& P, DblE& par, int check) const;
    virtual int contains(double t, double tol) const;
    virtual int contains(const Pt2d& P) const;
    virtual double minDist(const Pt2d& P, Pt2d* Q, double* t, int k) const;
    // Signed curvature at t.
    virtual double kurv(double t) const;
    // Always 20.
    virtual int nPtTab(ParCvNPtTabFlag flag) const;
    virtual void sharpPts(List<double>& pars, SharpType type) const;
    virtual Status fitByPolyl(int maxPts, int& nPts, Array<Pt2d>& pts, Array<double>* params, double tol) const;
    virtual CPntCv2d* convToNurbs(double tol, Status& st, int a, int b, double* err) const;
    // Conversion to the older 2D spline record through a fitted spline.
    virtual Status yr40get(float* const a, int& n, float* const b, float (*const pts)[2]) const;
    virtual Status yr40mod(const float* const a, int n, const float* const b, const float (*const pts)[2]);

    Status eval(double t, Pt2d& p) const { return evalCore(t, &p, nullptr, nullptr); }
    Status eval(double t, Pt2d& p, Vect2d& d1) const { return evalCore(t, &p, &d1, nullptr); }
    Status eval(double t, Pt2d& p, Vect2d& d1, Vect2d& d2) const { return evalCore(t, &p, &d1, &d2); }

    double t0() const;
    double t1() const;
    Interval interv() const;
    int isIntervInfinite() const { return intervP == nullptr; }
    int isClosed() const { return (maskP & maskClosed) != 0; }
    int isLine() const { return (maskP & maskLine) != 0; }
    int isDegen() const { return (maskP & maskDegen) != 0; }
    std::uint8_t mask() const { return maskP; }
    int hasAngIntv() const;

    // Sets the domain to [a, b] (an angular domain normalised) and
    // recomputes mask and box; the error never drops.
    Status trim(double a, double b);
    // The same with the interval's bounds copied as they are.
    Status trim(const Interval& i);
    Status ptPar(const Pt2d& P, double& t, int check) const;

    // Reads the Cv2d part, the domain and the mask byte.
    Status operator()(Loader* l, LList<unsigned int>& ids, int angular);

protected:
    ParamCv2d();
    explicit ParamCv2d(double err);
    explicit ParamCv2d(const Interval& i);
    ParamCv2d(const Interval& i, double err);
    ParamCv2d(const ParamCv2d& o, int mode = 1);
    ParamCv2d& operator=(const ParamCv2d& o);

    void interv(const Interval& i);
    void setGeneric() { maskP = 0; }
    void setClosedT() { maskP |= maskClosed; }
    void setClosedF() { maskP &= static_cast<std::uint8_t>(~maskClosed); }
    void setLineT() { maskP |= maskLine; }
    void setLineF() { maskP &= static_cast<std::uint8_t>(~maskLine); }
    void setDegenT() { maskP |= maskDegen; }
    void setDegenF() { maskP &= static_cast<std::uint8_t>(~maskDegen); }
    AngInterv angIntv() const;
    void complementIntv();

    virtual void setMaskBBox(SMBMode mode);

    Interval* intervP;
    std::uint8_t maskP;
};
