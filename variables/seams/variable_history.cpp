// The history is not built: no item has a created structure or dimension
// parameter, no entity can be read, the regeneration list is empty, there
// are no smart features and no dimension carries a parameter; no measure
// item can be made and no event has a type; the assembly options are off
// and no archetype has components; no change needs a confirmation, every
// item takes a variable, and dimensions show values and names through
// their entity parameters (the drafting update is not built).
#include "variables/seams/variable_history.h"

#include "model/entparams/yrp_entity.h"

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
void noSmartFeatures(std::vector<int>& events)
{
    events.clear();
}
int noLocals(int, std::vector<VarSmartLocal>&)
{
    return 1040;
}
int nowhereToStore(int, const std::vector<VarSmartLocal>&)
{
    return 1040;
}
int noRefs(int, std::vector<VarSmartRef>&)
{
    return 1040;
}
int noEvaluationMode(int)
{
    return 0;
}

int noEvent(int, int*)
{
    return 1040;
}
int noParameter(int, int, VarDimParam*)
{
    return 1040;
}
int nowhereToWrite(int, int, const VarDimParam&)
{
    return 1040;
}
void noList(int) {}
bool independent(int, int)
{
    return false;
}

int noEventVariable(int, int*)
{
    return 1040;
}
int noEventToWrite(int, int, int)
{
    return 1040;
}

int noMeasureItem(const VarDimParam&, int*)
{
    return 1040;
}
void noMeasureVariables(int, std::vector<int>& indices)
{
    indices.clear();
}
int noChild(int, int)
{
    return 1040;
}
void noItemUndo(int, int) {}
int noEventState(int, int)
{
    return 1040;
}
bool optionOff(int)
{
    return false;
}
int noComponent(int, int*)
{
    return 1040;
}
int noSwitch(int, int)
{
    return 1040;
}

int noCheck()
{
    return 1;
}
int anyState(int)
{
    return 0;
}
void noRow(int) {}
int valueParameter(int entity, double value)
{
    return yrp_set_edv(entity, 8246, value);
}
int nameParameters(int entity, const char* name)
{
    if (const int rc = yrp_set_ecv(entity, 28675, name)) return rc;
    if (const int rc = yrp_set_ecv(entity, 28678, "")) return rc;
    return yrp_set_ecv(entity, 28679, "");
}
int noDraftingUpdate(int, double, const char*, int)
{
    return 1040;
}

constexpr VarHistoryServices kDefaults = {
    .createdStructure = noStructure,
    .profileDimensionEntity = noEntity,
    .dimensionKind = noIdentifier,
    .entityType = noType,
    .updateListCount = emptyList,
    .setUpdateListCount = keepList,
    .liveSmartFeatures = noSmartFeatures,
    .readSmartLocals = noLocals,
    .writeSmartLocals = nowhereToStore,
    .readSmartRefs = noRefs,
    .swapEvaluationMode = noEvaluationMode,
    .dimensionEvent = noEvent,
    .readDimension = noParameter,
    .writeDimension = nowhereToWrite,
    .readAttribute = noParameter,
    .writeAttribute = nowhereToWrite,
    .queueUpdate = noList,
    .dependsOnObject = independent,
    .readEventVariable = noEventVariable,
    .writeEventVariable = noEventToWrite,
    .newMeasureItem = noMeasureItem,
    .measureVariablesOf = noMeasureVariables,
    .addChild = noChild,
    .recordItemUndo = noItemUndo,
    .eventType = noType,
    .setInactive = noEventState,
    .assemblyOption = optionOff,
    .archetypeFirstComponent = noComponent,
    .componentDefinition = noComponent,
    .switchComponent = noSwitch,
    .stateCheck = noCheck,
    .variableState = anyState,
    .refreshRow = noRow,
    .showValue = valueParameter,
    .showName = nameParameters,
    .showValueAndName = noDraftingUpdate,
};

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
