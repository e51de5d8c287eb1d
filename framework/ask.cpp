/*
 * Settles what a run works on from the command line, an answer file and replies to prompts.
 * parse_command_line walks the options first and only notes the names they give; then it fills the
 * input list, reads the answer file through the caller's handlers and applies the output and font
 * names last. The name ".ASK" in the output or font setting is a marker that is turned into a
 * question once all else is known. Results are left in shared settings such as input_names,
 * output(0) and font_file.
 */
#include "framework/ask.h"

#include "framework/outini.h"
#include "framework/utilit.h"
#include "platform/dos/streams.h"

#include <cctype>
#include <cstdio>

CommandLine command_line;

void reset_command_line() {
    // Assigning a fresh object also resets members added later.
    command_line = CommandLine{};
}

namespace {

// Replies are read into a buffer far larger than any path, so no name is ever cut.
constexpr std::size_t kLongReply = 4096;

// The names of a list file (-i), separated by white space, appended to input_names.
void read_input_list(const char* list) {
    std::string text;
    switch (read_settings_file(list, text)) {
    // A list that cannot be opened adds no names, and the run goes on.
    case TextRead::cannot_open:
        message("Can't open file %s\n", list);
        return;
    case TextRead::read_error:
        // Some names could be missing: a run on the others would look whole.
        message("Error reading file %s\n", list);
        exit_program(1, false);
    case TextRead::too_large:
        message("File %s is larger than %zu bytes: no list of input files\n", list,
                kLargestSettingsFile);
        exit_program(1, false);
    case TextRead::ok:
        break;
    }
    std::string name;
    // Any run of white space parts two names, so blank lines add nothing, but a name with a blank
    // in it becomes two entries.
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!name.empty()) input_names.push_back(name);
            name.clear();
        } else {
            name.push_back(c);
        }
    }
    // The last name is still pending when the file does not end in white space.
    if (!name.empty()) input_names.push_back(name);
}

} // namespace

void show_banner() {
    message("%s, version 2.1 of Mar 09 1995\n", program_title);
    message_text("One of the YX programs for the analysis of standard-format text\n");
}

void show_usage(const char* program, int status) {
    message("Usage: %s options infile1 infile2....\n", program);
    message_text("Options are:\n");
    message_text("  -a ansfile      (answer file name)\n");
    message_text("  -o outfile      (output file name)\n");
    message_text("  -f fontfile     (compiled font file name)\n");
    message_text("  -s              (silent operation)\n");
    message_text("  -i infiles      (file containing list of input files)\n");
    exit_program(status, false);
}

bool ask_line(std::string& reply, const char* prompt) {
    // The buffer starts as all zeros, so a call that stores nothing gives an empty reply;
    // assigning from c_str() drops the unused tail.
    std::string buffer(kLongReply, '\0');
    bool got = ask_reply(buffer.data(), prompt, buffer.size());
    reply.assign(buffer.c_str());
    return got;
}

std::string ask_until_given(const char* prompt) {
    std::string reply;
    for (;;) {
        // Without this test an ended input could keep the loop asking for ever.
        if (!ask_line(reply, prompt)) {
            message_text("\nNo reply: end of input.\n");
            exit_program(1, false);
        }
        if (!reply.empty()) return reply;
    }
}

bool parse_command_line(int argc, char** argv, const char* program, const FieldHandlers& handlers) {
    if (argc > 1 && argv[1][0] == '?') show_usage(program, 0);
    const char* answer = nullptr;
    const char* font = nullptr;
    const char* list = nullptr;
    const char* output_name = nullptr;
    int i = 1;
    // A lone "-" is the input name for standard input, not an option: it ends the walk.
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != 0; ++i) {
        // An option that comes last has no value: null is kept, as if it had not been given, and i
        // then runs past argc, so later tests must use "<".
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Only the first letter counts, in either case: "-O" and "-out" both act as -o. The value
        // is the next argument, even one that begins with "-".
        switch (std::tolower(static_cast<unsigned char>(argv[i][1]))) {
        case 'a':
            answer = value;
            ++i;
            break;
        case 'f':
            font = value;
            ++i;
            break;
        case 'i':
            list = value;
            ++i;
            break;
        case 'o':
            output_name = value;
            ++i;
            break;
        case 's':
            silent = true;
            break;
        default:
            show_banner();
            message("Unrecognized command line option %s\n", argv[i]);
            show_usage(program, 1);
        }
    }
    // Waits for the end of the walk because -s may follow other options.
    if (!silent) show_banner();
    bool list_given = i < argc || list != nullptr;
    if (list_given) {
        // Names from the -i list come first, then the remaining arguments. With "-i list b.txt"
        // and a list holding a.txt, the order is a.txt, b.txt.
        input_names.clear();
        if (list != nullptr) read_input_list(list);
        for (; i < argc; ++i)
            input_names.emplace_back(argv[i]);
        inputs_asked = false;
    } else {
        inputs_asked = true;
    }
    if (answer != nullptr) read_answer_file_with_retry(answer, handlers);
    // These come after the answer file so that a name on the command line replaces one set by a
    // handler.
    if (output_name != nullptr) output(0).name = output_name;
    if (font != nullptr) font_file = font;
    if (output(0).name == ".ASK") ask_output_file();
    if (font_file && *font_file == ".ASK") ask_font_file();
    // True means that -a had a value, even if the user then chose to go on without a file.
    return answer != nullptr;
}

void read_answer_file_with_retry(const std::string& first_name, const FieldHandlers& handlers) {
    std::string name = first_name;
    for (;;) {
        int result = read_answer_file(name, handlers);
        if (result == 1) {
            message("%s not found\n", name.c_str());
            std::string reply;
            ask_line(reply, "Answer file (<ENTER> for none)? ");
            // An empty reply goes on with the settings as they stand.
            if (reply.empty()) return;
            name = reply;
            continue;
        }
        if (result == 2) {
            message("A problem occured in processing %s.\n", name.c_str());
            exit_program(1, false);
        }
        return;
    }
}

void ask_output_file() {
    OutputDescriptor& out = output(0);
    // In this mode the output is fixed, so nothing is asked.
    if (screen_font_mode) {
        out.name = "screen:";
        return;
    }
    // The marker must go before the prompt is built: ".ASK" gives "Output file [screen:]? ", and
    // an empty reply keeps "screen:".
    if (out.name == ".ASK") out.name = "screen:";
    std::string prompt = out.name == "-" ? std::string("Output file [stdout]? ")
                                         : "Output file [" + out.name + "]? ";
    std::string reply;
    ask_line(reply, prompt.c_str());
    if (!reply.empty()) out.name = reply;
}

void ask_font_file() {
    // Clearing the marker keeps it out of the prompt, and an empty reply then leaves no font file.
    // A real name is offered in brackets and kept on an empty reply.
    if (font_file && *font_file == ".ASK") font_file.reset();
    std::string prompt;
    if (font_file)
        prompt =
            (screen_font_mode ? "Screen font file[" : "Compiled font file[") + *font_file + "]? ";
    else
        prompt = screen_font_mode ? "Screen font file? " : "Compiled font file? ";
    std::string reply;
    ask_line(reply, prompt.c_str());
    if (!reply.empty()) font_file = reply;
}

std::string ask_first_input() {
    // Only builds the prompt. Names are offered unless they came from the command line; a.txt and
    // b.txt give "Input file [a.txt...]? ".
    if (!input_names.empty() && inputs_asked)
        return "Input file [" + input_names[0] + (input_names.size() >= 2 ? "..." : "") + "]? ";
    return "Input file? ";
}
