/*
 * Walks the text of an answer file with one cursor and gives control to a handler for each field
 * name it knows. The dispatcher and the handlers share one current token, which is always read
 * ahead: it is the first thing not yet dealt with. A line end that stops a token or value is left
 * unread, because the next token learns from it whether it begins a line, and lists and skipped
 * fields end on that. Errors set a lasting status without stopping the walk, so one pass can
 * report several problems.
 */
#include "framework/ansrea.h"

#include "framework/outini.h"
#include "framework/utilit.h"
#include "platform/dos/streams.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The place of a name is its index in the handler table, so the order must match AnswerField:
// "\inp" stands at 12, the value of field_inp.
const std::array<const char*, answer_field_count> answer_field_names = {
    "\\cseq", "\\matc", "\\clas", "\\iseg", "\\wsel", "\\mcng", "\\fsel",
    "\\ford", "\\ffrm", "\\rsel", "\\rkey", "\\tidx", "\\inp",  "\\ifil",
    "\\out",  "\\wlis", "\\conc", "\\wprt", "\\sort", "\\drev", "\\fnt"};

namespace {

// White space as the C library's character table has it.
bool is_white(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void say(const char* text) {
    message_text(text);
}

} // namespace

AnswerFile::AnswerFile(std::string text, std::string name)
    : text_(std::move(text)), name_(std::move(name)) {}

// The cast keeps a byte 0xFF at 255, apart from the -1 of the end. At the end pos_ does not move,
// so unget may follow only a result of 0 or more.
int AnswerFile::get() {
    if (pos_ >= text_.size()) return -1;
    return static_cast<unsigned char>(text_[pos_++]);
}

void AnswerFile::report(const char* text) {
    say(text);
    status_ = 2;
}

void AnswerFile::set_field_letters(const char* name) {
    // Every field name has at least two letters after its backslash.
    letters_[0] = name[1];
    letters_[1] = name[2];
}

// Only the last white space before the token decides the result: after "\n" it is 1, after "\n "
// it is 0, so an indented line continues the one above.
int AnswerFile::next_token(bool force_backslash) {
    if (at_end_) return -1;
    int c = get();
    int last_white = -1;
    while (c >= 0 && is_white(c)) {
        last_white = c;
        c = get();
    }
    if (c < 0) {
        at_end_ = true;
        return -1;
    }
    std::string token;
    if (force_backslash) {
        token = "\\";
        if (c == '\\') c = get();
    }
    while (c >= 0 && !is_white(c)) {
        token.push_back(static_cast<char>(c));
        c = get();
    }
    // The white space goes back so that read_line_value finds its separator and the next call can
    // see a line end.
    if (c >= 0) unget();
    token_ = std::move(token);
    begins_line_ = last_white == '\n';
    return begins_line_ ? 1 : 0;
}

int16_t AnswerFile::read_number() {
    int c = get();
    while (c >= 0 && is_white(c))
        c = get();
    bool negative = false;
    if (c == '-') {
        negative = true;
        c = get();
    }
    // The character that is no digit is put back below, and the result is 0.
    if (c < '0' || c > '9') {
        char text[64];
        std::snprintf(text, sizeof text, "Missing number after \\%c%c\n", letters_[0], letters_[1]);
        report(text);
    }
    // A number too large for 16 bits is held at the limit, never wrapped round (70000 would
    // otherwise read as 4464).
    int32_t value = 0;
    while (c >= '0' && c <= '9') {
        // Digits past the limit are consumed but not added: 700000 stops growing at 70000 and is
        // clamped to 32767. The value never passes 327689, far inside 32 bits.
        if (value <= 32768) value = value * 10 + (c - '0');
        c = get();
    }
    if (c >= 0) unget();
    if (negative) value = -value;
    return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767));
}

std::optional<std::string> AnswerFile::read_line_value() {
    if (at_end_) return std::nullopt;
    std::optional<std::string> value;
    int c = get();
    if (c < 0) {
        at_end_ = true;
        return std::nullopt;
    }
    // Only a line end straight after the token gives no value. Any other character here is the
    // separator and is dropped, but just one: after two blanks the value begins with a blank.
    if (c != '\n') {
        std::string line;
        c = get();
        while (c >= 0 && c != '\n') {
            line.push_back(static_cast<char>(c));
            c = get();
        }
        // With the line end unread, the next_token call below can mark its token as beginning a
        // line.
        if (c >= 0) unget();
        value = std::move(line);
    } else {
        unget();
    }
    next_token(false);
    return value;
}

