// The entry points through which the interpreter reaches the core: command
// table queries, parameter variables, constants, expression names and the
// interpreter's state notices. Every argument arrives by address.
#pragma once

// Command table: operation 0 or 2 finds a command by name and fills the
// descriptor (key 1, key 2, key 3, extra, attributes); 1 or 3 reads the
// name of the command the descriptor gives back into the blank-padded
// buffer. The table's status is written over the operation cell.
int utcom_(char* name, short* nameLength, short* descriptor, int* operation, int capacity);
// A script variable bound to a global parameter (or to an application
// variable for codes of type 0): read (set 0) or write.
void utvar4_(const int* code, void* value, const int* position, const int* length, const short* set);
int utvar_();
int utli2_();
// The value of a symbolic constant: kind 5 and the value, or not-found 1.
int utcost_(const char* name, void*, short* kind, void*, void*, double* value, int* notFound);
// A name met while the variables module evaluates an expression.
int utpcost_(const char* name, const short* nameLength, short* found, double* value);
// The interpreter's notices; the record's first 16-bit field is the code.
int utinf_(const short* record);

// The command text posted after a change of the debug mode.
void yr_deferred_command_set(const char* text);
