// The kernel's diagnostic output sink.
//
// Diagnostic members (data checks printed while developing a surface or an
// algorithm) write through gkOut(). The sink is off by default: gkOut() then
// returns a stream that swallows everything. gkSetOutput(&stream) switches
// it on (std::cout, a file or a std::ostringstream in a test); null switches
// it off again. The sink is process-wide, like the kernel's other settings.
#pragma once

#include <iosfwd>

// The current sink, or a discarding stream when output is off.
std::ostream& gkOut();
// Directs diagnostic output to os (not owned; null = off). Returns the
// previous sink (null when output was off).
std::ostream* gkSetOutput(std::ostream* os);
// Whether diagnostic output is on.
bool gkOutputOn();
