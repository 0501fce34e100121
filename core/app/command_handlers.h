// The command-loop handlers of slots 1 to 20: quitting the application, the
// preset of the exchange parameters, the plug-in commands, the internal
// test commands and the two entity-picking commands of the command language.
#pragma once

int quitApplication();           // slot 1
int doNothingCommand();          // slots 2 and 15
int presetExchangeParameters();  // slot 9
int internalTestsCommand();      // slot 10
int loadPlugInCommand();         // slot 11
int listPlugInsCommand();        // slot 12
int unloadPlugInCommand();       // slot 13
int emptyPlugInCommand();        // slot 14
int inputTestCommand();          // slot 16
int pickEntityCommand();         // slot 19
int scanCommand();               // slot 20

// The closing sequence of the quit command; returns 0 when the user
// cancelled the quit, otherwise ends the process.
int applClosingSequence();

// Suppresses the saving of the user settings at quit.
void setNoSaveSettingsOnExit(int on);

// The entity picked by slots 19 and 20 (null when none) and its pick value.
extern void* pickedEntity;
extern short pickedEntityValue;
