// The command table.
//
// Command file format (UTF-8 text), one command per line:
//
//   # NAME      CODE       TABLE  FLAGS
//   STOP        0x000001   1      0x800000
//   YES         0          2      0
//
// Blank lines and lines beginning with '#' are ignored. The four fields are
// separated by blanks or tabs:
//   NAME   1 to 111 characters of letters, digits and "_.:$-"; names compare
//          without regard to case and must be unique within their table;
//   CODE   the 32-bit command code, decimal or hexadecimal with "0x"; its
//          low byte selects the command loop's handler;
//   TABLE  1 for commands, 2 for sub-commands (1 to 999);
//   FLAGS  a 32-bit word, decimal or "0x" hexadecimal (0x800000: the
//          command is not remembered as the last command).
// Each command gets a key (its position in the whole table, from 1) and a
// number (its position within its table, from 1).
//
// A file is read whole or not at all. Errors: 101 the file cannot be read;
// 55001 a line longer than 4096 bytes; 55002 a line without exactly four
// fields; 55003 a malformed name; 55004 a malformed or out-of-range number;
// 55005 a name given twice in one table; 55006 more commands than the
// capacity given to cmd_init. The line of the error is kept for
// cmd_que_line.

#include "baselib/baselib.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <strings.h>
#include <vector>

namespace {

struct Command {
    std::string name;
    std::int32_t code = 0;
    std::int32_t table = 0;
    std::int32_t number = 0;
    std::uint32_t flags = 0;
    CmdRtcHandler handler = nullptr; // run-time commands only
    const void* module = nullptr;    // the plug-in module that added it
};

struct Table {
    std::vector<Command> commands; // index + 1 is the key
    int capacity = 256;
    int errorLine = 0;
};

Table& commandTable()
{
    static Table t;
    return t;
}

bool validName(const std::string& s)
{
    if (s.empty() || s.size() > CMD_NAME_MAX)
        return false;
    for (unsigned char c : s)
        if (!std::isalnum(c) && !std::strchr("_.:$-", c))
            return false;
    return true;
}

bool parseWord(const std::string& s, unsigned long long max, unsigned long long& out)
{
    if (s.empty() || s[0] == '-' || s[0] == '+')
        return false;
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    const std::string digits = hex ? s.substr(2) : s;
    if (digits.empty() || digits.size() > 10)
        return false;
    for (unsigned char c : digits)
        if (hex ? !std::isxdigit(c) : !std::isdigit(c))
            return false;
    errno = 0;
    out = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
    return errno == 0 && out <= max;
}

int tableCount(const std::vector<Command>& all, int table)
{
    int n = 0;
    for (const auto& c : all)
        if (c.table == table)
            ++n;
    return n;
}

const Command* byName(const std::vector<Command>& all, const std::string& name, int table)
{
    for (const auto& c : all)
        if ((table == 0 || c.table == table) && strcasecmp(c.name.c_str(), name.c_str()) == 0)
            return &c;
    return nullptr;
}

int parse(std::istream& in, std::vector<Command>& all, int capacity, int& lineNo)
{
    std::string line;
    lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.size() > 4096)
            return 55001;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> f;
        std::size_t p = 0;
        while (p < line.size()) {
            while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
                ++p;
            if (p >= line.size())
                break;
            std::size_t e = p;
            while (e < line.size() && line[e] != ' ' && line[e] != '\t')
                ++e;
            f.push_back(line.substr(p, e - p));
            p = e;
        }
        if (f.empty() || f[0][0] == '#')
            continue;
        if (f.size() != 4)
            return 55002;
        if (!validName(f[0]))
            return 55003;
        unsigned long long code = 0, table = 0, flags = 0;
        if (!parseWord(f[1], 0xffffffffull, code) || !parseWord(f[2], 999, table) || table == 0 ||
            !parseWord(f[3], 0xffffffffull, flags))
            return 55004;
        if (byName(all, f[0], static_cast<int>(table)))
            return 55005;
        if (static_cast<int>(all.size()) >= capacity)
            return 55006;
        Command c;
        c.name = f[0];
        c.code = static_cast<std::int32_t>(static_cast<std::uint32_t>(code));
        c.table = static_cast<std::int32_t>(table);
        c.number = tableCount(all, c.table) + 1;
        c.flags = static_cast<std::uint32_t>(flags);
        all.push_back(std::move(c));
    }
    return 0;
}

} // namespace

int cmd_init(int capacity)
{
    Table& t = commandTable();
    t.commands.clear();
    t.capacity = capacity > 0 ? capacity : 256;
    t.errorLine = 0;
    return 0;
}

