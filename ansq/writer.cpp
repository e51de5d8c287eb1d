/*
 * Turns a set of answers into the text of an answer file, a run of backslash fields built in
 * memory and returned as one string. answer_file_text goes through the answers in a fixed order
 * and sends each piece through one Text object, which tracks the column so that long lists can be
 * folded. Short tags such as \b, \e and \h recur under different headings, so a subfield has to
 * follow the heading it belongs to. Many parts are left out when they are empty, while \inp, \out
 * and \wlis are written for every set.
 */
#include "ansq/writer.h"

#include "ansq/ask.h"

namespace ansq {

std::string bare_marker(const std::string& marker) {
    if (!marker.empty() && marker[0] == '\\') return marker.substr(1);
    return marker;
}

namespace {

// Lines past this column are continued on a new line that begins with three blanks.
constexpr size_t last_column = 78;

class Text {
public:
    std::string out;

    // Text has to be added through here, since column_ is right just while it follows out. After
    // "\n   " the line end is at 0 of 4 characters, so the column becomes 4 - 0 - 1 = 3.
    void put(const std::string& s) {
        out += s;
        size_t nl = s.rfind('\n');
        column_ = nl == std::string::npos ? column_ + s.size() : s.size() - nl - 1;
    }
    void line(const std::string& s) { put(s + "\n"); }

