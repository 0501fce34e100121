// Marking the entities of the current work area that take part in a save
// (mode -1) or a copy between work areas (modes 0 to 10, 11 as 3): mark bits
// ORed into each chosen entity's display flags, following rules per entity
// type, with the owning modules adding their own entities.
#pragma once

#include <vector>

// An entity's type: the low byte of the value mask's absolute value (a
// deleted entity keeps its type in the negated mask).
inline int ent_type_from_mask(int mask)
{
    return (mask < 0 ? -mask : mask) & 0xFF;
}

// History attributes read by the marking.
enum EntMarkHistAttr {
    HistEvNType = 1,
    HistEvNnrelev = 2,
    HistEvNinact = 9,
    HistEvNdel_flag = 10,
    HistEvNundone = 12,
    HistEvNpardead = 13,
    HistEvNsign1 = 15,
    HistEvCreaNstr_id = 100,
};

// What the marking asks of the modules that own history items, groups,
// profiles, previews, sketches, display primitives, components, hatches,
// trimmed surfaces and solids. Tests replace entries to see the calls.
struct ent_mark_services {
    int (*histItem)(int entity);                           // the entity's own item, 0 none
    int (*histAttr)(int item, int attribute);              // the attribute's value (0 when it cannot be read)
    void (*histSetAttr)(int item, int attribute, int value);
    bool (*histClassMissing)(int item);
    int (*replaySwitch)();                                 // the history's global replay switch
    bool (*surfaceUses)(int item);                         // the surface module still uses the item
    int (*lastRelatedItem)(int entity);                    // 0 none
    bool (*isComponentDefinitionItem)(int item);
    int (*relatedItems)(int item, std::vector<int>& items);
    bool (*plainKind)(int entity);                         // a type-166 entity of the plain kind
    bool (*smartFilter)(int entity);                       // mode 7's filter of smart features
    void (*degenerateReporting)(int on);
    int (*groupAncestorIn)(int entity, const std::vector<int>& groups);
    void (*groupMarkHolder)(int mark, int entity);
    void (*groupMarkMembers)(int mark, int mode, int group);
    void (*groupMarkAll)(int mark, int mode, int count, const int* list);
    int (*profileMark)(int mark, int entity);              // result becomes the marking's result
    void (*profileMarkingEnded)();
    void (*previewMark)(int mark, int mode);
    void (*sketchMark)(int mark, int mode);
    void (*primitivesMark)(int mark, int mode);
    int (*componentDefinitionMark)(int mark, int entity); // non-zero: the entity is skipped
    void (*hatchBorderMark)(int mark, int entity);
    int (*trimCurvesMark)(int mark, int entity);           // non-zero: the surface is skipped
    void (*solidCellsMark)(int mark, int entity);          // lower cells, history map, cell attribute 23
    int (*solidState)(int entity);                         // the solid check, used as the history state
};
ent_mark_services& ent_mark_neighbours();
void ent_mark_neighbours_reset();

// Marks the entities of the current work area; the profile module's result
// (0 when it reports nothing).
int ent_mark(int mark, int mode, int count, const int* list);
// Clears the mark bits of every entity; 0.
int ent_mark_clear(int mark);
// -1 no live history, 0 or 1 by the item's state (see the implementation).
int ent_hist_state(int entity);
void ent_mark_type167(int mark, int mode);
void ent_mark_type166(int mark, int mode);
