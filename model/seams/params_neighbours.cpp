// Seams of the services the parameter store calls in later subsystems.
#include "model/seams/params_neighbours.h"

#include "model/params/yrp_store.h"
#include "platform/scriptlib/scriptlib.h"

void cpPinPlayingVersion(int version)
{
    if (version >= 0) {
        in_sipar(3, 2);
        yrp_set_giv(EP_CP_VERS, version);
    } else if (in_ipar(3) == 2) {
        in_sipar(3, 0);
    }
}

// No work-area record yet: there is no word to mark.
std::uint32_t* yrwAreaModificationWord(void*)
{
    return nullptr;
}
