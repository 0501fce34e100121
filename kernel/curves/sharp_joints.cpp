// Sharp joints of the space control-point curves (the shared body is in
// sharp_joints.h).
#include "kernel/curves/sharp_joints.h"

#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"

Status CPntCv3d::sharpJnts(List<int>& joints, List<double>& params, SharpType type) const
{
    return gkSharpJoints<CPntCv3d, Pt3d, Vect3d>(*this, joints, params, type);
}
