// The read operator of the retired parameter classes.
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
