// What the entity structure table's command hook needs of the selection,
// which is not built yet.
#pragma once

// The global selection.
class YrSelection {
public:
    // Non-zero when the entity is selected. Nothing is selected while there
    // is no selection; tests may route the call through the hook.
    static int findId(int handle);
};
extern int (*yrSelectionFindIdHook)(int handle);

// The display structure that a component path (entity handles, top first)
// reaches in the display hierarchy of the document's top work area: null
// while the exploded-view walk of the hierarchy is not built; tests route
// the call through the hook.
class YdlStruct;
YdlStruct* ydlComponentPathStruct(const int* path, int count);
extern YdlStruct* (*ydlComponentPathStructHook)(const int* path, int count);
