// The paper check of the built-in printer: after each line feed and form feed the printer's
// status is asked; while it is not ready the user is asked to put paper in and press Return.
#include <fcntl.h>
#include <unistd.h>

#include "platform/pc/pc.h"
#include "printer_test.h"

namespace {

using namespace prt_test;
using printer_files::Description;

class PaperCheck : public PrinterTest {
protected:
    void SetUp() override {
        PrinterTest::SetUp();
        Description d;
        d.commands = {{1, "\x1b@"}};
        put("BUILTIN.PRT", description_file(d));
    }
    // The built-in printer answers "not ready" to its first `times` status calls.
    static void paper_out(int times) {
        setenv("YX_INT45_PAPEROUT", std::to_string(times).c_str(), 1);
        pc::select_machine("vga");
        unsetenv("YX_INT45_PAPEROUT");
    }
    // Standard input holds `text`.
    static void input(const std::string& text) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fds[1]);
        dup2(fds[0], 0);
        close(fds[0]);
    }
    void print_lines() {
        ScopedEnv prtdir("PRTDIR", dir_.string());
        ASSERT_TRUE(prt_open("BUILTIN:"));
        prt_write("one\ntwo\n");
        ASSERT_TRUE(prt_finish());
    }
};

TEST_F(PaperCheck, WaitsForTheUserWhileThePrinterIsNotReady) {
    EXPECT_EXIT(
        {
            paper_out(2);
            input("\n\n");
            print_lines();
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "^Put more paper or ribbon in and press <RETURN> when ready"
        "Put more paper or ribbon in and press <RETURN> when ready$");
    // The initialisation went through the interface (three bytes a call), the lines after it.
    EXPECT_EQ(get("printer.out"), std::string("\x1b@\0one\r\ntwo\r\n", 13));
}

TEST_F(PaperCheck, EndOfInputEndsTheProgram) {
    EXPECT_EXIT(
        {
            paper_out(1000);
            input("");
            print_lines();
            std::exit(0);
        },
        testing::ExitedWithCode(1), "Put more paper or ribbon in and press <RETURN> when ready");
    // What was sent before the check stays sent.
    EXPECT_EQ(get("printer.out"), std::string("\x1b@\0one\r", 7));
}

} // namespace
