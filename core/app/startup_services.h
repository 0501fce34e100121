// The services that the full start-up connects in a fixed order, and their
// shut-down in another fixed order.
#pragma once

// Connects every service; a fatal failure shows its message and ends the
// process (only the input-coordinates tool's failure lets it go on).
void registerStartupServices();
// Disconnects what the start-up connected; ignores every result.
void shutdownStartupServices();
// Disconnects the configuration manager and removes its dictionary entry.
int releaseConfigurationManager();
