// The shipped help file ORVA.HLP, read through the help engine: every topic ORVA asks for is
// there, every link and every line of the contents and the index leads to a topic, and every
// topic fits the help window that strings entry 35 of ORVA.STR describes.
#include "toolkit/help_engine.h"
#include "toolkit/strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// The topics the application's Parts name: the help menu, the file commands, the program
// windows and the settings dialogs, and the help window's Contents button.
const char* const kTopics[] = {
    "contents", "A001", "A002", "A003", "A004", "A005", "A006", "A007", "A008", "A009", "A010",
    "A011",     "A012", "A013", "A014", "A015", "A016", "A017", "A018", "A019", "A020", "A021",
    "A022",     "A023", "A024", "A025", "A026", "A027", "A028", "A029", "A030", "A031", "A042",
    "A043",     "A044", "A060", "A065", "A072", "A074", "A075", "A076", "A077", "A079", "A083",
    "A084",     "A085", "A088", "A089", "A091", "A094", "A095", "A096", "A105", "A106", "A107",
    "A108",     "A109", "A110", "A111", "A112", "A113", "A114", "A115", "A116", "A117", "A118",
    "A119",     "A120", "A121", "A122", "A123", "A125", "A126", "A127", "A128", "A129", "A130",
    "A131",     "A133", "A134", "A135", "A136", "A137"};

struct Topic {
    std::vector<std::string> lines; // with control lines
    std::vector<HelpLink> links;
    std::vector<uint8_t> buffer;
};

Topic read_topic(uint32_t context) {
    Topic t;
    uint32_t size = hlp_topic_size(context);
    std::vector<uint8_t> stored(size);
    uint32_t needed = size ? hlp_read_topic(context, stored) : 0;
    t.buffer.assign(needed, 0);
    if (needed == 0 || !hlp_unpack(stored, t.buffer, context)) return t;
    hlp_show_commands(t.buffer, true);
    char line[256];
    for (int n = 1; hlp_get_line(n, sizeof line, line, t.buffer) > 0; ++n)
        t.lines.push_back(line);
    HelpLink link;
    int l = 1, c = 0;
    while (hlp_next_link(1, t.buffer, l, c, &link)) {
        t.links.push_back(link);
        l = link.line;
        c = link.last + 1;
    }
    return t;
}

std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

class OrvaHelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(str_open(YX_BIN_DIR "/ORVA.STR"), 0);
        int16_t window[4];
        ASSERT_TRUE(str_get_numbers(35, window, true));
        // Below the band of buttons, three rows high, one line a row.
        rows_ = window[2] - window[0] - 3;
        columns_ = window[3] - window[1];
        first_ = hlp_open(YX_BIN_DIR "/ORVA.HLP");
        ASSERT_FALSE(hlp_is_error(first_)) << first_;
    }
    void TearDown() override {
        hlp_close(0);
        str_close();
    }
    int rows_ = 0;
    int columns_ = 0;
    uint32_t first_ = 0;
};

TEST_F(OrvaHelpTest, EveryTopicOrvaAsksForIsThere) {
    for (const char* name : kTopics) {
        uint32_t c = hlp_find(name, first_);
        EXPECT_NE(c, 0u) << name;
        if (c) {
            EXPECT_FALSE(read_topic(c).lines.empty()) << name;
        }
    }
}

TEST_F(OrvaHelpTest, EveryTopicFitsTheWindowAndEveryLinkLeadsToATopic) {
    ASSERT_EQ(rows_, 19);
    ASSERT_EQ(columns_, 78);
    int topics = 0;
    std::set<uint32_t> seen;
    for (uint32_t c = first_; c != 0; c = hlp_next_topic(c)) {
        ASSERT_TRUE(seen.insert(c).second) << "the topics go round in a circle";
        ++topics;
        Topic t = read_topic(c);
        const std::string name = hlp_file_name(c);
        ASSERT_FALSE(t.lines.empty()) << name;
        const bool index = t.lines.front() == ":i";
        if (index) {
            // The list's lines lead to their topics by their text.
            for (std::size_t i = 1; i < t.lines.size(); ++i) {
                EXPECT_NE(hlp_find(trimmed(t.lines[i]), c), 0u) << name << ": " << t.lines[i];
            }
        } else {
            EXPECT_LE(static_cast<int>(t.lines.size()), rows_) << name;
        }
        for (std::size_t i = 0; i < t.lines.size(); ++i) {
            EXPECT_LE(static_cast<int>(t.lines[i].size()), columns_)
                << name << " line " << i + 1 << ": " << t.lines[i];
        }
        for (const HelpLink& link : t.links) {
            uint32_t target = hlp_find(link.target, c);
            EXPECT_NE(target, 0u) << name << " links to " << std::string(link.target);
            EXPECT_NE(target, c) << name << " links to itself";
        }
    }
    // The contents, the 82 topics it lists and the index.
    EXPECT_EQ(topics, 84);
    Topic contents = read_topic(hlp_find("contents", first_));
    EXPECT_EQ(contents.lines.size(), 1u + 83u) << "every other topic is in the contents";
}

} // namespace
