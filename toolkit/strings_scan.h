// The lexical rules of the strings file, shared by the reader, the strings compiler (strc) and
// the fuzz target.
#pragma once

#include <cstdint>
#include <string>

namespace tk_internal {

constexpr long kMinEntries = 55;
constexpr long kMaxEntries = 5461; // the index, 12 bytes an entry, fits in 65,535 bytes
constexpr long kMaxNumber = 0x3FFF;

// A byte stream with one character of push-back and a position query.
class ScanSource {
public:
    virtual ~ScanSource() = default;
    virtual int next() = 0;       // the next byte, or EOF
    virtual void back(int c) = 0; // pushes `c` back
    virtual long position() = 0;  // offset of the next byte, -1 on failure
};

struct ScannedEntry {
    long number = 0;
    long size = 0; // decoded length + 1
    int32_t position = 0;
};

// The number that starts `line`: leading blanks skipped, an optional sign, digits up to the
// first non-digit; 0 when there are none. Clamped to the long range.
long leading_number(const char* line);

// Scans one entry: skips to the first digit, reads "number:", skips to the opening quote and
// decodes the text up to the closing quote, then skips to the end of the line. False when the
// entry is malformed or the file ends inside it.
bool scan_entry(ScanSource& in, ScannedEntry* out);

// Decodes `length` characters of text at the current position into `buffer` (which has room
// for length + 1) and stores the NUL; stops early at the end of the file.
void read_text(ScanSource& in, char* buffer, unsigned length);

// Four numbers each ended by '!' or the end of the text; false on any other character or a
// number above 32767.
bool parse_numbers(const char* text, int16_t values[4]);

} // namespace tk_internal
