// The script functions of the core, registered with the interpreter during
// the main initialisation, and the script road into the command service.
#pragma once

#include "com/variant.h"

#include <string>

class LPG_stack;

struct ScriptFunctionRow {
    const char* name;
    int (*function)(LPG_stack*);
    int number;
};

// The 72 rows in registration order (numbers 1000 to 1073 without 1031
// and 1033).
const ScriptFunctionRow* scriptFunctionTable(int* count);
// Registers every row; a refused one is reported by name on the I/O
// window. Returns how many were refused.
int applRegisterScriptFunctions();

// kvCommand (name, arguments...): fires "RunCommand" with the name and the
// arguments; -1 without arguments, 1 with argument error 30 when the first
// is no text.
int kvCommand(LPG_stack* stack);
// Fires "RunCommand" (argument 0 the name, 1 a copy of the arguments) with
// fire flags 3 when asynchronous, else 1; the fire result.
HRESULT runCommandByEvent(const std::u16string& name, const VARIANT& arguments, short asynchronous);
