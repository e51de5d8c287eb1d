// The dialogs of the Selection menu driven by keys: the record selection with its add, edit
// and delete dialogs, the field selection and the word selection; every value set gives the
// answer file expected, Cancel changes nothing, and the rows that do not fit are marked.
#include "orva/selection_dialogs.h"
#include "tests/orva/orva_fixture.h"

namespace {

using namespace orva_test;
using namespace key_words;

const auto* const strings_env = testing::AddGlobalTestEnvironment(new StringsEnvironment);

const fs::path kGolden = fs::path(YX_SOURCE_DIR) / "tests/orva/golden/dialogs";

class SelectionDialogs : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        the_doc.program_type = 5;
        the_doc.rsel_all = false;
    }
    // A test added: connective, text and marker typed into the add dialog.
    void add(std::string_view word, std::string_view text, std::string_view marker,
             bool before = false) {
        alt('a');
        type(word);
        key(kTab);
        type(text);
        key(kTab);
        type(marker);
        if (before) alt('b');
        key(kEnter);
    }
    std::vector<int> codes() const {
        std::vector<int> out;
        for (const SelectionTest& t : the_doc.rsel_tests)
            out.push_back(t.code);
        return out;
    }
};

TEST_F(SelectionDialogs, RecordSelectionEveryValueSet) {
    the_doc.record_keys = {"\\w", "\\d"};
    alt('l');
    type("a");
    alt('h');
    type("m");
    alt('k');
    retype("\\lx");
    add("include", "dog", "\\ge");
    add("and", "cat", "any");
    // A word that is none of the four is shown as the invalid mark, then changed.
    add("maybe", "x", "\\d");
    then([&] {
        EXPECT_NE(machine_.screen().find(";INVALID"), std::string::npos);
        alt('e');
        retype("exclude");
        key(kEnter);
        // One more before the current row, and deleted again.
        add("or", "y", "\\ps", true);
        alt('d');
        then([&] {
            // OR after AND in one group is marked.
            EXPECT_NE(machine_.screen().find("Delete this test? INVALID records with y in \\ps"),
                      std::string::npos)
                << machine_.screen();
            alt('d');
            key(kEnter);
        });
    });
    EXPECT_TRUE(edit_record_selection());
    EXPECT_EQ(the_doc.rsel_tests,
              (std::vector<SelectionTest>{{1, "\\ge", "dog"}, {5, "ANY", "cat"}, {2, "\\d", "x"}}));
    EXPECT_EQ(the_doc.record_keys, (WordList{"\\lx", "\\d"}));
    EXPECT_TRUE(the_doc.doc_changed);
    test_support::expect_golden(written(), kGolden / "record_selection.ans");

    // Opened again and confirmed, nothing changes; Cancel after edits changes nothing either.
    const Document before = the_doc;
    key(kEnter);
    EXPECT_TRUE(edit_record_selection());
    EXPECT_EQ(the_doc, before);
    add("or", "z", "\\w");
    alt('d');
    then([&] {
        alt('d');
        alt('l');
        retype("");
        key(kEsc);
    });
    EXPECT_TRUE(edit_record_selection());
    EXPECT_EQ(the_doc, before);
}

TEST_F(SelectionDialogs, RowsThatDoNotFitAreMarkedAndGetCodeZero) {
    add("include", "a", "\\w");
    add("or", "b", "\\w");
    add("and", "c", "\\w");
    then([&] {
        // The third row: AND after OR in one group.
        EXPECT_NE(machine_.screen().find(";INVALID"), std::string::npos);
        key(kEnter);
    });
    EXPECT_TRUE(edit_record_selection());
    EXPECT_EQ(codes(), (std::vector<int>{0, 0, 1}));

    // A connective that is none of the four: the invalid mark, code 0.
    the_doc.rsel_tests.clear();
    add("exclude", "a", "any");
    add("either", "b", "\\w");
    key(kEnter);
    EXPECT_TRUE(edit_record_selection());
    EXPECT_EQ(codes(), (std::vector<int>{6, 0}));
    EXPECT_NE(written().find("\\rsel\n\\s 6 a\n\\s 0 \\w b\n"), std::string::npos) << written();
}

