// The id list: a growable list of identifiers or pointers with a built-in
// cursor, used as a list, as a stack (top and pop) and as a cursor-driven
// sequence. Plain C interface; storage from the C heap; failures are
// reported by return codes, never by exceptions, and a failed growth keeps
// the old block and contents.
//
// A slot is pointer-sized so that a list can hold either a 32-bit identifier
// or an object's address.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

using id_list_value = std::intptr_t;

struct id_list {
    std::int32_t step;     // slots added at each growth, also the first allocation
    std::int32_t capacity; // slots in the block
    std::int32_t count;    // values in use
    std::int16_t cursor;   // current position, -1 when none
    id_list_value* items;  // block of `capacity` slots, null when none
};

namespace kv_containers_detail {

// A step of 0 or less would never grow the block; such a list grows by one.
inline std::int32_t idListStep(const id_list* list)
{
    return list->step > 0 ? list->step : 1;
}

// Room for one more value: 0, or -1 with nothing changed.
inline int idListGrowByOne(id_list* list)
{
    if (!list->items) {
        std::int32_t n = idListStep(list);
        void* block = std::malloc(sizeof(id_list_value) * static_cast<std::size_t>(n));
        if (!block)
            return -1;
        list->items = static_cast<id_list_value*>(block);
        list->capacity = n;
    } else if (list->count >= list->capacity) {
        std::int32_t n = list->capacity + idListStep(list);
        void* block = std::realloc(list->items, sizeof(id_list_value) * static_cast<std::size_t>(n));
        if (!block)
            return -1;
        list->items = static_cast<id_list_value*>(block);
        list->capacity = n;
    }
    return 0;
}

inline void idListRemoveAt(id_list* list, int index)
{
    for (int i = index; i < list->count - 1; ++i)
        list->items[i] = list->items[i + 1];
    --list->count;
}

inline bool idListCursorInside(const id_list* list)
{
    return list->cursor >= 0 && list->cursor < list->count;
}

inline int idListIndexOf(const id_list* list, id_list_value value)
{
    for (int i = 0; i < list->count; ++i)
        if (list->items[i] == value)
            return i;
    return -1;
}

} // namespace kv_containers_detail

inline id_list* id_list_init(id_list* list, int step)
{
    list->step = step;
    list->capacity = 0;
    list->count = 0;
    list->cursor = -1;
    list->items = nullptr;
    return list;
}

// Frees the block; the step is kept so the list can be used again.
inline void id_list_free(id_list* list)
{
    std::free(list->items);
    list->items = nullptr;
    list->capacity = 0;
    list->count = 0;
    list->cursor = -1;
}

// Appends value: 0, or -1 when the block cannot be obtained.
inline int id_list_add(id_list* list, id_list_value value)
{
    if (kv_containers_detail::idListGrowByOne(list) != 0)
        return -1;
    list->items[list->count++] = value;
    return 0;
}

// Stores value at the cursor, moving the values from the cursor on up by
// one; the cursor must be in 0..count. 0, or -1 with nothing changed.
inline int id_list_insert(id_list* list, id_list_value value)
{
    int at = list->cursor;
    if (at < 0 || at > list->count)
        return -1;
    if (kv_containers_detail::idListGrowByOne(list) != 0)
        return -1;
    for (int i = list->count; i > at; --i)
        list->items[i] = list->items[i - 1];
    list->items[at] = value;
    ++list->count;
    return 0;
}

// Appends value and advances the cursor; returns the cursor as it was
// before (-1 without advancing when the block cannot be obtained).
inline int id_list_add_advance(id_list* list, id_list_value value)
{
    if (id_list_add(list, value) != 0)
        return -1;
    int before = list->cursor;
    list->cursor = static_cast<std::int16_t>(before + 1);
    return before;
}

// Puts the cursor on the first slot holding value: 0, or -1 (cursor
// unchanged) when the list is empty or the value is absent.
inline int id_list_find(id_list* list, id_list_value value)
{
    int i = kv_containers_detail::idListIndexOf(list, value);
    if (i < 0)
        return -1;
    list->cursor = static_cast<std::int16_t>(i);
    return 0;
}

