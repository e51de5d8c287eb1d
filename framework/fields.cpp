/*
 * Finds fields by marker and separates a field's marker from its text, with record_marker deciding
 * whether fields carry a marker to skip.
 */
#include "framework/fields.h"

#include <cstring>

#include "framework/mshell.h"
#include "framework/sseq.h"
#include "framework/utilit.h"

RunMarkers run_markers;

void reset_run_markers() {
    run_markers = RunMarkers{};
}

std::int32_t find_field(const List* record, const char* marker, std::int32_t from) {
    std::size_t n = std::strlen(marker);
    if (from < 1) from = 1;
    for (std::int32_t i = from; i <= record->count; ++i) {
        const char* field = record->get<const char>(i);
        // The character after the match must end the marker, so "\w" does not find "\wx".
        if (std::strncmp(field, marker, n) == 0 && (field[n] == 0 || is_white(field[n]))) {
            return i;
        }
    }
    return 0;
}

char* field_marker(const char* field) {
    std::size_t n = 0;
    while (field[n] && !is_white(field[n]))
        ++n;
    auto* copy = static_cast<char*>(tag_alloc(n + 1, __FILE__, __LINE__));
    if (copy == nullptr) out_of_memory("\nOut of memory in creating field marker\n");
    std::memcpy(copy, field, n);
    copy[n] = 0;
    return copy;
}

const char* field_text(const char* field) {
    if (record_marker != nullptr && record_marker[0] != '\\') return field;
    const char* p = field;
    while (*p && !is_white(*p))
        ++p;
    // Only one white-space character is skipped: "\w  dog" gives " dog", with its second space
    // kept.
    return *p ? p + 1 : p;
}
