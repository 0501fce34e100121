// The command loop's bookkeeping: the pending input and the ring of the 16
// last commands, the may-run check, and the application variables that the
// interpreter reads and writes.
#pragma once

// Reports an input (types 3, 5, 6, 8 and 9) as the pending input; 0.
int yr_input_note(int type, int obj, const char* text);
void yr_input_clear();
// Stores the pending input in the ring; 0.
int yr_cmd_store();
int yr_cmd_ring_clear();
int yr_menu_input_clear();

// Ring operations by number (0 "CLEAR" ... 8 "IGNEXT") or by name; "GETN"
// writes the count of stored commands into *count. 0, or 1 for a number
// outside the table.
int yr_cmd_ring_op(int op, int* count);
int yr_cmd_ring_op_name(const char* name, int* count);
// The registered script function: one argument, a number or a name.
int yrf_LstCmdStack();

// 0 when a command of that code may run now, else the refusal code.
int yr_cmd_may_run(int code);
// The same check in a given context (a drawing, its active drawing mode).
int yr_cmd_may_run_in(int code, bool inDrawing, int drawingMode);

// Reads (write 0) or writes an application variable: a length of at most
// one element moves the element at index (from 1), a longer one that many
// bytes from the start. 0 done; 1 refused (unknown or read-only variable,
// index or length beyond the variable, no buffer), nothing changed.
int yr_app_var(int number, void* buffer, int write, int length, int index);
// The error recovery of the interpreter resets the counter of the view
// module's temporary procedures (variable 27).
void yr_app_var_reset_counter();
// Tests start from an empty ring and zero stored variables.
void yr_cmd_bookkeeping_reset();