// Finds value as id_list_find does and removes it: 0, or -1 when absent.
inline int id_list_remove(id_list* list, id_list_value value)
{
    int i = kv_containers_detail::idListIndexOf(list, value);
    if (i < 0)
        return -1;
    list->cursor = static_cast<std::int16_t>(i);
    kv_containers_detail::idListRemoveAt(list, i);
    return 0;
}

// Removes the value at the cursor (the cursor stays): 0, or -1 when the
// cursor is outside 0..count-1.
inline int id_list_remove_current(id_list* list)
{
    if (!kv_containers_detail::idListCursorInside(list))
        return -1;
    kv_containers_detail::idListRemoveAt(list, list->cursor);
    return 0;
}

// Writes the value at the cursor and returns the cursor; -1 when the cursor
// is outside 0..count-1.
inline int id_list_current(const id_list* list, id_list_value* value)
{
    if (!kv_containers_detail::idListCursorInside(list))
        return -1;
    *value = list->items[list->cursor];
    return list->cursor;
}

// Writes and removes the value at the cursor, moves the cursor back by one
// and returns the cursor as it was; -1 when the cursor is outside.
inline int id_list_take_current(id_list* list, id_list_value* value)
{
    if (!kv_containers_detail::idListCursorInside(list))
        return -1;
    int before = list->cursor;
    *value = list->items[before];
    kv_containers_detail::idListRemoveAt(list, before);
    list->cursor = static_cast<std::int16_t>(before - 1);
    return before;
}

// Writes the value at the cursor and advances: 1, or 0 when the list is
// empty or the cursor is outside 0..count-1.
inline int id_list_next(id_list* list, id_list_value* value)
{
    if (list->count == 0 || !kv_containers_detail::idListCursorInside(list))
        return 0;
    *value = list->items[list->cursor];
    list->cursor = static_cast<std::int16_t>(list->cursor + 1);
    return 1;
}

// Writes the last value: 1, or 0 when the list is empty.
inline int id_list_top(const id_list* list, id_list_value* value)
{
    if (list->count <= 0)
        return 0;
    *value = list->items[list->count - 1];
    return 1;
}

// Drops the last value: 1, or 0 when the list is empty.
inline int id_list_pop(id_list* list)
{
    if (list->count <= 0)
        return 0;
    --list->count;
    return 1;
}

// Makes target a copy of source (capacity, count and values; cursor -1; the
// target's step stays): 0, or -1 with target unchanged.
inline int id_list_copy(id_list* target, const id_list* source)
{
    id_list_value* block = nullptr;
    if (source->capacity > 0) {
        block = static_cast<id_list_value*>(
            std::malloc(sizeof(id_list_value) * static_cast<std::size_t>(source->capacity)));
        if (!block)
            return -1;
        if (source->count > 0)
            std::memcpy(block, source->items, sizeof(id_list_value) * static_cast<std::size_t>(source->count));
    }
    std::int32_t capacity = source->capacity;
    std::int32_t count = source->count;
    std::free(target->items);
    target->items = block;
    target->capacity = capacity;
    target->count = count;
    target->cursor = -1;
    return 0;
}

// Appends all values of source; the block grows by the source's capacity
// rounded up to whole steps (one step for a source that never allocated).
// Cursor -1. 0, or -1 with nothing changed.
inline int id_list_append_list(id_list* target, const id_list* source)
{
    std::int32_t step = kv_containers_detail::idListStep(target);
    std::int32_t n = source->count;
    std::int32_t capacity = target->capacity + step * ((source->capacity - 1) / step + 1);
    if (capacity < target->count + n) // a source whose fields disagree must still fit
        capacity = target->count + n;
    void* block = std::realloc(target->items, sizeof(id_list_value) * static_cast<std::size_t>(capacity));
    if (!block)
        return -1;
    target->items = static_cast<id_list_value*>(block);
    target->capacity = capacity;
    // source->items is read after the reallocation: source may be target.
    if (n > 0)
        std::memcpy(target->items + target->count, source->items, sizeof(id_list_value) * static_cast<std::size_t>(n));
    target->count += n;
    target->cursor = -1;
    return 0;
}
