#include "orva/ans_write.h"

#include "orva/alerts.h"
#include "orva/app_state.h"
#include "orva/internal/answer_file.h"
#include "orva/internal/field_reader.h"
#include "platform/dos/overwrite.h"
#include "platform/dos/streams.h"

#include <cctype>

using namespace orva_internal;

namespace {

constexpr int kCannotCreateAlert = 140;
constexpr int kCannotCreateError = 1020;

// Lines stay within 80 columns.
constexpr std::size_t kLineWidth = 80;

// A marker as written: "\XXXX" for an empty marker or a lone backslash, a backslash added
// when it lacks one.
std::string marker_text(const std::string& marker) {
    if (marker.empty() || marker == "\\") return "\\XXXX";
    if (marker[0] != '\\') return "\\" + marker;
    return marker;
}

// A marker of a fixed member: the backslash added counts within its 63 characters, so that
// it reads back whole.
std::string fixed_marker_text(const std::string& marker) {
    return marker_text(marker).substr(0, kMarkerLimit);
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A text written on one line: its line breaks become blanks.
std::string one_line(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

class AnswerText {
public:
    std::string out;

    void line(std::string_view text) {
        out += text;
        out += '\n';
    }
    void number(int n) { out += ' ' + std::to_string(n); }
    void flag(bool f) { out += f ? " 1" : " 0"; }

    // `tag` (ending in its blank), then the elements separated by one blank; an element that
    // would reach column 80 begins a continuation line that starts with one blank.
    void list(std::string_view tag, const WordList& items, bool markers) {
        out += tag;
        std::size_t column = tag.size();
        bool first = true;
        for (const std::string& item : items) {
            std::string text = markers ? marker_text(item) : item;
            if (!first && column + 1 + text.size() > kLineWidth) {
                out += "\n ";
                column = 1;
            } else if (!first) {
                out += ' ';
                ++column;
            }
            out += text;
            column += text.size();
            first = false;
        }
        out += '\n';
    }
    // A list sub-field or field, written only when it has elements.
    void list_if_any(std::string_view tag, const WordList& items, bool markers) {
        if (!items.empty()) list(tag, items, markers);
    }

    // The \id text after `start` columns. A long text is broken at its last blank within the
    // line; the break blank gives way to the line end and the one blank that begins the
    // continuation line, which the reader turns back into that blank. A word longer than a
    // line is not broken (that would put a blank into it).
    void wrapped(std::string_view text, std::size_t start) {
        std::size_t width = kLineWidth - start;
        while (text.size() > width) {
            std::size_t cut = text.rfind(' ', width);
            if (cut == std::string_view::npos || cut == 0) cut = text.find(' ', width + 1);
            if (cut == std::string_view::npos) break;
            out += text.substr(0, cut);
            out += "\n ";
            text.remove_prefix(cut + 1);
            width = kLineWidth - 1;
        }
        out += text;
        out += '\n';
    }
};

// The fields written for each program type: a bit per type 1 to 5.
constexpr unsigned type_bits(std::initializer_list<int> types) {
    unsigned bits = 0;
    for (int t : types)
        bits |= 1u << t;
    return bits;
}
constexpr unsigned kAllTypes = type_bits({0, 1, 2, 3, 4, 5});

void write_output(AnswerText& t, const OutputDesc& o) {
    std::string file = o.file;
    if (equals_ignoring_case(file, "PRN:") || equals_ignoring_case(file, "CON:")) file.pop_back();
    t.out += "\\out";
    t.flag(o.std_format);
    t.out += ' ' + file + ' ' + fixed_marker_text(o.word_marker) + ' ' +
             fixed_marker_text(o.count_marker) + ' ' + fixed_marker_text(o.ref_marker);
    for (int n : {o.width, o.columns, o.page_length, o.blank_lines})
        t.number(n);
    t.flag(o.sheet_pause);
    t.out += '\n';
    if (o.header.empty()) return;
    // A header line that began with a backslash would read as a field: it gets a blank.
    t.out += "\\h ";
    for (std::size_t i = 0; i < o.header.size(); ++i) {
        if (i > 0 && o.header[i - 1] == '\n' && o.header[i] == '\\') t.out += ' ';
        t.out += o.header[i];
    }
    t.out += '\n';
}

// A range line of \rsel or \wsel: "\l " and the bound (nothing when it is not set).
void write_bound(AnswerText& t, std::string_view tag, const std::string& bound) {
    t.out += tag;
    t.line(one_line(bound));
}

} // namespace

std::string answer_text(const Document& doc, bool write_all) {
    AnswerText t;
    auto wanted = [&](unsigned types) {
        return write_all || (types & (1u << doc.program_type)) != 0;
    };

    // \id, with the program type in front of the text.
    if (wanted(kAllTypes)) {
        std::string start = "\\id ";
        if (doc.program_type >= 1 && doc.program_type <= 5)
            start += "&&" + std::to_string(doc.program_type) + "&&";
        t.out += start;
        t.wrapped(one_line(doc.id_text), start.size());
    }
    if (wanted(type_bits({2, 4}))) {
        for (const CharClass& c : doc.classes) {
            if (c.letter == '\0') break;
            t.line(std::string("\\clas ") + c.letter);
            t.line("\\e " + one_line(c.members));
        }
    }
    if (wanted(type_bits({2}))) {
        t.out += "\\conc";
        t.number(1 - doc.conc_option);
        t.number(doc.conc_column - 16);
        t.out += '\n';
    }
    if (wanted(kAllTypes)) {
        t.out += "\\cseq";
        t.flag(doc.cseq_case_equal);
        t.flag(doc.cseq_right_to_left);
        if (doc.cseq_equiv_char != '=') t.out += std::string(" ") + doc.cseq_equiv_char;
        t.out += '\n';
        t.list_if_any("\\m ", doc.cseq_main, false);
        t.list_if_any("\\s ", doc.cseq_secondary, false);
        t.list_if_any("\\i ", doc.cseq_ignore, false);
        t.list_if_any("\\b ", doc.cseq_break, false);
    }
    if (wanted(type_bits({5}))) {
        // Only whole pairs: KIVO would take the first word of the next line as the partner of
        // one left over.
        WordList pairs = doc.marker_changes;
        if (pairs.size() % 2 != 0) pairs.pop_back();
        t.list("\\mcng ", pairs, true);
        t.out += "\\drev " + fixed_marker_text(doc.drev_marker);
        t.number(doc.drev_divider);
        t.out += '\n';
        t.list_if_any("\\b ", doc.drev_before, true);
        t.list_if_any("\\a ", doc.drev_after, true);
    }
    if (wanted(type_bits({1})) && doc.ffrm_on && !doc.ffrm_records.empty()) {
        t.line(std::string("\\ffrm ") + doc.ffrm_code_char);
        for (const FormatRecord& f : doc.ffrm_records) {
            t.out += "\\f " + fixed_marker_text(f.marker);
            for (int n : {f.left, f.right, f.cont})
                t.number(n);
            t.out += '\n';
            if (!f.before.empty()) t.line("\\b " + one_line(f.before));
            if (!f.after.empty()) t.line("\\e " + one_line(f.after));
        }
    }
    if (wanted(kAllTypes) && doc.font_file) t.line("\\fnt " + *doc.font_file);
    if (wanted(type_bits({1, 5})) && doc.field_order_set)
        t.list_if_any("\\ford ", doc.field_order, true);
    if (wanted(kAllTypes) && !doc.fsel_all && !doc.fsel_fields.empty()) {
        t.out += "\\fsel";
        t.number(doc.fsel_include);
        t.out += '\n';
        t.list("\\f ", doc.fsel_fields, true);
    }
    if (wanted(kAllTypes)) {
        t.out += "\\inp";
        t.number(doc.max_key_size);
        for (const InputLevel& level : doc.input_levels) {
            t.number(level.kind);
            // A marker given by its character code gets no backslash.
            if (is_code_kind(level.kind))
                t.out += ' ' + (level.marker.empty() ? std::string("0") : level.marker);
            else
                t.out += ' ' + fixed_marker_text(level.marker);
        }
        t.out += '\n';
    }
    if (wanted(kAllTypes) && doc.input_mode == 3) t.list("\\ifil ", doc.input_files, false);
    if (wanted(type_bits({2, 4})) && doc.segments_on)
        t.list_if_any("\\iseg ", doc.word_segments, false);
    if (wanted(type_bits({2, 4}))) {
        t.out += "\\matc";
        for (char c : doc.match_chars)
            t.out += std::string(" ") + c;
        t.out += '\n';
    }
    if (wanted(kAllTypes)) {
        write_output(t, doc.outputs[0]);
        if (doc.second_output_on) write_output(t, doc.outputs[1]);
    }
    if (wanted(type_bits({1, 5}))) t.list_if_any("\\rkey ", doc.record_keys, true);
    if (wanted(type_bits({1, 5})) && !doc.rsel_all) {
        t.line("\\rsel");
        if (!doc.rsel_low.empty() || !doc.rsel_high.empty()) {
            write_bound(t, "\\l ", doc.rsel_low);
            write_bound(t, "\\h ", doc.rsel_high);
        }
        for (const SelectionTest& test : doc.rsel_tests) {
            t.out += "\\s";
            t.number(test.code);
            if (!(test.code & 4)) t.out += ' ' + fixed_marker_text(test.marker);
            t.line(' ' + one_line(test.text));
        }
    }
    if (wanted(type_bits({1, 5}))) {
        int start = doc.sort_start;
        if (is_code_kind(doc.input_levels[0].kind) && start > 0) --start;
        t.out += "\\sort";
        t.number(doc.sort_flag);
        t.number(start);
        t.number(doc.sort_blank_lines);
        t.out += '\n';
    }
    if (wanted(type_bits({1, 3}))) {
        t.out += "\\tidx";
        t.number(doc.tidx_refs);
        t.line(' ' + doc.temp_file_1 + ' ' + doc.temp_file_2);
    }
    if (wanted(type_bits({2, 3}))) {
        t.out += "\\wlis";
        t.number(doc.wlis_flag);
        t.out += '\n';
    }
    if (wanted(type_bits({4}))) {
        t.out += std::string("\\wprt ") + doc.wprt_char;
        for (int f : doc.wprt_flags)
            t.number(f);
        t.out += '\n';
    }
    if (wanted(type_bits({2, 3})) && !doc.wsel_all) {
        t.out += "\\wsel";
        t.number(doc.wsel_include);
        t.out += '\n';
        if (doc.wsel_range_set && (!doc.wsel_low.empty() || !doc.wsel_high.empty())) {
            write_bound(t, "\\l ", doc.wsel_low);
            write_bound(t, "\\h ", doc.wsel_high);
        }
        t.list_if_any("\\w ", doc.wsel_words, false);
    }
    return t.out;
}

bool ans_write(Document& doc, std::string_view name, bool write_all) {
    std::string file = answer_file_name(name);
    auto cannot_create = [&] {
        show_alert(kCannotCreateAlert, kCannotCreateError, shown_name(file));
        return false;
    };
    dos::Overwrite out;
    if (out.open(file, "w") != 0) return cannot_create();
    apply_width_rule(doc);
    // Lists still held by a program window go into the document first; when that fails
    // nothing is written.
    const WindowCopies& copies = window_copies();
    if (doc.kivo_window_newer && copies.kivo_lists && !copies.kivo_lists(doc)) {
        out.discard();
        return false;
    }
    if (doc.segments_newer && copies.segments && !copies.segments(doc)) {
        out.discard();
        return false;
    }
    doc.max_key_size = 2048;
    std::string text = answer_text(doc, write_all);
    if (dos::fputs(text, out.stream()) == dos::kEof || out.commit() != 0) return cannot_create();
    if (!write_all) doc.doc_changed = false;
    return !app_failed();
}
