// The rebuilding of a UV-curve entity from a legacy UV-curve record, a
// service of the geometry entity handles that is not built yet.
#pragma once

#include <cstdint>

// Rebuilds the entity's curve on its surface from the record's fields
// (count, values, pairs, four integers); 0 or 1.
int cvUVModFromRec(int entity, std::int32_t n, const float* values, const float (*pairs)[2],
                   const std::int32_t ints[4]);
