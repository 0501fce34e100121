// Typed access to the current, saved and default values of one parameter,
// shared by resets, preferences and logs. Saved values and defaults are
// those of the unit system in force.
#pragma once

#include "model/params/yrp_store.h"

#include <string>

struct YrpValue {
    int type = 0; // 1 integer, 2 real, 3 text
    int i = 0;
    double g = 0.0;
    std::string s;
};

// The current value; false when it cannot be read.
bool yrpCurrent(yrParameterCode code, YrpValue& out);
// The saved value; false when there is none.
bool yrpSaved(yrParameterCode code, YrpValue& out);
// The default; false for an unknown code.
bool yrpDefault(yrParameterCode code, YrpValue& out);
// Equality by type: integers exactly, texts byte-wise, reals exactly or, with
// relative set, under the relative comparison of the journal.
bool yrpEqual(const YrpValue& a, const YrpValue& b, bool relative);
// Sets the parameter to the value; the store's result.
int yrpSet(yrParameterCode code, const YrpValue& v);
// The value as text: "%d", "%g" or the text.
std::string yrpText(const YrpValue& v);
