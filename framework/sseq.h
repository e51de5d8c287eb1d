// Sorted lists: the one list type of the analysis programs. A list holds pointers in slots
// 1..count; it grows in steps of 128 slots, can be kept sorted with binary search by the
// caller's comparison, and releases its entries through the caller's release operation.
#pragma once

#include <cstdint>

struct List {
    std::int32_t count = 0; // entries in slots 1..count
    std::int32_t room = 0;  // slots allocated, slot 0 included
    void** slot = nullptr;  // slot[1..count] are the entries; slot[0] is unused

    void* at(std::int32_t i) const { return slot[i]; }
    template <class T> T* get(std::int32_t i) const { return static_cast<T*>(slot[i]); }
};

// Compares the searched-for value with an entry: negative, 0 or positive when the value is
// below, equal to or above the entry.
using ListCompare = int (*)(const void* value, const void* entry);
// Releases what an entry points to.
using ListRelease = void (*)(void* entry);

// An empty list with room for 128 slots. On failure: "Not enough memory for data
// structure!", one key press awaited, nullptr.
List* list_new();
// Puts value at position (1..count + 1; 0 appends). 1 when the list could not grow: it is
// then unchanged. The list object stays where it is; list_ref is kept for the callers' form.
int list_insert(List** list_ref, void* value, std::int32_t position);
// Appends value, as list_insert with position 0 does; without a call while the list has room.
inline int list_append(List** list_ref, void* value) {
    List* list = *list_ref;
    if (list->count + 1 >= list->room) return list_insert(list_ref, value, 0);
    list->slot[++list->count] = value;
    return 0;
}
// Releases entry position and closes the gap; nothing when position is above the count.
void list_delete(List* list, std::int32_t position, ListRelease release);
// Releases every entry in order, then the list. A null release leaves the entries alone.
void list_free(List* list, ListRelease release);
// Binary search: 1 when found, with position_out at the last entry that compares equal; 0
// when not found, with position_out where value would be inserted (1..count + 1).
int list_find(const List* list, const void* value, std::int32_t* position_out, ListCompare compare);
// Stable insertion sort by compare.
void list_sort(List* list, ListCompare compare);
// Cuts the room down to count + 1 slots. Returns the list.
List* list_trim(List* list);

// Release operation for entries allocated with the tagged allocator.
void list_release_block(void* entry);
// Comparison of C strings (value and entry both char*), bytewise unsigned.
int list_compare_strings(const void* value, const void* entry);
