// The read operator of the retired parameter classes and the pair of the
// parameter identifier.
#include "history/parameters/hpar_stream.h"

#include "history/seams/history_core.h"

#include <cstdio>

namespace {

const char* const kRetiredNames[] = {"HParDimAMAngle2Cvs", "HParDimAMAngle2Srfs", "HParDimAMAngleCvSrf",
                                     "HParDimAMAngleLnPln"};

} // namespace

gkstream& hparReadRetired(gkstream& s, int typeId)
{
    if (histDebug && typeId >= 95 && typeId <= 98) {
        std::printf("%s class no longer supported build 9.0.0.61\n", kRetiredNames[typeId - 95]);
        std::fflush(stdout);
    }
    hparStreamError(s, kHParStreamOldRefused);
    return s;
}

gkstream& operator<<(gkstream& s, const HSmartPtr<HParRefIdentifier>& p)
{
    if (!p.get() || p->write(s) != 0)
        hparStreamError(s, kHParStreamWriteFailed);
    return s;
}

gkstream& operator>>(gkstream& s, HSmartPtr<HParRefIdentifier>& p)
{
    if (hparArchiveVersion() < kHParFirstPlainVersion) {
        hparStreamError(s, kHParStreamReadFailed);
        return s;
    }
    int error = 0;
    const HParRefIdentifier read(s, error);
    if (error != 0)
        hparStreamError(s, kHParStreamReadFailed);
    else
        p.set(read);
    return s;
}
