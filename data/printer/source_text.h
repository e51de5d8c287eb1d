// Reading the text sources of printer fonts and descriptions: lines of words and quoted
// strings, "#" starting a comment outside quotes.
//
// Escapes in quoted strings: \e escape (27), \c the printer-code byte (25), \n \r \t \b \f,
// \0 NUL, \\ \" and \xHH.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace printer_source {

// A bare word has at least one character, but a quoted token may be empty, so `quoted` is what
// tells "" or a quoted keyword from a plain word.
struct Token {
    std::string text;
    bool quoted = false;
    std::size_t end = 0; // position in the line just after the token
};

// Splits a line into tokens. Returns false with `error` set on a bad string.
inline bool tokens(const std::string& line, std::vector<Token>& out, std::string& error) {
    // On failure `out` keeps the tokens read before the bad string; `error` is written only on
    // failure.
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // A carriage return counts as a blank because read_lines splits on \n alone and leaves the
        // \r of a CRLF line in place.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        Token t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            for (;;) {
                if (i >= line.size()) {
                    error = "a string has no closing quote";
                    return false;
                }
                // Stepping past the closing quote here puts `end` just after it. No blank is
                // needed next: "a"b gives two tokens.
                c = line[i++];
                if (c == '"') break;
                if (c != '\\') {
                    t.text += c;
                    continue;
                }
                if (i >= line.size()) {
                    error = "a string ends in a backslash";
                    return false;
                }
                char e = line[i++];
                switch (e) {
                case 'e':
                    t.text += '\x1b';
                    break;
                case 'c':
                    t.text += '\x19';
                    break;
                case 'n':
                    t.text += '\n';
                    break;
                case 'r':
                    t.text += '\r';
                    break;
                case 't':
                    t.text += '\t';
                    break;
                case 'b':
                    t.text += '\b';
                    break;
                case 'f':
                    t.text += '\f';
                    break;
                case '0':
                    // Takes a single digit, so \012 is a NUL followed by the text 12. The NUL
                    // counts in the string's size, so later code must go by size().
                    t.text += '\0';
                    break;
                case '\\':
                    t.text += '\\';
                    break;
                case '"':
                    t.text += '"';
                    break;
                case 'x': {
                    auto hex = [](char h) {
                        if (h >= '0' && h <= '9') return h - '0';
                        if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                        if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                        return -1;
                    };
                    // Both digits must lie within the line before either is read.
                    if (i + 1 >= line.size() || hex(line[i]) < 0 || hex(line[i + 1]) < 0) {
                        error = "\\x needs two hexadecimal digits";
                        return false;
                    }
                    // Exactly two digits are used: \x1B is 1 * 16 + 11 = 27, and \x414 is the byte
                    // 0x41 followed by the character 4.
                    t.text += static_cast<char>(hex(line[i]) * 16 + hex(line[i + 1]));
                    i += 2;
                    break;
                }
                default:
                    error = std::string("unknown escape \\") + e;
                    return false;
                }
            }
        } else {
            // A "#" ends a word even with no blank before it: ab#c gives ab, and the outer loop
            // then drops the rest as a comment.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '#') {
                t.text += line[i++];
            }
        }
        t.end = i;
        out.push_back(t);
    }
    return true;
}

// A whole number in 0..max; false when the word is not one.
inline bool number(const std::string& word, int max, int& value) {
    // Six digits reach at most 999999, which keeps the sum below within a 32-bit int. Leading
    // zeros count towards the six.
    if (word.empty() || word.size() > 6) return false;
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // `value` has already been overwritten when this is false, so use it only after a true result.
    return value <= max;
}

// Appends to `lines` without clearing it. An empty file succeeds and adds nothing.
inline bool read_lines(const char* path, std::vector<std::string>& lines) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::string line;
    // An int, so that the byte 0xFF stays distinct from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    // Keeps a last line that lacks its newline; a file ending in \n gets no extra empty line.
    if (!line.empty()) lines.push_back(line);
    std::fclose(f);
    return true;
}

// Replaces an existing file, and binary mode keeps each \n byte as it is.
inline bool write_bytes(const char* path, const std::string& bytes) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so the file is closed even after a short write; its result matters
    // because buffered bytes may fail only when flushed here.
    return std::fclose(f) == 0 && ok;
}

} // namespace printer_source
