// Plane comparisons where the geometry lies, and bounded planes from plane
// records.
#include <cmath>

#include "containers/array.h"
#include "kernel/base/bbox_holder.h"
#include "kernel/base/box.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/vect_utils.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/plane_srf.h"

namespace {

// The parameter box of a surface used for bounding: its trimmed box when the
// surface offers one, else its domain.
template <class S>
Box2d uvBoxOf(const S& s)
{
    if constexpr (requires { s.getUVBox(0); })
        return s.getUVBox(0);
    else
        return s.domain();
}

// Three points of plane p where the geometry g lies: the corners of a plane
// surface's parameter box, else points of p over the corners of g's box.
bool pointsWhereGeomLies(const PlaneData& p, const Poxable3d& g, Pt3d (&pts)[3])
{
    if (g.isReallyA(clPlaneSrf)) {
        const ParamSrf& s = static_cast<const ParamSrf&>(static_cast<const What&>(g));
        Box2d b = uvBoxOf(s);
        const Pt2d corners[3] = {Pt2d(b.u0(), b.v0()), Pt2d(b.u0(), b.v1()), Pt2d(b.u1(), b.v0())};
        for (int i = 0; i < 3; ++i)
            if (s.eval(corners[i], pts[i]) != stOk) return false;
        return true;
    }
    Array<Pt3d> a(3);
    p.limitWithBBox(g.bBox(), a);
    for (int i = 0; i < 3; ++i) pts[i] = a[i];
    return true;
}

bool allWithin(const Pt3d (&pts)[3], const PlaneData& other, double tol)
{
    for (const Pt3d& q : pts)
        if (!(std::fabs(other.signdist(q)) <= tol)) return false;
    return true;
}

}  // namespace

int equiv(const PlaneData& p1, const PlaneData& p2, float tolF, const Poxable3d* g1, const Poxable3d* g2)
{
    double tol = tolF;
    if (tol == 0.0) tol = p1.error() > p2.error() ? p1.error() : p2.error();
    Pt3d pts[3];
    if (g1 && pointsWhereGeomLies(p1, *g1, pts) && allWithin(pts, p2, tol)) return 1;
    if (g2 && pointsWhereGeomLies(p2, *g2, pts) && allWithin(pts, p1, tol)) return 1;
    if (g1 || g2) return 0;
    return isCoinc(p1, p2, tol, Geom::angTolP);
}

namespace {

// The plane's reference frame and the point where it meets the first
// coordinate axis it is not parallel to (the origin for a plane through it).
void planeFrame(const PlaneData& pl, Vers3d& r1, Vers3d& r2, Pt3d& O)
{
    const Vers3d n = pl.normal();
    gk_ref_on_pl(n, r1, r2);
    O = Pt3d(0.0, 0.0, 0.0, pl.error());
    if (std::fabs(pl.d) < Zoda::epsP) return;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(n[i]) >= Zoda::epsP) {
            O[i] = -pl.d / n[i];
            return;
        }
}

}  // namespace

PlaneSrf* gkCreatePlanefromCoef(const PlaneData& pl, double a, double b)
{
    Vers3d r1, r2;
    Pt3d O;
    planeFrame(pl, r1, r2, O);
    return new PlaneSrf(O, r1 * a, r2 * b);
}

PlaneSrf* gkCreatePlanefromCoef(const PlaneData& pl, const Pt3d& C, double a, double b)
{
    Vers3d r1, r2;
    Pt3d O;
    planeFrame(pl, r1, r2, O);
    O = C - (r1 * a + r2 * b) * 0.5;
    O.error(pl.error() > C.error() ? pl.error() : C.error());
    return new PlaneSrf(O, r1 * a, r2 * b);
}
