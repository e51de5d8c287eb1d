// The answer-file reader: tokens, numbers, rest-of-line values, lists, skipping and messages.
#include "framework/ansrea.h"
#include "framework/outini.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the handlers of a test saw, one line per call.
std::vector<std::string> seen;

void take_numbers(AnswerFile& f) {
    std::string line = f.token();
    for (int i = 0; i < 3; ++i)
        line += " " + std::to_string(f.read_number());
    seen.push_back(line);
    f.next_token(false);
}

void take_list(AnswerFile& f) {
    std::string line = f.token() + ":";
    auto list = f.read_list(f.token(), true);
    for (const std::string& t : *list)
        line += " " + t;
    seen.push_back(line);
}

void take_lines(AnswerFile& f) {
    f.next_token(false);
    std::string line = "rsel";
    while (!f.at_end() && (f.token() == "\\l" || f.token() == "\\h")) {
        std::string which = f.token();
        auto value = f.read_line_value();
        line += " " + which + "=" + (value ? "[" + *value + "]" : "none");
    }
    seen.push_back(line);
}

void take_out(AnswerFile& f) {
    OutputDescriptor d;
    f.read_output_descriptor(d);
    seen.push_back("out " + std::to_string(d.kind) + " " + d.name + " " + d.markers[2] + " " +
                   std::to_string(d.width) + " " + std::to_string(d.page_length) + " " +
                   std::to_string(d.pause) + " [" + d.header.value_or("none") + "] then " +
                   f.token());
}

FieldHandlers test_handlers() {
    FieldHandlers h;
    h.fill(skip_answer_field);
    h[field_sort] = take_numbers;
    h[field_ford] = take_list;
    h[field_rsel] = take_lines;
    h[field_out] = take_out;
    return h;
}

struct Case {
    const char* text;
    int status;
    std::vector<std::string> seen;
    const char* messages;
};

TEST(AnswerReader, FieldsAndErrors) {
    const Case cases[] = {
        // Blank lines before the first field; numbers over a line break; a minus sign; a
        // number too large for 16 bits is held at the limit.
        {"\n\n\\sort 1\n -2 70000\n", 0, {"\\sort 1 -2 32767"}, ""},
        {"\\sort -99999 32768 -32768\n", 0, {"\\sort -32768 32767 -32768"}, ""},
        // A letter where a number is due (it then stands as a token of its own), and a missing
        // number at the end of the file.
        {"\\sort 1 x\n",
         2,
         {"\\sort 1 0 0"},
         "Missing number after \\so\nMissing number after \\so\nUnrecognized symbol: x\n"},
        {"\\sort 5 6", 2, {"\\sort 5 6 0"}, "Missing number after \\so\n"},
        // Lists end at a token that begins a line; the backslash is forced.
        {"\\ford d \\w\n\\sort 0 0 0", 0, {"\\ford: \\d \\w", "\\sort 0 0 0"}, ""},
        // Fields of other programs are passed over with their sub-fields, silently.
        {"\\wlis 1 2\n\\m a\n\\l b\n\\ford x\n", 0, {"\\ford: \\x"}, ""},
        // Capitals and longer names are skipped silently too.
        {"\\CSEQ 1\n\\fordx y\n\\ford z\n", 0, {"\\ford: \\z"}, ""},
        // A two-character token where a field is due, and text that is no field.
        {"\\ford a\n\\b c\nword\n\\ford e\n",
         2,
         {"\\ford: \\a", "\\ford: \\e"},
         "Unrecognized symbol: \\b\nUnrecognized symbol: word\n"},
        // The first token must begin with a backslash.
        {"sort 1\n\\ford a\n",
         2,
         {"\\ford: \\a"},
         "First character of t.ans must be \\\nUnrecognized symbol: sort\n"},
        // Rest-of-line values: empty after the separator, absent, and with blanks inside.
        {"\\rsel\n\\l \n\\h c d\n\\ford q\n", 0, {"rsel \\l=[] \\h=[c d]", "\\ford: \\q"}, ""},
        {"\\rsel\n\\l\n\\h b\n", 0, {"rsel \\l=none \\h=[b]"}, ""},
        // Output descriptor with a header up to the line that starts with a backslash.
        {"\\out 0 out.txt \\w \\c \\r 70 0 60 1 1\n\\h Title\nsecond line\n\\ford w\n",
         0,
         {"out 0 out.txt \\r 70 60 1 [Title\nsecond line\n] then \\ford", "\\ford: \\w"},
         ""},
        {"\\out 1 - w c r 79 0 0 0 0\n", 0, {"out 1 - \\r 79 0 0 [none] then \\r"}, ""},
    };
    for (const Case& c : cases) {
        seen.clear();
        testing::internal::CaptureStderr();
        int status = read_answer_text(c.text, "t.ans", test_handlers());
        std::string messages = testing::internal::GetCapturedStderr();
        std::erase(messages, '\r'); // the error stream writes CR LF
        EXPECT_EQ(status, c.status) << c.text;
        EXPECT_EQ(seen, c.seen) << c.text;
        EXPECT_EQ(messages, c.messages) << c.text;
    }
}

TEST(AnswerReader, MissingFileIsResultOneWithoutMessage) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_answer_file("no-such-file.ans", test_handlers()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
