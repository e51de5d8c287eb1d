// The pieces of ORVA's answer-file reader: the field reader, which cuts the file into fields
// (a field runs to a line end that is followed by a backslash), and the value cursor, which
// takes a field's elements one by one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "orva/document.h"
#include "platform/dos/streams.h"

namespace orva_internal {

inline bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The name of a field: up to four characters after its backslash, ended early by a blank, a
// tab or a line end, in lower case. Empty for a text that does not begin with a backslash.
std::string field_name(std::string_view field);

// The letter of a sub-field line ("\m ", a backslash, one letter and a blank), in lower case;
// 0 for any other line.
char sub_field_letter(std::string_view line);

class FieldReader {
public:
    explicit FieldReader(dos::Stream* in) : in_(in) {}
    ~FieldReader();
    FieldReader(const FieldReader&) = delete;
    FieldReader& operator=(const FieldReader&) = delete;

    // The next field, or the one pushed back. Line ends inside it become blanks (an \id
    // field joins a line end and the one blank that starts the next line into one blank), and
    // line ends at its end are dropped; with `keep_breaks` they stay as '\n'. False at the
    // end of the file, or when no memory was left for the field (then out_of_memory()).
    bool read(bool keep_breaks);
    // Hands the field just read to the next read again (once).
    void push_back() { pushed_ = true; }

    std::string_view text() const { return {buffer_, size_}; }
    bool out_of_memory() const { return out_of_memory_; }

private:
    bool read_raw();
    bool append(char c);
    void join_lines();

    dos::Stream* in_;
    char* buffer_ = nullptr; // from mem_alloc, so that a shortage goes to the low-memory stages
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool pushed_ = false;
    bool joined_ = false; // the line ends of the text in the buffer are blanks already
    bool out_of_memory_ = false;
};

// Takes the elements of a value from left to right; one blank is skipped before each.
class ValueCursor {
public:
    explicit ValueCursor(std::string_view value) : value_(value) {}

    bool at_end() const { return pos_ >= value_.size(); }
    void skip_blank() {
        if (!at_end() && is_blank(value_[pos_])) ++pos_;
    }
    std::size_t position() const { return pos_; }
    void set_position(std::size_t pos) { pos_ = pos; }
    std::string_view value() const { return value_; }

    // A number: an optional sign and decimal digits at the start of the next element (0 when
    // there are none), held within 16 bits; the whole element is taken. None when the value
    // has ended; `element` gets the element's text.
    std::optional<int> number(std::string_view* element = nullptr);
    // The next element up to a blank, at most `limit` characters (a longer one is split and
    // the rest is the next element). None when the value has ended.
    std::optional<std::string> word(std::size_t limit = std::string::npos);
    // The next single character. None when the value has ended.
    std::optional<char> character();
    // Everything after one blank.
    std::string rest();
    // The words of the rest, separated by any number of blanks.
    WordList list();

private:
    std::string_view element(std::size_t limit);

    std::string_view value_;
    std::size_t pos_ = 0;
};

// Markers of fixed members hold at most 63 characters.
constexpr std::size_t kMarkerLimit = 63;

} // namespace orva_internal
