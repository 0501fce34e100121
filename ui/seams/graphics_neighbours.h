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
