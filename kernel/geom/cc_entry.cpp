#include "kernel/geom/cc_entry.h"

CCEntryTab ccEntryTab;
