// The document's cache of automation objects by entity or cell handle, so
// that a client asking twice for one entity gets one object. A key is the
// handle, the component path of the assembly context (owned, null at the
// top model) and the work area current when it was made; the work area
// takes no part in the order. The cache holds one reference per object.
#pragma once

#include "com/unknown.h"

#include <map>

class CompPath;
struct yrw_area_s;

// Null first, then shorter before longer, then the first smaller entity.
bool compPathLess(const CompPath* a, const CompPath* b);

class AutomationObjectCache {
public:
    struct Key {
        int handle = 0;
        CompPath* path = nullptr;
        yrw_area_s* area = nullptr;
    };
    struct KeyLess {
        bool operator()(const Key& a, const Key& b) const;
    };
    using Map = std::map<Key, IUnknown*, KeyLess>;
    using Position = Map::iterator;

    AutomationObjectCache() = default;
    ~AutomationObjectCache();
    AutomationObjectCache(const AutomationObjectCache&) = delete;
    AutomationObjectCache& operator=(const AutomationObjectCache&) = delete;

    // The object of the handle under the current path; no reference added.
    IUnknown* find(int handle);
    void insert(int handle, yrw_area_s* area, IUnknown* object);
    bool rekey(int oldHandle, int newHandle);
    HRESULT erase(Position position);
    void eraseArea(const yrw_area_s* area);
    void purgeDead();
    void clear();

    Position begin() { return map_.begin(); }
    Position end() { return map_.end(); }
    std::size_t size() const { return map_.size(); }

private:
    // Takes the chosen entries out and only then releases their objects.
    template <class Pred> void eraseIf(Pred pred);

    Map map_;
};
