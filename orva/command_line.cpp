/*
 * Turns the program's arguments into a CommandLine in one pass from left to right, so a later
 * option or name replaces an earlier one. Options are matched in a lower-case copy of the
 * argument, while names are taken from the original; numbers go through leading_number, which has
 * no failure result. Whatever matches no option becomes the answer file name.
 */
#include "orva/command_line.h"

#include <cctype>
#include <string_view>

namespace {

constexpr uint32_t kScreenSaveMax = 65500;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The decimal digits at the start of `digits` (none: 0), held at `max` when larger.
uint32_t leading_number(std::string_view digits, uint32_t max) {
    uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') break;
        uint32_t digit = static_cast<uint32_t>(c - '0');
        // The test comes before the multiplication, so the value cannot overflow: with max 32767,
        // 3276 followed by 7 gives 32767, but followed by 8 it exceeds (32767 - 8) / 10 = 3275 and
        // is held at max.
        value = value > (max - digit) / 10 ? max : value * 10 + digit;
    }
    return value;
}

} // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string option = lower(arg);
        const bool has_next = i + 1 < argc;
        if (option == "-f") {
            // A -f at the end names no font.
            if (has_next) {
                line.font_file = argv[++i];
                line.font_given = !line.font_file.empty();
            }
        } else if (option.size() >= 2 && option[0] == '-' &&
                   std::string_view("wgcs").find(option[1]) != std::string_view::npos) {
            // The number must be joined to the letter: "-w 12" sets the width to 0 and takes 12 as
            // the answer file.
            int value = static_cast<int>(leading_number(std::string_view(option).substr(2), 32767));
            switch (option[1]) {
            case 'w':
                line.cell_width = value;
                break;
            case 'g':
                line.cell_height = value;
                break;
            case 'c':
                line.text_height = value;
                break;
            default:
                line.second_height = value;
                break;
            }
        } else if (option.size() >= 2 && option[0] == '-' && option[1] == 'z') {
            line.screen_save_limit =
                leading_number(std::string_view(option).substr(2), kScreenSaveMax);
        } else if (option == "-a") {
            if (has_next) line.answer_file = argv[++i];
        } else {
            line.answer_file = arg;
        }
    }
    return line;
}
