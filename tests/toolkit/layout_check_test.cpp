// The strings compiler's check of menus and dialog layouts: what it refuses, case by case, in a
// small set of entries that passes as it stands.
#include "data/strings/layout_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Builds a new map on each call, so a test may overwrite or erase entries in its copy without
// touching the next one. Some entries depend on others: 13 is laid out in the rectangle of entry
// 12, and 130 is drawn in that of 129. A change to one can therefore be reported under the other's
// number.
std::map<long, std::string> valid_entries() {
    // Rectangles read top, left, bottom, right, with bottom and right exclusive: 9!14!17!66! is 17
    // - 9 = 8 rows by 66 - 14 = 52 columns. In a dialog entry the first digit of an item is its
    // type and the rectangle follows at once, so 05!20!8!32 is type 0 in rows 5 to 7, the three
    // rows a push button needs.
    return {
        {12, "9!14!17!66!"},
        {13, "51!2!4!50!-1!There is no file called ^0.;05!20!8!32!-1!~%OK;"},
        {14, "9!14!17!66!"},
        {15, "05!8!8!24!-1!~%Back;05!28!8!44!-1!%Replace;51!2!4!50!-1!Replace ^0?;"},
        {35, "2!1!24!79!"},
        {37, "0!1!3!13!"},
        {38, "%Close"},
        {39, "0!14!3!26!"},
        {40, "C%ontents"},
        {47, "5!2!21!76!"},
        {55, "RFIA"},
        {100, "%File;%New;Save as %template;%Open;-;%Save;Save %as;-;%Run;Run a %command;-;E%xit;"},
        {101, "%Program;%QEL;%UV;%ZAM;%JO;%KIVO;"},
        {102, "%Characters;%Font;%Collating sequence;%Match characters;C%lasses;"},
        {103, "%Input;%Markers;%Files;"},
        {104, "%Output;%First;%Second;Field %order;%Temporary files;"},
        {105, "%Selection;%Records;%Fields;%Words;"},
        {106, "Fo%rmat;%Fields;"},
        {107, "%Help;%Index;%Keys;-;%Basics;%1;%2;%3;%4;%5;-;%About;"},
        {123, "5!10!12!70!"},
        {129, "4!2!6!58!"},
        {130, "Two rows of fifty-six columns hold this note."},
        {124, "6LBN001!2!4!58!-1!%Description:;04!10!7!22!-1!%OK;04!30!7!42!-1!~%Cancel;"},
    };
}

// Runs the check over the given entries and joins its findings in the order they are returned, one
// per line as "13: item 2: ...". An empty string means that nothing was reported.
std::string problems_of(const std::map<long, std::string>& entries) {
    // The lookup hands out pointers into the caller's map and copies no text, so the map has to
    // stay unchanged while the check runs.
    auto text = [&](long n) -> const std::string* {
        // A number that is not in the map must come back as null, which is how the check learns
        // that an entry is missing.
        auto it = entries.find(n);
        return it == entries.end() ? nullptr : &it->second;
    };
    std::string out;
    for (const LayoutProblem& p : check_layouts(text))
        out += std::to_string(p.entry) + ": " + p.what + "\n";
    return out;
}

// The other tests build on this one: if the unchanged set already gave problems, a case below
// could match one of those instead of the one it means to cause.
TEST(LayoutCheck, TheValidSetPasses) {
    EXPECT_EQ(problems_of(valid_entries()), "");
}

