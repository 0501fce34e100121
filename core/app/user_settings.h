// User folders and start values: the first step of the core's start-up.
#pragma once

#include <string>

// Version of the core: 2005.2, build 102, platform text "32".
constexpr int APPL_VERSION_MAJOR = 2005;
constexpr int APPL_VERSION_MINOR = 2;
constexpr int APPL_VERSION_BUILD = 102;
constexpr const char* APPL_PLATFORM_TEXT = "32";
// "2005.2": the registry key and the last folder of the user folder.
extern std::string applVersionShort;
// "2005.2.102.32": handed to the interpreter and the configuration manager.
extern std::string applVersionText;

// Start values (the command line may change them afterwards).
extern char applLanguageLetter;  // 'I' until the options are read
extern int applCharsetKind;      // -1 until set; 0, 1 or 2 (jcset)
extern int applOldSnapFlag;
extern int applNewSaveValue;
extern int applUiServerLibrary;  // 1 library, 0 program

// The product's four-letter code (the fallback install folder "/cad/" + code).
constexpr const char* APPL_PRODUCT_CODE = "kvra";

// Reads the settings of the session: early command-line scan, registry
// start-up, environment values, start values, the three folders (global
// text parameters 12297-12299). Never fails.
void applInitUserSettings(int argc, char** argv);
// The install folder from the program's path ("/" separators; a drive root
// keeps its "\"); "/cad/" + code without a "bin" component.
void applFindInstallFolder(const char* programPath, char* result, int size);
// The file name inside one of the three folders (the global text parameter
// folder), with '/' separators for the file calls.
std::string applFolderFile(int folder, const std::string& name);
// The character-set kind handed to the base runtime (-1 when never set).
int applQueryCharsetKind();
// Sets the language letter and the character-set kind as the language
// options do: J gives 1, C and K give 2, others 0.
void applSetLanguage(char letter);
