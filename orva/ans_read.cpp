/*
 * Reads an answer file into a Document. ans_read takes one field at a time from a Reader, looks
 * its name up in kFields and gives the rest of the line to the handler found, which stores what it
 * parses. Handlers with sub-field lines read on from the same Reader and push back a line that
 * starts another field, so that the main loop gets it next. Bad input raises an alert and reading
 * goes on; it stops early only when app_failed() turns true. Adjustments that depend on several
 * fields wait until the whole file is read.
 */
#include "orva/ans_read.h"

#include "orva/alerts.h"
#include "orva/app_state.h"
#include "orva/internal/answer_file.h"
#include "orva/internal/entry_text.h"
#include "orva/internal/field_reader.h"
#include "platform/dos/streams.h"

#include <algorithm>
#include <cctype>

using namespace orva_internal;

namespace {

// Alert entries (rectangle; the template follows) and the application errors when an alert
// cannot be shown.
constexpr int kCannotOpenAlert = 132;
constexpr int kUnknownFieldAlert = 134;
constexpr int kMissingSubFieldAlert = 136;
constexpr int kBadValueAlert = 138;
constexpr int kCannotOpenError = 1012;
constexpr int kUnknownFieldError = 1014;
constexpr int kMissingSubFieldError = 1016;
constexpr int kBadValueError = 1018;

// The texts shown at the end of the file in place of the missing sub-field.
constexpr int kNoClassMembers = 142;
constexpr int kNoFormatRecords = 143;
constexpr int kNoFieldList = 144;

// An alert shows at most this much of a field, and of the element at fault.
constexpr std::size_t kShownField = 240;
constexpr std::size_t kShownElement = 31;

// A longer field is cut to 240 characters and marked with three dots, so the alert text is at most
// 243 long.
std::string shown_field(std::string_view field) {
    if (field.size() <= kShownField) return std::string(field);
    return std::string(field.substr(0, kShownField)) + "...";
}

// Clamps instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t to16(int value) {
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

// Joins the document being filled to the source of its lines, and keeps the counts that must
// outlast a single handler call.
class Reader {
public:
    Reader(Document& doc, dos::Stream* in) : doc_(doc), fields_(in) {}

    Document& doc() { return doc_; }

    // The next field (or sub-field line) as a string of its own.
    bool next(std::string& line, bool keep_breaks = false) {
        if (!fields_.read(keep_breaks)) return false;
        // The text is copied, so a handler's line does not depend on the field reader's buffer.
        line.assign(fields_.text());
        return true;
    }
    void push_back() { fields_.push_back(); }

    void bad_value(std::string_view line, std::string_view element) {
        show_alert(kBadValueAlert, kBadValueError, shown_field(line),
                   element.substr(0, kShownElement));
    }
    void unknown_field(std::string_view line) {
        show_alert(kUnknownFieldAlert, kUnknownFieldError, shown_field(line));
    }
    void missing_sub_field(std::string_view line) {
        show_alert(kMissingSubFieldAlert, kMissingSubFieldError, shown_field(line));
    }
    void missing_at_end(int entry) {
        show_alert(kMissingSubFieldAlert, kMissingSubFieldError, entry_text(entry));
    }

    // A flag: 0 or 1, else the bad-value alert and none.
    std::optional<bool> flag(ValueCursor& v, std::string_view line) {
        std::string_view element;
        std::optional<int> n = v.number(&element);
        // No number gives none without an alert from here, so callers with an optional flag simply
        // keep the value held.
        if (!n) return std::nullopt;
        if (*n != 0 && *n != 1) {
            bad_value(line, element);
            return std::nullopt;
        }
        return *n == 1;
    }

