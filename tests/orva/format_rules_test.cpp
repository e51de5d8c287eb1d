// The field formatting table's rules: the six texts of a row dialog to a \ffrm record, and a
// record back to the cells of the table.
#include "orva/format_rules.h"

#include <gtest/gtest.h>

namespace {

const MarginWords kWords{"APPEND", "WIDTH"};

struct RowCase {
    RowCells typed;
    bool added;
    FormatRecord stored;
};

TEST(FormatRows, TypedTextsGiveTheRecord) {
    const RowCase cases[] = {
        {{"\\w", "1", "30", "5", "|b", "."}, true, {"\\w", 1, 30, 5, "|b", "."}},
        // Left margin 90 and right margin 80: drawn in to 79.
        {{"\\w", "90", "80", "0", "", ""}, true, {"\\w", 79, 80, 0, "", ""}},
        // Right margin 0, or nothing, gives 80; the continuation margin is drawn in too.
        {{"\\d", "10", "0", "85", "", ""}, true, {"\\d", 10, 80, 79, "", ""}},
        {{"\\d", "10", "", "", "", ""}, true, {"\\d", 10, 80, 0, "", ""}},
        // APPEND in any case is the left margin 0.
        {{"\\d", "append", "60", "3", "", ""}, true, {"\\d", 0, 60, 3, "", ""}},
        {{"\\d", " Append ", "60", "3", "", ""}, true, {"\\d", 0, 60, 3, "", ""}},
        // Negative margins give 0.
        {{"\\d", "-4", "60", "-1", "", ""}, true, {"\\d", 0, 60, 0, "", ""}},
        // The width word keeps the right margin 0 (the line width) and sets no bound.
        {{"\\d", "90", "width", "100", "", ""}, true, {"\\d", 90, 0, 100, "", ""}},
        // The marker is its first word, at most 63 characters.
        {{" \\ge  x", "1", "2", "0", "", ""}, true, {"\\ge", 1, 2, 0, "", ""}},
        {{std::string(70, 'm'), "1", "2", "0", "", ""},
         true,
         {std::string(63, 'm'), 1, 2, 0, "", ""}},
        // Texts that are no numbers read as 0; huge numbers stay within 16 bits.
        {{"\\d", "x", "99999", "y", "", ""}, true, {"\\d", 0, 32767, 0, "", ""}},
        // An empty marker adds nothing.
        {{"", "1", "2", "0", "a", "b"}, false, {}},
        {{"   ", "1", "2", "0", "a", "b"}, false, {}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        std::optional<FormatRecord> r = record_from_cells(c.typed, kWords);
        ASSERT_EQ(r.has_value(), c.added);
        if (r) {
            EXPECT_EQ(*r, c.stored);
        }
    }
}

TEST(FormatRows, RecordsShowTheirMarginsAndReadBackUnchanged) {
    const FormatRecord records[] = {
        {"\\w", 1, 30, 5, "|b", "."},
        {"\\d", 0, 80, 4, "", ""},
        {"\\p", 12, 0, 14, "x", ""},
    };
    const RowCells shown[] = {
        {"\\w", "1", "30", "5", "|b", "."},
        {"\\d", "APPEND", "80", "4", "", ""},
        {"\\p", "12", "WIDTH", "14", "x", ""},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row_cells(records[i], kWords), shown[i]);
        EXPECT_EQ(record_from_cells(shown[i], kWords), records[i]);
    }
}

} // namespace
