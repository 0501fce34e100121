#include "scriptlib/scriptlib.h"

#include "rasterlib/rasterlib.h"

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

int in_xstri(const char* text)
{
    return text ? IN_NOT_AVAILABLE : -1;
}