std::optional<std::vector<std::string>> AnswerFile::read_list(std::string_view keyword,
                                                              bool force_backslash) {
    if (token_ != keyword) return std::nullopt;
    std::vector<std::string> list;
    // The token that ends the list stays current for the caller, and it too has had a backslash
    // forced on it if asked. At the end of the text token_ is still the last item read, so callers
    // must look at at_end().
    while (next_token(force_backslash) == 0)
        list.push_back(token_);
    return list;
}

void AnswerFile::skip_field() {
    // A token of two characters, such as "\h", is a part of a field, so it is reported here just
    // like a word without a backslash.
    if (token_.empty() || token_[0] != '\\' || token_.size() == 2) {
        std::string text = "Unrecognized symbol: " + token_ + "\n";
        report(text.c_str());
    }
    for (;;) {
        int r = next_token(false);
        if (r < 0) return;
        // A two-character token at a line start still belongs to the skipped field; only a longer
        // one ends it.
        if (r == 1 && token_.size() != 2) return;
    }
}

void AnswerFile::read_output_descriptor(OutputDescriptor& out) {
    out.kind = read_number();
    out.name = next_token(false) < 0 ? std::string() : token_;
    // When the text ends early the markers keep their former values, while each number after them
    // is reported as missing.
    for (std::string& marker : out.markers)
        if (next_token(true) >= 0) marker = token_;
    out.width = read_number();
    out.columns = read_number();
    out.page_length = read_number();
    out.spacing = read_number();
    out.pause = read_number();
    next_token(false);
    if (token_ == "\\h" && !at_end_) {
        std::string header;
        int c = get(); // the separator after \h; it counts as read, so a "\" right after
                       // a line end there ends an empty header
        int previous = c;
        if (c >= 0) {
            for (c = get(); c >= 0; c = get()) {
                // Only a backslash at a line start ends the header, so it may span lines and hold
                // backslashes within them. Its last line end remains part of it.
                if (c == '\\' && previous == '\n') {
                    unget();
                    break;
                }
                header.push_back(static_cast<char>(c));
                previous = c;
            }
        }
        // An empty header is none: "\id " alone would run into the first record's line.
        if (header.empty())
            out.header.reset();
        else
            out.header = std::move(header);
        next_token(false);
    }
}

void skip_answer_field(AnswerFile& file) {
    file.skip_field();
}

int read_answer_text(std::string text, const std::string& name, const FieldHandlers& handlers) {
    AnswerFile file(std::move(text), name);
    file.next_token(false);
    if (file.at_end() || file.token().empty() || file.token()[0] != '\\') {
        std::string message = "First character of " + name + " must be \\\n";
        file.report(message.c_str());
    }
    while (!file.at_end()) {
        int field = 0;
        while (field < answer_field_count && file.token() != answer_field_names[field])
            ++field;
        std::size_t before = file.position();
        // An unknown name leaves field at answer_field_count, so the range test must come before
        // the table lookup. A null handler means a known field that is passed over.
        if (field < answer_field_count && handlers[field] != nullptr) {
            file.set_field_letters(answer_field_names[field]);
            handlers[field](file);
        } else {
            file.skip_field();
        }
        // A handler that read nothing would meet the same token again: pass it over.
        if (file.position() == before && !file.at_end()) file.skip_field();
    }
    return file.status();
}

TextRead read_settings_file(const std::string& name, std::string& text) {
    // A text-mode stream gives line ends as "\n" and ends at a Ctrl-Z.
    text.clear();
    dos::StreamPtr f(dos::fopen(name, "rt"));
    if (!f) return TextRead::cannot_open;
    char buffer[4096];
    std::size_t n;
    while ((n = dos::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
        // Tested before the append, so text never outgrows the limit; exactly 1048576 bytes still
        // pass. A failed read leaves the part read so far in text.
        if (text.size() + n > kLargestSettingsFile) return TextRead::too_large;
        text.append(buffer, n);
    }
    return dos::ferror(f.get()) ? TextRead::read_error : TextRead::ok;
}

int read_answer_file(const std::string& name, const FieldHandlers& handlers) {
    std::string text;
    switch (read_settings_file(name, text)) {
    case TextRead::cannot_open:
        // Silent, so that the caller can ask for another name.
        return 1;
    case TextRead::read_error:
        message("Error reading answer file %s\n", name.c_str());
        return 2;
    case TextRead::too_large:
        message("Answer file %s is larger than %zu bytes\n", name.c_str(), kLargestSettingsFile);
        return 2;
    case TextRead::ok:
        break;
    }
    return read_answer_text(std::move(text), name, handlers);
}
