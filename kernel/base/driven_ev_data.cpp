// Driven-surface evaluation entries and the overflow list.
#include "kernel/base/driven_ev_data.h"

#include <limits>

namespace {

DrivenEvDataElChain* chainHead = nullptr;

// Entry points get the fine default error.
constexpr double POINT_ERR = 2.220446049250313e-12;

} // namespace

DrivenEvData::DrivenEvData() : point0(0.0, 0.0, 0.0, POINT_ERR), point1(0.0, 0.0, 0.0, POINT_ERR), vector(0.0, 0.0, 0.0) {}

void DrivenEvData::release() { --useCount; }

void DrivenEvData::reset(const ParamSrf* srf)
{
    param0 = std::numeric_limits<double>::signaling_NaN();
    param2 = std::numeric_limits<double>::signaling_NaN();
    surface = srf;
}

DrivenEvDataElChain::DrivenEvDataElChain()
{
    next = chainHead;
    chainHead = this;
}

DrivenEvDataElChain* DrivenEvDataElChain::head() { return chainHead; }

void DrivenEvDataElChain::release()
{
    --useCount;
    if (holders() > 0)
        return;
    // Unlink: find the link that points at this entry and bypass it. An entry
    // not in the list is left alone.
    for (DrivenEvDataElChain** link = &chainHead; *link; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            delete this;
            return;
        }
    }
}
