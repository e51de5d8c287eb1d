// ansq: asks, section by section, what one of the five analysis programs should do, and
// writes the answer file.
#include "ansq/answers.h"
#include "ansq/ask.h"
#include "ansq/colseq.h"
#include "ansq/console.h"
#include "ansq/questions.h"
#include "ansq/reader.h"
#include "ansq/writer.h"
#include "platform/dos/memory.h"
#include "platform/dos/program.h"

namespace ansq {
namespace {

// An empty reply, a typed 0 and the end of input all give 0, which leaves without a program. The
// cast relies on Program being numbered like the menu.
Program ask_program() {
    for (;;) {
        say("1. Word list\n");
        say("2. Concordance\n");
        say("3. Word Segment analysis\n");
        say("4. Select, sort, & format\n");
        say("5. Reversal\n\n");
        int choice = ask_number(0, "  Selection", "Exit");
        if (choice == 0) return Program::none;
        if (choice >= 1 && choice <= 5) return static_cast<Program>(choice);
        say("\n    Invalid option\n\n");
    }
}

// Runs after set_defaults, so fields present in the file replace the defaults and absent ones keep
// them.
void read_previous_file(Answers& a) {
    for (;;) {
        std::string name;
        ask_text(name, "\n  Previous answer file", "None");
        if (name.empty()) return;
        std::string text;
        FileRead got = read_text_file(name, text);
        // say_not_read prints nothing for not_found, hence the separate message. Every failure
        // leads back to the question.
        if (got == FileRead::not_found) say("    %s not found\n", name.c_str());
        say_not_read(name, got);
        if (got != FileRead::ok) continue;
        ReadResult r = read_answer_text(text, a);
        // The fields ahead of the bad token are already stored in a, so the run ends instead of
        // going on with a mixture of file and defaults.
        if (!r.ok) {
            say("    Unrecognized symbol: %s\n", r.bad_token.c_str());
            say("    %s is a bad answer file\n", name.c_str());
            quit(1);
        }
        a.previous_name = name;
        return;
    }
}

// Shows the id again after each change and leaves on a No. No is also the default, so the end of
// input ends the loop.
void ask_id(Answers& a) {
    for (;;) {
        bool change;
        if (a.id) {
            say("\n  Current answer file id is:\n");
            say_text(*a.id);
            change = ask_yes_no(false, "    Do you want to change the id");
        } else {
            say("\n  There is currently no answer file id.\n");
            change = ask_yes_no(false, "    Do you want to enter an id");
        }
        if (!change) return;
        a.id.reset();
        say("  Please enter your id.");
        say("  You may use more than one line.\n");
        say("  Type * by itself on a line when you are done.\n");
        a.id = ask_lines();
    }
}

// False sends the caller back to ask for another name. The answer text is built in full before
// write_text_file opens anything.
bool write_answer_file(const Answers& a, const std::string& name) {
    if (file_exists(name)) {
        say("\n%s exists.  ", name.c_str());
        bool remove = ask_yes_no(true, "Do you want to delete the existing file");
        // Never replace a file on a default taken at the end of input.
        if (input_ended()) stop_at_end_of_input();
        if (!remove) return false;
    }
    switch (write_text_file(name, answer_file_text(a))) {
    case WriteResult::done:
        return true;
    case WriteResult::cannot_open:
        say("\nCan't open file %s\n", name.c_str());
        return false;
    case WriteResult::write_error:
        say("\nError writing answer file.  Try again.\n\n");
        return false;
    }
    return false;
}

// Returns 1 when no program was chosen and 0 once the file is written. The sequence of steps is
// fixed: defaults, then the previous file over them, then the questions, which show those values
// as current.
int run_questionnaire(int, char**) {
    dos::heap_take_new([] {
        say("\nOut of memory.  No answer file was written.\n");
        quit(1);
    });
    say("\n\nAnswer File Questions\n");
    say("Version 2.0b, October 1988, of the YX suite\n\n\n");
    Answers a;
    set_empty(a);
    Program p = ask_program();
    if (p == Program::none) return 1;
    set_defaults(a, p);
    // Checks the built-in default sequence; an error is reported but does not stop the questions.
    if (int err = check_sequence(a)) say("Col seq init err#%d\n", err);
    read_previous_file(a);
    ask_id(a);
    switch (p) {
    case Program::reversal:
        ask_reversal(a);
        break;
    case Program::sort_format:
        ask_sort_format(a);
        break;
    // Word list, concordance and word segments share one questionnaire.
    default:
        ask_word_program(a);
        break;
    }
    // The previous file's name is offered first. After a failed or declined write it is cleared,
    // so the next question has no default and a name must be typed; need_answer ends the run when
    // no more input can come.
    std::string name = a.previous_name;
    for (;;) {
        ask_text(name, "\n  Answer file name");
        if (name.empty()) {
            need_answer();
            continue;
        }
        if (write_answer_file(a, name)) return 0;
        name.clear();
        need_answer();
    }
}

} // namespace
} // namespace ansq

int main(int argc, char** argv) {
    return dos::run(argc, argv, ansq::run_questionnaire);
}
