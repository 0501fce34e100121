// The expression language of dialog fields: tokenizer, table-driven
// compiler, byte code, the processor that applies a result to a form field,
// and the expression table that keeps expressions of several parameters.
#include "baselib/baselib.h"
#include "formlib/formlib.h"
#include "model/params/yrp_services.h"

#include "win32/message_box.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <climits>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace {

struct OpRow {
    const char* name;
    int priority;
    int opcode;
};

const OpRow kOps[36] = {
    {"==", 9, 7},  {"=", 9, 7},   {"!=", 9, 9},  {"!", 9, 9},   {">=", 10, 10}, {">", 10, 11},
    {"<=", 10, 12}, {"<", 10, 13}, {"||", 4, 14}, {"|", 4, 15},  {"&&", 5, 16},  {"&", 5, 17},
    {"+", 12, 18}, {"-", 12, 19}, {"0-", 15, 20}, {"*", 13, 21}, {"/", 13, 22},  {"^", 7, 23},
    {"~", 7, 24},  {":", 16, 25}, {"VMS", 0, 28}, {"VS", 0, 26}, {"VM", 0, 27},  {"V", 0, 29},
    {"S", 0, 30},  {"C", 0, 31},  {"E", 0, 32},  {"B", 0, 33},  {"O", 0, 34},   {"PC", 0, 35},
    {"PN", 0, 36}, {"L", 0, 37},  {"X", 0, 37},  {"I", 0, 38},  {"IS", 0, 39},  {"LS", 0, 40},
};

constexpr int ROW_MINUS = 13, ROW_XOR = 17, ROW_NOT = 18, ROW_COLON = 19;
constexpr int OP_COLON = 25, OP_V = 29, OP_UNARY_MINUS = 20;
constexpr int MAX_CODE = 1024;
constexpr int MAX_REFS = 32;

enum TokenKind { T_IDENT, T_NUMBER, T_OP, T_OPEN, T_CLOSE, T_BLANK, T_END, T_OTHER };

const int kNext[6][8] = {{1, 5, 3, 5, 5, 0, 0, 5}, {5, 5, 3, 4, 1, 0, 0, 5}, {5, 5, 4, 5, 2, 2, 0, 5},
                         {1, 1, 3, 4, 5, 3, 5, 5}, {2, 2, 4, 4, 5, 4, 5, 5}, {0, 0, 0, 0, 0, 0, 0, 0}};
const int kAction[6][8] = {{0, 10, 2, 10, 10, 8, 9, 10}, {10, 10, 2, 4, 5, 6, 6, 10}, {10, 10, 2, 10, 5, 8, 6, 10},
                           {0, 1, 3, 4, 10, 6, 10, 10},  {0, 1, 3, 4, 10, 8, 10, 10}, {0, 0, 0, 0, 0, 0, 0, 0}};

struct Token {
    int kind = T_END;
    int row = -1;
    long long number = 0;
    std::string text;
};

// One token at p; p moves past it. atStart: p is the start of the text.
Token readToken(const char*& p, bool atStart)
{
    Token t;
    if (*p == '\0')
        return t;
    if (*p == ' ' || *p == '\t') {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!atStart) {
            t.kind = T_BLANK;
            return t;
        }
        if (*p == '\0')
            return t;
    }
    const unsigned char c = static_cast<unsigned char>(*p);
    if (std::isalpha(c)) {
        while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_') {
            if (t.text.size() < 4094)
                t.text.push_back(char(std::toupper(static_cast<unsigned char>(*p))));
            ++p;
        }
        t.kind = T_IDENT;
        for (int i = 0; i < 36; ++i)
            if (t.text == kOps[i].name) {
                t.kind = T_OP;
                t.row = i;
                break;
            }
        return t;
    }
    if (std::isdigit(c)) {
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            if (t.number < INT_MAX)
                t.number = std::min<long long>(t.number * 10 + (*p - '0'), INT_MAX);
            ++p;
        }
        t.kind = T_NUMBER;
        return t;
    }
    if (c == '(' || c == ')') {
        t.kind = c == '(' ? T_OPEN : T_CLOSE;
        ++p;
        return t;
    }
    for (int i = 0; i < 20; ++i) {
        const char* n = kOps[i].name;
        if (n[1] == '\0' && n[0] == *p) {
            t.kind = T_OP;
            t.row = i;
            p += 1;
            return t;
        }
        if (n[1] != '\0' && n[0] == p[0] && n[1] == p[1] && i != 14) {
            t.kind = T_OP;
            t.row = i;
            p += 2;
            return t;
        }
    }
    t.kind = T_OTHER;
    ++p;
    return t;
}

