#include "preview/warea_registry.h"

#include "exchange/seams/work_area_neighbours.h"
#include "exchange/workareas/work_area.h"

#include <algorithm>
#include <cstring>

namespace {

int bucketOf(int id)
{
    return static_cast<int>(static_cast<unsigned>(id) % WareaRegistry::kBuckets);
}

bool inUse(const YrWarea* record)
{
    return record->area() && yrw_area_lock_count(record->area()) != 0;
}

// An area marked as wrapped is a fallback match: an unmarked one is
// preferred by the identity look-up.
int preferenceFlag(const yrw_area_s* area)
{
    return area->wrapped;
}

auto lowerBound(const std::vector<YrWarea*>& items, int id)
{
    return std::lower_bound(items.begin(), items.end(), id,
                            [](const YrWarea* r, int v) { return r->id() < v; });
}

} // namespace

WareaRegistry::Position WareaRegistry::find(int id) const
{
    const int b = bucketOf(id);
    const auto& items = buckets_[b].items;
    const auto it = lowerBound(items, id);
    if (it == items.end() || (*it)->id() != id)
        return end();
    return {b, static_cast<int>(it - items.begin())};
}

YrWarea* WareaRegistry::at(Position p) const
{
    if (p.bucket < 0 || p.bucket >= kBuckets || p.index < 0 || p.index >= bucketLength(p.bucket))
        return nullptr;
    return buckets_[p.bucket].items[static_cast<std::size_t>(p.index)];
}

WareaRegistry::Position WareaRegistry::advance(Position p) const
{
    if (p.bucket >= kBuckets)
        return end();
    ++p.index;
    while (p.bucket < kBuckets && p.index >= bucketLength(p.bucket)) {
        ++p.bucket;
        p.index = 0;
    }
    return p.bucket < kBuckets ? p : end();
}

bool WareaRegistry::insert(YrWarea* record)
{
    Bucket& bucket = buckets_[bucketOf(record->id())];
    const auto it = lowerBound(bucket.items, record->id());
    if (it != bucket.items.end() && (*it)->id() == record->id())
        return false;
    if (static_cast<int>(bucket.items.size()) == bucket.capacity) {
        bucket.capacity += bucket.capacity / 4 + 2;
        bucket.items.reserve(static_cast<std::size_t>(bucket.capacity));
    }
    bucket.items.insert(lowerBound(bucket.items, record->id()), record);
    ++count_;
    return true;
}

bool WareaRegistry::take(YrWarea* record)
{
    Bucket& bucket = buckets_[bucketOf(record->id())];
    const auto it = lowerBound(bucket.items, record->id());
    if (it == bucket.items.end() || *it != record)
        return false;
    bucket.items.erase(it);
    --count_;
    const int length = static_cast<int>(bucket.items.size());
    if (length < bucket.capacity / 2 && bucket.capacity > 4)
        bucket.capacity /= 2;
    return true;
}

int WareaRegistry::add(YrWarea* record, bool makeCurrent)
{
    if (!current_) {
        insert(record);
        current_ = record;
        return record->id();
    }
    insert(record);
    if (makeCurrent) {
        insert(current_);
        current_ = record;
    }
    return record->id();
}

int WareaRegistry::activate(int id)
{
    if (!current_)
        return -1;
    if (current_->id() != id) {
        YrWarea* record = at(find(id));
        if (!record)
            return -1;
        current_ = record;
    }
    current_->setCurrent();
    return current_->id();
}

yrw_area_s* WareaRegistry::areaOf(int id) const
{
    if (current_ && current_->id() == id)
        return current_->area();
    const YrWarea* record = at(find(id));
    return record ? record->area() : nullptr;
}

int WareaRegistry::otherCount() const
{
    if (current_ && at(find(current_->id())) == current_)
        return count_ - 1;
    return count_;
}

bool WareaRegistry::accepts(const YrWarea* record, const char* identity, const yrw_area_s* scope) const
{
    const yrw_area_s* area = record->area();
    if (!area || std::memcmp(area->identity, identity, kYrwIdentitySize) != 0)
        return false;
    return !scope || area == scope;
}

