// Lookup and temporary-handle resolution shared by the entity database's
// sources.
#pragma once

#include "model/edb/edb.h"
#include "model/seams/assembly_neighbours.h"
#include "model/seams/work_area.h"

namespace edb {

// The table of the current work area, null when none (what
// edb_current_table answers, inlined on the lookup paths).
inline EdbTable* currentTable()
{
    yrw_area_s* area = yrw_area_inquire();
    return area ? area->edbTable : nullptr;
}

// The change hook (edb_set_change_hook) and its call. Hidden, so that the
// library reads it directly rather than through its symbol table.
extern EdbChangeHook changeHook __attribute__((visibility("hidden")));
inline void notifyChange(int handle, int mask)
{
    if (changeHook)
        changeHook(handle, static_cast<std::int16_t>(mask));
}

inline bool validHandle(const EdbTable& t, int handle)
{
    return handle != 0 && handle >= t.lowestTemp && handle <= t.lastHandle;
}

// The record at a 0-based position.
inline EdbStruct* recordAt(const EdbTable& t, int pos)
{
    return &t.pages[pos / EDB_PAGE][pos % EDB_PAGE];
}

// The record of a positive handle through the table's one-entry cache, which
// every successful lookup updates; null for any other handle.
inline EdbStruct* lookup(EdbTable& t, int handle)
{
    // The cached handle is set only together with its record, so handle 0
    // matches only while nothing is cached and then gives null.
    if (handle == t.cachedHandle)
        return t.cached;
    if (handle <= 0 || handle > t.lastHandle)
        return nullptr;
    const int pos = t.index.find(handle);
    if (pos < 0)
        return nullptr;
    t.cachedHandle = handle;
    t.cached = recordAt(t, pos);
    return t.cached;
}

inline EdbStruct* lookupCurrent(int handle)
{
    EdbTable* t = currentTable();
    return t ? lookup(*t, handle) : nullptr;
}

// Makes a work area current for the life of the object and the previous one
// current again at its end, on every path.
class AreaSwitch {
public:
    explicit AreaSwitch(yrw_area_s* area) : previous_(yrw_area_inquire()) { yrw_area_select(area); }
    ~AreaSwitch() { yrw_area_select(previous_); }
    AreaSwitch(const AreaSwitch&) = delete;
    AreaSwitch& operator=(const AreaSwitch&) = delete;

private:
    yrw_area_s* previous_;
};

// The assembly temporary of a negative handle, null when the handle has no
// temporary entry or its entity is no assembly temporary.
inline AssyTempEnt* assyTemp(int handle)
{
    TempEnt* e = getTempEnt(handle);
    return isAssyTempEnt(e) ? static_cast<AssyTempEnt*>(e) : nullptr;
}

// Runs f(structure, handle) on the structure of a handle, resolving an
// assembly temporary in its leaf work area (the caller's work area is
// current again afterwards). 517 for an invalid or unknown handle.
template <class F>
int withStruct(int handle, F&& f)
{
    EdbTable* t = currentTable();
    if (!t || !validHandle(*t, handle))
        return EDB_ERR_HANDLE;
    if (handle < 0) {
        AssyTempEnt* a = assyTemp(handle);
        if (!a)
            return EDB_ERR_HANDLE;
        AreaSwitch inLeaf(a->getWarea());
        const int leaf = a->getLeaf();
        EdbStruct* s = lookupCurrent(leaf);
        return s ? f(*s, leaf) : EDB_ERR_HANDLE;
    }
    EdbStruct* s = lookup(*t, handle);
    return s ? f(*s, handle) : EDB_ERR_HANDLE;
}

// The same for a positive handle only (no temporaries).
template <class F>
int withOwnStruct(int handle, F&& f)
{
    EdbStruct* s = lookupCurrent(handle);
    return s ? f(*s, handle) : EDB_ERR_HANDLE;
}

inline int typeCode(int mask)
{
    return (mask < 0 ? -mask : mask) % 256;
}

} // namespace edb
