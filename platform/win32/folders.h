// The user's folders that stand for the Windows ones, and path helpers.
#pragma once

#include <string>

// "$XDG_CONFIG_HOME/kelvora" or "~/.config/kelvora".
std::string kvUserConfigFolder();
// "$XDG_DATA_HOME/kelvora" or "~/.local/share/kelvora".
std::string kvUserDataFolder();
// "$TMPDIR" or "/tmp".
std::string kvTempFolder();
// Creates the folder and its missing parents; true when it exists afterwards.
bool kvMakeFolders(const std::string& path);
// Turns every '\' into '/'.
std::string kvSlashPath(std::string path);
