// The plane surface and its data record.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/surfaces/param_srf.h"

class PlaneSrfDat : public Geom3d {
    GK_CLASS_IDENTITY(PlaneSrfDat, Geom3d, clPlaneSrfDat)
};

class PlaneSrf : public ParamSrf {
    GK_CLASS_IDENTITY(PlaneSrf, ParamSrf, clPlaneSrf)

public:
    // The two in-plane unit directions (first and second parametric direction).
    void getVers(Vers3d& u, Vers3d& v) const;
    // The unit normal u x v.
    Vers3d norm() const;
    // The origin, with the surface's error as the point's error.
    Pt3d orig() const;
};
