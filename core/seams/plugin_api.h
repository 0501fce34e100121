// What the application core uses of the plug-in programming interface, whose
// object model is not built yet: the status object, the geometric value
// shapes passed by the parameter operations, and the object types that only
// travel as pointers. The plug-in interface's own issue replaces this header
// with the full classes.
#pragma once

#include <string>

// The result object of every plug-in interface call: a value (0 success)
// and a secondary code for failures of lower layers.
class YrStatus {
public:
    int value = 0;
    int yrError = 0;
    bool ok() const { return value == 0; }
    void set(int v, int secondary = 0)
    {
        value = v;
        yrError = secondary;
    }
};

// Status values used by the application core.
constexpr int YR_OK = 0;
constexpr int YR_FAILED = 1000;
constexpr int YR_NOT_AVAILABLE = 1002;
constexpr int YR_NOT_SUPPORTED = 1004;
constexpr int YR_LOWER_LAYER = 1007;
constexpr int YR_MESSAGE_DIALOG = 1009;
constexpr int YR_READ_ONLY = 1013;

// A point or vector value: x, y, z and an error estimate.
struct Gpoint {
    double x = 0, y = 0, z = 0, error = 0;
};
struct Gvector {
    double x = 0, y = 0, z = 0, error = 0;
};

using YrString = std::string;

class YrObj;
class YrDocument;
class YrDocuments;
class YrWidget;
struct YrStringList;
struct YrKindList;
struct YrInputList;
