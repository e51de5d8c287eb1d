#include "framework/getinp.h"

#include <gtest/gtest.h>

#include "captured_error.h"
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/sequences/default_sequence.h"
#include "framework/coseq.h"
#include "framework/internal/record_reader.h"
#include "framework/mshell.h"
#include "framework/sqelfind.h"
#include "framework/sseq.h"
#include "platform/dos/memory.h"
#include "platform/dos/streams.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

using Records = std::vector<std::vector<std::string>>;

struct Sequence94 {
    Sequence* seq = nullptr;
    explicit Sequence94(std::vector<std::string> extra = {}) {
        std::vector<std::string> texts = yx_data::default_main_sequence();
        for (auto& e : extra)
            texts.push_back(e);
        List* main = list_new();
        for (auto& t : texts)
            list_insert(&main, t.data(), 0);
        seq = build_sequence(false, false, main, nullptr, nullptr, nullptr, '=');
        list_free(main, nullptr);
    }
    ~Sequence94() { free_sequence(seq); }
};

void use_files(const std::vector<std::string>& names) {
    reset_input();
    reset_input_list();
    input_files = list_new();
    for (const auto& n : names)
        list_insert(&input_files, tag_strdup(n.c_str(), "test", 0), 0);
    interactive_inputs = 0;
}

// In a test's own process: no terminal input, and `name` as the only input, opened.
void open_only(const std::string& name) {
    std::freopen("/dev/null", "r", stdin);
    use_files({name});
    open_next_input(nullptr, "Input file? ");
}

Records read_all(const Sequence* seq, std::size_t size = 81) {
    Records out;
    EXPECT_NE(open_next_input(nullptr, "Input file? "), nullptr);
    std::vector<char> buffer(size);
    List* record = nullptr;
    int status;
    while ((status = read_record(seq, &record, buffer.data(), size)) == 0) {
        std::vector<std::string> fields;
        for (std::int32_t i = 1; i <= record->count; ++i)
            fields.push_back(record->get<char>(i));
        out.push_back(fields);
    }
    EXPECT_EQ(status, -1);
    EXPECT_EQ(read_record(seq, &record, buffer.data(), size), -1);
    return out;
}

} // namespace

// The records of file gathered token by token (the record marker "\\w"), and the messages
// that reading them gave.
std::pair<Records, std::string> records_by_tokens(const Sequence* seq, const std::string& name,
                                                  std::size_t size = 81) {
    use_files({name});
    EXPECT_NE(open_next_input(nullptr, "Input file? "), nullptr);
    Records records;
    std::vector<char> buffer(size);
    capture_error();
    int kind;
    while ((kind = next_input_token(seq, buffer.data(), size)) != kTokenEnd) {
        std::string token = buffer.data();
        if (records.empty() || (kind == kTokenMarker && token == "\\w")) {
            records.push_back({token});
        } else if (kind == kTokenMarker) {
            records.back().push_back(token);
        } else {
            records.back().back() += token;
        }
    }
    return {records, captured_error()};
}

