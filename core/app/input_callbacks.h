// The callbacks the 2D layer runs around each input wait (kinds 29 and 30)
// and the one-time start-up actions of the first wait.
#pragma once

// Before each wait: restores the saved input vector and refreshes the
// model-dependent user interface; the first wait runs the start-up actions.
// Returns 0.
int applPreInputCallback();
// After each input: saves the input vector and records commands, strings
// and picks as the last command (types 3, 5, 6, 8, 9; the object id is
// dropped except for type 5). Returns 0.
int applPostInputCallback(int kind, int* type, int* oi, const char* text, const double* vector);
void applBeforeInputUpdate();
void applUpdateSelGroupButtons();
void applUpdateInputPrompt();
int applOfferSpeechTraining();

// Each accepted input is traced when set.
extern int applPostInputTrace;
// Back to the state at load: the next wait is the first one again and every
// last-seen value is unknown.
void applResetInputCallbacks();
