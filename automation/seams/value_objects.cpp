#include "automation/seams/value_objects.h"

// The value server has no bounding-box class yet.
HRESULT kvNewBoundingBox(const double*, IBoundingBox** out)
{
    if (out)
        *out = nullptr;
    return REGDB_E_CLASSNOTREG;
}
