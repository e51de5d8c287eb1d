// ORVA's command line: -f font, -w -g -c -s cell and text sizes, -z screen-save limit, -a or
// a bare name for the answer file.
#pragma once

#include <cstdint>
#include <string>

struct CommandLine {
    std::string font_file;              // -f NAME; empty when not given
    bool font_given = false;            // -f was given with a name: a font failure is reported
    int cell_width = 0;                 // -wN, 0 = the display's default
    int cell_height = 0;                // -gN
    int text_height = 0;                // -cN, the first text font's height
    int second_height = 0;              // -sN, the second text font's height
    uint32_t screen_save_limit = 65500; // -zN, at most 65500
    std::string answer_file; // -a NAME or a bare name (the last one wins); empty when none
};

// Reads the arguments after the program name. Options are compared in lower case (-F is -f);
// names keep the case they were typed in.
CommandLine parse_command_line(int argc, const char* const* argv);
