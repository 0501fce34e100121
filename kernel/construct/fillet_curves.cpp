// Layer construct: the law builder of curvature-continuous blends (it
// interpolates samples with the spline service of the algorithms) and the
// read-back of fillet curves.
#include "kernel/construct/fillet_curves.h"

#include <cmath>

#include "core/containers/array.h"
#include "core/containers/list.h"
#include "kernel/algorithms/spline_interp.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/nurbs/cpnt_cv2d.h"

Status BlendSrf::setLaw(int side, int end, const double* value)
{
    if (typeP != btCurvCont) return stOk;
    ParamCv2d*& held = side == 0 ? law1P : law2P;
    if (end != 0 && end != 1) {
        What::deleteObj(held);
        held = nullptr;
        dropCaches();
        return stOk;
    }
    List<Pt2d> pts(7);
    for (int i = 0; i <= 6; ++i) {
        const double v = i / 6.0;
        Section sc;
        const Status st = section(v, sc, true);
        if (st != stOk) return st;
        double k = side == 0 ? sc.k1 : sc.k2;
        if (value && ((end == 0 && i == 0) || (end == 1 && i == 6))) k = *value;
        pts.append(Pt2d(v, k));
    }
    Array<double> knots(11);
    knots[0] = knots[1] = 0.0;
    for (int i = 0; i <= 6; ++i) knots[i + 2] = i / 6.0;
    knots[9] = knots[10] = 1.0;
    Vers2d d0(1.0, 0.0), d1(1.0, 0.0);
    Vers2d* beg = (held || end == 0) ? &d0 : nullptr;
    Vers2d* fin = (held || end == 1) ? &d1 : nullptr;
    Status st = stOk;
    CPntCv2d* law = gkSpline(splCircle, splCircle, pts, knots, st, beg, fin, nullptr, nullptr);
    if (!law || st != stOk) {
        // The previous law stays.
        if (law) What::delIfUnusd(law);
        return st != stOk ? st : stFailure;
    }
    What::deleteObj(held);
    held = ParamCv2d::cast(What::initObj(law));
    dropCaches();
    return stOk;
}

Status gkFilletGetCurves(const ParamSrf& s, ParamCv3d*& center, ParamCv3d*& spring1, ParamCv3d*& spring2,
                         BlendType& type, double& weight)
{
    if (const BlendSrf* b = BlendSrf::cast(&s)) {
        center = b->centerCurve(1, 1);
        spring1 = b->springCurve1(1, 1, 1);
        spring2 = b->springCurve2(1, 1, 1);
        type = b->bType();
        weight = b->weight();
        return stOk;
    }
    if (const CylSrf* c = CylSrf::cast(&s)) {
        const Box2d d = c->domain();
        center = c->axis(1);
        spring1 = c->creaIsopCv(0, d.u0());
        spring2 = c->creaIsopCv(0, d.u1());
        type = btCircular;
        weight = 1.0;
        return stOk;
    }
    return stOutOfRange;
}
