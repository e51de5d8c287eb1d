/*
 * Checks that settings come from environment variables with a built-in default behind them, and
 * that README.md names each one.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

TEST(Settings, DefaultAndOverride) {
    unsetenv("YX_DOS_MEM");
    EXPECT_EQ(plat::setting("YX_DOS_MEM"), "589824");
    EXPECT_FALSE(plat::setting_given("YX_DOS_MEM"));
    setenv("YX_DOS_MEM", "0x1000", 1);
    EXPECT_EQ(plat::setting_number("YX_DOS_MEM", 0), 4096);
    setenv("YX_DOS_MEM", "lots", 1);
    // Text that is not a number gives the caller's fallback, 7, not the built-in default.
    EXPECT_EQ(plat::setting_number("YX_DOS_MEM", 7), 7);
    unsetenv("YX_DOS_MEM");
}

TEST(Settings, EverySettingIsDocumentedInTheReadme) {
    std::ifstream in(std::string(YX_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    for (const auto& s : plat::all_settings()) {
        // The backquotes keep a name from matching inside a longer one.
        EXPECT_NE(text.str().find(std::string("`") + s.name + "`"), std::string::npos)
            << s.name << " is not documented in README.md";
    }
}
