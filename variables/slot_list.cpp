#include "variables/slot_list.h"

#include <cstdlib>
#include <cstring>

int slot_list_init(SlotList* list)
{
    *list = SlotList{};
    return 0;
}

int slot_list_free(SlotList* list)
{
    std::free(list->slots);
    *list = SlotList{};
    return 0;
}

int slot_list_find(const SlotList* list, std::int32_t value)
{
    for (int i = 0; i < list->len; ++i)
        if (list->slots[i] == value) return i;
    return -1;
}

int slot_list_remove_value(SlotList* list, std::int32_t value)
{
    const int i = slot_list_find(list, value);
    if (i < 0) return -1;
    list->slots[i] = -value;
    ++list->nholes;
    return 0;
}

int slot_list_replace(SlotList* list, std::int32_t oldValue, std::int32_t newValue)
{
    const int i = slot_list_find(list, oldValue);
    if (i >= 0) list->slots[i] = newValue;
    return i;
}

int slot_list_erase(SlotList* list, std::int32_t value)
{
    const int i = slot_list_find(list, value);
    if (i < 0) return -1;
    std::memmove(list->slots + i, list->slots + i + 1, sizeof(std::int32_t) * (list->len - i - 1));
    --list->len;
    return 0;
}

int slot_list_alloc_holes(SlotList* list, int n)
{
    if (n < 0 || n > kSlotListMax) return -1;
    std::int32_t* slots = nullptr;
    if (n > 0) {
        slots = static_cast<std::int32_t*>(std::malloc(sizeof(std::int32_t) * n));
        if (!slots) return -1;
        for (int i = 0; i < n; ++i) slots[i] = -1;
    }
    std::free(list->slots);
    list->slots = slots;
    list->len = list->nholes = list->capacity = static_cast<std::int16_t>(n);
    return 0;
}

int slot_list_move(SlotList* source, SlotList* target)
{
    if (source == target) return 0;
    std::free(target->slots);
    *target = *source;
    *source = SlotList{};
    return 0;
}

int slot_list_copy(const SlotList* source, SlotList* target)
{
    if (source == target) return 0;
    std::int32_t* slots = nullptr;
    if (source->len > 0) {
        slots = static_cast<std::int32_t*>(std::malloc(sizeof(std::int32_t) * source->len));
        if (!slots) return -1;
        std::memcpy(slots, source->slots, sizeof(std::int32_t) * source->len);
    }
    std::free(target->slots);
    target->slots = slots;
    target->len = target->capacity = source->len;
    target->nholes = source->nholes;
    return 0;
}

namespace {

int appendValue(SlotList* list, std::int32_t value)
{
    if (list->len >= kSlotListMax) return -1;
    if (list->len >= list->capacity) {
        const int capacity = list->capacity + kSlotListStep > kSlotListMax ? kSlotListMax
                                                                           : list->capacity + kSlotListStep;
        auto* grown = static_cast<std::int32_t*>(std::realloc(list->slots, sizeof(std::int32_t) * capacity));
        if (!grown) return -1;
        list->slots = grown;
        list->capacity = static_cast<std::int16_t>(capacity);
    }
    list->slots[list->len] = value;
    return list->len++;
}

} // namespace

int slot_list_add_ex(bool allowDuplicates, bool noHoleReuse, SlotList* list, std::int32_t value)
{
    if (!allowDuplicates) {
        const int i = slot_list_find(list, value);
        if (i >= 0) return i;
    }
    if (!noHoleReuse && list->nholes > 0) {
        for (int i = 0; i < list->len; ++i) {
            if (list->slots[i] < 0) {
                list->slots[i] = value;
                --list->nholes;
                return i;
            }
        }
        // The hole count was wrong: no slot is negative. Correct it and
        // append rather than hand out a position that holds another value.
        list->nholes = 0;
    }
    return appendValue(list, value);
}

int slot_list_add(SlotList* list, std::int32_t value)
{
    return slot_list_add_ex(false, false, list, value);
}
