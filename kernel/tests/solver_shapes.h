// Test-only curves whose evaluation is a function given by the test: enough
// of the curve interfaces for the projection and intersection solvers.
#pragma once

#include <cfloat>
#include <functional>

#include "kernel/base/bbox_holder.h"
#include "kernel/base/box.h"
#include "kernel/base/interval.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"

namespace solver_test {

// A space curve t -> f(t) with its first and second derivatives on [a, b].
class FnCv3d : public BoxData<ParamCv3d> {
public:
    using Fn = std::function<void(double t, Vect3d& p, Vect3d& d1, Vect3d& d2)>;

    // closed marks the curve periodic; a > b leaves it without a domain.
    FnCv3d(Fn f, double a, double b, bool closed = false, double err = 1e-10, bool straight = false,
           bool degen = false)
        : fn(std::move(f))
    {
        if (a <= b)
            interv(Interval(a, b));
        Cv3d::error(err);
        if (closed)
            setClosedT();
        if (straight)
            setLineT();
        if (degen)
            setDegenT();
        Box3d box;
        if (a <= b) {
            for (int i = 0; i <= 200; ++i) {
                Pt3d p;
                evalCore(a + (b - a) * i / 200.0, &p, nullptr, nullptr);
                box.sum(p);
            }
            box += 1e-6 + (b - a) * 1e-3;
        } else {
            box.setInf();
        }
        bBox(box);
    }
    FnCv3d(const FnCv3d& o) : BoxData<ParamCv3d>(o), fn(o.fn), evals(0) {}

    What* clone(int) const override { return new FnCv3d(*this); }
    void reverse() override {}
    Status evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const override
    {
        ++evals;
        Vect3d q, a, b;
        fn(t, q, a, b);
        if (p)
            *p = Pt3d(q.x, q.y, q.z, error());
        if (d1)
            *d1 = a;
        if (d2)
            *d2 = b;
        return stOk;
    }

    Fn fn;
    mutable long evals = 0;
};

// A plane curve t -> f(t) on [a, b].
class FnCv2d : public ParamCv2d {
public:
    using Fn = std::function<void(double t, Vect2d& p, Vect2d& d1, Vect2d& d2)>;

    FnCv2d(Fn f, double a, double b, bool closed = false, double err = 1e-10) : fn(std::move(f))
    {
        interv(Interval(a, b));
        Cv2d::error(err);
        if (closed)
            setClosedT();
    }
    FnCv2d(const FnCv2d& o) : ParamCv2d(o), fn(o.fn) {}
    void setDegen() { setDegenT(); }

    What* clone(int) const override { return new FnCv2d(*this); }
    void reverse() override {}
    Status evalCore(double t, Pt2d* p, Vect2d* d1, Vect2d* d2) const override
    {
        Vect2d q, a, b;
        fn(t, q, a, b);
        if (p)
            *p = Pt2d(q.x, q.y, error());
        if (d1)
            *d1 = a;
        if (d2)
            *d2 = b;
        return stOk;
    }

    Fn fn;
};


// A surface (u, v) -> f(u, v) with its first and second derivatives over a
// domain box; closed and degenerate flags as the test gives them.
class FnSrf : public BoxData<ParamSrf> {
public:
    struct Ders {
        Vect3d p, su, sv, suu, svv, suv;
    };
    using Fn = std::function<void(double u, double v, Ders& d)>;

    FnSrf(Fn f, const Box2d& dom, bool closedU = false, bool closedV = false, double err = 1e-10)
        : fn(std::move(f))
    {
        domain(dom);
        protSetError(err);
        if (closedU)
            setClosedUT();
        if (closedV)
            setClosedVT();
        Box3d box;
        for (int i = 0; i <= 40; ++i)
            for (int j = 0; j <= 40; ++j) {
                Pt3d p;
                evalCore(Pt2d(dom.u0() + dom.du() * i / 40.0, dom.v0() + dom.dv() * j / 40.0), &p, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr);
                box.sum(p);
            }
        box += 1e-3;
        bBox(box);
    }
    FnSrf(const FnSrf& o) : BoxData<ParamSrf>(o), fn(o.fn) {}

    What* clone(int) const override { return new FnSrf(*this); }
    void setDegen(int side) // 0 u0, 1 u1, 2 v0, 3 v1
    {
        if (side == 0) setDegenU0T();
        if (side == 1) setDegenU1T();
        if (side == 2) setDegenV0T();
        if (side == 3) setDegenV1T();
    }
    Status evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                    Vect3d* suv) const override
    {
        ++evals;
        Ders d;
        fn(uv.x, uv.y, d);
        if (p)
            *p = Pt3d(d.p.x, d.p.y, d.p.z, error());
        if (n) {
            Vect3d c = cross(d.su, d.sv);
            if (c.norm() == 0.0)
                return stZeroCurvature;
            *n = Vers3d(c);
        }
        if (su) *su = d.su;
        if (sv) *sv = d.sv;
        if (suu) *suu = d.suu;
        if (svv) *svv = d.svv;
        if (suv) *suv = d.suv;
        return stOk;
    }
    ParamCv3d* creaOrigEdge(int) const override { return nullptr; }
    double minUTanLen() const override { return 0.1; }
    double minVTanLen() const override { return 0.1; }

    Fn fn;
    mutable long evals = 0;
};

}  // namespace solver_test
