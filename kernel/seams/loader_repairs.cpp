// Seam: the repair steps of older archives. Every step touches only objects
// of curve and surface classes (offset curves, surfaces of revolution, ruled,
// tabulated, blend, driven, deformed and user-defined geometry, curves on
// surfaces, chains) whose loading constructors are not built yet, so no
// object a step would repair can be loaded; each step's body comes with the
// classes it repairs.
#include <vector>

#include "kernel/base/loader_state.h"

void gkRunLoaderRepairStep(int, const std::vector<What*>&) {}
