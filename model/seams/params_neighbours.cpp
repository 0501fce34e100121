// Seams of the services the parameter store calls in later subsystems.
#include "model/seams/params_neighbours.h"

namespace {
int gForcedUnit = -1;
int gPlayingVersion = -1;
} // namespace

// No work area carries a unit yet: the program-wide setting is metric.
int yr_unit_type()
{
    return gForcedUnit >= 0 ? gForcedUnit : 0;
}

void yr_unit_force_mm()
{
    gForcedUnit = 0;
}

void yr_unit_force_inch()
{
    gForcedUnit = 1;
}

void yr_unit_force_none()
{
    gForcedUnit = -1;
}

// Without a measure-unit service lengths are shown in millimetres.
double unitToUser(double value)
{
    return value;
}

double unitFromUser(double value)
{
    return value;
}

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
