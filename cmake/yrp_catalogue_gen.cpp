// Build-time generator of the parameter tables.
//
//   yrp_catalogue_gen <catalogue> <output.cpp>
//
// Reads the catalogue (see the header of root/files/parameters.cat), checks
// it and writes the C++ definition arrays declared in
// model/params/yrp_catalogue.h. Any fault in the catalogue is reported with
// its line number and fails the build: a table of the wrong size, a missing,
// repeated or out-of-order index, a wrong named/free count, a name that
// repeats anywhere in the catalogue, a free row whose name starts with an
// upper-case letter or is not all zero with flags 0x3, a named row whose name
// starts with a lower-case letter, or an initial value or default that its
// own row's range policy would refuse or change.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Expected {
    int module;
    const char* type;
    int rows;
    int named; // -1: taken from the table header only
    const char* layout;
};

// The sizes every part of the system relies on: codes are table positions.
const Expected kExpected[] = {
    {0, "int", 2150, 1976, "single"}, {0, "real", 560, 453, "single"}, {0, "text", 210, 182, "single"},
    {1, "int", 400, -1, "single"},    {1, "real", 150, -1, "single"},  {1, "text", 120, -1, "single"},
    {2, "int", 289, -1, "single"},    {2, "real", 65, -1, "single"},   {2, "text", 53, -1, "single"},
    {3, "int", 5, -1, "pair"},        {3, "real", 100, -1, "pair"},    {3, "text", 2, -1, "pair"},
    {4, "int", 40, -1, "single"},     {4, "real", 10, -1, "single"},   {4, "text", 8, -1, "single"},
    {5, "int", 2, -1, "pair"},        {5, "real", 250, -1, "pair"},    {5, "text", 2, -1, "pair"},
};

struct Row {
    int line;
    std::string name;
    std::uint32_t flags = 0;
    std::vector<std::string> values; // numbers as written, texts decoded
};

struct Table {
    int line = 0;
    int module = 0;
    std::string type, layout;
    int rows = 0, named = 0, freeRows = 0;
    long long nextIndex = 0;
    std::vector<Row> body;
};

int gErrors = 0;
std::string gFile;

void error(int line, const std::string& text)
{
    std::cerr << gFile << ":" << line << ": error: " << text << "\n";
    ++gErrors;
}

// Splits a row into fields; quoted fields are decoded (\\ and \" escapes).
bool splitFields(const std::string& s, std::vector<std::string>& out, std::vector<bool>& quoted)
{
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        if (i >= s.size())
            break;
        if (s[i] == '"') {
            std::string v;
            ++i;
            bool closed = false;
            while (i < s.size()) {
                if (s[i] == '\\' && i + 1 < s.size()) {
                    v += s[i + 1];
                    i += 2;
                } else if (s[i] == '"') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    v += s[i++];
                }
            }
            if (!closed)
                return false;
            out.push_back(v);
            quoted.push_back(true);
        } else {
            std::size_t j = i;
            while (j < s.size() && s[j] != ' ' && s[j] != '\t')
                ++j;
            out.push_back(s.substr(i, j - i));
            quoted.push_back(false);
            i = j;
        }
    }
    return true;
}

bool parseInt(const std::string& s, long long& v)
{
    try {
        std::size_t n = 0;
        v = std::stoll(s, &n, 0);
        return n == s.size();
    } catch (...) {
        return false;
    }
}

bool parseReal(const std::string& s, double& v)
{
    try {
        std::size_t n = 0;
        v = std::stod(s, &n);
        return n == s.size() && std::isfinite(v);
    } catch (...) {
        return false;
    }
}

// Free row names: i/d/c + "pa" + digits (global tables) or i/d/c + module
// digit + "p" + three digits (module tables), in either case.
bool isFreeName(const std::string& n)
{
    auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
    auto digits = [&](std::size_t from, std::size_t count) {
        if (from >= n.size() || (count && n.size() - from != count))
            return false;
        for (std::size_t i = from; i < n.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(n[i])))
                return false;
        return true;
    };
    if (n.size() < 4)
        return false;
    const char t = lower(n[0]);
    if (t != 'i' && t != 'd' && t != 'c')
        return false;
    if (lower(n[1]) == 'p' && lower(n[2]) == 'a')
        return digits(3, 0);
    return n[1] >= '1' && n[1] <= '5' && lower(n[2]) == 'p' && digits(3, 3);
}

// Whether the range policy of flags would refuse or change v.
template <class T>
bool outsidePolicy(std::uint32_t flags, T v, T min, T max)
{
    if (!(flags & 0xf0))
        return false;
    if ((flags & 0x40) && v == T(0))
        return true;
    if ((flags & 0x80) && v < T(0))
        return true;
    if ((flags & 0x10) && v > max)
        return true;
    if ((flags & 0x20) && v < min)
        return true;
    return false;
}

