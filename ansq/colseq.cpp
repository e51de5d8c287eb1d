/*
 * Tests a collating sequence by building a table from element text to a primary and a secondary
 * value. check_sequence sends the main, secondary, ignored and break lists through one Builder and
 * returns the first error met; the table itself is then dropped. The main list has to go first,
 * because a secondary value can join only an element that already has a main one.
 * report_sequence_error turns the number into a message.
 */
#include "ansq/colseq.h"

#include <map>
#include <string_view>

#include "ansq/console.h"

namespace ansq {
namespace {

struct Values {
    int primary = 0;
    int secondary = 0;
};

struct Builder {
    bool fold = false;
    size_t longest = 0;
    std::map<std::string, Values> elements;

    int add(std::string text, int primary, int secondary) {
        if (fold) {
            for (char& c : text) {
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            }
        }
        // Lists are split at blanks, so a blank is spelled "<sp>". Folding comes first, so with
        // case_equal "<SP>" means the same.
        if (text == "<sp>") text = " ";
        if (text.size() > longest) longest = text.size();
        // Values above 255 are held as 255: the last entries of a full sequence sort equal.
        if (primary > 255) primary = 255;
        if (secondary > 255) secondary = 255;
        auto [it, added] = elements.try_emplace(text, Values{primary, secondary});
        if (added) return seq_ok;
        Values& old = it->second;
        // The one repeat allowed: an element from the main list receives its first secondary
        // value. With "a" first in main and second in secondary, {33, 0} becomes {33, 34}. A
        // further "a" is a duplicate, as is a main element that is also ignored or a break.
        if (old.primary > 32 && old.secondary == 0 && primary == 0) {
            old.secondary = secondary;
            return seq_ok;
        }
        return seq_duplicate;
    }

    // Splits an entry at the equivalence character and adds each piece.
    int add_entry(std::string_view entry, int primary, int secondary, char e) {
        for (;;) {
            // The search starts at the second character, so an entry such as "=" or "=a" can begin
            // with the separator itself. A separator at the very end also belongs to the element:
            // "a=b" gives two elements with equal values, "a=" gives one.
            size_t at = entry.size() > 1 ? entry.find(e, 1) : std::string_view::npos;
            if (at == std::string_view::npos || at == entry.size() - 1)
                return add(std::string(entry), primary, secondary);
            std::string_view piece = entry.substr(0, at);
            if (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
            if (int err = add(std::string(piece), primary, secondary)) return err;
            entry.remove_prefix(at + 1);
            if (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
        }
    }
};

} // namespace

int check_sequence(const Answers& a) {
    const char equiv_char = a.equiv_char;
    if (a.seq_main.empty()) return seq_no_main;
    if (a.seq_main.size() > max_sequence_entries || a.seq_secondary.size() > max_sequence_entries)
        return seq_too_many;
    Builder b;
    b.fold = a.case_equal;
    int i = 0;
    for (const auto& entry : a.seq_main) {
        ++i;
        // Positions start at 33, which keeps them apart from the 1 of ignored elements and the 2
        // of break elements.
        if (int err = b.add_entry(entry, i + 32, 0, equiv_char)) return err;
    }
    int j = 0;
    for (const auto& entry : a.seq_secondary) {
        ++j;
        // Skipped after j has moved on, so "()" holds a place: in "a () b" the b still gets 35.
        if (entry == "()") continue;
        if (int err = b.add_entry(entry, 0, j + 32, equiv_char)) return err;
    }
    for (const auto& entry : a.seq_ignore) {
        // Ignored and break entries are added whole, without splitting at the equivalence
        // character.
        if (int err = b.add(entry, 1, 0)) return err;
    }
    for (const auto& entry : a.seq_break) {
        if (int err = b.add(entry, 2, 0)) return err;
    }
    // Tested last, so a duplicate is reported ahead of an element that is too long. 63 characters
    // pass, 64 do not.
    if (b.longest >= static_cast<size_t>(max_element_length)) return seq_too_long;
    return seq_ok;
}

void report_sequence_error(int error) {
    switch (error) {
    case seq_duplicate:
        say("\n    ***Duplicate collating sequence element.***\n\n");
        break;
    case seq_too_many:
        say("\n    ***Too many sequence elements.***\n\n");
        break;
    case seq_no_memory:
        say("\n    ***Overflow memory building collating sequence.***\n\n");
        break;
    case seq_no_main:
        say("\n    ***Main collating sequence required.***\n\n");
        break;
    case seq_too_long:
        say("    Collating sequence elements must have less than %d characters.\n",
            max_element_length);
        break;
    default:
        break;
    }
}

} // namespace ansq
