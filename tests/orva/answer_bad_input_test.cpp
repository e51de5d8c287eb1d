// Input no answer-file writer makes: binary junk, a field of a megabyte, ten thousand fields,
// markers of 200 characters. The reader copes, and what it took is written and read back
// without a difference.
#include "orva/ans_read.h"
#include "orva/ans_write.h"
#include "tests/orva/orva_test_util.h"

#include <random>

namespace {

using namespace orva_test;

// Reads `input`, writes what was read, and checks that the file written reads back to the
// same text. Gives the document first read.
Document read_and_round_trip(const std::string& input, AlertRecorder& alerts) {
    ScratchDir dir;
    dir.write("in.ans", input);
    Document doc = fresh_doc();
    ans_read(doc, (dir / "in.ans").string());
    EXPECT_EQ(app_error, 0);
    Document first = doc;
    EXPECT_TRUE(ans_write(doc, (dir / "out.ans").string(), true));
    std::size_t shown = alerts.shown.size();
    Document again = fresh_doc();
    EXPECT_TRUE(ans_read(again, (dir / "out.ans").string()));
    EXPECT_EQ(alerts.shown.size(), shown) << "what ORVA wrote gave an alert";
    EXPECT_TRUE(ans_write(again, (dir / "again.ans").string(), true));
    EXPECT_EQ(dir.read("again.ans"), dir.read("out.ans"));
    return first;
}

TEST(BadInput, BinaryJunk) {
    std::mt19937 random(17);
    for (int round = 0; round < 20; ++round) {
        std::string junk(4096, '\0');
        for (char& c : junk)
            c = static_cast<char>(random());
        // Backslashes at line starts, so that the junk holds fields too.
        for (std::size_t i = 0; i + 1 < junk.size(); i += 97) {
            junk[i] = '\n';
            junk[i + 1] = '\\';
        }
        AlertRecorder alerts;
        read_and_round_trip(junk, alerts);
        EXPECT_FALSE(alerts.shown.empty());
    }
}

TEST(BadInput, FieldOfAMegabyte) {
    AlertRecorder alerts;
    std::string word(1 << 20, 'x');
    Document doc = read_and_round_trip("\\id " + word + "\n", alerts);
    EXPECT_EQ(doc.id_text, word);

    // A list of a megabyte is wrapped into lines of 80 columns at most.
    std::string list;
    for (int i = 0; list.size() < (1u << 20); ++i)
        list += " m" + std::to_string(i);
    doc = read_and_round_trip("\\mcng" + list + "\n", alerts);
    EXPECT_EQ(doc.marker_changes.size() % 2, 0u);
    EXPECT_GT(doc.marker_changes.size(), 100000u);
    ScratchDir dir;
    doc.program_type = 5;
    ASSERT_TRUE(ans_write(doc, (dir / "wrapped.ans").string(), false));
    std::string written = dir.read("wrapped.ans");
    std::size_t longest = 0;
    for (std::size_t start = 0, end; (end = written.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        longest = std::max(longest, end - start);
    EXPECT_LE(longest, 80u);

    // An unknown field of a megabyte is shown cut short.
    alerts.shown.clear();
    read_and_round_trip("\\what" + list + "\n", alerts);
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].entry, 134);
    EXPECT_EQ(alerts.shown[0].text0.size(), 243u);
}

TEST(BadInput, TenThousandFields) {
    std::string input;
    for (int i = 0; i < 10000; ++i)
        input +=
            "\\clas " + std::string(1, char('a' + i % 26)) + "\n\\e m" + std::to_string(i) + "\n";
    AlertRecorder alerts;
    Document doc = read_and_round_trip(input, alerts);
    EXPECT_TRUE(alerts.shown.empty());
    ASSERT_EQ(doc.classes.size(), 10000u);
    EXPECT_EQ(doc.classes[9999].letter, 'a' + 9999 % 26);
    EXPECT_EQ(doc.classes[9999].members, "m9999");
}

TEST(BadInput, MarkersOf200Characters) {
    std::string marker = "\\" + std::string(199, 'q');
    AlertRecorder alerts;
    Document doc =
        read_and_round_trip("\\drev " + marker + " 7\n\\out 1 f " + marker + "\n\\inp 2048 3 " +
                                marker + "\n\\" + std::string(200, 'z') + "\n",
                            alerts);
    // A marker holds 63 characters; the 64th starts the next element.
    EXPECT_EQ(doc.drev_marker, marker.substr(0, 63));
    EXPECT_EQ(doc.drev_divider, 0);
    EXPECT_EQ(doc.outputs[0].word_marker, marker.substr(0, 63));
    EXPECT_EQ(doc.outputs[0].count_marker, marker.substr(63, 63));
    EXPECT_EQ(doc.outputs[0].ref_marker, marker.substr(126, 63));
    EXPECT_EQ(doc.outputs[0].width, 16); // "qqq..." read as 0, raised by the width rule
    EXPECT_EQ(doc.input_levels[0].marker, marker.substr(0, 63));
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].entry, 134); // the field of 200 z's
}

} // namespace
