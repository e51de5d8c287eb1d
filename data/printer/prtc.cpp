// prtc: compiles the text source of a printer description (.prs) into the description file.
//
//   device NAME            where the output goes (PRN, a file); "device" alone = built-in printer
//   move-command, wide-by-itself, no-half-lines, real-underline, utf8   yes or no
//                          (utf8: the printer takes UTF-8 text, so bold and underline made by
//                          overstriking strike whole characters, a letter with its combining
//                          marks, not their single bytes)
//   offset, move-step, column-bytes, spacing, pitch               numbers
//   command CODE "bytes" meaning
//                          CODE is a character in single quotes ('v', '9') or a number (1, 30);
//                          the meaning (the rest of the line) says what the bytes do in the
//                          printer's language. In "v", "h" and "g", %d and %c take the number.
//                          Command 1 is sent when the output opens, command 2 when it ends.
#include <cstdio>
#include <string>
#include <vector>

#include "data/printer/printer_files.h"
#include "data/printer/source_text.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: prtc SOURCE.prs OUTPUT.PRT\n");
        return 2;
    }
    std::vector<std::string> lines;
    if (!printer_source::read_lines(argv[1], lines)) {
        std::fprintf(stderr, "prtc: cannot read %s\n", argv[1]);
        return 1;
    }
    printer_files::Description d;
    bool have_device = false;
    std::string error;
    std::size_t n = 0;
    auto fail = [&](const std::string& what) {
        std::fprintf(stderr, "%s:%zu: %s\n", argv[1], n, what.c_str());
        return 1;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        n = i + 1;
        std::vector<printer_source::Token> t;
        if (!printer_source::tokens(lines[i], t, error)) return fail(error);
        if (t.empty()) continue;
        const std::string& key = t[0].text;
        int v = 0;
        if (key == "device") {
            if (t.size() > 2) return fail("device takes one name");
            d.device = t.size() == 2 ? t[1].text : "";
            have_device = true;
        } else if (key == "move-command" || key == "wide-by-itself" || key == "no-half-lines" ||
                   key == "real-underline" || key == "utf8") {
            if (t.size() != 2 || (t[1].text != "yes" && t[1].text != "no"))
                return fail(key + " is yes or no");
            bool yes = t[1].text == "yes";
            if (key == "move-command")
                d.move_command = yes;
            else if (key == "wide-by-itself")
                d.wide_itself = yes;
            else if (key == "no-half-lines")
                d.no_half_lines = yes;
            else if (key == "utf8")
                d.utf8 = yes;
            else
                d.real_underline = yes;
        } else if (key == "offset" || key == "move-step" || key == "column-bytes" ||
                   key == "spacing" || key == "pitch") {
            int max = key == "column-bytes" ? 4 : (key == "spacing" || key == "pitch") ? 9999 : 255;
            if (t.size() != 2 || !printer_source::number(t[1].text, max, v))
                return fail(key + " takes a number from 0 to " + std::to_string(max));
            if (key == "offset")
                d.offset = v;
            else if (key == "move-step")
                d.move_step = v;
            else if (key == "column-bytes")
                d.column_bytes = v;
            else if (key == "spacing")
                d.default_spacing = v;
            else
                d.default_pitch = v;
        } else if (key == "command") {
            if (t.size() < 4 || !t[2].quoted) return fail("command CODE \"bytes\" meaning");
            const std::string& c = t[1].text;
            int code = 0;
            if (c.size() == 3 && c[0] == '\'' && c[2] == '\'') {
                code = static_cast<unsigned char>(c[1]);
            } else if (!printer_source::number(c, 255, code) || code < 1) {
                return fail("a command code is 'x' or a number from 1 to 255");
            }
            for (const printer_files::Command& x : d.commands)
                if (x.code == code) return fail("command " + c + " is given twice");
            d.commands.push_back({code, t[2].text});
        } else {
            return fail("unknown entry " + key);
        }
    }
    if (!have_device) return fail("no device line");
    std::string bytes = printer_files::description_file(d, error);
    if (bytes.empty()) return fail(error);
    if (!printer_source::write_bytes(argv[2], bytes)) {
        std::fprintf(stderr, "prtc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
