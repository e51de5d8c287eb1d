// pfontc: compiles the text source of a printer font file (.pfs) into the font file.
//
//   font N                   starts font N (1 to 99); the settings below belong to it
//   passes P, feed F         print passes of its characters, line feed between passes
//   space S                  space units for one character blanked in a later pass
//   width-factor W, second-factor X
//   select "bytes"           sent when the font is selected
//   note "text"              a line stored after the font's block
//   copy N                   takes over the glyphs of the earlier font N
//   glyph "source" W "bytes" a glyph of width W (printer units) sent as those bytes
//   glyph "source" W art B   a bit-image glyph of B bytes per column: 8 x B x passes rows of
//                            "#" (dot) and "." follow, top row first, then "end"
//   include "FILE"           the lines of FILE here: looked for beside the source, then in
//                            each directory given with -I (generated glyph lists)
//
// Usage: pfontc [-I DIR]... SOURCE.pfs OUTPUT.FNT
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/printer/printer_files.h"
#include "data/printer/source_text.h"

namespace {

// A line of the source and where it comes from, for messages.
struct Line {
    std::string text;
    std::string file;
    std::size_t number = 0;
};

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The lines of `path` with every include replaced by the lines of its file; false with
// `error` set when a file cannot be read.
bool read_source(const std::string& path, const std::vector<std::string>& dirs, int depth,
                 std::vector<Line>& out, std::string& error) {
    std::vector<std::string> lines;
    if (!printer_source::read_lines(path.c_str(), lines)) {
        error = "cannot read " + path;
        return false;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<printer_source::Token> t;
        std::string bad;
        if (printer_source::tokens(lines[i], t, bad) && !t.empty() && t[0].text == "include") {
            if (t.size() != 2 || !t[1].quoted || depth > 8) {
                error = path + ":" + std::to_string(i + 1) + ": include takes one quoted name";
                return false;
            }
            std::vector<std::string> places = {directory_of(path) + "/" + t[1].text};
            for (const std::string& d : dirs)
                places.push_back(d + "/" + t[1].text);
            bool found = false;
            for (const std::string& place : places) {
                if (std::FILE* f = std::fopen(place.c_str(), "rb")) {
                    std::fclose(f);
                    if (!read_source(place, dirs, depth + 1, out, error)) return false;
                    found = true;
                    break;
                }
            }
            if (!found) {
                error = path + ":" + std::to_string(i + 1) + ": cannot find " + t[1].text;
                return false;
            }
            continue;
        }
        out.push_back({lines[i], path, i + 1});
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> dirs;
    int arg = 1;
    for (; arg + 1 < argc && std::string(argv[arg]) == "-I"; arg += 2)
        dirs.push_back(argv[arg + 1]);
    if (argc - arg != 2) {
        std::fprintf(stderr, "usage: pfontc [-I DIR]... SOURCE.pfs OUTPUT.FNT\n");
        return 2;
    }
    const char* source = argv[arg];
    const char* output = argv[arg + 1];
    std::vector<Line> source_lines;
    std::string error;
    if (!read_source(source, dirs, 0, source_lines, error)) {
        std::fprintf(stderr, "pfontc: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> lines;
    for (const Line& l : source_lines)
        lines.push_back(l.text);
    std::vector<printer_files::Font> fonts;
    std::size_t n = 0;
    auto fail = [&](const std::string& what) {
        const Line& l = source_lines[std::min(n ? n - 1 : 0, source_lines.size() - 1)];
        std::fprintf(stderr, "%s:%zu: %s\n", l.file.c_str(), l.number, what.c_str());
        return 1;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        n = i + 1;
        std::vector<printer_source::Token> t;
        if (!printer_source::tokens(lines[i], t, error)) return fail(error);
        if (t.empty()) continue;
        const std::string& key = t[0].text;
        int v = 0;
        if (key == "font") {
            if (t.size() != 2 || !printer_source::number(t[1].text, 99, v) || v < 1)
                return fail("font takes a number from 1 to 99");
            fonts.push_back({});
            fonts.back().number = v;
            continue;
        }
        if (fonts.empty()) return fail("the first entry is a font line");
        printer_files::Font& f = fonts.back();
        if (key == "passes" || key == "feed" || key == "space" || key == "width-factor" ||
            key == "second-factor") {
            if (t.size() != 2 || !printer_source::number(t[1].text, 255, v))
                return fail(key + " takes a number from 0 to 255");
            if (key == "passes") {
                if (v < 1) return fail("passes is at least 1");
                f.passes = v;
            } else if (key == "feed") {
                f.pass_feed = v;
            } else if (key == "space") {
                f.space_units = v;
            } else if (key == "width-factor") {
                f.width_factor = v;
            } else {
                f.second_factor = v;
            }
        } else if (key == "select" || key == "note") {
            if (t.size() != 2 || !t[1].quoted) return fail(key + " takes one quoted string");
            (key == "select" ? f.select : f.note) = t[1].text;
            if (key == "note" && (f.note.size() > 80 || f.note.find('\n') != std::string::npos))
                return fail("a note is one line of at most 80 characters");
        } else if (key == "copy") {
            const printer_files::Font* from = nullptr;
            if (t.size() == 2 && printer_source::number(t[1].text, 99, v)) {
                for (const printer_files::Font& x : fonts)
                    if (&x != &f && x.number == v) from = &x;
            }
            if (!from) return fail("copy takes the number of an earlier font");
            f.glyphs = from->glyphs;
        } else if (key == "glyph") {
            if (t.size() < 4 || !t[1].quoted || t[1].text.empty() ||
                !printer_source::number(t[2].text, 255, v))
                return fail("glyph \"source\" width then \"bytes\" or art");
            printer_files::Glyph g{t[1].text, v, ""};
            if (t[3].quoted && t.size() == 4) {
                g.output = t[3].text;
            } else if (t[3].text == "art" && t.size() == 5) {
                int cb = 0;
                if (!printer_source::number(t[4].text, 4, cb) || cb < 1)
                    return fail("art takes the bytes per column, 1 to 4");
                std::vector<std::string> rows;
                std::size_t first = n;
                for (++i; i < lines.size(); ++i) {
                    std::string row = lines[i];
                    std::size_t a = row.find_first_not_of(" \t");
                    std::size_t b = row.find_last_not_of(" \t\r");
                    row = a == std::string::npos ? "" : row.substr(a, b - a + 1);
                    if (row == "end") break;
                    if (row.find_first_not_of("#.") != std::string::npos || row.empty()) {
                        n = i + 1;
                        return fail("art rows hold only \"#\" and \".\"");
                    }
                    rows.push_back(row);
                }
                n = first;
                if (i == lines.size()) return fail("art without its end line");
                g.output = printer_files::graphics_section(rows, cb, f.passes, error);
                if (g.output.empty()) return fail(error);
            } else {
                return fail("glyph \"source\" width then \"bytes\" or art");
            }
            // A glyph for the same source replaces the one there (from a copied font).
            auto same =
                std::find_if(f.glyphs.begin(), f.glyphs.end(),
                             [&](const printer_files::Glyph& x) { return x.source == g.source; });
            if (same != f.glyphs.end()) {
                *same = g;
            } else {
                f.glyphs.push_back(g);
            }
        } else {
            return fail("unknown entry " + key);
        }
    }
    if (fonts.empty()) {
        std::fprintf(stderr, "%s: no font\n", source);
        return 1;
    }
    std::string bytes = printer_files::font_file(fonts, error);
    if (bytes.empty()) {
        std::fprintf(stderr, "%s: %s\n", source, error.c_str());
        return 1;
    }
    if (!printer_source::write_bytes(output, bytes)) {
        std::fprintf(stderr, "pfontc: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
