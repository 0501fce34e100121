// Seam: the planar control-point curve (CPntCv2d) is not built yet, so no
// planar curve can be converted to one; the builders answer the failure of
// a conversion (null, -1). Deleted when the class is built.
#include "kernel/construct/to_nurbs.h"

CPntCv2d* gkNewCPntCv2d(short, const Array<Pt2d>&, const Array<double>&, const Array<double>*, double, Status& st)
{
    st = stFailure;
    return nullptr;
}

CPntCv2d* gkNewCPntCv2d(const Array<Pt2d>&, Status& st)
{
    st = stFailure;
    return nullptr;
}
