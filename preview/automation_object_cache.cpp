#include "preview/automation_object_cache.h"

#include "exchange/workareas/work_area.h"
#include "model/edb/edb.h"
#include "model/plugin/kv_obj.h"

#include <vector>

namespace {

void releasePath(CompPath* path)
{
    if (path)
        path->release();
}

// A key of the handle under the current component path; the path is owned
// by the key (counted once).
AutomationObjectCache::Key currentKey(int handle, yrw_area_s* area)
{
    CompPath* path = makeCurrentCompPath();
    if (path)
        path->retain();
    return {handle, path, area};
}

} // namespace

bool compPathLess(const CompPath* a, const CompPath* b)
{
    if (!a || !b)
        return !a && b;
    if (a->count() != b->count())
        return a->count() < b->count();
    for (int i = 0; i < a->count(); ++i)
        if (a->at(i) != b->at(i))
            return a->at(i) < b->at(i);
    return false;
}

bool AutomationObjectCache::KeyLess::operator()(const Key& a, const Key& b) const
{
    if (a.handle != b.handle)
        return a.handle < b.handle;
    return compPathLess(a.path, b.path);
}

AutomationObjectCache::~AutomationObjectCache()
{
    clear();
}

IUnknown* AutomationObjectCache::find(int handle)
{
    Key key = currentKey(handle, nullptr);
    const auto it = map_.find(key);
    releasePath(key.path);
    return it == map_.end() ? nullptr : it->second;
}

void AutomationObjectCache::insert(int handle, yrw_area_s* area, IUnknown* object)
{
    if (object)
        object->AddRef();
    Key key = currentKey(handle, area);
    const auto it = map_.find(key);
    if (it == map_.end()) {
        map_.emplace(key, object);
        return;
    }
    releasePath(key.path);
    IUnknown* old = it->second;
    it->second = object;
    if (old)
        old->Release();
}

bool AutomationObjectCache::rekey(int oldHandle, int newHandle)
{
    Key key = currentKey(oldHandle, nullptr);
    const auto it = map_.find(key);
    releasePath(key.path);
    if (it == map_.end())
        return false;
    IUnknown* object = it->second;
    CompPath* path = it->first.path;
    map_.erase(it);
    releasePath(path);
    insert(newHandle, yrw_area_inquire(), object);
    if (object)
        object->Release();
    return true;
}

HRESULT AutomationObjectCache::erase(Position position)
{
    if (position == map_.end())
        return E_FAIL;
    IUnknown* object = position->second;
    CompPath* path = position->first.path;
    map_.erase(position);
    releasePath(path);
    if (object)
        object->Release();
    return S_OK;
}

template <class Pred> void AutomationObjectCache::eraseIf(Pred pred)
{
    std::vector<IUnknown*> objects;
    for (auto it = map_.begin(); it != map_.end();) {
        if (!pred(it->first)) {
            ++it;
            continue;
        }
        objects.push_back(it->second);
        CompPath* path = it->first.path;
        it = map_.erase(it);
        releasePath(path);
    }
    for (IUnknown* object : objects)
        if (object)
            object->Release();
}

void AutomationObjectCache::eraseArea(const yrw_area_s* area)
{
    eraseIf([area](const Key& key) { return key.area == area; });
}

void AutomationObjectCache::purgeDead()
{
    eraseIf([](const Key& key) {
        if (!key.handle || !isCurrentCompPath(key.path))
            return false;
        short mask = 0;
        int value = 0;
        return edb_str_inq_value_mask(key.handle, &mask, &value) != 0;
    });
}

void AutomationObjectCache::clear()
{
    eraseIf([](const Key&) { return true; });
}
