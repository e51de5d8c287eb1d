/*
 * Decodes the numbered, quoted texts of a strings file byte by byte. text_step holds the escape
 * rules; scan_entry measures a text with it and read_text stores one with it, so the size found in
 * the first pass fits the second. Nothing is remembered between calls except the position of the
 * ScanSource.
 */
#include "toolkit/strings_scan.h"

#include <climits>
#include <cstdio>

namespace tk_internal {
namespace {

// After chars the text goes on; last means store what is in `out` and then stop; end means stop
// with nothing to store.
enum class Step { chars, last, end, eof };

// One step of the text rules: up to two characters in `out`, `*n` of them.
Step text_step(ScanSource& in, char out[2], int* n) {
    *n = 0;
    int c = in.next();
    if (c == EOF) return Step::eof;
    if (c == '"') return Step::end;
    if (c != '\\') {
        out[(*n)++] = static_cast<char>(c);
        return Step::chars;
    }
    int c2 = in.next();
    if (c2 == EOF) return Step::eof;
    if (c2 == '\r') { // continuation: backslash CR, with or without LF
        int c3 = in.next();
        // The character after a lone CR is text, so the next step has to decode it.
        if (c3 != '\n' && c3 != EOF) in.back(c3);
        return Step::chars;
    }
    if (c2 == '\n') return Step::chars;
    out[(*n)++] = '\\';
    if (c2 == '"') return Step::last; // a backslash, and the text ends
    out[(*n)++] = static_cast<char>(c2);
    return Step::chars;
}

bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

} // namespace

long leading_number(const char* line) {
    const char* p = line;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    long value = 0;
    for (; is_digit(*p); ++p) {
        // Digits are dropped once another could overflow; what remains is still far above
        // kMaxEntries, so str_open refuses it.
        if (value < LONG_MAX / 10) value = value * 10 + (*p - '0');
    }
    return negative ? -value : value;
}

bool scan_entry(ScanSource& in, ScannedEntry* out) {
    int c = in.next();
    while (c != EOF && !is_digit(c))
        c = in.next();
    if (c == EOF) return false;
    long number = 0;
    while (is_digit(c)) {
        number = number * 10 + (c - '0');
        // Tested at each digit, so a long run of digits cannot overflow.
        if (number > kMaxNumber) return false;
        c = in.next();
    }
    if (c != ':' || number == 0) return false;
    c = in.next();
    while (c != EOF && c != '"')
        c = in.next();
    if (c == EOF) return false;
    // Taken after the opening quote, so a later seek lands on the first text character.
    long position = in.position();
    if (position < 0 || position > INT32_MAX) return false;

    long length = 0;
    for (;;) {
        char chars[2];
        int n = 0;
        Step step = text_step(in, chars, &n);
        if (step == Step::eof) return false;
        length += n;
        if (length > 65534) return false; // the size field is 16 bits
        if (step != Step::chars) break;
    }
    c = in.next();
    while (c != EOF && c != '\n')
        c = in.next();
    out->number = number;
    out->size = length + 1;
    out->position = static_cast<int32_t>(position);
    return true;
}

void read_text(ScanSource& in, char* buffer, unsigned length) {
    unsigned stored = 0;
    while (stored < length) {
        char chars[2];
        int n = 0;
        Step step = text_step(in, chars, &n);
        // A step may yield two characters when there is room for one.
        for (int i = 0; i < n && stored < length; ++i)
            buffer[stored++] = chars[i];
        if (step != Step::chars) break;
    }
    buffer[stored] = '\0';
}

// "10!20!!5" gives 10, 20, 0 and 5. On false, the earlier values may already be written.
bool parse_numbers(const char* text, int16_t values[4]) {
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        long value = 0;
        while (*p != '\0' && *p != '!') {
            if (!is_digit(*p)) return false;
            value = value * 10 + (*p - '0');
            if (value > 32767) return false;
            ++p;
        }
        values[i] = static_cast<int16_t>(value);
        if (*p == '!') ++p;
    }
    return true;
}

} // namespace tk_internal
