/*
 * Turns the text source of a screen font into .CHR bytes, and packs finished .CHR fonts into a
 * .FNT file. compile() walks the source line by line and appends straight to one output buffer;
 * its copy command takes rows from the map that read_base() makes out of text art, so a base set
 * has to be read before it. build_fnt() works apart from both: it hands each font to the library's
 * reader and strings the resulting blocks together. Bad input is reported through ok and error in
 * the returned struct.
 */
#include "data/screenfonts/chs_compiler.h"

#include <cstdlib>
#include <sstream>

#include "screenfont/font_format.h"

namespace chs {
namespace {

constexpr std::size_t kMaxFile = 19999; // the loader's buffer is 20,000 bytes
constexpr std::size_t kMaxEntries = 1499;

// Undoes the escapes of a key word: a\x80 becomes the two bytes 97 and 128. The \x form needs two
// characters after it, so a word ending in \x4 is refused, as are an unknown escape and an empty
// key.
bool parse_key(const std::string& word, Bytes& key) {
    key.clear();
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '\\') {
            key.push_back(static_cast<unsigned char>(word[i]));
        } else if (i + 1 < word.size() && word[i + 1] == '\\') {
            key.push_back('\\');
            ++i;
        } else if (i + 3 < word.size() && word[i + 1] == 'x') {
            char hex[3] = {word[i + 2], word[i + 3], 0};
            char* end = nullptr;
            const long v = std::strtol(hex, &end, 16);
            if (*end) return false;
            key.push_back(static_cast<unsigned char>(v));
            i += 3;
        } else {
            return false;
        }
    }
    return !key.empty();
}

// Returns -1 for anything that is not a code. The quoted form is tried first, so '5' is 53 while a
// bare 5 is 5. Base 0 lets strtol take the 0x prefix.
int parse_code(const std::string& word) {
    if (word.size() == 3 && word.front() == '\'' && word.back() == '\'') {
        return static_cast<unsigned char>(word[1]);
    }
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 0);
    if (word.empty() || *end || v < 0 || v > 255) return -1;
    return static_cast<int>(v);
}

// A byte of 128 or more is written as 225 followed by the byte - 128.
void put_escaped(Bytes& out, unsigned char b) {
    // 200 is written as 225, 72. The marker's own value is escaped too, as 225, 97, so a 225 in
    // the output can only be the marker.
    if (b >= 128) {
        out.push_back(225);
        out.push_back(static_cast<unsigned char>(b - 128));
    } else {
        out.push_back(b);
    }
}

// A source line that cannot be compiled: where and why.
struct Failure {
    std::string what;
};

} // namespace

BaseSet read_base(const std::string& text) {
    std::istringstream in(text);
    BaseSet glyphs;
    std::string line;
    int current = -1;
    while (std::getline(in, line)) {
        if (line.size() >= 4 && line[0] == '=' && line[1] == ' ') {
            current = static_cast<int>(std::strtol(line.substr(2, 2).c_str(), nullptr, 16));
            glyphs[current].clear();
        } else if (current >= 0 && line.size() == 8 &&
                   line.find_first_not_of("#.") == std::string::npos) {
            unsigned char row = 0;
            for (int i = 0; i < 8; ++i) {
                // The leftmost character is the highest bit: "#......#" gives 0x81.
                if (line[i] == '#') row |= static_cast<unsigned char>(0x80 >> i);
            }
            glyphs[current].push_back(row);
        } else {
            // Any other line, a blank one included, closes the character; rows after it are
            // ignored until the next "= " header.
            current = -1;
        }
    }
    return glyphs;
}

