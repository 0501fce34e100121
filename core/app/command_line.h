// The command line of the session: the early scan for the options that move
// the settings, and the full parse that sets the start values.
#pragma once

#include <string>
#include <vector>

// Start values set by the options (defaults in brackets).
extern int yrDebugOption;          // -debug [0]
extern int applTimingOption;       // -ttime [0]
extern int applSpeechOption;       // -speech [0]
extern int applTestOption;         // -test [0]
extern int applBetaFlag;           // -beta [0]
extern int applNewStyleFlag;       // -NoNewStyle clears it [1]
extern int applViewDisplayFlag;    // -vita [0]
extern int applFilletDebugLevel;   // -dbfil [0]
extern int applDisplayBuffering;   // -dbuff [0]
extern int applNoLoadOption;       // -noload [0]
extern int applDocumentGiven;      // a document on the command line, or -noload [0]
extern int applEmbeddingFlag;      // -embedding [0]
extern int applHideFlag;           // -hide [0]
extern int applRegistrationOption; // -regsav, -regserver, -unregserver, -regdef, -regroot
extern int applErrHandlerByOption; // an -errh... option set the error handler
extern std::string applMessageFile;  // -msg
extern std::string applCommandFile;  // -crt
extern std::string applOptionPrc;    // -prc: the start script
extern std::string applOptionIni;    // -ini: the first command
extern std::vector<std::string> applStartScripts; // -pld
extern std::vector<std::string> applGraphicsConfig; // -gra
extern std::vector<std::string> applIoStrings;      // -ioa
extern std::string applPendingDocument; // the document (or script) to open

// The options that move the settings: -cbt, -cbtnative, -regsav, -regdef,
// -regserver, -unregserver, -regroot.
void applEarlyCommandLineScan(int argc, char** argv);
// The full parse of arguments 1 to argc - 1. Ends the process on a bad
// argument (non-zero exit status) and after -regserver / -unregserver.
void applParseCommandLine(int argc, char** argv);
// Seconds of the pause before a start-up failure ends the process (5; the
// environment value KV_FATAL_WAIT may shorten it).
int applFatalWaitSeconds(int seconds);
// The beta flag, read by the command framework.
bool applBetaOption();
