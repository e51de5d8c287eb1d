// The word list, concordance and word segment questionnaires: classes and segments, the
// input format with its output features, the collating sequence and the output files.
#include <algorithm>
#include <cctype>

#include "ansq/ask.h"
#include "ansq/console.h"
#include "ansq/questions.h"

namespace ansq {
namespace {

// Shape of the input text, settled by two yes or no answers in ask_word_program. It decides what
// the three slots of a.markers and a.kinds may hold, and plain input gets no field selection
// because it has no markers.
enum class Format { plain, standard, scripture };

// Stands in a marker slot when references come from line numbers. It does not begin with a
// backslash, so is_marker rejects it, and code that accepts both has to test for it separately.
const std::string line_number = "\n";

bool is_marker(const std::string& m) {
    return !m.empty() && m[0] == '\\';
}

const char* in_ex(int include) {
    return include ? "in" : "ex";
}

// The slots of match_chars have fixed roles: 0 word edge, 1 not a word edge, 2 class, 3 any
// character, 4 not followed by, 5 must be followed by. The display order differs, with the class
// sign of slot 2 printed last.
void show_match_meanings(const Answers& a) {
    const auto& m = a.match_chars;
    say("      %c at the begining indicates word initial\n", m[0]);
    say("        and at the end indicates word final.\n");
    say("      %c at the begining means not word initial\n", m[1]);
    say("        and at the end means not word final.\n");
    say("      %c is used to match any single character.\n", m[3]);
    say("      %c means 'not followed by'.\n", m[4]);
    say("      %c means 'must be followed by'.\n", m[5]);
    say("      %c means the following letter identifies a class.\n", m[2]);
}

// The outer loop shows the classes and asks whether to change them; the inner loop takes one
// letter after another until an empty line, then goes back to the display. The way out is to
// decline the change. A class is the list at its letter's index, and an empty list means
// undefined.
void ask_classes(Answers& a) {
    static bool noted = false;
    for (;;) {
        say("\nCLASSES:\n");
        bool any = false;
        for (int c = 0; c < 26; ++c) {
            if (a.classes[c].empty()) continue;
            any = true;
            say("    Class %c contains: %s\n", 'a' + c, list_text(a.classes[c]).c_str());
        }
        if (!any) say("    No classes defined.\n");
        if (!ask_yes_no(false, "\n  Change classes")) return;
        if (!noted) {
            noted = true;
            say("    Only the class letters you input will be changed.\n");
        }
        for (;;) {
            std::string line = ask_plain_line("  Input class letter [no more]? ");
            if (line.empty()) break;
            if (!std::isalpha(static_cast<unsigned char>(line[0]))) {
                say("    must be a letter\n");
                continue;
            }
            // Upper and lower case name the same class: 'C' and 'c' both give 2. The isalpha test
            // has to come first, since other characters could index outside the 26 lists.
            int c = std::tolower(static_cast<unsigned char>(line[0])) - 'a';
            List& members = a.classes[c];
            if (!members.empty()) {
                say("    Class %c contains: %s\n", 'a' + c, list_text(members).c_str());
                if (!ask_yes_no(false, "  Do you want to change this class")) continue;
                members.clear();
            }
            ask_text_list(members, "    Element of class", "no more");
        }
    }
}

// The word segment program cannot go on without segments, while the concordance may leave them to
// run time. Each pass shows the list, and declining a change ends the loop unless the list is
// required and still empty.
void ask_segments(Answers& a) {
    bool conc = a.program == Program::concordance;
    bool required = a.program == Program::word_segments;
    for (;;) {
        say("\nSEGMENTS:\n");
        if (conc) {
            say(a.segments.empty() ? "    You will be asked for the segments at run time.\n"
                                   : "    Only these segments will display at run time.\n");
        }
        if (!a.segments.empty()) show_match_meanings(a);
        say("    Input word segments: %s\n", list_text(a.segments).c_str());
        if (!ask_yes_no(required && a.segments.empty(), "\n  Change input word segments")) {
            if (!required || !a.segments.empty()) return;
            say("    Input segments are required!\n");
            need_answer();
        }
        // The meanings were printed above if there was a list, so they are printed here just for
        // an empty one. An old list is dropped whole: segments are entered anew, not edited.
        if (a.segments.empty())
            show_match_meanings(a);
        else
            a.segments.clear();
        ask_text_list(a.segments, "  Segment", "no more");
        if (required && a.segments.empty()) need_answer();
    }
}

// Tells whether the stored markers already suit the format. Plain input needs the line number sign
// in the first slot, standard needs one marker and scripture three, so \id with two empty slots
// fits standard but not scripture.
bool markers_fit(const Answers& a, Format f) {
    switch (f) {
    case Format::plain:
        return a.markers[0] == line_number;
    case Format::standard:
        return is_marker(a.markers[0]);
    case Format::scripture:
        return is_marker(a.markers[0]) && is_marker(a.markers[1]) && is_marker(a.markers[2]);
    }
    return false;
}

// Brings the answers held so far into line with the chosen format, keeping markers that still fit
// where it can. The reference count is settled first because markers_fit has to see the old
// markers, before the second switch replaces them.
void enter_format(Answers& a, Format f) {
    switch (a.program) {
    case Program::word_list:
        // A word list can do without references, so it loses them when its markers do not fit the
        // chosen format. The concordance turns 0 into -1, which means all, and the remaining case
        // sets -1 whatever was stored.
        if (a.references != 0 && !markers_fit(a, f)) a.references = 0;
        break;
    case Program::concordance:
        if (a.references == 0) a.references = -1;
        break;
    default:
        a.references = -1;
        break;
    }
    switch (f) {
    case Format::plain:
        a.markers = {line_number, "", ""};
        a.kinds = {3, 3, 3};
        a.fsel_fields.clear();
        break;
    case Format::standard:
        // Standard input needs a major marker, so \id fills in for anything else. The other two
        // slots may hold a marker or the line number sign; other text is emptied.
        if (!is_marker(a.markers[0])) a.markers[0] = "\\id";
        for (int i = 1; i < 3; ++i) {
            if (!is_marker(a.markers[i]) && a.markers[i] != line_number) a.markers[i].clear();
        }
        break;
    case Format::scripture: {
        const char* defaults[3] = {"\\id", "\\c", "\\v"};
        for (int i = 0; i < 3; ++i) {
            if (!is_marker(a.markers[i])) a.markers[i] = defaults[i];
        }
        // Kind 1 means that a text name follows the marker and kind 2 a number, so this stands for
        // a book name, a chapter number and a verse number.
        a.kinds = {1, 2, 2};
        break;
    }
    }
}

// The sign of the count carries the meaning: 0 prints none, a positive n the first n and a
// negative value all. With 0 the markers are not shown, as they have no use then.
void show_references(const Answers& a, Format f) {
    bool scripture = f == Format::scripture;
    const char* what = scripture ? "scripture references" : "references";
    if (a.references == 0) {
        say(scripture ? "    Scripture references will not be printed.\n"
                      : "    References will not be printed.\n");
        return;
    }
    if (a.references > 0)
        say("    The first %d %s will be printed.\n", a.references, what);
    else
        say("    All %s will be printed.\n", what);
    const auto& m = a.markers;
    switch (f) {
    case Format::plain:
        if (m[0] == line_number)
            say("    The line number will be the reference.\n");
        else
            say("    %s will be used for referencing.\n", m[0].c_str());
        break;
    case Format::standard:
        say("      %s is the major division marker.\n", m[0].c_str());
        if (a.kinds[0] == 1 || a.kinds[0] == 2) {
            say("        It is followed by the ");
            say(a.kinds[0] == 1 ? "text name\n" : "reference number\n");
        } else {
            say("        They will be counted for referencing.\n");
        }
        if (m[1] == line_number) {
            say("    The line number will be the minor division.\n");
        } else if (is_marker(m[1])) {
            say("      %s is the minor division marker.\n", m[1].c_str());
            say(a.kinds[1] == 2 ? "        It is followed by the reference number\n"
                                : "        They will be counted for referencing\n");
        }
        break;
    case Format::scripture:
        say("    Books are identified by the %s marker.\n", m[0].c_str());
        say("    Chapters are identified by the %s marker.\n", m[1].c_str());
        say("    Verses are identified by the %s marker.\n", m[2].c_str());
        break;
    }
}

int ask_reference_count() {
    return ask_number(-1, "  How many references do you want", "all");
}

// Referencing is asked anew: the kinds, and outside scripture the markers too, are reset before
// the questions. In marked input the word segment program gets all references without being asked;
// the others give a count, and 0 skips the marker questions.
void ask_references(Answers& a, Format f) {
    bool segments = a.program == Program::word_segments;
    auto& m = a.markers;
    switch (f) {
    case Format::plain:
        a.kinds = {3, 3, 3};
        m = {"", "", ""};
        a.references = ask_reference_count();
        if (a.references != 0) m[0] = line_number;
        break;
    case Format::standard:
        m = {"\\id", "", ""};
        a.kinds = {3, 3, 3};
        if (segments) {
            say("  All references will be printed.\n");
            a.references = -1;
        } else {
            a.references = ask_reference_count();
        }
        if (a.references == 0) break;
        ask_marker(m[0], "  Major marker", "\\id");
        // The number question comes up just when no name follows the marker. Two refusals leave
        // kind 3, which means that the markers themselves are counted.
        if (ask_yes_no(false, "    Does the text name follow this marker"))
            a.kinds[0] = 1;
        else if (ask_yes_no(false, "    Does a reference number follow this marker"))
            a.kinds[0] = 2;
        ask_marker(m[1], "  Minor marker", "none");
        if (is_marker(m[1])) {
            if (ask_yes_no(false, "    Does a reference number follow this marker")) a.kinds[1] = 2;
        } else if (ask_yes_no(false, "    Should the minor marker be the line number")) {
            m[1] = line_number;
        }
        break;
    case Format::scripture:
        a.kinds = {1, 2, 2};
        if (segments) {
            say("  All scripture references will be printed.\n");
            a.references = -1;
        } else {
            a.references = ask_reference_count();
        }
        if (a.references == 0) break;
        ask_marker(m[0], "  Marker with book name", "\\id");
        ask_marker(m[1], "  Marker with chapter number", "\\c");
        ask_marker(m[2], "  Verse marker", "\\v");
        break;
    }
}

void show_word_selection(const Answers& a) {
    bool low = !a.wsel_low.empty(), high = !a.wsel_high.empty();
    if (!low && !high && a.wsel_words.empty()) {
        say("    All words will be included.\n");
        return;
    }
    if (low && high)
        say("    Words from %s to %s will be included.\n", a.wsel_low.c_str(), a.wsel_high.c_str());
    else if (low)
        say("    Words from %s to the end will be included.\n", a.wsel_low.c_str());
    else if (high)
        say("    Words up to %s will be included.\n", a.wsel_high.c_str());
    if (!a.wsel_words.empty()) {
        say("    There are %d words to be %scluded.\n", static_cast<int>(a.wsel_words.size()),
            in_ex(a.wsel_include));
        say("    Words to be %scluded: %s\n", in_ex(a.wsel_include),
            list_text(a.wsel_words).c_str());
    }
}

void ask_word_selection(Answers& a) {
    ask_text(a.wsel_low, "  What is the lowest word you want", "lowest possible");
    ask_text(a.wsel_high, "  What is the highest word you want", "highest possible");
    // Repeats until a file has been read or no name is given. The word list is replaced after a
    // successful read, so a name that fails does not cost the user the old words.
    for (;;) {
        std::string name;
        ask_text(name, "  File containing list of words to eliminate", "none");
        if (name.empty()) return;
        std::string text;
        FileRead got = read_text_file(name, text);
        if (got == FileRead::not_found) say("    %s not found.\n", name.c_str());
        say_not_read(name, got);
        if (got != FileRead::ok) continue;
        a.wsel_words.clear();
        size_t i = 0;
        // Cuts the text at white space, line ends included. The test on start drops the empty
        // piece after trailing blanks: in "a b " the last pass begins at 4, the end of the text,
        // and adds nothing.
        while (i < text.size()) {
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
                ++i;
            size_t start = i;
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
                ++i;
            if (i > start) a.wsel_words.push_back(text.substr(start, i - start));
        }
        a.wsel_include = 0;
        return;
    }
}

void show_field_selection(const Answers& a) {
    if (!a.fsel_fields.empty())
        say("    Fields whose text is %scluded: %s\n", in_ex(a.fsel_number == 1),
            list_text(a.fsel_fields).c_str());
    else
        say("    All fields will be included (section headers, \\id).\n");
}

// Sets fsel_number to 1 for just the listed fields, 0 for all but those and 2 for no selection.
// The question about all fields comes up when there was a list, because without one that is
// already the state.
void ask_field_selection(Answers& a) {
    if (!a.fsel_fields.empty()) {
        a.fsel_fields.clear();
        if (ask_yes_no(false, "  Do you want all fields")) {
            a.fsel_number = 2;
            return;
        }
    }
    if (ask_yes_no(true, "  Do you want just words in particular fields")) {
        a.fsel_number = 1;
    } else if (ask_yes_no(true, "  Do you want to eliminate words in particular fields")) {
        a.fsel_number = 0;
    } else {
        a.fsel_number = 2;
        return;
    }
    // A view into the string in a.markers[0], not a copy, so that string must stay unchanged while
    // the pointer is in use. It is null when the slot holds no marker.
    const char* major = is_marker(a.markers[0]) ? a.markers[0].c_str() : nullptr;
    ask_marker_list(a.fsel_fields, "  Field", major, "  Field", "No more");
}

// Shows the settings and goes through them again until a change is declined. The word segment
// program has no frequency count or word selection, and plain input has no field selection.
void ask_features(Answers& a, Format f) {
    bool word_list = a.program == Program::word_list;
    bool segments = a.program == Program::word_segments;
    // With plain input the word segment program has nothing left to choose: enter_format has
    // already set all references by line number.
    if (segments && f == Format::plain) return;
    const char* title = word_list  ? "\nWORD LIST OUTPUT FEATURES:\n"
                        : segments ? "\nWORD SEGMENTING OUTPUT FEATURES:\n"
                                   : "\nINTERACTIVE CONCORDANCE OUTPUT FEATURES:\n";
    const char* change = word_list  ? "  Change word list output features"
                         : segments ? "  Change word segmenting output features"
                                    : "  Change interactive concordance output features";
    for (;;) {
        say("%s", title);
        if (word_list) say("    Frequency counts will %sbe printed.\n", a.wlis ? "" : "not ");
        show_references(a, f);
        if (!segments) show_word_selection(a);
        if (f != Format::plain) show_field_selection(a);
        if (!ask_yes_no(false, change)) return;
        if (!segments) {
            say("\nFREQUENCY:\n");
            a.wlis = ask_yes_no(a.wlis != 0, "  Print a frequency count for each word") ? 1 : 0;
        }
        say("\nREFERENCING:\n");
        show_references(a, f);
        if (ask_yes_no(false, "  Change referencing")) ask_references(a, f);
        if (!segments) {
            say("\nWORD SELECTION:\n");
            show_word_selection(a);
            if (ask_yes_no(false, "  Change word selection")) ask_word_selection(a);
        }
        if (f != Format::plain) {
            say("\nFIELD SELECTION:\n");
            show_field_selection(a);
            if (ask_yes_no(false, "  Change field selection")) ask_field_selection(a);
        }
    }
}

void show_paging(const Output& o) {
    if (o.page_length == 0) {
        say("      The output will not be paged.\n");
    } else {
        say("      There will be %d lines per page.\n", o.page_length);
        if (o.sheet_fed) say("      The output will be sheet fed.\n");
    }
}

void show_header(const Output& o) {
    if (o.header)
        say("      The header will be:\n\n%s\n", o.header->c_str());
    else
        say("      The header will have the input file name and the time.\n");
}

void show_id_line(const Output& o) {
    if (o.header)
        say("      The \\id line will be:\n        %s", o.header->c_str());
    else
        say("      The \\id line will contain the input file date & time.\n");
}

// Reports one output's settings before they are changed or kept. The word segment program and
// standard format return early, so that settings they do not use are not shown.
void show_word_output(const Answers& a, const Output& o, bool first) {
    say("\n%s OUTPUT FILE:\n", first ? "CURRENT" : "SECOND");
    say("    The %s output file will be %s.\n", first ? "first" : "second", o.file.c_str());
    if (first) {
        if (!a.font_file.empty())
            say("    The font file will be %s.\n", a.font_file.c_str());
        else
            say("    There will be no font file used.\n");
    }
    bool refs = a.references != 0;
    switch (a.program) {
    case Program::word_segments: {
        // wprt_flags holds two flags for each file, text and then counts: slots 0 and 1 serve the
        // first output, 2 and 3 the second.
        int base = first ? 0 : 2;
        say("      Text will %sbe sent to this file.\n", a.wprt_flags[base] ? "" : "not ");
        say("      Word segment counts will %sbe sent to this file.\n",
            a.wprt_flags[base + 1] ? "" : "not ");
        if (o.std_format) {
            show_id_line(o);
        } else {
            show_paging(o);
            say("      The longest line will be %d characters or less.\n", o.line_length);
            show_spacing(o, 6);
            show_header(o);
        }
        return;
    }
    default:
        break;
    }
    if (o.std_format) {
        say("      The output will be in standard format.\n");
        say("      The %s marker will be used for words.\n", o.word_marker.c_str());
        if (refs) say("      The %s marker will be used for references.\n", o.ref_marker.c_str());
        if (a.wlis)
            say("      The %s marker will be used for frequency counts.\n", o.freq_marker.c_str());
        show_id_line(o);
        return;
    }
    if (a.program == Program::word_list) {
        if (!refs) {
            if (o.columns == 0)
                say("      The output will print in as many columns as possible.\n");
            else
                say("      The output will print in at most %d columns.\n", o.columns);
        }
        show_paging(o);
        if (!refs) {
            say(o.page_length ? "      Columns will print down the page.\n"
                              : "      Columns will print across the page.\n");
        }
        say("      The longest line will be %d characters or less.\n", o.line_length);
    } else {
        say("      %s words will be printed.\n", a.conc_partial ? "Partial" : "Only whole");
        say("      The text will print from column 16 to %d.\n", std::max(o.line_length, 16));
        // conc_segment counts from column 16, so 0 is shown as column 16 and 20 as column 36.
        say("      The segments will begin in column %d.\n", a.conc_segment + 16);
        show_paging(o);
    }
    show_spacing(o, 6);
    show_header(o);
}

// Keeps the offset inside the text columns. For a line of 80 the range is 0 to 64, so 70 becomes
// 64. The inner max stops the upper bound from going below 0 for lines shorter than 16, as
// std::clamp needs its bounds in order.
int clamp_segment(int segment, int line_length) {
    return std::clamp(segment, 0, std::max(line_length - 16, 0));
}

// The program, the references and the frequency count must be settled before this runs, since they
// decide which questions come up. Standard format returns before columns, paging and spacing,
// which then keep their earlier values.
void ask_word_output(Answers& a, Output& o, bool first) {
    for (;;) {
        ask_name(o.file, first ? "\n  Output file" : "\n  Second output file");
        if (!o.file.empty()) break;
        say("    Output file name required.\n");
        need_answer();
    }
    if (first) ask_name(a.font_file, "  Special characters font file");
    if (a.program == Program::word_segments) {
        int base = first ? 0 : 2;
        a.wprt_flags[base] = ask_yes_no(a.wprt_flags[base], "  Do you want text sent to this file");
        a.wprt_flags[base + 1] = ask_yes_no(a.wprt_flags[base + 1],
                                            "  Do you want word segment counts sent to this file");
    }
    o.line_length = ask_number(o.line_length, "  Maximum line length");
    o.std_format = ask_yes_no(false, "  Do you want standard format output");
    if (o.std_format) {
        ask_marker(o.word_marker, "  Marker for words", "\\w");
        if (a.wlis && a.program != Program::word_segments)
            ask_marker(o.freq_marker, "  Marker for frequency counts", "\\c");
        if (a.references != 0) ask_marker(o.ref_marker, "  Marker for references", "\\r");
        if (ask_yes_no(false, "  Do you want to enter an \\id line")) {
            // An empty line goes back to the \id line made from the file date and time. Typed text
            // gets a line end because write_output puts the header out without adding one.
            std::string line = ask_plain_line("  \\id: ");
            if (line.empty())
                o.header.reset();
            else
                o.header = line + "\n";
        }
        return;
    }
    if (a.program == Program::word_list && a.references == 0)
        o.columns = ask_number(0, "  How many columns do you want", "as many as possible");
    if (a.program == Program::concordance) {
        a.conc_partial = ask_yes_no(a.conc_partial != 0, "  Print partial words") ? 1 : 0;
        // The text starts in column 16, so a shorter line would have no room for it. The stored
        // offset is then fitted to the new length before it is offered as a column.
        if (o.line_length < 16) o.line_length = 16;
        a.conc_segment = clamp_segment(a.conc_segment, o.line_length);
        int column = ask_number(a.conc_segment + 16, "  In what column should segment begin");
        // The typed column is turned back into an offset and limited: with a line of 80, column 40
        // gives 24, column 10 gives -6 and then 0, and column 200 gives 184 and then 64.
        a.conc_segment = clamp_segment(column - 16, o.line_length);
    }
    ask_paging(o);
    ask_spacing(o);
    if (ask_yes_no(true, "  Do you want the input file name and time as a header")) {
        o.header.reset();
    } else {
        o.header = ask_header("  Enter the header (type * on a line by itself when done)\n");
    }
}

} // namespace

// Runs the questions in an order that later steps rely on: the format comes before the features
// because it fixes the markers, and the features before the outputs because references and counts
// decide what is asked for each file. The word list has no classes or segments.
void ask_word_program(Answers& a) {
    if (a.program != Program::word_list) {
        ask_classes(a);
        ask_segments(a);
    }
    say("\nINPUT FILE FORMAT:\n");
    Format f = Format::plain;
    if (ask_yes_no(is_marker(a.markers[major_level]), "  Is the input in standard format")) {
        f = ask_yes_no(is_marker(a.markers[verse_level]), "  Is the input scripture")
                ? Format::scripture
                : Format::standard;
    }
    enter_format(a, f);
    ask_features(a, f);
    ask_collating_sequence(a);
    // After the word list's questions the second output is asked for on the next line, after
    // the others' with a blank line before.
    ask_outputs(a, {show_word_output, ask_word_output,
                    a.program == Program::word_list ? "  Do you want a second output file"
                                                    : "\n  Do you want a second output file"});
    if (a.program == Program::word_list) ask_temporary_files(a);
}

} // namespace ansq
