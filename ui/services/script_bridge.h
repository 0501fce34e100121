// The bridge through which the interpreter calls the application script
// functions 1 to 102: the descriptor table, the argument checks, the
// optional error variable and error label, and the result buffers.
#pragma once

constexpr int SCRIPT_FUNCTION_COUNT = 102;

// Argument mask bits: one per accepted interpreter type code (0x1-0x8 codes
// 0-3, 0x10 text, 0x20 code 5, 0x40 point, 0x80 form object) and three
// shape flags; a mask of 0 accepts anything.
enum : int {
    ARG_SINGLE = 0x200,   // the first dimension (and, unless text, the second) at most 1
    ARG_WRITABLE = 0x400, // a variable: the function writes into it
    ARG_ROWS = 0x800,     // a non-text argument may have more than one row
};

struct ScriptFunction {
    int minArgs;
    int maxArgs;
    int calls;      // calls that passed the argument count check
    char* name;     // the script name, owned (null until the command file names it)
    int masks[10];  // of arguments 1 to 10
};

extern ScriptFunction scriptFunctions[SCRIPT_FUNCTION_COUNT + 1];

// A function body: reads its arguments through the interpreter, fills the
// result buffers below and answers its error code (0 when all went well).
// It answers UTFUN_READ_ERROR or UTFUN_WRITE_ERROR when an argument could
// not be read or written.
using ScriptFunctionBody = int (*)(int argCount);
constexpr int UTFUN_READ_ERROR = -0x7ffffff0;
constexpr int UTFUN_WRITE_ERROR = -0x7ffffff1;
// Installs the body of function n (null: the general failure, error 1);
// returns the previous one.
ScriptFunctionBody utfun_set_body(int n, ScriptFunctionBody body);

// The interpreter's callback. Answers 0 done, 1 error, 2 error with a
// label written blank-padded into label.
int utfun_(const short* number, const short* argCount, int* hasResult, char* label, const int* labelLength);
// Keeps a copy of the script name of function n; 1 for n outside 1..102.
int utfun_set_name(int n, const char* name);

// ---- result buffers (filled by a body, released at the end of every call) ----
// Each answers 0, or 65547 when the buffer cannot grow. list: hand the
// result back as a list.
int utfun_result_ints(const int* values, int count, bool list);
int utfun_result_reals(const double* values, int count, bool list);
// Texts are copied; a null slot is kept and skipped when handed back.
int utfun_result_texts(const char* const* texts, int count, bool list);
int utfun_result_points(const double (*points)[3], int count, bool list);
// A body that ends the reading of arguments itself.
void utfun_end_arguments();
// Capacity of the integer result buffer (256 between calls).
int utfun_int_capacity();
