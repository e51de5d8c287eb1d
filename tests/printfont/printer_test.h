// The fixture of the printer-font tests (each test in a scratch directory of its own, with the
// printer sink there) and printer files made from their descriptions.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/printer/printer_files.h"
#include "platform/dos/internal/dos_internal.h"
#include "printfont/prt.h"
#include "tests/support/support.h"

namespace prt_test {

namespace fs = std::filesystem;

using test_support::read_file;
using test_support::ScopedEnv;
using test_support::write_file;

// Each test runs in a fresh directory of its own, with no printer directory set and the
// printer sink (printer.out) in that directory.
class PrinterTest : public ::testing::Test {
protected:
    PrinterTest()
        : dir_(scratch_.path()), cwd_(dir_), prtdir_("PRTDIR", std::nullopt),
          printer_("YX_PRINTER", (dir_ / "printer.out").string()) {}
    void TearDown() override {
        prt_finish();
        // The printer sink is opened once a process; the next test gets its own.
        dos::internal::printer_close();
    }
    fs::path path(const std::string& name) const { return dir_ / name; }
    void put(const std::string& name, const std::string& bytes) const {
        write_file(path(name), bytes);
    }
    std::string get(const std::string& name) const { return read_file(path(name)); }

    // Renders `text` into the plain file or printer named `output` and returns what was written
    // to `result` (a file in the test directory).
    std::string render(const std::string& output, const std::string& text,
                       const std::string& result) {
        EXPECT_TRUE(prt_open(output));
        prt_write(text);
        EXPECT_TRUE(prt_finish());
        return get(result);
    }

    test_support::ScratchDir scratch_;
    fs::path dir_;

private:
    test_support::ScopedCwd cwd_;
    ScopedEnv prtdir_;
    ScopedEnv printer_;
};

inline std::string font_file(const std::vector<printer_files::Font>& fonts) {
    std::string error;
    std::string f = printer_files::font_file(fonts, error);
    EXPECT_EQ(error, "");
    return f;
}

inline std::string description_file(const printer_files::Description& d) {
    std::string error;
    std::string f = printer_files::description_file(d, error);
    EXPECT_EQ(error, "");
    return f;
}

// Bytes as golden text: C escapes, a line break after each line feed.
inline std::string escaped(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char buf[8];
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == 27)
            out += "\\e";
        else if (c >= 32 && c < 127)
            out += static_cast<char>(c);
        else {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

// The code byte that leads printer codes towards a description.
inline constexpr char C = 25;

} // namespace prt_test
