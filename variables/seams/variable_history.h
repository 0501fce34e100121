// What the classification, scaling and dimension edit of the design
// variables ask of the history (items, their dimension parameters and the
// regeneration list) and of the entity store. The history core is not
// built: the default answers say "absent", and tests install doubles.
#pragma once

#include <string>
#include <vector>

// The dimension parameter a dimension entity shows inside its history
// event, or that an attribute of an item holds.
struct VarDimParam {
    int kind = 0;      // measure kind: 0 not set, 1 plain number, 2 length, 3 angle
    double value = 0;  // in internal units, with its sign
    int varIndex = 0;  // the variable it is bound to; 0: a plain parameter
    int measure = 0;   // 0 a driving dimension, 1 a measure, 2 a measure taken from a measure
};

// A local variable of a smart feature: its expression text, measure
// category and unit (indices of the measure-unit service) and value.
struct VarSmartLocal {
    std::string text;
    int category = 0;
    int unit = 0;
    double value = 0;
};
// A reference of a smart feature naming its local variable local (0-based)
// through a dimension parameter of the measure kind (2 length, 3 angle).
struct VarSmartRef {
    int local = 0;
    int kind = 0;
};

struct VarHistoryServices {
    // The created structure of a history item: 0, or 1040 when it has none.
    int (*createdStructure)(int item, int* structure);
    // The entity of a profile dimension in work areas saved before 1506:
    // 0, or 1040.
    int (*profileDimensionEntity)(int structure, int aux, int* entity);
    // The kind of the dimension parameter that (key, object) names: 0 with
    // the kind (0 not set, 1 plain number, 2 length, 3 angle), 1 when the
    // history gives no valid parameter identifier, 1040 when the parameter
    // cannot be fetched.
    int (*dimensionKind)(int key, int object, int* kind);
    // The entity type of an object: 0, or a read error.
    int (*entityType)(int object, int* type);
    // The count of the history's regeneration list, and putting it back.
    int (*updateListCount)();
    void (*setUpdateListCount)(int count);
    // The live smart-feature events of the current work area (type 420,
    // not inactive, deleted or undone), in history order.
    void (*liveSmartFeatures)(std::vector<int>& events);
    // A smart feature's local-variable list (attribute 4206): read (0, or
    // 1040 when it cannot be read) and stored back.
    int (*readSmartLocals)(int event, std::vector<VarSmartLocal>& locals);
    int (*writeSmartLocals)(int event, const std::vector<VarSmartLocal>& locals);
    // The references of a smart feature's container (attribute 4203) that
    // name a local variable: 0, or 1040.
    int (*readSmartRefs)(int event, std::vector<VarSmartRef>& refs);
    // Sets the work area's evaluation mode word; the previous one.
    int (*swapEvaluationMode)(int mode);
    // The history event holding the entity's dimension parameter: 0 with
    // the event, 1040 when the entity carries none.
    int (*dimensionEvent)(int entity, int* event);
    // The entity's dimension parameter inside an item, read and written back.
    int (*readDimension)(int item, int entity, VarDimParam* out);
    int (*writeDimension)(int item, int entity, const VarDimParam& param);
    // A dimension parameter held by an attribute of an item.
    int (*readAttribute)(int item, int attribute, VarDimParam* out);
    int (*writeAttribute)(int item, int attribute, const VarDimParam& param);
    // Puts an item on the regeneration list.
    void (*queueUpdate)(int item);
    // True when the variable's own value depends on the entity's object (a
    // measure or producer built on it).
    bool (*dependsOnObject)(int index, int entity);
    // The variable index (attribute 22) and sheet index (attribute 21) of a
    // history event that a variable switches: read and written; 1040 when
    // the event has no such attributes.
    int (*readEventVariable)(int event, int* index);
    int (*writeEventVariable)(int event, int index, int sheet);

    // ---- measure items and event states ----
    // A new MEASURE history item holding the measure parameter in its
    // attribute 7800: 0 with the item, 1040 when none can be made.
    int (*newMeasureItem)(const VarDimParam& measure, int* item);
    // The variables named by the measure parameters of the MEASURE items
    // that reference an event (a measured dimension's own event).
    void (*measureVariablesOf)(int event, std::vector<int>& indices);
    // Makes child a child of item, so that item is recomputed first.
    int (*addChild)(int item, int child);
    // Records a history-item undo step (24 a new item, 26 a changed one).
    void (*recordItemUndo)(int step, int item);
    // The history type of an event (420 a smart feature, 500 an assembly
    // archetype, 501 an assembly component): 0, or 1040.
    int (*eventType)(int event, int* type);
    // Makes an event inactive (1) or active (0) and refreshes its row in
    // the history tree.
    int (*setInactive)(int event, int inactive);

    // ---- assembly components ----
    // True while the assembly option is on (13: variables switch
    // components).
    bool (*assemblyOption)(int option);
    // The event of the first component of an archetype event's structure:
    // 0, or 1040 when it has none.
    int (*archetypeFirstComponent)(int event, int* component);
    // The definition event of a component event: 0, or 1040.
    int (*componentDefinition)(int component, int* definition);
    // The component switch (state 1 or 0) of a component event, run with
    // the event's work area current and the current-component chain put
    // back afterwards: 0, or the assembly's error.
    int (*switchComponent)(int component, int state);

    // ---- confirmation, item states and the history tree ----
    // The history state check before a dimension value changes: 0 when the
    // user must confirm the change.
    int (*stateCheck)();
    // Whether an item can take a variable now: 0 yes, 1 or 2 the state
    // that prevents it.
    int (*variableState)(int item);
    // Refreshes the item's row in the history tree.
    void (*refreshRow)(int item);

    // ---- dimension display ----
    // Shows a value on a dimension that no variable drives (its value
    // parameter 8246).
    int (*showValue)(int entity, double value);
    // Shows a name as the whole text of a dimension (text parameter 28675,
    // texts 28678 and 28679 emptied).
    int (*showName)(int entity, const char* name);
    // The drafting update of a dimension with a value and a name, in a
    // display mode.
    int (*showValueAndName)(int entity, double value, const char* name, int mode);
};

// The services in use (the defaults until a test replaces them).
VarHistoryServices& var_history();
void var_history_reset();