int cmd_read(const char* path)
{
    Table& t = commandTable();
    t.errorLine = 0;
    if (!path)
        return 101;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 101;
    std::vector<Command> all = t.commands;
    int line = 0;
    const int r = parse(in, all, t.capacity, line);
    if (r != 0) {
        t.errorLine = line;
        return r;
    }
    t.commands = std::move(all);
    return 0;
}

int cmd_que_line()
{
    return commandTable().errorLine;
}

int cmd_get(int mode, int key, int number, int table, CmdRecord* record, int* error)
{
    int dummy = 0;
    int& err = error ? *error : dummy;
    if (mode != 8 || !record) {
        err = 2;
        return err;
    }
    const auto& all = commandTable().commands;
    if (key < 1 || key > static_cast<int>(all.size())) {
        err = 1;
        return err;
    }
    const Command& c = all[static_cast<std::size_t>(key - 1)];
    if ((number != 0 && number != c.number) || (table != 0 && table != c.table)) {
        err = 1;
        return err;
    }
    record->code = c.code;
    record->table = c.table;
    record->number = c.number;
    record->flags = c.flags;
    const std::size_t n = std::min(c.name.size(), CMD_NAME_MAX);
    std::memcpy(record->name, c.name.data(), n);
    record->name[n] = '\0';
    err = 0;
    return 0;
}

int cmd_find(const char* name, int* key, int* number, int* table, int* code)
{
    if (!name)
        return 1;
    const auto& all = commandTable().commands;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (strcasecmp(all[i].name.c_str(), name) != 0)
            continue;
        if (key)
            *key = static_cast<int>(i + 1);
        if (number)
            *number = all[i].number;
        if (table)
            *table = all[i].table;
        if (code)
            *code = all[i].code;
        return 0;
    }
    return 1;
}

int cmd_rtc_put(const char* name, int code, CmdRtcHandler handler)
{
    if (!name || !validName(name))
        return -1;
    auto& all = commandTable().commands;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].table == CMD_TABLE_RUNTIME && strcasecmp(all[i].name.c_str(), name) == 0) {
            all[i].code = code;
            all[i].handler = handler;
            return static_cast<int>(i + 1);
        }
    }
    Command c;
    c.name = name;
    c.code = code;
    c.table = CMD_TABLE_RUNTIME;
    c.number = tableCount(all, CMD_TABLE_RUNTIME) + 1;
    c.handler = handler;
    all.push_back(std::move(c));
    return static_cast<int>(all.size());
}

int cmd_rtc_get(int key, int, int, int, CmdRtcHandler* out, int, int)
{
    if (out)
        *out = nullptr;
    const auto& all = commandTable().commands;
    if (key < 1 || key > static_cast<int>(all.size()))
        return 1;
    const Command& c = all[static_cast<std::size_t>(key - 1)];
    if (c.table != CMD_TABLE_RUNTIME)
        return 1;
    if (out)
        *out = c.handler;
    return c.handler ? 0 : 1;
}

int cmd_abgr(int, int, int, int* error)
{
    if (error)
        *error = 0;
    return 0;
}

int cmd_abgr_nam(int, const char*, int* result)
{
    if (result)
        *result = 0;
    return 0;
}

int cmd_getcheck()
{
    return static_cast<int>(commandTable().commands.size());
}

int cmd_rtc_add(const char* name, int kind, unsigned flags, CmdRtcHandler fn, const void* module)
{
    if (!name || !validName(name) || !fn || kind != 1)
        return 1;
    if (cmd_rtc_byname(name) != 0)
        return 2;
    const int key = cmd_rtc_put(name, 0, fn);
    if (key <= 0)
        return 1;
    Command& c = commandTable().commands[static_cast<std::size_t>(key - 1)];
    c.flags = flags;
    c.module = module;
    return 0;
}

int cmd_rtc_byhandle(const void* module, int* keys, int capacity)
{
    int n = 0;
    const auto& all = commandTable().commands;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].table != CMD_TABLE_RUNTIME || !module || all[i].module != module)
            continue;
        if (keys && n < capacity)
            keys[n] = static_cast<int>(i + 1);
        ++n;
    }
    return n;
}

int cmd_rtc_byname(const char* name)
{
    if (!name)
        return 0;
    const auto& all = commandTable().commands;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].table == CMD_TABLE_RUNTIME && strcasecmp(all[i].name.c_str(), name) == 0)
            return static_cast<int>(i + 1);
    return 0;
}

int cmd_rtc_delete(int key)
{
    auto& all = commandTable().commands;
    if (key < 1 || key > static_cast<int>(all.size()))
        return 1;
    Command& c = all[static_cast<std::size_t>(key - 1)];
    if (c.table != CMD_TABLE_RUNTIME || c.name.empty())
        return 1;
    // The slot stays so that the keys of the other commands do not move.
    c = Command{};
    return 0;
}
