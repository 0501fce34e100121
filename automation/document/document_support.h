// Small helpers shared by the document object and its collection.
#pragma once

#include "model/plugin/yr_application.h"

#include <string>

namespace kvdoc {

// Sets a status value and, when given, its detailed code (null: nothing).
inline void setStatus(YrStatus* status, int value, int code = 0)
{
    if (!status)
        return;
    status->value(value);
    if (code)
        status->yrError(code);
}

inline std::string text(const YrString& s)
{
    return s.c_str() ? std::string(s.c_str()) : std::string();
}

} // namespace kvdoc
