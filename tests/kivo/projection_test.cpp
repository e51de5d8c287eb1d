// Marker change, projection and field order on small records, as the driver runs them.
#include "kivo/fmcng.h"
#include "kivo/projec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/mshell.h"

namespace {

struct Rules {
    std::vector<MarkerChange> changes{{"\\d", "\\w"}, {"\\w", "\\d"}};
    ProjectionRules projection{"\\w", 0, {"\\d"}, {}};
    std::vector<std::string> field_order;
};

// The record's fields are blocks of the framework's allocator, as the record reader makes
// them, recorded by the debug heap so that a block freed the wrong way or left over is seen.
struct TaggedBlocks {
    TaggedBlocks() : before(tag_live_blocks()) { tag_recording(true); }
    ~TaggedBlocks() {
        EXPECT_EQ(tag_live_blocks(), before) << "blocks left over";
        tag_recording(false);
    }
    std::size_t before;
};

// Runs the reversal of one record and returns each reversed record as its fields joined. With
// `fail`, the first allocation of the reversal fails.
std::vector<std::string> reverse(const std::vector<std::string>& fields, Rules rules,
                                 bool fail = false) {
    TaggedBlocks tags;
    Record record;
    for (const std::string& f : fields)
        record.push_back(TAG_STRDUP(f.c_str()));
    if (fail) setenv("YX_HEAP_FAIL", "1", 1);
    sort_marker_changes(rules.changes);
    change_markers(record, rules.changes);
    std::vector<std::string> out;
    Projection projection;
    while (const Record* r = projection.next(record, rules.projection)) {
        order_fields(projection.output(), rules.field_order);
        std::string joined;
        for (const char* f : *r)
            joined += f;
        out.push_back(joined);
    }
    for (char* f : record)
        TAG_FREE(f);
    return out;
}

TEST(Projection, DefaultsSwapHeadwordAndDefinitions) {
    EXPECT_EQ(reverse({"\\w A\n", "\\d X\n", "\\d Y\n"}, {}),
              (std::vector<std::string>{"\\w X\n\\d A\n", "\\w Y\n\\d A\n"}));
}

TEST(Projection, DividerCutsHeadIntoPieces) {
    Rules rules;
    rules.projection.divider = ';';
    EXPECT_EQ(reverse({"\\w A\n", "\\d x; y;z\n", "\\p n\n"}, rules),
              (std::vector<std::string>{"\\w x\n\\d A\n", "\\w y\n\\d A\n", "\\w z\n\\d A\n"}));
    // No divider in the text: the head is the field itself.
    EXPECT_EQ(reverse({"\\w A\n", "\\d x y\n"}, rules),
              (std::vector<std::string>{"\\w x y\n\\d A\n"}));
}

TEST(Projection, DividerInsideTheMarkerDoesNotCut) {
    Rules rules;
    rules.changes.clear();
    rules.projection = {"\\ge", 'g', {"\\lx"}, {}};
    EXPECT_EQ(reverse({"\\lx a\n", "\\ge bag\n"}, rules),
              (std::vector<std::string>{"\\ge ba\n\\lx a\n", "\\ge \n\\lx a\n"}));
}

TEST(Projection, DividerThatIsTheWhiteSpaceAfterTheMarker) {
    // The white-space character that ends the marker is no divider: no empty first head.
    Rules rules;
    rules.projection.divider = ' ';
    EXPECT_EQ(reverse({"\\w A\n", "\\d a b c\n"}, rules),
              (std::vector<std::string>{"\\w a\n\\d A\n", "\\w b\n\\d A\n", "\\w c\n\\d A\n"}));
    rules.projection.divider = '\t';
    EXPECT_EQ(reverse({"\\w A\n", "\\d\ta\tb\n"}, rules),
              (std::vector<std::string>{"\\w\ta\n\\d A\n", "\\w b\n\\d A\n"}));
}

TEST(Projection, BeforeFieldsTakeTheNearest) {
    Rules rules;
    rules.changes.clear();
    rules.projection = {"\\g", 0, {"\\d", "\\w"}, {}};
    EXPECT_EQ(reverse({"\\w A\n", "\\d one\n", "\\d two\n", "\\g G\n"}, rules),
              (std::vector<std::string>{"\\g G\n\\d two\n\\w A\n"}));
    // Each head of a record has its own nearest fields, earlier heads among them when the
    // reversal marker is one of the before markers; a marker listed twice is carried twice.
    rules.projection = {"\\g", 0, {"\\p", "\\g", "\\p"}, {}};
    EXPECT_EQ(
        reverse({"\\g a\n", "\\p n\n", "\\g b\n", "\\g c\n", "\\p v\n", "\\g d\n"}, rules),
        (std::vector<std::string>{"\\g a\n", "\\g b\n\\p n\n\\g a\n\\p n\n",
                                  "\\g c\n\\p n\n\\g b\n\\p n\n", "\\g d\n\\p v\n\\g c\n\\p v\n"}));
}

TEST(Projection, AfterFieldsStopAtTheNextHeadAndSwapPairs) {
    Rules rules;
    rules.changes.clear();
    rules.projection = {"\\g", 0, {"\\w"}, {"\\x", "\\p"}};
    // \p directly followed by \x is carried as \x, \p; \x then \p stays in that order; the
    // fields after the second head do not go with the first.
    EXPECT_EQ(reverse({"\\w A\n", "\\g one\n", "\\p p1\n", "\\x x1\n", "\\q skip\n", "\\g two\n",
                       "\\x x2\n", "\\p p2\n"},
                      rules),
              (std::vector<std::string>{"\\g one\n\\w A\n\\x x1\n\\p p1\n",
                                        "\\g two\n\\w A\n\\x x2\n\\p p2\n"}));
}

TEST(Projection, FieldOrderMovesListedMarkersFirst) {
    Rules rules;
    rules.changes.clear();
    rules.projection = {"\\w", 0, {"\\p"}, {"\\d"}};
    rules.field_order = {"\\w", "\\d"};
    EXPECT_EQ(reverse({"\\p P\n", "\\w W\n", "\\d D\n"}, rules),
              (std::vector<std::string>{"\\w W\n\\d D\n\\p P\n"}));
}

TEST(Projection, FieldOrderAppliesToEveryPiece) {
    Rules rules;
    rules.projection.divider = ';';
    rules.field_order = {"\\d", "\\w"};
    EXPECT_EQ(reverse({"\\w A\n", "\\d x;y\n"}, rules),
              (std::vector<std::string>{"\\d A\n\\w x\n", "\\d A\n\\w y\n"}));
}

TEST(Projection, RecordWithoutReversalFieldGivesNothing) {
    Rules rules;
    rules.changes.clear();
    EXPECT_TRUE(reverse({"\\d A\n", "\\p B\n"}, rules).empty());
    // A field that is only the marker, without white space after it, is not a head.
    EXPECT_TRUE(reverse({"\\d A\n", "\\w"}, rules).empty());
}

TEST(MarkerChange, RenamesInPlaceOrRebuilds) {
    Rules rules;
    rules.changes = {{"\\ge", "\\lx"}, {"\\lx", "\\gloss"}, {"\\dn", "\\d"}, {"\\dn", "\\fr"}};
    rules.projection = {"\\zz", 0, {}, {}};
    TaggedBlocks tags;
    Record record;
    for (const char* f : {"\\lx a\n", "\\ge b\n", "\\dn c\n", "\\dn", "\\ps n\n"})
        record.push_back(TAG_STRDUP(f));
    sort_marker_changes(rules.changes);
    change_markers(record, rules.changes);
    std::vector<std::string> got(record.begin(), record.end());
    // Of two pairs for \dn the later one wins; a field that is only its marker becomes the new
    // marker only.
    EXPECT_EQ(
        got, (std::vector<std::string>{"\\gloss a\n", "\\lx b\n", "\\fr c\n", "\\fr", "\\ps n\n"}));
    for (char* f : record)
        TAG_FREE(f);
}

TEST(MarkerChange, EmptyListChangesNothing) {
    Rules rules;
    rules.changes.clear();
    rules.projection.before_markers = {"\\w"};
    rules.projection.reversal_marker = "\\d";
    EXPECT_EQ(reverse({"\\w A\n", "\\d X\n"}, rules), (std::vector<std::string>{"\\d X\n\\w A\n"}));
}

// A field string that cannot be allocated ends the run with a message and status 1, rather
// than leaving a marker unchanged or a reversed record out without a word.
TEST(Reversal, NoMemoryForAChangedFieldOrAHeadPieceEndsTheRun) {
    Rules longer;
    longer.changes = {{"\\d", "\\gloss"}};
    Rules divided;
    divided.projection.divider = ';';
    for (const Rules& rules : {longer, divided}) {
        EXPECT_EXIT(
            {
                reverse({"\\w A\n", "\\d x; y\n"}, rules, true);
                std::exit(0);
            },
            testing::ExitedWithCode(1), "Out of memory in reversing a record");
    }
}

} // namespace
