/*
 * Interprets in-text codes, splits text into words and measures them in printed columns.
 * take_directives and split_words rewrite printer codes with "|", the only form that the measuring
 * functions recognise, so widths are taken after that step. unit decides which bytes belong
 * together and how wide they are; text_width and fit_prefix both step by it and therefore agree.
 */
#include "qel/print_text.h"

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Printer codes that print nothing, and those that print one character.
bool is_silent_code(char c) {
    return c == 'b' || c == 'i' || c == 'r' || c == 'u' || c == 'd';
}
bool is_printing_code(char c) {
    return c == 'y' || c == 'z';
}

// Combining marks print over the character before them.
bool is_combining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F);
}

// The length of the unit that starts `text`: a printer code, a UTF-8 character or one byte.
// `width` is what it takes on the line.
std::size_t unit(std::string_view text, int& width) {
    // The first byte is read at once, so the text must not be empty.
    unsigned char c = static_cast<unsigned char>(text[0]);
    if (c == '|' && text.size() > 1 && (is_silent_code(text[1]) || is_printing_code(text[1]))) {
        width = is_printing_code(text[1]) ? 1 : 0;
        return 2;
    }
    width = 1;
    std::size_t more = c >= 0xF0 && c <= 0xF4   ? 3
                       : c >= 0xE0 && c <= 0xEF ? 2
                       : c >= 0xC2 && c <= 0xDF ? 1
                                                : 0;
    // A truncated or malformed sequence counts as one byte, one column wide, so the scan moves on
    // even through text that is not UTF-8.
    if (more == 0 || text.size() <= more) return 1;
    // The mask keeps the payload bits of the lead byte: 5, 4 or 3 of them for 1, 2 or 3 further
    // bytes. CC 81 gives 0x0C, then 0x301, a combining mark of width 0.
    char32_t code = c & (0x3F >> more);
    for (std::size_t i = 1; i <= more; ++i) {
        unsigned char next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 1;
        code = (code << 6) | (next & 0x3F);
    }
    if (is_combining(code)) width = 0;
    return more + 1;
}

} // namespace

std::string take_directives(std::string_view before, char code, FieldDirectives& directives) {
    std::string kept;
    std::size_t i = 0;
    // Only codes at the very start count: the first unknown letter or plain character ends the
    // loop, and the rest is kept as it is. With code "|", "|l|bName" sets new_line and returns
    // "|bName".
    while (i + 1 < before.size() && before[i] == code) {
        char letter = before[i + 1];
        if (letter == 'l')
            directives.new_line = true;
        else if (letter == 'p')
            directives.new_page = true;
        else if (letter == 'n')
            directives.no_contents = true;
        else if (letter == 's')
            directives.no_parentheses = true;
        else if (is_silent_code(letter) || is_printing_code(letter))
            kept += {'|', letter};
        else
            break;
        i += 2;
    }
    kept.append(before.substr(i));
    return kept;
}

std::string take_content_directives(std::string_view contents, char code,
                                    FieldDirectives& directives) {
    std::string kept;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // These two codes count anywhere in the contents; the others stay in the text for
        // split_words.
        if (contents[i] == code && i + 1 < contents.size() &&
            (contents[i + 1] == 'n' || contents[i + 1] == 's')) {
            (contents[i + 1] == 'n' ? directives.no_contents : directives.no_parentheses) = true;
            ++i;
            continue;
        }
        kept.push_back(contents[i]);
    }
    return kept;
}

std::string without_parentheses(std::string_view text) {
    std::string kept;
    std::vector<std::size_t> open; // places in `kept` of the open parentheses
    for (char c : text) {
        if (c == '(') {
            open.push_back(kept.size());
        } else if (c == ')' && !open.empty()) {
            // Cuts the result back to where the matching parenthesis opened, which also handles
            // nesting. "a (b) c" becomes "a  c", with both blanks left; in "(a (b) c" only the
            // inner part goes.
            kept.resize(open.back());
            open.pop_back();
            continue;
        }
        kept.push_back(c);
    }
    return kept;
}

void split_words(std::string_view text, char code, std::vector<PrintPiece>& out) {
    std::string word;
    auto end_word = [&] {
        if (!word.empty()) out.push_back({PrintPiece::word, word, text_width(word)});
        word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (is_space(c)) {
            end_word();
            continue;
        }
        if (c == code && i + 1 < text.size()) {
            char letter = text[i + 1];
            if (letter == 'l' || letter == 'p') {
                end_word();
                out.push_back({letter == 'l' ? PrintPiece::line_break : PrintPiece::page_break,
                               std::string(), 0});
                ++i;
                continue;
            }
            // A printer code does not end the word, so it stays attached to the letters beside it.
            // An unknown letter falls through, and the code character is kept as text.
            if (is_silent_code(letter) || is_printing_code(letter)) {
                word += {'|', letter};
                ++i;
                continue;
            }
        }
        word.push_back(c);
    }
    end_word();
}

int text_width(std::string_view word) {
    int total = 0;
    while (!word.empty()) {
        int w = 0;
        word.remove_prefix(unit(word, w));
        total += w;
    }
    return total;
}

std::size_t fit_prefix(std::string_view word, int width) {
    std::size_t at = 0;
    int used = 0;
    bool any = false;
    while (at < word.size()) {
        int w = 0;
        std::size_t n = unit(word.substr(at), w);
        // The first printing character is taken even when it is too wide, so a caller that cuts
        // repeatedly makes progress. With width 3, "|babcd" gives 5 bytes: the code takes no room
        // and "d" is left over.
        if (any && used + w > width) break;
        at += n;
        used += w;
        if (w > 0) any = true;
    }
    return at;
}