TEST(LayoutCheck, WhatBreaksTheRulesIsReported) {
    struct Case {
        // The entry to change, which need not be the one reported: removing 12 is reported under
        // 13.
        long entry;
        // Replaces the whole entry, so the parts that are to stay valid must be repeated.
        const char* text; // null removes the entry
        // A part of the expected report; further problems do not fail the case. Starting it with
        // the entry number, as in "13: ", ties it to that entry. Dialog items count from 1, but in
        // a menu the title is item 0, so "item 2" of entry 101 is the UV line.
        const char* problem;
    } cases[] = {
        {12, nullptr, "13: its rectangle entry 12 is missing"},
        {12, "1!14!17!66!", "12: the window 1 14 17 66 with its frame does not fit"},
        {12, "9!0!17!66!", "does not fit"},
        {12, "9!14!17!80!", "does not fit"},
        {13, "51!2!4!50!-1!Text;95!20!8!32!-1!~%OK;", "13: item 2: the type must be a digit"},
        {13, "51!2!4!50!-1!Text;05!20!8!32!-1!~%OK;trailing", "text after the last ';'"},
        {13, "51!2!4!50!-1!Text;05!2!8!12!-1!~%OK;05!20!8!32!-1!%More;",
         "an alert holds one push button"},
        {13, "51!2!4!50!-1!Text;05!20!8!32!-1!%OK;", "mark it with '~'"},
        {13, "05!20!8!32!-1!~%OK;", "an alert says something in a static text"},
        {13, "51!2!4!50!-1!^1 is unknown;05!20!8!32!-1!~%OK;", "^1 is not set by the caller"},
        {13, "51!2!4!50!-1!Ends with ^;05!20!8!32!-1!~%OK;", "a '^' cannot end a static text"},
        {13, "51!2!4!50!-1!Text;05!20!9!32!-1!~%OK;", "not inside the dialog's 8 x 52 cells"},
        {13, "51!2!4!50!-1!Text;05!20!7!32!-1!~%OK;", "a push button needs three rows"},
        {13, "51!2!4!50!-1!Text;05!20!8!32!-1!~%O%K;", "one '%' mark at most"},
        {13, "51!2!4!50!-1!Text;05!20!8!32!120!~%OK;", "text mode 120 does not exist"},
        {15, "05!8!8!24!-1!%Back;05!28!8!44!-1!~%Replace;51!2!4!50!-1!Replace ^0?;",
         "15: item 1: must be the button that Esc presses"},
        {15, "51!2!4!50!-1!Replace ^0?;05!8!8!24!-1!~%Back;05!28!8!44!-1!%Replace;",
         "item 1: type 5 where the program expects 0"},
        {15, "05!8!8!24!-1!~%Back;05!28!8!44!-1!%Replace;05!2!8!6!-1!%X;",
         "items after those the program uses must be static texts or quiet"},
        {15, "05!8!8!24!-1!~%Back;05!28!8!44!-1!(%Replace;", "cannot be quiet"},
        {15, "05!8!8!24!-1!~%Back;05!28!8!44!-1!%Back again;", "is another item's already"},
        {15, "05!8!8!24!-1!~%Back;", "item 2: missing"},
        {15, "05!8!8!24!-1!~%Back;05!20!8!44!-1!%Replace;51!2!4!50!-1!Replace ^0?;",
         "item 2: its rectangle 5 20 8 44 overlaps that of item 1"},
        // Eighteen columns hold "There is no file" and the name, counted as twelve.
        {13, "51!2!2!20!-1!There is no file ^0.;05!20!8!32!-1!~%OK;",
         "13: item 1: the text takes 2 rows of 18 columns where the item has 1"},
        {130,
         "A note that runs on over more than the two rows of fifty-six columns that the "
         "rectangle of its entry gives it, and so is cut.",
         "130: drawn in the rectangle of entry 129: the text takes 3 rows"},
        {124, "6LBN001!2!4!16!-1!%Description:;03!10!6!22!-1!%OK;03!30!6!42!-1!~%Cancel;",
         "no room for the field beside its label and frame"},
        {124, "71!2!4!40!-1!%List;03!10!6!22!-1!%OK;03!30!6!42!-1!~%Cancel;",
         "type 7 where the program expects 6"},
        {15, "12!8!3!14!-1!~%Back;05!28!8!44!-1!%Replace;", "the box, a blank and the label"},
        {55, "RFI", "55: the answer letters are four different capital letters"},
        {55, "RFIR", "four different capital letters"},
        {39, "2!14!5!26!", "lies in the three rows at the top"},
        {40, "%Contents", "40: its hot key is another help window button's already"},
        {47, "3!2!21!76!", "47: the topic list 3 2 21 76"},
        {100, "%File;%New;Save as %template;%Open;-;%Save;Save %as;-;%Run;Run a %command;E%xit;",
         "100: 10 items where the commands expect 11"},
        {100, "%File;%New;Save as %template;%Open;-;%Save;Save-%as;-;%Run;Run a %command;-;E%xit;",
         "item 6: '-' makes a separator"},
        {100, "%File;%New;Save as %template;%Open;%Save;-;Save %as;-;%Run;Run a %command;-;E%xit;",
         "item 4: must be a separator line"},
        {101, "%Program;%QEL;%UV!;%ZAM;%JO;%KIVO;", "item 2: '!' ticks the entry"},
        {101, "%Program;%QEL;%UV;%ZAM;(%JO;%KIVO;", "item 4: '(' disables the entry"},
        {101, "%Program;%QEL;%UV;%ZAM;%JO;%KIVO|F5;", "no right-aligned parts"},
        {101, "%Program;%QEL;%UV;%ZAM;%JO;%QUIT;", "item 5: its hot key is another item's"},
        {102, "%Program types;%Font;%Collating sequence;%Match characters;C%lasses;",
         "102: the title is one word"},
        {103, "Input;%Markers;%Files;", "103: the title needs a hot key"},
        {103, "%Help;%Markers;%Files;", "the title's hot key is another title's already"},
        {106, "Fo%rmattingoftheanswerfilesfieldsforthefiveprograms;%Fields;",
         "the eight titles take 103 cells of the menu bar's 80"},
        {107, "%Help;%Index;%Keys;-;%Basics;%1;%2;%3;%4;%5;-;%About", "ends with ';'"},
    };
    for (const Case& c : cases) {
        // Starts from the valid set every time, so that one case's damage cannot cause the report
        // another case looks for.
        std::map<long, std::string> entries = valid_entries();
        if (c.text) {
            entries[c.entry] = c.text;
        } else {
            entries.erase(c.entry);
        }
        const std::string found = problems_of(entries);
        // A mismatch does not stop the loop, so one run shows every failing case with the full
        // report it got.
        EXPECT_NE(found.find(c.problem), std::string::npos)
            << "entry " << c.entry << ": expected \"" << c.problem << "\", got:\n"
            << found;
    }
}

// Leaving out the eight menus and dialog 124 must give no report, unlike entry 12, whose absence
// counts because 13 still refers to it.
TEST(LayoutCheck, EntriesNotThereYetAreNotChecked) {
    std::map<long, std::string> entries = valid_entries();
    for (long n = 100; n <= 107; ++n)
        entries.erase(n);
    entries.erase(124);
    EXPECT_EQ(problems_of(entries), "");
}

} // namespace
