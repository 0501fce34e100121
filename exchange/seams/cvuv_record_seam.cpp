// No UV-curve entity can be rebuilt from a record yet: every call fails.
#include "exchange/seams/cvuv_record.h"

int cvUVModFromRec(int, std::int32_t, const float*, const float (*)[2], const std::int32_t*)
{
    return 1;
}
