#include "variables/expression_eval.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr int kMaxDepth = 200;
constexpr int kMaxArgs = 16;

InNameCallback gCallback = nullptr;
int gErrorSwitch = 0;

struct Symbol {
    std::string name;
    double value;
};
std::vector<Symbol> gSymbols;

bool nameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == ':' || c == '@';
}

bool nameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == ':';
}

struct Function {
    const char* name;
    int args; // -1: one or more
    double (*fn)(const double* a, int n);
};

double fMin(const double* a, int n)
{
    double m = a[0];
    for (int i = 1; i < n; ++i) m = a[i] < m ? a[i] : m;
    return m;
}

double fMax(const double* a, int n)
{
    double m = a[0];
    for (int i = 1; i < n; ++i) m = a[i] > m ? a[i] : m;
    return m;
}

const Function kFunctions[] = {
    {"sin", 1, [](const double* a, int) { return std::sin(a[0] * kDeg); }},
    {"cos", 1, [](const double* a, int) { return std::cos(a[0] * kDeg); }},
    {"tan", 1, [](const double* a, int) { return std::tan(a[0] * kDeg); }},
    {"asin", 1, [](const double* a, int) { return std::asin(a[0]) / kDeg; }},
    {"acos", 1, [](const double* a, int) { return std::acos(a[0]) / kDeg; }},
    {"atan", 1, [](const double* a, int) { return std::atan(a[0]) / kDeg; }},
    {"atan2", 2, [](const double* a, int) { return std::atan2(a[0], a[1]) / kDeg; }},
    {"sqrt", 1, [](const double* a, int) { return std::sqrt(a[0]); }},
    {"abs", 1, [](const double* a, int) { return std::fabs(a[0]); }},
    {"exp", 1, [](const double* a, int) { return std::exp(a[0]); }},
    {"log", 1, [](const double* a, int) { return std::log(a[0]); }},
    {"ln", 1, [](const double* a, int) { return std::log(a[0]); }},
    {"log10", 1, [](const double* a, int) { return std::log10(a[0]); }},
    {"int", 1, [](const double* a, int) { return std::trunc(a[0]); }},
    {"round", 1, [](const double* a, int) { return std::round(a[0]); }},
    {"min", -1, fMin},
    {"max", -1, fMax},
};

class Parser {
public:
    explicit Parser(const char* text) : p_(text) {}

    int run(double* out)
    {
        double v = 0;
        int st = expr(v, 0);
        if (st == 0) {
            skip();
            if (*p_) st = IN_EVAL_SYNTAX;
        }
        if (st == 0 && !std::isfinite(v)) st = IN_EVAL_DOMAIN;
        if (st == 0) *out = v;
        return st;
    }
    const std::string& badName() const { return badName_; }

private:
    void skip()
    {
        while (*p_ == ' ' || *p_ == '\t') ++p_;
    }

    int expr(double& v, int depth)
    {
        if (depth > kMaxDepth) return IN_EVAL_TOO_DEEP;
        int st = term(v, depth);
        while (st == 0) {
            skip();
            const char op = *p_;
            if (op != '+' && op != '-') break;
            ++p_;
            double r = 0;
            if ((st = term(r, depth)) != 0) break;
            v = op == '+' ? v + r : v - r;
        }
        return st;
    }

    int term(double& v, int depth)
    {
        int st = unary(v, depth);
        while (st == 0) {
            skip();
            const char op = *p_;
            if (op != '*' && op != '/') break;
            ++p_;
            double r = 0;
            if ((st = unary(r, depth)) != 0) break;
            v = op == '*' ? v * r : v / r;
        }
        return st;
    }

    // A sign applies to the power that follows it: -2^2 is -4.
    int unary(double& v, int depth)
    {
        if (depth > kMaxDepth) return IN_EVAL_TOO_DEEP;
        skip();
        if (*p_ == '-' || *p_ == '+') {
            const char sign = *p_++;
            const int st = unary(v, depth + 1);
            if (st == 0 && sign == '-') v = -v;
            return st;
        }
        return power(v, depth);
    }

    int power(double& v, int depth)
    {
        int st = primary(v, depth);
        if (st != 0) return st;
        skip();
        if (*p_ == '^') {
            ++p_;
            double e = 0;
            if ((st = unary(e, depth + 1)) != 0) return st;
            v = std::pow(v, e);
        }
        return 0;
    }

