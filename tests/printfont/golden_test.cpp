// Golden byte streams: a short text with font codes, special characters and underline,
// rendered through each shipped printer description and font. The expected streams are in
// golden/*.txt, written with C escapes and broken after each line feed; each was checked
// against the command table of its description source (data/printer/*.prs).
// YX_UPDATE_GOLDEN=1 rewrites them from what the library prints now.
#include "printer_test.h"

namespace {

using namespace prt_test;

const char kText[] = "|f02bə̀rzlà|f01 v. run\n"
                     "|-couler ŋ|_; gicler (sang), ɓáŋ ɗə́ |bkúl|r ‘water’…\n"
                     "ɛ ɔ ɡ 100% |e\\|r\f";

class Golden : public PrinterTest,
               public ::testing::WithParamInterface<std::pair<std::string, std::string>> {};

TEST_P(Golden, ShippedDescriptionAndFont) {
    const auto& [printer, font] = GetParam();
    ScopedEnv prtdir("PRTDIR", YX_BIN_DIR);
    if (!font.empty()) {
        ASSERT_EQ(prt_load_fonts(nullptr, font), 1) << font;
    }
    ASSERT_TRUE(prt_open(printer + ":"));
    ASSERT_EQ(prt_status(), PRT_DESC_LOADED);
    prt_write(kText);
    ASSERT_TRUE(prt_finish());
    const std::string sent = get("printer.out");

    const fs::path golden = fs::path(YX_SOURCE_DIR) / "tests/printfont/golden" /
                            (printer + (font.empty() ? "" : "-" + font) + ".txt");
    test_support::expect_golden(escaped(sent), golden);
}

INSTANTIATE_TEST_SUITE_P(Printers, Golden,
                         ::testing::Values(std::pair<std::string, std::string>{"DOT24", "DOT24"},
                                           std::pair<std::string, std::string>{"LASER", "PC437"},
                                           std::pair<std::string, std::string>{"PLAIN", ""}),
                         [](const auto& case_info) { return case_info.param.first; });

} // namespace
