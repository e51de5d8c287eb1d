/*
 * Cuts a stream into fields, held one at a time in a growing buffer, and takes values apart from
 * left to right. A read collects the raw field and then, unless the caller keeps the breaks, turns
 * its line ends into blanks in place. A field pushed back stays in the buffer as it is: one read
 * with breaks can be read again without them, but not the other way round. Reading on reuses the
 * buffer, so a view from text() must not be kept across reads.
 */
#include "orva/internal/field_reader.h"

#include "orva/word_lists.h"

#include "toolkit/toolkit.h"

#include <algorithm>
#include <cctype>

namespace orva_internal {

namespace {

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

std::string field_name(std::string_view field) {
    std::string name;
    if (field.empty() || field[0] != '\\') return name;
    // The size test cuts long names: "\Include x" gives "incl".
    for (std::size_t i = 1; i < field.size() && name.size() < 4; ++i) {
        char c = field[i];
        if (is_blank(c) || c == '\n') break;
        name += lower(c);
    }
    return name;
}

char sub_field_letter(std::string_view line) {
    if (line.size() < 3 || line[0] != '\\' || line[2] != ' ') return 0;
    unsigned char letter = static_cast<unsigned char>(line[1]);
    if (letter >= 0x80 || !std::isalpha(letter)) return 0;
    return lower(line[1]);
}

FieldReader::~FieldReader() {
    mem_free(buffer_);
}

bool FieldReader::append(char c) {
    if (size_ == capacity_) {
        // Room grows in steps of 128 bytes, doubling, so that a long field costs little.
        std::size_t grown = std::max<std::size_t>(128, capacity_ * 2);
        void* block = mem_realloc(buffer_, grown, false);
        if (!block) {
            out_of_memory_ = true;
            return false;
        }
        buffer_ = static_cast<char*>(block);
        capacity_ = grown;
    }
    buffer_[size_++] = c;
    return true;
}

bool FieldReader::read_raw() {
    size_ = 0;
    bool any = false;
    for (;;) {
        int c = dos::fgetc(in_);
        if (c == dos::kEof) break;
        any = true;
        if (c == '\n') {
            int next = dos::fgetc(in_);
            if (next == dos::kEof) break;
            // The character looked at goes back to the stream, so a backslash begins the next
            // field and any other character continues this one. The line end that closes a field
            // is not stored.
            dos::ungetc(next, in_);
            if (next == '\\') break;
        }
        if (!append(static_cast<char>(c))) return false;
    }
    // An empty line before a backslash gives an empty field, not the end of the file, so size_
    // could not serve as the test.
    return any;
}

void FieldReader::join_lines() {
    // Line ends at either end of a field are the blank lines around it.
    while (size_ > 0 && buffer_[size_ - 1] == '\n')
        --size_;
    std::size_t first = 0;
    while (first < size_ && buffer_[first] == '\n')
        ++first;
    // For "\id A" continued by " B" the result is "\id A B"; another field would get two blanks
    // there.
    bool id = field_name(text().substr(first)) == "id";
    std::size_t out = 0;
    for (std::size_t i = first; i < size_; ++i) {
        char c = buffer_[i];
        if (c == '\n') {
            // \id: the blank that begins a continuation line stands for the line break.
            if (id && i + 1 < size_ && buffer_[i + 1] == ' ') continue;
            c = ' ';
        }
        // Writing in place works because `out` never passes `i`.
        buffer_[out++] = c;
    }
    size_ = out;
    joined_ = true;
}

bool FieldReader::read(bool keep_breaks) {
    if (pushed_) {
        pushed_ = false;
    } else {
        joined_ = false;
        // The memory flag is never cleared, so after a shortage no further field is read from the
        // stream.
        if (out_of_memory_ || !read_raw()) return false;
    }
    if (!keep_breaks && !joined_) join_lines();
    return true;
}

// Only one blank is skipped, so two blanks in a row enclose an empty element: "a  b" gives "a", ""
// and "b".
std::string_view ValueCursor::element(std::size_t limit) {
    skip_blank();
    std::size_t start = pos_;
    while (pos_ < value_.size() && !is_blank(value_[pos_]) && pos_ - start < limit)
        ++pos_;
    return value_.substr(start, pos_ - start);
}

std::optional<int> ValueCursor::number(std::string_view* text) {
    if (at_end()) return std::nullopt;
    std::string_view e = element(std::string::npos);
    if (text) *text = e;
    std::size_t i = 0;
    bool negative = false;
    if (i < e.size() && (e[i] == '-' || e[i] == '+')) negative = e[i++] == '-';
    long value = 0;
    // Capping at 100000 keeps a long row of digits from overflowing, and the clamp below still
    // sees it as too large: "40000" gives 32767, "-40000" gives -32768. Digits end at the first
    // other character, so "12ab" gives 12.
    for (; i < e.size() && e[i] >= '0' && e[i] <= '9'; ++i)
        value = std::min(value * 10 + (e[i] - '0'), 100000L);
    if (negative) value = -value;
    return static_cast<int>(std::clamp(value, -32768L, 32767L));
}

std::optional<std::string> ValueCursor::word(std::size_t limit) {
    if (at_end()) return std::nullopt;
    return std::string(element(limit));
}

std::optional<char> ValueCursor::character() {
    if (at_end()) return std::nullopt;
    skip_blank();
    // Tested again because the blank just skipped may have been the last character.
    if (at_end()) return std::nullopt;
    return value_[pos_++];
}

std::string ValueCursor::rest() {
    skip_blank();
    std::string text(value_.substr(pos_));
    pos_ = value_.size();
    return text;
}

WordList ValueCursor::list() {
    WordList words = split_words(value_.substr(pos_));
    pos_ = value_.size();
    return words;
}

} // namespace orva_internal