    int primary(double& v, int depth)
    {
        skip();
        if (*p_ == '(') {
            ++p_;
            const int st = expr(v, depth + 1);
            if (st != 0) return st;
            skip();
            if (*p_ != ')') return IN_EVAL_SYNTAX;
            ++p_;
            return 0;
        }
        if (std::isdigit(static_cast<unsigned char>(*p_)) || *p_ == '.') {
            // Decimal numbers only: digits, a point, an exponent.
            const char* q = p_;
            while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
            if (*q == '.') ++q;
            while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
            if (q == p_ + 1 && *p_ == '.') return IN_EVAL_SYNTAX;
            if (*q == 'e' || *q == 'E') {
                const char* e = q + 1;
                if (*e == '+' || *e == '-') ++e;
                if (std::isdigit(static_cast<unsigned char>(*e))) {
                    while (std::isdigit(static_cast<unsigned char>(*e))) ++e;
                    q = e;
                }
            }
            v = std::strtod(std::string(p_, q).c_str(), nullptr);
            p_ = q;
            return 0;
        }
        if (nameStart(*p_)) return name(v, depth);
        return IN_EVAL_SYNTAX;
    }

    int name(double& v, int depth)
    {
        const char* start = p_++;
        while (nameChar(*p_)) ++p_;
        const std::string id(start, p_);
        skip();
        if (*p_ == '(') {
            ++p_;
            double args[kMaxArgs];
            int n = 0;
            skip();
            if (*p_ != ')') {
                for (;;) {
                    if (n == kMaxArgs) return IN_EVAL_DOMAIN;
                    const int st = expr(args[n++], depth + 1);
                    if (st != 0) return st;
                    skip();
                    if (*p_ == ',') {
                        ++p_;
                        continue;
                    }
                    break;
                }
            }
            if (*p_ != ')') return IN_EVAL_SYNTAX;
            ++p_;
            for (const Function& f : kFunctions) {
                if (id != f.name) continue;
                if (f.args >= 0 ? n != f.args : n < 1) return IN_EVAL_DOMAIN;
                v = f.fn(args, n);
                return 0;
            }
            badName_ = id;
            return IN_EVAL_UNKNOWN;
        }
        if (id[0] == '@') {
            if (in_at_symbol_value(id.c_str() + 1, &v)) return 0;
        } else if (id == "pi" || id == "PI") {
            v = 3.14159265358979323846;
            return 0;
        } else if (gCallback && gCallback(id.c_str(), &v) == 0) {
            return 0;
        }
        badName_ = id;
        return IN_EVAL_UNKNOWN;
    }

    const char* p_;
    std::string badName_;
};

} // namespace

void in_set_name_callback(InNameCallback callback)
{
    gCallback = callback;
}

int in_set_error_switch(int value)
{
    const int previous = gErrorSwitch;
    gErrorSwitch = value;
    return previous;
}

int in_error_switch()
{
    return gErrorSwitch;
}

int in_eval_expr(const char* text, double* value)
{
    if (!text || !value) return IN_EVAL_SYNTAX;
    Parser parser(text);
    const int st = parser.run(value);
    if (st != 0 && gErrorSwitch == 0) {
        if (st == IN_EVAL_UNKNOWN)
            std::fprintf(stderr, "Undefined name: %s\n", parser.badName().c_str());
        else
            std::fprintf(stderr, "Expression error in: %s\n", text);
    }
    return st;
}

void in_at_symbol(const char* text, int length, int kind, float value, int intValue, int* status)
{
    int st = 99;
    if (text && length > 0 && text[0] == '@') {
        const char* end = text + 1;
        const char* limit = text + length;
        while (end < limit && *end && *end != ' ') ++end;
        const std::size_t n = static_cast<std::size_t>(end - (text + 1));
        if (n == 0 || n > 6 || end >= limit || *end != ' ') {
            st = 23;
        } else if (kind != 0 && kind != 1) {
            st = 24;
        } else {
            const std::string name(text + 1, n);
            const double v = kind == 0 ? static_cast<double>(value) : static_cast<double>(intValue);
            st = 0;
            bool found = false;
            for (Symbol& s : gSymbols) {
                if (s.name == name) {
                    s.value = v;
                    found = true;
                }
            }
            if (!found) {
                if (static_cast<int>(gSymbols.size()) >= IN_AT_SYMBOLS)
                    st = 25;
                else
                    gSymbols.push_back({name, v});
            }
        }
    }
    if (status) *status = st;
}

bool in_at_symbol_value(const char* name, double* value)
{
    for (const Symbol& s : gSymbols) {
        if (s.name == name) {
            *value = s.value;
            return true;
        }
    }
    return false;
}

void in_at_symbols_clear()
{
    gSymbols.clear();
}
