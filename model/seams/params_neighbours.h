// What the parameter store needs of subsystems that are not built yet.
#pragma once

// The unit type of the current work area, or the program-wide one
// (measure-unit service): 0 (millimetres) until that service exists.
int yrpUnitType();
// True while a capture journal recorded before version is played back.
bool yrpPlayingBeforeVersion(int version);
// Marks the current work area modified (bit 0 of its modification word);
// nothing while no work area exists.
void yrpMarkWorkAreaModified();
