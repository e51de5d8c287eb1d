// The settings logic under the program windows and the input and output dialogs, on the
// document: the input presets and the markers of the program types, the KIVO window's marker
// lists with their names and pairs, the values of the output dialogs, and the bad values that
// are refused and change nothing.
#include "orva/ans_write.h"
#include "orva/input_settings.h"
#include "orva/kivo_markers.h"
#include "orva/output_settings.h"
#include "orva/value_checks.h"
#include "tests/orva/orva_test_util.h"

namespace {

using namespace orva_test;

const auto* const strings_env = testing::AddGlobalTestEnvironment(new StringsEnvironment);

// The line of the answer text that begins with `tag`.
std::string line_of(const Document& doc, const std::string& tag) {
    std::string text = answer_text(doc, true);
    // The newline before the tag keeps a tag inside a line, such as one in a header text, from
    // being taken for the start of a line.
    std::size_t at = text.find("\n" + tag);
    // The first line has no newline before it and is looked at separately. A tag that begins no
    // line gives an empty string, which tests use to state that a line is not written.
    if (at == std::string::npos)
        return text.rfind(tag, 0) == 0 ? text.substr(0, text.find('\n')) : "";
    // at is the position of the newline before the line, hence the + 1 and - 1. In "a\n\inp 1\nb"
    // at is 1 and the next newline is at 8, so 6 characters are taken from position 2: "\inp 1".
    // For a last line without a newline, substr stops at the end of the text.
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// ---- input markers and files ----

TEST(InputSettings, PresetsAndTypeMarkersAreTheirOwn) {
    // The dialog's dictionary preset differs from the markers of the dictionary types.
    EXPECT_EQ(
        input_preset(kPresetDictionary),
        (InputMarkers{{InputLevel{1, "\\w"}, InputLevel{3, "\\p"}, InputLevel{3, "\\d"}}, 1}));
    // The number after the three levels is the input kind: 1 for the dictionary preset, 2 for
    // scripture, 3 for plain text. set_type_markers stores the same 1 and 2 in doc.input_kind.
    EXPECT_EQ(
        input_preset(kPresetScripture),
        (InputMarkers{{InputLevel{1, "\\id"}, InputLevel{2, "\\c"}, InputLevel{2, "\\v"}}, 2}));
    EXPECT_EQ(input_preset(kPresetPlainText),
              (InputMarkers{{InputLevel{6, "10"}, InputLevel{6, "0"}, InputLevel{6, "0"}}, 3}));

    // Type 2 gets the same markers as the scripture preset. Type 5, set on the same document, has
    // to replace all three levels; its record level has kind 3 where the dictionary preset has 1,
    // and \d comes before \p.
    Document doc = fresh_doc(2);
    set_type_markers(doc, 2);
    EXPECT_EQ(line_of(doc, "\\inp"), "\\inp 2048 1 \\id 2 \\c 2 \\v");
    EXPECT_EQ(doc.input_kind, 2);
    set_type_markers(doc, 5);
    EXPECT_EQ(line_of(doc, "\\inp"), "\\inp 2048 3 \\w 3 \\d 3 \\p");
    EXPECT_EQ(doc.input_kind, 1);
}

TEST(InputSettings, TheMarkerQuestionComesBetweenDictionaryAndScriptureTypes) {
    // Row: the type left, column: the type chosen; x: the question is asked.
    const char* asked[6] = {"......", "..xxx.", ".x...x", ".x...x", ".x...x", "..xxx."};
    // The question comes when the change crosses between types 1 and 5 on one side and 2, 3 and 4
    // on the other. Type 0, no program yet, is a type to leave but not one to choose, so to begins
    // at 1 and column 0 is a filler.
    for (int from = 0; from <= 5; ++from)
        for (int to = 1; to <= 5; ++to)
            EXPECT_EQ(marker_switch_asked(from, to), asked[from][to] == 'x') << from << " " << to;
}

TEST(InputSettings, MarkersDialogOkTakesTheFields) {
    struct Case {
        const char* what;
        int type;
        // The copy supplies the kinds of the levels and the input kind; the texts come from
        // fields, as typed. An emptied field therefore overrides the marker that the copy still
        // holds.
        InputMarkers copy;
        std::array<std::string, 3> fields;
        const char* inp;
        bool std_format;
    };
    const InputMarkers dict = input_preset(kPresetDictionary);
    // A lower level that is empty, begins with a blank or is a lone backslash becomes 6 0, unused.
    // Other markers lose the blanks after them and get a missing backslash: "lx" is written as
    // \lx. Kinds 4 and 5 keep 10 and 13 without one.
    const Case cases[] = {
        {"plain text",
         1,
         input_preset(kPresetPlainText),
         {"10", "0", "0"},
         "\\inp 2048 6 10 6 0 6 0",
         false},
        {"an empty third level is unused",
         5,
         dict,
         {"\\lx", "\\ps", ""},
         "\\inp 2048 1 \\lx 3 \\ps 6 0",
         true},
        {"a third level that begins with a blank",
         5,
         dict,
         {"lx", "ps", " ge"},
         "\\inp 2048 1 \\lx 3 \\ps 6 0",
         true},
        {"blanks after a marker go",
         5,
         dict,
         {"\\lx  ", "\\", "\\d"},
         "\\inp 2048 1 \\lx 6 0 3 \\d",
         true},
        {"scripture for QEL without formatting",
         1,
         input_preset(kPresetScripture),
         {"\\id", "\\c", "\\v"},
         "\\inp 2048 1 \\id 2 \\c 2 \\v",
         true},
        {"a code kind keeps its code",
         3,
         {{InputLevel{1, "\\w"}, InputLevel{4, "10"}, InputLevel{5, "13"}}, 1},
         {"\\w", "10", "13"},
         "\\inp 2048 1 \\w 4 10 5 13",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc = fresh_doc(c.type);
        InputMarkersProblem p = apply_input_markers(doc, c.copy, c.fields);
        EXPECT_EQ(p.kind, InputMarkersProblem::none);
        EXPECT_EQ(line_of(doc, "\\inp"), c.inp);
        EXPECT_EQ(doc.outputs[0].std_format, c.std_format);
        // Confirming the input dialog reaches both outputs: for types 1 and 5, input with markers
        // puts them in standard format. The cases with plain text and with type 3 expect it off.
        EXPECT_EQ(doc.outputs[1].std_format, c.std_format);
        EXPECT_TRUE(doc.doc_changed);
    }
}

TEST(InputSettings, OtherProgramsKeepTheStandardFormatTheirOutputsHave) {
    Document doc = fresh_doc(3);
    // The two outputs start out different, so a format forced on or off by the input dialog would
    // show in one of them.
    doc.outputs[0].std_format = true;
    EXPECT_EQ(apply_input_markers(doc, input_preset(kPresetScripture), {"\\id", "\\c", "\\v"}).kind,
              InputMarkersProblem::none);
    EXPECT_TRUE(doc.outputs[0].std_format);
    EXPECT_FALSE(doc.outputs[1].std_format);
}

TEST(InputSettings, MarkersThatCannotBeTakenChangeNothing) {
    struct Case {
        std::array<std::string, 3> fields;
        InputMarkersProblem::Kind kind;
        int level;
    };
    // The record level cannot be unused, so the same texts that switch off a lower level are
    // refused here, a leading blank included. Levels count from 1: the two words in the second
    // field are reported as level 2.
    const Case cases[] = {
        {{"", "\\p", "\\d"}, InputMarkersProblem::no_record_marker, 1},
        {{" \\lx", "\\p", "\\d"}, InputMarkersProblem::no_record_marker, 1},
        {{"\\", "\\p", "\\d"}, InputMarkersProblem::no_record_marker, 1},
        {{"\\lx", "\\p \\q", "\\d"}, InputMarkersProblem::not_a_marker, 2},
    };
    for (const Case& c : cases) {
        Document doc = fresh_doc(5);
        const Document before = doc;
        InputMarkersProblem p = apply_input_markers(doc, input_preset(kPresetDictionary), c.fields);
        EXPECT_EQ(p.kind, c.kind) << c.fields[0];
        EXPECT_EQ(p.level, c.level);
        EXPECT_TRUE(doc == before);
    }
}

TEST(InputSettings, InputFilesByMode) {
    Document doc = fresh_doc(5);
    doc.input_file = "OLD.LST";
    doc.input_files = {"a.sfm"};
    // An empty result means that the values were taken; otherwise it is the name refused. A name
    // of blanks counts as no list file and removes OLD.LST.
    EXPECT_EQ(apply_input_files(doc, 2, "  ", {}), "");
    EXPECT_EQ(doc.input_mode, 2);
    EXPECT_FALSE(doc.input_file.has_value());
    EXPECT_EQ(doc.input_files, WordList{"a.sfm"}); // kept, not written
    EXPECT_EQ(line_of(doc, "\\ifil"), "");

    // Empty entries are dropped and the blanks around a name go, so three entries give two names
    // in \ifil.
    EXPECT_EQ(apply_input_files(doc, 3, "d.lst", {"one.sfm", "", " two.sfm "}), "");
    EXPECT_EQ(line_of(doc, "\\ifil"), "\\ifil one.sfm two.sfm");
    EXPECT_EQ(apply_input_files(doc, 2, "d.lst", {}), "");
    EXPECT_EQ(doc.input_file, "d.lst");

    const Document before = doc;
    // A blank inside a name is refused, and the mode must not change either: the document is still
    // in mode 2 with its d.lst.
    EXPECT_EQ(apply_input_files(doc, 3, "", {"my dict.sfm"}), "my dict.sfm");
    EXPECT_TRUE(doc == before);
}

// ---- the KIVO window's marker lists ----

TEST(KivoMarkers, NamesTranslateThroughThePairs) {
    // The two lists are paired by position: \d becomes \w, and w becomes \d. The third old name
    // has no new one at its position.
    KivoLists l;
    l.old_names = {"\\d", "w", "\\ge"};
    l.new_names = {"\\w", "\\d"};
    EXPECT_EQ(new_name_of(l, "\\d"), "\\w");
    EXPECT_EQ(new_name_of(l, "\\w"), "\\d");   // the backslash does not count
    EXPECT_EQ(new_name_of(l, "\\ge"), "\\ge"); // no partner: as it is
    EXPECT_EQ(new_name_of(l, "\\ps"), "\\ps");
    EXPECT_EQ(old_name_of(l, "\\w"), "\\d");
    EXPECT_EQ(old_name_of(l, "d"), "d"); // exact comparison
}

TEST(KivoMarkers, SetUpShowsOldNames) {
    Document doc = fresh_doc(5);
    // marker_changes is a flat list of old and new names in turn, here \d to \w and \w to \d. The
    // document holds new names in drev_marker and drev_before while the window shows old ones, so
    // \w is shown as \d, and \ps, which has no pair, stays.
    doc.marker_changes = {"\\d", "\\w", "\\w", "\\d"};
    doc.drev_marker = "\\w";
    doc.drev_before = {"\\d", "\\ps"};
    KivoLists l = kivo_lists_of(doc);
    EXPECT_EQ(l.reverse_field, "\\d");
    EXPECT_EQ(l.old_names, (WordList{"\\d", "\\w"}));
    EXPECT_EQ(l.new_names, (WordList{"\\w", "\\d"}));
    EXPECT_EQ(l.before, (WordList{"\\w", "\\ps"}));

    // The reverse field falls back in steps: drev_marker, then the first old name, then the marker
    // of the record level. The lines below take away one source after the other.
    doc.drev_marker.clear();
    EXPECT_EQ(kivo_lists_of(doc).reverse_field, "\\d"); // the first old name
    doc.marker_changes.clear();
    doc.input_levels[0].marker = "\\lx";
    EXPECT_EQ(kivo_lists_of(doc).reverse_field, "\\lx"); // the record marker
}

TEST(KivoMarkers, OnlyWholePairsAreCopiedAndTheRestIsReported) {
    Document doc = fresh_doc(5);
    doc.kivo_window_newer = true;
    KivoLists l;
    l.reverse_field = "\\d";
    // \ge has no partner, so it is returned as left over and kept out of \mcng. In the after list
    // it stays \ge, while \w is translated to \d.
    l.old_names = {"\\d", "\\w", "\\ge"};
    l.new_names = {"\\w", "\\d"};
    l.after = {"\\ge", "\\w"};
    EXPECT_EQ(copy_kivo_lists(doc, l), WordList{"\\ge"});
    EXPECT_EQ(line_of(doc, "\\mcng"), "\\mcng \\d \\w \\w \\d");
    EXPECT_EQ(line_of(doc, "\\drev"), "\\drev \\w 0");
    EXPECT_EQ(doc.drev_after, (WordList{"\\ge", "\\d"}));
    EXPECT_FALSE(doc.kivo_window_newer);
    EXPECT_TRUE(doc.doc_changed);

    // Now the new names are the longer list. \ge finds its partner \gn, and the leftover \x is
    // reported from the new side.
    l.new_names = {"\\w", "\\d", "\\gn", "\\x"};
    EXPECT_EQ(copy_kivo_lists(doc, l), WordList{"\\x"});
    EXPECT_EQ(line_of(doc, "\\mcng"), "\\mcng \\d \\w \\w \\d \\ge \\gn");
}

// Without a field order the written fields are the reverse field, the fields before and the fields
// after, in new names. With the pair \d to \w, \w comes twice and is not merged. A field order
// that is set takes the place of this list.
TEST(KivoMarkers, WrittenFieldsAndBadMarkers) {
    Document doc = fresh_doc(5);
    KivoLists l;
    l.reverse_field = "\\d";
    l.old_names = {"\\d"};
    l.new_names = {"\\w"};
    l.before = {"\\ps"};
    l.after = {"\\d"};
    EXPECT_EQ(kivo_written_fields(doc, l), (WordList{"\\w", "\\ps", "\\w"}));
    doc.field_order_set = true;
    doc.field_order = {"\\w", "\\lx"};
    EXPECT_EQ(kivo_written_fields(doc, l), (WordList{"\\w", "\\lx"}));

    // An empty string means that no marker is bad; otherwise the first bad one comes back as
    // typed, here two words in one entry.
    EXPECT_EQ(kivo_lists_bad_marker(l), "");
    l.new_names = {"\\w \\x"};
    EXPECT_EQ(kivo_lists_bad_marker(l), "\\w \\x");
}

// ---- the output dialogs ----

OutputFields fields_of(const Document& doc, int which) {
    const OutputDesc& o = doc.outputs[static_cast<std::size_t>(which)];
    // The values are matched to the members of OutputFields by position, so this order has to
    // follow the struct. Numbers are turned into text because the fields hold what a user would
    // type.
    return {o.header,
            std::to_string(o.width),
            std::to_string(o.page_length),
            spacing_text(doc, o),
            std::to_string(o.columns),
            o.file,
            o.run_output};
}

TEST(OutputSettings, OkTakesTheFields) {
    struct Case {
        const char* what;
        int type;
        bool std_format;
        OutputFields fields;
        const char* out;
        // For QEL in standard format the spacing goes here, held between 1 and 66, and \out keeps
        // 0 blank lines. KIVO's -1 is stored as it is.
        int sort_blank_lines;
    };
    // \out holds the columns before the page length: width 72, page 55, spacing 2 and 3 columns
    // give 72 3 55 1 0. Blank lines are one less than the spacing, and 80 is first cut to 66,
    // which gives 65. Empty fields give SCREEN:, 79 and 60, and PRN: loses its colon.
    const Case cases[] = {
        {"empty fields",
         5,
         true,
         {"", "", "", "", "", "", ""},
         "\\out 1 SCREEN: \\w \\c \\r 79 0 60 0 0",
         1},
        {"QEL records spaced by 70 lines",
         1,
         true,
         {"", "79", "60", "70", "0", "OUT.TXT", ""},
         "\\out 1 OUT.TXT \\w \\c \\r 79 0 60 0 0",
         66},
        {"QEL records spaced by -5",
         1,
         true,
         {"", "79", "60", "-5", "0", "out.txt", ""},
         "\\out 1 out.txt \\w \\c \\r 79 0 60 0 0",
         1},
        {"KIVO keeps the input's blank lines",
         5,
         false,
         {"", "79", "60", "-1", "0", "x", ""},
         "\\out 0 x \\w \\c \\r 79 0 60 0 0",
         -1},
        {"double spacing on paged output",
         3,
         false,
         {"", "72", "55", "2", "3", "PRN:", ""},
         "\\out 0 PRN \\w \\c \\r 72 3 55 1 0",
         1},
        {"spacing of 80 lines",
         1,
         false,
         {"A\r\nB\r\n", "100", "0", "80", "", "", ""},
         "\\out 0 SCREEN: \\w \\c \\r 100 0 0 65 0",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc = fresh_doc(c.type);
        // The choices of the dialog are made on a copy, and apply_output brings the copy and the
        // typed fields into the document together. That is how Cancel and refused values can leave
        // the document alone.
        OutputDesc copy = doc.outputs[0];
        copy.std_format = c.std_format;
        OutputProblem p = apply_output(doc, 0, copy, c.fields, false);
        EXPECT_EQ(p.kind, OutputProblem::none);
        std::string text = answer_text(doc, true);
        std::size_t at = text.find("\\out");
        // The text is cut at the next line that begins with a backslash, so a header written after
        // \out is not part of the comparison.
        EXPECT_EQ(text.substr(at, text.find("\n\\", at) - at), c.out);
        EXPECT_EQ(doc.sort_blank_lines, c.sort_blank_lines);
        EXPECT_TRUE(doc.doc_changed);
    }
    // The header keeps its line breaks, without the one at its end.
    Document doc = fresh_doc(1);
    OutputFields f{"A\r\nB\r\n", "", "", "", "", "", ""};
    ASSERT_EQ(apply_output(doc, 0, doc.outputs[0], f, false).kind, OutputProblem::none);
    EXPECT_EQ(doc.outputs[0].header, "A\nB");
}

TEST(OutputSettings, TheDialogShowsWhatOkTakesBack) {
    // Unchanged fields give the same output back for every type and format.
    for (int type = 1; type <= 5; ++type) {
        for (bool std_format : {false, true}) {
            Document doc = fresh_doc(type);
            doc.outputs[1].std_format = std_format;
            // Two blank lines are shown as a spacing of 3, one more than stored, whereas
            // sort_blank_lines holds the number as shown. Either way the field has to come back to
            // the value it was made from.
            doc.outputs[1].blank_lines = 2;
            doc.outputs[1].header = "Head\nline two";
            doc.outputs[1].run_output = "SCREEN:"; // what the screen choice gives
            doc.sort_blank_lines = 3;
            const Document before = doc;
            OutputFields f = fields_of(doc, 1);
            // fields_of copies the header as stored, with \n, but the edit field uses \r\n, so the
            // text is put in here by hand.
            f.header = "Head\r\nline two";
            ASSERT_EQ(apply_output(doc, 1, doc.outputs[1], f, false).kind, OutputProblem::none);
            EXPECT_TRUE(doc.outputs == before.outputs) << type << std_format;
            EXPECT_EQ(doc.sort_blank_lines, 3);
        }
    }
}

TEST(OutputSettings, RunDestinationAndFormatting) {
    Document doc = fresh_doc(1);
    doc.ffrm_on = true;
    OutputDesc copy = doc.outputs[0];
    // run_to_screen decides whether run_name counts: when it is false the typed name becomes
    // run_output, and when it is true run_output becomes SCREEN: whatever the name says.
    copy.run_to_screen = false;
    OutputFields f = fields_of(doc, 0);
    f.file = "LIST.TXT";
    f.run_name = "run/out.txt";
    // The last argument true is the request to turn QEL's formatting off, which happens together
    // with the storing of the fields.
    ASSERT_EQ(apply_output(doc, 0, copy, f, true).kind, OutputProblem::none);
    EXPECT_EQ(doc.outputs[0].run_output, "run/out.txt");
    EXPECT_FALSE(doc.ffrm_on);
    // The second change of the run destination leaves the output file as it was.
    copy = doc.outputs[0];
    copy.run_to_screen = true;
    f = fields_of(doc, 0);
    ASSERT_EQ(apply_output(doc, 0, copy, f, false).kind, OutputProblem::none);
    EXPECT_EQ(doc.outputs[0].run_output, "SCREEN:");
    EXPECT_TRUE(doc.outputs[0].run_to_screen);
    EXPECT_EQ(doc.outputs[0].file, "LIST.TXT");
    // A named destination left empty is the screen.
    copy.run_to_screen = false;
    // A name of blanks counts as empty, and run_to_screen is set again although the copy said
    // false.
    f.run_name = " ";
    ASSERT_EQ(apply_output(doc, 0, copy, f, false).kind, OutputProblem::none);
    EXPECT_TRUE(doc.outputs[0].run_to_screen);
}

TEST(OutputSettings, BadValuesChangeNothing) {
    struct Case {
        std::string width, file;
        OutputProblem::Kind kind;
        const char* text;
    };
    const Case cases[] = {
        {"15", "OUT", OutputProblem::line_width, "15"},
        {"1000", "OUT", OutputProblem::line_width, "1000"},
        {"7x", "OUT", OutputProblem::line_width, "7x"},
        {"-80", "OUT", OutputProblem::line_width, "-80"},
        {"80", "my out.txt", OutputProblem::name_with_blank, "my out.txt"},
    };
    for (const Case& c : cases) {
        Document doc = fresh_doc(5);
        const Document before = doc;
        // The other fields come from the document itself and are valid, so the refusal can come
        // from nothing but the width or the file name put in below.
        OutputFields f = fields_of(doc, 0);
        f.width = c.width;
        f.file = c.file;
        OutputProblem p = apply_output(doc, 0, doc.outputs[0], f, true);
        EXPECT_EQ(p.kind, c.kind) << c.width;
        EXPECT_EQ(p.text, c.text);
        EXPECT_TRUE(doc == before);
    }
    // Both limits are allowed widths: 16 and 999 pass where 15 and 1000 are refused above. Blanks
    // around the number do not count.
    EXPECT_EQ(line_width_of("16"), 16);
    EXPECT_EQ(line_width_of(" 999 "), 999);
}

TEST(OutputSettings, DestinationChoices) {
    struct Case {
        const char* name;
        int choice;
    };
    // Letter case does not matter but the colon does: PRN: is the device, choice 3, while PRN
    // without it is a file name, choice 6. An empty name is a file as well.
    const Case cases[] = {{"screen:", 1}, {"SCREEN:", 1}, {"con:", 2},    {"PRN:", 3},
                          {"lpt1:", 4},   {"PRN", 6},     {"out.txt", 6}, {"", 6}};
    for (const Case& c : cases)
        EXPECT_EQ(destination_choice(c.name), c.choice) << c.name;
    // For a device choice the name is trimmed and put in capitals, and choice 2 needs no typed
    // name to give CON:. A file name keeps its letters as typed.
    EXPECT_EQ(destination_of(4, " lpt1: ", "x"), "LPT1:");
    EXPECT_EQ(destination_of(6, "", "Rev/Out.txt"), "Rev/Out.txt");
    EXPECT_EQ(destination_of(2, "", ""), "CON:");
    EXPECT_EQ(destination_of(6, "", ""), "");
}

TEST(OutputSettings, WordMarkersFieldOrderAndTemporaryFiles) {
    OutputDesc out;
    // An empty entry ends as \c, the count marker, and the blank after \rf is dropped.
    const std::string markers[3] = {"\\lx", "", "\\rf "};
    EXPECT_EQ(apply_word_markers(out, markers), "");
    EXPECT_EQ(out.word_marker, "\\lx");
    EXPECT_EQ(out.count_marker, "\\c");
    EXPECT_EQ(out.ref_marker, "\\rf");
    // The first entry is good and the second is not. word_marker must still be \lx afterwards, so
    // the three are checked before one is stored.
    const std::string bad[3] = {"\\a", "\\b c", ""};
    EXPECT_EQ(apply_word_markers(out, bad), "\\b c");
    EXPECT_EQ(out.word_marker, "\\lx");

    Document doc = fresh_doc(1);
    EXPECT_EQ(apply_field_order(doc, {"\\lx", "", "\\ps"}, false), "");
    EXPECT_EQ(doc.field_order, (WordList{"\\lx", "\\ps"}));
    EXPECT_TRUE(doc.field_order_set);
    EXPECT_TRUE(doc.field_order_changed);
    // The last argument true asks for the default order, which turns field_order_set off for QEL;
    // for KIVO the same call leaves the flag alone.
    EXPECT_EQ(apply_field_order(doc, {"\\lx"}, true), "");
    EXPECT_FALSE(doc.field_order_set);
    Document kivo = fresh_doc(5);
    kivo.field_order_set = true;
    EXPECT_EQ(apply_field_order(kivo, {"\\ge"}, true), "");
    EXPECT_TRUE(kivo.field_order_set); // KIVO's is set in its window

    // A second name that begins with a blank is not taken, so \tidx shows SORTTMP2.TMP. A blank
    // inside a name is refused instead, and then the first name is not stored either.
    EXPECT_EQ(apply_temp_files(doc, "Sort1.tmp", " ignored"), "");
    EXPECT_EQ(line_of(doc, "\\tidx"), "\\tidx -1 Sort1.tmp SORTTMP2.TMP");
    const Document before = doc;
    EXPECT_EQ(apply_temp_files(doc, "", "a b"), "a b");
    EXPECT_TRUE(doc == before);
}

} // namespace
