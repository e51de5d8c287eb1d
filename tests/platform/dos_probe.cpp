// A small program the DOS services tests start as a child process: each command exercises one
// service the way a program does, with standard input, exit status and output observable.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace {

int probe(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string cmd = argv[1];
    if (cmd == "reply") { // every reply line, then how input ended
        std::string line;
        while (dos::read_reply(line))
            dos::fprintf(dos::std_out(), "[%s]\n", line.c_str());
        dos::fputs(dos::replies_ended() ? "end\n" : "not ended\n", dos::std_out());
        return 0;
    }
    if (cmd == "getch") { // argv[2] keys as numbers
        int n = std::atoi(argv[2]);
        for (int i = 0; i < n; ++i)
            dos::fprintf(dos::std_out(), "%d\n", dos::con_getch());
        return 0;
    }
    if (cmd == "args") { // each argument between brackets
        for (int i = 2; i < argc; ++i)
            dos::fprintf(dos::std_out(), "<%s>\n", argv[i]);
        return 7;
    }
    if (cmd == "spawn") {
        std::vector<std::string> args(argv + 2, argv + argc);
        int status = -1;
        int err = dos::spawn(args, status);
        dos::fprintf(dos::std_out(), "err=%d status=%d\n", err, status);
        return 0;
    }
    if (cmd == "shell") { // the interactive command processor
        int status = -1;
        int err = dos::spawn_command_processor(status);
        dos::fprintf(dos::std_out(), "err=%d status=%d\n", err, status);
        return 0;
    }
    if (cmd == "write") { // write argv[3] to file argv[2] through the writing-over helper
        dos::Overwrite out;
        int err = out.open(argv[2]);
        if (err == 0) {
            dos::fputs(argv[3], out.stream());
            err = out.commit();
        }
        dos::fprintf(dos::std_out(), "result=%d\n", err);
        return 0;
    }
    if (cmd == "write-abort") { // start writing over argv[2], then end with status 1
        dos::Overwrite out;
        if (out.open(argv[2]) != 0) return 2;
        dos::fputs("partial", out.stream());
        dos::fflush(out.stream());
        if (argc > 3 && std::strcmp(argv[3], "ctrl-c") == 0) { // or by Ctrl-C at a console read
            std::raise(SIGINT);
            std::string line;
            dos::read_reply(line);
        }
        dos::exit(1);
    }
    if (cmd == "open") { // open argv[2] for reading; report the result
        int h = 0;
        int err = dos::open(argv[2], dos::kRead, h);
        dos::fprintf(dos::std_out(), "result=%d\n", err);
        return 0;
    }
    if (cmd == "print") { // argv[2] on standard output, "\n" as the line end
        dos::fputs(argv[2], dos::std_out());
        return 0;
    }
    if (cmd == "break") { // a Ctrl-C arrives, then console input
        std::raise(SIGINT);
        std::string line;
        dos::read_reply(line);
        dos::fputs("after\n", dos::std_out());
        return 0;
    }
    if (cmd == "poll-reply") { // polls never take what standard input holds
        for (int i = 0; i < 3; ++i)
            dos::fprintf(dos::std_out(), "poll %d\n", dos::key_poll());
        std::string line;
        dos::read_reply(line);
        dos::fprintf(dos::std_out(), "[%s]\n", line.c_str());
        return 0;
    }
    if (cmd == "data-reply") { // the data is standard input: replies need the terminal
        dos::set_data_on_stdin(true);
        std::string line;
        bool got = dos::read_reply(line);
        dos::fprintf(dos::std_out(), "%s\n", got ? line.c_str() : "no reply");
        return 0;
    }
    if (cmd == "terminal-reply") { // the data is standard input: the reply comes from the terminal
        dos::set_data_on_stdin(true);
        std::string line;
        bool got = dos::read_reply(line);
        dos::fprintf(dos::std_out(), "[%s]\n", got ? line.c_str() : "no reply");
        char data[256] = "";
        if (!std::fgets(data, sizeof data, stdin)) data[0] = '\0';
        std::string d = data;
        if (!d.empty() && d.back() == '\n') d.pop_back();
        dos::fprintf(dos::std_out(), "<%s>\n", d.c_str());
        return 0;
    }
    if (cmd == "hooks") { // exit hooks run newest first, on each way out
        dos::add_exit_hook([] { dos::fputs("first\n", dos::std_out()); });
        int gone = dos::add_exit_hook([] { dos::fputs("removed\n", dos::std_out()); });
        dos::add_exit_hook([] { dos::fputs("last\n", dos::std_out()); });
        dos::remove_exit_hook(gone);
        std::string how = argv[2];
        if (how == "exit") dos::exit(4);
        if (how == "abort") {
            int h = 0;
            dos::open(argv[3], dos::kRead, h); // a critical error answered with Abort
        }
        return 3;
    }
    if (cmd == "keys") { // key words until Esc
        for (;;) {
            int k = dos::key_read();
            dos::fprintf(dos::std_out(), "%04X\n", unsigned(k) & 0xFFFF);
            if (k == 0x011B || k < 0) return 0;
        }
    }
    if (cmd == "handler") { // the program's own Ctrl-C handler: the program goes on
        dos::set_break_handler([] { dos::fputs("handled\n", dos::std_out()); });
        std::raise(SIGINT);
        std::string line;
        dos::read_reply(line);
        dos::fprintf(dos::std_out(), "[%s]\n", line.c_str());
        return 0;
    }
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    return dos::run(argc, argv, probe);
}
