#include "toolkit/events.h"
#include "toolkit/ports.h"
#include "toolkit/strings.h"

#include "fake_machine.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// AX as DOS passes it: bit 15 clear for a disk error with AL the drive; bits 12, 11, 13 allow
// retry, fail and ignore.
constexpr uint16_t kRetry = 0x1000, kFail = 0x0800, kIgnore = 0x2000, kDevice = 0x8000;

class CriticalPromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(str_open(YX_BIN_DIR "/ORVA.STR"), 0);
        m.install(false);
        ASSERT_TRUE(ev_init());
        ASSERT_TRUE(m.critical_handler);
    }
    void TearDown() override {
        ev_close();
        str_close();
    }
    int answer(uint16_t ax, std::initializer_list<int> keys) {
        for (int k : keys)
            m.console_keys.push_back(k);
        return m.critical_handler(ax, 0);
    }
    // The prompt line as it was shown at the last key: the box starts in column 5 and is
    // cleared to the alert background (4).
    std::string prompt_line() const {
        std::string line = m.row_at_key.substr(5, 70);
        return line.substr(0, line.find_last_not_of('4') + 1);
    }
    FakeMachine m;
};

TEST_F(CriticalPromptTest, EachAnswerLetter) {
    const uint16_t all = kRetry | kFail | kIgnore | 2; // drive C:
    struct Case {
        std::initializer_list<int> keys;
        int result;
    } cases[] = {{{'r'}, 1}, {{'R'}, 1}, {{'f'}, 3},           {{'i'}, 0},
                 {{27}, 0},  {{'a'}, 2}, {{'x', 'q', 'A'}, 2}, {{0, 0x3B, 'f'}, 3}};
    std::string before = m.screen();
    for (const Case& c : cases) {
        EXPECT_EQ(answer(all, c.keys), c.result);
        EXPECT_TRUE(m.console_keys.empty());
        EXPECT_EQ(m.screen(), before) << "the screen under the box is put back";
    }
}

TEST_F(CriticalPromptTest, OnlyAllowedAnswersCount) {
    // Esc and the ignore letter do nothing when DOS does not allow ignore.
    EXPECT_EQ(answer(kRetry | kFail, {27, 'i', 'f'}), 3);
    EXPECT_EQ(answer(kFail, {'r', 'f'}), 3);
    EXPECT_EQ(answer(kRetry, {'f', 'a'}), 2);
    // The end of console input gives fail where it is allowed, else abort.
    EXPECT_EQ(answer(kRetry | kFail, {}), 3);
    EXPECT_EQ(answer(kRetry, {}), 2);
}

TEST_F(CriticalPromptTest, ShowsTheMessageDriveAndAllowedChoices) {
    EXPECT_EQ(answer(kRetry | kFail | 0, {'r'}), 1);
    EXPECT_EQ(prompt_line(), "Disk problem on drive A: Retry (R), Fail (F), Abort (A)");
    EXPECT_EQ(answer(kDevice | kIgnore, {'a'}), 2);
    EXPECT_EQ(prompt_line(), " Ignore (I), Abort (A)");
    EXPECT_EQ(answer(kRetry | kFail | kIgnore | 3, {'a'}), 2);
    EXPECT_EQ(prompt_line(), "Disk problem on drive D: Retry (R), Fail (F), Ignore (I), Abort (A)");
}

TEST(CriticalPromptBox, ATextLongerThanTheBoxStaysInsideIt) {
    // The shipped strings file with a narrower box in front (the first entry 5 counts).
    std::ifstream in(YX_BIN_DIR "/ORVA.STR", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string bytes = all.str();
    bytes.insert(bytes.find('\n') + 1, "5: \"12!5!13!30!\"\r\n");
    test_support::ScratchDir dir;
    ASSERT_EQ(str_open(dir.write("ORVA.STR", bytes).c_str()), 0);
    FakeMachine m;
    m.install(false);
    ASSERT_TRUE(ev_init());
    const std::string before = m.row(12);
    m.console_keys.push_back('f');
    EXPECT_EQ(m.critical_handler(kRetry | kFail | kIgnore | 2, 0), 3);
    EXPECT_EQ(m.row_at_key.substr(5, 25), "Disk problem on drive C: ");
    EXPECT_EQ(m.row_at_key.substr(30), before.substr(30)) << "nothing drawn right of the box";
    EXPECT_EQ(m.row(12), before);
    ev_close();
    str_close();
}

} // namespace
