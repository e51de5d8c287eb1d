/*
 * Lays out records as print lines of limited width, using the margin rules read from the answer
 * file. For each field with a rule, place_field() sets the margins and splits the text into
 * pieces, place_word() fits these into line_, and new_line() hands the finished line to the sink.
 * Style codes such as "|b" take no column, so column_ is kept apart from the length of line_. A
 * new line stays empty until ensure_indent() runs for its first word, so margins can still change
 * before that.
 */
#include "qel/print_layout.h"

#include <algorithm>

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The field's contents: its text after the marker, its white space made single blanks.
std::string contents_of(const char* field) {
    std::string_view text(field);
    text.remove_prefix(marker_of(field).size());
    std::string out;
    bool space = false;
    for (char c : text) {
        if (is_space(c)) {
            // A blank is held back until the next visible character, so runs shrink to one and
            // those at either end vanish: " a \t b " gives "a b".
            space = !out.empty();
            continue;
        }
        if (space) out.push_back(' ');
        space = false;
        out.push_back(c);
    }
    return out;
}

} // namespace

// A width of at least 1 keeps the zero-based margins worked out in place_field() from going
// negative.
PrintLayout::PrintLayout(const QelSettings& settings, int width, int blank_lines, LineSink& sink,
                         bool carry_styles)
    : settings_(settings), width_(std::max(width, 1)), blank_lines_(blank_lines), sink_(sink),
      carry_styles_(carry_styles), right_(width_) {}

// The first matching rule wins, so their order in the answer file matters; a field without one is
// not printed.
const FormatRule* PrintLayout::rule_for(const char* field) const {
    for (const FormatRule& rule : settings_.format_rules)
        if (field_has_marker(field, rule.marker)) return &rule;
    return nullptr;
}

void PrintLayout::record(const Record& record) {
    if (!fresh_) new_line();
    indent_ = start_ = 0;
    bool first = true;
    for (const char* field : record) {
        const FormatRule* rule = rule_for(field);
        if (rule == nullptr) continue;
        place_field(*rule, field, first);
        first = false;
    }
    if (!fresh_) new_line();
    for (int b = 0; b < blank_lines_; ++b)
        sink_.line("");
}

void PrintLayout::text_line(std::string_view text) {
    if (!fresh_) new_line();
    sink_.line(text);
}

void PrintLayout::finish() {
    if (!fresh_) new_line();
    sink_.finish();
}

void PrintLayout::place_field(const FormatRule& rule, const char* field, bool first) {
    const char code = settings_.code_char;
    FieldDirectives directives;
    std::string before = take_directives(rule.before, code, directives);
    std::string contents = take_content_directives(contents_of(field), code, directives);
    if (directives.no_contents) contents.clear();
    if (directives.no_parentheses) contents = without_parentheses(contents);

    if (directives.new_page) {
        // The unfinished line must reach the sink first, or its text would land on the new page.
        if (!fresh_) new_line();
        sink_.page_break();
    } else if (directives.new_line && !fresh_) {
        new_line();
    }
    right_ = rule.right <= 0 ? width_ : std::min<int>(rule.right, width_);
    const bool continues = rule.left <= 0;
    bold_ = italic_ = false;
    if (!continues) {
        // Rule columns count from 1, column_ from 0. With left 10 the field starts at 9: a line at
        // column 6 gets three blanks, one already at 9 is ended first.
        int left = std::min<int>(rule.left, width_) - 1;
        if (right_ <= left) right_ = width_;
        if (right_ <= left) left = 0;
        indent_ = rule.continuation > 0 ? std::min<int>(rule.continuation, right_) - 1 : left;
        // The field begins at its left margin: on this line while the line has not reached
        // it (with a blank at least between), else on the next.
        if (!fresh_ && column_ >= left) new_line();
        if (fresh_) {
            // Must follow the new_line() above, which sets start_ to indent_; only the field's
            // first line begins at left.
            start_ = left;
        } else {
            line_.append(std::size_t(left - column_), ' ');
            column_ = left;
        }
    } else if (rule.continuation > 0) {
        indent_ = std::min<int>(rule.continuation, right_) - 1;
        if (fresh_) start_ = indent_;
    }
    // The before text, the contents and the after text run together ("(" "n" ")" is "(n)").
    pieces_.clear();
    split_words(before + contents + rule.after, code, pieces_);
    bool spaced = continues && !first;
    bool first_word = true;
    for (const PrintPiece& piece : pieces_) {
        if (piece.kind == PrintPiece::line_break) {
            // A break on a fresh line adds nothing, so two in a row leave no empty line.
            if (!fresh_) new_line();
            spaced = false;
            continue;
        }
        if (piece.kind == PrintPiece::page_break) {
            if (!fresh_) new_line();
            sink_.page_break();
            spaced = false;
            continue;
        }
        place_word(piece, !first_word || spaced);
        first_word = false;
    }
    // A style the field began ends with it.
    if (bold_ || italic_) {
        if (!fresh_)
            put("|r", 0);
        else if (!carry_styles_)
            reset_pending_ = true;
        bold_ = italic_ = false;
    }
}

void PrintLayout::place_word(const PrintPiece& word, bool spaced) {
    std::string_view text = word.text;
    int width = word.width;
    if (!fresh_) {
        bool blank = spaced && column_ > 0 && line_.back() != ' ';
        // The blank counts too: at column 15 with right margin 20, a word of 4 fits but one of 5
        // moves on.
        int need = width + (blank ? 1 : 0);
        if (column_ + need <= right_) {
            if (blank) put(" ", 1);
            put(text, width);
            return;
        }
        // Only a line that holds more than its indent is ended for the word.
        if (column_ > indent_) new_line();
    }
    ensure_indent();
    // A word longer than the room between the margins is cut at the right margin.
    for (;;) {
        // With start 4, indent 8 and right margin 20, a plain word of 25 puts 16 characters on the
        // first line and 9 on the next.
        int room = right_ - column_;
        if (width <= room || room <= 0) {
            put(text, width);
            return;
        }
        std::size_t cut = fit_prefix(text, room);
        std::string_view head = text.substr(0, cut);
        int head_width = text_width(head);
        put(head, head_width);
        text.remove_prefix(cut);
        width -= head_width;
        if (text.empty()) return;
        new_line();
        ensure_indent();
    }
}

void PrintLayout::ensure_indent() {
    if (!fresh_) return;
    line_.append(std::size_t(start_), ' ');
    column_ = start_;
    start_ = indent_;
    fresh_ = false;
    if (reset_pending_) line_ += "|r";
    reset_pending_ = false;
    if (carry_styles_) {
        if (bold_) line_ += "|b";
        if (italic_) line_ += "|i";
    }
}

void PrintLayout::put(std::string_view text, int width) {
    line_.append(text);
    column_ += width;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '|') continue;
        char c = text[i + 1];
        if (c == 'b') bold_ = true;
        if (c == 'i') italic_ = true;
        if (c == 'r') bold_ = italic_ = false;
    }
}

void PrintLayout::new_line() {
    while (!line_.empty() && line_.back() == ' ')
        line_.pop_back();
    // Added after the trimming, and the flags stay set so that ensure_indent() can reopen the
    // styles on the next line.
    if (carry_styles_ && (bold_ || italic_)) line_ += "|r";
    sink_.line(line_);
    line_.clear();
    column_ = 0;
    start_ = indent_;
    fresh_ = true;
}