// The code of an upper-cased "EP_" name: row names may hold lower-case
// letters, so names are compared without regard to case.
yrParameterCode codeByName(const std::string& name, int& index)
{
    index = -1;
    if (name.compare(0, 3, "EP_") != 0)
        return 0;
    if (const yrParameterCode c = yrp_code_by_name(name.c_str(), &index))
        return c;
    for (int i = 0; i < yrp_directory.count; ++i)
        if (strcasecmp(yrp_directory.entries[i].name, name.c_str() + 3) == 0) {
            index = i;
            return yrp_directory.entries[i].code;
        }
    return 0;
}

struct Reference {
    yrParameterCode code;
    int dirIndex;
};

struct Item {
    std::string text;
    std::vector<unsigned char> code;
    int flags = 0;
    YrpListener* elements = nullptr;
};

struct ExprTable {
    std::vector<Item> items;
    int counters[4] = {0, 0, 0, 0};
    int immediate = 1;
};

ExprTable& table()
{
    static ExprTable t;
    return t;
}

std::string gLastError;
int gDebug = 0;

// The printed name of an opcode: the first row with it.
const char* opName(int op)
{
    for (const OpRow& r : kOps)
        if (r.opcode == op)
            return r.name;
    return "???";
}

void traceLine(std::string* trace, const char* format, ...) __attribute__((format(printf, 2, 3)));

