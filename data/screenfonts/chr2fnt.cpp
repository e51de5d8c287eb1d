// chr2fnt: builds a compiled .FNT screen font from .CHR fonts with the library's own reader.
//
//   chr2fnt OUTPUT.FNT [NUMBER:]INPUT.CHR[=DESCRIPTION] ...
//
// Each input becomes one block in slot NUMBER (default 1); a DESCRIPTION is written as the
// block's description line.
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
    std::vector<std::uint8_t> out = {1086 & 0xFF, 1086 >> 8};
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        int number = 1;
        const std::size_t colon = arg.find(':');
        if (colon != std::string::npos && colon > 0 && colon <= 2) {
            number = std::atoi(arg.substr(0, colon).c_str());
            arg = arg.substr(colon + 1);
        }
        std::string description;
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            description = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        if (number < 1 || number > 99 || description.size() > 80) {
            std::fprintf(stderr, "chr2fnt: %s: slot 1..99, description up to 80 characters\n",
                         argv[i]);
            return 1;
        }
        std::vector<std::uint8_t> bytes;
        if (!sf::detail::read_whole_file(arg, bytes)) {
            std::fprintf(stderr, "chr2fnt: cannot read %s\n", arg.c_str());
            return 1;
        }
        sf::detail::ChrResult r = sf::detail::compile_chr(bytes, 0);
        if (r.error != 0) {
            std::fprintf(stderr, "chr2fnt: %s is not a usable screen font (error %d)\n",
                         arg.c_str(), r.error);
            return 1;
        }
        if (!description.empty()) sf::detail::put16(&r.block[2], 1);
        out.push_back(static_cast<std::uint8_t>(number));
        out.insert(out.end(), r.block.begin(), r.block.end());
        if (!description.empty()) {
            out.insert(out.end(), description.begin(), description.end());
            out.insert(out.end(), {'\r', '\n'});
        }
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "chr2fnt: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
