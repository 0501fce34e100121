// Elliptic arcs and their data records.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/curves/conic.h"

class EllipseDat2d : public Geom2d {
    GK_CLASS_IDENTITY(EllipseDat2d, Geom2d, clEllipseDat2d)
};

class EllipseDat3d : public Geom3d {
    GK_CLASS_IDENTITY(EllipseDat3d, Geom3d, clEllipseDat3d)
};

class Ellipse2d : public Conic2d {
    GK_CLASS_IDENTITY(Ellipse2d, Conic2d, clEllipse2d)
};

class Ellipse3d : public Conic3d {
    GK_CLASS_IDENTITY(Ellipse3d, Conic3d, clEllipse3d)
};
