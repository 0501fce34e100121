// Seams: services of curve and surface classes whose own issues have not
// been built yet. No object of these classes can exist until then, so these
// bodies are never reached with a real object; each is deleted when its
// class is built.
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/surfaces/param_srf.h"
#include "kernel/surfaces/plane_srf.h"


void PlaneSrf::getVers(Vers3d& u, Vers3d& v) const
{
    u = Vers3d::WorldX();
    v = Vers3d::WorldY();
}

Vers3d PlaneSrf::norm() const { return Vers3d::WorldZ(); }

Pt3d PlaneSrf::orig() const { return Pt3d(); }

#include "kernel/surfaces/plane_data.h"

// Bounded planes from plane records: the plane surface class and its
// constructor from an origin and two spanning vectors are not built yet, so
// no surface can be made (the documented failure answer, null).
PlaneSrf* gkCreatePlanefromCoef(const PlaneData&, double, double) { return nullptr; }
PlaneSrf* gkCreatePlanefromCoef(const PlaneData&, const Pt3d&, double, double) { return nullptr; }
