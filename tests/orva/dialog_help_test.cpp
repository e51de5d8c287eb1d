// Help in the settings dialogs: F1 on an item asks for its topic of ORVA.HLP.
#include "orva/character_dialogs.h"
#include "orva/format_dialog.h"
#include "orva/selection_dialogs.h"
#include "tests/orva/orva_fixture.h"

namespace {

using namespace orva_test;
using namespace key_words;

// Queues all the keys first and then calls the dialog function, which takes them from the queue
// while it runs; the topics recorded meanwhile are compared afterwards. One test asks for help on
// items of the dialog itself, the other on a further dialog opened from it by a button. Each case
// starts with a fresh document and an empty topic list, so nothing carries over.
const auto* const strings_env = testing::AddGlobalTestEnvironment(new StringsEnvironment);

using DialogHelp = DialogTest;

// In keys, "rl" means Alt+R and then Alt+L, and ">>>>>" five Tabs, which lead from the first match
// character to the sixth.
struct HelpCase {
    bool (*dialog)();
    const char* keys; // Alt and a letter for each character before F1; '>' a Tab
    std::vector<std::string> topics;
};

TEST_F(DialogHelp, EachItemAsksForItsTopic) {
    const HelpCase cases[] = {
        {edit_font_file, "", {"A074"}},
        {edit_collating_sequence, "", {"A075"}},
        {edit_collating_sequence, "s", {"A133"}},
        {edit_collating_sequence, "w", {"A134"}},
        {edit_collating_sequence, "e", {"A135"}},
        {edit_match_characters, ">>>>>", {"A076"}},
        {edit_classes, "", {"A077"}},
        {edit_record_selection, "", {"A113"}},
        {edit_record_selection, "h", {"A117"}},
        {edit_field_selection, "", {"A088"}},
        {edit_word_selection, "", {"A089"}},
        {edit_word_selection, "rl", {"A119"}},
        // An empty table: the first item that can be reached is the code character.
        {edit_field_formatting, "", {"A123"}},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.keys);
        topics.clear();
        the_doc = fresh_doc(2);
        // One class and one selection test give those dialogs something to show; no formatting row
        // is added, which the last case relies on.
        the_doc.classes = {{'V', "a e"}};
        the_doc.rsel_tests = {{0, "\\w", "a"}};
        for (const char* k = c.keys; *k; ++k)
            *k == '>' ? key(kTab) : alt(*k);
        key(kF1);
        key(kEsc);
        EXPECT_TRUE(c.dialog());
        // The whole list is compared, so a second request or a missing one fails too.
        EXPECT_EQ(topics, c.topics);
    }
}

TEST_F(DialogHelp, TheDialogsOfRowsAndClassesAskForTheirTopics) {
    struct Case {
        bool (*dialog)();
        char opens; // the button's letter
        const char* topic;
    };
    const Case cases[] = {
        {edit_record_selection, 'a', "A114"}, {edit_record_selection, 'e', "A116"},
        {edit_classes, 'n', "A106"},          {edit_field_formatting, 'a', "A120"},
        {edit_field_formatting, 'e', "A122"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        topics.clear();
        the_doc = fresh_doc(1);
        the_doc.classes = {{'V', "a e"}};
        the_doc.rsel_tests = {{0, "\\w", "a"}};
        // With a row in each table, the Alt+E cases have an entry to open.
        the_doc.ffrm_records = {{"\\w", 1, 20, 0, "", ""}};
        alt(c.opens);
        key(kF1);
        // Two Escs are needed: the first leaves the dialog opened by the button, the second the
        // one behind it.
        key(kEsc);
        key(kEsc);
        EXPECT_TRUE(c.dialog());
        EXPECT_EQ(topics, std::vector<std::string>{c.topic});
    }
}

} // namespace
