// ORVA's command line: each option read into its setting, compared in lower case, with the
// numbers held to their ranges and options at the end taken as given without their value.
#include "orva/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LineCase {
    std::vector<const char*> args;
    CommandLine expected;
};

std::string describe(const CommandLine& c) {
    return "font '" + c.font_file + "' given " + std::to_string(c.font_given) + ", w " +
           std::to_string(c.cell_width) + ", g " + std::to_string(c.cell_height) + ", c " +
           std::to_string(c.text_height) + ", s " + std::to_string(c.second_height) + ", z " +
           std::to_string(c.screen_save_limit) + ", answer file '" + c.answer_file + "'";
}

CommandLine with(void (*set)(CommandLine&)) {
    CommandLine c;
    set(c);
    return c;
}

TEST(CommandLine, EachOptionAndItsEdges) {
    const LineCase cases[] = {
        {{}, {}},
        {{"-f", "Phon.CHR"}, with([](CommandLine& c) {
             c.font_file = "Phon.CHR";
             c.font_given = true;
         })},
        // Options are compared in lower case; the names keep their case.
        {{"-F", "Phon"}, with([](CommandLine& c) {
             c.font_file = "Phon";
             c.font_given = true;
         })},
        // More letters after -f make a name, not an option.
        {{"-fx"}, with([](CommandLine& c) { c.answer_file = "-fx"; })},
        {{"-w12x", "-G14", "-c8", "-s16"}, with([](CommandLine& c) {
             c.cell_width = 12;
             c.cell_height = 14;
             c.text_height = 8;
             c.second_height = 16;
         })},
        {{"-w", "-wx9"}, {}},
        {{"-w99999999999"}, with([](CommandLine& c) { c.cell_width = 32767; })},
        {{"-z70000"}, {}},
        {{"-z"}, with([](CommandLine& c) { c.screen_save_limit = 0; })},
        {{"-Z4096"}, with([](CommandLine& c) { c.screen_save_limit = 4096; })},
        {{"-z99999999999999"}, {}},
        {{"-a", "Dict"}, with([](CommandLine& c) { c.answer_file = "Dict"; })},
        {{"-A", "-f"}, with([](CommandLine& c) { c.answer_file = "-f"; })},
        // The last name wins.
        {{"one.ans", "Two.ANS"}, with([](CommandLine& c) { c.answer_file = "Two.ANS"; })},
        {{"-a", "one.ans", "two"}, with([](CommandLine& c) { c.answer_file = "two"; })},
        // An option at the end without its value leaves the value unset.
        {{"x.ans", "-a"}, with([](CommandLine& c) { c.answer_file = "x.ans"; })},
        {{"-f"}, {}},
    };
    for (const LineCase& c : cases) {
        std::vector<const char*> argv{"orva"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        CommandLine got = parse_command_line(static_cast<int>(argv.size()), argv.data());
        std::string args;
        for (const char* a : c.args)
            args += std::string(a) + " ";
        EXPECT_EQ(describe(got), describe(c.expected)) << "orva " << args;
    }
}

} // namespace
