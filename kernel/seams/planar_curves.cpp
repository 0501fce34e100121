// Seams of the planar curve routines: curve classes still to come. Each
// answers null, which the callers turn into their failure.
#include "kernel/algorithms/planar_curves.h"

ParamCv3d* gkNewEllipse3d(const Pt3d&, double, const Vers3d&, double, const Vers3d&, double, double, double)
{
    return nullptr;
}

ParamCv3d* gkNewCvProjOnPln(const ParamCv3d&, const PlaneData&, int) { return nullptr; }

ParamCv2d* gkNewCv2dFrom3d(const ParamCv3d&) { return nullptr; }

ParamCv2d* gkNewEllipse2dOfCircle(const Pt3d&, double, const Vect3d&, double) { return nullptr; }