void traceLine(std::string* trace, const char* format, ...)
{
    if (!trace)
        return;
    char line[YRP_TEXT_SIZE + 64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    *trace += line;
}


bool caseBlindEqual(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Flag byte of an element from the last opcode of its code.
unsigned char flagsForOpcode(int op)
{
    unsigned char f = 0;
    if ((op >= 26 && op <= 29) || op == 31 || (op >= 37 && op <= 40))
        f |= 1;
    if (op == 27 || op == 29 || (op >= 31 && op <= 33) || (op >= 35 && op <= 38))
        f |= 2;
    return f;
}

struct Subexpression {
    std::string text;
    std::vector<unsigned char> code;
    std::vector<Reference> refs;
    int lastOpcode = 0;
};

class Compiler {
public:
    // Compiles the next subexpression of the text at p. Answers 1 with sub
    // filled, 0 at the end of the text, -1 after an error (message set).
    int next(const char*& p, Subexpression& sub)
    {
        while (*p == ' ' || *p == '\t')
            ++p;
        const char* start = p;
        sub = Subexpression();
        ops_.clear();
        values_ = 0;
        int state = 0, depth = 0;
        bool readAny = false;
        for (;;) {
            const char* before = p;
            Token t = readToken(p, p == start);
            int action = kAction[state][t.kind];
            int next = kNext[state][t.kind];
            if (state == 0 && t.kind == T_OP)
                action = 3; // where an operand is expected
            switch (action) {
            case 0: {
                int index = -1;
                const yrParameterCode code = codeByName(t.text, index);
                if (t.text.compare(0, 3, "EP_") != 0 || code == 0)
                    return fail("Unrecognized identifier", start, sub);
                if (int(sub.refs.size()) >= MAX_REFS)
                    return fail("Too many parameter references", start, sub);
                emitByte(sub, (code >> 12) & 3);
                emitBytes(sub, &code, 4);
                sub.refs.push_back({code, index});
                ++values_;
                break;
            }
            case 1: {
                const long long n = t.number;
                if (n <= 126) {
                    const std::int8_t b = std::int8_t(n);
                    emitByte(sub, 6);
                    emitBytes(sub, &b, 1);
                } else if (n > 32766) {
                    const std::int32_t w = std::int32_t(n);
                    emitByte(sub, 4);
                    emitBytes(sub, &w, 4);
                } else {
                    const std::int16_t s = std::int16_t(n);
                    emitByte(sub, 5);
                    emitBytes(sub, &s, 2);
                }
                ++values_;
                break;
            }
            case 2:
                if (!pushOperator(sub, kOps[t.row].opcode, kOps[t.row].priority + depth))
                    return fail(error_, start, sub);
                break;
            case 3: {
                const OpRow& r = kOps[t.row];
                if (t.row == ROW_MINUS || t.row == ROW_XOR || t.row == ROW_NOT) {
                    const int op = t.row == ROW_MINUS ? OP_UNARY_MINUS : r.opcode;
                    if (!pushOperator(sub, op, 15 + depth))
                        return fail(error_, start, sub);
                } else if (r.priority != 0 || t.row == ROW_COLON) {
                    return fail("Sintax error", start, sub);
                } else if (depth == 0 && (sub.code.empty() || (!ops_.empty() && ops_.back().first == OP_COLON))) {
                    if (!ops_.empty() && ops_.back().first == OP_COLON) {
                        ops_.pop_back();
                        next = 1;
                    }
                    if (!pushOperator(sub, r.opcode, depth))
                        return fail(error_, start, sub);
                } else {
                    return fail("Sintax error", start, sub);
                }
                break;
            }
            case 4:
                depth += 100;
                break;
            case 5:
                depth -= 100;
                if (depth == 0)
                    next = 1;
                if (depth < 0)
                    return fail("Parenthesis level error", start, sub);
                break;
            case 6:
                if (!readAny && before == start)
                    break;
                if (depth != 0)
                    return fail("Parenthesis level error", start, sub);
                if (ops_.empty()) {
                    emitOperator(sub, OP_V);
                } else {
                    while (!ops_.empty()) {
                        if (!emitOperator(sub, ops_.back().first))
                            return fail(error_, start, sub);
                        ops_.pop_back();
                    }
                }
                if (int(sub.code.size()) > MAX_CODE)
                    return fail("Expression too long", start, sub);
                sub.text.assign(start, std::size_t(before - start));
                while (!sub.text.empty() && (sub.text.back() == ' ' || sub.text.back() == '\t'))
                    sub.text.pop_back();
                if (t.kind == T_END)
                    p = before; // the end is read again by the next call
                return 1;
            case 8:
                break;
            case 9:
                return 0;
            default:
                return fail("Sintax error", start, sub);
            }
            if (p != before)
                readAny = true;
            if (int(sub.code.size()) > MAX_CODE)
                return fail("Expression too long", start, sub);
            state = next;
        }
    }

    const std::string& error() const { return error_; }

private:
    int fail(const std::string& message, const char* start, const Subexpression& sub)
    {
        error_ = message;
        std::string listing;
        for (unsigned char b : sub.code)
            listing += std::to_string(int(b)) + " ";
        baselib::printf("%s\n%s\n%s\n\n", start, listing.c_str(), message.c_str());
        return -1;
    }

    void emitByte(Subexpression& sub, int b)
    {
        sub.code.push_back(static_cast<unsigned char>(b));
        sub.lastOpcode = b;
    }

    void emitBytes(Subexpression& sub, const void* p, std::size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        sub.code.insert(sub.code.end(), b, b + n);
    }

    // Emits an operator, checking that it has the values it works on.
    bool emitOperator(Subexpression& sub, int op)
    {
        if ((op >= 7 && op <= 19) || op == 21 || op == 22) {
            if (values_ < 2) {
                error_ = "Operator without operands";
                return false;
            }
            --values_;
        } else if (op == OP_UNARY_MINUS || op == 23 || op == 24) {
            if (values_ < 1) {
                error_ = "Operator without operands";
                return false;
            }
        }
        emitByte(sub, op);
        return true;
    }

    bool pushOperator(Subexpression& sub, int op, int priority)
    {
        while (!ops_.empty() && ops_.back().second >= priority) {
            if (!emitOperator(sub, ops_.back().first))
                return false;
            ops_.pop_back();
        }
        ops_.push_back({op, priority});
        return true;
    }

    std::vector<std::pair<int, int>> ops_;
    int values_ = 0;
    std::string error_;
};

YrpListener* makeElement(YrpListener** head, const Subexpression& sub, int field, int dialog, int item)
{
    YrpListener* n = yrp_lsn_add(head, 3);
    n->field = field;
    n->dialog = dialog;
    n->item = item;
    n->flagByte = flagsForOpcode(sub.lastOpcode);
    n->code = sub.code;
    return n;
}

void reevaluate(Item& it)
{
    if (it.code.empty())
        return;
    for (YrpListener* e = it.elements; e; e = e->next)
        yrp_expr_run(true, it.code.data(), int(it.code.size()), e->field, e->dialog, e);
    ++table().counters[1];
}

void registerSubexpression(const Subexpression& sub, int field, int dialog, bool once, YrpListener** list)
{
    if (once) {
        if (list)
            makeElement(list, sub, field, dialog, -1);
        return;
    }
    if (sub.refs.size() == 1) {
        YrpListener** head = nullptr;
        if (yrp_get_spec(YRP_SEL_LISTENERS, sub.refs[0].code, 0, nullptr, &head) == 0 && head)
            makeElement(head, sub, field, dialog, sub.refs[0].dirIndex);
    } else {
        ExprTable& t = table();
        int index = -1;
        for (std::size_t i = 0; i < t.items.size(); ++i)
            if (!t.items[i].code.empty() && caseBlindEqual(t.items[i].text, sub.text)) {
                index = int(i);
                break;
            }
        if (index < 0) {
            Item it;
            it.text = sub.text;
            it.code = sub.code;
            it.flags = flagsForOpcode(sub.lastOpcode) & 2;
            t.items.push_back(std::move(it));
            index = int(t.items.size()) - 1;
            for (const Reference& r : sub.refs) {
                YrpListener** head = nullptr;
                if (yrp_get_spec(YRP_SEL_LISTENERS, r.code, 0, nullptr, &head) == 0 && head)
                    yrp_lsn_add(head, 4)->item = index;
            }
        }
        Item& it = t.items[std::size_t(index)];
        makeElement(&it.elements, sub, field, dialog, index);
        it.flags |= 0x10 | 0x20;
    }
    for (const Reference& r : sub.refs)
        yrp_dlg_bind(dialog, r.dirIndex);
    const int op = sub.lastOpcode;
    if ((op >= 26 && op <= 29) || op == 37 || op == 40) {
        for (const Reference& r : sub.refs) {
            const std::uint32_t* f = yrp_directory.entries[r.dirIndex].flags;
            if (((r.code >> 12) & 3) == 2 && (*f & YRP_UNIT_DEPENDENT)) {
                char unit[256];
                if (ui_stget("MU_DIMENSION", field, sizeof unit, unit) >= 0 && unit[0] == '\0')
                    ui_stset("MU_DIMENSION", "Q8MeasureUnit.Linear", field);
                break;
            }
        }
    }
}

} // namespace

// ---- listener lists -----------------------------------------------------------------------

YrpListener* yrp_lsn_add(YrpListener** head, int kind)
{
    if (!head)
        return nullptr;
    auto* n = new YrpListener{};
    n->next = *head;
    n->kind = kind;
    *head = n;
    return n;
}

namespace {

template <class Pred>
void removeIf(YrpListener** head, Pred pred)
{
    if (!head)
        return;
    for (YrpListener** link = head; *link;) {
        if (pred(**link)) {
            YrpListener* gone = *link;
            *link = gone->next;
            delete gone;
        } else {
            link = &(*link)->next;
        }
    }
}

} // namespace

void yrp_lsn_remove_kind(YrpListener** head, int kind)
{
    removeIf(head, [kind](const YrpListener& n) { return kind == 0 || n.kind == kind; });
}

void yrp_lsn_remove_dialog(YrpListener** head, int dialog)
{
    removeIf(head, [dialog](const YrpListener& n) { return (n.kind == 1 || n.kind == 3) && n.dialog == dialog; });
}

// ---- compiler -------------------------------------------------------------------------------

namespace {

int runCode(bool apply, const unsigned char* code, int length, int field, YrpListener* node, std::string* trace);

// Debug level 1: the listing of a subexpression in a message box; 3: a line
// on the output window.
void debugSubexpression(const Subexpression& sub)
{
    if (gDebug == 3)
        baselib::printf("Compiled subexp: \"%s\"\n", sub.text.c_str());
    if (gDebug != 1)
        return;
    static const char* const kTypes[] = {"unk", "int", "dbl", "chr"};
    std::string listing;
    char line[256];
    const std::vector<unsigned char>& c = sub.code;
    for (std::size_t pc = 0; pc < c.size();) {
        const int op = c[pc++];
        if (op >= 1 && op <= 3 && pc + 4 <= c.size()) {
            std::int32_t code = 0;
            std::memcpy(&code, &c[pc], 4);
            pc += 4;
            const char* name = yrp_name(code);
            std::snprintf(line, sizeof line, "Load %s parameter:\t %s\n", kTypes[op], name ? name : "");
        } else if (op >= 4 && op <= 6) {
            const std::size_t n = op == 4 ? 4 : op == 5 ? 2 : 1;
            std::int32_t v = 0;
            if (pc + n > c.size())
                break;
            if (n == 4)
                std::memcpy(&v, &c[pc], 4);
            else if (n == 2) {
                std::int16_t s16;
                std::memcpy(&s16, &c[pc], 2);
                v = s16;
            } else {
                v = static_cast<std::int8_t>(c[pc]);
            }
            pc += n;
            std::snprintf(line, sizeof line, "%s const: \t %d\n", op == 4 ? "Integer" : op == 5 ? "Short" : "Byte", v);
        } else {
            std::snprintf(line, sizeof line, "Operator:     \t %s\n", opName(op));
        }
        listing += line;
    }
    std::snprintf(line, sizeof line, "End of (sub)expression (%d code bytes)\n", int(c.size()));
    listing += line;
    MessageBoxA(nullptr, listing.c_str(), "YRP Compiler", MB_OK);
}

// Debug level 2: a trace run of the code, not applied, in place of the
// registration.
void traceSubexpression(const Subexpression& sub)
{
    std::string trace;
    traceLine(&trace, "Expression: \t %s\nCode bytes:  %d\n\n", sub.text.c_str(), int(sub.code.size()));
    const int result = runCode(false, sub.code.data(), int(sub.code.size()), 0, nullptr, &trace);
    traceLine(&trace, "\nResult:  %d\n", result);
    MessageBoxA(nullptr, trace.c_str(), "YRP Processor", MB_OK);
}

} // namespace

void yrp_expr_set_debug(int level)
{
    gDebug = level;
}

std::string yrp_expr_compile_code(const char* text, std::string& code)
{
    code.clear();
    if (!text)
        return "";
    Compiler c;
    Subexpression sub;
    const char* p = text;
    for (;;) {
        const int r = c.next(p, sub);
        if (r < 0)
            return c.error();
        if (r == 0)
            return "";
        code.append(sub.code.begin(), sub.code.end());
    }
}

int yrp_expr_compile(const char* text, int field, int dialog, bool once, YrpListener** list)
{
    gLastError.clear();
    if (!text)
        return 0;
    yrp_dir_build();
    Compiler c;
    Subexpression sub;
    const char* p = text;
    for (;;) {
        const int r = c.next(p, sub);
        if (r < 0) {
            gLastError = c.error();
            return 0;
        }
        if (r == 0)
            return 0;
        debugSubexpression(sub);
        if (gDebug == 2)
            traceSubexpression(sub);
        else
            registerSubexpression(sub, field, dialog, once, list);
    }
}

const std::string& yrp_expr_last_error()
{
    return gLastError;
}

void yrp_expr_bind_field(int field)
{
    std::vector<char> text(2048);
    if (ui_stget("EP", field, int(text.size()), text.data()) != 0 || text[0] == '\0')
        return;
    YrpListener* list = nullptr;
    yrp_expr_compile(text.data(), field, 0, true, &list);
    const int previous = yrp_set_skip_unchanged(0);
    for (YrpListener* n = list; n; n = n->next)
        yrp_expr_run(true, n->code.data(), int(n->code.size()), field, 0, n);
    yrp_set_skip_unchanged(previous);
    yrp_lsn_remove_kind(&list, 0);
}

// ---- processor ---------------------------------------------------------------------------------

namespace {

int runCode(bool apply, const unsigned char* code, int length, int field, YrpListener* node, std::string* trace);

} // namespace

int yrp_expr_run(bool apply, const unsigned char* code, int length, int field, int dialog, YrpListener* node)
{
    (void)dialog; // the field's dialog is not needed to write the field
    return runCode(apply, code, length, field, node, nullptr);
}

namespace {

int runCode(bool apply, const unsigned char* code, int length, int field, YrpListener* node, std::string* trace)
{
    ExprTable& t = table();
    ++t.counters[3];
    std::vector<int> st;
    double real = 0.0;
    std::string text;
    int curType = 1;
    yrParameterCode cur = 0;
    bool check = yrp_get_skip_unchanged() && node;
    auto wrote = [&](int v, double g) {
        ++t.counters[2];
        if (node) {
            node->cachedInt = v;
            node->cachedReal = g;
        }
    };
    auto unchangedInt = [&](int v) { return check && node->cachedInt == v; };
    auto top = [&]() { return st.empty() ? 0 : st.back(); };
    auto setValue = [&](bool reduce) {
        if (curType == 2) {
            if (check && node->cachedReal == real)
                return;
            ui_dblset("V", real, field);
            wrote(0, real);
        } else if (curType == 3) {
            ui_stset("V", text.c_str(), field);
            wrote(0, 0.0);
        } else {
            int v = top();
            if (reduce) {
                int m = 0;
                yrp_get_spec(OPT_VMIN, cur, 0, nullptr, &m);
                v -= m;
            }
            if (unchangedInt(v))
                return;
            ui_intset1("V", v, field);
            wrote(v, 0.0);
        }
    };
    auto setLabel = [&]() {
        char buf[YRP_TEXT_SIZE];
        if (curType == 2) {
            if (check && node->cachedReal == real)
                return;
            yr_format_real(0, real, sizeof buf, buf);
            ui_stset("L", buf, field);
            wrote(0, real);
        } else if (curType == 3) {
            ui_stset("L", text.c_str(), field);
            wrote(0, 0.0);
        } else {
            if (unchangedInt(top()))
                return;
            std::snprintf(buf, sizeof buf, "%i", top());
            ui_stset("L", buf, field);
            wrote(top(), 0.0);
        }
    };
    auto setInt = [&](const char* attr, int v, bool withCheck) {
        if (withCheck && unchangedInt(v))
            return;
        ui_intset1(attr, v, field);
        wrote(v, 0.0);
    };
    int pc = 0;
    while (pc < length) {
        const int op = code[pc++];
        auto operand = [&](int n) -> std::int32_t {
            std::int32_t v = 0;
            if (pc + n > length)
                return 0;
            if (n == 4)
                std::memcpy(&v, code + pc, 4);
            else if (n == 2) {
                std::int16_t s;
                std::memcpy(&s, code + pc, 2);
                v = s;
            } else {
                v = static_cast<std::int8_t>(code[pc]);
            }
            pc += n;
            return v;
        };
        if (op >= 1 && op <= 6 && pc + (op <= 4 ? 4 : op == 5 ? 2 : 1) > length)
            return top(); // a cut operand: nothing more runs
        if (op >= 7 && op <= 22 && op != 20 && st.size() < 2)
            return top();
        if ((op == 20 || op == 23 || op == 24) && st.empty())
            return top();
        if (op >= 7)
            traceLine(trace, "Exec operator: \t %s\n", opName(op));
        int a = 0, b = 0;
        if (op >= 7 && op <= 22 && op != 20) {
            b = st.back();
            st.pop_back();
            a = st.back();
            st.pop_back();
        }
        switch (op) {
        case 1:
            cur = operand(4);
            st.push_back(yrp_giv(cur));
            curType = 1;
            traceLine(trace, "Load Int par: \t %d = %d\n", cur, st.back());
            break;
        case 2:
            cur = operand(4);
            real = yrp_gdv(cur);
            curType = 2;
            traceLine(trace, "Load Dbl par: \t %d = %g\n", cur, real);
            break;
        case 3: {
            cur = operand(4);
            std::vector<char> buf(YRP_TEXT_SIZE);
            yrp_get_gcv(cur, YRP_TEXT_SIZE, buf.data());
            text = buf.data();
            curType = 3;
            traceLine(trace, "Load Chr par: \t %d = %s\n", cur, text.c_str());
            break;
        }
        case 4:
            st.push_back(operand(4));
            traceLine(trace, "Load Int const: \t %d\n", st.back());
            break;
        case 5:
            st.push_back(operand(2));
            traceLine(trace, "Load Short const: \t %d\n", st.back());
            break;
        case 6:
            st.push_back(operand(1));
            traceLine(trace, "Load Byte const: \t %d\n", st.back());
            break;
        case 7:
        case 8: st.push_back(a == b); break;
        case 9: st.push_back(a != b); break;
        case 10: st.push_back(a >= b); break;
        case 11: st.push_back(a > b); break;
        case 12: st.push_back(a <= b); break;
        case 13: st.push_back(a < b); break;
        case 14: st.push_back(a != 0 || b != 0); break;
        case 16: st.push_back(a != 0 && b != 0); break;
        case 15: st.push_back(a | b); break;
        case 17: st.push_back(a & b); break;
        case 18: st.push_back(int(unsigned(a) + unsigned(b))); break;
        case 19: st.push_back(int(unsigned(a) - unsigned(b))); break;
        case 21: st.push_back(int(unsigned(a) * unsigned(b))); break;
        case 22:
            if (b == 0 || (a == INT_MIN && b == -1))
                return 0; // division by zero: the field is not written
            st.push_back(a / b);
            break;
        case 20: st.back() = int(0u - unsigned(st.back())); break;
        case 23: st.back() = st.back() == 0; break;
        case 24: st.back() = ~st.back(); break;
        default:
            if (!apply)
                break;
            switch (op) {
            case 29: setValue(false); break;
            case 27: setValue(true); break;
            case 26:
            case 28:
                check = false;
                setValue(op == 28);
                yrp_field_state(field, cur, true);
                break;
            case 30: yrp_field_state(field, cur, true); break;
            case 31: setInt("V", top() != 0, true); break;
            case 32: setInt("E", top() != 0, true); break;
            case 33:
                if (top() != 0) {
                    ui_stset("L", "", field);
                    wrote(top(), 0.0);
                }
                break;
            case 34:
                if (!unchangedInt(top())) {
                    ui_oicall(field, "S", top() != 0 ? "ON" : "OFF");
                    wrote(top(), 0.0);
                }
                break;
            case 35: setInt("PC", top(), true); break;
            case 36:
                if (curType == 3) {
                    ui_stset("PN", text.c_str(), field);
                    wrote(0, 0.0);
                }
                break;
            case 37: setLabel(); break;
            case 40:
                check = false;
                setLabel();
                yrp_field_state(field, cur, false);
                break;
            case 38: setInt("IMAGE", top(), true); break;
            case 39:
                setInt("IMAGE", top(), false);
                yrp_field_state(field, cur, true);
                break;
            default:
                return top(); // an unknown opcode ends the run
            }
        }
    }
    return top();
}

} // namespace

void yrp_expr_node_notify(YrpListener* node)
{
    if (node && !node->code.empty())
        yrp_expr_run(true, node->code.data(), int(node->code.size()), node->field, node->dialog, node);
}

// ---- expression table --------------------------------------------------------------------------

void yrp_expr_item_notify(int index)
{
    ExprTable& t = table();
    if (index < 0 || index >= int(t.items.size()))
        return;
    if (t.immediate)
        reevaluate(t.items[std::size_t(index)]);
    else
        t.items[std::size_t(index)].flags |= 0x20;
    ++t.counters[0];
}

void yrp_expr_set_immediate(int immediate)
{
    table().immediate = immediate;
}

void yrp_expr_process_marked()
{
    for (Item& it : table().items)
        if (it.flags & 0x20) {
            it.flags &= ~0x20;
            reevaluate(it);
        }
}

void yrp_expr_item_unbind(int index, int dialog)
{
    ExprTable& t = table();
    if (index < 0 || index >= int(t.items.size()))
        return;
    Item& it = t.items[std::size_t(index)];
    yrp_lsn_remove_dialog(&it.elements, dialog);
    if (!it.elements) {
        it.text.clear();
        it.code.clear();
        it.flags = 0;
    }
}

void yrp_expr_stats_reset()
{
    for (int& c : table().counters)
        c = 0;
}

void yrp_expr_stats_print()
{
    const int* c = table().counters;
    baselib::printf("YrpExprTable - Notifications: %d\n", c[0]);
    baselib::printf("YrpExprTable - Entry updates: %d\n", c[1]);
    baselib::printf("YrpExprTable - Gui updates:   %d\n", c[2]);
    baselib::printf("YrpExprTable - Exp processed: %d\n", c[3]);
}

void yrp_expr_table_free()
{
    ExprTable& t = table();
    for (Item& it : t.items)
        yrp_lsn_remove_kind(&it.elements, 0);
    for (int i = 0; i < yrp_directory.count; ++i)
        yrp_lsn_remove_kind(yrp_directory.entries[i].listeners, 4);
    t.items.clear();
}

int yrp_expr_counter(int which)
{
    return which >= 0 && which < 4 ? table().counters[which] : 0;
}

int yrp_expr_item_count()
{
    return int(table().items.size());
}

bool yrp_expr_item_live(int index)
{
    const ExprTable& t = table();
    return index >= 0 && index < int(t.items.size()) && !t.items[std::size_t(index)].code.empty();
}
