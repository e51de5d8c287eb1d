// The dialogs of the Characters menu driven by keys: every value set and confirmed gives the
// answer file expected; Cancel leaves the document as it was; a collating sequence the
// analysis programs would refuse is refused with an alert that names the element.
#include "orva/character_dialogs.h"
#include "orva/internal/entry_text.h"
#include "tests/orva/orva_fixture.h"
#include "toolkit/file_dialog.h"

namespace {

using namespace orva_test;
using namespace key_words;
using orva_internal::entry_text;

const auto* const strings_env = testing::AddGlobalTestEnvironment(new StringsEnvironment);

const fs::path kGolden = fs::path(YX_SOURCE_DIR) / "tests/orva/golden/dialogs";

using CharacterDialogs = DialogTest;

TEST_F(CharacterDialogs, FontFileIsSetClearedOrKept) {
    // Typed and confirmed with Enter.
    type("PHON.CHR");
    key(kEnter);
    EXPECT_TRUE(edit_font_file());
    EXPECT_EQ(the_doc.font_file, "PHON.CHR");
    EXPECT_TRUE(the_doc.doc_changed);
    EXPECT_NE(written().find("\n\\fnt PHON.CHR\n"), std::string::npos);

    // Cancel after an edit keeps it.
    the_doc.doc_changed = false;
    retype("OTHER.FNT");
    alt('c');
    EXPECT_TRUE(edit_font_file());
    EXPECT_EQ(the_doc.font_file, "PHON.CHR");
    EXPECT_FALSE(the_doc.doc_changed);

    // An emptied field clears it: no \fnt is written.
    retype("  ");
    alt('o');
    EXPECT_TRUE(edit_font_file());
    EXPECT_EQ(the_doc.font_file, std::nullopt);
    EXPECT_EQ(written().find("\\fnt"), std::string::npos);
}

TEST_F(CharacterDialogs, FontFileIsBrowsedForAmongTheFontFiles) {
    ScratchDir dir;
    dir.write("PHON.FNT", "font");
    dir.write("NOTES.TXT", "text");
    test_support::ScopedCwd here(dir.path());
    fsel_init();
    alt('b');
    then([&] {
        // The file list is filled a moment after the dialog is drawn.
        then([&] {
            // The font files are offered; the one chosen replaces the name.
            EXPECT_NE(machine_.screen().find("PHON.FNT"), std::string::npos) << machine_.screen();
            EXPECT_EQ(machine_.screen().find("NOTES.TXT"), std::string::npos);
            type("PHON.FNT");
            key(kEnter);
            then([&] { key(kEnter); });
        });
    });
    EXPECT_TRUE(edit_font_file());
    ASSERT_TRUE(the_doc.font_file);
    EXPECT_TRUE(the_doc.font_file->ends_with("\\PHON.FNT")) << *the_doc.font_file;
}

TEST_F(CharacterDialogs, CollatingSequenceEveryValueSet) {
    retype("a+e b c ch d", 200);
    alt('s');
    type("() '");
    alt('i');
    type("-");
    alt('w');
    type(".");
    alt('e');
    retype("+");
    alt('u'); // upper and lower case equal
    alt('r'); // keys from the right
    key(kEnter);
    EXPECT_TRUE(edit_collating_sequence());
    EXPECT_EQ(alerts, std::vector<Alert>{});
    EXPECT_EQ(the_doc.cseq_main, (WordList{"a+e", "b", "c", "ch", "d"}));
    EXPECT_EQ(the_doc.cseq_secondary, (WordList{"()", "'"}));
    EXPECT_EQ(the_doc.cseq_ignore, WordList{"-"});
    EXPECT_EQ(the_doc.cseq_break, WordList{"."});
    EXPECT_TRUE(the_doc.doc_changed);
    test_support::expect_golden(written(), kGolden / "collating_sequence.ans");

    // Opened again, it shows what it stores: OK changes nothing, Cancel after edits neither.
    const Document before = the_doc;
    key(kEnter);
    EXPECT_TRUE(edit_collating_sequence());
    EXPECT_EQ(the_doc, before);
    retype("x y z", 200);
    alt('d');
    alt('l');
    key(kEsc);
    EXPECT_TRUE(edit_collating_sequence());
    EXPECT_EQ(the_doc, before);
}

TEST_F(CharacterDialogs, CaseEqualTakesTheCapitalsOut) {
    retype("A B a b C", 200);
    alt('u');
    then([&] {
        // The main field shows the letters left.
        EXPECT_NE(machine_.screen().find("a b C"), std::string::npos);
        key(kEnter);
    });
    EXPECT_TRUE(edit_collating_sequence());
    EXPECT_EQ(the_doc.cseq_main, (WordList{"a", "b", "C"}));
    EXPECT_TRUE(the_doc.cseq_case_equal);
}

struct RefusedCase {
    const char* what;
    std::string main;
    std::string ignore;
    bool case_equal;
    Alert alert;
};

TEST_F(CharacterDialogs, SequencesTheProgramsWouldRefuseAreRefused) {
    const std::string sequence = entry_text(170), others = entry_text(171);
    const RefusedCase cases[] = {
        {"an element twice", "a b ch ch", "", false, {168, sequence, "ch"}},
        {"a letter in both cases, case equal", "a b A", "", true, {168, sequence, "A"}},
        {"a digraph in both cases, case equal", "ch CH", "", true, {168, sequence, "CH"}},
        {"a main letter ignored", "a b", "b", false, {168, others, "b"}},
        {"no main sequence", "", "-", false, {172, entry_text(262), ""}},
        {"an element too long",
         std::string(64, 'q'),
         "",
         false,
         {172, entry_text(264), std::string(64, 'q')}},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        alerts.clear();
        the_doc = fresh_doc();
        the_doc.cseq_case_equal = c.case_equal;
        retype(c.main, 200);
        alt('i');
        type(c.ignore);
        alt('o');
        // The alert is answered; the dialog stays, and is left with Cancel.
        then([&] {
            key(kEnter);
            then([&] { key(kEsc); });
        });
        EXPECT_TRUE(edit_collating_sequence());
        EXPECT_EQ(alerts, std::vector<Alert>{c.alert});
        EXPECT_EQ(the_doc.cseq_main, fresh_doc().cseq_main);
        EXPECT_TRUE(the_doc.cseq_ignore.empty());
        EXPECT_FALSE(the_doc.doc_changed);
    }
}

TEST_F(CharacterDialogs, MatchCharactersEveryValueSetAndEmptyFieldsGiveTheDefaults) {
    // Each field holds one character; Tab goes to the next.
    for (const char* c : {"+", "~", "%", "?", "!", "<"}) {
        retype(c, 4);
        key(kTab);
    }
    key(kEnter);
    EXPECT_TRUE(edit_match_characters());
    EXPECT_EQ(the_doc.match_chars, (std::array<char, 6>{'+', '~', '%', '?', '!', '<'}));
    EXPECT_TRUE(the_doc.doc_changed);
    the_doc.program_type = 4;
    EXPECT_NE(written().find("\n\\matc + ~ % ? ! <\n"), std::string::npos) << written();

    // Confirmed without edits: as they were.
    key(kEnter);
    EXPECT_TRUE(edit_match_characters());
    EXPECT_EQ(the_doc.match_chars, (std::array<char, 6>{'+', '~', '%', '?', '!', '<'}));

    // All six emptied: the six usual characters.
    for (int k = 0; k < 6; ++k) {
        retype("", 4);
        key(kTab);
    }
    alt('o');
    EXPECT_TRUE(edit_match_characters());
    EXPECT_EQ(the_doc.match_chars, (std::array<char, 6>{'#', '*', '|', '@', ']', '>'}));

    // Cancel keeps them.
    the_doc.doc_changed = false;
    retype("x", 4);
    key(kEsc);
    EXPECT_TRUE(edit_match_characters());
    EXPECT_EQ(the_doc.match_chars[0], '#');
    EXPECT_FALSE(the_doc.doc_changed);
}

TEST_F(CharacterDialogs, ClassesAreAddedEditedAndDeleted) {
    the_doc.program_type = 4;
    the_doc.classes = {{'V', "a e i o u"}, {'N', "m n"}};
    // A new class at the end with three elements.
    alt('n');
    type("C");
    alt('e'); // at the end
    key(kEnter);
    alt('e'); // the elements of the new class
    key(kInsert, kShift);
    type("p");
    key(kDown);
    type("t");
    key(kDown);
    type("k");
    // Class V gets one more element, and class N goes.
    alt('l');
    key(kUp);
    key(kUp);
    then([&] {
        alt('e');
        key(kDown);
        key(kDown);
        key(kDown);
        key(kDown);
        key(kDown);
        type("y");
        alt('l');
        key(kDown);
        alt('d');
        then([&] {
            // The question names the class; Delete.
            EXPECT_NE(machine_.screen().find("Delete the class N "), std::string::npos);
            alt('d');
            // A class before the current one (now C).
            alt('n');
            type("S");
            then([&] { key(kEnter); });
            alt('o');
        });
    });
    EXPECT_TRUE(edit_classes());
    EXPECT_EQ(the_doc.classes,
              (std::vector<CharClass>{{'V', "a e i o u y"}, {'S', ""}, {'C', "p t k"}}));
    EXPECT_TRUE(the_doc.doc_changed);
    test_support::expect_golden(written(), kGolden / "classes.ans");
}

TEST_F(CharacterDialogs, DeletingTheOnlyClassDisablesTheListsAndCancelKeepsIt) {
    the_doc.classes = {{'V', "a e"}};
    alt('d');
    then([&] {
        key(kEnter); // the question's own default keeps the class
        then([&] {
            EXPECT_FALSE(disabled(1));
            alt('d');
            then([&] {
                alt('d');
                then([&] {
                    EXPECT_TRUE(disabled(1));
                    EXPECT_TRUE(disabled(2));
                    EXPECT_TRUE(disabled(7));
                    key(kEsc);
                });
            });
        });
    });
    EXPECT_TRUE(edit_classes());
    EXPECT_EQ(the_doc.classes, (std::vector<CharClass>{{'V', "a e"}}));
    EXPECT_FALSE(the_doc.doc_changed);

    // The first class of an empty list: only "at the end" can be chosen.
    the_doc.classes.clear();
    alt('n');
    then([&] {
        EXPECT_TRUE(disabled(3));
        type("Q");
        key(kEnter);
        then([&] {
            EXPECT_FALSE(disabled(1));
            EXPECT_FALSE(disabled(7));
            key(kEnter);
        });
    });
    EXPECT_TRUE(edit_classes());
    EXPECT_EQ(the_doc.classes, (std::vector<CharClass>{{'Q', ""}}));
}

} // namespace