Compiled compile(const std::string& source, const BaseSet& base_set) {
    Compiled result;
    auto fail = [&result](const std::string& what) {
        // The line number is left alone, so it still names the line being read when the failure
        // came, or the last line for checks made after the loop.
        result.error = what;
        result.font.clear();
        return result;
    };
    BaseSet base = base_set;
    std::istringstream in(source);
    Bytes out;
    int height = 0;
    std::size_t entries = 0;
    std::string line;
    std::vector<std::string> pending_rows; // rows still expected by a glyph
    int rows_left = 0;
    Bytes bitmap;
    std::string glyph_mode;

    // Appends the bitmap to the entry whose key is already in the output. The mode decides where
    // byte 8 goes: before the 127 for "over", behind the last row for "under".
    auto finish_glyph = [&] {
        if (glyph_mode == "over") out.push_back(8);
        out.push_back(127);
        for (unsigned char b : bitmap)
            put_escaped(out, b);
        if (glyph_mode == "under") out.push_back(8);
    };

    while (std::getline(in, line)) {
        ++result.line;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Rows are tested before comments and blank lines, because a row may itself start with
        // '#'. Inside a glyph a blank line is therefore an error, not skipped.
        if (rows_left > 0) {
            if (line.size() != 8 || line.find_first_not_of("#.") != std::string::npos) {
                return fail("a glyph row is 8 characters of '#' and '.'");
            }
            unsigned char row = 0;
            for (int i = 0; i < 8; ++i) {
                if (line[i] == '#') row |= static_cast<unsigned char>(0x80 >> i);
            }
            bitmap.push_back(row);
            if (--rows_left == 0) finish_glyph();
            continue;
        }
        std::istringstream words(line);
        std::string command;
        if (!(words >> command) || command[0] == '#') continue;
        std::vector<std::string> args;
        for (std::string w; words >> w;)
            args.push_back(w);

        if (command == "height") {
            if (args.size() != 1 || entries != 0 || height != 0) {
                return fail("\"height N\" comes once, before every entry");
            }
            // atoi gives 0 for a word that is no number, which the range check then refuses.
            height = std::atoi(args[0].c_str());
            if (height < 1 || height > 32) return fail("the height is 1 to 32 rows");
            out.push_back(253);
            out.push_back(static_cast<unsigned char>(height));
            continue;
        }
        if (command != "char" && command != "glyph" && command != "copy") {
            return fail("unknown command \"" + command + "\"");
        }
        Bytes key;
        if (args.empty() || !parse_key(args[0], key)) return fail("a key is needed (\\xHH, \\\\)");
        for (std::size_t i = 0; i < key.size(); ++i) {
            if (key[i] == 127) return fail("a key cannot hold byte 127");
        }
        if (key.size() > 255) return fail("a key is at most 255 bytes");
        if (++entries > kMaxEntries) return fail("more than 1499 entries");
        out.push_back(254);
        for (unsigned char b : key)
            put_escaped(out, b);
        out.push_back(253);

        if (command == "char") {
            if (args.size() != 2) return fail("char KEY CODE");
            const int code = parse_code(args[1]);
            if (code < 0) return fail("a character code is 0..255, 0xHH or 'c'");
            if (code == 8 || code == 25 || code == 30 || code == 127 || code == 26) {
                return fail("codes 8, 25, 26, 30 and 127 cannot be substitutions");
            }
            put_escaped(out, static_cast<unsigned char>(code));
            continue;
        }
        glyph_mode = args.size() > (command == "copy" ? 2u : 1u) ? args.back() : "";
        if (!glyph_mode.empty() && glyph_mode != "over" && glyph_mode != "under") {
            return fail("a glyph mode is \"over\" or \"under\"");
        }
        if (height == 0) return fail("glyphs need a height first");
        bitmap.clear();
        if (command == "glyph") {
            // The entry's key is already written; the loop collects the rows from the next lines
            // and calls finish_glyph() after the last one.
            rows_left = height;
            continue;
        }
        if (base.empty()) return fail("copy needs --base");
        const int code = args.size() >= 2 ? parse_code(args[1]) : -1;
        // Looking up a missing code adds an empty entry, which is why compile() works on its own
        // copy of the base set. The empty entry then fails the comparison, since the height is at
        // least 1 here.
        if (code < 0 || base[code].size() != static_cast<std::size_t>(height)) {
            return fail("copy needs a base set character of the font's height");
        }
        bitmap = base[code];
        finish_glyph();
    }
    if (rows_left > 0) return fail("the last glyph lacks rows");
    if (out.empty()) return fail("an empty font");
    // An end-of-file mark at the very end would be dropped by the loader: close with an entry
    // of key NUL that no text reaches.
    if (out.back() == 26) out.insert(out.end(), {254, 0, 253});
    // Tested last so that the closing entry added above counts too.
    if (out.size() > kMaxFile) return fail("the font is larger than 19,999 bytes");

    result.ok = true;
    result.font = std::move(out);
    return result;
}

Built build_fnt(const std::vector<FntPart>& parts) {
    Built built;
    // The file starts with 1086, low byte first: 62, 4.
    Bytes out = {1086 & 0xFF, 1086 >> 8};
    for (const FntPart& part : parts) {
        if (part.number < 1 || part.number > 99 || part.description.size() > 80) {
            built.error = part.name + ": slot 1..99, description up to 80 characters";
            return built;
        }
        // The first font that the reader refuses ends the build; fnt is filled only after the
        // loop, so it stays empty on every error.
        sf::detail::ChrResult r = sf::detail::compile_chr(part.chr, 0);
        if (r.error != 0) {
            built.error =
                part.name + " is not a usable screen font (error " + std::to_string(r.error) + ")";
            return built;
        }
        if (!part.description.empty()) {
            r.block[2] = 1; // the block is followed by its description line
            r.block[3] = 0;
        }
        out.push_back(static_cast<unsigned char>(part.number));
        out.insert(out.end(), r.block.begin(), r.block.end());
        if (!part.description.empty()) {
            out.insert(out.end(), part.description.begin(), part.description.end());
            out.insert(out.end(), {'\r', '\n'});
        }
    }
    built.ok = true;
    built.fnt = std::move(out);
    return built;
}

} // namespace chs
