/*
 * Asks single questions on the console and turns the typed lines into checked values. Most
 * questions read through answer(), which keeps one count of the reads that fail after the input
 * has ended, and they loop until the reply is valid or empty. An empty reply leaves the current
 * value or takes the default, and for the list questions it ends the list. ask_lines reads by
 * itself, because there an empty line is part of the text.
 */
#include "ansq/ask.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "ansq/console.h"

namespace ansq {

// Formats twice: the first pass only measures, the second writes into a string of the right size.
// The arguments are copied beforehand because the first pass uses them up. A result of zero or a
// negative error value gives an empty string.
std::string fmt(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        // One more place for the zero byte that vsnprintf writes, cut off again afterwards: "abc"
        // measures 3, is written into 4 and ends as 3.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

void stop_at_end_of_input() {
    say("\nNo reply: end of input.  No answer file was written.\n");
    quit(1);
}

void need_answer() {
    if (input_ended()) stop_at_end_of_input();
}

namespace {

// Questions asked after the end of input all take their defaults; a loop that would keep
// asking for ever is cut off here.
void answer(std::string& line) {
    // Counts over the whole run and for all questions together, and is never reset. The 10001st
    // failed read ends the program.
    static int asked_after_end = 0;
    if (!read_reply(line) && ++asked_after_end > 10000) stop_at_end_of_input();
}

bool is_marker(const char* s) {
    return s && s[0] == '\\';
}

// Checks a typed marker; the backslash is added when missing. False when refused. A lone
// backslash names no field (it would be written as an empty item), so it is refused too.
bool valid_marker(std::string& m) {
    // Works on the caller's string, so an accepted marker comes back with its backslash. The
    // length includes that backslash: "abcd" becomes five characters and passes, "abcde" becomes
    // six and is refused.
    if (m.empty() || m[0] != '\\') m.insert(m.begin(), '\\');
    if (m.size() >= 6) {
        say("    Too long\n");
        return false;
    }
    if (m.size() == 1) {
        say("    Invalid marker\n");
        return false;
    }
    // Unsigned, so that bytes above 127 do not turn negative and get refused along with the blanks
    // and control characters.
    for (unsigned char c : m) {
        if (c <= ' ') {
            say("    Invalid marker\n");
            return false;
        }
    }
    return true;
}

// How a marker is shown in brackets: the line number and the empty marker are not shown.
bool shown(const std::string& m) {
    return !m.empty() && m[0] == '\\';
}

} // namespace

// default_text changes only what the brackets show; an empty reply returns value all the same. A
// caller that passes 0 with "Exit" therefore gets 0 back. Without default_text a value of 0 is not
// shown.
int ask_number(int value, const std::string& question, const char* default_text) {
    for (;;) {
        if (default_text)
            say("%s [%s]? ", question.c_str(), default_text);
        else if (value != 0)
            say("%s [%d]? ", question.c_str(), value);
        else
            say("%s? ", question.c_str());
        std::string line;
        answer(line);
        if (line.empty()) return value;
        size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        // Reading stops at the first character that is not a digit, so "12abc" gives 12, while
        // "-5" has no leading digit and is asked again.
        if (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
            int n = 0;
            while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
                n = n * 10 + (line[i] - '0');
                // Capped after each digit, so n is at most 327679 before the cap and cannot
                // overflow however many digits are typed.
                if (n > 32767) n = 32767;
                ++i;
            }
            return n;
        }
        say("    Bad number\n");
    }
}

bool ask_yes_no(bool value, const std::string& question) {
    for (;;) {
        say("%s [%s]? ", question.c_str(), value ? "Yes" : "No");
        std::string line;
        answer(line);
        size_t i = 0;
        while (i < line.size() && line[i] == ' ')
            ++i;
        std::string rest = line.substr(i);
        // Must come before the prefix tests: an empty string is a prefix of "yes" and would count
        // as one.
        if (rest.empty()) return value;
        for (char& c : rest)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Accepts beginnings of the word in either case, such as "y", "YE" or "yes". A longer
        // reply such as "yes " with a trailing blank is asked again.
        if (std::string_view("yes").starts_with(rest)) return true;
        if (std::string_view("no").starts_with(rest)) return false;
        say("    Must be yes or no\n");
    }
}

// default_text is only displayed. After an empty reply the value stays as it was, possibly empty,
// and the caller has to act on the false result.
bool ask_text(std::string& value, const std::string& question, const char* default_text) {
    if (!value.empty())
        say("%s [%s]? ", question.c_str(), value.c_str());
    else if (default_text)
        say("%s [%s]? ", question.c_str(), default_text);
    else
        say("%s? ", question.c_str());
    std::string line;
    answer(line);
    if (line.empty()) return false;
    value = line;
    return true;
}

bool ask_name(std::string& value, const std::string& question) {
    for (;;) {
        // Asks on a copy, so a refused name does not become the default of the repeated question.
        std::string name = value;
        if (!ask_text(name, question)) return false;
        if (name.find_first_of(" \t") == std::string::npos) {
            value = name;
            return true;
        }
        say("    A file name cannot contain blanks.\n");
    }
}

void ask_marker(std::string& current, const std::string& question, const char* def) {
    for (;;) {
        if (shown(current))
            say("%s [%s]? \\", question.c_str(), current.c_str());
        else if (def)
            say("%s [%s]? \\", question.c_str(), def);
        else
            say("%s? \\", question.c_str());
        std::string line;
        answer(line);
        if (line.empty()) {
            // A default that is not a marker, such as a plain word, is just a hint in the brackets
            // and is never stored. A current value that is not shown, such as the line number, is
            // kept in that case.
            if (!shown(current) && is_marker(def)) current = def;
            return;
        }
        if (valid_marker(line)) {
            current = line;
            return;
        }
    }
}

std::string ask_new_marker(const std::string& question, const char* def) {
    for (;;) {
        if (def)
            say("%s [%s]? \\", question.c_str(), def);
        else
            say("%s? \\", question.c_str());
        std::string line;
        answer(line);
        // The empty string returned here is what ends the loop in ask_marker_list.
        if (line.empty()) return is_marker(def) ? std::string(def) : std::string();
        if (valid_marker(line)) return line;
    }
}

std::optional<std::string> ask_lines() {
    std::string text;
    std::string line;
    for (;;) {
        bool got = read_reply(line);
        // A typed empty line arrives with got true and is kept as a line of its own; only the end
        // of input stops here.
        if (!got && line.empty()) break;
        if (line == "*") break;
        text += line;
        text += '\n';
    }
    if (text.empty()) return std::nullopt;
    return text;
}

void ask_text_list(List& list, const std::string& question, const char* def) {
    for (;;) {
        // A fresh item each time, so the brackets offer def again and not the item just entered.
        std::string item;
        if (!ask_text(item, question, def)) return;
        list.push_back(item);
    }
}

void ask_marker_list(List& list, const std::string& first_question, const char* first_def,
                     const std::string& next_question, const char* next_def) {
    std::string m = ask_new_marker(first_question, first_def);
    // Adds to what the list already holds; a caller that wants a new list clears it first.
    while (!m.empty()) {
        list.push_back(m);
        m = ask_new_marker(next_question, next_def);
    }
}

std::string list_text(const List& list) {
    if (list.empty()) return "none";
    std::string out;
    for (const auto& item : list) {
        if (!out.empty()) out += ' ';
        out += item;
    }
    return out;
}

} // namespace ansq
