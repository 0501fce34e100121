// Module parameter handler rows: codes whose module bits are 1 to 5 are
// served by the nine operations of their module's row. Each module keeps
// definition tables in index order (names, flags, defaults, bounds, listener
// lists); module 4 (property-class defaults) keeps its values in its rows.
// Modules 1, 2, 3 and 5 keep no values in their rows: after the common
// checks (type, index, settable flag, range policy) their value operations
// call the module's binding (yrp_bindings.h), which reads and writes the
// current work area's settings records, session values or other layers. A
// successful binding set marks the row modified and reports its listeners.
#pragma once

#include "model/params/yrp_store.h"

struct YrpModuleRow {
    int (*getInt)(yrParameterCode code, int* out);
    int (*getReal)(yrParameterCode code, double* out);
    int (*getText)(yrParameterCode code, unsigned length, char* out);
    int (*setInt)(yrParameterCode code, int value);
    int (*setReal)(yrParameterCode code, double value);
    int (*setText)(yrParameterCode code, const char* text);
    int (*getAttr)(int selector, yrParameterCode code, int length, int* number, void* out);
    int (*setAttr)(int selector, yrParameterCode code, int word, void* value);
    yrParameterCode (*codeByName)(const char* name);
};

// Indexed by module number; row 0 is empty (the global tables).
extern const YrpModuleRow yrp_module_rows[6];

// Module 4: the defaults of property classes and properties.
int yrb_par_get_int(yrParameterCode code, int* out);
int yrb_par_get_real(yrParameterCode code, double* out);
int yrb_par_get_text(yrParameterCode code, unsigned length, char* out);
int yrb_par_set_int(yrParameterCode code, int value);
int yrb_par_set_real(yrParameterCode code, double value);
int yrb_par_set_text(yrParameterCode code, const char* text);
int yrb_par_get_attr(int selector, yrParameterCode code, int length, int* number, void* out);
int yrb_par_set_attr(int selector, yrParameterCode code, int word, void* value);
// "EP_" names of module 4's rows, and the 22 fixed names of the property
// constants (which do not begin with "EP_").
yrParameterCode yrb_par_code_by_name(const char* name);

// The value side of a module without values in its rows. The getters are
// called with the code checked and the output cleared; the setters after the
// range policy, with the value possibly adjusted. Each answers 0 or an error
// code (YRP_ERR_NO_PARAMETER for a code without a binding).
struct YrpModuleBinding {
    int (*getInt)(yrParameterCode code, int* out);
    int (*getReal)(yrParameterCode code, double* out);
    int (*getText)(yrParameterCode code, unsigned length, char* out);
    int (*setInt)(yrParameterCode code, int value);
    int (*setReal)(yrParameterCode code, double value);
    int (*setText)(yrParameterCode code, const char* text);
    void (*reset)(); // back to the initial session state (may be null)
};
// The bindings of modules 1, 2, 3 and 5 (null for the others).
const YrpModuleBinding* yrp_module_binding(int module);
