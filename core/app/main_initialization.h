// The main initialisation of the interactive session: the modules, the
// kernel, the graphics, I/O, message and interpreter layers, the command
// table, the script functions, the parameter bindings, the views, the start
// scripts and the first command.
#pragma once

#include <string>

// Module start-up; runs once per process (a later call answers the first
// result). 0, or the code of the first module start-up that failed.
int applFirstDocumentInit();
// Display and colour sets; 0, 1 when the reduced start-up cannot register
// its interpreter callbacks, else the colour-set steps' result.
int applInitDisplayAndColorSets();
// The four announced phases; ends the process on a failure of the
// graphics, I/O, catalogues, command file or start script.
void applMainInitialization();
// Runs (runNow != 0) or posts the first command.
void applIssueStartCommand(int runNow);

// Start-up state read by other modules.
extern char applBanner[128];
extern std::string applSessionTitle;
extern int applInterpreterStarted;
extern int applFirstCommandIssued;
extern char applUiServerPath[256];
struct WorkEnvironment {
    char label[16];
    char name[16];
};
extern WorkEnvironment applWorkEnvironments[7];
extern void* applTextMenus[6];

// Pieces of the phases, for their callers and tests.
// The banner: two blanks, then the first line of "bin/banner.txt" (at most
// 125 characters, line end kept) or, without the file, the product name
// and one blank.
std::string applBuildBanner();
// The UI server path of step 11 for an install folder.
std::string applUiServerPathFor(const std::string& installFolder, bool library, bool keepMissing);
// The start script to run: the name, else the name with its last character
// replaced by 'c'; "" when neither exists. Found names are full paths.
std::string applFindScript(const std::string& name);
// Loads the message catalogues; 0, or the status that ended the start-up
// (its message printed).
int applLoadCatalogues();
// The message of a catalogue failure; the statuses of a malformed line
// (54001 to 54007) add the line number.
void applReportCatalogueFailure(int status, const char* path);
// Marks the phases as run (1) or not (0), for fixtures that start the
// modules without the phases.
void applMainInitializationDone(int done);
// Forgets the run-once state (test fixtures).
void applResetMainInitialization();
