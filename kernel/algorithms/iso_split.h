// The pieces of an isoparametric curve inside a trimmed surface, and a
// local sideways offset of a curve that fades out towards its ends.
#pragma once

#include "containers/plist.h"
#include "kernel/base/status.h"

class CPntCv3d;
class ParamCv3d;
class ParamSrf;
class Vers3d;

// The pieces of the isoparametric line at value (dir non-zero: v = value,
// else u = value) that lie inside the trimmed region, appended to out (the
// caller's). strict: the value must lie strictly inside the domain, and
// runs along the border end pieces. Always 0.
Status gkSplitIso(int dir, double value, const ParamSrf& s, PList<ParamCv3d*>& out, int strict, int cloneFlag,
                  int overDomain);
// The curve pushed by d along unit(T x N), fully at t0 and fading to zero
// at both ends, ends and end tangents kept: a new spline (the caller's).
Status gkLocalOffsCv(const ParamCv3d& C, const Vers3d& N, double t0, double d, CPntCv3d*& out);
