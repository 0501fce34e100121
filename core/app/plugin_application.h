// Pieces of the plug-in application interface that its dialogs share.
#pragma once

#include <string>

// The filter of the file dialog for an extension text: "(*.*)|*.*||" when
// empty, the text itself when it holds '|', else "(*.ext)|*.ext||".
std::string fileDialogFilter(const std::string& extensions);
// The starting folder and file of the file dialog: a path splits at its
// last '/' or '\\'; without a path, the folder given or else the default.
void fileDialogStart(const std::string& path, const std::string& folder, const std::string& defaultFolder,
                     std::string& startFolder, std::string& startFile);
