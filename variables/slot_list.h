// SlotList: a small growable list of 32-bit values. A removed value leaves a
// hole (a negative slot) so that the positions other records keep as indices
// do not move unless a value is erased explicitly.
#pragma once

#include <cstdint>

struct SlotList {
    std::int32_t* slots = nullptr;
    std::int16_t len = 0;      // slots in use
    std::int16_t nholes = 0;   // holes among them
    std::int16_t capacity = 0; // allocated slots
};

// The growth step and the largest length a 16-bit count can hold.
constexpr int kSlotListStep = 5;
constexpr int kSlotListMax = 32767;

int slot_list_init(SlotList* list);
int slot_list_free(SlotList* list);
// 0; -1 when absent. The slot becomes -value and the hole count grows.
int slot_list_remove_value(SlotList* list, std::int32_t value);
// Position of the replaced value, or -1.
int slot_list_replace(SlotList* list, std::int32_t oldValue, std::int32_t newValue);
// Position, or -1.
int slot_list_find(const SlotList* list, std::int32_t value);
// 0 (later slots shift down); -1 when absent.
int slot_list_erase(SlotList* list, std::int32_t value);
// n slots, all -1; 0, or -1 when memory runs out (the list unchanged).
int slot_list_alloc_holes(SlotList* list, int n);
// The target's storage is freed and it takes the source's; 0.
int slot_list_move(SlotList* source, SlotList* target);
// A deep copy of the used slots; 0, or -1 when memory runs out.
int slot_list_copy(const SlotList* source, SlotList* target);
// Position of the value: existing, the first hole reused, or appended; -1
// when memory runs out or the list is full.
int slot_list_add(SlotList* list, std::int32_t value);
int slot_list_add_ex(bool allowDuplicates, bool noHoleReuse, SlotList* list, std::int32_t value);
