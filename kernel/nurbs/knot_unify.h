// Making two control-point curves, or a surface's v direction and a curve,
// compatible: one degree and one knot vector, so that their control points
// correspond one to one. The shapes do not change; the second argument is
// reparametrised onto the first one's knot range.
#pragma once

#include "containers/array.h"
#include "containers/list.h"

class CPntCv3d;

// The merge of two compact knot vectors with deg repeated end knots. k1 is
// mapped linearly onto k2's range when their ends differ; l1 receives the
// knots of k1 that k2 lacks, l2 those of k2 that k1 lacks. A knot of k2
// within the tolerance of a knot of k1, with no other knot nearer, takes
// k1's value (the whole run of equal knots) instead of a near duplicate
// being inserted.
void unifKnots(Array<double>& k1, int deg, Array<double>& k2, List<double>& l1, List<double>& l2);
