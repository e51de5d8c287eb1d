// charsetc: builds the character-set files from the interface symbols and the base sets.
//
//   charsetc OUT.RSC OUT.BIN symtext.txt sym08.txt sym14.txt sym16.txt b08 b10 b14 b16
//       OUT.RSC: the whole 15,798-byte tail (symbol table, symbols, base sets);
//       OUT.BIN: the base sets only (12,288 bytes). b08..b16 are the raw base sets.
//   charsetc --append OUT.BIN PROGRAM
//       appends the base sets to a program file, which then carries them at its end.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
// The sizes checked in main rest on this count: 90 table bytes, 90 x (8 + 14 + 16) = 3,420 symbol
// bytes and 256 x (8 + 10 + 14 + 16) = 12,288 base-set bytes make the 15,798 of the tail.
constexpr int kSymbols = 90;

// Ends the program with status 1, so callers need no error return; a wrong command line gives 2
// instead.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "charsetc: %s\n", what.c_str());
    std::exit(1);
}

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The mode is "wb" to replace the file or "ab" to add at its end. Closing is part of the test
// because buffered bytes may fail to reach the disk only then.
void write_file(const std::string& path, const Bytes& bytes, const char* mode) {
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
        std::fclose(f) != 0) {
        fail("cannot write " + path);
    }
}

// "index code  # comment" lines: every index 0..89 once.
Bytes read_table(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    Bytes table(kSymbols, 0);
    // A code of 0 is allowed, so the table alone can't tell a missing index from one that was set.
    std::vector<bool> seen(kSymbols, false);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        int index = -1;
        int code = -1;
        char extra = 0;
        // The third field catches anything after the two numbers: "5 65 x" gives 3 and is refused,
        // "5 65" gives 2. A line that is blank or only a comment gives EOF, which is negative, and
        // is skipped.
        const int got = std::sscanf(line.c_str(), "%d %d %c", &index, &code, &extra);
        if (got <= 0) continue;
        if (got != 2 || index < 0 || index >= kSymbols || code < 0 || code > 255 || seen[index]) {
            fail(path + ":" + std::to_string(number) + ": \"index code\" with a new index 0..89");
        }
        seen[index] = true;
        table[index] = static_cast<unsigned char>(code);
    }
    for (int i = 0; i < kSymbols; ++i) {
        if (!seen[i]) fail(path + ": symbol " + std::to_string(i) + " has no character");
    }
    return table;
}

// Text art: "= HH name" then `height` rows of 8 '#'/'.' characters, every index 0..89 once.
Bytes read_symbols(const std::string& path, int height) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    Bytes out(static_cast<std::size_t>(kSymbols * height), 0);
    // Rows read so far for each symbol; -1 until its header line is seen, which is how a repeated
    // header is found.
    std::vector<int> rows(kSymbols, -1);
    std::string line;
    int current = -1;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (line.size() >= 4 && line[0] == '=' && line[1] == ' ') {
            const std::string digits = line.substr(2, 2);
            char* end = nullptr;
            // "= 1F name" opens symbol 31, and 59h is the last, 89. A second character that is no
            // hexadecimal digit is left at *end and refused.
            const long index = std::strtol(digits.c_str(), &end, 16);
            if (*end || index < 0 || index >= kSymbols || rows[index] >= 0) {
                fail(where + "a new symbol index 00..59 (hexadecimal)");
            }
            current = static_cast<int>(index);
            rows[current] = 0;
            continue;
        }
        // Tested before comments, since a row may begin with '#' too: a comment must not be
        // exactly eight '#' or '.' characters.
        const bool row = line.size() == 8 && line.find_first_not_of("#.") == std::string::npos;
        if (current >= 0 && row) {
            if (rows[current] >= height) fail(where + "more rows than the height");
            unsigned char bits = 0;
            for (int i = 0; i < 8; ++i) {
                // The leftmost character is the highest bit: "#......#" becomes 81h.
                if (line[i] == '#') bits |= static_cast<unsigned char>(0x80 >> i);
            }
            // At height 14, row 3 of symbol 2 goes to byte 2 x 14 + 3 = 31.
            out[static_cast<std::size_t>(current * height + rows[current]++)] = bits;
            continue;
        }
        if (row) fail(where + "a row outside a symbol");
        // A blank or comment line closes the symbol, so a row after it needs a new header.
        current = -1;
        if (!line.empty() && line[0] != '#') fail(where + "not a comment, symbol or row");
    }
    // Catches both a symbol with too few rows and one without a header, whose count is still -1.
    for (int i = 0; i < kSymbols; ++i) {
        if (rows[i] != height) {
            fail(path + ": symbol " + std::to_string(i) + " needs " + std::to_string(height) +
                 " rows");
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--append") == 0) {
        const Bytes sets = read_file(argv[2]);
        // Checked before the program file is opened, so a wrong input leaves it untouched.
        if (sets.size() != 12288) fail(std::string(argv[2]) + " is not the base sets");
        write_file(argv[3], sets, "ab");
        return 0;
    }
    if (argc != 11) {
        std::fprintf(stderr, "usage: charsetc OUT.RSC OUT.BIN symtext.txt sym08.txt sym14.txt "
                             "sym16.txt b08 b10 b14 b16\n"
                             "       charsetc --append OUT.BIN PROGRAM\n");
        return 2;
    }
    Bytes tail = read_table(argv[3]);
    const int symbol_heights[] = {8, 14, 16};
    for (int i = 0; i < 3; ++i) {
        const Bytes s = read_symbols(argv[4 + i], symbol_heights[i]);
        tail.insert(tail.end(), s.begin(), s.end());
    }
    Bytes sets;
    const int base_heights[] = {8, 10, 14, 16};
    for (int i = 0; i < 4; ++i) {
        const Bytes b = read_file(argv[7 + i]);
        if (b.size() != static_cast<std::size_t>(256 * base_heights[i])) {
            fail(std::string(argv[7 + i]) + " is not a base set of " +
                 std::to_string(base_heights[i]) + " rows");
        }
        sets.insert(sets.end(), b.begin(), b.end());
    }
    // The base sets close the tail in the same order as in OUT.BIN. Both outputs are written only
    // after every input has passed its checks.
    tail.insert(tail.end(), sets.begin(), sets.end());
    if (tail.size() != 15798) fail("internal: the tail is not 15,798 bytes");
    write_file(argv[1], tail, "wb");
    write_file(argv[2], sets, "wb");
    return 0;
}
