// Function objects of the curve/surface point solver: a curve as a function
// of its parameter (a space curve, or an iso-parameter line of a surface)
// and the squared distance between a curve and a surface in (t, u, v).
#pragma once

#include "kernel/base/minimize_nd.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/status.h"
#include "kernel/base/vect3d.h"

class ParamCv3d;
class ParamSrf;

// A curve evaluated at a parameter: point, first and second derivative
// (null outputs are not computed); the status of the evaluation.
class CvFunc {
public:
    virtual ~CvFunc() = default;
    virtual Status evalAt(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const = 0;
};

// A space curve through its evalCore.
class CSC : public CvFunc {
public:
    explicit CSC(const ParamCv3d* c) : curve(c) {}
    Status evalAt(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const override;
    const ParamCv3d* curve;
};

// The iso line of a surface where coordinate fixedIdx (0 u, 1 v) holds
// isoValue and coordinate freeIdx is the curve parameter.
class CSSrfIsop : public CvFunc {
public:
    CSSrfIsop(double iso, const ParamSrf* s, int fixed) : isoValue(iso), srf(s), fixedIdx(fixed), freeIdx(1 - fixed) {}
    Status evalAt(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const override;
    double isoValue;
    const ParamSrf* srf;
    int fixedIdx;
    int freeIdx;
};

// f(t, u, v) = |C(t) - S(u, v)|^2. An evaluation that fails answers the
// largest double (gradient zero), so that no minimiser settles on a point
// whose curve or surface could not be evaluated.
class CSFunc : public ManyVarFunc {
public:
    CSFunc() = default;
    CSFunc(const CvFunc* c, const ParamSrf* s) : cv(c), srf(s) {}
    double operator()(const double* x) const override;
    double gradient(const double* x, double* g) const override;
    // The inverse Hessian; false for a surface with estimated derivatives,
    // a failed evaluation or a determinant below 2.220446e-12 (negative
    // ones included).
    bool invHessian(const double* x, double** h) const override;

    const CvFunc* cv = nullptr;
    const ParamSrf* srf = nullptr;
    // The last evaluation's results.
    mutable Pt3d C;
    mutable Pt3d S;
    mutable Vect3d dC{0.0, 0.0, 0.0};
    mutable Vect3d Su{0.0, 0.0, 0.0};
    mutable Vect3d Sv{0.0, 0.0, 0.0};
};