std::string cString(const std::string& s)
{
    std::string r = "\"";
    for (unsigned char c : s) {
        if (c == '\\' || c == '"') {
            r += '\\';
            r += char(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            r += buf;
        } else {
            r += char(c);
        }
    }
    return r + "\"";
}

std::string cInt(long long v)
{
    if (v == -2147483648LL)
        return "(-2147483647 - 1)";
    return std::to_string(v);
}

std::string cReal(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    std::string s = buf;
    if (s.find_first_of(".en") == std::string::npos)
        s += ".0";
    return s;
}

// Writes the array of an integer or real table: initial, default, minimum,
// maximum and the inch pair (the metric pair again for single layouts).
template <class V, class Parse, class Format>
void emitNumbers(std::ostream& out, const char* type, const std::string& name, const Table& t, Parse parse,
                 Format format)
{
    out << "const " << type << " " << name << "[] = {\n";
    for (const Row& r : t.body) {
        V v[6];
        for (int k = 0; k < 4; ++k)
            parse(r.values[std::size_t(k)], v[k]);
        if (t.layout == "pair") {
            parse(r.values[4], v[4]);
            parse(r.values[5], v[5]);
        } else {
            v[4] = v[0];
            v[5] = v[1];
        }
        out << "    {\"" << r.name << "\", 0x" << std::hex << r.flags << std::dec << "u";
        for (V x : v)
            out << ", " << format(x);
        out << "},\n";
    }
}

void checkTable(Table& t, std::set<std::string>& allNames)
{
    const Expected* want = nullptr;
    for (const Expected& e : kExpected)
        if (e.module == t.module && t.type == e.type)
            want = &e;
    if (!want) {
        error(t.line, "unknown table: module " + std::to_string(t.module) + " " + t.type);
        return;
    }
    if (t.rows != want->rows)
        error(t.line, "table size " + std::to_string(t.rows) + ", expected " + std::to_string(want->rows));
    if (t.layout != want->layout)
        error(t.line, "layout " + t.layout + ", expected " + want->layout);
    if (t.named + t.freeRows != t.rows)
        error(t.line, "named and free rows do not add up to the table size");
    if (want->named >= 0 && t.named != want->named)
        error(t.line, "named rows " + std::to_string(t.named) + ", expected " + std::to_string(want->named));
    if (int(t.body.size()) != want->rows)
        error(t.line, "table lists " + std::to_string(t.body.size()) + " rows, expected " +
                          std::to_string(want->rows));

    const bool pair = t.layout == "pair";
    const std::size_t nValues = t.type == "text" ? (pair ? 4 : 2) : (pair ? 6 : 4);
    int named = 0, freeRows = 0;
    for (const Row& r : t.body) {
        if (r.values.size() != nValues) {
            error(r.line, "row has " + std::to_string(r.values.size()) + " values, expected " +
                              std::to_string(nValues));
            continue;
        }
        const bool freeRow = isFreeName(r.name);
        if (freeRow) {
            ++freeRows;
            if (!std::islower(static_cast<unsigned char>(r.name[0])))
                error(r.line, "free row name starts with an upper-case letter: " + r.name);
            if (r.flags != 0x3)
                error(r.line, "free row " + r.name + " must have flags 0x3");
        } else {
            ++named;
            if (std::islower(static_cast<unsigned char>(r.name[0])))
                error(r.line, "named row starts with a lower-case letter: " + r.name);
        }
        if (!allNames.insert(r.name).second)
            error(r.line, "name repeats: " + r.name);

        if (t.type == "text") {
            bool allEmpty = true;
            for (const std::string& v : r.values)
                allEmpty = allEmpty && v.empty();
            if (freeRow && !allEmpty)
                error(r.line, "free row " + r.name + " must have empty texts");
            for (const std::string& v : r.values) {
                if (v.size() > 4095)
                    error(r.line, "text longer than 4095 bytes");
                if ((r.flags & 0x40) && v.empty())
                    error(r.line, "empty text refused by the row's own flags: " + r.name);
            }
            continue;
        }
        // initial, default, minimum, maximum [, inch initial, inch default]
        std::vector<double> v(nValues);
        bool ok = true;
        for (std::size_t k = 0; k < nValues; ++k) {
            if (t.type == "int") {
                long long x = 0;
                if (!parseInt(r.values[k], x) || x < -2147483648LL || x > 2147483647LL) {
                    error(r.line, "not a 32-bit integer: " + r.values[k]);
                    ok = false;
                }
                v[k] = double(x);
            } else if (!parseReal(r.values[k], v[k])) {
                error(r.line, "not a finite real: " + r.values[k]);
                ok = false;
            }
        }
        if (!ok)
            continue;
        if (freeRow) {
            for (double x : v)
                if (x != 0)
                    error(r.line, "free row " + r.name + " must have all values 0");
        }
        if ((r.flags & 0x30) == 0x30 && v[2] > v[3])
            error(r.line, "minimum above maximum: " + r.name);
        const std::size_t checked[] = {0, 1, 4, 5};
        for (std::size_t k : checked) {
            if (k >= nValues)
                continue;
            if (outsidePolicy(r.flags, v[k], v[2], v[3]))
                error(r.line, std::string(k == 1 || k == 5 ? "default " : "initial value ") + r.values[k] +
                                  " lies outside the row's own policy: " + r.name);
        }
    }
    if (named != t.named || freeRows != t.freeRows)
        error(t.line, "rows list " + std::to_string(named) + " named and " + std::to_string(freeRows) +
                          " free rows, the header says " + std::to_string(t.named) + " and " +
                          std::to_string(t.freeRows));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: yrp_catalogue_gen <catalogue> <output.cpp>\n";
        return 2;
    }
    gFile = argv[1];
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << gFile << ": cannot open\n";
        return 1;
    }
    std::vector<Table> tables;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::vector<std::string> f;
        std::vector<bool> quoted;
        if (!splitFields(line, f, quoted)) {
            error(lineNo, "unterminated text");
            continue;
        }
        if (f[0] == "table") {
            long long m = 0, rows = 0, named = 0, freeRows = 0;
            if (f.size() != 7 || !parseInt(f[1], m) || !parseInt(f[3], rows) || !parseInt(f[4], named) ||
                !parseInt(f[5], freeRows) || (f[2] != "int" && f[2] != "real" && f[2] != "text") ||
                (f[6] != "single" && f[6] != "pair")) {
                error(lineNo, "bad table header");
                continue;
            }
            Table t;
            t.line = lineNo;
            t.module = int(m);
            t.type = f[2];
            t.rows = int(rows);
            t.named = int(named);
            t.freeRows = int(freeRows);
            t.layout = f[6];
            for (const Table& o : tables)
                if (o.module == t.module && o.type == t.type)
                    error(lineNo, "table repeats");
            tables.push_back(t);
            continue;
        }
        if (tables.empty()) {
            error(lineNo, "row before any table header");
            continue;
        }
        Table& t = tables.back();
        long long index = 0, flags = 0;
        if (f.size() < 3 || !parseInt(f[0], index) || !parseInt(f[2], flags) || flags < 0 ||
            flags > 0xffffffffLL) {
            error(lineNo, "bad row");
            continue;
        }
        if (index != t.nextIndex)
            error(lineNo, "index " + f[0] + " out of order, expected " + std::to_string(t.nextIndex));
        t.nextIndex = index + 1;
        if (f[1].empty() || quoted[1]) {
            error(lineNo, "bad name");
            continue;
        }
        Row r;
        r.line = lineNo;
        r.name = f[1];
        r.flags = std::uint32_t(flags);
        for (std::size_t k = 3; k < f.size(); ++k) {
            if (quoted[k] != (t.type == "text"))
                error(lineNo, t.type == "text" ? "texts must be quoted" : "numbers must not be quoted");
            r.values.push_back(f[k]);
        }
        t.body.push_back(r);
    }

    std::set<std::string> allNames;
    for (Table& t : tables)
        checkTable(t, allNames);
    for (const Expected& e : kExpected) {
        bool found = false;
        for (const Table& t : tables)
            found = found || (t.module == e.module && t.type == e.type);
        if (!found)
            error(lineNo, "missing table: module " + std::to_string(e.module) + " " + e.type);
    }
    if (gErrors) {
        std::cerr << gFile << ": " << gErrors << " error(s); no tables written\n";
        return 1;
    }

    std::ostringstream out;
    out << "// Generated from parameters.cat by yrp_catalogue_gen; do not edit.\n"
        << "#include \"model/params/yrp_catalogue.h\"\n\nnamespace {\n";
    std::map<std::string, std::string> arrays; // "m t" -> array name
    for (const Table& t : tables) {
        const bool pair = t.layout == "pair";
        std::string name = "m";
        name += std::to_string(t.module);
        name += '_';
        name += t.type;
        arrays[std::to_string(t.module) + t.type] = name;
        if (t.type == "int") {
            emitNumbers<long long>(out, "YrpIntDef", name, t, parseInt, cInt);
        } else if (t.type == "real") {
            emitNumbers<double>(out, "YrpRealDef", name, t, parseReal, cReal);
        } else {
            out << "const YrpTextDef " << name << "[] = {\n";
            for (const Row& r : t.body) {
                out << "    {\"" << r.name << "\", 0x" << std::hex << r.flags << std::dec << "u, "
                    << cString(r.values[0]) << ", " << cString(r.values[1]) << ", "
                    << cString(pair ? r.values[2] : r.values[0]) << ", "
                    << cString(pair ? r.values[3] : r.values[1]) << "},\n";
            }
        }
        out << "};\n";
    }
    out << "} // namespace\n\nconst YrpCatalogueModule yrpCatalogue[6] = {\n";
    for (int m = 0; m < 6; ++m) {
        const std::string k = std::to_string(m);
        out << "    {" << arrays[k + "int"] << ", int(sizeof " << arrays[k + "int"] << " / sizeof *"
            << arrays[k + "int"] << "), " << arrays[k + "real"] << ", int(sizeof " << arrays[k + "real"]
            << " / sizeof *" << arrays[k + "real"] << "), " << arrays[k + "text"] << ", int(sizeof "
            << arrays[k + "text"] << " / sizeof *" << arrays[k + "text"] << ")},\n";
    }
    out << "};\n";

    std::ofstream o(argv[2]);
    o << out.str();
    if (!o) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
