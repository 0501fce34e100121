// What the history parameters use of the assembly structure. Not built yet:
// the bodies in assembly.cpp answer "no component".
#pragma once

struct yrw_area_s;

class Mot3d;
struct AssyComp;

// The component of a component id (history value 100 of a component item),
// or null.
AssyComp* assyGetComp(int compId);
// The component's work area, or null.
yrw_area_s* assyCompWarea(AssyComp* comp);
// True when the component's work area is a light component.
bool assyCompIsLight(AssyComp* comp);
// Bit 2 of the component definition's flag word (entering needs it set).
int assyCompDefFlag2(AssyComp* comp);
// The component's placement in its parent.
void assyCompPlacement(AssyComp* comp, Mot3d& out);

// Base of the per-module managers of a document's global state: the
// document asks each to save its module's state when it stops being current
// and to restore it when it becomes current again.
class GlobalsManager {
public:
    virtual ~GlobalsManager() = default;
    virtual void save() = 0;
    virtual void restore() = 0;
};
