// The numeric expression evaluator of the command language: numbers, + - * /
// and ^ (right-associative), unary signs, parentheses, name(args) calls of
// the built-in functions (angles in degrees), names resolved through the
// name callback, and the "@" symbols.
//
// It belongs with the command-language interpreter; it lives here until the
// interpreter stand-in takes it over.
#pragma once

// Answers a name met in an expression: 0 with the value, non-zero when the
// name is unknown.
using InNameCallback = int (*)(const char* name, double* value);
void in_set_name_callback(InNameCallback callback);

// The error switch: 1 suppresses error messages, 0 prints them on stderr.
// Returns the previous setting.
int in_set_error_switch(int value);
int in_error_switch();

// Evaluation results.
constexpr int IN_EVAL_OK = 0;
constexpr int IN_EVAL_SYNTAX = 1;   // malformed text
constexpr int IN_EVAL_UNKNOWN = 2;  // a name no one knows
constexpr int IN_EVAL_DOMAIN = 3;   // a function outside its domain or a bad argument count
constexpr int IN_EVAL_TOO_DEEP = 4; // nesting beyond the evaluator's limit

// Evaluates text; 0 and the value, or an error code (value untouched).
int in_eval_expr(const char* text, double* value);

// The "@" symbols: a text "@name value-text" with a name of 1 to 6
// characters and a blank assigns value to the symbol (kind 0 a real value,
// 1 an integer value). Status: 99 the text does not begin with "@", 23 the
// name is empty or longer than 6 characters, 24 the kind is not 0 or 1, 25
// the table (70 symbols) is full, 0 stored. The value is kept in single
// precision. "@name" in an expression reads the symbol.
constexpr int IN_AT_SYMBOLS = 70;
void in_at_symbol(const char* text, int length, int kind, float value, int intValue, int* status);
// The value of a symbol; false when it is not set.
bool in_at_symbol_value(const char* name, double* value);
void in_at_symbols_clear();
