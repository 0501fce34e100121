// The pair map: a growable table of (key, value) pairs of 32-bit values,
// mostly a table from old identifiers to new ones. It remembers whether its
// pairs are in ascending key order or value order; the caller sets those
// flags, and the operations that can break an order clear them. Plain C
// interface; storage from the C heap; failures are reported by return codes
// and a failed growth keeps the old block and contents.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct pair_map_pair {
    std::int32_t key;
    std::int32_t value;
};
static_assert(sizeof(pair_map_pair) == 8, "a pair is a 32-bit key followed by a 32-bit value");

struct pair_map {
    std::int32_t count;        // pairs in use
    pair_map_pair* pairs;      // block of pairs, null when none
    std::int32_t key_sorted;   // non-zero: ascending key order (signed)
    std::int32_t value_sorted; // non-zero: ascending value order (signed)
    std::int32_t capacity;     // pairs the block holds
};

namespace kv_containers_detail {

// Pairs of the first block: 1024 bytes.
constexpr std::int32_t pairMapFirstCapacity = 128;

inline int pairMapIndexOfKey(const pair_map* map, int key)
{
    for (int i = 0; i < map->count; ++i)
        if (map->pairs[i].key == key)
            return i;
    return -1;
}

inline int pairMapIndexOfValue(const pair_map* map, int value)
{
    for (int i = 0; i < map->count; ++i)
        if (map->pairs[i].value == value)
            return i;
    return -1;
}

// Search of a key-sorted map: the first probe is the last pair when the key
// equals the last key, else the first pair; then the probe halves the range
// between the low and high pairs until it repeats.
inline int pairMapSortedGet(const pair_map* map, int key)
{
    int n = map->count;
    if (n == 0)
        return 0;
    const pair_map_pair* p = map->pairs;
    if (n == 1)
        return p[0].key == key ? p[0].value : 0;
    std::int64_t firstKey = p[0].key;
    std::int64_t lastKey = p[n - 1].key;
    if (key < firstKey || key > lastKey)
        return 0;
    int probe = 0;
    if (lastKey != firstKey)
        probe = static_cast<int>((n - 1) * ((key - firstKey) / (lastKey - firstKey)));
    int low = 0;
    int high = n - 1;
    for (;;) {
        if (p[probe].key == key)
            return p[probe].value;
        if (p[probe].key < key)
            low = probe;
        else
            high = probe;
        int following = low + (high - low) / 2;
        if (following == probe)
            return 0;
        probe = following;
    }
}

} // namespace kv_containers_detail

// Clears the record: no pairs, no block, both flags 0.
inline void pair_map_init(pair_map* map)
{
    map->count = 0;
    map->pairs = nullptr;
    map->key_sorted = 0;
    map->value_sorted = 0;
    map->capacity = 0;
}

// A new record from the C heap, initialised; null when out of memory. Release
// it with pair_map_free, then free.
inline pair_map* pair_map_new()
{
    pair_map* map = static_cast<pair_map*>(std::malloc(sizeof(pair_map)));
    if (map)
        pair_map_init(map);
    return map;
}

// Frees the pairs (the flags stay); returns 0.
inline int pair_map_free(pair_map* map)
{
    std::free(map->pairs);
    map->pairs = nullptr;
    map->count = 0;
    map->capacity = 0;
    return 0;
}

// Appends a pair: 0, or 1 when the block cannot be obtained. The first block
// holds 128 pairs and a full block doubles. A key (value) below the previous
// last one clears key_sorted (value_sorted).
inline int pair_map_add(pair_map* map, int key, int value)
{
    if (!map->pairs) {
        void* block = std::malloc(sizeof(pair_map_pair) * kv_containers_detail::pairMapFirstCapacity);
        if (!block)
            return 1;
        map->pairs = static_cast<pair_map_pair*>(block);
        map->capacity = kv_containers_detail::pairMapFirstCapacity;
    } else if (map->count >= map->capacity) {
        std::int32_t n = map->capacity > 0 ? 2 * map->capacity : kv_containers_detail::pairMapFirstCapacity;
        void* block = std::realloc(map->pairs, sizeof(pair_map_pair) * static_cast<std::size_t>(n));
        if (!block)
            return 1;
        map->pairs = static_cast<pair_map_pair*>(block);
        map->capacity = n;
    }
    if (map->count > 0) {
        const pair_map_pair& previous = map->pairs[map->count - 1];
        if (key < previous.key)
            map->key_sorted = 0;
        if (value < previous.value)
            map->value_sorted = 0;
    }
    map->pairs[map->count].key = key;
    map->pairs[map->count].value = value;
    ++map->count;
    return 0;
}