TEST_F(SelectionDialogs, TheKeyFieldFollowsTheRange) {
    // With a range the first key is replaced and the second stays.
    the_doc.record_keys = {"\\w", "\\d"};
    the_doc.rsel_low = "b";
    alt('k');
    retype("\\lx");
    key(kEnter);
    EXPECT_TRUE(edit_record_selection());
    EXPECT_EQ(the_doc.record_keys, (WordList{"\\lx", "\\d"}));

    // Both bounds cleared: the key field is off and the keys stay as they were.
    alt('l');
    retype("");
    then([&] {
        EXPECT_TRUE(disabled(6));
        alt('h');
        type("q");
        then([&] {
            EXPECT_FALSE(disabled(6));
            key(kBackspace);
            then([&] {
                EXPECT_TRUE(disabled(6));
                key(kEnter);
            });
        });
    });
    EXPECT_TRUE(edit_record_selection());
    EXPECT_EQ(the_doc.record_keys, (WordList{"\\lx", "\\d"}));
    EXPECT_EQ(the_doc.rsel_low, "");
    EXPECT_EQ(written().find("\\l "), std::string::npos);
}

TEST_F(SelectionDialogs, DeletingTheOnlyTestAndAllRecords) {
    the_doc.rsel_tests = {{0, "\\w", "a"}};
    alt('d');
    then([&] {
        alt('d');
        then([&] {
            EXPECT_TRUE(disabled(12));
            EXPECT_TRUE(disabled(13));
            key(kEnter);
        });
    });
    EXPECT_TRUE(edit_record_selection());
    EXPECT_TRUE(the_doc.rsel_tests.empty());
    EXPECT_NE(written().find("\n\\rsel\n\\sort"), std::string::npos) << written();

    // All records: no \rsel any more, and the menu item is off.
    EXPECT_FALSE(menu_entry_dimmed('s', "Record selection"));
    alt('r');
    EXPECT_TRUE(edit_record_selection());
    EXPECT_TRUE(the_doc.rsel_all);
    EXPECT_EQ(written().find("\\rsel"), std::string::npos);
    EXPECT_TRUE(menu_entry_dimmed('s', "Record selection"));
}

TEST_F(SelectionDialogs, FieldSelectionEveryValueSet) {
    the_doc.fsel_all = false;
    the_doc.fsel_fields = {"\\w"};
    alt('f');
    key(kDown);
    type("\\d");
    alt('e');
    key(kEnter);
    EXPECT_TRUE(edit_field_selection());
    EXPECT_EQ(the_doc.fsel_fields, (WordList{"\\w", "\\d"}));
    EXPECT_EQ(the_doc.fsel_include, 0);
    EXPECT_NE(written().find("\n\\fsel 0\n\\f \\w \\d\n"), std::string::npos) << written();

    const Document before = the_doc;
    alt('f');
    key(kDelete, kShift);
    alt('i');
    key(kEsc);
    EXPECT_TRUE(edit_field_selection());
    EXPECT_EQ(the_doc, before);
}

TEST_F(SelectionDialogs, WordSelectionEveryValueSet) {
    the_doc.program_type = 3;
    the_doc.wsel_all = false;
    alt('w');
    key(kInsert, kShift);
    type("alpha");
    key(kDown);
    type("beta");
    alt('r');
    alt('l');
    type("b");
    alt('h');
    type("t");
    alt('e');
    key(kEnter);
    EXPECT_TRUE(edit_word_selection());
    EXPECT_EQ(the_doc.wsel_words, (WordList{"alpha", "beta"}));
    EXPECT_EQ(the_doc.wsel_include, 0);
    EXPECT_TRUE(the_doc.wsel_range_set);
    test_support::expect_golden(written(), kGolden / "word_selection.ans");

    // The range off: the bounds stay stored but are not written; their fields are disabled.
    alt('n');
    then([&] {
        EXPECT_TRUE(disabled(2));
        EXPECT_TRUE(disabled(3));
        key(kEnter);
    });
    EXPECT_TRUE(edit_word_selection());
    EXPECT_FALSE(the_doc.wsel_range_set);
    EXPECT_EQ(the_doc.wsel_low, "b");
    EXPECT_EQ(the_doc.wsel_high, "t");
    EXPECT_NE(written().find("\n\\wsel 0\n\\w alpha beta\n"), std::string::npos) << written();

    const Document before = the_doc;
    alt('r');
    alt('i');
    key(kEsc);
    EXPECT_TRUE(edit_word_selection());
    EXPECT_EQ(the_doc, before);
}

} // namespace