    // The tag, then each item followed by a blank, then a line end; nothing when empty.
    void list(const std::string& tag, const List& items, bool markers = false) {
        if (items.empty()) return;
        put(tag);
        bool has_item = false;
        for (const auto& item : items) {
            std::string text = markers ? bare_marker(item) : item;
            // The blank after the item is not counted: at column 75 a three-letter item reaches 78
            // and stays, while a four-letter one is folded. The first item after the tag is not
            // folded, so an overlong one goes out whole.
            if (has_item && column_ + text.size() > last_column) {
                put("\n   ");
                has_item = false;
            }
            put(text + " ");
            has_item = true;
        }
        put("\n");
    }

private:
    size_t column_ = 0;
};

// A reference marker of \inp: kind and marker, or kind + 3 and a character code.
std::string inp_item(int kind, const std::string& marker) {
    // The marker \c of kind 2 gives "2 c". A line end of kind 3 gives "6 10", and an empty slot of
    // kind 3 gives "6 0".
    if (!marker.empty() && marker[0] == '\\')
        return fmt("%d %s", kind, bare_marker(marker).c_str());
    int code = marker.empty() ? 0 : static_cast<unsigned char>(marker[0]);
    return fmt("%d %d", kind + 3, code);
}

void write_output(Text& t, const Output& o) {
    t.line(fmt("\\out %d %s %s %s %s %d %d %d %d %d", o.std_format ? 1 : 0, o.file.c_str(),
               bare_marker(o.word_marker).c_str(), bare_marker(o.freq_marker).c_str(),
               bare_marker(o.ref_marker).c_str(), o.line_length, o.columns, o.page_length,
               o.spacing, o.sheet_fed ? 1 : 0));
    if (!o.header) return;
    // A header line that began with a backslash would read as a field: it gets a blank.
    std::string h = "\\h ";
    // Starts false because the first character follows the tag on the same line. The header must
    // bring its own last line end, as put adds none.
    bool line_start = false;
    for (char c : *o.header) {
        if (line_start && c == '\\') h += ' ';
        h += c;
        line_start = c == '\n';
    }
    t.put(h);
}

// The id: its lines as typed, a continuation line that begins with a visible character
// getting one blank in front.
void write_id(Text& t, const std::string& id) {
    std::string out = "\\id ";
    bool line_start = false;
    for (char c : id) {
        // Lines that are empty or begin with a blank stay as typed. The cast makes characters
        // above 127 count as visible where char is signed.
        if (line_start && static_cast<unsigned char>(c) > ' ') out += ' ';
        out += c;
        line_start = c == '\n';
    }
    t.put(out);
}

} // namespace

std::string answer_file_text(const Answers& a) {
    Text t;
    if (a.id) write_id(t, *a.id);
    // The main sequence governs the whole group: without it neither the flags nor the other three
    // lists are written.
    if (!a.seq_main.empty()) {
        std::string cseq = fmt("\\cseq %d %d", a.case_equal ? 1 : 0, a.from_right ? 1 : 0);
        if (a.equiv_char != '=') cseq += fmt(" %c", a.equiv_char);
        t.line(cseq);
        t.list("\\m ", a.seq_main);
        t.list("\\s ", a.seq_secondary);
        t.list("\\i ", a.seq_ignore);
        t.list("\\b ", a.seq_break);
    }
    const std::array<char, 6> matc_default = {'#', '*', '|', '@', ']', '>'};
    if (a.match_chars != matc_default) {
        const auto& m = a.match_chars;
        t.line(fmt("\\matc %c %c %c %c %c %c", m[0], m[1], m[2], m[3], m[4], m[5]));
    }
    for (int c = 0; c < 26; ++c) {
        if (a.classes[c].empty()) continue;
        t.line(fmt("\\clas %c", 'a' + c));
        t.list("\\e ", a.classes[c]);
    }
    t.list("\\iseg ", a.segments);
    if (!a.wsel_words.empty() || !a.wsel_low.empty() || !a.wsel_high.empty()) {
        t.line(fmt("\\wsel %d", a.wsel_include));
        if (!a.wsel_low.empty()) t.line("\\l " + a.wsel_low);
        if (!a.wsel_high.empty()) t.line("\\h " + a.wsel_high);
        t.list("\\w ", a.wsel_words);
    }
    // The reversal program changes \d and \w round when the file names no changes: an empty
    // list is written as such, so that it means none.
    if (!a.marker_changes.empty() || a.program == Program::reversal) {
        std::string s = "\\mcng ";
        // The markers are stored flat, two for each change. Testing i + 1 drops a last one without
        // a partner: five entries give two pairs.
        for (size_t i = 0; i + 1 < a.marker_changes.size(); i += 2) {
            s +=
                bare_marker(a.marker_changes[i]) + " " + bare_marker(a.marker_changes[i + 1]) + " ";
        }
        t.line(s);
    }
    if (!a.fsel_fields.empty()) {
        t.line(fmt("\\fsel %d", a.fsel_number == 0 ? 0 : 1));
        t.list("\\f ", a.fsel_fields, true);
    }
    t.list("\\ford ", a.field_order, true);
    if (!a.formatting.empty()) {
        t.line(fmt("\\ffrm %c", a.ffrm_code));
        for (const auto& f : a.formatting) {
            t.line(fmt("\\f %s %d %d %d", bare_marker(f.marker).c_str(), f.left, f.right, f.cont));
            if (!f.before.empty()) t.line("\\b " + f.before);
            if (!f.after.empty()) t.line("\\e " + f.after);
        }
    }
    if (!a.range_low.empty() || !a.range_high.empty() || !a.criteria.empty()) {
        t.line("\\rsel");
        if (!a.range_low.empty()) t.line("\\l " + a.range_low);
        if (!a.range_high.empty()) t.line("\\h " + a.range_high);
        for (const auto& c : a.criteria) {
            std::string s = fmt("\\s %d ", c.flags);
            if (!(c.flags & crit_anywhere)) s += bare_marker(c.marker) + " ";
            s += c.text;
            t.line(s);
        }
    }
    t.list("\\rkey ", a.record_keys, true);
    t.line(fmt("\\inp %d %s %s %s", a.max_record, inp_item(a.kinds[0], a.markers[0]).c_str(),
               inp_item(a.kinds[1], a.markers[1]).c_str(),
               inp_item(a.kinds[2], a.markers[2]).c_str()));
    write_output(t, a.out1);
    if (a.out2) write_output(t, *a.out2);
    if (!a.font_file.empty()) t.line("\\fnt " + a.font_file);
    // Both names are needed for this line, and temp2 is written ahead of temp1.
    if (!a.temp1.empty() && !a.temp2.empty())
        t.line(fmt("\\tidx %d %s %s", a.references, a.temp2.c_str(), a.temp1.c_str()));
    t.line(fmt("\\wlis %d", a.wlis));
    if (a.conc_present) t.line(fmt("\\conc %d %d", a.conc_partial, a.conc_segment));
    if (a.wprt_present) {
        const auto& f = a.wprt_flags;
        t.line(fmt("\\wprt _ %d %d %d %d", f[0], f[1], f[2], f[3]));
    }
    // The mask writes the character as a code from 0 to 255, so a value held as -23 comes out as
    // 233.
    if (a.sort_present)
        t.line(fmt("\\sort %d %d %d", a.sort_flag, a.sort_begin & 0xff, a.sort_blank));
    if (a.program == Program::reversal) {
        t.line(fmt("\\drev %s %d", bare_marker(a.drev_marker).c_str(), a.drev_divider & 0xff));
        t.list("\\b ", a.drev_before, true);
        t.list("\\a ", a.drev_after, true);
    }
    return t.out;
}

} // namespace ansq
