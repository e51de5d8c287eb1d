// Reading previous answer files: ansq's own files read back to the same text, other
// writers' forms are understood, and files that are not answer files are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ansq/colseq.h"
#include "ansq/reader.h"
#include "ansq/writer.h"
#include "tests/support/files.h"

namespace ansq {
namespace {

using test_support::read_file;

namespace fs = std::filesystem;

// Every answer file the end-to-end cases expect ansq to write reads back to itself.
TEST(AnswerFileReader, ReadsItsOwnFilesBackUnchanged) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(YX_SOURCE_DIR) / "tests/ansq/cases")) {
        fs::path script = entry.path();
        script.replace_extension(".script");
        if (entry.path().extension() != ".ans" || !fs::exists(script)) continue;
        std::string text = read_file(entry.path());
        Answers a;
        set_empty(a);
        a.program = text.find("\\drev") != std::string::npos ? Program::reversal : Program::none;
        ReadResult r = read_answer_text(text, a);
        ASSERT_TRUE(r.ok) << entry.path() << ": " << r.bad_token;
        EXPECT_EQ(answer_file_text(a), text) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 10);
}

// Lines of the id and of a header that begin like a field are written so that they read
// back as part of their value.
TEST(AnswerFileReader, IdAndHeaderLinesStayInTheirField) {
    Answers a;
    set_defaults(a, Program::sort_format);
    a.id = "first\n\\second\n";
    a.out1.header = "Title\n\\b bold\n";
    std::string text = answer_file_text(a);
    EXPECT_NE(text.find("\\id first\n \\second\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\\h Title\n \\b bold\n"), std::string::npos) << text;
    Answers b;
    set_empty(b);
    ASSERT_TRUE(read_answer_text(text, b).ok);
    EXPECT_EQ(b.id, a.id);
    EXPECT_EQ(b.out1.header, "Title\n \\b bold\n");
    EXPECT_EQ(answer_file_text(b), text);
}

TEST(AnswerFileReader, UnderstandsTheOtherWritersForms) {
    Answers a;
    set_empty(a);
    std::string text = "\\id &&5&& Hdi\n"
                       "\\inp 2048 3 \\lx 5 0 6 10\n"
                       "\\tidx 5 SECOND.TMP FIRST.TMP\n"
                       "\\rsel\n\\l a\n\\h\n\\s 4 anywhere text\n\\s 3 \\ps n\n"
                       "\\OUTPUT 1 x.txt \\w \\c \\r 60 0 0 0 0\n"
                       "\\out 0 second.txt w c r 70 2 50 1 1\n\\h Page\n  header\n"
                       "\\mcng \\a \\b \\c\n";
    ASSERT_TRUE(read_answer_text(text, a).ok);
    EXPECT_EQ(a.id, "Hdi\n");
    EXPECT_EQ(a.max_record, 2048);
    EXPECT_EQ(a.markers[0], "\\lx");
    EXPECT_EQ(a.kinds[1], 2);
    EXPECT_EQ(a.markers[1], "");
    EXPECT_EQ(a.markers[2], "\n");
    EXPECT_EQ(a.references, 5);
    EXPECT_EQ(a.temp1, "FIRST.TMP");
    EXPECT_EQ(a.temp2, "SECOND.TMP");
    EXPECT_EQ(a.range_low, "a");
    EXPECT_EQ(a.range_high, "");
    ASSERT_EQ(a.criteria.size(), 2u);
    EXPECT_EQ(a.criteria[0].flags, crit_anywhere);
    EXPECT_EQ(a.criteria[0].text, "anywhere text");
    EXPECT_EQ(a.criteria[1].marker, "\\ps");
    EXPECT_EQ(a.criteria[1].text, "n");
    EXPECT_EQ(a.out1.file, "x.txt"); // fields are known by their first two letters
    ASSERT_TRUE(a.out2);
    EXPECT_EQ(a.out2->header, "Page\n  header\n");
    EXPECT_EQ(a.marker_changes, (List{"\\a", "\\b"})); // an odd marker has no partner
}

// Another writer's equivalence character is kept: the sequence is checked and written with it.
TEST(AnswerFileReader, KeepsTheEquivalenceCharacterOfTheSequence) {
    Answers a;
    set_empty(a);
    std::string text = "\\cseq 1 0 /\n\\m a/b c \n\\inp 81 3 w 6 0 6 0\n"
                       "\\out 0 SCREEN: w c r 79 0 0 0 0\n\\wlis 0\n";
    ASSERT_TRUE(read_answer_text(text, a).ok);
    EXPECT_EQ(a.equiv_char, '/');
    EXPECT_EQ(answer_file_text(a), text);
    EXPECT_EQ(check_sequence(a), seq_ok);
    a.seq_main.push_back("b"); // b is one of the spellings of the first entry
    EXPECT_EQ(check_sequence(a), seq_duplicate);
}

// Fields cut short keep the defaults of what they lack; nothing empty is written back.
TEST(AnswerFileReader, FieldsCutShortAreWrittenWhole) {
    Answers a;
    set_defaults(a, Program::reversal);
    ASSERT_TRUE(
        read_answer_text("\\out 0 out.txt\n\\drev\n\\rsel\n\\s 0\n\\s 4\n\\ffrm |\n\\f\n\\b x\n", a)
            .ok);
    std::string text = answer_file_text(a);
    EXPECT_NE(text.find("\n\\out 0 out.txt w c r 79 0 0 0 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\\drev w 0\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\\rsel"), std::string::npos) << text;
    EXPECT_EQ(text.find("\\ffrm"), std::string::npos) << text;
}

TEST(AnswerFileReader, SkipsUnknownFieldsAndRefusesStrayTokens) {
    struct Case {
        const char* text;
        bool ok;
        const char* bad;
    };
    const Case cases[] = {
        {"\\wlis 1\n", true, ""},
        {"\\notafield 1 2\n \\w 3\n\\xx more\n\\wlis 1\n", true, ""},
        {"A note\n\\wlis 1\n", false, "A"},
        {"\\wlis 1\n\\w\n", false, "\\w"},
        {"\\wlis 1 2\n", false, "2"},
        {"\\\n", false, "\\"},
        {"", true, ""},
    };
    for (const auto& c : cases) {
        Answers a;
        set_empty(a);
        ReadResult r = read_answer_text(c.text, a);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_EQ(r.bad_token, c.bad) << c.text;
    }
}

TEST(SequenceFileReader, TakesTheSequenceOnly) {
    Answers a;
    set_defaults(a, Program::word_list);
    SequenceReadResult r =
        read_sequence_text("Some text \\wlis 0\n\\cseq 0 1\n\\m a b\n   c\n\\i -\n\\out 0\n", a);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.found);
    EXPECT_FALSE(a.case_equal);
    EXPECT_TRUE(a.from_right);
    EXPECT_EQ(a.seq_main, (List{"a", "b", "c"}));
    EXPECT_EQ(a.seq_ignore, (List{"-"}));
    EXPECT_EQ(a.wlis, 1); // nothing else is taken from the file

    Answers b;
    EXPECT_FALSE(read_sequence_text("\\wlis 1\n", b).found);
    SequenceReadResult bad = read_sequence_text("\\cseq y 0\n", b);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.bad_token, "y");
}

} // namespace
} // namespace ansq
