#include "scriptlib/scriptlib.h"

#include "rasterlib/rasterlib.h"
#include "win32/standin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>

namespace {

struct State {
    std::map<std::string, ScriptlibCallback> callbacks;
    std::map<int, int> params;
    std::string line;
    std::size_t pos = 0;
};

State& state()
{
    static State s;
    return s;
}

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ';' || c == '\r' || c == '\n';
}

// Makes sure the current line has something left; false at the end of input.
bool fillLine()
{
    State& s = state();
    for (;;) {
        while (s.pos < s.line.size() && isSeparator(s.line[s.pos]))
            ++s.pos;
        if (s.pos < s.line.size())
            return true;
        std::string next;
        if (gr_ev_get_command(next)) {
            s.line = std::move(next);
            s.pos = 0;
            continue;
        }
        std::fflush(stdout);
        if (!std::getline(std::cin, next)) {
            std::cin.clear(); // keep reporting the end, but let a new stream start
            s.line.clear();
            s.pos = 0;
            return false;
        }
        s.line = std::move(next);
        s.pos = 0;
    }
}

} // namespace

int scriptlib_callback(const char* name, ScriptlibCallback fn)
{
    if (!name || !*name || !fn || std::strlen(name) > 63)
        return -1;
    state().callbacks[name] = fn;
    return 0;
}

ScriptlibCallback scriptlib_callback_find(const char* name)
{
    if (!name)
        return nullptr;
    auto it = state().callbacks.find(name);
    return it == state().callbacks.end() ? nullptr : it->second;
}

int in_pars(InToken* token)
{
    if (!token)
        return IN_END;
    token->kind = IN_END;
    token->value = 0;
    token->text[0] = '\0';
    token->length = 0;
    if (!fillLine())
        return IN_END;
    State& s = state();
    std::string text;
    int kind = IN_WORD;
    const char q = s.line[s.pos];
    if (q == '\'' || q == '"') {
        kind = IN_TEXT;
        const std::size_t end = s.line.find(q, s.pos + 1);
        const std::size_t stop = end == std::string::npos ? s.line.size() : end;
        text = s.line.substr(s.pos + 1, stop - s.pos - 1);
        s.pos = end == std::string::npos ? s.line.size() : end + 1;
    } else {
        const std::size_t start = s.pos;
        while (s.pos < s.line.size() && !isSeparator(s.line[s.pos]))
            ++s.pos;
        text = s.line.substr(start, s.pos - start);
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (end && *end == '\0' && !text.empty()) {
            kind = IN_NUMBER;
            token->value = v;
        }
    }
    if (text.size() > IN_TOKEN_MAX)
        text.resize(IN_TOKEN_MAX);
    std::memcpy(token->text, text.data(), text.size());
    token->text[text.size()] = '\0';
    token->length = static_cast<int>(text.size());
    token->kind = kind;
    return kind;
}

void in_flush_line()
{
    state().line.clear();
    state().pos = 0;
}

bool in_line_pending()
{
    State& s = state();
    std::size_t p = s.pos;
    while (p < s.line.size() && isSeparator(s.line[p]))
        ++p;
    return p < s.line.size();
}

int in_ipar(int key)
{
    auto it = state().params.find(key);
    return it == state().params.end() ? 0 : it->second;
}

int in_sipar(int key, int value)
{
    state().params[key] = value;
    return 0;
}

namespace {
std::vector<std::string>& xstriLog()
{
    static std::vector<std::string> log;
    return log;
}
std::string gVersion;

std::vector<std::string>& xistrLog()
{
    static std::vector<std::string> log;
    return log;
}

// Texts to run are kept: the interpreter proper is not built.
int keepText(const char* operation, std::vector<std::string>& log, const char* text)
{
    if (!text)
        return -1;
    kvStandinTrace("scriptlib", operation, text);
    log.push_back(text);
    return IN_NOT_AVAILABLE;
}
} // namespace

int in_xstri(const char* text)
{
    return keepText("in_xstri", xstriLog(), text);
}

const std::vector<std::string>& in_xstri_log()
{
    return xstriLog();
}

int in_xistr(const char* text)
{
    return keepText("in_xistr", xistrLog(), text);
}

const std::vector<std::string>& in_xistr_log()
{
    return xistrLog();
}

