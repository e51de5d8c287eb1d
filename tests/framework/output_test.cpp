/*
 * Checks that handing a whole record to out_write_pieces gives the same bytes as one out_write_all
 * call per piece. write_both sets up outputs 0 and 1 alike, opens them, writes all of kRecords in
 * one of the two ways, closes them and reads both files back. The test runs it twice for each
 * layout, once per way, and compares the first files with each other and the second files with
 * each other.
 */
#include "framework/output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "framework/outini.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

// The pieces of a few reversed records, as KIVO hands them over: fields, the line end of a
// field without one, blank lines; one field holds a form feed.
const std::vector<std::vector<std::string_view>> kRecords = {
    {"\\w apple\n", "\\d fruit\n", "\n"},
    {"\\w bark\n", "\\d noise", "\n", "\\c of a dog\nand a fox\n", "\n"},
    {"\\w page\fbreak\n", "\\d leaf\n", "\n"},
    {"\\w tree\n", "\\d wood\n", "\n", "\n"},
};

struct Layout {
    const char* what;
    int16_t kind;
    int16_t page_length;
    int16_t spacing;
    const char* header; // nullptr: none
};

// Writes every record to both outputs, piece by piece with out_write_all or with
// out_write_pieces, and returns the two files' bytes.
std::pair<std::string, std::string> write_both(const fs::path& dir, const std::string& stem,
                                               const Layout& layout, bool pieces) {
    const std::string names[2] = {(dir / (stem + "1.txt")).string(),
                                  (dir / (stem + "2.txt")).string()};
    for (int i = 0; i < 2; ++i) {
        out_new(i, layout.kind);
        // d is a copy, so the changes count only once set_output hands it back, which happens
        // before out_open_all. A null header leaves the descriptor's header as out_new left it.
        OutputDescriptor d = output(i);
        d.kind = layout.kind;
        d.name = names[i];
        d.page_length = layout.page_length;
        d.spacing = layout.spacing;
        if (layout.header) d.header = layout.header;
        set_output(i, d);
    }
    out_open_all();
    for (const auto& record : kRecords) {
        // The second record has five pieces: one call here, five in the other branch.
        if (pieces) {
            out_write_pieces(record);
        } else {
            for (std::string_view piece : record)
                out_write_all(piece);
        }
    }
    // The files are read only after closing, when no text can still be waiting in a buffer.
    out_close_all();
    drop_output(1);
    return {test_support::read_file(names[0]), test_support::read_file(names[1])};
}

TEST(Output, RecordsWrittenAtOnceGiveTheBytesOfPieceByPieceWrites) {
    test_support::ScratchDir scratch;
    const fs::path& dir = scratch.path();
    const Layout layouts[] = {
        {"unpaged", 1, 0, 0, nullptr},
        {"unpaged with a header", 1, 0, 0, "Reversed\n"},
        {"unpaged, header without a line end", 1, 0, 0, "Reversed"},
        {"paged, one page", 0, 0, 0, "Head\n"},
        {"paged, 4 lines a page", 0, 4, 0, "Head\n"},
        {"spacing 1", 1, 0, 1, nullptr},
        {"paged with spacing 2", 0, 6, 2, "H\n"},
    };
    int k = 0;
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        const std::string stem = "l" + std::to_string(k++);
        auto one_by_one = write_both(dir, stem + "a", layout, false);
        auto joined = write_both(dir, stem + "b", layout, true);
        // Two empty files would also compare equal, so this makes sure that something was written.
        EXPECT_FALSE(one_by_one.first.empty());
        EXPECT_EQ(joined.first, one_by_one.first);
        EXPECT_EQ(joined.second, one_by_one.second);
    }
}

} // namespace
