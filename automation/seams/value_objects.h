// Value objects of the geometry value server that it does not offer yet.
#pragma once

#include "com/kv_appl_typelib.h"

// A new bounding-box object set to the six values (xmin, xmax, ymin, ymax,
// zmin, zmax); the creation's failure when the class is not available.
HRESULT kvNewBoundingBox(const double box[6], IBoundingBox** out);
