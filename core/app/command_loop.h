// The main command loop: the table of command handlers indexed by the low
// byte of the command code, the current command, and the loop that takes
// the commands one by one and runs them between the fixed preparation and
// completion steps.
#pragma once

#include "core/seams/command_state.h"

// A command handler: no arguments; 1 means another command has been made
// current and is to run at once; any other value ends the command (values
// other than 0 and 1 also make the next pass echo the last input).
using CommandHandler = int (*)();

constexpr int COMMAND_HANDLER_SLOTS = 200;
extern const CommandHandler commandHandlerTable[COMMAND_HANDLER_SLOTS];

// 1 from the moment a command has been read until the next wait.
extern int commandBusy;

// The handler of a command code (null when its slot is empty or its low byte
// is 200 or more).
CommandHandler applCommandHandler(int code);

// The may-run check: 0 when the command may run now, else the number of the
// message that explains the refusal.
int applMayRunCommand(int code);

// Loop-local state.
struct CommandLoopState {
    int status = 0;
    int selectionFirst = 0;
    int paramBlank = 0; // handle of "IDP_PARAM_BLANK", looked up once
};

// One pass of the loop.
void applCommandLoopPass(CommandLoopState& state);
// The loop itself; never returns (the process ends inside the quit
// command or in the exception handling).
[[noreturn]] void applMainCommandLoop();
