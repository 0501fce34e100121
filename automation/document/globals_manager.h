// Globals managers: a document keeps one per module whose working state
// lives in process-wide variables. When the document stops being current
// each manager copies the module's variables into itself (save); when it
// becomes current again each writes its copy back (restore).
#pragma once

#include <functional>
#include <memory>
#include <vector>

class GlobalsManager {
public:
    virtual ~GlobalsManager() = default;
    virtual void save() = 0;
    virtual void restore() = 0;
};

using GlobalsManagers = std::vector<std::unique_ptr<GlobalsManager>>;

// Fills the list with the six managers of a new document in their fixed
// order: assembly, history parameters, work areas, selection, sketcher,
// view stack.
void makeGlobalsManagers(GlobalsManagers& managers);
// The same six without a replaced maker (for makers that wrap them).
void makeDefaultGlobalsManagers(GlobalsManagers& managers);

// Replaces the maker of the managers (tests record the calls); an empty
// function restores the default.
void setGlobalsManagerMaker(std::function<void(GlobalsManagers&)> maker);
