// A history double for the tests of bindings and dimension edits: five
// dimension entities (501-505) with their events (51-55) and parameters,
// two drafting entities (601 a length, 602 an angle) and one attribute
// (item 70, attribute 7405) and two events a variable can switch (80, 81).
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "variables/seams/variable_history.h"

namespace {

// The model double: dimension entities with their event and parameter.
struct Dimension {
    int event = 0;
    VarDimParam param;
};
std::map<int, Dimension> gDims;
std::map<int, int> gTypes;
std::map<std::pair<int, int>, VarDimParam> gAttributes;
std::vector<int> gQueued;
std::pair<int, int> gDependency{-1, -1}; // (variable, entity)

int dimensionEvent(int entity, int* event)
{
    const auto it = gDims.find(entity);
    if (it == gDims.end()) return 1040;
    *event = it->second.event;
    return 0;
}
int readDimension(int item, int entity, VarDimParam* out)
{
    const auto it = gDims.find(entity);
    if (it == gDims.end() || it->second.event != item) return 1040;
    *out = it->second.param;
    return 0;
}
int writeDimension(int item, int entity, const VarDimParam& p)
{
    const auto it = gDims.find(entity);
    if (it == gDims.end() || it->second.event != item) return 1040;
    it->second.param = p;
    return 0;
}
int readAttribute(int item, int attribute, VarDimParam* out)
{
    const auto it = gAttributes.find({item, attribute});
    if (it == gAttributes.end()) return 1040;
    *out = it->second;
    return 0;
}
int writeAttribute(int item, int attribute, const VarDimParam& p)
{
    gAttributes[{item, attribute}] = p;
    return 0;
}
int entityType(int entity, int* type)
{
    const auto it = gTypes.find(entity);
    if (it == gTypes.end()) return 1040;
    *type = it->second;
    return 0;
}
void queue(int item)
{
    gQueued.push_back(item);
}
bool dependsOn(int index, int entity)
{
    return gDependency == std::make_pair(index, entity);
}


std::map<int, std::pair<int, int>> gEventVariables; // event -> (variable, sheet)
int readEventVariable(int event, int* index)
{
    const auto it = gEventVariables.find(event);
    if (it == gEventVariables.end()) return 1040;
    *index = it->second.first;
    return 0;
}
int writeEventVariable(int event, int index, int sheet)
{
    const auto it = gEventVariables.find(event);
    if (it == gEventVariables.end()) return 1040;
    it->second = {index, sheet};
    return 0;
}

// Fills the double and installs it.
inline void installDimensionDouble()
{
    gDims = {{501, {51, {2, -20.0, 0, 0}}}, {502, {52, {2, 15.0, 0, 0}}}, {503, {53, {3, 45.0, 0, 0}}},
             {504, {54, {2, 8.0, 0, 0}}}, {505, {55, {2, 3.0, 0, 1}}}};
    gTypes = {{601, 170}, {602, 184}};
    gAttributes = {{{70, 7405}, {2, -4.0, 0, 0}}};
    gQueued.clear();
    gDependency = {-1, -1};
    gEventVariables = {{80, {0, 0}}, {81, {0, 0}}};
    VarHistoryServices& h = var_history();
    h.dimensionEvent = dimensionEvent;
    h.readDimension = readDimension;
    h.writeDimension = writeDimension;
    h.readAttribute = readAttribute;
    h.writeAttribute = writeAttribute;
    h.entityType = entityType;
    h.queueUpdate = queue;
    h.dependsOnObject = dependsOn;
    h.readEventVariable = readEventVariable;
    h.writeEventVariable = writeEventVariable;
}

constexpr int kLinear = 1, kAngle = 2;

} // namespace
