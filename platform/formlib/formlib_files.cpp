#include "formlib/formlib_files.h"

#include "formlib/formlib.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int ui_select(int start, int mode, const char* query, int* error)
{
    int dummy = 0;
    int& err = error ? *error : dummy;
    if (!query || (mode != 4 && mode != 5) || ui_state(start) < 0) {
        err = -1;
        return 0;
    }
    std::string q(query);
    const std::size_t eq = q.find('=');
    if (eq != std::string::npos && q.size() >= eq + 3 && q[eq + 1] == '\'' && q.back() == '\'')
        q = q.substr(0, eq + 1) + q.substr(eq + 2, q.size() - eq - 3);
    if (q.rfind("NAME=", 0) == 0)
        q.erase(1, 3); // "NAME" is the long name of the name attribute "N"
    const int s = ui_select(0x8004, start, q.c_str());
    const std::vector<int> found = ui_expandall(s);
    if (s)
        ui_act(s);
    err = found.empty() ? 1 : 0;
    return found.empty() ? 0 : found.front();
}

int ui_load(int, const char* path, const char*, int* error)
{
    int dummy = 0;
    int& err = error ? *error : dummy;
    err = 1;
    if (!path)
        return 0;
    std::ifstream in(path);
    if (!in)
        return 0;
    struct Line {
        int depth;
        std::string name, type;
        std::vector<std::pair<std::string, std::string>> attrs;
    };
    std::vector<Line> lines;
    std::string text;
    while (std::getline(in, text)) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        std::size_t blanks = text.find_first_not_of(' ');
        if (blanks == std::string::npos || text[blanks] == ';')
            continue;
        Line l;
        l.depth = int(blanks / 2);
        std::istringstream words(text.substr(blanks));
        words >> l.name >> l.type;
        std::string w;
        while (words >> w) {
            const std::size_t eq = w.find('=');
            if (eq != std::string::npos && eq > 0)
                l.attrs.emplace_back(w.substr(0, eq), w.substr(eq + 1));
        }
        if (l.type.empty() || (lines.empty() ? l.depth != 0 : l.depth > lines.back().depth + 1))
            return 0; // a damaged file loads nothing
        lines.push_back(std::move(l));
    }
    int tops = 0;
    for (const Line& l : lines)
        tops += l.depth == 0;
    if (tops == 0)
        return 0;
    int root = 0;
    if (tops > 1) {
        std::string stem(path);
        const std::size_t slash = stem.find_last_of("/\\");
        if (slash != std::string::npos)
            stem = stem.substr(slash + 1);
        root = ui_create(0, stem.c_str(), "FILE");
    }
    std::vector<int> parents; // the last object made at each depth
    int first = 0;
    for (const Line& l : lines) {
        parents.resize(std::size_t(l.depth));
        const int parent = l.depth == 0 ? root : parents.back();
        const int obj = ui_create(parent, l.name.c_str(), l.type.c_str());
        for (const auto& [k, v] : l.attrs)
            ui_stset(k.c_str(), v.c_str(), obj);
        parents.push_back(obj);
        if (!first)
            first = obj;
    }
    const int top = tops > 1 ? root : first;
    ui_intset1("#", tops, top);
    err = 0;
    return top;
}
