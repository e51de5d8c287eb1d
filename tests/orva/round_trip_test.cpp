// For each of the five program types: a file that ansq wrote, every setting of the program
// window and of the input and output dialogs changed through their items, the answer file
// written, and ansq's reader (and KIVO's for the reversal) finds the new values in it.
#include "tests/orva/kivo_reading.h"
#include "tests/orva/orva_fixture.h"

#include "ansq/reader.h"

namespace {

using namespace orva_test;

// GoogleTest takes ownership of the environment, so nothing here deletes it. The pointer exists
// only to give the registration an initializer that runs before the tests start.
const auto* const strings_env = testing::AddGlobalTestEnvironment(new StringsEnvironment);

const fs::path kAnsqCases = fs::path(YX_SOURCE_DIR) / "tests/ansq/cases";

// Each test calls round_trip once and then checks three views of the same written file: the
// returned ansq answers, the raw text and KIVO's reading.
class RoundTrip : public WindowsTest {
protected:
    // The file ansq wrote, in the window of `type`, changed by each script in turn, then
    // written and read by ansq's reader (and KIVO's into `kivo`).
    ansq::Answers round_trip(const char* file, int type, const std::vector<const char*>& scripts) {
        // Clears the type first, so that the type seen after the read cannot be one that was
        // already in the_doc.
        the_doc.program_type = 0;
        EXPECT_TRUE(ans_read(the_doc, (kAnsqCases / file).string()));
        open_window(type);
        // The scripts share one window and one document, so their order matters: each starts from
        // the state the one before it left.
        for (const char* script : scripts)
            keys(script);
        // These checks do not stop the test. After an unexpected alert the file is still written
        // and parsed, so the later failures show what was affected.
        EXPECT_TRUE(alerts.empty());
        EXPECT_EQ(app_error, 0);
        EXPECT_TRUE(ans_write(the_doc, dir_.file("out.ans"), false));
        // With carriage returns removed, the tests can search for whole lines that end in a plain
        // \n.
        text = strip_cr(dir_.read("out.ans"));
        ansq::Answers a;
        ansq::ReadResult r = ansq::read_answer_text(text, a);
        EXPECT_TRUE(r.ok) << r.bad_token << "\n" << text;
        // Runs for all five types, but the status is not checked here; only the Kivo test looks at
        // the result.
        kivo = kivo_read(dir_ / "out.ans");
        return a;
    }
    // Kept for lines that the tests match literally instead of through a field of Answers.
    std::string text;
    KivoRead kivo;
};

using List = std::vector<std::string>;

TEST_F(RoundTrip, Qel) {
    // The doubled backslashes and the escaped quotes belong to C++: the script itself reads clear
    // "\lx".
    ansq::Answers a = round_trip(
        "sort_format_defaults.ans", 1,
        {"alt+y clear \"\\lx\" alt+d clear \"\\ps\" alt+k clear \"\\ge\"",
         "alt+w tab space alt+u btab btab clear \"#\"", "alt+b", "alt+t", "alt+l",
         "menu:4.1 alt+d alt+r clear \"\\lx\" alt+l clear \"\\sn\" alt+t clear \"\\ge\" enter",
         "menu:4.2 alt+b alt+f \"dict.sfm\" enter",
         "menu:5.1 alt+w clear \"72\" alt+l clear \"55\" alt+s clear \"2\" alt+u clear \"2\" "
         "alt+n alt+f alt+f tab clear \"finder.txt\" enter alt+h \"Finder list\" alt+o",
         "menu:5.2 alt+w clear \"70\" alt+o alt+y",
         "menu:5.3 alt+d \"\\lx\" down \"\\ge\" alt+k enter",
         "menu:5.4 alt+f clear \"T1.TMP\" alt+s clear \"T2.TMP\" enter"});
    EXPECT_EQ(a.record_keys, (List{"\\lx", "\\ps", "\\ge"}));
    EXPECT_EQ(a.sort_flag, 1);
    EXPECT_EQ(a.sort_begin, '#');
    EXPECT_EQ(a.kinds, (std::array<int, 3>{1, 3, 3}));
    EXPECT_EQ(a.markers, (std::array<std::string, 3>{"\\lx", "\\sn", "\\ge"}));
    EXPECT_FALSE(a.out1.std_format);
    EXPECT_TRUE(a.out1.sheet_fed);
    EXPECT_EQ(a.out1.file, "finder.txt");
    EXPECT_EQ(a.out1.line_length, 72);
    EXPECT_EQ(a.out1.columns, 2);
    EXPECT_EQ(a.out1.page_length, 55);
    // Not an echo of the typed digits: the menu:5.1 script enters 2 under both alt+s and alt+u,
    // and no 1.
    EXPECT_EQ(a.out1.spacing, 1);
    // The header is typed without a line break, but the reader returns it with one at the end.
    EXPECT_EQ(a.out1.header, "Finder list\n");
    // Must be fatal, because the next check dereferences the optional.
    ASSERT_TRUE(a.out2.has_value());
    EXPECT_EQ(a.out2->line_length, 70);
    EXPECT_EQ(a.field_order, (List{"\\lx", "\\ge"}));
    // Compared as sets, so the test does not depend on which of the two names the reader puts
    // first.
    EXPECT_EQ((std::set<std::string>{a.temp1, a.temp2}),
              (std::set<std::string>{"T1.TMP", "T2.TMP"}));
    EXPECT_NE(text.find("\\rsel\n"), std::string::npos);
    EXPECT_NE(text.find("\\ifil dict.sfm\n"), std::string::npos);
}

TEST_F(RoundTrip, Uv) {
    ansq::Answers a = round_trip("concordance_changes.ans", 2,
                                 {"alt+g down \"*ing\"", "alt+v", "alt+w", "alt+t", "alt+y",
                                  "menu:5.1 alt+w clear \"72\" alt+o", "alt+m clear \"30\"",
                                  "menu:4.1 alt+s enter", "menu:5.2 alt+d alt+o alt+n"});
    // "#v*" is not typed by a script; it was in the list already. The down key steps past it, so
    // "*ing" becomes the second entry instead of replacing the first.
    EXPECT_EQ(a.segments, (List{"#v*", "*ing"}));
    EXPECT_TRUE(a.fsel_fields.empty());
    EXPECT_TRUE(a.wsel_words.empty());
    EXPECT_EQ(a.wlis, 1);
    EXPECT_EQ(a.conc_partial, 0);
    EXPECT_EQ(a.conc_segment, 14);
    EXPECT_EQ(a.kinds, (std::array<int, 3>{1, 2, 2}));
    EXPECT_EQ(a.markers, (std::array<std::string, 3>{"\\id", "\\c", "\\v"}));
    EXPECT_EQ(a.out1.line_length, 72);
    // The opposite of the Qel case, where the second output has to be present.
    EXPECT_FALSE(a.out2.has_value());
}

TEST_F(RoundTrip, Zam) {
    ansq::Answers a = round_trip(
        "word_list_defaults.ans", 3,
        {"alt+j alt+m clear \"7\"", "alt+u clear \"3\"", "alt+n", "alt+d", "alt+e",
         "menu:5.1 alt+d alt+w clear \"\\lx\" alt+f clear \"\\fq\" alt+r clear \"\\rf\" enter "
         "alt+w clear \"60\" alt+o",
         "menu:5.4 alt+f clear \"Z1.TMP\" alt+s clear \"Z2.TMP\" enter",
         "menu:4.1 alt+l clear \"\\ch\" enter"});
    EXPECT_EQ(a.references, 7);
    EXPECT_TRUE(a.out1.std_format);
    EXPECT_EQ(a.out1.word_marker, "\\lx");
    EXPECT_EQ(a.out1.freq_marker, "\\fq");
    EXPECT_EQ(a.out1.ref_marker, "\\rf");
    // The 3 comes from alt+u in the main window, not from the menu:5.1 dialog, whose other
    // settings are checked around it.
    EXPECT_EQ(a.out1.columns, 3);
    EXPECT_EQ(a.out1.line_length, 60);
    EXPECT_EQ(a.wlis, 0);
    // Only "\ch" is typed, so this also shows that changing one marker leaves its two neighbours
    // alone.
    EXPECT_EQ(a.markers, (std::array<std::string, 3>{"\\id", "\\ch", "\\v"}));
    EXPECT_EQ((std::set<std::string>{a.temp1, a.temp2}),
              (std::set<std::string>{"Z1.TMP", "Z2.TMP"}));
    EXPECT_NE(text.find("\\wsel 1\n"), std::string::npos);
}

TEST_F(RoundTrip, Jo) {
    ansq::Answers a =
        round_trip("word_segments_standard.ans", 4,
                   {"alt+g down \"ing#\"", "alt+m clear \"-\"", "alt+x", "alt+2", "alt+v",
                    "menu:5.1 alt+p alt+w clear \"65\" alt+o", "menu:4.1 alt+s enter"});
    EXPECT_EQ(a.segments, (List{"*ed#", "ing#"}));
    EXPECT_EQ(a.wprt_flags, (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_TRUE(a.fsel_fields.empty());
    EXPECT_FALSE(a.out1.std_format);
    EXPECT_EQ(a.out1.line_length, 65);
    EXPECT_EQ(a.markers, (std::array<std::string, 3>{"\\id", "\\c", "\\v"}));
    // The "-" typed under alt+m stands on the same line as the four flags that are checked above
    // as wprt_flags.
    EXPECT_NE(text.find("\\wprt - 1 1 1 1\n"), std::string::npos);
}

TEST_F(RoundTrip, Kivo) {
    ansq::Answers a = round_trip(
        "reversal_divider_fields_order.ans", 5,
        {"alt+v clear \"\\ge\"", "alt+d tab clear \",\"", "alt+b down down \"\\cf\"",
         "alt+a down \"\\sy\"", "alt+m down down \"\\ge\" alt+t down down \"\\gn\"", "alt+l",
         "alt+u", "menu:4.1 alt+r clear \"\\lx\" enter", "menu:4.2 alt+b alt+f \"dict.sfm\" enter",
         "menu:5.1 alt+f alt+f tab clear \"rev.sfm\" enter alt+b clear \"2\" alt+o"});
    // A flat list of old and new markers in turn: \d to \w, \w to \d, \ge to \gn. The last pair is
    // typed in two separate lists, two steps down in each, so it lands in the third row of both.
    EXPECT_EQ(a.marker_changes, (List{"\\d", "\\w", "\\w", "\\d", "\\ge", "\\gn"}));
    EXPECT_EQ(a.drev_marker, "\\gn");
    EXPECT_EQ(a.drev_divider, ',');
    // Two down keys pass the existing \ps and \d, so \cf is appended third. The list after it has
    // one entry, \ex, and needs a single down.
    EXPECT_EQ(a.drev_before, (List{"\\ps", "\\d", "\\cf"}));
    EXPECT_EQ(a.drev_after, (List{"\\ex", "\\sy"}));
    EXPECT_TRUE(a.field_order.empty());
    EXPECT_EQ(a.markers[0], "\\lx");
    EXPECT_EQ(a.out1.file, "rev.sfm");
    EXPECT_EQ(a.sort_blank, 2);

    // Fatal, since everything below reads what KIVO's reader filled in.
    ASSERT_EQ(kivo.status, 0);
    std::vector<std::pair<std::string, std::string>> changes;
    for (const MarkerChange& c : kivo.reversal.marker_changes)
        changes.emplace_back(c.old_marker, c.new_marker);
    // The same six markers as in ansq's flat list, here grouped by KIVO's reader into three old
    // and new pairs.
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{
                           {"\\d", "\\w"}, {"\\w", "\\d"}, {"\\ge", "\\gn"}}));
    const ProjectionRules& p = kivo.reversal.projection;
    EXPECT_EQ(p.reversal_marker, "\\gn");
    EXPECT_EQ(p.divider, ',');
    EXPECT_EQ(p.before_markers, (List{"\\ps", "\\d", "\\cf"}));
    EXPECT_EQ(p.after_markers, (List{"\\ex", "\\sy"}));
    EXPECT_TRUE(kivo.settings.field_order.empty());
    EXPECT_EQ(kivo.settings.record_marker(), "\\lx");
    EXPECT_EQ(kivo.inputs, List{"dict.sfm"});
    EXPECT_EQ(kivo.outputs[0].name, "rev.sfm");
    // The 2 typed under alt+b in menu:5.1, which ansq's reader reports as sort_blank.
    EXPECT_EQ(kivo.settings.blank_lines, 2);
}

} // namespace
