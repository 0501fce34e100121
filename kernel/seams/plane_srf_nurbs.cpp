// Seam: the control-point surface class is not built yet, so the plane has
// no bilinear NURBS form to give: the conversion answers -1 and null.
// Deleted when control-point surfaces are built.
#include "kernel/surfaces/plane_srf.h"

CPntSrf* PlaneSrf::convToNurbs(double, Status& st, double&, int, int, int) const
{
    st = stFailure;
    return nullptr;
}
