#include "model/seams/edb_archive_neighbours.h"

int (*eclGetValuesHook)(int cell, int attribute, double* value) = nullptr;
void (*vmAddGuidHook)(const char* guid) = nullptr;

int EclGetValues(int cell, int attribute, double* value)
{
    return eclGetValuesHook ? eclGetValuesHook(cell, attribute, value) : 1;
}

void vm_add_guid_current(const char* guid)
{
    if (vmAddGuidHook)
        vmAddGuidHook(guid);
}
