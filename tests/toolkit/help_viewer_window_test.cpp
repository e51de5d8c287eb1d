// The help viewer on the stand-in machine with the shipped ORVA.HLP: a topic that is not there
// gives its alert and leaves no window, the link mark goes round the links with Tab and
// Shift+Tab, and a help file that cannot be used is reported with its reason.
#include "toolkit/dialogs.h"
#include "toolkit/events.h"
#include "toolkit/help_viewer.h"
#include "toolkit/strings.h"
#include "toolkit/windows.h"

#include "close_windows.h"
#include "fake_machine.h"
#include "key_words.h"

#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace key_words;

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(str_open(YX_BIN_DIR "/ORVA.STR"), 0);
        m.install(true);
        m.ticks_per_read = 1; // the buttons' flash waits for the clock
        ASSERT_TRUE(ev_init());
        dlg_system_init();
        help_init();
    }
    void TearDown() override {
        help_close(true);
        close_every_window();
        ev_close();
        str_close();
    }
    // Keys given one at a time whenever a window of `kind` is in front and active (so that an
    // alert's flush does not take them), and the screen seen before each.
    void keys(std::vector<uint16_t> words, int kind) {
        pending_ = std::move(words);
        m.on_idle = [this, kind] {
            Window* front = win_front();
            if (pending_.empty() || !front || front->kind != kind || !front->active) return;
            screens_.push_back(m.screen());
            m.push_key(pending_.front());
            pending_.erase(pending_.begin());
        };
    }
    bool seen(const std::string& text) const {
        for (const std::string& s : screens_) {
            if (s.find(text) != std::string::npos) return true;
        }
        return false;
    }
    FakeMachine m;
    std::vector<uint16_t> pending_;
    std::vector<std::string> screens_;
};

TEST_F(HelpWindowTest, ATopicThatIsNotThereGivesItsAlertAndNoWindow) {
    ASSERT_TRUE(help_open(YX_BIN_DIR "/ORVA.HLP"));
    keys({kEnter}, kDialogAlert);
    EXPECT_FALSE(help_show("A999"));
    EXPECT_TRUE(seen("There is no help on A999.")) << m.screen();
    EXPECT_EQ(win_front(), nullptr) << "no window is left";
}

TEST_F(HelpWindowTest, TabOnTheLastLinkGoesToTheFirst) {
    ASSERT_TRUE(help_open(YX_BIN_DIR "/ORVA.HLP"));
    // A096 has four links; the mark starts on the first. Four Tabs go round to it again,
    // Shift+Tab then goes to the last.
    keys({kTab, kTab, kTab, kTab, kShiftTab, kEsc}, kDialogModal);
    m.inversions.clear();
    EXPECT_TRUE(help_show("A096"));
    // Each move hides the mark (an inversion) and shows it at the next link (another one).
    ASSERT_GE(m.inversions.size(), 11u);
    const std::vector<FakeMachine::Box>& inv = m.inversions;
    const FakeMachine::Box first = inv[0];
    // After four Tabs the mark is where it started; Shift+Tab puts it on the last link, the
    // one the third Tab reached.
    const std::size_t shown_after_four = 8;
    EXPECT_EQ(inv[shown_after_four], first);
    EXPECT_EQ(inv[10], inv[6]);
    EXPECT_NE(inv[2], first);
}

TEST_F(HelpWindowTest, AHelpFileThatCannotBeUsedIsReported) {
    test_support::ScratchDir dir;
    dir.write("BAD.HLP", std::string("\xC4\x80 text")); // a first word with bit 7 set
    keys({kEnter}, kDialogAlert);
    EXPECT_FALSE(help_open(dir.file("BAD.HLP").c_str()));
    EXPECT_TRUE(seen("not a help file.")) << (screens_.empty() ? m.screen() : screens_.back());
    EXPECT_FALSE(help_show("contents")) << "no help file is open";
    screens_.clear();
    EXPECT_FALSE(help_open(dir.file("NONE.HLP").c_str()));
    EXPECT_TRUE(screens_.empty()) << "a file that is not there is passed over without a word";
}

} // namespace
