// chr2fnt: builds a compiled .FNT screen font from .CHR fonts with the library's own reader.
//
//   chr2fnt OUTPUT.FNT [NUMBER:]INPUT.CHR[=DESCRIPTION] ...
//
// Each input becomes one block in slot NUMBER (default 1); a DESCRIPTION is written as the
// block's description line.
#include "data/screenfonts/chs_compiler.h"
#include "screenfont/font_format.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: chr2fnt OUTPUT.FNT [NUMBER:]INPUT.CHR[=DESCRIPTION] ...\n");
        return 2;
    }
    std::vector<chs::FntPart> parts;
    for (int i = 2; i < argc; ++i) {
        chs::FntPart part;
        part.name = argv[i];
        std::string arg = argv[i];
        const std::size_t colon = arg.find(':');
        if (colon != std::string::npos && colon > 0 && colon <= 2) {
            part.number = std::atoi(arg.substr(0, colon).c_str());
            arg = arg.substr(colon + 1);
        }
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            part.description = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        std::vector<std::uint8_t> bytes;
        if (!sf::detail::read_whole_file(arg, bytes)) {
            std::fprintf(stderr, "chr2fnt: cannot read %s\n", arg.c_str());
            return 1;
        }
        part.chr.assign(bytes.begin(), bytes.end());
        parts.push_back(std::move(part));
    }
    const chs::Built built = chs::build_fnt(parts);
    if (!built.ok) {
        std::fprintf(stderr, "chr2fnt: %s\n", built.error.c_str());
        return 1;
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(built.fnt.data(), 1, built.fnt.size(), f) != built.fnt.size() ||
        std::fclose(f) != 0) {
        std::fprintf(stderr, "chr2fnt: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
