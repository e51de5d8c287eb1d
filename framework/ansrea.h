// ANSREA: the answer-file reader. It cuts an answer file into tokens, numbers, rest-of-line
// values and lists, and calls, for each field it meets, the handler the program supplies for
// that field's name.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct OutputDescriptor;

// The fields of the family's answer files, in the order of a handler table.
enum AnswerField {
    field_cseq,
    field_matc,
    field_clas,
    field_iseg,
    field_wsel,
    field_mcng,
    field_fsel,
    field_ford,
    field_ffrm,
    field_rsel,
    field_rkey,
    field_tidx,
    field_inp,
    field_ifil,
    field_out,
    field_wlis,
    field_conc,
    field_wprt,
    field_sort,
    field_drev,
    field_fnt,
    answer_field_count
};
extern const std::array<const char*, answer_field_count> answer_field_names;

class AnswerFile;
// A handler starts with its field's name as the current token and leaves the token that
// follows its field as the current one.
using FieldHandler = void (*)(AnswerFile&);
using FieldHandlers = std::array<FieldHandler, answer_field_count>;

class AnswerFile {
public:
    // `text` is the file's content as a text-mode stream gives it (line ends as "\n").
    AnswerFile(std::string text, std::string name);

    // Reads the next token; -1 at the end (token unchanged), else 1 when it begins a line.
    // With `force_backslash` the token always starts with one "\" ("d" and "\d" give "\d").
    int next_token(bool force_backslash);
    // A decimal number with an optional "-", accumulated in 16 bits; a missing one is reported.
    int16_t read_number();
    // The rest of the line after the sub-field token (none when it is empty), then the next token.
    std::optional<std::string> read_line_value();
    // When the current token is `keyword`: the tokens that follow it on its line (or lines, as
    // long as none begins a line); otherwise none, and no token is read.
    std::optional<std::vector<std::string>> read_list(std::string_view keyword,
                                                      bool force_backslash);
    // Reads an output descriptor of "\out" into `out`.
    void read_output_descriptor(OutputDescriptor& out);

    const std::string& token() const { return token_; }
    bool token_begins_line() const { return begins_line_; }
    bool at_end() const { return at_end_; }
    const std::string& name() const { return name_; }
    std::size_t position() const { return pos_; }

    // Reports a problem: the message goes to the message channel and the file is rejected.
    void report(const char* text);
    void fail() { status_ = 2; }
    int status() const { return status_; }
    void set_field_letters(const char* name);

    // The skipping handler: passes over a field of another program with its content.
    void skip_field();

private:
    int get();
    void unget() { --pos_; }

    std::string text_;
    std::string name_;
    std::size_t pos_ = 0;
    std::string token_;
    bool begins_line_ = false;
    bool at_end_ = false;
    int status_ = 0;
    char letters_[2] = {' ', ' '};
};

// Reads the answer file `name` with `handlers`: 1 when it cannot be opened (nothing
// reported), 0 when it was read without error, 2 when at least one error was reported (a file
// that cannot be read to its end, or is larger than kLargestSettingsFile, among them).
int read_answer_file(const std::string& name, const FieldHandlers& handlers);

// The largest answer file or list of input names read: anything larger is no such file (and
// a device that never ends, such as /dev/zero, is not read for ever).
constexpr std::size_t kLargestSettingsFile = 1 << 20;

enum class TextRead { ok, cannot_open, read_error, too_large };
// Reads the whole of a small text file (answer file, list of input names) in text mode.
TextRead read_settings_file(const std::string& name, std::string& text);
// The same for an answer file already in memory (its text as a text-mode stream gives it).
int read_answer_text(std::string text, const std::string& name, const FieldHandlers& handlers);

// The handler that passes over a field silently (or with a message when it is no field).
void skip_answer_field(AnswerFile& file);
