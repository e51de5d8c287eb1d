// Sections shared by several programs: record selection, sorting and the collating sequence.
#include "ansq/ask.h"
#include "ansq/colseq.h"
#include "ansq/console.h"
#include "ansq/questions.h"
#include "ansq/reader.h"

namespace ansq {

// Callers take an empty line as "none": no divider, no sort character or no new \id line.
std::string ask_plain_line(const char* prompt) {
    say("%s", prompt);
    std::string line;
    read_reply(line);
    return line;
}

namespace {

void show_selection(const Answers& a) {
    say("\nCURRENTLY SELECTED RECORDS:\n");
    bool low = !a.range_low.empty(), high = !a.range_high.empty();
    // The display goes by the two limits and not by range_flag, so a range left open at both ends
    // reads as all records.
    if (!low && !high && a.criteria.empty()) say("    All records are selected.\n");
    if (low && high)
        say("    Include records from %s to %s\n", a.range_low.c_str(), a.range_high.c_str());
    else if (low)
        say("    Include records from %s to the end\n", a.range_low.c_str());
    else if (high)
        say("    Include records up to %s\n", a.range_high.c_str());
    // The first criterion of each kind gets the heading, later ones "and" or "or" according to
    // their own flag. This reads properly because ask_record_selection stores the including
    // criteria before the excluding ones.
    bool include_seen = false, exclude_seen = false;
    for (const auto& c : a.criteria) {
        bool exclude = c.flags & crit_exclude;
        if (!exclude && !include_seen) {
            say("    Include records with\n     ");
            include_seen = true;
        } else if (exclude && !exclude_seen) {
            say("    Exclude records with\n     ");
            exclude_seen = true;
        } else {
            say("%s", (c.flags & crit_and) ? "      and" : "       or");
        }
        if (!c.text.empty()) {
            say(" %s", c.text.c_str());
            if (c.flags & crit_anywhere)
                say(" anywhere in the record\n");
            else
                say(" in the %s field\n", c.marker.c_str());
        } else {
            // A criterion without text tests for the presence of the field.
            say(" the %s field in the record\n", c.marker.c_str());
        }
    }
}

// One criterion of the given flags; false when neither a text nor a field was given.
bool ask_criterion(Criterion& c, int flags, const char* heading) {
    if (heading) say("%s", heading);
    // The caller passes the same object again for each question, so whatever the last answer left
    // must go first.
    c = Criterion{};
    c.flags = flags;
    ask_text(c.text, "\n    Select on TEXT", "none");
    if (!c.text.empty()) {
        // A text counts as anywhere in the record until a field is named for it; then the flag is
        // taken back and the marker stored.
        c.flags |= crit_anywhere;
        std::string m = ask_new_marker("    Field which must contain this text", "none");
        if (!m.empty()) {
            c.flags &= ~crit_anywhere;
            c.marker = m;
        }
        return true;
    }
    c.marker = ask_new_marker("    Select on FIELD", "none");
    return !c.marker.empty();
}

// Adds criteria of one kind, 0 for including and crit_exclude for excluding. The answer to the
// first AND question settles how the rest are linked: if it is given, all further ones are AND; if
// not, all further ones are OR. The two are not mixed within one kind.
void ask_criteria(Answers& a, int kind) {
    const char* and_heading = "\n        AND (in the same record)...\n";
    const char* or_heading = "\n        OR (additional criteria)...\n";
    Criterion c;
    if (!ask_criterion(c, kind, nullptr)) return;
    a.criteria.push_back(c);
    if (ask_criterion(c, kind | crit_and, and_heading)) {
        a.criteria.push_back(c);
        while (ask_criterion(c, kind | crit_and, and_heading))
            a.criteria.push_back(c);
        return;
    }
    while (ask_criterion(c, kind, or_heading))
        a.criteria.push_back(c);
}

void show_begin_char(const Answers& a) {
    if (a.sort_begin) say("    Sort begins following the %c in each field.\n", a.sort_begin);
}

// "a = A" means the same as "a=A", but only the second form survives in the answer file,
// where blanks separate the entries.
std::string joined_equivalents(std::string entry, char equiv) {
    // "a = A" is handled at i = 2: the blank after the sign goes, giving "a =A", then the one
    // before it, giving "a=A". The loop starts at 1 because a sign in first place has nothing on
    // its left to be equal to.
    for (size_t i = 1; i < entry.size(); ++i) {
        if (entry[i] != equiv) continue;
        if (i + 1 < entry.size() && entry[i + 1] == ' ') entry.erase(i + 1, 1);
        if (entry[i - 1] == ' ' && i >= 2) {
            entry.erase(i - 1, 1);
            // The erased blank moved the sign one place down; stepping back keeps the next
            // character from being skipped.
            --i;
        }
    }
    return entry;
}

// Blanks separate the entries in the answer file, so an answer holding blanks is several
// entries; they are checked as the file will be read.
List split_at_blanks(const List& answers) {
    List entries;
    for (const auto& answer : answers) {
        size_t i = 0;
        while (i < answer.size()) {
            // Runs of blanks and tabs make no empty entries: " a  b " gives "a" and "b", and the
            // trailing blank ends the search.
            size_t start = answer.find_first_not_of(" \t", i);
            if (start == std::string::npos) break;
            size_t end = answer.find_first_of(" \t", start);
            if (end == std::string::npos) end = answer.size();
            entries.push_back(answer.substr(start, end - start));
            i = end;
        }
    }
    return entries;
}

// Asks one sequence list anew; equiv is the equivalence character of its entries, 0 for none.
void ask_sequence_list(List& list, const char* name, bool required, char equiv) {
    // Declining leaves the list as it was; accepting empties it, so the elements are entered from
    // scratch.
    if (!ask_yes_no(false, fmt("  Do you want to change the %s", name))) return;
    list.clear();
    for (;;) {
        ask_text_list(list, fmt("    %s element", name), "no more");
        // Joining has to come before splitting, or "a = A" would end up as three entries.
        if (equiv) {
            for (auto& entry : list)
                entry = joined_equivalents(entry, equiv);
        }
        list = split_at_blanks(list);
        // Tested after the split, so that answers made up of blanks count as no sequence at all.
        if (!required || !list.empty()) return;
        say("      You must have a Main Sequence!\n");
        need_answer();
    }
}

// Reads the sequence of a file; true when the section is done.
bool read_sequence_file(Answers& a, const std::string& name) {
    std::string text;
    FileRead got = read_text_file(name, text);
    if (got == FileRead::not_found) say("    %s not found.\n", name.c_str());
    say_not_read(name, got);
    if (got != FileRead::ok) return false;
    // The file is read into a copy, which replaces the answers only when it was read without error
    // and a sequence was found. A bad file thus leaves the present sequence untouched, and the
    // caller asks for another name.
    Answers scratch = a;
    SequenceReadResult r = read_sequence_text(text, scratch);
    if (!r.ok) {
        say("    Unrecognized symbol: %s\n", r.bad_token.c_str());
        say("    %s is a bad collating sequence file.\n", name.c_str());
        return false;
    }
    if (!r.found) {
        say("    No collating sequence found in %s\n", name.c_str());
        return false;
    }
    a = scratch;
    return true;
}

// Builds and checks the sequence; reports the error. At the end of input a broken sequence
// cannot be mended, and the program ends.
void check_and_report(const Answers& a) {
    int err = check_sequence(a);
    // A sound sequence passes silently. After an error control goes back to the loop of the
    // caller, which offers the questions again.
    if (err == seq_ok) return;
    report_sequence_error(err);
    need_answer();
}

} // namespace

void ask_record_selection(Answers& a) {
    for (;;) {
        show_selection(a);
        if (!ask_yes_no(false, "  Do you want to change selected records")) return;
        // Everything is cleared before the questions, since ask_criteria appends to what is there
        // and the old limits must not outlive a change to "without range".
        a.range_low.clear();
        a.range_high.clear();
        a.criteria.clear();
        a.range_flag = false;
        if (ask_yes_no(false, "  Do you want a range of records")) {
            // Set even when both limits are left open. The callers look at this flag, not at the
            // limits, to decide whether the range sorting section is asked.
            a.range_flag = true;
            say("\nRECORD SELECTION with range:\n");
            ask_text(a.range_low, "  Enter beginning of range", "Lowest possible");
            ask_text(a.range_high, "  Enter end of range", "Highest possible");
        } else {
            say("\nRECORD SELECTION without range:\n");
        }
        if (ask_yes_no(false, "  Do you want to include particular records")) ask_criteria(a, 0);
        if (ask_yes_no(false, "  Do you want to exclude particular records"))
            ask_criteria(a, crit_exclude);
    }
}

void show_sequence(const Answers& a, int indent) {
    const char* pad = indent == 6 ? "      " : "    ";
    say("%sUpper and lower case are considered %sequal.\n", pad, a.case_equal ? "" : "not ");
    say("%sWords will be sorted from the %s side.\n", pad, a.from_right ? "right" : "left");
    say("%sMain Sequence:       %s\n", pad, list_text(a.seq_main).c_str());
    say("%sSecondary Sequence:  %s\n", pad, list_text(a.seq_secondary).c_str());
    say("%sIgnore Sequence:     %s\n", pad, list_text(a.seq_ignore).c_str());
    say("%sWord Break Sequence: %s\n", pad, list_text(a.seq_break).c_str());
}

// Shows the sort fields and sequence and repeats until no change is wanted. A null title leaves
// out the heading, for a caller that has printed its own. Agreeing to a change leads through the
// fields and then the sequence questions, even if the fields are kept.
void ask_sorting(Answers& a, const char* title) {
    for (;;) {
        if (title) say("%s", title);
        say("    Field on which to sort: %s\n", list_text(a.record_keys).c_str());
        show_begin_char(a);
        if (!a.seq_main.empty()) {
            say("    The following collating sequence will be used:\n");
            show_sequence(a, 6);
        }
        if (!ask_yes_no(false, "  Do you want to change these sort options")) return;
        for (;;) {
            say("\nFIELD ON WHICH TO SORT:\n");
            say("    The program will select a range of records based\n");
            say("    on the contents of the sort ");
            say("field: %s\n", list_text(a.record_keys).c_str());
            show_begin_char(a);
            if (!ask_yes_no(false, "  Do you want to change the fields on which to sort")) break;
            // The old keys are dropped before the new ones are asked, with the record marker as
            // the default for the first.
            a.record_keys.clear();
            ask_marker_list(a.record_keys, "  Field", a.markers[major_level].c_str(), "  Field",
                            "No more");
            std::string line =
                ask_plain_line("  Character indicating where to begin sorting [none]? ");
            // Just the first character of the line counts; 0 stands for none, which
            // show_begin_char does not print.
            a.sort_begin = line.empty() ? 0 : static_cast<unsigned char>(line[0]);
        }
        say("\nCOLLATING SEQUENCES:\n");
        ask_sequence_questions(a, false);
        check_and_report(a);
    }
}

// Takes the sequence from a file or, when no name is given, from the questions below. A file that
// cannot be used brings the name question back; a good one ends the section without further
// questions.
void ask_sequence_questions(Answers& a, bool after_display) {
    for (;;) {
        std::string name;
        ask_text(name,
                 after_display ? "\n  File containing new collating sequence(s)"
                               : "  File containing new collating sequence(s)",
                 "none");
        if (name.empty()) break;
        if (read_sequence_file(a, name)) return;
    }
    a.case_equal = ask_yes_no(a.case_equal, "  Do you want upper & lower case equal");
    // The question is about the left side but the field records the right, so both the default and
    // the answer are negated: from_right true offers "no", and the answer "no" keeps it true.
    a.from_right = !ask_yes_no(!a.from_right, "  Do you want words sorted from the left side");
    ask_sequence_list(a.seq_main, "Main Sequence", true, a.equiv_char);
    ask_sequence_list(a.seq_secondary, "Secondary Sequence", false, a.equiv_char);
    // These two lists have no equivalents, so 0 is passed and an equivalence character in them is
    // left alone.
    ask_sequence_list(a.seq_ignore, "Ignore Sequence", false, 0);
    ask_sequence_list(a.seq_break, "Word Break Sequence", false, 0);
}

void ask_collating_sequence(Answers& a) {
    for (;;) {
        // With no main sequence there is nothing to show or keep, so the questions come at once.
        // The return stands inside this branch, so the section is not left without a main
        // sequence.
        if (!a.seq_main.empty()) {
            say("\nCOLLATING SEQUENCE:\n");
            show_sequence(a, 4);
            if (!ask_yes_no(false, "  Do you want to change the sorting")) return;
        }
        ask_sequence_questions(a, !a.seq_main.empty());
        check_and_report(a);
    }
}

} // namespace ansq
