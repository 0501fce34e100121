#include "ui/display/text_format.h"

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
