#include "ui/seams/views_neighbours.h"

#include "baselib/baselib.h"

// The profile services are not built: no profile has member curves.
int prof_inq_n_elems(int)
{
    return 0;
}

int prof_inq_elems(int, int, int*)
{
    return 0;
}

double imageUnitFactor()
{
    return 1.0;
}

namespace {
int gOperationType = 0;
} // namespace

void gcbSetCurOpType(int type)
{
    gOperationType = type;
}

int gcbCurOpType()
{
    return gOperationType;
}

int yr_view_is_linked(int)
{
    return 0;
}

int cpFileExistsJournaled(const char* path)
{
    return fcexist(path);
}
