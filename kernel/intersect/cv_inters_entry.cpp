#include "kernel/intersect/cv_inters_entry.h"

#include "containers/list.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt_uv.h"
#include "kernel/geom/cc_entry.h"
#include "kernel/intersect/cc_inters.h"
#include "kernel/surfaces/plane_srf.h"

#include <cmath>

#include "kernel/algorithms/chain_box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/geom/param_cv3d.h"

Status gkIntCvCv(const ParamCv3d& c1, const ParamCv3d& c2, List<CC3Pt>& list, int boxTest)
{
    CCInters3d x(c1, c2, boxTest);
    List<CC3Pt> none;
    const Status st = x.calc();
    if (st != stOk) {
        list = none;
        return st;
    }
    return x.getPts(list, 0);
}

Status gkCvCvOvrlp(const ParamCv3d** const cv, List<CC3Pt>& list) { return findOverlaps(cv, list, 1); }
Status gkCvCvOvrlp(const ParamCv2d** const cv, List<CC2Pt>& list) { return findOverlaps(cv, list, 1); }
Status gkCvCvOvrlp(const ParamCvUV** const cv, List<CCUVPt>& list) { return findOverlaps(cv, list, 1); }

Status intLnPlaneSrf(const Pt3d& P, const Vect3d& V, const PlaneSrf& pl, double& t, PtUV& uv)
{
    PlaneData pd;
    pl.getCoef(pd);
    const double tol = std::fmax(pd.error(), P.error());
    const double d = dot(V, pd.normal());
    if (std::fabs(d) < 9.5367431640625e-07)
        return std::fabs(pd.signdist(P)) < tol ? stLineParallelAxis : stIntersFailed;
    t = -pd.signdist(P) / d;
    pl.projExt(P + V * t, uv);
    return stOk;
}

namespace {

template <class Inters, class Cv, class Rec>
Status ccIntersEntry(const Cv& a, const Cv& b, int bounded, List<Rec>& out)
{
    Inters x(a, b, bounded);
    const Status st = x.calc();
    if (st != stOk) return st;
    return x.getPts(out, 0);
}

template <class Cv, class Rec>
Status ccOverlapsEntry(const Cv* const cv[2], List<Rec>& out, int random)
{
    return findOverlaps(cv, out, random);
}

}  // namespace

void ccRegisterEntries()
{
    ccEntryTab.inters2d = &ccIntersEntry<CCInters2d, ParamCv2d, CC2Pt>;
    ccEntryTab.inters3d = &ccIntersEntry<CCInters3d, ParamCv3d, CC3Pt>;
    ccEntryTab.intersUV = &ccIntersEntry<CCIntersUV, ParamCvUV, CCUVPt>;
    ccEntryTab.overlaps2d = &ccOverlapsEntry<ParamCv2d, CC2Pt>;
    ccEntryTab.overlaps3d = &ccOverlapsEntry<ParamCv3d, CC3Pt>;
    ccEntryTab.overlapsUV = &ccOverlapsEntry<ParamCvUV, CCUVPt>;
}

namespace {

// The entries are there from the library's load on as well, as the pair
// tables of the intersectors fill themselves on first use: a lower layer
// may intersect before gkInit has run.
const struct CCEntryLoad {
    CCEntryLoad() { ccRegisterEntries(); }
} ccEntryLoad;

}  // namespace
