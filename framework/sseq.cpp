/*
 * Implements growable arrays of pointers whose slot block comes from the tagged allocator. Growing
 * and trimming go through resize, which replaces the block but not the List object, so pointers to
 * the list stay valid while pointers into its slots may not. list_sort places each entry with
 * list_find, and list_find in turn needs entries already ordered by the comparison it is given.
 * The entries themselves are released only through the caller's release operation.
 */
#include "framework/sseq.h"

#include <cstring>
#include <new>

#include "framework/mshell.h"
#include "framework/utilit.h"

namespace {

constexpr std::int32_t kStep = 128; // slots added at a time

// The fields change only after the allocation succeeded, so a failure leaves them describing the
// old block.
bool resize(List* list, std::int32_t room) {
    void* moved =
        tag_realloc(list->slot, static_cast<std::size_t>(room) * sizeof(void*), __FILE__, __LINE__);
    if (moved == nullptr) return false;
    list->slot = static_cast<void**>(moved);
    list->room = room;
    return true;
}

} // namespace

List* list_new() {
    void* block = tag_alloc(sizeof(List), __FILE__, __LINE__);
    // The block is raw memory, so the List is constructed in place; its null slot pointer makes
    // the first resize a fresh allocation. list_free mirrors this with an explicit destructor
    // call.
    List* list = block ? new (block) List : nullptr;
    if (list != nullptr && !resize(list, kStep)) {
        tag_free(list, __FILE__, __LINE__);
        list = nullptr;
    }
    if (list == nullptr) {
        message_text("Not enough memory for data structure!\n");
        wait_key();
    }
    return list;
}

int list_insert(List** list_ref, void* value, std::int32_t position) {
    List* list = *list_ref;
    std::int32_t n = list->count + 1;
    // Slot 0 takes up room too, so 128 slots hold 127 entries: the 128th insertion has n = 128 and
    // asks for (128 / 128 + 1) * 128 = 256 slots.
    if (n >= list->room) {
        // Grow to the next multiple of 128 slots. The new size is tried as a separate block
        // first, so that a failure leaves the list as it was.
        std::int32_t room = (n / kStep + 1) * kStep;
        void* trial = tag_alloc(static_cast<std::size_t>(room) * sizeof(void*), __FILE__, __LINE__);
        if (trial == nullptr) return 1;
        tag_free(trial, __FILE__, __LINE__);
        if (!resize(list, room)) return 1;
    }
    if (position <= 0 || position >= n) {
        list->slot[n] = value; // at the end: nothing to move (the usual case)
        list->count = n;
        return 0;
    }
    // With five entries and position 3, n is 6 and the three entries in slots 3 to 5 move to 4 to
    // 6.
    std::memmove(&list->slot[position + 1], &list->slot[position],
                 static_cast<std::size_t>(n - position) * sizeof(void*));
    list->slot[position] = value;
    list->count = n;
    return 0;
}

void list_delete(List* list, std::int32_t position, ListRelease release) {
    if (position < 1 || position > list->count) return;
    // Release comes before the move, which overwrites this slot.
    if (release) release(list->slot[position]);
    std::memmove(&list->slot[position], &list->slot[position + 1],
                 static_cast<std::size_t>(list->count - position) * sizeof(void*));
    --list->count;
}

void list_free(List* list, ListRelease release) {
    if (list == nullptr) return;
    if (release) {
        for (std::int32_t i = 1; i <= list->count; ++i)
            release(list->slot[i]);
    }
    tag_free(list->slot, __FILE__, __LINE__);
    list->~List();
    tag_free(list, __FILE__, __LINE__);
}

int list_find(const List* list, const void* value, std::int32_t* position_out,
              ListCompare compare) {
    std::int32_t low = 1;
    std::int32_t high = list->count;
    while (low <= high) {
        std::int32_t middle = low + (high - low) / 2;
        int c = compare(value, list->slot[middle]);
        if (c < 0) {
            high = middle - 1;
        } else if (c > 0) {
            low = middle + 1;
        } else {
            // Going on to the last equal entry lets list_sort insert behind it, which keeps equal
            // entries in their first order.
            while (middle < list->count && compare(value, list->slot[middle + 1]) == 0) {
                ++middle;
            }
            *position_out = middle;
            return 1;
        }
    }
    *position_out = low;
    return 0;
}

void list_sort(List* list, ListCompare compare) {
    std::int32_t n = list->count;
    if (n < 2) return;
    // The count serves as the length of the sorted part, so list_find searches only slots 1 to i -
    // 1.
    list->count = 1;
    for (std::int32_t i = 2; i <= n; ++i) {
        void* entry = list->slot[i];
        std::int32_t place = 0;
        if (list_find(list, entry, &place, compare)) ++place; // after the last equal entry
        std::memmove(&list->slot[place + 1], &list->slot[place],
                     static_cast<std::size_t>(i - place) * sizeof(void*));
        list->slot[place] = entry;
        list->count = i;
    }
}

List* list_trim(List* list) {
    // Afterwards room equals count + 1, so the next insertion has to grow the block again.
    resize(list, list->count + 1); // a failed shrink keeps the larger block
    return list;
}

void list_release_block(void* entry) {
    tag_free(entry, __FILE__, __LINE__);
}

int list_compare_strings(const void* value, const void* entry) {
    return std::strcmp(static_cast<const char*>(value), static_cast<const char*>(entry));
}