    // The next line of a block of sub-fields: its letter when it is one of `letters`. A line
    // of another letter, or one that does not begin with a backslash, gives the bad-value
    // alert; any other field is handed back to the main loop. Both end the block (0).
    char block_line(std::string_view letters, std::string& line) {
        if (!next(line)) return 0;
        char letter = sub_field_letter(line);
        if (letter && letters.find(letter) != std::string_view::npos) return letter;
        // A line reported here is used up; only a line with a backslash and no sub-field letter
        // goes back. The alert shows the first two characters as the element at fault.
        if (letter || line.empty() || line[0] != '\\') {
            bad_value(line, line.substr(0, 2));
            return 0;
        }
        push_back();
        return 0;
    }

    // Counts the \out fields accepted so far; a field rejected for its first number is not counted
    // and takes no slot.
    int outputs_read = 0;
    // Set once a class of this file is stored, so that later classes are added instead of
    // replacing it.
    bool classes_read = false;

private:
    Document& doc_;
    FieldReader fields_;
};

// The value of a sub-field line: what follows its letter.
std::string_view sub_value(std::string_view line) {
    // The line must have at least two characters, or substr throws; callers check the letter
    // first.
    return line.substr(2);
}

// An empty value leaves the type and text held. "&&3&&Words" sets program_type to 3 and id_text to
// "Words"; without such a prefix the whole text is the id and the type stays.
void read_id(Reader& r, std::string_view value, std::string_view) {
    ValueCursor v(value);
    v.skip_blank();
    std::string_view text = value.substr(v.position());
    if (text.empty()) return;
    // The length test comes first because text[2] and the closing "&&" at 3 and 4 need five
    // characters.
    if (text.size() > 4 && text.substr(0, 2) == "&&" && text[2] >= '1' && text[2] <= '5' &&
        text.substr(3, 2) == "&&") {
        r.doc().program_type = static_cast<int16_t>(text[2] - '0');
        text.remove_prefix(5);
    }
    r.doc().id_text = std::string(text);
}

// A class takes two lines, the letter here and its members on the \e line after it. Nothing is
// stored, and the old classes stay, unless both are there.
void read_clas(Reader& r, std::string_view value, std::string_view) {
    ValueCursor v(value);
    CharClass cls;
    cls.letter = v.character().value_or('\0');
    std::string line;
    if (!r.next(line)) {
        r.missing_at_end(kNoClassMembers);
        return;
    }
    // The letter is accepted in either case. A line that fails the test goes back, as it may be
    // the next field.
    if (line.size() < 2 || line[0] != '\\' ||
        std::tolower(static_cast<unsigned char>(line[1])) != 'e') {
        r.missing_sub_field(line);
        r.push_back();
        return;
    }
    cls.members = ValueCursor(sub_value(line)).rest();
    Document& doc = r.doc();
    // The first complete class drops the classes the document held before, so the file's list
    // replaces them.
    if (!r.classes_read) doc.classes.clear();
    r.classes_read = true;
    doc.classes.push_back(std::move(cls));
}

void read_conc(Reader& r, std::string_view value, std::string_view field) {
    ValueCursor v(value);
    Document& doc = r.doc();
    // The option is held the other way round from the file: 1 is stored as 0, and 0 as 1.
    if (std::optional<bool> a = r.flag(v, field)) doc.conc_option = *a ? 0 : 1;
    std::string_view element;
    std::optional<int> b = v.number(&element);
    if (!b) return;
    // The column is held 16 higher than written, so 4 becomes 20; a negative one is reported and
    // the old column stays.
    if (*b < 0)
        r.bad_value(field, element);
    else
        doc.conc_column = to16(*b + 16);
}

void read_cseq(Reader& r, std::string_view value, std::string_view field) {
    ValueCursor v(value);
    Document& doc = r.doc();
    if (std::optional<bool> u = r.flag(v, field)) doc.cseq_case_equal = *u;
    // Must be noted before the flag is read, since reading moves the cursor to the end when the
    // flag is the last element.
    bool r_read = !v.at_end();
    if (std::optional<bool> rtl = r.flag(v, field)) doc.cseq_right_to_left = *rtl;
    std::size_t p = v.position();
    // The character is taken as it stands, right after one space, so it can itself be a space. The
    // length test makes sure that there is a character after that space.
    if (r_read && p + 1 < value.size() && value[p] == ' ') doc.cseq_equiv_char = value[p + 1];
    std::string line;
    for (;;) {
        // The m, s and i lines may come in any order, and a repeated one replaces the earlier; a b
        // line ends the block.
        char letter = r.block_line("msib", line);
        if (!letter) return;
        WordList list = ValueCursor(sub_value(line)).list();
        switch (letter) {
        case 'm':
            // An empty main sequence is never written; the one held stays.
            if (!list.empty()) doc.cseq_main = std::move(list);
            break;
        case 's':
            // Unlike the main sequence, an empty list here replaces the one held.
            doc.cseq_secondary = std::move(list);
            break;
        case 'i':
            doc.cseq_ignore = std::move(list);
            break;
        default:
            doc.cseq_break = std::move(list);
            return;
        }
    }
}

void read_mcng(Reader& r, std::string_view value, std::string_view field) {
    Document& doc = r.doc();
    WordList list = ValueCursor(value).list();
    // Changes come in pairs; one left over has no new marker and is not kept.
    if (list.size() % 2 != 0) {
        // Of three words the third is reported and the first two stay as a pair. The alert comes
        // before pop_back, which destroys the string it shows.
        r.bad_value(field, list.back());
        list.pop_back();
    }
    // An empty field therefore clears the changes held.
    doc.marker_changes = std::move(list);
    doc.kivo_window_newer = false;
}

void read_drev(Reader& r, std::string_view value, std::string_view) {
    ValueCursor v(value);
    Document& doc = r.doc();
    if (std::optional<std::string> m = v.word(kMarkerLimit)) doc.drev_marker = *m;
    // A number outside 0 to 255 becomes 0 without an alert, so 300 gives 0; no number at all
    // leaves the divider held.
    if (std::optional<int> n = v.number()) doc.drev_divider = to16(*n >= 0 && *n <= 255 ? *n : 0);
    doc.kivo_window_newer = false;
    std::string line;
    for (;;) {
        // A b line may be repeated, the last one counting, but an a line ends the block.
        char letter = r.block_line("ba", line);
        if (!letter) return;
        WordList list = ValueCursor(sub_value(line)).list();
        if (letter == 'b') {
            doc.drev_before = std::move(list);
        } else {
            doc.drev_after = std::move(list);
            return;
        }
    }
}

// One \f record: marker, left, right and continuation margins, each checked.
FormatRecord format_record(Reader& r, std::string_view line) {
    FormatRecord rec;
    ValueCursor v(sub_value(line));
    if (std::optional<std::string> m = v.word(kMarkerLimit)) rec.marker = *m;
    std::string_view element;
    if (std::optional<int> l = v.number(&element)) {
        // A negative margin is reported and then held as 0, so the record itself is still kept.
        if (*l < 0) r.bad_value(line, element);
        rec.left = to16(std::max(*l, 0));
    }
    if (std::optional<int> right = v.number(&element)) {
        // 0 is the line length.
        if (*right < 0) r.bad_value(line, element);
        // A negative right margin is reported and becomes 80, while 0 is stored unchanged.
        rec.right = to16(*right < 0 ? 80 : *right);
    }
    if (std::optional<int> k = v.number(&element)) {
        if (*k < 0) r.bad_value(line, element);
        rec.cont = to16(std::max(*k, 0));
    }
    // Left and continuation margins must lie below the right one: with right 60, a left of 70
    // becomes 59. A right margin of 0 names no column to compare with, so it is left out.
    if (rec.right > 0) {
        rec.left = std::min<int16_t>(rec.left, rec.right - 1);
        rec.cont = std::min<int16_t>(rec.cont, rec.right - 1);
    }
    return rec;
}

// Reads one or more \f records, each with optional \b and \e lines. The document changes only when
// the first record is complete, so a field without records leaves the old format as it was.
void read_ffrm(Reader& r, std::string_view value, std::string_view) {
    Document& doc = r.doc();
    std::optional<char> code = ValueCursor(value).character();
    bool first = true;
    std::string line;
    for (;;) {
        if (!r.next(line)) {
            if (first) r.missing_at_end(kNoFormatRecords);
            return;
        }
        if (sub_field_letter(line) != 'f') {
            // Once a record has been read, another kind of line is just the end of the list and
            // needs no alert.
            if (first) r.missing_sub_field(line);
            r.push_back();
            return;
        }
        FormatRecord rec = format_record(r, line);
        bool more = true;
        // An \e line ends the record. Any other line but \b is pushed back for the outer loop,
        // which decides whether it is a further \f record. At the end of the file the record in
        // hand is still stored.
        while (more && r.next(line)) {
            char letter = sub_field_letter(line);
            if (letter == 'b') {
                rec.before = ValueCursor(sub_value(line)).rest();
            } else if (letter == 'e') {
                rec.after = ValueCursor(sub_value(line)).rest();
                more = false;
            } else {
                r.push_back();
                more = false;
            }
        }
        // The code character is stored here and not where it is parsed, so that it changes
        // together with the records.
        if (first) {
            doc.ffrm_records.clear();
            doc.ffrm_on = true;
            if (code) doc.ffrm_code_char = *code;
            first = false;
        }
        doc.ffrm_records.push_back(std::move(rec));
    }
}

void read_fnt(Reader& r, std::string_view value, std::string_view) {
    // A field without a name clears the font file held.
    r.doc().font_file = ValueCursor(value).word().value_or("");
}

void read_ford(Reader& r, std::string_view value, std::string_view) {
    // An empty list is stored too, and the order still counts as set.
    r.doc().field_order = ValueCursor(value).list();
    r.doc().field_order_set = true;
}

void read_fsel(Reader& r, std::string_view value, std::string_view field) {
    Document& doc = r.doc();
    ValueCursor v(value);
    // Tells a flag left out, which is allowed and keeps fsel_include, from one that is there but
    // cannot be used.
    bool had_value = !v.at_end();
    std::optional<bool> include = r.flag(v, field);
    bool bad = had_value && !include;
    std::string line;
    if (!r.next(line)) {
        if (!bad) r.missing_at_end(kNoFieldList);
        return;
    }
    if (sub_field_letter(line) != 'f') {
        // After a bad flag a missing list gets no alert of its own.
        if (!bad) r.missing_sub_field(line);
        r.push_back();
        return;
    }
    // A bad flag stores nothing; its list goes with it.
    if (bad) return;
    doc.fsel_fields = ValueCursor(sub_value(line)).list();
    doc.fsel_all = false;
    if (include) doc.fsel_include = *include ? 1 : 0;
}

void read_ifil(Reader& r, std::string_view value, std::string_view) {
    r.doc().input_files = ValueCursor(value).list();
    r.doc().input_mode = 3;
}

// Values are positional: the key size, then a kind and a marker for each level. Those left out
// keep what the document held.
void read_inp(Reader& r, std::string_view value, std::string_view) {
    Document& doc = r.doc();
    ValueCursor v(value);
    if (std::optional<int> k = v.number()) doc.max_key_size = to16(*k);
    for (InputLevel& level : doc.input_levels) {
        if (std::optional<int> kind = v.number()) level.kind = to16(*kind);
        if (std::optional<std::string> m = v.word(kMarkerLimit)) level.marker = *m;
    }
    // The kind is worked out from the levels as they now stand, including parts this field left
    // out. A code kind in the first level wins; the \id, \c, \v levels with kinds 1, 2, 2 give 2,
    // and the rest give 1.
    const auto& l = doc.input_levels;
    if (is_code_kind(l[0].kind))
        doc.input_kind = 3;
    else if (l[0].kind == 1 && l[1].kind == 2 && l[2].kind == 2 && l[0].marker == "\\id" &&
             l[1].marker == "\\c" && l[2].marker == "\\v")
        doc.input_kind = 2;
    else
        doc.input_kind = 1;
}

void read_iseg(Reader& r, std::string_view value, std::string_view) {
    // An empty list still turns the segments on.
    r.doc().word_segments = ValueCursor(value).list();
    r.doc().segments_on = true;
}

void read_matc(Reader& r, std::string_view value, std::string_view) {
    ValueCursor v(value);
    // A short field changes only the leading characters; the rest keep their values.
    for (char& c : r.doc().match_chars) {
        std::optional<char> next = v.character();
        if (!next) return;
        c = *next;
    }
}

// The field after an \out: a header when it is an "\h " line (read with its line breaks),
// else handed back to the main loop.
void read_header(Reader& r, std::string* header) {
    std::string line;
    if (!r.next(line, true)) return;
    if (line.size() >= 3 && line[0] == '\\' && (line[1] == 'h' || line[1] == 'H') &&
        line[2] == ' ') {
        // Three characters, the marker and its space, are dropped: "\h Page" gives "Page". With a
        // null header the line is read and thrown away.
        if (header) *header = line.substr(3);
    } else {
        r.push_back();
    }
}

void read_out(Reader& r, std::string_view value, std::string_view field) {
    Document& doc = r.doc();
    ValueCursor v(value);
    std::string_view element;
    // Read as a number and not through flag(), because a missing value lets the field go on while
    // a wrong one rejects all of it.
    std::optional<int> s = v.number(&element);
    if (s && *s != 0 && *s != 1) {
        // The rest of the field is not read; a header of its own goes with it.
        r.bad_value(field, element);
        read_header(r, nullptr);
        return;
    }
    // The first \out fills slot 0; the second and later ones share slot 1, where the later values
    // overwrite the earlier. The count goes up only after the slot is chosen.
    OutputDesc& out = doc.outputs[r.outputs_read == 0 ? 0 : 1];
    doc.out_read = true;
    if (r.outputs_read > 0) doc.second_output_on = true;
    ++r.outputs_read;
    if (s) out.std_format = *s == 1;
    if (std::optional<std::string> f = v.word()) out.file = *f;
    for (std::string* m : {&out.word_marker, &out.count_marker, &out.ref_marker})
        if (std::optional<std::string> w = v.word(kMarkerLimit)) *m = *w;
    for (int16_t* n : {&out.width, &out.columns, &out.page_length, &out.blank_lines})
        if (std::optional<int> value_read = v.number()) *n = to16(*value_read);
    if (std::optional<bool> x = r.flag(v, field)) out.sheet_pause = *x;
    // Comes last, since the header is a line of its own after the field and reading it moves the
    // reader on.
    read_header(r, &out.header);
}

void read_rkey(Reader& r, std::string_view value, std::string_view) {
    // An empty key list is never written; the keys held stay.
    WordList keys = ValueCursor(value).list();
    if (!keys.empty()) r.doc().record_keys = std::move(keys);
}

// Starts a new selection: old tests go at once, while the low and high texts change only when an
// \l or \h line is read.
void read_rsel(Reader& r, std::string_view, std::string_view) {
    Document& doc = r.doc();
    doc.rsel_all = false;
    doc.rsel_tests.clear();
    std::string line;
    for (;;) {
        char letter = r.block_line("lhs", line);
        if (!letter) return;
        if (letter != 's') {
            // The range comes before the tests.
            if (!doc.rsel_tests.empty()) {
                // A range line after a test is reported, not stored, and ends the block.
                r.missing_sub_field(line);
                return;
            }
            (letter == 'l' ? doc.rsel_low : doc.rsel_high) = ValueCursor(sub_value(line)).rest();
            continue;
        }
        SelectionTest test;
        ValueCursor v(sub_value(line));
        std::string_view element;
        int code = v.number(&element).value_or(0);
        // After the alert the code is brought into 0 to 7 by its low three bits, so 9 becomes 1
        // and -1 becomes 7, and the test is kept. A missing code counts as 0.
        if (code < 0 || code > 7) {
            r.bad_value(line, element);
            code &= 7;
        }
        test.code = to16(code);
        // Codes 4 to 7 take no marker from the line; all that follows the code is the test's text.
        if (code & 4)
            test.marker = "ANY";
        else
            test.marker = v.word(kMarkerLimit).value_or("");
        test.text = v.rest();
        doc.rsel_tests.push_back(std::move(test));
    }
}

void read_sort(Reader& r, std::string_view value, std::string_view field) {
    Document& doc = r.doc();
    ValueCursor v(value);
    if (std::optional<bool> a = r.flag(v, field)) doc.sort_flag = *a ? 1 : 0;
    if (std::optional<int> n = v.number()) doc.sort_start = to16(*n);
    if (std::optional<int> b = v.number()) doc.sort_blank_lines = to16(*b);
    // The start is adjusted only at the end of ans_read, because it depends on the input levels
    // and \inp may come after \sort.
    doc.sort_start_read = true;
}

void read_tidx(Reader& r, std::string_view value, std::string_view field) {
    Document& doc = r.doc();
    ValueCursor v(value);
    std::string_view element;
    if (std::optional<int> n = v.number(&element)) {
        // Below -1 the whole field is given up, so the temporary file names after the number are
        // not read either.
        if (*n < -1) {
            r.bad_value(field, element);
            return;
        }
        // The number is kept as written beside the mode made from it: -1 is all, 0 none, and 5 the
        // first 5. The count is left alone for -1 and 0.
        doc.tidx_refs = to16(*n);
        if (*n == -1) {
            doc.ref_mode = ref_all;
        } else if (*n == 0) {
            doc.ref_mode = ref_none;
        } else {
            doc.ref_mode = ref_first;
            doc.ref_count = to16(*n);
        }
    }
    if (std::optional<std::string> t = v.word()) doc.temp_file_1 = *t;
    if (std::optional<std::string> t = v.word()) doc.temp_file_2 = *t;
}

void read_wlis(Reader& r, std::string_view value, std::string_view field) {
    ValueCursor v(value);
    if (std::optional<bool> f = r.flag(v, field)) r.doc().wlis_flag = *f ? 1 : 0;
}

void read_wprt(Reader& r, std::string_view value, std::string_view field) {
    Document& doc = r.doc();
    ValueCursor v(value);
    v.skip_blank();
    if (v.at_end()) return;
    std::size_t p = v.position();
    // The character must stand alone: for "ab 1" the element "ab" is reported and nothing is
    // stored. When no space follows, npos as the length takes the rest of the value.
    if (p + 1 < value.size() && value[p + 1] != ' ') {
        std::size_t end = value.find(' ', p);
        r.bad_value(field, value.substr(p, end == std::string_view::npos ? end : end - p));
        return;
    }
    doc.wprt_char = value[p];
    // Steps over the character by hand, so that the flags are read from behind it.
    v.set_position(p + 1);
    for (int16_t& f : doc.wprt_flags)
        if (std::optional<bool> flag = r.flag(v, field)) f = *flag ? 1 : 0;
}

void read_wsel(Reader& r, std::string_view value, std::string_view field) {
    Document& doc = r.doc();
    doc.wsel_all = false;
    // Cleared first, so that it ends up true only when this field has an \l or \h line of its own.
    doc.wsel_range_set = false;
    ValueCursor v(value);
    std::string_view element;
    if (std::optional<int> i = v.number(&element)) {
        // Unlike flag(), a wrong number is reported and still stored as 0, so 3 gives 0.
        if (*i != 0 && *i != 1) r.bad_value(field, element);
        doc.wsel_include = *i == 1 ? 1 : 0;
    }
    std::string line;
    for (;;) {
        char letter = r.block_line("lhw", line);
        if (!letter) return;
        if (letter == 'w') {
            // No letter ends this block; it runs until block_line returns 0.
            doc.wsel_words = ValueCursor(sub_value(line)).list();
        } else {
            (letter == 'l' ? doc.wsel_low : doc.wsel_high) = ValueCursor(sub_value(line)).rest();
            doc.wsel_range_set = true;
        }
    }
}

using Handler = void (*)(Reader& r, std::string_view value, std::string_view field);

// Ties a field name, written without its backslash, to the function that reads the field.
struct FieldEntry {
    const char* name;
    Handler handler;
};

constexpr FieldEntry kFields[] = {
    {"id", read_id},     {"clas", read_clas}, {"conc", read_conc}, {"cseq", read_cseq},
    {"mcng", read_mcng}, {"drev", read_drev}, {"ffrm", read_ffrm}, {"fnt", read_fnt},
    {"ford", read_ford}, {"fsel", read_fsel}, {"ifil", read_ifil}, {"inp", read_inp},
    {"iseg", read_iseg}, {"matc", read_matc}, {"out", read_out},   {"rkey", read_rkey},
    {"rsel", read_rsel}, {"sort", read_sort}, {"tidx", read_tidx}, {"wlis", read_wlis},
    {"wprt", read_wprt}, {"wsel", read_wsel},
};

// The comparison is exact and goes through the table in order; null means that the name is
// unknown.
Handler handler_for(std::string_view name) {
    for (const FieldEntry& f : kFields)
        if (name == f.name) return f.handler;
    return nullptr;
}

// True for an empty text as well, so the main loop looks at field[0] only when there is a
// character.
bool all_blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return is_blank(c); });
}

} // namespace

