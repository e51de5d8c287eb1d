// The dialog template language: templates to the items they give, the refusals, and the
// substitution texts of static texts.
#include "toolkit/dialog_template.h"
#include "toolkit/events.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Joins the edges in the order top, left, bottom, right, so a table row can hold the expected
// cells as plain text and a failure prints them readably.
std::string rect(const Rect& r) {
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) +
           "," + std::to_string(r.right);
}

// An entry starts with its type digit, and the top cell follows with no '!' between: "4-1!0!0!30"
// is type 4 with top -1. Type 6 puts three flag characters and a two-digit line length in between,
// so "6xyz124!2!5!40" has line length 12 and top 4, and its flags count for nothing because they
// are neither L nor B. The marks '~', '(' and '@' are taken off when they lead the text of a type
// that knows them. Elsewhere they stay as text, as in "Tilde~stays", while '%' stays in the text
// even where it names the hot key.
TEST(DialogTemplate, EveryTypeFlagAndMark) {
    struct Case {
        const char* entry;
        int type;
        const char* cells;
        int text_mode;
        const char* text;
        int hot_key; // the letter, or 0
        bool quiet = false, cancel = false, enter_to_field = false, label_left = false,
             framed = false;
        int line_length = 0;
    } cases[] = {
        {"01!2!4!12!-1!%Yes;", 0, "1,2,4,12", -1, "%Yes", 'Y'},
        {"05!20!8!32!-1!~%Cancel;", 0, "5,20,8,32", -1, "%Cancel", 'C', false, true},
        {"11!2!2!20!0|%Check me;", 1, "1,2,2,20", 0, "%Check me", 'C'},
        {"13!2!4!20!-1!Tilde~stays;", 1, "3,2,4,20", -1, "Tilde~stays", 0},
        {"22!2!3!20!1!(%Quiet radio;", 2, "2,2,3,20", 1, "%Quiet radio", 'Q', true},
        {"21!2!2!20!-1!Not (quiet;", 2, "1,2,2,20", -1, "Not (quiet", 0},
        {"30!40!9!41!-1!;", 3, "0,40,9,41", -1, "", 0},
        {"4-1!0!0!30!-1!;", 4, "-1,0,0,30", -1, "", 0},
        {"50!2!1!40!-1!Save ^0? (yes~@%no);", 5, "0,2,1,40", -1, "Save ^0? (yes~@%no)", 0},
        {"6LBN001!2!4!40!-1!@%Name:;", 6, "1,2,4,40", -1, "%Name:", 'N', false, false, true, true,
         true, 0},
        {"6xyz124!2!5!40!2!%Path;", 6, "4,2,5,40", 2, "%Path", 'P', false, false, false, false,
         false, 12},
        {"6 B 990!0!3!9!-1!;", 6, "0,0,3,9", -1, "", 0, false, false, false, false, true, 99},
        {"70!2!8!30!-1!%Files;", 7, "0,2,8,30", -1, "%Files", 'F'},
        {"80!2!8!30!-1!Ma%rkers@~;", 8, "0,2,8,30", -1, "Ma%rkers@~", 'R'},
    };
    for (const Case& c : cases) {
        DialogTemplate t;
        ASSERT_TRUE(parse_dialog_template(c.entry, &t)) << c.entry;
        ASSERT_EQ(t.items.size(), 1u) << c.entry;
        const TemplateItem& item = t.items[0];
        EXPECT_EQ(item.type, c.type) << c.entry;
        EXPECT_EQ(rect(item.cells), c.cells) << c.entry;
        EXPECT_EQ(item.text_mode, c.text_mode) << c.entry;
        EXPECT_EQ(item.text, c.text) << c.entry;
        // The item holds a scan code, not the letter, so the expected letter is translated first.
        // 0 stands for no hot key and is compared as it is.
        EXPECT_EQ(item.hot_key, c.hot_key ? hotkey_scan_code(c.hot_key) : 0) << c.entry;
        EXPECT_EQ(item.quiet, c.quiet) << c.entry;
        EXPECT_EQ(item.cancel, c.cancel) << c.entry;
        EXPECT_EQ(item.enter_to_field, c.enter_to_field) << c.entry;
        EXPECT_EQ(item.label_left, c.label_left) << c.entry;
        EXPECT_EQ(item.framed, c.framed) << c.entry;
        EXPECT_EQ(item.line_length, c.line_length) << c.entry;
    }
}

