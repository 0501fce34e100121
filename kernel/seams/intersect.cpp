// Seams: the dispatch tables of the intersection and projection classes.
// Until those classes are built their tables stay empty, which is the state
// in which no intersection or projection can be dispatched.
#include "kernel/intersect/cc_inters.h"
#include "kernel/intersect/ss_inters.h"

void SSInters::initFunTab() {}
