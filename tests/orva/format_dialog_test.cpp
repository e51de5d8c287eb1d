// The field formatting dialog driven by keys: rows added, changed and deleted, the code
// character and the field selection made from the table; Cancel changes nothing; margins are
// kept within the right margin, and a right margin of 0 (the line width) survives an edit.
#include "orva/format_dialog.h"
#include "tests/orva/orva_fixture.h"

namespace {

using namespace orva_test;
using namespace key_words;

const auto* const strings_env = testing::AddGlobalTestEnvironment(new StringsEnvironment);

const fs::path kGolden = fs::path(YX_SOURCE_DIR) / "tests/orva/golden/dialogs";

class FormatDialog : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        the_doc.program_type = 1;
        the_doc.ffrm_on = true;
    }
    // A row typed into the add or edit dialog: each of the six fields retyped.
    void row(const std::vector<std::string>& cells) {
        for (const std::string& c : cells) {
            retype(c, 10);
            key(kTab);
        }
    }
};

TEST_F(FormatDialog, EveryValueSet) {
    then([&] {
        // An empty table: its columns and the row buttons are off.
        for (int n : {1, 6, 13, 14})
            EXPECT_TRUE(disabled(n));
        alt('a');
        then([&] {
            EXPECT_TRUE(disabled(8)); // nothing to insert before
            row({"\\w", "1", "30", "5", "|b", "."});
            key(kEnter);
            // Margins within the right margin: 0 gives 80, APPEND the previous column.
            alt('a');
            row({"\\d", "append", "0", "85", "", ""});
            key(kEnter);
            // Before the current (last) row; left 90 at right 80 gives 79.
            alt('a');
            row({"\\p", "90", "80", "0", "x", ""});
            alt('i');
            key(kEnter);
            then([&] {
                EXPECT_NE(machine_.screen().find(";APPEND"), std::string::npos);
                // The new row is current: its marker changed.
                alt('e');
                retype("\\ps");
                key(kEnter);
                // One more, deleted again.
                alt('a');
                row({"\\q", "1", "2", "0", "", ""});
                key(kEnter);
                alt('d');
                then([&] {
                    EXPECT_NE(machine_.screen().find("Delete the row \\q 1 2 0?"),
                              std::string::npos);
                    alt('d');
                    alt('h');
                    retype("#");
                    then([&] {
                        EXPECT_NE(machine_.screen().find("#l  begin on a new line"),
                                  std::string::npos);
                        key(kEnter);
                    });
                });
            });
        });
    });
    EXPECT_TRUE(edit_field_formatting());
    EXPECT_EQ(the_doc.ffrm_records, (std::vector<FormatRecord>{{"\\w", 1, 30, 5, "|b", "."},
                                                               {"\\ps", 79, 80, 0, "x", ""},
                                                               {"\\d", 0, 80, 79, "", ""}}));
    EXPECT_EQ(the_doc.ffrm_code_char, '#');
    // The table is the field selection too.
    EXPECT_FALSE(the_doc.fsel_all);
    EXPECT_EQ(the_doc.fsel_fields, (WordList{"\\w", "\\ps", "\\d"}));
    EXPECT_TRUE(the_doc.doc_changed);
    test_support::expect_golden(written(), kGolden / "field_formatting.ans");
}

TEST_F(FormatDialog, CancelAfterSeveralChangesKeepsTheRecords) {
    the_doc.ffrm_records = {{"\\w", 1, 30, 5, "", ""}};
    const Document before = the_doc;
    alt('a');
    row({"\\d", "2", "40", "0", "", ""});
    key(kEnter);
    alt('a');
    row({"\\e", "2", "40", "0", "", ""});
    key(kEnter);
    alt('s'); // the field selection unchecked
    alt('h');
    retype("%");
    key(kEsc);
    EXPECT_TRUE(edit_field_formatting());
    EXPECT_EQ(the_doc, before);
}

TEST_F(FormatDialog, TheLineWidthSurvivesAnEditAndTheFieldSelectionCanStay) {
    // A right margin of 0 (ansq writes it for the line width) shows as WIDTH, and keeps 0
    // when its row is edited, as does the left margin beyond it.
    the_doc.ffrm_records = {{"\\w", 90, 0, 100, "", ""}};
    the_doc.fsel_fields = {"\\x"};
    alt('e');
    then([&] {
        EXPECT_NE(machine_.screen().find(";WIDTH"), std::string::npos);
        key(kTab);
        key(kTab);
        key(kTab);
        type("1"); // the continuation margin, now 1100
        key(kEnter);
        alt('s');
        key(kEnter);
    });
    EXPECT_TRUE(edit_field_formatting());
    EXPECT_EQ(the_doc.ffrm_records, (std::vector<FormatRecord>{{"\\w", 90, 0, 1100, "", ""}}));
    EXPECT_TRUE(the_doc.fsel_all);
    EXPECT_EQ(the_doc.fsel_fields, WordList{"\\x"});
}

} // namespace
