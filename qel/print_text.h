// The printed text of a field in formatted print: its words, the in-text codes that act on the
// layout (new line, new page, no contents, no text in parentheses) taken out, and the codes
// for the printer (bold, italic, roman, half a line up or down, the 95th and 96th printwheel
// positions) passed on, always written with "|", the printer-font library's code character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Codes that act on a whole field.
struct FieldDirectives {
    bool new_line = false;       // l: the field begins on a new line
    bool new_page = false;       // p: the field begins on a new page
    bool no_contents = false;    // n: only the before and after texts are printed
    bool no_parentheses = false; // s: text in parentheses is left out
};

// What formatted print places: a word, or a break that a code asks for.
struct PrintPiece {
    enum Kind { word, line_break, page_break } kind = word;
    std::string text; // a word, its printer codes written with "|"
    int width = 0;    // the columns it takes
};

// Takes the codes at the start of a before text: the field directives are set in `directives`;
// the text that is left, printer codes included, is returned.
std::string take_directives(std::string_view before, char code, FieldDirectives& directives);

// Takes the n and s codes out of a field's contents, setting them in `directives`.
std::string take_content_directives(std::string_view contents, char code,
                                    FieldDirectives& directives);

// The text without the parts in balanced parentheses (with the parentheses); an unmatched
// parenthesis is kept.
std::string without_parentheses(std::string_view text);

// Appends the words of `text` (split at white space) and the breaks of its l and p codes.
void split_words(std::string_view text, char code, std::vector<PrintPiece>& out);

// The columns a word takes: a UTF-8 character or any other byte one each, a printer code
// none ("|y" and "|z" print a character: one).
int text_width(std::string_view word);

// The number of bytes of `word` that fill at most `width` columns, at least one character or
// code, never cutting one.
std::size_t fit_prefix(std::string_view word, int width);
