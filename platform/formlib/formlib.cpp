#include "formlib/formlib.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

struct FormObject {
    int parent = 0;
    bool on = true;
    int writes = 0;
    std::map<std::string, std::string> attrs;
};

struct Forms {
    std::map<int, FormObject> objects;
    std::map<int, std::vector<int>> selections;
    int nextHandle = 2;
    int nextSelection = 1;
    int mainWindow = 1;
    int activeMdi = 0;
    Forms() { objects[1].attrs["T"] = "APPLICATION"; }
};

Forms& forms()
{
    static Forms f;
    return f;
}

FormObject* find(int obj)
{
    auto it = forms().objects.find(obj);
    return it == forms().objects.end() ? nullptr : &it->second;
}

int setText(const char* name, const std::string& text, int obj)
{
    FormObject* o = find(obj);
    if (!name || !*name || !o)
        return -1;
    o->attrs[name] = text;
    ++o->writes;
    return 0;
}

const std::string* getText(const char* name, int obj)
{
    FormObject* o = find(obj);
    if (!name || !o)
        return nullptr;
    auto it = o->attrs.find(name);
    return it == o->attrs.end() ? nullptr : &it->second;
}

bool below(int obj, int root)
{
    for (FormObject* o = find(obj); o && o->parent; o = find(o->parent))
        if (o->parent == root)
            return true;
    return false;
}

// A pattern of the form '@text@' (quotes optional; '@' stands for any run of
// characters) against a value.
bool likeMatch(const std::string& pattern, const std::string& value)
{
    std::string p = pattern;
    if (p.size() >= 2 && p.front() == '\'' && p.back() == '\'')
        p = p.substr(1, p.size() - 2);
    if (p == "@")
        return !value.empty();
    const bool front = !p.empty() && p.front() == '@';
    const bool back = p.size() > 1 && p.back() == '@';
    std::string core = p.substr(front ? 1 : 0, p.size() - (front ? 1 : 0) - (back ? 1 : 0));
    if (front && back)
        return value.find(core) != std::string::npos;
    if (front)
        return value.size() >= core.size() && value.compare(value.size() - core.size(), core.size(), core) == 0;
    if (back)
        return value.compare(0, core.size(), core) == 0;
    return value == core;
}

bool matches(int obj, const FormObject& o, const std::string& query)
{
    const std::size_t like = query.find("%=");
    const std::size_t eq = query.find('=');
    if (eq == std::string::npos)
        return false;
    const std::size_t cut = like != std::string::npos && like < eq ? like : eq;
    const std::string attr = query.substr(0, cut);
    const std::string value = query.substr(cut == like ? like + 2 : eq + 1);
    if (attr == "S")
        return (value == "1") == o.on;
    const std::string* have = getText(attr.c_str(), obj);
    const std::string text = have ? *have : std::string();
    if (cut == like)
        return likeMatch(value, text);
    return text == value;
}

} // namespace

int ui_intset1(const char* name, int value, int obj)
{
    return setText(name, std::to_string(value), obj);
}

int ui_intget1(const char* name, int obj, int* value)
{
    if (value)
        *value = 0;
    const std::string* t = getText(name, obj);
    if (!t || t->empty())
        return 1;
    char* end = nullptr;
    const long v = std::strtol(t->c_str(), &end, 10);
    if (*end)
        return 1;
    if (value)
        *value = int(v);
    return 0;
}

int ui_dblset(const char* name, double value, int obj)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return setText(name, text, obj);
}

int ui_dblget(const char* name, int obj, double* value)
{
    if (value)
        *value = 0.0;
    const std::string* t = getText(name, obj);
    if (!t || t->empty())
        return 1;
    char* end = nullptr;
    const double v = std::strtod(t->c_str(), &end);
    if (*end)
        return 1;
    if (value)
        *value = v;
    return 0;
}

int ui_stset(const char* name, const char* text, int obj)
{
    return setText(name, text ? text : "", obj);
}

int ui_stget(const char* name, int obj, int length, char* buffer)
{
    if (!buffer || length <= 0 || !find(obj) || !name)
        return -1;
    buffer[0] = '\0';
    const std::string* t = getText(name, obj);
    if (!t)
        return 1;
    const std::size_t n = std::min<std::size_t>(t->size(), std::size_t(length - 1));
    std::memcpy(buffer, t->data(), n);
    buffer[n] = '\0';
    return 0;
}

int ui_oicall(int obj, const char* command, const char* argument)
{
    if (!command)
        return -1;
    if (std::strcmp(command, "GETACTIVEMDI") == 0)
        return forms().activeMdi;
    FormObject* o = find(obj);
    if (!o)
        return -1;
    if (std::strcmp(command, "S") == 0) {
        if (argument && std::strcmp(argument, "ON") == 0)
            o->on = true;
        else if (argument && std::strcmp(argument, "OFF") == 0)
            o->on = false;
        else
            return -1;
        ++o->writes;
        return 0;
    }
    return -1;
}

int ui_select(int mode, int root, const char* query)
{
    if (!query)
        return 0;
    Forms& f = forms();
    std::vector<int> found;
    for (const auto& [h, o] : f.objects) {
        bool inScope = false;
        if (mode == 0x8002)
            inScope = below(h, f.mainWindow);
        else if (mode == 0x8003)
            inScope = h != 1;
        else if (mode == 0x8004)
            inScope = below(h, root);
        if (inScope && matches(h, o, query))
            found.push_back(h);
    }
    if (found.empty())
        return 0;
    const int s = f.nextSelection++;
    f.selections[s] = std::move(found);
    return s;
}

std::vector<int> ui_expandall(int selection)
{
    auto it = forms().selections.find(selection);
    return it == forms().selections.end() ? std::vector<int>{} : it->second;
}

std::vector<std::string> ui_gengetall(int selection, const char* name)
{
    std::vector<std::string> out;
    for (int h : ui_expandall(selection)) {
        const std::string* t = getText(name, h);
        out.push_back(t ? *t : std::string());
    }
    return out;
}

int ui_act(int selection)
{
    return forms().selections.erase(selection) ? 0 : -1;
}

int ui_create(int parent, const char* name, const char* type)
{
    Forms& f = forms();
    if (parent == 0)
        parent = 1;
    if (!find(parent))
        return 0;
    const int h = f.nextHandle++;
    FormObject& o = f.objects[h];
    o.parent = parent;
    if (name)
        o.attrs["N"] = name;
    if (type)
        o.attrs["T"] = type;
    return h;
}

void ui_destroy(int obj)
{
    if (obj == 1)
        return;
    Forms& f = forms();
    std::vector<int> gone;
    for (const auto& [h, o] : f.objects)
        if (h == obj || below(h, obj))
            gone.push_back(h);
    for (int h : gone)
        f.objects.erase(h);
    if (!find(f.mainWindow))
        f.mainWindow = 1;
    if (!find(f.activeMdi))
        f.activeMdi = 0;
}

void ui_set_main(int obj)
{
    forms().mainWindow = obj && find(obj) ? obj : 1;
}

void ui_set_active_mdi(int obj)
{
    forms().activeMdi = obj;
}

int ui_state(int obj)
{
    const FormObject* o = find(obj);
    return o ? (o->on ? 1 : 0) : -1;
}

int ui_write_count(int obj)
{
    const FormObject* o = find(obj);
    return o ? o->writes : 0;
}

void ui_reset()
{
    forms() = Forms();
}
