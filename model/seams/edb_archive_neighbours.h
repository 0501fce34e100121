// What the entity record of the archive needs of the topology layer and of
// the version manager, which are not built yet.
#pragma once

// The value of a topology attribute of a cell: 0 on success. Fails while
// there is no topology layer; tests may route the call through the hook.
int EclGetValues(int cell, int attribute, double* value);
extern int (*eclGetValuesHook)(int cell, int attribute, double* value);
// Registers a feature GUID with the version manager of the stream being
// written; nothing is recorded while there is no version manager. Tests
// may observe the call through the hook.
void vm_add_guid_current(const char* guid);
extern void (*vmAddGuidHook)(const char* guid);
