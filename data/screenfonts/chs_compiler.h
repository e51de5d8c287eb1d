// The screen-font source compiler behind chrc: the text source of a font (height, char, glyph
// and copy lines) made into the bytes of a .CHR file; and the .FNT builder behind chr2fnt.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace chs {

using Bytes = std::vector<unsigned char>;

// The glyph rows of a base set, by character code (the --base text art).
using BaseSet = std::map<int, Bytes>;

// Reads the base set text art: "= HH" and then the rows of character HH, 8 characters of '#'
// and '.' each.
BaseSet read_base(const std::string& text);

struct Compiled {
    bool ok = false;
    Bytes font;        // the .CHR file
    int line = 0;      // where the source went wrong
    std::string error; // what went wrong
};

// Compiles a font source; the result stays within what the screen-font library loads.
Compiled compile(const std::string& source, const BaseSet& base);

// One block of a .FNT file: a .CHR font in slot `number` (1..99), with a description line
// of up to 80 characters when not empty.
struct FntPart {
    int number = 1;
    std::string description;
    Bytes chr;
    std::string name; // for messages
};

struct Built {
    bool ok = false;
    Bytes fnt;
    std::string error;
};

// Builds a .FNT file from .CHR fonts, each compiled by the screen-font library's own reader.
Built build_fnt(const std::vector<FntPart>& parts);

} // namespace chs
