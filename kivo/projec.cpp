#include "kivo/projec.h"

#include "kivo/internal/heap.h"

#include <cstring>
#include <utility>

namespace {

// The text of a field after its marker and the white-space character that ends the marker
// (which is no divider, even when the divider is a space or a tab).
const char* field_text(const char* field) {
    const char* end = field + marker_of(field).size();
    return *end != '\0' ? end + 1 : end;
}

char* make_piece(const std::string& marker, const char* text, std::size_t length, bool newline) {
    char* piece = kivo_heap::alloc_text(marker.size() + length + 3);
    if (piece == nullptr) return nullptr;
    char* p = piece;
    std::memcpy(p, marker.data(), marker.size());
    p += marker.size();
    *p++ = ' ';
    std::memcpy(p, text, length);
    p += length;
    if (newline) *p++ = '\n';
    *p = '\0';
    return piece;
}

} // namespace

Projection::~Projection() {
    drop_piece();
}

void Projection::find_heads(const Record& record, const ProjectionRules& rules) {
    const std::string& m = rules.reversal_marker;
    if (heads_.size() < record.size()) heads_.resize(record.size());
    std::size_t n = 0;
    if (m.size() >= 2) {
        // A first look at two characters, without a branch per field; the few that pass are
        // compared whole.
        const auto m1 = static_cast<unsigned char>(m[1]);
        for (std::size_t i = 0; i < record.size(); ++i) {
            const char* f = record[i];
            heads_[n] = i + 1;
            n += static_cast<std::size_t>(f[0] == m[0]) &
                 static_cast<std::size_t>(second_char(f) == m1);
        }
        std::size_t k = 0;
        for (std::size_t j = 0; j < n; ++j)
            if (field_has_marker(record[heads_[j] - 1], m)) heads_[k++] = heads_[j];
        n = k;
    } else {
        for (std::size_t i = 0; i < record.size(); ++i)
            if (field_has_marker(record[i], m)) heads_[n++] = i + 1;
    }
    heads_count_ = n;
    next_head_ = 0;
    previous_head_ = 0;
    nearest_.assign(rules.before_markers.size(), 0);
}

void Projection::carry(char* field, const ProjectionRules& rules) {
    if (rules.clean) clean_blank_lines(field);
    output_record_.push_back(field);
}

void Projection::drop_piece() {
    if (piece_ != nullptr) {
        kivo_heap::free_text(piece_);
        piece_ = nullptr;
    }
}

// Replaces the previous piece of a divided head by the next one. False when the head is done.
bool Projection::continue_piece(const ProjectionRules& rules) {
    std::size_t slot = 0;
    while (slot < output_record_.size() && output_record_[slot] != piece_)
        ++slot;
    drop_piece();
    if (finished_) {
        finished_ = false;
        piece_rest_ = nullptr;
        return false;
    }
    const char* text = piece_rest_ + 1;
    while (*text == ' ')
        ++text;
    const char* next_divider = std::strchr(text, rules.divider);
    std::size_t length = next_divider ? std::size_t(next_divider - text) : std::strlen(text);
    piece_ = make_piece(rules.reversal_marker, text, length, next_divider != nullptr);
    if (piece_ == nullptr) return false;
    piece_rest_ = next_divider;
    if (next_divider == nullptr) finished_ = true;
    if (slot < output_record_.size()) output_record_[slot] = piece_;
    return true;
}

const Record* Projection::next(const Record& record, const ProjectionRules& rules) {
    if (piece_rest_ != nullptr || finished_) {
        if (continue_piece(rules)) return &output_record_;
    }
    output_record_.clear();
    if (head_index_ == 0) find_heads(record, rules);
    if (next_head_ == heads_count_) {
        head_index_ = 0;
        return nullptr;
    }
    const std::size_t head = heads_[next_head_++];
    // Cleaning keeps a field's first line, so it never changes what the markers matched.
    if (rules.clean) clean_blank_lines(record[head - 1]);
    const char* field = record[head - 1];

    // The head, cut at the first divider of its text (never inside its marker).
    const char* divider_at = nullptr;
    if (rules.divider != 0) divider_at = std::strchr(field_text(field), rules.divider);
    if (divider_at != nullptr) {
        std::size_t length = std::size_t(divider_at - field);
        piece_ = kivo_heap::alloc_text(length + 2);
        if (piece_ == nullptr) {
            head_index_ = 0;
            return nullptr;
        }
        std::memcpy(piece_, field, length);
        piece_[length] = '\n';
        piece_[length + 1] = '\0';
        piece_rest_ = divider_at;
        output_record_.push_back(piece_);
    } else {
        output_record_.push_back(const_cast<char*>(field));
    }

    // The nearest field before the head with each marker: looked for back to the previous
    // head (inclusive), else the one found before that head.
    const std::size_t stop = previous_head_ > 0 ? previous_head_ : 1;
    for (std::size_t k = 0; k < rules.before_markers.size(); ++k) {
        for (std::size_t i = head - 1; i >= stop; --i) {
            if (field_has_marker(record[i - 1], rules.before_markers[k])) {
                nearest_[k] = i;
                break;
            }
        }
        if (nearest_[k] != 0) carry(record[nearest_[k] - 1], rules);
    }
    previous_head_ = head;

    // Fields after the head up to the next head; a field with the k-th marker directly followed
    // by one with the (k-1)-th is carried after it.
    if (!rules.after_markers.empty()) {
        for (std::size_t i = head + 1; i <= record.size(); ++i) {
            const char* f = record[i - 1];
            if (field_has_marker(f, rules.reversal_marker)) break;
            std::size_t k = 0;
            while (k < rules.after_markers.size() && !field_has_marker(f, rules.after_markers[k]))
                ++k;
            if (k == rules.after_markers.size()) continue;
            if (i < record.size() && k > 0 &&
                field_has_marker(record[i], rules.after_markers[k - 1])) {
                carry(record[i], rules);
                carry(record[i - 1], rules);
                ++i;
            } else {
                carry(record[i - 1], rules);
            }
        }
    }
    head_index_ = head;
    return &output_record_;
}
