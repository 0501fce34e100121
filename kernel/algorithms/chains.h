// Chains of curves that do not quite meet: refinement of UV chains (trimming
// consecutive pieces back to their crossing, covering a gap by tolerance or
// bridging it), and the order, senses, vertices and turning angles of a
// chain of space curves.
#pragma once

#include "containers/array.h"
#include "containers/plist.h"
#include "kernel/base/status.h"

struct CCUVPt;
class ParamCv3d;
class ParamCvUV;
class Pt3d;
class Vers3d;

// The crossing of A and B nearest A's end and B's start: 0, or 10005 when
// none is found.
Status endJoinInters(const ParamCvUV& A, const ParamCvUV& B, CCUVPt& out);
// Refines the junction of A and its follower B: nothing when they meet,
// trims both to their crossing near the junction, else (bridge null) raises
// the 2D curves' errors to cover the gap (10005 when neither can), or hands
// out a straight bridge piece through bridge.
Status gkChainRefine2(ParamCvUV& A, ParamCvUV& B, ParamCvUV** bridge);
// Refines every junction of the chain (and last/first when closed); bridges
// are inserted unless tolOnly is set. Stops at the first failure.
Status gkChainRefine(PList<ParamCvUV*>& chain, int closed, int tolOnly);
Status gkChainRefineSmchf(PList<ParamCvUV*>& chain, int closed, int tolOnly);

// Order and senses of a chain of space curves: vertex i is where curve i
// ends in chain order, sense i is 1 (forward) or -1, angle i the signed turn
// at vertex i about N (one per curve when closed, one fewer when open).
// 30008 not chained, 30007 ambiguous, -1 an end cannot be evaluated or the
// arrays are not sized for the chain (vertices and senses one per curve,
// angles as above).
Status gkChainEnds(short closed, const PList<ParamCv3d*>& chain, const Vers3d& N, Array<Pt3d>& vertices,
                   Array<int>& senses, Array<double>& angles);
