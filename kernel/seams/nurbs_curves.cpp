// Seams: services of the NURBS curve classes whose own issues have not been
// built yet. Each body gives the failure or "absent" answer its callers
// document and is deleted when its service is built.
#include "kernel/nurbs/cpnt_cv3d.h"

// Sharp joints of NURBS curves: no joint is reported (nothing appended) and
// the failure answer of the service is given.
Status CPntCv3d::sharpJnts(List<int>&, List<double>&, SharpType) const { return stNoSolution; }
