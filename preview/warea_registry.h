// The document's registry of work-area records: the records of its main and
// auxiliary work areas in 32 buckets by id, and the record of its current
// work area. Every walk goes bucket 0 to 31, each bucket in increasing id,
// and skips the current record by identity.
#pragma once

#include <vector>

class YrWarea;
struct yrw_area_s;

// The document side of the registry: told when a record goes, asked for the
// document's own record and for the pending updates of an area.
class WareaNotifier {
public:
    virtual void areaGoes(YrWarea* record) = 0;
    virtual YrWarea* ownRecord() = 0;
    // Runs the history core's pending updates on the (current) area.
    virtual void updateArea(yrw_area_s* area) = 0;

protected:
    ~WareaNotifier() = default;
};

class WareaRegistry {
public:
    static constexpr int kBuckets = 32;

    struct Position {
        int bucket = kBuckets;
        int index = 0;
        bool operator==(const Position&) const = default;
    };

    WareaRegistry() = default;
    WareaRegistry(const WareaRegistry&) = delete;
    WareaRegistry& operator=(const WareaRegistry&) = delete;

    // The position of the record with that id; the end position when none.
    Position find(int id) const;
    YrWarea* at(Position p) const;
    Position begin() const { return advance({0, -1}); }
    Position end() const { return {}; }
    // The next occupied position after p.
    Position advance(Position p) const;

    int add(YrWarea* record, bool makeCurrent);
    int activate(int id);
    yrw_area_s* areaOf(int id) const;
    int otherCount() const;
    int findByIdentity(const char* identity, const yrw_area_s* scope, yrw_area_s** area) const;
    void collectByIdentity(const char* identity, const yrw_area_s* scope,
                           std::vector<yrw_area_s*>& areas) const;
    int selectByName(const char* name, bool makeCurrent);
    YrWarea* recordOf(const yrw_area_s* area) const;
    Position firstOnCurrentArea() const;
    int remove(YrWarea* record, WareaNotifier* notifier);
    int removeById(int id, bool takeOverCurrent, WareaNotifier* notifier);
    int clear(WareaNotifier* notifier);
    void refreshAll(WareaNotifier* notifier);
    void dump() const;

    YrWarea* current() const { return current_; }
    int count() const { return count_; }
    int bucketLength(int b) const { return static_cast<int>(buckets_[b].items.size()); }
    int bucketCapacity(int b) const { return buckets_[b].capacity; }

private:
    struct Bucket {
        std::vector<YrWarea*> items; // sorted by id
        int capacity = 0;
    };
    // Inserts keeping the order; false when the id is there already.
    bool insert(YrWarea* record);
    // Takes the record out of its bucket; false when it was not there.
    bool take(YrWarea* record);
    bool accepts(const YrWarea* record, const char* identity, const yrw_area_s* scope) const;

    Bucket buckets_[kBuckets];
    int count_ = 0;
    YrWarea* current_ = nullptr;
};
