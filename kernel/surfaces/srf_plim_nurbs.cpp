// The trimmed NURBS copy of a surface: the surface converted, then its
// trimmed domain carried over to the copy.
#include "kernel/base/box.h"
#include "kernel/base/geom.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/plim_transfer.h"
#include "kernel/surfaces/srf_utils.h"
#include "kernel/surfaces/uv_plim.h"

namespace {

CPntSrf* convert(const ParamSrf& src, double tol, Status& st, double& err, int a, int b, int mode)
{
    if (mode == 2)
        return src.ParamSrf::convToNurbs(tol, st, err, a, b, 0);
    return src.convToNurbs(tol, st, err, a, b, mode == 1);
}

bool accepted(Status& st, int& note)
{
    if (st == stConvConstraint) {
        st = stOk;
        note = 1;
    }
    return st == stOk || st == stFitTolerance;
}

int transfer(int exactPlim, const ParamSrf* from, ParamSrf* to, int note, Box2d* box)
{
    auto fn = exactPlim ? plimAsTab.nurbsPlimAs : plimAsTab.plimAs;
    return fn ? fn(from, to, note, box) : -1;
}

} // namespace

CPntSrf* ParamSrf::convPlimToNurbs(double tol, Status& st, double& err, int exactPlim, int a, int b, int mode,
                                   int copyError, int shrink) const
{
    const ParamSrf* src = this;
    ParamSrf* shrunk = nullptr;
    if (plim() && shrink) {
        const Box2d dom = domain();
        Box2d tb = plim()->bBox();
        tb = Box2d(std::max(tb.u0(), dom.u0()), std::min(tb.u1(), dom.u1()), std::max(tb.v0(), dom.v0()),
                   std::min(tb.v1(), dom.v1()));
        const double eps = relEps(dom, Zoda::erBP);
        const GCompare c = boxCompare(dom, tb, eps, eps);
        if ((c == gcContains || c == gcContainsTouch) && tb.du() >= Zoda::epsP && tb.dv() >= Zoda::epsP) {
            shrunk = static_cast<ParamSrf*>(clone(0));
            shrunk->addUse();
            shrunk->trimOrExt(tb, 1);
            src = shrunk;
        }
    }
    auto done = [&](CPntSrf* r) {
        if (shrunk)
            What::deleteObj(shrunk);
        return r;
    };
    int note = 0;
    CPntSrf* nurbs = convert(*src, tol, st, err, a, b, mode);
    if (!accepted(st, note)) {
        if (nurbs)
            What::delIfUnusd(nurbs);
        return done(nullptr);
    }
    if (!nurbs) {
        st = stConvToNurbsFailed;
        return done(nullptr);
    }
    if (copyError)
        nurbs->setError(error());
    if (!plim())
        return done(nurbs);
    if (transfer(exactPlim, src, nurbs, note, nullptr) == 0)
        return done(nurbs);
    // A second attempt on a slightly widened untrimmed copy.
    What::delIfUnusd(nurbs);
    nurbs = nullptr;
    if (!(isClosedU() && isClosedV()) && !gkDegenEdg(*this) && note == 0 && constTanLen() != 3) {
        Box2d box = getUVBox(0);
        const double wu = isClosedU() ? 0.0 : 0.02 * box.du(), wv = isClosedV() ? 0.0 : 0.02 * box.dv();
        box = Box2d(box.u0() - wu, box.u1() + wu, box.v0() - wv, box.v1() + wv);
        ParamSrf* bare = cloneNoPlim(0);
        if (bare) {
            bare->addUse();
            bare->trimOrExt(box, 1);
            Status st2 = stOk;
            int note2 = 0;
            nurbs = convert(*bare, tol, st2, err, a, b, mode);
            What::deleteObj(bare);
            if (nurbs && accepted(st2, note2) && transfer(exactPlim, this, nurbs, 0, &box) == 0) {
                if (copyError)
                    nurbs->setError(error());
                st = stOk;
                return done(nurbs);
            }
            if (nurbs)
                What::delIfUnusd(nurbs);
        }
    }
    st = stConvToNurbsFailed;
    return done(nullptr);
}
