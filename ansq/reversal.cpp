// The reversal program's questionnaire: record marker, included fields and their marker
// changes, field order, record selection, range sorting and the output file.
#include <algorithm>

#include "ansq/ask.h"
#include "ansq/console.h"
#include "ansq/questions.h"

namespace ansq {
namespace {

bool has(const List& l, const std::string& m) {
    return std::find(l.begin(), l.end(), m) != l.end();
}

// A marker given twice keeps its first position, so it stands once at most in the list it is added
// to.
void add_once(List& l, const std::string& m) {
    if (!has(l, m)) l.push_back(m);
}

// True when m is the input side of a marker change.
bool is_input_side(const Answers& a, const std::string& m) {
    // marker_changes is a flat list of pairs: the input marker at an even index, its output marker
    // right after it. The bound i + 1 < size() copes with an empty list and passes over a last
    // entry that has no partner.
    for (size_t i = 0; i + 1 < a.marker_changes.size(); i += 2) {
        if (a.marker_changes[i] == m) return true;
    }
    return false;
}

// The input marker of the change whose output is m, or m itself.
std::string input_name(const Answers& a, const std::string& m) {
    // The first matching pair wins. With the changes \d \x \x \d (a swap), the name \x gives \d
    // and the name \d gives \x.
    for (size_t i = 0; i + 1 < a.marker_changes.size(); i += 2) {
        if (a.marker_changes[i + 1] == m) return a.marker_changes[i];
    }
    return m;
}

void show_side(const Answers& a, const char* side, const std::string& reversed, const List& l) {
    if (l.empty()) return;
    say("    Markers %s %s:\n", side, reversed.c_str());
    // The list holds output names, so each is looked up on the output side of the pairs. The
    // search goes on after a match, because two input markers may be changed to the same output
    // marker and both are then shown.
    for (const auto& m : l) {
        bool found = false;
        for (size_t i = 0; i + 1 < a.marker_changes.size(); i += 2) {
            if (a.marker_changes[i + 1] != m) continue;
            found = true;
            const std::string& in = a.marker_changes[i];
            if (in != m)
                say("      The %s marker will be changed to %s.\n", in.c_str(), m.c_str());
            else
                say("      The %s marker will be unchanged.\n", m.c_str());
        }
        if (!found) say("      The %s marker will be unchanged.\n", m.c_str());
    }
}

void show_included_fields(const Answers& a) {
    say("\nINCLUDED FIELDS:\n");
    // drev_marker holds the name after the change; the input name is looked up because the user
    // knows the field by that one.
    std::string in = input_name(a, a.drev_marker);
    say("    The field %s will be reversed.", in.c_str());
    if (in != a.drev_marker) say("  It will be changed to %s.", a.drev_marker.c_str());
    say("\n");
    if (a.drev_divider)
        say("      The punctuation %c will be used to divide this field.\n", a.drev_divider);
    show_side(a, "before", in, a.drev_before);
    show_side(a, "after", in, a.drev_after);
}

// Expects drev_marker to be an input name and the change and before lists to be empty, as
// ask_reversal leaves them. The new name of the reversed field is stored at the very end, while
// the other fields are asked relative to the old one.
void ask_included_fields(Answers& a) {
    static bool explained = false;
    ask_marker(a.drev_marker, "\n  Field marker to be reversed (definition)", "\\d");
    const std::string rev = a.drev_marker;
    if (!explained) {
        explained = true;
        say("\n    Some dictionaries use a character (like ;) to divide a\n");
        say("    definition so that both parts can be reversed. For example:\n");
        say("      \\w bola\n");
        say("      \\d lump; tumor\n\n");
    }
    for (;;) {
        // An empty line means no divider, stored as 0. A line that begins with a blank or a
        // control character is asked again. The cast keeps bytes above 127 from comparing as
        // negative where char is signed.
        std::string line = ask_plain_line("    Character which divides definitions [none]? ");
        if (line.empty()) {
            a.drev_divider = 0;
            break;
        }
        if (static_cast<unsigned char>(line[0]) > ' ') {
            a.drev_divider = static_cast<unsigned char>(line[0]);
            break;
        }
    }
    a.drev_after.clear();

    std::string renamed;
    bool swapped = false;
    while (ask_yes_no(true, fmt("    Change the %s to another marker", rev.c_str()))) {
        std::string n = ask_new_marker(fmt("    What do you want %s to become", rev.c_str()),
                                       a.markers[major_level].c_str());
        // No marker given leads back to the yes/no question, so the change can still be declined.
        if (n.empty()) continue;
        renamed = n;
        a.marker_changes.push_back(rev);
        a.marker_changes.push_back(n);
        if (ask_yes_no(true, fmt("    Do you also want %s to become %s", n.c_str(), rev.c_str()))) {
            // The opposite pair makes it a swap: \d to \x and back is stored as \d \x \x \d.
            a.marker_changes.push_back(n);
            a.marker_changes.push_back(rev);
            swapped = true;
        }
        break;
    }

    List given = {rev}; // input markers named so far
    for (;;) {
        std::string f = ask_new_marker("\n  Next field to be included", "no more");
        if (f.empty()) break;
        // A marker may be an input once. The given list catches the reversed field and fields kept
        // unchanged, which have no pair; is_input_side also catches a marker that became an input
        // through a swap, though the user never typed it as a field.
        if (is_input_side(a, f) || has(given, f)) {
            say("    Marker already given!\n");
            continue;
        }
        given.push_back(f);
        std::string g =
            ask_new_marker(fmt("    What marker do you want %s to become [no change] ", f.c_str()));
        bool swap = false;
        if (!g.empty()) {
            // When g already has a change of its own, the swap is not offered, since it would give
            // g a second output name.
            bool g_given = is_input_side(a, g);
            a.marker_changes.push_back(f);
            a.marker_changes.push_back(g);
            if (!g_given && ask_yes_no(true, fmt("    Do you also want %s to become %s", g.c_str(),
                                                 f.c_str()))) {
                a.marker_changes.push_back(g);
                a.marker_changes.push_back(f);
                swap = true;
            }
        }
        bool before = ask_yes_no(
            true, fmt("    Does %s precede the %s in the input", f.c_str(), rev.c_str()));
        List& side = before ? a.drev_before : a.drev_after;
        // The side lists hold output names. An unchanged field goes in as f, a changed one as g.
        // After a swap both names occur in the output, so \e swapped with \g adds \e and then \g.
        if (g.empty()) {
            add_once(side, f);
        } else {
            if (swap) add_once(side, f);
            add_once(side, g);
        }
    }

    if (!renamed.empty()) {
        // After a swap the old name is the output of another field, which is placed before the
        // reversed one without a question. With \d and \x swapped, drev_marker becomes \x and
        // drev_before receives \d.
        if (swapped) add_once(a.drev_before, rev);
        a.drev_marker = renamed;
    }
}

void show_field_order(const Answers& a) {
    say("\nOUTPUT FIELD ORDER:\n");
    say("    The field order will be: ");
    if (!a.field_order.empty()) {
        say_text(list_text(a.field_order));
    } else {
        // Without an explicit order, the reversed field comes first, then the fields before it,
        // then those after it. This list is for display; field_order itself stays empty.
        List order = {a.drev_marker};
        order.insert(order.end(), a.drev_before.begin(), a.drev_before.end());
        order.insert(order.end(), a.drev_after.begin(), a.drev_after.end());
        say_text(list_text(order));
    }
    say("\n");
}

void show_output(const Answers& a) {
    say("\nCURRENT OUTPUT FILE:\n");
    say("    The first output file will be %s.\n", a.out1.file.c_str());
    if (!a.font_file.empty())
        say("    The font file will be %s.\n", a.font_file.c_str());
    else
        say("    There will be no font file used.\n");
    show_blank_and_id(a, a.out1);
}

} // namespace

void ask_reversal(Answers& a) {
    ask_marker(a.markers[major_level], "\n  Record marker", "\\w");
    // The included fields are settled before the field order, because the default order shown
    // there is built from them. Each section is shown again after a change and is left by
    // declining another one.
    for (;;) {
        show_included_fields(a);
        if (!ask_yes_no(false, "  Change included fields")) break;
        // The input name must be looked up before the pairs are cleared. With \d \x stored and
        // drev_marker \x, this restores \d; after the clear the lookup would return \x.
        a.drev_marker = input_name(a, a.drev_marker);
        a.marker_changes.clear();
        a.drev_before.clear();
        a.drev_after.clear();
        ask_included_fields(a);
    }
    for (;;) {
        show_field_order(a);
        if (!ask_yes_no(false, "  Change field order")) break;
        a.field_order.clear();
        ask_marker_list(a.field_order, "  Field", nullptr, "  Field", "No more");
    }
    ask_record_selection(a);
    if (a.range_flag) {
        // A range is taken on the record key: without key fields the reversal program would
        // refuse the file. The record marker is the key, as for the sort and format program.
        if (a.record_keys.empty()) a.record_keys.push_back(a.markers[major_level]);
        ask_sorting(a, "\nRANGE SORTING:\n");
    }
    for (;;) {
        show_output(a);
        if (!ask_yes_no(false, "  Change output file")) break;
        ask_name(a.out1.file, "  Output file");
        ask_name(a.font_file, "  Special characters font file");
        a.out1.std_format = true;
        ask_blank_and_id(a, a.out1);
    }
}

} // namespace ansq
