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
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/screenfonts/chs_compiler.h"

namespace {

bool read_text(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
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
    std::string source;
    if (!read_text(files[0], source)) {
        std::fprintf(stderr, "chrc: cannot read %s\n", files[0].c_str());
        return 1;
    }
    chs::BaseSet base;
    if (!base_path.empty()) {
        std::string art;
        if (!read_text(base_path, art)) {
            std::fprintf(stderr, "chrc: cannot read %s\n", base_path.c_str());
            return 1;
        }
        base = chs::read_base(art);
    }
    const chs::Compiled font = chs::compile(source, base);
    if (!font.ok) {
        std::fprintf(stderr, "chrc: %s:%d: %s\n", files[0].c_str(), font.line, font.error.c_str());
        return 1;
    }
    std::FILE* f = std::fopen(files[1].c_str(), "wb");
    if (!f || std::fwrite(font.font.data(), 1, font.font.size(), f) != font.font.size() ||
        std::fclose(f) != 0) {
        std::fprintf(stderr, "chrc: cannot write %s\n", files[1].c_str());
        return 1;
    }
    return 0;
}