// Appends every pair of map to target, whose block becomes exactly large
// enough, and clears both flags of target. 0, or 1 when target is null, map
// is empty or the block cannot be obtained (nothing changed then).
inline int pair_map_append(const pair_map* map, pair_map* target)
{
    if (!target || map->count <= 0)
        return 1;
    std::int32_t n = map->count;
    std::int32_t total = target->count + n;
    void* block = std::realloc(target->pairs, sizeof(pair_map_pair) * static_cast<std::size_t>(total));
    if (!block)
        return 1;
    target->pairs = static_cast<pair_map_pair*>(block);
    target->capacity = total;
    // map->pairs is read after the reallocation: map may be target.
    std::memcpy(target->pairs + target->count, map->pairs, sizeof(pair_map_pair) * static_cast<std::size_t>(n));
    target->count = total;
    target->key_sorted = 0;
    target->value_sorted = 0;
    return 0;
}

// The value of key, 0 when absent; a key-sorted map is searched by halving.
inline int pair_map_get(const pair_map* map, int key)
{
    if (map->key_sorted)
        return kv_containers_detail::pairMapSortedGet(map, key);
    int i = kv_containers_detail::pairMapIndexOfKey(map, key);
    return i < 0 ? 0 : map->pairs[i].value;
}

// Linear search: the value of the first pair with key, or 0.
inline int pair_map_find(const pair_map* map, int key)
{
    int i = kv_containers_detail::pairMapIndexOfKey(map, key);
    return i < 0 ? 0 : map->pairs[i].value;
}

// Linear search: the value of the first pair with key, or -1.
inline int pair_map_lookup(const pair_map* map, int key)
{
    int i = kv_containers_detail::pairMapIndexOfKey(map, key);
    return i < 0 ? -1 : map->pairs[i].value;
}

// Linear search: 1 with the value written out, or 0 when absent.
inline int pair_map_find_value(const pair_map* map, int key, int* value)
{
    int i = kv_containers_detail::pairMapIndexOfKey(map, key);
    if (i < 0)
        return 0;
    *value = map->pairs[i].value;
    return 1;
}

// Linear search by value: the key of the first pair holding it, or 0.
inline int pair_map_key_of(const pair_map* map, int value)
{
    int i = kv_containers_detail::pairMapIndexOfValue(map, value);
    return i < 0 ? 0 : map->pairs[i].key;
}

inline int pair_map_has_value(const pair_map* map, int value)
{
    return kv_containers_detail::pairMapIndexOfValue(map, value) < 0 ? 0 : 1;
}

// Stores value in the first pair with key and returns it; 0 when the key is
// absent. A value out of order with its neighbours clears value_sorted.
inline int pair_map_set(pair_map* map, int key, int value)
{
    int i = kv_containers_detail::pairMapIndexOfKey(map, key);
    if (i < 0)
        return 0;
    map->pairs[i].value = value;
    if (map->value_sorted) {
        if ((i > 0 && value < map->pairs[i - 1].value) || (i + 1 < map->count && value > map->pairs[i + 1].value))
            map->value_sorted = 0;
    }
    return value;
}

// The pair at index: 1, or 0 when the map is empty or index is outside.
inline int pair_map_at(const pair_map* map, int index, int* key, int* value)
{
    if (map->count <= 0 || index < 0 || index >= map->count)
        return 0;
    *key = map->pairs[index].key;
    *value = map->pairs[index].value;
    return 1;
}

// The pair at the cursor, then the cursor advances: 1, or 0 at the end.
inline int pair_map_next(const pair_map* map, int* cursor, int* key, int* value)
{
    if (!pair_map_at(map, *cursor, key, value))
        return 0;
    ++*cursor;
    return 1;
}

inline int pair_map_key_sorted(const pair_map* map)
{
    return map->key_sorted;
}
inline int pair_map_value_sorted(const pair_map* map)
{
    return map->value_sorted;
}
inline void pair_map_set_key_sorted(pair_map* map, int flag)
{
    map->key_sorted = flag;
}
inline void pair_map_set_value_sorted(pair_map* map, int flag)
{
    map->value_sorted = flag;
}

// Writes the table to standard output, one "OldId %d NewId %d" line per
// pair; returns 0.
inline int pair_map_dump(const pair_map* map)
{
    std::printf("Dump old new table\n");
    for (int i = 0; i < map->count; ++i)
        std::printf("OldId %d NewId %d\n", map->pairs[i].key, map->pairs[i].value);
    return 0;
}
