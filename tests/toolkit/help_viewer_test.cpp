// The help viewer run in the demonstration program (h: ORVA's help at its contents) on the
// emulated PC with the shipped ORVA.HLP: the contents and the index as lists, a link followed,
// Back with its ring of twenty and its alert, Previous and Next by their letters with and
// without Alt, the mouse, and help files that are missing or damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

using test_support::read_file;

// Long enough for a topic or an alert to be drawn (drawing polls the mouse).
const char* const kSettle = "wait 100\n";

fs::path fixture(const char* name) {
    return fs::path(YX_SOURCE_DIR) / "tests/toolkit/fixtures" / name;
}

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir_ / "snaps"); }
    // Runs `program` (the demonstration by default) in the scratch directory with `script`;
    // gives its status lines.
    std::vector<std::string> run(const std::string& script, const char* machine = "mda",
                                 const std::string& program = TKDEMO) {
        dir_.write("script", script + "key q\n");
        test_support::Program p{.argv = {program, "-v"},
                                .env = {"YX_DISPLAY=headless", std::string("YX_MACHINE=") + machine,
                                        "YX_SCRIPT=" + dir_.file("script"),
                                        "YX_SNAPSHOT=" + dir_.file("snaps")},
                                .cwd = dir_.path()};
        const test_support::Outcome o = test_support::run(p);
        EXPECT_EQ(o.status, 0) << o.err;
        std::vector<std::string> statuses;
        for (const std::string& line : test_support::lines_of(test_support::strip_cr(o.out))) {
            if (line.rfind("status ", 0) == 0) statuses.push_back(line.substr(7));
        }
        return statuses;
    }
    // The 25 text rows of a snapshot.
    std::string screen(const std::string& name) const {
        std::string text = read_file(dir_ / "snaps" / (name + ".txt"));
        EXPECT_FALSE(text.empty()) << "no snapshot " << name;
        std::string rows;
        std::vector<std::string> lines = test_support::lines_of(text);
        for (std::size_t i = 0; i < lines.size() && i < 25; ++i)
            rows += lines[i] + "\n";
        return rows;
    }
    bool shows(const std::string& name, const std::string& text) const {
        return screen(name).find(text) != std::string::npos;
    }
    test_support::ScratchDir dir_;
};

TEST_F(HelpViewerTest, ContentsLinkIndexBackPreviousAndNext) {
    auto s = run(std::string("wait 10\nkey h\n") + kSettle + "snap contents\n" +
                 // The third line of the contents: the topic on the help window.
                 "key down\nkey down\nkey enter\n" + kSettle + "snap topic\n" +
                 // Its second link (Tab from the first) leads to the index.
                 "key tab\nkey enter\n" + kSettle + "snap index\n" + "key b\n" + kSettle +
                 "snap back1\n" + "key alt+b\n" + kSettle + "snap back2\n" + "key b\n" + kSettle +
                 "snap no_earlier\n" + "key enter\n" + kSettle + "key n\n" + kSettle +
                 "snap next\n" + "key alt+p\n" + kSettle + "snap previous\n" + "key p\n" + kSettle +
                 "snap first\n" + "key esc\n" + kSettle);
    test_support::expect_golden(screen("contents"), fixture("help_contents_mda.txt"));
    test_support::expect_golden(screen("topic"), fixture("help_topic_mda.txt"));
    EXPECT_TRUE(shows("index", "Topics"));
    EXPECT_TRUE(shows("index", "│.ANS files")) << screen("index");
    EXPECT_EQ(screen("back1"), screen("topic")) << "Back shows the topic the link was in";
    EXPECT_EQ(screen("back2"), screen("contents")) << "Alt with the letter does the same";
    EXPECT_TRUE(shows("no_earlier", "There is no earlier topic to go back to."));
    EXPECT_TRUE(shows("next", "Getting started with ORVA")) << "the topic after the contents";
    EXPECT_EQ(screen("previous"), screen("contents"));
    EXPECT_EQ(screen("first"), screen("contents")) << "nothing comes before the first topic";
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.back(), "Help closed");
}

TEST_F(HelpViewerTest, BackBringsTheLastTwentyTopicsThenTheAlert) {
    std::string script = std::string("wait 10\nkey h\n") + kSettle;
    for (int i = 0; i < 21; ++i)
        script += "key n\nwait 40\n";
    script += std::string(kSettle) + "snap far\n";
    for (int i = 0; i < 20; ++i)
        script += "key b\nwait 40\n";
    script += std::string(kSettle) + "snap twentieth\nkey b\n" + kSettle + "snap alert\n" +
              "key enter\n" + kSettle + "key esc\n" + kSettle;
    run(script);
    EXPECT_FALSE(shows("far", "Getting started with ORVA"));
    // Twenty-one steps from the contents: the twenty topics after the first one come back,
    // the last of them the first topic after the contents; the contents itself has gone.
    EXPECT_TRUE(shows("twentieth", "Getting started with ORVA")) << screen("twentieth");
    EXPECT_TRUE(shows("alert", "There is no earlier topic to go back to."));
}

TEST_F(HelpViewerTest, TheMouseFollowsAnEntryAndPressesAButton) {
    // VGA cells are 8 x 16; the window's content starts at cell row 2, column 1, the list's
    // first line at content row 5, and the Next button at content columns 61 to 75.
    run(std::string("wait 10\nkey h\n") + kSettle + "click left 40 120\n" + kSettle +
            "snap entry\nclick left 560 64\n" + kSettle + "snap next\nkey esc\n" + kSettle,
        "vga");
    test_support::expect_golden_picture(dir_ / "snaps/entry.png",
                                        fixture("help_topic_getting_started.png"));
    test_support::Picture entry = test_support::read_png(dir_ / "snaps/entry.png");
    test_support::Picture next = test_support::read_png(dir_ / "snaps/next.png");
    EXPECT_TRUE(next.ok);
    EXPECT_NE(entry.rgb, next.rgb) << "Next shows another topic";
}

TEST_F(HelpViewerTest, ADamagedHelpFileIsReportedAndAMissingOneSaysNothing) {
    // A help file in the current directory is found before the programs' own.
    std::string damaged(70, '\0');
    damaged[0] = 0x4C;
    damaged[1] = 0x4E;
    dir_.write("ORVA.HLP", damaged);
    auto s = run(std::string("wait 10\nkey h\n") + kSettle + "snap damaged\nkey enter\n" + kSettle);
    EXPECT_TRUE(shows("damaged", "The help file cannot be used: its contents are damaged."))
        << screen("damaged");
    EXPECT_TRUE(shows("damaged", "ORVA.HLP"));
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.back(), "No help file");

    // The demonstration and its data files without ORVA.HLP: help requests do nothing.
    fs::remove(dir_ / "ORVA.HLP");
    fs::create_directories(dir_ / "bin");
    const fs::path program = dir_.copy_in(TKDEMO, "bin/tkdemo");
    for (const char* data : {"ORVA.STR", "ORVA.COL", "CHARS.RSC"}) {
        dir_.copy_in(fs::path(YX_BIN_DIR) / data, std::string("bin/") + data);
    }
    s = run(std::string("wait 10\nkey h\n") + kSettle + "snap missing\n", "mda", program.string());
    EXPECT_FALSE(shows("missing", "cannot be used")) << screen("missing");
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.back(), "No help file");
}

} // namespace
