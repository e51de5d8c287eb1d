/*
 * Runs a separate probe program with chosen arguments, standard input and environment, then
 * compares its exit status and exact output with what the DOS layer should give. Standard input
 * plays the user at the keyboard, so one string can be replies, single keys or the answer to an
 * error prompt. Disk errors are produced by rules in the YX_FAULT variable. The critical handler
 * test and one program lookup call the dos functions in the test process itself, so state set
 * there has to be undone by the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "dos_test_util.h"
#include "platform/dos/dos.h"

using dostest::read_file;
using dostest::run_probe;
using dostest::ScratchDir;
using dostest::write_file;

// CR LF and a bare LF both end a reply, and the last piece counts even with no line end. Empty
// input goes straight to the end.
TEST(DosConsole, RepliesComeFromStandardInputUntilItEnds) {
    auto r = run_probe({"reply"}, "first\r\nsecond\nlast");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "[first]\r\n[second]\r\n[last]\r\nend\r\n");
    EXPECT_EQ(run_probe({"reply"}, "").out, "end\r\n");
}

TEST(DosConsole, KeysComeFromStandardInputWithoutATerminal) {
    // Plain characters; Enter is CR; the end of input reads as Ctrl-Z.
    auto r = run_probe({"getch", "4"}, "y\nZ");
    // Four keys are asked of three bytes: y is 121, the newline becomes 13, Z is 90, and the
    // fourth call meets the end and gives 26.
    EXPECT_EQ(r.out, "121\r\n13\r\n90\r\n26\r\n");
}

TEST(DosConsole, CtrlCEndsTheProgramAtTheNextConsoleCall) {
    auto r = run_probe({"break"}, "line\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "^C\r\n");
}

TEST(DosCriticalError, DefaultPromptAnsweredOnStandardInput) {
    ScratchDir dir;
    write_file(dir / "in.txt", "x");
    std::string target = dir / "in.txt";
    // The answer goes to standard input and the rule into YX_FAULT. With count=1 the first open
    // fails, r tries again, the fault is used up and the result is 0; a plain rule lasts, so f
    // ends in 83.
    struct Case {
        const char* answer;
        const char* rule;
        int status;
        const char* out;
    } cases[] = {
        {"r", "open:IN.TXT:count=1", 0, "result=0\r\n"},         // retried, then it works
        {"F", "open:IN.TXT", 0, "result=83\r\n"},                // failed
        {"i", "open:IN.TXT", 0, "result=83\r\n"},                // ignore counts as fail
        {"a", "open:IN.TXT", 1, ""},                             // abort: status 1
        {"", "open:IN.TXT", 1, ""},                              // no answer at all
        {"xf", "open:IN.TXT:allow=rf", 0, "result=83\r\n"},      // x is no answer: asked again
        {"r", "open:IN.TXT:code=02:after=1", 0, "result=0\r\n"}, // first open is let through
        {"", "openfail:IN.TXT", 0, "result=5\r\n"},              // refused without a prompt
    };
    for (const Case& c : cases) {
        auto r = run_probe({"open", target}, c.answer, {std::string("YX_FAULT=") + c.rule});
        EXPECT_EQ(r.status, c.status) << c.rule << " " << c.answer;
        EXPECT_EQ(r.out, c.out) << c.rule << " " << c.answer;
    }
    // The prompt and the echoed answer go to standard error, apart from the result on standard
    // output. With allow=rf below, Ignore also drops out of the choices offered.
    auto r = run_probe({"open", target}, "f", {"YX_FAULT=open:IN.TXT"});
    EXPECT_EQ(r.err, "Not ready error reading drive C\r\nAbort, Retry, Ignore, Fail?f\r\n");
    r = run_probe({"write", target, "y"}, "f", {"YX_FAULT=create:*.TXT:allow=rf"});
    EXPECT_EQ(r.err, "Write protect error writing drive C\r\nAbort, Retry, Fail?f\r\n");
    EXPECT_EQ(r.out, "result=83\r\n");
    r = run_probe({"write", target, "y"}, "f", {"YX_FAULT=write:C:"});
    EXPECT_EQ(r.out, "result=83\r\n");
    // Neither the failed create nor the failed write touched the old contents.
    EXPECT_EQ(read_file(target), "x");
}

TEST(DosCriticalError, HandlerAnswersAreActedOn) {
    ScratchDir dir;
    write_file(dir / "f.txt", "data");
    int calls = 0;
    uint16_t seen_ax = 0, seen_di = 0;
    dos::set_critical_handler([&](uint16_t ax, uint16_t di) {
        ++calls;
        seen_ax = ax;
        seen_di = di;
        return int(dos::kRetry);
    });
    // Set in this process because dos::read is called directly. The handler answers retry every
    // time, so count=2 is what ends the loop: two calls, then the read succeeds.
    setenv("YX_FAULT", "read:F.TXT:count=2:code=0B:allow=rf", 1);
    int h = 0;
    ASSERT_EQ(dos::open("f.txt", dos::kRead, h), dos::kOk);
    char buf[8];
    size_t done = 0;
    EXPECT_EQ(dos::read(h, buf, sizeof buf, done), dos::kOk); // retried twice, then read
    EXPECT_EQ(done, 4u);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen_di, dos::kReadFault);
    EXPECT_EQ(seen_ax & 0x8000, 0);          // a disk error
    EXPECT_EQ(seen_ax & dos::kCritWrite, 0); // reading
    EXPECT_EQ((seen_ax >> 9) & 3, 3);        // data area
    // The low byte counts drives from zero, so A is 0 and C is 2.
    EXPECT_EQ(seen_ax & 0xFF, 2);            // drive C:
    EXPECT_EQ(seen_ax & dos::kCritIgnoreAllowed, 0);
    EXPECT_TRUE(seen_ax & dos::kCritRetryAllowed);
    dos::close(h);
    unsetenv("YX_FAULT");
    // The handler holds references to this test's locals and must not outlive them.
    dos::set_critical_handler(nullptr);
}

TEST(DosExec, ArgumentsArriveUnchanged) {
    // The probe starts itself as a child, which prints each argument in angle brackets. A shell in
    // between would split, expand or unquote these, and lose the empty one.
    std::vector<std::string> args{"spawn", DOS_PROBE, "args",   "two words", "$HOME",
                                  "a;b|c", "'q'",     "\"dq\"", "*",         ""};
    auto r = run_probe(args);
    EXPECT_EQ(r.out, "<two words>\r\n<$HOME>\r\n<a;b|c>\r\n<'q'>\r\n<\"dq\">\r\n<*>\r\n<>\r\n"
                     "err=0 status=7\r\n");
}

TEST(DosExec, ProgramsAreFoundInTheirDirectoryThenPathNeverTheCurrentDirectory) {
    ScratchDir dir;
    ::mkdir((dir / "bin").c_str(), 0755);
    write_file(dir / "bin/stand-in", "#!/bin/sh\nexit 3\n");
    ::chmod((dir / "bin/stand-in").c_str(), 0755);
    write_file(dir / "here", "#!/bin/sh\nexit 4\n");
    ::chmod((dir / "here").c_str(), 0755);
    // The dot entry is deliberate: `here` must still give err=2, where running it would give
    // status 4.
    std::string path = "PATH=" + (dir / "bin") + ":.:/usr/bin:/bin";
    EXPECT_EQ(run_probe({"spawn", "STAND-IN"}, "", {path}).out, "err=0 status=3\r\n");
    EXPECT_EQ(run_probe({"spawn", "here"}, "", {path}).out, "err=2 status=0\r\n");
    EXPECT_EQ(dos::find_program("dos_probe"), DOS_PROBE); // the programs' own directory

    std::string log = dir / "exec.log";
    // In log mode the command is written down instead of run, hence status 0 and not the script's
    // 3. Arguments with a space or quote are logged in shell quoting.
    auto r = run_probe({"spawn", "stand-in", "-a", "TEMP FILE.ANS", "it's"}, "",
                       {path, "YX_EXEC=log", "YX_EXEC_LOG=" + log});
    EXPECT_EQ(r.out, "err=0 status=0\r\n");
    EXPECT_EQ(read_file(log), "stand-in -a 'TEMP FILE.ANS' 'it'\\''s'\n");
}

// Each candidate exits with its own status, so 5, 6 or 9 tells which one ran.
TEST(DosExec, CommandProcessorIsComspecThenShellThenBinSh) {
    ScratchDir dir;
    write_file(dir / "comspec", "#!/bin/sh\nexit 5\n");
    write_file(dir / "shell", "#!/bin/sh\nexit 6\n");
    ::chmod((dir / "comspec").c_str(), 0755);
    ::chmod((dir / "shell").c_str(), 0755);
    std::string comspec = "COMSPEC=" + (dir / "comspec"), shell = "SHELL=" + (dir / "shell");
    EXPECT_EQ(run_probe({"shell"}, "", {comspec, shell}).out, "err=0 status=5\r\n");
    EXPECT_EQ(run_probe({"shell"}, "", {"COMSPEC=", shell}).out, "err=0 status=6\r\n");
    // /bin/sh reads its commands from standard input here.
    EXPECT_EQ(run_probe({"shell"}, "exit 9\n", {"COMSPEC=", "SHELL="}).out, "err=0 status=9\r\n");
    std::string log = dir / "exec.log";
    EXPECT_EQ(run_probe({"shell"}, "", {comspec, "YX_EXEC=log", "YX_EXEC_LOG=" + log}).out,
              "err=0 status=0\r\n");
    EXPECT_EQ(read_file(log), dir / "comspec" + "\n");
}

TEST(DosConsole, KeyPollNeverTakesStandardInput) {
    // Three polls find no key, and the reply afterwards is still whole; a poll that took a byte
    // would have shortened it.
    auto r = run_probe({"poll-reply"}, "answer\n");
    EXPECT_EQ(r.out, "poll -1\r\npoll -1\r\npoll -1\r\n[answer]\r\n");
    // Data on standard input and no terminal: there is no reply, and the data is untouched.
    EXPECT_EQ(run_probe({"data-reply"}, "data line\n").out, "no reply\r\n");
}

TEST(DosConsole, OwnBreakHandlerLetsTheProgramGoOn) {
    // Unlike the default break, which ends with status 1, the handler returns and the interrupted
    // call goes on to deliver the line.
    auto r = run_probe({"handler"}, "line\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "^C\r\nhandled\r\n[line]\r\n");
}

TEST(DosProgram, ExitHooksRunNewestFirstOnEveryWayOut) {
    ScratchDir dir;
    write_file(dir / "f.txt", "");
    // The fault is a whole environment entry. In the abort case it makes the open fail, and the
    // answer a ends the program with status 1, yet the hooks still run.
    struct Case {
        std::vector<std::string> args;
        std::string input, fault;
        int status;
    } cases[] = {
        {{"hooks", "return"}, "", "", 3},
        {{"hooks", "exit"}, "", "", 4},
        {{"hooks", "abort", dir / "f.txt"}, "a", "YX_FAULT=open:F.TXT", 1},
    };
    for (const Case& c : cases) {
        auto r = run_probe(c.args, c.input, {c.fault});
        EXPECT_EQ(r.status, c.status) << c.args[1];
        EXPECT_EQ(r.out, "last\r\nfirst\r\n") << c.args[1];
    }
}
