// Seams: services of the NURBS curve classes whose own issues have not been
// built yet. Each body gives the failure or "absent" answer its callers
// document and is deleted when its service is built.
#include "kernel/nurbs/cpnt_cv3d.h"

