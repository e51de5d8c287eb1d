/*
 * Works on a record without copying its field text: blank lines are squeezed out in the field's
 * own buffer, ordering moves pointers only, and writing yields views.
 */
#include "framework/record.h"

#include <cstring>

// Removes the empty and blank lines inside a field; its last newline stays.
void clean_blank_lines(char* field) {
    char* p = std::strchr(field, '\n');
    if (p == nullptr || p[1] == '\0') return; // one line
    char* out = p;                            // where the kept text continues
    char* q;
    while ((q = std::strchr(p + 1, '\n')) != nullptr) {
        bool blank = true;
        for (char* c = p + 1; c < q; ++c)
            if (!is_marker_end(*c)) {
                blank = false;
                break;
            }
        // Each kept line is copied with the newline before it, so "\a x\n\n  \nb\n" becomes "\a
        // x\nb\n": two blank stretches are passed over, then "\nb" lands on the first newline.
        if (!blank) {
            std::size_t n = std::size_t(q - p);
            std::memmove(out, p, n);
            out += n;
        }
        p = q;
    }
    std::size_t rest = std::strlen(p);
    std::memmove(out, p, rest + 1);
}

void order_fields(Record& record, const std::vector<std::string>& field_order) {
    std::size_t p = 0;
    for (const std::string& marker : field_order) {
        for (;;) {
            std::size_t i = p;
            while (i < record.size() && !field_has_marker(record[i], marker))
                ++i;
            if (i == record.size()) break;
            char* moved = record[i];
            // Fields before p are already placed. Shifting the gap right instead of swapping keeps
            // the skipped fields, and repeated fields of one marker, in their old order.
            for (std::size_t j = i; j > p; --j)
                record[j] = record[j - 1];
            record[p] = moved;
            ++p;
        }
    }
}

void standard_format_pieces(const Record& record, int blank_lines,
                            std::vector<std::string_view>& pieces) {
    pieces.clear();
    for (const char* field : record) {
        std::string_view text(field);
        pieces.push_back(text);
        // The added piece views a string literal, so it outlives the call.
        if (!text.empty() && text.back() != '\n') pieces.push_back("\n");
    }
    if (blank_lines != -1) {
        if (!record.empty() && record.back()[0] == '\0') pieces.push_back("\n");
        for (int b = 0; b < blank_lines; ++b)
            pieces.push_back("\n");
    }
}