// Settings that the file does not mention mostly keep what doc held on entry, so the caller
// decides the starting values.
bool ans_read(Document& doc, std::string_view name) {
    std::string file = answer_file_name(name);
    dos::StreamPtr in(dos::fopen(file, "rt"));
    if (!in) {
        // A template that cannot be opened is no error: the document stays as it is.
        if (is_template_name(file)) return true;
        show_alert(kCannotOpenAlert, kCannotOpenError, shown_name(file));
        return false;
    }
    Reader r(doc, in.get());
    std::string field;
    // The failure test comes first, so no further field is read once an alert could not be shown.
    while (!app_failed() && r.next(field)) {
        // Blank lines before the first field say nothing.
        if (all_blank(field)) continue;
        if (field[0] != '\\') {
            r.bad_value(field, ValueCursor(field).word().value_or(""));
            continue;
        }
        std::string field_key = field_name(field);
        Handler handler = handler_for(field_key);
        if (!handler) {
            r.unknown_field(field);
            // Only this line is skipped; sub-field lines after it come through the loop as fields
            // of their own.
            continue;
        }
        // For "\sort 1 2" the name is "sort" and the value " 1 2". The value points into field, so
        // handlers must read further lines into a string of their own.
        std::string_view value = std::string_view(field).substr(1 + field_key.size());
        handler(r, value, field);
    }
    in.reset();
    // Set after the handlers have run; it is cleared even when reading stopped early.
    doc.doc_changed = false;
    apply_width_rule(doc);
    // A plain-text sort start is held one higher than the file has it.
    if (doc.sort_start_read) {
        // A start of 1 is held as 2. The largest value, 32767, stays, as one more would not fit in
        // 16 bits.
        if (is_code_kind(doc.input_levels[0].kind) && doc.sort_start < 32767) ++doc.sort_start;
        // Cleared so that a later read without \sort does not raise the start again.
        doc.sort_start_read = false;
    }
    // Alerts that were shown do not make the read fail; the result is false only after an
    // application error.
    return !app_failed();
}
