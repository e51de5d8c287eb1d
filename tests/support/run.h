// Programs started by tests: run() to the end, or Child to drive one step by step. Each runs in
// a session of its own, with the environment of the test minus its YX_ settings plus those
// given, and is killed at its deadline (a test failure) so that a hang never stalls the suite.
#pragma once

#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// A pseudo-terminal that becomes the program's controlling terminal.
struct Terminal {
    // Which standard streams are the terminal; the others are as the Program says.
    bool input = true, output = true, error = true;
    bool raw = false;    // starts in raw mode, as a program that set it up would leave it
    std::string typed{}; // typed on it before the program starts
};

struct Program {
    // argv[0] is a path, or a name looked up along the PATH the program gets.
    std::vector<std::string> argv{};
    // "NAME=value" sets a variable, a bare "NAME" removes it.
    std::vector<std::string> env{};
    std::filesystem::path cwd{}; // working directory; empty: the test's own
    // Standard input: these bytes (as a file), else the file `input_file`, else a pipe that
    // Child::send writes to (`input_pipe`), else /dev/null.
    std::optional<std::string> input{};
    std::filesystem::path input_file{};
    bool input_pipe = false;
    bool merge_error = false; // standard error goes with standard output, as 2>&1
    double deadline_seconds = 60;
    std::optional<Terminal> terminal{};
};

struct Outcome {
    // The exit status, 128 + the signal that ended it, or -1 (not started, or killed at the
    // deadline).
    int status = -1;
    bool timed_out = false;
    std::string out{};   // standard output (with standard error when merged)
    std::string err{};   // standard error
    std::string shown{}; // what the program wrote on its terminal
};

// Runs the program to its end, or to its deadline.
Outcome run(const Program& program);

// A started program, stopped (SIGTERM, then SIGKILL, to its whole process group) when the
// object ends unless finished before.
class Child {
public:
    explicit Child(const Program& program);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0 || done_; }
    pid_t pid() const { return pid_; }
    bool running();

    // Writes to the standard input pipe (Program::input_pipe); false when the program no
    // longer reads it.
    bool send(std::string_view bytes);
    void close_input();
    // Types on the terminal.
    bool type(std::string_view bytes);
    termios terminal_settings() const;

    // What the program has written so far.
    std::string out_so_far() const;
    std::string err_so_far() const;
    const std::string& shown_so_far();

    // Waits at most `seconds` until `done` holds (looked at every few milliseconds while the
    // terminal is read); false when it never did.
    bool wait_until(const std::function<bool()>& done, double seconds = 30);

    // Waits for the end, at most until the program's deadline counted from its start (or
    // `seconds` from now when given): a program still running then is killed and the test
    // fails.
    Outcome finish(std::optional<double> seconds = std::nullopt);
    // Ends the program now (SIGTERM, then SIGKILL after 5 seconds).
    void stop();

private:
    void pump(int timeout_ms);
    void reap(int raw_status);

    std::string name_;
    pid_t pid_ = -1;
    int pidfd_ = -1;
    int master_ = -1;
    int slave_ = -1;
    int input_ = -1;
    int out_ = -1;
    int err_ = -1;
    bool merge_ = false;
    bool done_ = false;
    int status_ = -1;
    double deadline_ = 0; // steady-clock seconds
    std::string shown_;
};

// Waits at most `seconds` until `done` holds, looking every 20 ms; false when it never did.
bool wait_for(const std::function<bool()>& done, double seconds = 30);

// The path of a program found along PATH ("" when there is none).
std::string find_on_path(const std::string& name);
bool have_tool(const std::string& name);

} // namespace test_support

// Fails the test when an outside tool it needs is missing (scripts/setup installs them all).
#define YX_REQUIRE_TOOL(name)                                                                      \
    ASSERT_TRUE(test_support::have_tool(name))                                                     \
        << (name) << " is missing: scripts/setup installs every tool the tests need"
