// The select, sort and format program's questionnaire: sorting, formatting, output files
// and temporary files; and the output questions other programs share.
#include "ansq/ask.h"
#include "ansq/console.h"
#include "ansq/questions.h"

namespace ansq {

void show_blank_and_id(const Answers& a, const Output& o) {
    // sort_blank belongs to the answers as a whole, so both output files share it, while the \id
    // line is kept for each output. The value -1 means that the input's blank lines stay;
    // otherwise it is the number of lines put between records.
    if (a.sort_blank == -1)
        say("    Blanks lines in input records will be retained.\n");
    else
        say("    %d blank lines between output records.\n", a.sort_blank);
    if (o.header)
        say("    The \\id line will be:\n\n%s\n", o.header->c_str());
    else
        say("    The \\id line will be copied from the input.\n");
}

void ask_blank_and_id(Answers& a, Output& o) {
    if (ask_yes_no(false, "  Do you want to retain the blank lines from the input"))
        a.sort_blank = -1;
    else
        a.sort_blank = ask_number(1, "  How many blank lines inserted between output records");
    if (ask_yes_no(false, "  Do you want to enter a new \\id line")) {
        std::string line = ask_plain_line("  \\id: ");
        // An empty reply drops the header, which show_blank_and_id reports as an \id line copied
        // from the input. A new line is stored with its line end.
        if (line.empty())
            o.header.reset();
        else
            o.header = line + "\n";
    }
}

void ask_paging(Output& o) {
    if (ask_yes_no(true, "  Do you want paged output")) {
        o.page_length = ask_number(60, "  How many lines should contain text on one page");
        o.sheet_fed = ask_yes_no(false, "  Do you want sheet fed output");
    } else {
        // A page length of 0 is the mark for unpaged output, which show_output tests. Sheet
        // feeding makes no sense without pages, so it is switched off too.
        o.page_length = 0;
        o.sheet_fed = false;
    }
}

void ask_spacing(Output& o) {
    // spacing counts the extra blank lines, not the line pitch: 1 is double spaced, 2 is triple
    // spaced and 0 means none.
    if (ask_yes_no(false, "  Should there be space between each line"))
        o.spacing = ask_number(1, "  How many extra blank lines should be printed");
    else
        o.spacing = 0;
}

std::optional<std::string> ask_header(const char* prompt) {
    say("%s", prompt);
    // The two pieces print as one ruler, 40 and 39 columns long. Its 79 columns match the default
    // line length offered in ask_output.
    say("....-....1....-....2....-....3....-....4");
    say("....-....5....-....6....-....7....-....\n");
    return ask_lines();
}

// Prints nothing for a spacing of 0. An indent of 6 is taken as such; any other value gives four
// blanks.
void show_spacing(const Output& o, int indent) {
    const char* pad = indent == 6 ? "      " : "    ";
    if (o.spacing == 1)
        say("%sThe output will be double spaced.\n", pad);
    else if (o.spacing == 2)
        say("%sThe output will be triple spaced.\n", pad);
    else if (o.spacing > 2)
        say("%sThe output will have %d blank lines between printed lines.\n", pad, o.spacing);
}

namespace {

void show_formatting(const Answers& a) {
    say("\nCURRENT FORMATTING:\n");
    // There is no separate flag for this: an empty formatting list is what makes the output
    // standard format, and ask_output relies on the same rule.
    say("    The output will %sbe in standard format.\n", a.formatting.empty() ? "" : "not ");
    if (!a.fsel_fields.empty()) {
        // fsel_number tells how the list is to be read: 0 drops the listed fields, any other value
        // keeps only them. With an empty list all fields are reported as selected, whatever the
        // number.
        say("%s%s\n", a.fsel_number == 0 ? "    Eliminated fields: " : "    Only fields selected: ",
            list_text(a.fsel_fields).c_str());
    } else {
        say("    All fields in input record will be selected.\n");
    }
    if (!a.field_order.empty())
        say("    Field order will be: %s\n", list_text(a.field_order).c_str());
    else
        say("    Field order will be unchanged.\n");
    bool first = true;
    for (const auto& f : a.formatting) {
        say("    The %s field ", f.marker.c_str());
        // A left margin of 0 means that the field goes on in the column of the one before it. The
        // first field has none before it, so its 0 is shown as margin 1.
        if (f.left != 0)
            say("has left margin %d.\n", f.left);
        else if (first)
            say("has left margin 1.\n");
        else
            say("will continue in the previous column.\n");
        if (f.right) say("      It has right margin %d.\n", f.right);
        // Shown only when it differs from the left margin: left 5 with continuation 5 prints
        // nothing, with continuation 8 it prints 8.
        if (f.cont && f.cont != f.left) say("      It's continuation margin is %d.\n", f.cont);
        if (!f.before.empty()) say("      %s will print before it.\n", f.before.c_str());
        if (!f.after.empty()) say("      %s will print after it.\n", f.after.c_str());
        first = false;
    }
    say("    Summary counts will %sbe in the file.\n", a.wlis ? "" : "not ");
}

void ask_field_list(List& list) {
    ask_marker_list(list, "  Field", nullptr, "  Field", "No more");
}

// Sets the field order and the selection for standard format, starting from lists that
// ask_formatting has just emptied. Each path leaves fsel_number at 1 for fields to keep, 0 for
// fields to drop, or 2 with an empty list for all fields.
void ask_standard_fields(Answers& a) {
    if (ask_yes_no(false, "  Do you want to change the field order")) ask_field_list(a.field_order);
    if (!a.field_order.empty()) {
        if (ask_yes_no(true, "\n  Do you want only these fields selected")) {
            // The order doubles as the selection, so the same fields need not be typed twice.
            a.fsel_fields = a.field_order;
            a.fsel_number = 1;
            return;
        }
        say("    The following fields will be included: %s\n", list_text(a.field_order).c_str());
        // The selection starts as a copy of the order, for additional fields to be asked on top of
        // it. The other two answers below empty it again; otherwise the ordered fields would be
        // listed as the ones to exclude, or as a selection when all are wanted.
        a.fsel_fields = a.field_order;
        if (ask_yes_no(false, "  Do you want to include additional fields")) {
            a.fsel_number = 1;
            ask_marker_list(a.fsel_fields, "  Additional field", "No more", "  Additional field",
                            "No more");
        } else if (ask_yes_no(false, "  then, do you want to exclude particular fields")) {
            a.fsel_number = 0;
            a.fsel_fields.clear();
            ask_field_list(a.fsel_fields);
        } else {
            say("    All fields will be selected.\n");
            a.fsel_fields.clear();
            a.fsel_number = 2;
        }
        return;
    }
    if (ask_yes_no(false, "  Do you want to include particular fields")) {
        a.fsel_number = 1;
        ask_field_list(a.fsel_fields);
    } else if (ask_yes_no(false, "  then, do you want to exclude particular fields")) {
        a.fsel_number = 0;
        ask_field_list(a.fsel_fields);
    } else {
        a.fsel_number = 2;
    }
}

// Needs f.left to be set already. A field with its own column gets a right margin, where 0 stands
// for the line length, and a continuation margin that defaults to the left one. A field that
// continues the previous column has no margins of its own, so both are 0.
void ask_margins(FormatField& f) {
    if (f.left != 0) {
        f.right = ask_number(0, "    Right margin of column", "line length");
        f.cont = ask_number(f.left, "    Continuation margin");
    } else {
        f.right = 0;
        f.cont = 0;
    }
}

void ask_texts(FormatField& f) {
    ask_text(f.before, "    Text printed before field", "none");
    ask_text(f.after, "    Text printed after field", "none");
}

void ask_formatted_fields(Answers& a) {
    say("    Enter fields in the order you want them printed.\n");
    FormatField f;
    // At least one field is needed here, because an empty formatting list would turn the output
    // back into standard format.
    for (;;) {
        ask_marker(f.marker, "\n  First field");
        if (!f.marker.empty()) break;
        say("    Field marker required.\n");
        need_answer();
    }
    f.left = ask_number(1, "    Left margin of first column");
    ask_margins(f);
    static const char* const codes[] = {
        "      Use |l to begin field on a new line.\n",
        "      Use |p to begin field on a new page.\n",
        "      Use |b to print field in bold type.\n",
        "      Use |i to print field in italic (underlined).\n",
        "      Use |r to shut bold and italic type off.\n",
        "      Use |n to suppress field contents.\n",
        "      Use |s to suppress data in parentheses.\n",
        "      Use |u to move up 1/2 line.\n",
        "      Use |d to move down 1/2 line.\n",
        "      Use |y to print 95th printwheel position.\n",
        "      Use |z to print 96th printwheel position.\n",
    };
    // Listed once, ahead of the first question for printed text, since the codes are typed into
    // the texts before and after a field. Their | agrees with the ffrm_code that ask_formatting
    // sets.
    for (const char* c : codes)
        say("%s", c);
    ask_texts(f);
    a.formatting.push_back(f);
    for (;;) {
        // A new object for each field keeps margins and texts from carrying over from the one
        // before.
        FormatField next;
        ask_marker(next.marker, "\n  Next field", "no more");
        if (next.marker.empty()) break;
        next.left = ask_number(0, "    Left margin of next column", "continue in same column");
        ask_margins(next);
        ask_texts(next);
        a.formatting.push_back(next);
    }
    // The order in which the fields were entered is the order of printing, and the same list
    // serves as the selection.
    List order;
    for (const auto& ff : a.formatting)
        order.push_back(ff.marker);
    say("    The output order will be: %s\n", list_text(order).c_str());
    a.fsel_number = 1;
    if (ask_yes_no(true, "  Is the input already in this order")) {
        // With the input already in this order, field_order stays empty, as ask_formatting left
        // it, and the display says the order is unchanged.
        a.fsel_fields = order;
    } else {
        a.field_order = order;
        a.fsel_fields = a.field_order;
    }
}

void ask_formatting(Answers& a) {
    for (;;) {
        show_formatting(a);
        if (!ask_yes_no(false, "  Change the formatting")) return;
        // All three lists go together. A leftover formatting entry would keep the output from
        // counting as standard format, and ask_standard_fields tests field_order to see whether an
        // order was given.
        a.field_order.clear();
        a.fsel_fields.clear();
        a.formatting.clear();
        a.ffrm_code = '|';
        a.fsel_number = 1;
        if (ask_yes_no(true, "  Do you want standard format output"))
            ask_standard_fields(a);
        else
            ask_formatted_fields(a);
        a.wlis = ask_yes_no(a.wlis != 0, "  Do you want summary counts in the file") ? 1 : 0;
    }
}

void show_output(const Answers& a, const Output& o, bool first) {
    say("\nCURRENT OUTPUT FILE:\n");
    say("    The %s output file will be %s.\n", first ? "first" : "second", o.file.c_str());
    if (first) {
        if (!a.font_file.empty())
            say("    The font file will be %s.\n", a.font_file.c_str());
        else
            say("    There will be no font file used.\n");
    }
    // Paging, line length and a page header apply to formatted output only. For standard format
    // the same header field holds the \id line, so it is shown by show_blank_and_id instead.
    if (o.std_format) {
        show_blank_and_id(a, o);
        return;
    }
    if (o.page_length == 0)
        say("    The output will not be paged.\n");
    else
        say("    There will be %d lines per page.\n", o.page_length);
    say("    The longest line will be %d characters or less.\n", o.line_length);
    show_spacing(o, 4);
    if (o.header)
        say("    The header will be:\n\n%s\n", o.header->c_str());
    else
        say("    There won't be any header.\n");
}

void ask_output(Answers& a, Output& o, bool first) {
    // The output starts afresh, so nothing chosen earlier for paging or header remains. The name
    // is emptied as well, so that the loop below really asks for one.
    o = Output{};
    o.file.clear();
    o.std_format = a.formatting.empty();
    for (;;) {
        ask_name(o.file, first ? "  Output file" : "  Second output file");
        if (!o.file.empty()) break;
        say("    Output file name required.\n");
        need_answer();
    }
    if (first) ask_name(a.font_file, "  Special characters font file");
    // The second file can be standard format even when the first is formatted. Without formatting
    // no question is needed, as both are standard format.
    if (!first && !a.formatting.empty())
        o.std_format = ask_yes_no(true, "  Do you want standard format output");
    if (o.std_format) {
        ask_blank_and_id(a, o);
        return;
    }
    ask_paging(o);
    o.line_length = ask_number(79, "  What should the maximum line length be");
    ask_spacing(o);
    if (ask_yes_no(false, "  Do you want a page header")) {
        o.header = ask_header("    Enter the header (type * on a line by itself when done)\n");
    }
}

} // namespace

void ask_temporary_files(Answers& a) {
    for (;;) {
        say("\nTEMPORARY FILES:\n");
        say("    The temporary files will be %s and %s.\n", a.temp1.c_str(), a.temp2.c_str());
        // The choice to keep the names is offered only when there is a first one; with temp1 empty
        // the names are asked at once, and again until it is filled.
        if (!a.temp1.empty() && !ask_yes_no(false, "  Change temporary file names")) return;
        ask_name(a.temp1, "  First sort temporary");
        ask_name(a.temp2, "  Second sort temporary");
        if (a.temp1.empty()) need_answer();
    }
}

void ask_sort_format(Answers& a) {
    ask_marker(a.markers[major_level], "\n  Record marker", "\\w");
    // The record marker is the key unless others are set already, so the sorting section and a
    // range have a field to work on.
    if (a.record_keys.empty()) a.record_keys.push_back(a.markers[major_level]);
    ask_record_selection(a);
    // A range leads to the sort options without asking whether to sort, because it is taken on the
    // sort field. Without a range the user decides. references becomes -1 in both the range case
    // and the unsorted case, and is left alone when sorting without a range.
    if (a.range_flag) {
        a.references = -1;
        ask_sorting(a, "\nRANGE SORTING:\n");
    } else {
        say("\nCURRENT SORTING:\n");
        a.sort_flag = ask_yes_no(false, "  Do you want to sort the records") ? 1 : 0;
        if (a.sort_flag)
            ask_sorting(a, nullptr);
        else
            a.references = -1;
    }
    // Formatting must be settled before the output files, because ask_output derives the kind of
    // each file from the formatting list.
    ask_formatting(a);
    ask_outputs(a, {show_output, ask_output, "  Do you want a second output file"});
    ask_temporary_files(a);
}

} // namespace ansq
