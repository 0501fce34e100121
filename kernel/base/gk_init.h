// Kernel start-up. The application calls gkInit once, after the library is
// loaded and before any kernel geometry is made, loaded or intersected.
#pragma once

extern "C" void gkInit();

// True once gkInit has run.
bool gkInitDone();
