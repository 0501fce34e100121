#include "ui/services/number_format.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/params/yrp_store.h"
#include "variables/seams/document_units.h"

namespace {

constexpr yrParameterCode kIfNdec = 4143;
constexpr yrParameterCode kIf1Ndec = 4144;
constexpr yrParameterCode kNegateOdd = 20690;  // kinds 11 and 13
constexpr yrParameterCode kNegateEven = 20694; // kinds 12 and 14

int lastPrecision = -9999;
char lastFormat[16];

int precisionFor(int kind)
{
    if (kind == 1) return yrp_giv(kIfNdec);
    if (kind >= 11 && kind <= 14) {
        int p = 0;
        if (muWorkAreaPrecision(kind - 11, &p)) {
            const yrParameterCode negate = (kind == 11 || kind == 13) ? kNegateOdd : kNegateEven;
            return yrp_giv(negate) == 1 ? -p : p;
        }
    }
    return yrp_giv(kIf1Ndec);
}

} // namespace

int yr_format_number(int kind, double value, int size, char* buffer)
{
    if (!buffer || size <= 0) return 0;
    const int p = precisionFor(kind);
    if (p != lastPrecision) {
        std::snprintf(lastFormat, sizeof lastFormat, "%%.%df", std::abs(p));
        lastPrecision = p;
    }
    std::snprintf(buffer, static_cast<std::size_t>(size), lastFormat, value);
    if (p < 0 && std::strchr(buffer, '.')) {
        std::size_t n = std::strlen(buffer);
        while (n > 0 && (buffer[n - 1] == '0' || buffer[n - 1] == ' ')) buffer[--n] = '\0';
        if (n > 0 && buffer[n - 1] == '.') buffer[n - 1] = '\0';
    } else {
        const std::size_t n = std::strlen(buffer);
        if (n > 0 && buffer[n - 1] == '.') buffer[n - 1] = '\0';
    }
    return 0;
}
