// Message catalogues of the I/O window.
//
// File format (UTF-8 text, one item per line):
//
//   # a comment (also any blank line)
//   group _YR_ALL_ 0
//   510 Select an entity
//   1097 \aInput not valid here
//
// "group NAME BASE" opens a group: NAME is 1 to 63 characters of letters,
// digits and '_', BASE a decimal number from 0 to 2147483647. The lines that
// follow are messages of that group: a decimal index (0 to 999999), one blank
// and the text up to the end of the line. In texts, "\n", "\t", "\a" and
// "\\" stand for a line end, a tab, the bell and a backslash. A message's
// absolute code is its group's base plus its index (the error codes of the
// system are absolute codes). A group may appear again, in the same file or
// a later one, with the same base; its messages are then added.
//
// A file is taken whole or not at all. Errors: 101 the file cannot be read;
// 54001 a line longer than 4096 bytes; 54002 a malformed group line or an
// unknown directive; 54003 a message before any group; 54004 a malformed or
// out-of-range index, or a code beyond 2147483647; 54005 an index given twice
// in a group; 54006 an unknown escape; 54007 a group given again with another
// base. The line of the error is reported through io_que_int(0, 6).

#include "baselib/baselib.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

void baselibSetCatalogueLine(int line);

namespace {

struct Group {
    long long base = 0;
    std::map<int, std::string> texts;
};

using Catalogue = std::map<std::string, Group>;

Catalogue& loaded()
{
    static Catalogue c;
    return c;
}

bool validName(const std::string& s)
{
    if (s.empty() || s.size() > 63)
        return false;
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '_')
            return false;
    return true;
}

bool parseNumber(const std::string& s, long long max, long long& out)
{
    if (s.empty() || s.size() > 10)
        return false;
    for (unsigned char c : s)
        if (!std::isdigit(c))
            return false;
    out = std::strtoll(s.c_str(), nullptr, 10);
    return out <= max;
}

int unescape(const std::string& in, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out.push_back(in[i]);
            continue;
        }
        if (++i >= in.size())
            return 54006;
        switch (in[i]) {
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'a': out.push_back('\a'); break;
        case '\\': out.push_back('\\'); break;
        default: return 54006;
        }
    }
    return 0;
}

int parse(std::istream& in, Catalogue& cat, int& lineNo)
{
    std::string line;
    Group* current = nullptr;
    lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.size() > 4096)
            return 54001;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::size_t p = 0;
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
            ++p;
        if (p == line.size() || line[p] == '#')
            continue;
        if (std::isdigit(static_cast<unsigned char>(line[p]))) {
            if (!current)
                return 54003;
            std::size_t e = p;
            while (e < line.size() && std::isdigit(static_cast<unsigned char>(line[e])))
                ++e;
            long long index = 0;
            if (!parseNumber(line.substr(p, e - p), 999999, index))
                return 54004;
            if (current->base + index > INT_MAX)
                return 54004;
            std::string raw;
            if (e < line.size()) {
                if (line[e] != ' ' && line[e] != '\t')
                    return 54004;
                raw = line.substr(e + 1);
            }
            std::string text;
            if (int r = unescape(raw, text))
                return r;
            if (!current->texts.emplace(static_cast<int>(index), text).second)
                return 54005;
            continue;
        }
        // "group NAME BASE"
        std::string words[4];
        int n = 0;
        std::size_t q = p;
        while (q < line.size() && n < 4) {
            while (q < line.size() && (line[q] == ' ' || line[q] == '\t'))
                ++q;
            if (q >= line.size())
                break;
            std::size_t e = q;
            while (e < line.size() && line[e] != ' ' && line[e] != '\t')
                ++e;
            words[n++] = line.substr(q, e - q);
            q = e;
        }
        long long base = 0;
        if (n != 3 || words[0] != "group" || !validName(words[1]) || !parseNumber(words[2], INT_MAX, base))
            return 54002;
        auto [it, fresh] = cat.try_emplace(words[1]);
        if (!fresh && it->second.base != base)
            return 54007;
        it->second.base = base;
        current = &it->second;
    }
    return 0;
}

} // namespace

int io_load_file(const char* path, int mode)
{
    baselibSetCatalogueLine(0);
    if (!path)
        return 101;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 101;
    Catalogue cat = mode == 1 ? Catalogue{} : loaded();
    int line = 0;
    const int r = parse(in, cat, line);
    if (r != 0) {
        baselibSetCatalogueLine(line);
        return r;
    }
    loaded() = std::move(cat);
    return 0;
}

const char* io_msg_text(const char* group, int number)
{
    if (!group)
        return nullptr;
    auto g = loaded().find(group);
    if (g == loaded().end())
        return nullptr;
    auto t = g->second.texts.find(number);
    return t == g->second.texts.end() ? nullptr : t->second.c_str();
}

const char* io_msg_code(int code)
{
    for (const auto& [name, g] : loaded()) {
        if (code < g.base)
            continue;
        auto t = g.texts.find(static_cast<int>(code - g.base));
        if (t != g.texts.end())
            return t->second.c_str();
    }
    return nullptr;
}

int io_msg_group_base(const char* group)
{
    if (!group)
        return -1;
    auto g = loaded().find(group);
    return g == loaded().end() ? -1 : static_cast<int>(g->second.base);
}
