// chrc: compiles the text source of a screen font into a .CHR file.
//
//   chrc [--base BASE.txt] SOURCE.chs OUTPUT.CHR
//
// Source lines (blank lines and lines starting with '#' are ignored):
//   height N             glyph height in rows (1..32); once, before the first glyph
//   char KEY CODE        KEY is shown as character CODE of the base set
//   glyph KEY [MODE]     a bitmap glyph; its rows follow, one line each, 8 characters of
//                        '#' (set) and '.' (clear)
//   copy KEY CODE [MODE] a glyph whose bitmap is character CODE of the --base text art
// MODE: "over" lays the glyph over the glyph before it (a diacritic typed after its letter);
// "under" makes the next glyph lie over this one (a diacritic typed before its letter).
// KEY is a word of bytes; \xHH stands for any byte and \\ for a backslash.
// CODE is a decimal number, 0xHH, or a character in single quotes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::size_t kMaxFile = 19999; // the loader's buffer is 20,000 bytes
constexpr std::size_t kMaxEntries = 1499;

std::string g_source;
int g_line = 0;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "chrc: %s:%d: %s\n", g_source.c_str(), g_line, what.c_str());
    std::exit(1);
}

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
    if (b >= 128) {
        out.push_back(225);
        out.push_back(static_cast<unsigned char>(b - 128));
    } else {
        out.push_back(b);
    }
}

// The base set text art: "= HH" then the rows of each character.
std::map<int, Bytes> read_base(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "chrc: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::map<int, Bytes> glyphs;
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
                if (line[i] == '#') row |= static_cast<unsigned char>(0x80 >> i);
            }
            glyphs[current].push_back(row);
        } else {
            current = -1;
        }
    }
    return glyphs;
}

} // namespace

int main(int argc, char** argv) {
    std::string base_path;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--base") == 0 && i + 1 < argc) {
            base_path = argv[++i];
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "usage: chrc [--base BASE.txt] SOURCE.chs OUTPUT.CHR\n");
        return 2;
    }
    g_source = files[0];
    std::ifstream in(g_source);
    if (!in) {
        std::fprintf(stderr, "chrc: cannot read %s\n", g_source.c_str());
        return 1;
    }
    std::map<int, Bytes> base;
    if (!base_path.empty()) base = read_base(base_path);

    Bytes out;
    int height = 0;
    std::size_t entries = 0;
    std::string line;
    std::vector<std::string> pending_rows; // rows still expected by a glyph
    int rows_left = 0;
    Bytes bitmap;
    std::string glyph_mode;

    auto finish_glyph = [&] {
        if (glyph_mode == "over") out.push_back(8);
        out.push_back(127);
        for (unsigned char b : bitmap)
            put_escaped(out, b);
        if (glyph_mode == "under") out.push_back(8);
    };

    while (std::getline(in, line)) {
        ++g_line;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (rows_left > 0) {
            if (line.size() != 8 || line.find_first_not_of("#.") != std::string::npos) {
                fail("a glyph row is 8 characters of '#' and '.'");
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
                fail("\"height N\" comes once, before every entry");
            }
            height = std::atoi(args[0].c_str());
            if (height < 1 || height > 32) fail("the height is 1 to 32 rows");
            out.push_back(253);
            out.push_back(static_cast<unsigned char>(height));
            continue;
        }
        if (command != "char" && command != "glyph" && command != "copy") {
            fail("unknown command \"" + command + "\"");
        }
        Bytes key;
        if (args.empty() || !parse_key(args[0], key)) fail("a key is needed (\\xHH, \\\\)");
        for (std::size_t i = 0; i < key.size(); ++i) {
            if (key[i] == 127) fail("a key cannot hold byte 127");
        }
        if (++entries > kMaxEntries) fail("more than 1499 entries");
        out.push_back(254);
        for (unsigned char b : key)
            put_escaped(out, b);
        out.push_back(253);

        if (command == "char") {
            if (args.size() != 2) fail("char KEY CODE");
            const int code = parse_code(args[1]);
            if (code < 0) fail("a character code is 0..255, 0xHH or 'c'");
            if (code == 8 || code == 25 || code == 30 || code == 127 || code == 26) {
                fail("codes 8, 25, 26, 30 and 127 cannot be substitutions");
            }
            put_escaped(out, static_cast<unsigned char>(code));
            continue;
        }
        glyph_mode = args.size() > (command == "copy" ? 2u : 1u) ? args.back() : "";
        if (!glyph_mode.empty() && glyph_mode != "over" && glyph_mode != "under") {
            fail("a glyph mode is \"over\" or \"under\"");
        }
        if (height == 0) fail("glyphs need a height first");
        bitmap.clear();
        if (command == "glyph") {
            rows_left = height;
            continue;
        }
        if (base.empty()) fail("copy needs --base");
        const int code = args.size() >= 2 ? parse_code(args[1]) : -1;
        if (code < 0 || base[code].size() != static_cast<std::size_t>(height)) {
            fail("copy needs a base set character of the font's height");
        }
        bitmap = base[code];
        finish_glyph();
    }
    if (rows_left > 0) fail("the last glyph lacks rows");
    if (out.empty()) fail("an empty font");
    // An end-of-file mark at the very end would be dropped by the loader: close with an entry
    // of key NUL that no text reaches.
    if (out.back() == 26) out.insert(out.end(), {254, 0, 253});
    if (out.size() > kMaxFile) fail("the font is larger than 19,999 bytes");

    std::FILE* f = std::fopen(files[1].c_str(), "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "chrc: cannot write %s\n", files[1].c_str());
        return 1;
    }
    return 0;
}
