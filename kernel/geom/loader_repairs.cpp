// Repairs of objects read from older archives: masks and boxes recomputed
// where the stored ones were computed by older rules, and the few class
// specific corrections. Each step runs only for archives below its version
// (LoaderP::repairSteps) and walks the objects of the update list.
#include <cmath>
#include <vector>

#include "kernel/base/box.h"
#include "kernel/base/classes.h"
#include "kernel/base/loader_state.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"

namespace {

bool isClass(const What* w, Classes c) { return w->getDesc() == c; }

template <std::size_t N>
bool isOneOf(const What* w, const Classes (&tags)[N])
{
    for (Classes c : tags)
        if (w->getDesc() == c) return true;
    return false;
}

// setMaskBBox is a protected operation of the curve and surface roots; the
// repairs reach it through these views, which add nothing to the classes.
struct Cv2dView : ParamCv2d {
    static void remask(ParamCv2d* c, SMBMode m) { (c->*(&Cv2dView::setMaskBBox))(m); }
};
struct Cv3dView : ParamCv3d {
    static void remask(ParamCv3d* c, SMBMode m) { (c->*(&Cv3dView::setMaskBBox))(m); }
};
struct SrfView : ParamSrf {
    static void remask(ParamSrf* s, SMBMode m) { (s->*(&SrfView::setMaskBBox))(m); }
};

// Recomputes mask and/or box of a planar curve, a spatial curve or a surface.
void remask(What* w, SMBMode mode)
{
    if (ParamCv2d* c2 = ParamCv2d::cast(w)) Cv2dView::remask(c2, mode);
    else if (ParamCv3d* c3 = ParamCv3d::cast(w)) Cv3dView::remask(c3, mode);
    else if (ParamSrf* s = ParamSrf::cast(w)) SrfView::remask(s, mode);
}

// True when both ends of the u range of the surface's domain are 0 and 1
// within the fine tolerance.
bool unitURange(const ParamSrf& s)
{
    Box2d d = s.domain();
    const double eps = 2.220446049250313e-12;
    return std::fabs(d.u0()) < eps && std::fabs(d.u1() - 1.0) < eps;
}

void step2(const std::vector<What*>& objects)
{
    for (What* w : objects) {
        if (isClass(w, clCvOnSrf)) gkRepairCvOnSrfFlags(w);
        else if (isClass(w, clOffsCv3d)) remask(w, smbMask);
    }
    const Classes masked[] = {clRulSrf, clBlendSrf, clMonoDrivenSrf, clBiDrivenSrf};
    for (What* w : objects) {
        if (isOneOf(w, masked)) remask(w, smbMask);
        else if (isClass(w, clTabCylSrf)) remask(w, smbMaskAndBox);
    }
}

void step3(const std::vector<What*>& objects)
{
    for (What* w : objects) {
        if (isClass(w, clBlendSrf)) remask(w, smbMask);
        else if (isClass(w, clRevSrf)) gkRepairRevSrfProfile(w);
    }
}

void step4(const std::vector<What*>& objects)
{
    const Classes curves[] = {clCPntCv2d, clCPntCv3d, clCvOnSrf, clOffsCv3d, clUDCv};
    for (What* w : objects)
        if (isOneOf(w, curves)) remask(w, smbMask);
    const Classes surfaces[] = {clDeformedSrf, clRulSrf,       clRevSrf,      clTabCylSrf, clOffsSrf,
                                clBlendSrf,    clMonoDrivenSrf, clBiDrivenSrf, clVarnikSrf, clUDSrf};
    for (What* w : objects) {
        if (isOneOf(w, surfaces)) remask(w, smbMask);
        else if (w->isDerivedFrom(clChainUV)) gkRepairChainJoints(w, w->isDerivedFrom(clLoopUV));
        else if (w->isDerivedFrom(clChain2d)) gkRepairChainJoints(w, w->isDerivedFrom(clLoop2d));
    }
}

void step5(const std::vector<What*>& objects)
{
    const Classes masked[] = {clCPntCv2d, clArc2d,  clEllipse2d,    clCPntCv3d, clCvOnSrf,
                              clArc3d,    clEllipse3d, clCvProjOnPln, clUDCv,     clRevSrf};
    const Classes boxed[] = {clCylSrf, clTabCylSrf, clBlendSrf};
    for (What* w : objects) {
        if (isOneOf(w, masked)) remask(w, smbMask);
        else if (isOneOf(w, boxed)) remask(w, smbBox);
        else if (isClass(w, clOffsCv3d)) remask(w, smbMaskAndBox);
    }
}

void step6(const std::vector<What*>& objects)
{
    const Classes masked[] = {clCPntCv3d, clCvOnSrf, clUDCv, clDeformedCv3d};
    for (What* w : objects)
        if (isOneOf(w, masked)) remask(w, smbMask);
}

void step7(const std::vector<What*>& objects)
{
    for (What* w : objects)
        if (isClass(w, clDeformedSrf) || isClass(w, clDeformedCv3d)) gkRepairDeformedError(w);
}

void step8(const std::vector<What*>& objects)
{
    for (What* w : objects) {
        if (!isClass(w, clBlendSrf)) continue;
        ParamSrf* s = ParamSrf::cast(w);
        if (s && !unitURange(*s)) SrfView::remask(s, smbBox);
    }
}

}  // namespace

void gkRunLoaderRepairStep(int step, const std::vector<What*>& objects)
{
    switch (step) {
    case 1: gkRepairOffsetProfiles(objects); break;
    case 2: step2(objects); break;
    case 3: step3(objects); break;
    case 4: step4(objects); break;
    case 5: step5(objects); break;
    case 6: step6(objects); break;
    case 7: step7(objects); break;
    case 8: step8(objects); break;
    default: break;
    }
}
