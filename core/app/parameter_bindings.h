// The parameter-change handlers bound during the main initialisation: the
// modules apply a changed setting at once, whoever changed it.
#pragma once

#include "model/params/yrp_store.h"

struct ParameterBinding {
    yrParameterCode code;
    YrpCallback handler;
};

// The 189 bindings; no code appears twice.
const ParameterBinding* parameterBindingTable(int* count);
// Binds every row (yrp_set_callback with 1); returns how many the store
// refused.
int applBindParameterCallbacks();

// The handlers of this module.
int onNothingChanged(yrParameterCode code);
int onCurrentViewChanged(yrParameterCode code);
int onWindowPickModeChanged(yrParameterCode code);
