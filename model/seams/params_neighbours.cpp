// Seams of the services the parameter store calls in later subsystems.
#include "model/seams/params_neighbours.h"

// No measure-unit service yet: the program-wide unit type is millimetres.
int yrpUnitType()
{
    return 0;
}

// No capture/playback yet: no journal is ever played.
bool yrpPlayingBeforeVersion(int)
{
    return false;
}

// No work areas yet: there is nothing to mark.
void yrpMarkWorkAreaModified()
{
}
