// The formatter of printer description strings knows %d (0 flag, width), %c and %% only.
#include <gtest/gtest.h>

#include "printfont/internal/command_format.h"

namespace {

using prt_internal::format_command;

TEST(CommandFormat, KnownConversionsTakeTheNumber) {
    struct Case {
        std::string stored;
        int n;
        std::string sent;
    } cases[] = {
        {"\x1b"
         "3%c",
         30,
         "\x1b"
         "3\x1e"},
        {"\x1b&l%dC", 8, "\x1b&l8C"},
        {"[%04d]", 42, "[0042]"},
        {"[%4d]", 42, "[  42]"},
        {"[%03d]", -5, "[-05]"},
        {"100%%", 1, "100%"},
        {"%c", 300, "\x2c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_command(c.stored, true, c.n), c.sent) << c.stored;
}

TEST(CommandFormat, OtherPercentSequencesAreSentAsTheyStand) {
    EXPECT_EQ(format_command("%s%n%x%", true, 7), "%s%n%x%");
    EXPECT_EQ(format_command("%-5d", true, 7), "%-5d");
}

TEST(CommandFormat, EscapeBytesStandForNulPercentAndBackslash) {
    const std::string stored = "\x1b"
                               "*\x80\xa5\xdc%d";
    EXPECT_EQ(format_command(stored, true, 9), std::string("\x1b*\0%\\9", 6));
    // Unformatted commands send "%" as it stands, the escapes all the same.
    EXPECT_EQ(format_command(stored, false, 9), std::string("\x1b*\0%\\%d", 7));
}

} // namespace
