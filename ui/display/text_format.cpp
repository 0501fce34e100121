#include "ui/display/text_format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>

std::string nextToken(const std::string& text, unsigned& pos, const char* delimiters)
{
    auto isDelimiter = [delimiters](char c) { return c != '\0' && std::strchr(delimiters, c) != nullptr; };
    while (pos < text.size() && isDelimiter(text[pos]))
        ++pos;
    std::string token;
    while (pos < text.size() && !isDelimiter(text[pos]))
        token.push_back(text[pos++]);
    return token;
}

std::string itoa(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

std::string ftoa(double value)
{
    std::string text;
    const double magnitude = std::fabs(value);
    const int exponent = (magnitude < 10.0 || !std::isfinite(magnitude))
                             ? 0
                             : int(std::log2(magnitude) * std::log10(2.0));
    if (exponent + 12 > 79) {
        const int length = std::snprintf(nullptr, 0, "%.*f", 12, value);
        text.resize(std::size_t(length) + 1);
        std::snprintf(text.data(), text.size(), "%.*f", 12, value);
        text.resize(std::size_t(length));
    } else {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out.setf(std::ios::fixed, std::ios::floatfield);
        out.precision(12);
        out << value;
        text = out.str();
    }
    if (text.find('.') == std::string::npos)
        return text; // inf or nan: nothing to cut
    const std::size_t last = text.find_last_not_of('0');
    if (last == std::string::npos)
        return text;
    text.resize(text[last] == '.' ? last : last + 1);
    return text;
}

std::string strReverse(const std::string& text)
{
    return std::string(text.rbegin(), text.rend());
}

std::string strLower(const std::string& text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

namespace {
int sign(int v)
{
    return (v > 0) - (v < 0);
}
} // namespace

int compareNoCase(const std::string& a, const std::string& b)
{
    return sign(strLower(a).compare(strLower(b)));
}

int compareNoCaseN(const std::string& a, const std::string& b, unsigned n)
{
    return sign(strLower(a).compare(0, n, strLower(b)));
}

int compareNoCaseNc(const char* a, const char* b, unsigned n)
{
    return compareNoCaseN(a ? a : "", b ? b : "", n);
}

int strCompare(const std::string& a, const std::string& b)
{
    return a.compare(b);
}

int strCompareC(const std::string& a, const char* b)
{
    return a.compare(b ? b : "");
}

std::istream& readLine(std::istream& in, std::string& line)
{
    line.clear();
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (c == '\n')
            return in;
        if (c != '\r')
            line.push_back(static_cast<char>(c));
    }
    // At the end of the stream: a last line without a line feed still
    // counts as read.
    if (!line.empty())
        in.clear(std::ios::eofbit);
    return in;
}