// Button numbers count from 1 over all the items. The static text is item 1, so the first push
// button is 2, and of the two marked '~', items 2 and 4, the later one wins.
TEST(DialogTemplate, TheFirstPushButtonIsTheDefaultAndTheLastTildeTheCancel) {
    DialogTemplate t;
    ASSERT_TRUE(parse_dialog_template("50!2!1!40!-1!Question;05!2!8!12!-1!~%Yes;"
                                      "05!14!8!24!-1!%No;05!26!8!36!-1!~Ca%ncel;",
                                      &t));
    EXPECT_EQ(t.items.size(), 4u);
    EXPECT_EQ(t.default_button, 2);
    EXPECT_EQ(t.cancel_button, 4);
    // The same template object is parsed into again, so the 2 and 4 of the previous text have to
    // be reset to 0, meaning no such button.
    ASSERT_TRUE(parse_dialog_template("50!2!1!40!-1!No buttons;", &t));
    EXPECT_EQ(t.default_button, 0);
    EXPECT_EQ(t.cancel_button, 0);
}

TEST(DialogTemplate, EntriesAreCountedByTheirSemicolons) {
    DialogTemplate t;
    ASSERT_TRUE(parse_dialog_template("", &t));
    EXPECT_TRUE(t.items.empty()) << "an item-less window";
    ASSERT_TRUE(parse_dialog_template("01!2!4!12!-1!OK;unfinished 0!1", &t));
    EXPECT_EQ(t.items.size(), 1u) << "text after the last ';' is no entry";
    ASSERT_TRUE(parse_dialog_template("51!1!4!40!-1!Two\r\nlines;", &t));
    EXPECT_EQ(t.items[0].text, "Two\r\nlines");
}

// The expected place is the number of the refused entry, counted from 1. In the last row entry 1
// is good. Entry 2 reads LBN as flags and 01 as the line length, then meets '!' where the top
// number has to start, so the answer is 2. A lone ';' is an empty entry and is refused, although
// an empty template is accepted.
TEST(DialogTemplate, WhatBreaksTheGrammarIsRefused) {
    struct Case {
        const char* text;
        int where;
    } cases[] = {
        {"91!2!4!12!-1!Nine;", 1},
        {"x1!2!4!12!-1!Letter;", 1},
        {";", 1},
        {"01!2!4!12!-1!OK; 01!2!4!12!-1!Blank first;", 2},
        {"01!2!4!12!OK;", 1},           // four numbers
        {"01!2!4!12!-1OK;", 1},         // a number not ended
        {"01!2a!4!12!-1!OK;", 1},       // a letter in a number
        {"01! 2!4!12!-1!OK;", 1},       // a blank
        {"0-!2!4!12!-1!OK;", 1},        // a sign without digits
        {"040000!2!4!12!-1!Big;", 1},   // more than 16 bits
        {"6LB;", 1},                    // the flags and digits cut short
        {"6LBNx11!2!4!40!-1!Name;", 1}, // the line length not digits
        {"01!2!4!12!-1!OK;6LBN01!2!4!40!-1!;", 2},
    };
    for (const Case& c : cases) {
        DialogTemplate t;
        // Starts at 0, which no row expects, so a refusal that leaves the place unset is noticed.
        int where = 0;
        std::string what;
        EXPECT_FALSE(parse_dialog_template(c.text, &t, &where, &what)) << c.text;
        EXPECT_EQ(where, c.where) << c.text;
        EXPECT_FALSE(what.empty()) << c.text;
        // A refusal leaves no items at all, not even the good ones read before the bad entry, as
        // in the rows that fail at entry 2.
        EXPECT_TRUE(t.items.empty()) << c.text;
    }
}

// '^' is replaced when a digit from 0 to 3 follows it, and otherwise stays as typed. In "^^0" the
// first '^' has another '^' after it and is kept, then "^0" becomes the name.
TEST(DialogTemplate, StaticTextsShowTheSubstitutionTexts) {
    const std::string params[4] = {"NOTES.ANS", "", "two", "three"};
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Save ^0?", "Save NOTES.ANS?"}, {"[^1]", "[]"}, // an unset text inserts nothing
        {"^2 and ^3", "two and three"},  {"^4 ^x ^^0", "^4 ^x ^NOTES.ANS"},
        {"ends with ^", "ends with ^"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(substitute_params(c.text, params), c.shown) << c.text;
}

} // namespace
