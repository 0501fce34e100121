// scriptlib: the maker's command-language interpreter, as a stand-in.
//
// What exists so far: callbacks by name, interpreter parameters, and the
// token reader through which every input reaches the core. The reader takes
// the texts posted to rasterlib's command queue first, then lines of
// standard input (the I/O window), and splits them into tokens:
//   - a quoted string ('...' or "...", no escapes) is a text;
//   - a word that reads completely as a number is a number;
//   - anything else is a word (command names are words).
// Tokens are separated by blanks, tabs and ';'. A token longer than
// IN_TOKEN_MAX bytes is cut to that length.
//
// Running command-language text (in_xstri) needs the interpreter proper,
// which is not built yet: it answers IN_NOT_AVAILABLE and runs nothing.
#pragma once

#include <cstddef>

using ScriptlibCallback = void (*)();

// 0 on success, -1 for a null or empty name (longer than 63 characters) or a
// null function.
int scriptlib_callback(const char* name, ScriptlibCallback fn);
ScriptlibCallback scriptlib_callback_find(const char* name);

constexpr std::size_t IN_TOKEN_MAX = 4095;

enum InTokenKind {
    IN_END = -1,   // standard input is at its end and nothing is posted
    IN_WORD = 0,
    IN_NUMBER = 1,
    IN_TEXT = 2,
};

struct InToken {
    int kind;
    double value;                 // IN_NUMBER
    char text[IN_TOKEN_MAX + 1];  // the token (without quotes), NUL-terminated
    int length;                   // bytes in text
};

// Reads the next token; returns its kind.
int in_pars(InToken* token);
// Drops what is left of the current line (a command that fails discards the
// rest of its line).
void in_flush_line();
// True when the current line still holds tokens.
bool in_line_pending();

// Interpreter parameters: 5 is the nesting level of running procedures.
int in_ipar(int key);
int in_sipar(int key, int value);

constexpr int IN_NOT_AVAILABLE = 901;
// Runs a command-language line; 0 on success.
int in_xstri(const char* text);