TEST(RecordInput, SplitsRecordsAndFields) {
    Sequence94 d;
    test_support::ScratchDir dir;
    struct Case {
        const char* name;
        std::vector<std::string> files;
        Records records;
    } cases[] = {
        {"lf", {"\\w one\n\\d def\n\n\\w two\n"}, {{"\\w one\n", "\\d def\n\n"}, {"\\w two\n"}}},
        {"crlf",
         {"\\w one\r\n\\d def\r\n\r\n\\w two\r\n"},
         {{"\\w one\n", "\\d def\n\n"}, {"\\w two\n"}}},
        {"text first", {"intro text\n\\w a\n"}, {{"intro text\n"}, {"\\w a\n"}}},
        {"backslash inside a line", {"\\w a \\d b \\x c\n"}, {{"\\w a ", "\\d b ", "\\x c\n"}}},
        // A backslash inside a word is part of it: no field, no record begins there.
        {"backslash inside a word",
         {"\\w a\n\\d b\\x c p\\w q\n"},
         {{"\\w a\n", "\\d b\\x c p\\w q\n"}}},
        {"no final newline", {"\\w a\n\\d x"}, {{"\\w a\n", "\\d x"}}},
        {"empty", {""}, {}},
        {"marker at the very end", {"\\w a\n\\w"}, {{"\\w a\n"}, {"\\w"}}},
        {"next file starts with the marker",
         {"\\w a\n\\d x", "\\w b\n"},
         {{"\\w a\n", "\\d x"}, {"\\w b\n"}}},
        {"records run on across files",
         {"\\w a\n\\d x\n", "", "\\d y\n\\w b\n"},
         {{"\\w a\n", "\\d x\n", "\\d y\n"}, {"\\w b\n"}}},
        {"other markers", {"\\wx a\n\\w b\n"}, {{"\\wx a\n"}, {"\\w b\n"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            names.push_back(dir.write("in" + std::to_string(i), c.files[i]));
        }
        use_files(names);
        EXPECT_EQ(read_all(d.seq), c.records) << c.name;
    }
}

TEST(RecordInput, NulBytesBecomeSpacesWithAMessage) {
    Sequence94 d;
    test_support::ScratchDir dir;
    use_files({dir.write("nul", std::string("\\w a\0b\n", 7))});
    capture_error();
    Records r = read_all(d.seq);
    std::string err = captured_error();
    EXPECT_EQ(r, (Records{{"\\w a b\n"}}));
    EXPECT_EQ(err, "\nNUL character found in input file. The YX programs cannot handle NUL "
                   "characters\nin the input. Converting the NUL character to a space.\n");
}

TEST(RecordInput, OneCharacterRecordMarker) {
    Sequence94 d;
    test_support::ScratchDir dir;
    char hash[] = "#";
    record_marker = hash;
    use_files({dir.write("hash", "##a \\b c#d\n#")});
    EXPECT_EQ(read_all(d.seq), (Records{{"a \\b c"}, {"d\n"}}));
    reset_run_markers();
}

TEST(Tokens, LongWordsAreCutOnceAndLongRunsSplitSilently) {
    Sequence94 d;
    test_support::ScratchDir dir;
    std::string word80(80, 'w');
    std::string spaces(100, ' ');
    use_files({dir.write("long", word80 + spaces + word80 + "\n")});
    ASSERT_NE(open_next_input(nullptr, "Input file? "), nullptr);
    char buffer[81];
    capture_error();
    std::vector<std::pair<int, std::string>> tokens;
    int kind;
    while ((kind = next_input_token(d.seq, buffer, sizeof buffer)) != kTokenEnd) {
        tokens.emplace_back(kind, buffer);
    }
    std::string err = captured_error();
    std::string word79(79, 'w');
    EXPECT_EQ(tokens, (std::vector<std::pair<int, std::string>>{{kTokenWord, word79},
                                                                {kTokenOther, std::string(79, ' ')},
                                                                {kTokenOther, std::string(21, ' ')},
                                                                {kTokenWord, word79},
                                                                {kTokenOther, "\n"}}));
    EXPECT_EQ(err, "\nThe maximum word size of 79 has been exceeded on the word\n" + word79 +
                       "\nTruncating the word to 79 characters.\nIncrease the maximum key size "
                       "in the \\inp field of the answer file to\ncorrect this problem.\n");
}

TEST(RecordInput, FieldsHoldTheirTokensAcrossLookAheadRefills) {
    // Records gathered by read_record against the same text gathered token by token: words
    // too long to keep, multi-character elements, bytes of no element, CR LF and markers, over
    // several refills of the look-ahead buffer and of the stream below it; with the reader's
    // fast path and without it. With and without
    // elements longer than one character (then only the backslash stops a run of text), and with
    // a space that belongs to the sequence.
    test_support::ScratchDir dir;
    std::string text;
    unsigned state = 12345;
    auto next = [&state](unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    // Runs of short words longer than the token room come before some of the long words.
    const char* const pieces[] = {
        "\n\\w ",
        "\n\\d ",
        "\n\\xy\n",
        "\r\n",
        "\n",
        " ",
        "  ",
        "ch",
        "chh",
        "c",
        "\xe9",
        ",",
        "\\",
        "ab cd ef gh ij kl mn op qr st uv wx yz ab cd ef gh ij kl mn op qr st uv wx yz ab cd"};
    while (text.size() < 300000) {
        if (next(3) == 0) {
            text += pieces[next(sizeof pieces / sizeof *pieces)];
        } else {
            std::size_t length = next(8) == 0 ? 70 + next(30) : 1 + next(9);
            for (std::size_t i = 0; i < length; ++i)
                text += static_cast<char>('a' + next(26));
        }
    }
    std::string name = dir.write("mixed", text);

    // A space of the sequence is part of words.
    for (const std::vector<std::string>& longer :
         {std::vector<std::string>{"ch", "chh"}, std::vector<std::string>{},
          std::vector<std::string>{" "}}) {
        Sequence94 d(longer);
        auto [expected, token_messages] = records_by_tokens(d.seq, name);

        // The reader with its fast path and without it.
        for (bool fast : {true, false}) {
            record_input::use_fast_path = fast;
            use_files({name});
            capture_error();
            Records records = read_all(d.seq);
            EXPECT_EQ(captured_error(), token_messages) << longer.size() << " " << fast;
            EXPECT_GT(records.size(), 100u);
            EXPECT_EQ(records, expected) << longer.size() << " " << fast;
        }
        record_input::use_fast_path = true;
    }
}

TEST(RecordInput, MarkersAtTheLookAheadEndAndAtTheTokenRoom) {
    // A marker and the white space after it at every place across the end of the look-ahead
    // buffer's first fill (16 KB), and markers around the token room (79 of 81), gathered by
    // read_record and token by token; with elements of one character and of up to three.
    test_support::ScratchDir dir;
    for (const std::vector<std::string>& longer :
         {std::vector<std::string>{}, std::vector<std::string>{"ch", "chh"}}) {
        Sequence94 d(longer);
        for (std::size_t before = 16376; before <= 16385; ++before) {
            std::string text = "\\w a\n" + std::string(before - 6, ' ') + "\n";
            text += "\\lxy one\r\n\\d two\n";
            for (std::size_t n : {77, 78, 79, 80})
                text += "\\" + std::string(n, 'm') + " three\n";
            text += "\\w b\n";
            std::string name = dir.write("in", text);
            auto [expected, token_messages] = records_by_tokens(d.seq, name);
            for (bool fast : {true, false}) {
                record_input::use_fast_path = fast;
                use_files({name});
                capture_error();
                Records records = read_all(d.seq);
                EXPECT_EQ(captured_error(), token_messages) << before << " " << fast;
                ASSERT_EQ(records.size(), 2u) << before;
                EXPECT_EQ(records, expected) << before << " " << fast;
                EXPECT_EQ(records[0][1], "\\lxy one\n") << before;
            }
            record_input::use_fast_path = true;
        }
    }
}

TEST(Tokens, MultiCharacterElementsAndKinds) {
    // Letters only: digits and punctuation belong to no element.
    std::vector<std::string> letters;
    for (char c = 'a'; c <= 'z'; ++c)
        letters.emplace_back(1, c);
    letters.push_back("ch");
    letters.push_back("\\");
    List* main = list_new();
    for (auto& t : letters)
        list_insert(&main, t.data(), 0);
    Sequence* seq = build_sequence(false, false, main, nullptr, nullptr, nullptr, '=');
    list_free(main, nullptr);
    test_support::ScratchDir dir;
    use_files({dir.write("words", "\\w chat, 42x\\d y")});
    ASSERT_NE(open_next_input(nullptr, "Input file? "), nullptr);
    char buffer[81];
    std::vector<std::pair<int, std::string>> tokens;
    int kind;
    while ((kind = next_input_token(seq, buffer, sizeof buffer)) != kTokenEnd) {
        tokens.emplace_back(kind, buffer);
    }
    EXPECT_EQ(tokens, (std::vector<std::pair<int, std::string>>{{kTokenMarker, "\\w"},
                                                                {kTokenOther, " "},
                                                                {kTokenWord, "chat"},
                                                                {kTokenOther, ", 42"},
                                                                {kTokenWord, "x\\d"},
                                                                {kTokenOther, " "},
                                                                {kTokenWord, "y"}}));
    // The backslash is a letter here, so it goes on with the word "x": no marker begins there.
    EXPECT_STREQ(last_marker(), "\\w");
    free_sequence(seq);
}

TEST(InputFiles, UnreadableNameIsAskedForAtTheTerminal) {
    Sequence94 d;
    test_support::ScratchDir dir;
    std::string a = dir.write("a", "\\w a\n");
    std::string c = dir.write("c", "\\w c\n");
    std::string b = dir.write("b", "\\w b\n");
    std::string answers = dir.write("answers", b + "\n");
    EXPECT_EXIT(
        {
            std::freopen(answers.c_str(), "r", stdin);
            use_files({a, (dir / "missing").string(), c});
            Records r = read_all(d.seq);
            std::fprintf(stderr, "records %zu, list %s\n", r.size(),
                         input_files->get<const char>(2));
            std::exit(r == Records{{"\\w a\n"}, {"\\w b\n"}, {"\\w c\n"}} ? 0 : 5);
        },
        testing::ExitedWithCode(0), "cannot open .*missing for input.*records 3, list .*b");
}

TEST(InputFiles, FirstNameRequiredAndTheEndOfTheConsoleEndsTheRun) {
    test_support::ScratchDir dir;
    std::string empty = dir.write("empty", "");
    EXPECT_EXIT(
        {
            std::freopen(empty.c_str(), "r", stdin);
            reset_input();
            reset_input_list();
            open_next_input(nullptr, "Input file? ");
            std::exit(0);
        },
        testing::ExitedWithCode(1), "Input file\\? Input file name required!");
}

// The allocation a sweep makes fail, and the file that tells it was made (written at the
// child's exit, which may come from the reader itself).
unsigned long g_sweep_failing = 0;
std::string g_sweep_reached;

void note_sweep_reached() {
    if (dos::heap_allocations() >= g_sweep_failing)
        std::fclose(std::fopen(g_sweep_reached.c_str(), "w"));
}

// Every allocation of a reading fails in turn, once: each failure is reported (read_record
// returns 1, or the run ends when no look-ahead buffer can be had), the calls after it go on
// with what was gathered so that the records are those read without a failure, and no block
// is left when the input is closed. Inputs with several records (their blocks and lists are
// used again) and with fields that grow; with and without the reader's fast path.
TEST(RecordInput, EveryAllocationFailureIsReportedAndLosesNothing) {
    test_support::ScratchDir dir;
    std::string long_field = "\\w";
    for (int i = 0; i < 20; ++i)
        long_field += " words";
    long_field += " zz chat\n\\d";
    for (int i = 0; i < 60; ++i)
        long_field += " more";
    long_field += "\n";
    const struct {
        const char* what;
        std::vector<std::string> longer; // elements beyond the 94 one-character ones
        std::string text;
    } cases[] = {
        {"records and fields", {}, "\\w a\n\\d one\n\\d two\n\\w b\n\\d three\n\\w c\n\\w d\n"},
        {"fields that grow", {"ch"}, long_field + "\\w b\n" + long_field},
    };
    for (const auto& c : cases) {
        Sequence94 d(c.longer);
        find_element(d.seq, "ch"); // the lookup's scratch buffer, the sequence's own, made now
        const std::string name = dir.write("in", c.text);
        for (const bool fast : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (fast ? ", fast path" : ", token by token"));
            record_input::use_fast_path = fast;
            std::freopen("/dev/null", "r", stdin);
            use_files({name});
            const Records expected = read_all(d.seq);
            ASSERT_FALSE(expected.empty());
            reset_input();
            // Status 0 after the verdict, or 1 when the run ended for want of memory.
            auto ended_by_itself = [](int st) { return WIFEXITED(st) && WEXITSTATUS(st) <= 1; };
            bool reached = true;
            for (unsigned long n = 1; reached && n < 200; ++n) {
                // The child says whether the n-th allocation was made at all.
                const std::string reached_file = dir.file("reached");
                std::remove(reached_file.c_str());
                EXPECT_EXIT(
                    {
                        g_sweep_failing = n;
                        g_sweep_reached = reached_file;
                        open_only(name);
                        tag_recording(true);
                        const std::size_t before = tag_live_blocks();
                        std::vector<char> buffer(81);
                        List* record = nullptr;
                        Records got;
                        int failures = 0;
                        int status = 0;
                        setenv("YX_HEAP_FAIL", std::to_string(n).c_str(), 1);
                        std::atexit(note_sweep_reached);
                        for (int calls = 0; calls < 1000 && status != -1; ++calls) {
                            status = read_record(d.seq, &record, buffer.data(), buffer.size());
                            if (status == 1) ++failures;
                            if (status != 0) continue;
                            got.emplace_back();
                            for (std::int32_t i = 1; i <= record->count; ++i)
                                got.back().push_back(record->get<char>(i));
                        }
                        const bool made = dos::heap_allocations() >= n;
                        note_sweep_reached();
                        unsetenv("YX_HEAP_FAIL");
                        reset_input();
                        const bool ok = got == expected && failures == (made ? 1 : 0) &&
                                        tag_live_blocks() == before;
                        std::fprintf(stderr, "|verdict %s| %d failures, %zu records\n",
                                     ok ? "ok" : "wrong", failures, got.size());
                        std::exit(ok ? 0 : 9);
                    },
                    ended_by_itself, "\\|verdict ok\\||Out of memory in creating input buffer")
                    << "allocation " << n;
                reached = dir.exists("reached");
            }
            EXPECT_FALSE(reached) << "more allocations than the sweep tries";
        }
    }
    record_input::use_fast_path = true;
}

TEST(RecordInput, ReplacedFieldsAreFreedAndTheReaderKeepsNoOtherBlocks) {
    Sequence94 d;
    test_support::ScratchDir dir;
    // A field that outgrows its first block, short fields after it, more fields than before.
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += " words";
    std::string text = "\\w" + words + "\n\\d x\n\\w b\n\\w c\n\\d y\n\\d z\n";
    std::string name = dir.write("in", text);
    use_files({name});
    tag_recording(true);
    std::size_t before = tag_live_blocks();
    ASSERT_NE(open_next_input(nullptr, "Input file? "), nullptr);
    char buffer[81];
    List* record = nullptr;
    Records got;
    int status;
    while ((status = read_record(d.seq, &record, buffer, sizeof buffer)) == 0) {
        // The caller replaces the first field of every record, freeing the old one.
        char* old = record->get<char>(1);
        std::string upper = old;
        upper[1] = 'W';
        tag_free(old, "test", 0);
        replace_record_field(record, 1, tag_strdup(upper.c_str(), "test", 0));
        std::vector<std::string> fields;
        for (std::int32_t i = 1; i <= record->count; ++i)
            fields.push_back(record->get<char>(i));
        got.push_back(fields);
    }
    EXPECT_EQ(status, -1);
    EXPECT_EQ(got, (Records{{"\\W" + words + "\n", "\\d x\n"},
                            {"\\W b\n"},
                            {"\\W c\n", "\\d y\n", "\\d z\n"}}));
    reset_input();
    EXPECT_EQ(tag_live_blocks(), before);
    tag_recording(false);
}

TEST(InputFiles, NamesAskedAtTheTerminalAreKeptAndAnEmptyReplyEndsTheInput) {
    Sequence94 d;
    test_support::ScratchDir dir;
    std::string a = dir.write("a", "\\w a\n\\d x"), b = dir.write("b", "\\w b\n");
    std::string answers = dir.write("answers", a + "\n" + b + "\n\n");
    EXPECT_EXIT(
        {
            ASSERT_NE(dos::freopen(answers, "rt", dos::std_in()), nullptr);
            reset_input();
            reset_input_list();
            Records r = read_all(d.seq);
            bool kept = input_files && input_files->count == 2 &&
                        input_files->get<const char>(1) == a &&
                        input_files->get<const char>(2) == b;
            std::fprintf(stderr, "|records %zu kept %d", r.size(), kept ? 1 : 0);
            std::exit(r == Records{{"\\w a\n", "\\d x"}, {"\\w b\n"}} ? 0 : 5);
        },
        testing::ExitedWithCode(0),
        "^Input file\\? (\r?\n\aNext input \\(<ENTER> if no more\\)\\? ){2}\\|records 2 kept 1$");
}

TEST(InputFiles, MinusReadsStandardInput) {
    Sequence94 d;
    test_support::ScratchDir dir;
    std::string data = dir.write("data", "\\w from\r\n\\d stdin\r\n");
    std::string after = dir.write("after", "\\w after\n");
    EXPECT_EXIT(
        {
            ASSERT_NE(dos::freopen(data, "rt", dos::std_in()), nullptr);
            use_files({"-", after});
            Records r = read_all(d.seq);
            std::exit(r == Records{{"\\w from\n", "\\d stdin\n"}, {"\\w after\n"}} ? 0 : 5);
        },
        testing::ExitedWithCode(0), "^$");
}

TEST(RecordInput, MissingWorkingMemoryEndsTheRun) {
    test_support::ScratchDir dir;
    std::string name = dir.write("in", "\\w abc\n");
    // The look-ahead buffer is the first block the reader asks for.
    EXPECT_EXIT(
        {
            Sequence94 d;
            use_files({name});
            open_next_input(nullptr, "Input file? ");
            setenv("YX_HEAP_FAIL", "1", 1);
            next_char(d.seq);
        },
        testing::ExitedWithCode(1), "^\r?\nOut of memory in creating input buffer\r?\n$");
    // The lookup's scratch buffer grows for a sequence with longer elements than any before.
    EXPECT_EXIT(
        {
            Sequence94 d({std::string(60, 'q')});
            setenv("YX_HEAP_FAIL", "1", 1);
            find_element(d.seq, "qqq");
        },
        testing::ExitedWithCode(1),
        "^\r?\nOut of memory in creating sequence element buffer\r?\n$");
}
