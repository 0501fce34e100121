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
#include "kernel/curves/param_cv2d.h"
#include "kernel/curves/param_cv3d.h"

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

}  // namespace solver_test