int WareaRegistry::findByIdentity(const char* identity, const yrw_area_s* scope, yrw_area_s** area) const
{
    int counted = 0;
    int firstIndex = -1;
    yrw_area_s* firstArea = nullptr;
    for (Position p = begin(); p != end(); p = advance(p)) {
        YrWarea* record = at(p);
        if (record == current_)
            continue;
        const int index = counted++;
        if (!accepts(record, identity, scope))
            continue;
        if (preferenceFlag(record->area()) == 0) {
            if (area)
                *area = record->area();
            return index;
        }
        if (firstIndex < 0) {
            firstIndex = index;
            firstArea = record->area();
        }
    }
    if (area)
        *area = firstArea;
    return firstIndex;
}

void WareaRegistry::collectByIdentity(const char* identity, const yrw_area_s* scope,
                                      std::vector<yrw_area_s*>& areas) const
{
    areas.clear();
    for (Position p = begin(); p != end(); p = advance(p)) {
        YrWarea* record = at(p);
        if (record != current_ && accepts(record, identity, scope))
            areas.push_back(record->area());
    }
}

int WareaRegistry::selectByName(const char* name, bool makeCurrent)
{
    if (!current_ || !name)
        return -1;
    if (current_->area() && std::strcmp(current_->area()->name, name) == 0)
        return -1;
    for (Position p = begin(); p != end(); p = advance(p)) {
        YrWarea* record = at(p);
        if (record == current_ || !record->area() || std::strcmp(record->area()->name, name) != 0)
            continue;
        if (makeCurrent)
            current_ = record;
        record->setCurrent();
        return record->id();
    }
    return -1;
}

YrWarea* WareaRegistry::recordOf(const yrw_area_s* area) const
{
    for (Position p = begin(); p != end(); p = advance(p)) {
        YrWarea* record = at(p);
        if (record->area() == area)
            return record == current_ ? nullptr : record;
    }
    return nullptr;
}

WareaRegistry::Position WareaRegistry::firstOnCurrentArea() const
{
    const yrw_area_s* live = yrw_area_inquire();
    for (Position p = begin(); p != end(); p = advance(p)) {
        const YrWarea* record = at(p);
        if (record != current_ && record->area() == live)
            return p;
    }
    return end();
}

int WareaRegistry::remove(YrWarea* record, WareaNotifier* notifier)
{
    if (!record || inUse(record))
        return -1;
    take(record);
    if (record == current_)
        current_ = nullptr;
    if (notifier)
        notifier->areaGoes(record);
    delete record;
    return 0;
}

int WareaRegistry::removeById(int id, bool takeOverCurrent, WareaNotifier* notifier)
{
    if (!current_ || current_->id() != id) {
        YrWarea* record = at(find(id));
        if (!record)
            return -1;
        // An area still in use is kept, and the caller learns it.
        return remove(record, notifier);
    }
    if (!takeOverCurrent)
        return -1;
    YrWarea* successor = at(firstOnCurrentArea());
    if (!successor)
        return -1;
    if (remove(current_, notifier) == 0)
        current_ = successor;
    return 0;
}

int WareaRegistry::clear(WareaNotifier* notifier)
{
    std::vector<YrWarea*> doomed;
    for (Position p = begin(); p != end(); p = advance(p)) {
        YrWarea* record = at(p);
        if (record == current_)
            continue;
        if (inUse(record))
            record->orphan();
        else
            doomed.push_back(record);
    }
    for (Bucket& bucket : buckets_)
        bucket.items.clear();
    count_ = 0;
    for (YrWarea* record : doomed) {
        if (notifier)
            notifier->areaGoes(record);
        delete record;
    }
    if (current_) {
        if (inUse(current_)) {
            current_->orphan();
            insert(current_);
        } else {
            if (notifier)
                notifier->areaGoes(current_);
            delete current_;
            current_ = nullptr;
        }
    }
    return 0;
}

void WareaRegistry::refreshAll(WareaNotifier* notifier)
{
    if (!notifier)
        return;
    YrWarea* own = notifier->ownRecord();
    for (Position p = begin(); p != end(); p = advance(p)) {
        YrWarea* record = at(p);
        if (record == current_ || !record->area())
            continue;
        record->setCurrent();
        notifier->updateArea(record->area());
    }
    if (own)
        own->setCurrent();
}

void WareaRegistry::dump() const
{
    if (!current_)
        return;
    yrw_area_trace("wa principale", current_);
    for (Position p = begin(); p != end(); p = advance(p)) {
        const YrWarea* record = at(p);
        if (record != current_)
            yrw_area_trace("wa ausiliarie", record);
    }
}
