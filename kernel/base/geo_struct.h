// Composite objects made of other kernel objects: the structure roots and the plain lists of planar and spatial geometry.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/base/geom.h"

class GeoStruct2d : public Geom2d {
    GK_CLASS_IDENTITY(GeoStruct2d, Geom2d, clGeoStruct2d)
};

class GeoStruct3d : public Geom3d {
    GK_CLASS_IDENTITY(GeoStruct3d, Geom3d, clGeoStruct3d)
};

class GeoList2d : public GeoStruct2d {
    GK_CLASS_IDENTITY(GeoList2d, GeoStruct2d, clGeoList2d)
};

class GeoList3d : public GeoStruct3d {
    GK_CLASS_IDENTITY(GeoList3d, GeoStruct3d, clGeoList3d)
};
