#include "automation/document/globals_manager.h"

#include "exchange/workareas/work_area.h"

namespace {

// A module whose state is not held in process variables yet: nothing to
// copy either way.
class EmptyGlobalsManager final : public GlobalsManager {
public:
    void save() override {}
    void restore() override {}
};

// The top and current work areas. A new manager starts with the areas live
// at its creation (the new document's own).
class WareaGlobalsManager final : public GlobalsManager {
public:
    WareaGlobalsManager() { save(); }
    void save() override
    {
        top_ = yrw_area_top();
        current_ = yrw_area_inquire();
    }
    void restore() override
    {
        if (top_)
            yrw_area_set_top(top_);
        if (current_)
            yrw_area_make_current(current_);
    }

private:
    yrw_area_s* top_ = nullptr;
    yrw_area_s* current_ = nullptr;
};

std::function<void(GlobalsManagers&)>& maker()
{
    static std::function<void(GlobalsManagers&)> f;
    return f;
}

} // namespace

void makeGlobalsManagers(GlobalsManagers& managers)
{
    managers.clear();
    if (maker())
        maker()(managers);
    else
        makeDefaultGlobalsManagers(managers);
}

void makeDefaultGlobalsManagers(GlobalsManagers& managers)
{
    managers.clear();
    managers.push_back(std::make_unique<EmptyGlobalsManager>()); // assembly list
    managers.push_back(std::make_unique<EmptyGlobalsManager>()); // history parameters
    managers.push_back(std::make_unique<WareaGlobalsManager>());
    managers.push_back(std::make_unique<EmptyGlobalsManager>()); // selection
    managers.push_back(std::make_unique<EmptyGlobalsManager>()); // sketcher
    managers.push_back(std::make_unique<EmptyGlobalsManager>()); // view stack
}

void setGlobalsManagerMaker(std::function<void(GlobalsManagers&)> f)
{
    maker() = std::move(f);
}
