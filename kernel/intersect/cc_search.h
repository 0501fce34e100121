// The generic curve/curve search shared by the planar, spatial and
// parameter-plane intersectors: sampling into polylines, candidate segment
// pairs, refinement of each candidate to the nearest point pair, the
// tangency classification and the hand-over to the overlap search.
#pragma once

#include "containers/list.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/status.h"

class ParamCv2d;
class ParamCv3d;
class ParamCvUV;

// All intersections of the two bounded curves (u[0] on cv[0], u[1] on
// cv[1]) appended to out: 0 when something was found, 10005 when nothing,
// 20005 for two single-point curves apart.
Status ccGenGen(const ParamCv2d* const cv[2], int notout, List<CC2Pt>& out);
Status ccGenGen(const ParamCv3d* const cv[2], int notout, List<CC3Pt>& out);
Status ccGenGen(const ParamCvUV* const cv[2], int notout, List<CCUVPt>& out);

// The generator of the overlap test: the sequence of the classic linear
// congruential generator seeded with 0 (values 0..32767), private so that
// nothing else's random numbers change the result.
class CCOverlapRandom {
public:
    static constexpr int maxValue = 32767;
    CCOverlapRandom() : state_(0) {}
    int next()
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7fffu);
    }

private:
    unsigned int state_;
};
