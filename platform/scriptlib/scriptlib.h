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
// which is not built yet: it answers IN_NOT_AVAILABLE and runs nothing; the
// texts are kept for the callers' tests (in_xstri_log). Script functions are
// registered by name and number and called through the typed argument stack.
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

// ---- script functions and their argument stack -------------------------------

#include <memory>
#include <string>
#include <vector>

// Argument kinds (LPG_arg::type).
enum LpgType { LPG_INT = 1, LPG_DOUBLE = 2, LPG_STRING = 4, LPG_OI = 8 };

class LPG_int;
class LPG_double;
class LPG_string;
class LPG_oi;

// One argument or result of a script function: a value or an array of
// values of one kind (rows x columns, elementCount of them).
class LPG_arg {
public:
    virtual ~LPG_arg() = default;
    virtual int type() const = 0;
    virtual int elementCount() const = 0;
    int rows() const { return rows_; }
    LPG_int* intCast();
    LPG_double* doubleCast();
    LPG_string* stringCast();
    LPG_oi* oiCast();

protected:
    int rows_ = 1;
};

template <class T, int Kind>
class LpgValues : public LPG_arg {
public:
    LpgValues() : values_(1) {}
    explicit LpgValues(T v) : values_{std::move(v)} {}
    explicit LpgValues(std::vector<T> v) : values_(std::move(v)) { rows_ = static_cast<int>(values_.size()); }
    int type() const override { return Kind; }
    int elementCount() const override { return static_cast<int>(values_.size()); }
    const T& get() const { return values_.front(); }
    void set(T v) { values_.assign(1, std::move(v)); rows_ = 1; }
    // Out of range: the default value (get) or nothing (set).
    T getAt(int i) const { return i >= 0 && i < elementCount() ? values_[static_cast<std::size_t>(i)] : T{}; }
    void setAt(int i, T v)
    {
        if (i >= 0 && i < elementCount())
            values_[static_cast<std::size_t>(i)] = std::move(v);
    }
    void resize(int n)
    {
        values_.resize(static_cast<std::size_t>(n < 1 ? 1 : n));
        rows_ = elementCount();
    }

private:
    std::vector<T> values_;
};

class LPG_int : public LpgValues<int, LPG_INT> {
    using LpgValues::LpgValues;
};
class LPG_double : public LpgValues<double, LPG_DOUBLE> {
    using LpgValues::LpgValues;
};
class LPG_string : public LpgValues<std::string, LPG_STRING> {
    using LpgValues::LpgValues;
};
class LPG_oi : public LpgValues<long, LPG_OI> {
public:
    using LpgValues::LpgValues;
    void setD(long id) { set(id); }
};

// The arguments of one call and its return slot.
class LPG_stack {
public:
    void push(std::unique_ptr<LPG_arg> arg) { args_.push_back(std::move(arg)); }
    int argCount() const { return static_cast<int>(args_.size()); }
    // The arguments in order (argCount of them).
    LPG_arg* const* argList();
    // Checks the arguments against a signature ("N,S", "S-1,S-1", "N+256,...",
    // "*"): 0, or the argument error it reported through err.
    int argCheck(const char* signature);
    void err(int number) { error_ = number; }
    int error() const { return error_; }
    void returnValue(std::unique_ptr<LPG_arg> value) { result_ = std::move(value); }
    void returnIntValue(int value) { result_ = std::make_unique<LPG_int>(value); }
    LPG_arg* result() const { return result_.get(); }

private:
    std::vector<std::unique_ptr<LPG_arg>> args_;
    std::vector<LPG_arg*> list_;
    std::unique_ptr<LPG_arg> result_;
    int error_ = 0;
};

using LpgFunction = int (*)(LPG_stack*);

// Registers a script function of the core under name and number; *status
// becomes 0, or 1 for a bad name or null function, 2 when the name or the
// number is taken.
void incrfuCpp(const char* name, LpgFunction fn, int number, int* status);
// Registers a plug-in's script function (kind 2) owned by module: 0, or the
// codes of incrfuCpp.
int inplugins(LpgFunction fn, const char* name, int kind, const void* module);
// Removes every script function of module: 0, or 1 when it had none.
int inplugdel(const void* module);
// The function registered under name, or null; the count of registered
// functions; and their numbers in registration order (0 for plug-ins').
LpgFunction in_function_find(const char* name);
int in_function_count();
std::vector<int> in_function_numbers();
// Calls the function registered under name; -1 when there is none.
int in_function_call(const char* name, LPG_stack& stack);
// Forgets every registered function (test fixtures).
void in_function_reset();

// ---- interpreter start and executed texts ---------------------------------------

// Starts the interpreter with the version text; 0 (a second start answers 0
// and changes nothing).
int in_init(const char* version, int a, int b);
// The version text of the start, "" before it.
const char* in_version();
// The texts handed to in_xstri, oldest first (the interpreter proper is not
// built: they are kept, not run).
const std::vector<std::string>& in_xstri_log();
// Runs a text as typed input; kept the same way (in_xistr_log).
int in_xistr(const char* text);
const std::vector<std::string>& in_xistr_log();
// Empties both logs.
void in_xstri_log_clear();
