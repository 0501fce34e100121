// The start-up sequence of the core, run once by the host initializer after
// the application object exists and before the command loop.
#pragma once

// 0 when the sequence ran to its end, 1 when it stopped early. Fatal
// failures end the process inside.
int applMainInit(int argc, char** argv);
// Phase timing: the first call (null text) starts the timer; later calls
// print " %6.2f sec. - %s\n" when bit 0 of TIME_LOG is set. Returns 0.
int applPrintPhase(const char* text);
// Registers the core's callbacks with the outside libraries; 0, or 1 when
// any registration failed.
int applRegisterLibCallbacks();
// Connects the outside configuration manager (silently nothing when it is
// not installed); returns 0.
int applLoadConfiguration();
// Starts the settings tool on a user's first start; its result, or 0.
int applRunSettingsTool();
// The settings tool's command line for a language letter.
const char* applSettingsLanguageSwitch(char letter);
