#include "kernel/base/cc_pt.h"

#include <ostream>

namespace {

template <class R>
std::ostream& printRecord(std::ostream& os, const R& r)
{
    os << "pt =" << r.pt << "\n";
    os << "u[0] =" << r.u[0] << "\n";
    os << "u[1] =" << r.u[1] << "\n";
    os << "fl =" << r.fl << "\n";
    return os;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const CC2Pt& p) { return printRecord(os, p); }
std::ostream& operator<<(std::ostream& os, const CC3Pt& p) { return printRecord(os, p); }
std::ostream& operator<<(std::ostream& os, const CCUVPt& p) { return printRecord(os, p); }
