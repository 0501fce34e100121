// Data record of NURBS surfaces.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/base/geom.h"

class CPntSrfDat : public Geom3d {
    GK_CLASS_IDENTITY(CPntSrfDat, Geom3d, clCPntSrfDat)
};
