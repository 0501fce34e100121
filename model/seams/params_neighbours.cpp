// Seams of the services the parameter store calls in later subsystems.
#include "model/seams/params_neighbours.h"

namespace {
int gPlayingVersion = -1;
} // namespace

// No capture/playback yet: no journal plays unless a test pins one.
int cpIsPlayingBeforeVersion(int version)
{
    return gPlayingVersion >= 0 && gPlayingVersion < version;
}

void cpPinPlayingVersion(int version)
{
    gPlayingVersion = version;
}

// No work-area record yet: there is no word to mark.
std::uint32_t* yrwAreaModificationWord(void*)
{
    return nullptr;
}
