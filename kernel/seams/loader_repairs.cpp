// Seams: the class-specific parts of the repairs of older archives. Each is
// called only with objects of its classes (deformed geometry), none of
// which can be loaded yet, so no call reaches these bodies; each is replaced
// when its classes land.
#include <vector>

#include "kernel/base/loader_state.h"

void gkRepairDeformedError(What*) {}
