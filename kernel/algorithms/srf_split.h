// Splitting and trimming the domains of surfaces: cutting trimmed domains
// with closed UV loops and with open UV paths from boundary to boundary, a
// domain from loops, and NURBS surfaces cut along an iso-parameter line.
#pragma once

#include "containers/list.h"
#include "containers/plist.h"
#include "kernel/base/status.h"

class ChainUV;
class CPntSrf;
class LoopUV;
class ParamCvUV;
class ParamSrf;
class UVPlim;

// Splits the surface's domain (or its natural boundary) by the curves,
// grouped into closed loops and open paths (mode: the boundary flag of the
// chain finder). Curves of paths that could not be used leave the caller's
// list. The domains are appended to out: 0 for two or more, else 2002.
Status gkSrfSplit(const ParamSrf& s, PList<ParamCvUV*>& cvs, PList<UVPlim*>& out, int mode);
// A new domain: loop 0 the outer boundary, the others holes (a loop that
// encloses holes takes their place). Always 0.
Status gkSrfSplit(const ParamSrf& s, PList<LoopUV*>& loops, UVPlim** out);
// The NURBS surface cut at the parameter (dir non-zero: v, else u) into
// pieces (one per domain when trimmed), appended to out (empty on entry).
// -1 when the domain cannot be split; a failed trim of a piece's control
// points is returned, the pieces made removed.
Status gkSrfSplitPar(const CPntSrf& s, int dir, double par, PList<CPntSrf*>& out);

// Cuts the domains with the open paths (chains from boundary to boundary);
// the indices of chains that could not be used are appended to unused.
// 2002 when a path split failed (the domain stays in the list), else 0 or
// 10005 (the last end join found no crossing).
Status gkSrfTrimPathComp(const ParamSrf& s, PList<ChainUV*>& paths, PList<UVPlim*>& domains, List<int>& unused);
// Cuts the domains with the closed loops lying inside them. Always 0.
Status gkSrfTrimLoopsAdd(const ParamSrf& s, PList<LoopUV*>& loops, PList<UVPlim*>& domains);
// A domain from lists of UV curves, one per loop, outer first: 2001 when a
// list is not a closed chain.
Status gkSrfTrimBound(const ParamSrf& s, const PList<PList<ParamCvUV*>*>& loops, UVPlim** out);

// The class of a loop against a domain: 1 strictly inside, 2 inside
// touching, 3 outside, 4 inside a hole, 5 inside a hole touching it, 6 and
// 7 around the outer boundary, 8 undecided; holes inside the loop go to
// holes.
int loopInPlim(const LoopUV& l, const UVPlim& p, List<int>& holes);

class ParamCv3d;
class Poxable3d;
class Vers3d;
template <class T> class PArray;

// The UV curves of the projection of a space curve onto the surface (along
// dir, or its normals), appended to out (reversed and in reverse order when
// rev is set). The projection's status.
Status gkSrfTrimCrvBound(const ParamSrf& s, const ParamCv3d& cv, int rev, Vers3d* dir, int mode,
                         PList<ParamCvUV*>& out);
// The UV curves where the surface meets the cylinder swept by the curve
// along dir, appended to out. Always 0.
Status tryTabCyl(const ParamSrf& s, ParamCv3d* cv, Vers3d& dir, PList<ParamCvUV*>& out, short flag);
// One UV loop from a closed chain of space curves projected onto the
// surface: 0, or 2001 (loop null) when the UV curves do not close.
Status gkSrfTrimCrvsProj(const ParamSrf& s, PList<ParamCv3d*>& cvs, const List<int>* rev, Vers3d* dir, LoopUV** out);
// A domain from chains of space curves projected onto the surface, outer
// first: 2001 a chain does not close, 2003 a loop runs the wrong way and may
// not be reversed (no reverse flags given); reversed set when a loop was
// turned.
Status gkSrfTrimBound(const ParamSrf& s, const PList<PList<ParamCv3d*>*>& chains, const PList<List<int>*>* rev,
                      Vers3d* dir, UVPlim** out, int* reversed);
// Domains of the surface cut by curves or surfaces: the status of the split,
// or 9000 when no UV curve was obtained.
Status gkSrfTrimBound(const ParamSrf& s, const PArray<const Poxable3d*>& objs, Vers3d* dir, PList<UVPlim*>& out,
                      short flag, PList<ParamCvUV*>** cvsOut);