void in_xstri_log_clear()
{
    xstriLog().clear();
    xistrLog().clear();
}

int in_init(const char* version, int, int)
{
    kvStandinTrace("scriptlib", "in_init", version ? version : "");
    if (gVersion.empty() && version)
        gVersion = version;
    return 0;
}

const char* in_version()
{
    return gVersion.c_str();
}

// ---- script functions ---------------------------------------------------------

LPG_int* LPG_arg::intCast()
{
    return type() == LPG_INT ? static_cast<LPG_int*>(this) : nullptr;
}
LPG_double* LPG_arg::doubleCast()
{
    return type() == LPG_DOUBLE ? static_cast<LPG_double*>(this) : nullptr;
}
LPG_string* LPG_arg::stringCast()
{
    return type() == LPG_STRING ? static_cast<LPG_string*>(this) : nullptr;
}
LPG_oi* LPG_arg::oiCast()
{
    return type() == LPG_OI ? static_cast<LPG_oi*>(this) : nullptr;
}

LPG_arg* const* LPG_stack::argList()
{
    list_.clear();
    for (auto& a : args_)
        list_.push_back(a.get());
    return list_.data();
}

int LPG_stack::argCheck(const char* signature)
{
    // Argument error 30: wrong kind; 31: wrong count.
    std::vector<std::string> items;
    std::string sig = signature ? signature : "";
    std::size_t start = 0;
    while (start <= sig.size() && !sig.empty()) {
        const std::size_t comma = sig.find(',', start);
        items.push_back(sig.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    bool more = false;
    if (!items.empty() && items.back() == "...") {
        more = true;
        items.pop_back();
    }
    if (argCount() < static_cast<int>(items.size()) || (!more && argCount() > static_cast<int>(items.size()))) {
        err(31);
        return 31;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const char kind = items[i].empty() ? '*' : items[i][0];
        const int t = args_[i]->type();
        const bool ok = kind == '*' || (kind == 'N' && (t == LPG_INT || t == LPG_DOUBLE)) ||
                        (kind == 'S' && t == LPG_STRING) || (kind == 'O' && t == LPG_OI);
        if (!ok) {
            err(30);
            return 30;
        }
    }
    return 0;
}

namespace {

struct ScriptFunction {
    std::string name;
    LpgFunction fn = nullptr;
    int number = 0;
    const void* module = nullptr;
};

std::vector<ScriptFunction>& functions()
{
    static std::vector<ScriptFunction> all;
    return all;
}

const ScriptFunction* findFunction(const char* name)
{
    for (const auto& f : functions())
        if (f.name == name)
            return &f;
    return nullptr;
}

int addFunction(const char* name, LpgFunction fn, int number, const void* module)
{
    if (!name || !*name || std::strlen(name) > 63 || !fn)
        return 1;
    if (findFunction(name))
        return 2;
    if (number != 0)
        for (const auto& f : functions())
            if (f.number == number)
                return 2;
    functions().push_back({name, fn, number, module});
    return 0;
}

} // namespace

void incrfuCpp(const char* name, LpgFunction fn, int number, int* status)
{
    const int st = addFunction(name, fn, number, nullptr);
    if (status)
        *status = st;
}

int inplugins(LpgFunction fn, const char* name, int kind, const void* module)
{
    if (kind != 2 || !module)
        return 1;
    return addFunction(name, fn, 0, module);
}

int inplugdel(const void* module)
{
    auto& all = functions();
    const auto before = all.size();
    std::erase_if(all, [&](const ScriptFunction& f) { return module && f.module == module; });
    return all.size() == before ? 1 : 0;
}

LpgFunction in_function_find(const char* name)
{
    const ScriptFunction* f = name ? findFunction(name) : nullptr;
    return f ? f->fn : nullptr;
}

int in_function_count()
{
    return static_cast<int>(functions().size());
}

std::vector<int> in_function_numbers()
{
    std::vector<int> out;
    for (const auto& f : functions())
        out.push_back(f.number);
    return out;
}

int in_function_call(const char* name, LPG_stack& stack)
{
    const LpgFunction fn = in_function_find(name);
    return fn ? fn(&stack) : -1;
}

void in_function_reset()
{
    functions().clear();
}
