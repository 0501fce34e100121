// The parameter catalogue: the built-in rows of the global tables (module 0)
// and the definition tables of modules 1 to 5. The arrays are generated at
// build time from root/files/parameters.cat by cmake/yrp_catalogue_gen.cpp.
#pragma once

#include <cstdint>

// One row as the catalogue gives it. Modules 3 and 5 keep one initial value
// and one default per unit system (metric, inch); the other modules repeat
// the metric pair in the inch fields.
struct YrpIntDef {
    const char* name; // without "EP_"; lower-case first letter: free row
    std::uint32_t flags;
    int initial, def, min, max;
    int inchInitial, inchDef;
};

struct YrpRealDef {
    const char* name;
    std::uint32_t flags;
    double initial, def, min, max;
    double inchInitial, inchDef;
};

struct YrpTextDef {
    const char* name;
    std::uint32_t flags;
    const char* initial;
    const char* def;
    const char* inchInitial;
    const char* inchDef;
};

struct YrpCatalogueModule {
    const YrpIntDef* ints;
    int intCount;
    const YrpRealDef* reals;
    int realCount;
    const YrpTextDef* texts;
    int textCount;
};

// Indexed by module number 0 to 5.
extern const YrpCatalogueModule yrpCatalogue[6];
