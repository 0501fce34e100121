// The history is not built: no item has a created structure or dimension
// parameter, no entity can be read, the regeneration list is empty and
// there are no smart features.
#include "variables/seams/variable_history.h"

namespace {

int noStructure(int, int*)
{
    return 1040;
}
int noEntity(int, int, int*)
{
    return 1040;
}
int noIdentifier(int, int, int*)
{
    return 1;
}
int noType(int, int*)
{
    return 1040;
}
int emptyList()
{
    return 0;
}
void keepList(int) {}
int noSmartFeatures()
{
    return 0;
}

constexpr VarHistoryServices kDefaults = {noStructure, noEntity,  noIdentifier,   noType,
                                          emptyList,   keepList, noSmartFeatures};

} // namespace

VarHistoryServices& var_history()
{
    static VarHistoryServices services = kDefaults;
    return services;
}

void var_history_reset()
{
    var_history() = kDefaults;
}
