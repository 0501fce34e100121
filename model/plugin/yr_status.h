// The result object of every call of the plug-in interface: a status value
// (0 success) and a secondary code that carries the lower layer's error for
// the values 1007 and 1009. No operation of the plug-in interface throws;
// each reports through the YrStatus passed as its last argument.
#pragma once

#include <cstdint>

class YrStatus {
public:
    YrStatus(int value = 0) : valueP(value), yrErrorP(0) {}
    YrStatus(const YrStatus&) = default;
    YrStatus& operator=(const YrStatus&) = default;

    // Non-zero exactly when the value is 0.
    int ok() const { return valueP == 0; }
    int value() const { return valueP; }
    // Sets the value; the secondary code is left as it is.
    void value(int v) { valueP = v; }
    int yrError() const { return yrErrorP; }
    void yrError(int e) { yrErrorP = e; }
    // The status carries no text of its own: always null.
    const char* message() const { return nullptr; }
    // Non-zero for the four values with which a document loads but comes
    // with a warning (1018, 1020, 1021, 1023).
    int loadingWarning() const;

private:
    std::int32_t valueP;
    std::int32_t yrErrorP;
};
static_assert(sizeof(YrStatus) == 8, "YrStatus is two 32-bit fields");

// A status object shared by plug-ins that want one; the library never
// writes it.
extern YrStatus APIstatus;

// Status values.
constexpr int YR_OK = 0;
constexpr int YR_PLACEHOLDER = -1;        // reserved operation, not provided
constexpr int YR_FAILED = 1000;
constexpr int YR_MISSING = 1001;          // missing argument, object not created
constexpr int YR_NOT_AVAILABLE = 1002;
constexpr int YR_NOT_APPLICABLE = 1003;
constexpr int YR_NOT_SUPPORTED = 1004;
constexpr int YR_NOT_ACTIVE = 1005;       // document not active or not visible
constexpr int YR_LOWER_LAYER = 1007;      // yrError: the lower layer's code
constexpr int YR_NOT_FOUND = 1008;
constexpr int YR_INTERACTION_CODE = 1009; // yrError: the interaction's code
constexpr int YR_CANCELLED = 1010;
constexpr int YR_NOT_CURRENT_ARS = 1011;
constexpr int YR_WRONG_STATE = 1012;
constexpr int YR_READ_ONLY = 1013;
constexpr int YR_PLUGIN_LOADED = 1014;
constexpr int YR_PLUGIN_COMMAND = 1015;
constexpr int YR_PLUGIN_FUNCTION = 1016;
constexpr int YR_HISTORY_UNDONE = 1017;
constexpr int YR_LOAD_COMPONENT = 1018;
constexpr int YR_ALREADY_OPEN = 1019;
constexpr int YR_LOAD_DESIGN_TABLE = 1020;
constexpr int YR_LOAD_DUPLICATE_NAME = 1021;
constexpr int YR_REFERENCED_BY_DRAWING = 1022;
constexpr int YR_LOAD_NOT_UPDATED = 1023;
constexpr int YR_KEPT_OPEN = 1024;
constexpr int YR_NO_GRID_DATA = 1026;
constexpr int YR_VARIABLE_WARNING = 8192;
