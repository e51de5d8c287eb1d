/*
 * Turns the text of an answer file into values in an Answers record. A Scanner holds the position
 * in the text; read_answer_text takes a field name from it, and read_field and its helpers take
 * that field's values from the same Scanner. Values end at a token that begins a line with a
 * backslash, so a short field does not swallow the next one. Fields that do not occur leave the
 * record as the caller prepared it. read_sequence_text uses the same parts to pick out a collating
 * sequence alone.
 */
#include "ansq/reader.h"

#include <cctype>
#include <cstdlib>

namespace ansq {
namespace {

// The carriage return counts as blank, so lines ended by CR and LF give the same tokens as those
// ended by LF.
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

struct Token {
    std::string text;
    bool line_start = false;
};

// Tokens separated by blanks and line ends, and the line-wise values of some sub-fields.
class Scanner {
public:
    explicit Scanner(const std::string& s) : s_(s) {}

    // Does not move the position; it only notes the token's end in next_. next() and sub_field()
    // then move there, so next_ may be used only right after a peek that succeeded.
    bool peek(Token& t) {
        size_t p = pos_;
        while (p < s_.size() && blank(s_[p]))
            ++p;
        if (p >= s_.size()) return false;
        size_t e = p;
        while (e < s_.size() && !blank(s_[e]))
            ++e;
        t.text = s_.substr(p, e - p);
        // True only directly after a line feed or at the start of the text. That is how "\w" as a
        // value within a line differs from a field name, and an indented backslash begins no
        // field.
        t.line_start = p == 0 || s_[p - 1] == '\n';
        next_ = e;
        return true;
    }
    bool next(Token& t) {
        if (!peek(t)) return false;
        pos_ = next_;
        return true;
    }
    // True when the next token begins a new field or sub-field (or there is none).
    bool at_field() {
        Token t;
        return !peek(t) || (t.line_start && t.text[0] == '\\');
    }
    // The next token when it belongs to the current value, else "".
    std::string value() {
        Token t;
        // at_field is asked first, so a missing value gives "" and leaves the next field's name in
        // place.
        if (at_field() || !next(t)) return {};
        return t.text;
    }
    long number() {
        std::string v = value();
        // A missing value or one without digits reads as 0. Callers that want to keep a default
        // test at_field beforehand.
        return std::strtol(v.c_str(), nullptr, 10);
    }
    // True when the next token is the sub-field "\x" at the start of a line; it is taken.
    bool sub_field(char letter) {
        Token t;
        if (!peek(t) || !t.line_start || t.text.size() != 2 || t.text[0] != '\\' ||
            t.text[1] != letter)
            return false;
        pos_ = next_;
        return true;
    }
    // Rest of the current line after one blank, without its line end.
    std::string rest_of_line() {
        // Takes off one blank only, so further blanks belong to the text: after "\l", two blanks
        // and "abc" give " abc". If the line ends right after the sub-field, the result is empty.
        if (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
        size_t e = s_.find('\n', pos_);
        if (e == std::string::npos) e = s_.size();
        std::string line = s_.substr(pos_, e - pos_);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Stepping over the line feed puts the next token at a line start, where it can be seen as
        // a field.
        pos_ = e < s_.size() ? e + 1 : e;
        return line;
    }
    // The rest of this line and every following line that does not begin with a backslash,
    // each ended by a line feed.
    std::string lines(bool strip_continuation_blank) {
        // The first line is added even when empty, so the result is at least "\n".
        std::string text = rest_of_line() + "\n";
        while (pos_ < s_.size() && s_[pos_] != '\\') {
            // A leading blank lets a continuation line start with a backslash without ending the
            // value: " \x" is read as "\x". A blank followed by another blank is left alone.
            if (strip_continuation_blank && s_[pos_] == ' ' && pos_ + 1 < s_.size() &&
                static_cast<unsigned char>(s_[pos_ + 1]) > ' ')
                ++pos_;
            size_t e = s_.find('\n', pos_);
            if (e == std::string::npos) e = s_.size();
            std::string line = s_.substr(pos_, e - pos_);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            pos_ = e < s_.size() ? e + 1 : e;
            text += line + "\n";
        }
        return text;
    }
    List list(bool markers);
    std::string marker() { return with_backslash(value()); }

    static std::string with_backslash(std::string m) {
        // An empty marker stays empty, so callers can still tell a missing one; "w" becomes "\w"
        // and "\w" is unchanged.
        if (!m.empty() && m[0] != '\\') m.insert(m.begin(), '\\');
        return m;
    }

private:
    // A reference, not a copy: the text has to outlive the Scanner.
    const std::string& s_;
    size_t pos_ = 0;
    size_t next_ = 0;
};

List Scanner::list(bool markers) {
    List items;
    Token t;
    // Runs over line ends until a field or sub-field begins, so a long list may be spread over
    // several lines.
    while (!at_field() && next(t))
        items.push_back(markers ? with_backslash(t.text) : t.text);
    return items;
}

int flag(long n) {
    return n != 0 ? 1 : 0;
}

void read_cseq_lists(Scanner& sc, Answers& a) {
    std::string equiv = sc.value(); // written only when it is not "="
    a.equiv_char = equiv.empty() || static_cast<unsigned char>(equiv[0]) <= ' ' ? '=' : equiv[0];
    // All four lists are emptied first, so a list that the field leaves out ends up empty and does
    // not keep the program's default. The sub-fields may come in any order, and a repeated one
    // replaces the earlier.
    a.seq_main.clear();
    a.seq_secondary.clear();
    a.seq_ignore.clear();
    a.seq_break.clear();
    for (;;) {
        if (sc.sub_field('m'))
            a.seq_main = sc.list(false);
        else if (sc.sub_field('s'))
            a.seq_secondary = sc.list(false);
        else if (sc.sub_field('i'))
            a.seq_ignore = sc.list(false);
        else if (sc.sub_field('b'))
            a.seq_break = sc.list(false);
        else
            return;
    }
}

// A damaged field may end early; the items it lacks keep their defaults, so that no empty
// item is written back.
Output read_output(Scanner& sc) {
    // Starts from the defaults of Output, not from what the program set: a word list's page length
    // of 60 falls back to 0 if the field ends before that item.
    Output o;
    o.std_format = sc.number() != 0;
    if (!sc.at_field()) o.file = sc.value();
    for (std::string* m : {&o.word_marker, &o.freq_marker, &o.ref_marker}) {
        if (!sc.at_field()) *m = sc.marker();
    }
    for (int* n : {&o.line_length, &o.columns, &o.page_length, &o.spacing}) {
        if (!sc.at_field()) *n = static_cast<int>(sc.number());
    }
    if (!sc.at_field()) o.sheet_fed = sc.number() != 0;
    // Unlike the id, header lines keep their leading blanks, which place the text on the page.
    if (sc.sub_field('h')) o.header = sc.lines(false);
    return o;
}

void read_inp(Scanner& sc, Answers& a) {
    a.max_record = static_cast<int>(sc.number());
    for (int level = 0; level < 3; ++level) {
        long kind = sc.number();
        // Kinds 4 to 6 are kinds 1 to 3 with the marker given as a byte value: "4 10" gives kind 1
        // and the marker "\n". A code outside 1 to 255 gives an empty marker.
        if (kind >= 4 && kind <= 6) {
            long code = sc.number();
            a.kinds[level] = static_cast<int>(kind - 3);
            a.markers[level] =
                code > 0 && code < 256 ? std::string(1, static_cast<char>(code)) : std::string();
        } else {
            // An unknown kind becomes 3, but its marker is still read so that the following levels
            // stay in step.
            a.kinds[level] = kind >= 1 && kind <= 3 ? static_cast<int>(kind) : 3;
            a.markers[level] = sc.marker();
        }
    }
}

void read_id(Scanner& sc, Answers& a) {
    std::string text = sc.lines(true);
    // The program-type tag another writer puts first.
    if (text.size() >= 5 && text.compare(0, 2, "&&") == 0 && text.compare(3, 2, "&&") == 0 &&
        text[2] >= '1' && text[2] <= '5') {
        // Takes away the five characters of the tag and one blank: "&&4&& Notes" leaves "Notes".
        text.erase(0, 5);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    }
    // A single empty line is how a field without an id looks after lines().
    if (text == "\n")
        a.id.reset();
    else
        a.id = text;
}

void read_rsel(Scanner& sc, Answers& a) {
    a.range_low.clear();
    a.range_high.clear();
    a.criteria.clear();
    for (;;) {
        if (sc.sub_field('l')) {
            a.range_low = sc.rest_of_line();
        } else if (sc.sub_field('h')) {
            a.range_high = sc.rest_of_line();
        } else if (sc.sub_field('s')) {
            Criterion c;
            // Keeps just the three defined bits.
            c.flags = static_cast<int>(sc.number()) & 0x07;
            // With crit_anywhere no marker is expected; reading one would take the first word of
            // the text. "\s 4 lamp" thus gives the text "lamp".
            if (!(c.flags & crit_anywhere)) c.marker = sc.marker();
            c.text = sc.rest_of_line();
            // A test that names neither a field nor a text selects nothing: dropped.
            bool names_something = (c.flags & crit_anywhere) ? !c.text.empty() : !c.marker.empty();
            if (names_something) a.criteria.push_back(c);
        } else {
            break;
        }
    }
    // Worked out from the limits themselves; one of them is enough to switch the range on.
    a.range_flag = !a.range_low.empty() || !a.range_high.empty();
}

void read_ffrm(Scanner& sc, Answers& a) {
    std::string code = sc.value();
    a.ffrm_code = code.empty() ? '|' : code[0];
    a.formatting.clear();
    for (;;) {
        if (sc.sub_field('f')) {
            FormatField f;
            f.marker = sc.marker();
            f.left = static_cast<int>(sc.number());
            f.right = static_cast<int>(sc.number());
            f.cont = static_cast<int>(sc.number());
            a.formatting.push_back(f);
        } else if (sc.sub_field('b')) {
            // The line is read before the test, so the position moves on even when no \f came
            // first and the text has nowhere to go. Otherwise \b and \e belong to the latest \f.
            std::string t = sc.rest_of_line();
            if (!a.formatting.empty()) a.formatting.back().before = t;
        } else if (sc.sub_field('e')) {
            std::string t = sc.rest_of_line();
            if (!a.formatting.empty()) a.formatting.back().after = t;
        } else {
            break;
        }
    }
    // A record without its marker formats no field: dropped.
    std::erase_if(a.formatting, [](const FormatField& f) { return f.marker.empty(); });
}

void read_wsel(Scanner& sc, Answers& a) {
    // A missing number reads as 0, which means exclude. The limits below take the whole line and
    // may hold blanks, while the words are split at blanks.
    a.wsel_include = flag(sc.number());
    a.wsel_low.clear();
    a.wsel_high.clear();
    a.wsel_words.clear();
    for (;;) {
        if (sc.sub_field('l'))
            a.wsel_low = sc.rest_of_line();
        else if (sc.sub_field('h'))
            a.wsel_high = sc.rest_of_line();
        else if (sc.sub_field('w'))
            a.wsel_words = sc.list(false);
        else
            return;
    }
}

// Reads one recognised field; false when the name is not one of ansq's fields.
bool read_field(const std::string& name, Scanner& sc, Answers& a, int& outputs) {
    // Only the first two letters after the backslash decide, in either case. The caller has made
    // sure that the name has more than two characters.
    std::string key = name.substr(1, 2);
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key == "cl") {
        std::string letter = sc.value();
        List members;
        if (sc.sub_field('e')) members = sc.list(false);
        int c = letter.empty() ? 0 : std::tolower(static_cast<unsigned char>(letter[0]));
        // One field fills the class of one letter, "c" for example at index 2. For anything but a
        // letter from a to z the members are read and dropped.
        if (c >= 'a' && c <= 'z') a.classes[c - 'a'] = members;
    } else if (key == "co") {
        a.conc_present = true;
        a.conc_partial = flag(sc.number());
        a.conc_segment = static_cast<int>(sc.number());
    } else if (key == "cs") {
        a.case_equal = sc.number() != 0;
        a.from_right = sc.number() != 0;
        read_cseq_lists(sc, a);
    } else if (key == "dr") {
        if (!sc.at_field()) a.drev_marker = sc.marker();
        // Held as a byte value, so 256 becomes 0.
        a.drev_divider = static_cast<int>(sc.number()) & 0xff;
        a.drev_before.clear();
        a.drev_after.clear();
        for (;;) {
            if (sc.sub_field('b'))
                a.drev_before = sc.list(true);
            else if (sc.sub_field('a'))
                a.drev_after = sc.list(true);
            else
                break;
        }
    } else if (key == "ff") {
        read_ffrm(sc, a);
    } else if (key == "fn") {
        a.font_file = sc.value();
    } else if (key == "fo") {
        a.field_order = sc.list(true);
    } else if (key == "fs") {
        a.fsel_number = flag(sc.number());
        a.fsel_fields.clear();
        if (sc.sub_field('f')) a.fsel_fields = sc.list(true);
        // With no fields listed the setting becomes 2, all fields, whatever number was read.
        if (a.fsel_fields.empty()) a.fsel_number = 2;
    } else if (key == "id") {
        read_id(sc, a);
    } else if (key == "in") {
        read_inp(sc, a);
    } else if (key == "is") {
        a.segments = sc.list(false);
    } else if (key == "ma") {
        for (char& c : a.match_chars) {
            std::string v = sc.value();
            // Missing characters keep their present values, and only the first character of each
            // item counts.
            if (!v.empty()) c = v[0];
        }
    } else if (key == "mc") {
        a.marker_changes = sc.list(true);
        // The list is used in pairs, so an input marker without its output marker is dropped:
        // three markers leave one pair.
        if (a.marker_changes.size() % 2) a.marker_changes.pop_back();
    } else if (key == "ou") {
        Output o = read_output(sc);
        // The count is kept by read_answer_text across fields. The first \out fills out1 and any
        // later one out2, so a third replaces the second.
        if (outputs++ == 0)
            a.out1 = o;
        else
            a.out2 = o;
    } else if (key == "rk") {
        a.record_keys = sc.list(true);
    } else if (key == "rs") {
        read_rsel(sc, a);
    } else if (key == "so") {
        a.sort_present = true;
        a.sort_flag = flag(sc.number());
        a.sort_begin = static_cast<int>(sc.number()) & 0xff;
        // Not cut to a byte like sort_begin, because -1 has a meaning here.
        a.sort_blank = static_cast<int>(sc.number());
    } else if (key == "ti") {
        a.references = static_cast<int>(sc.number());
        // The field holds the second temporary name ahead of the first, so these two reads must
        // not be swapped.
        a.temp2 = sc.value();
        a.temp1 = sc.value();
    } else if (key == "wl") {
        a.wlis = flag(sc.number());
    } else if (key == "wp") {
        sc.value(); // the segment character: ansq always writes its own
        a.wprt_present = true;
        for (int& f : a.wprt_flags)
            f = flag(sc.number());
    } else if (key == "ws") {
        read_wsel(sc, a);
    } else {
        return false;
    }
    return true;
}

} // namespace

ReadResult read_answer_text(const std::string& text, Answers& a) {
    Scanner sc(text);
    Token t;
    int outputs = 0;
    bool have = sc.next(t);
    while (have) {
        // Each turn must start on a field name of at least three characters. A value left over
        // after its field also ends up here: in "\wlis 1 extra" the token "extra" is returned as
        // the bad one. What was read before it remains in a.
        if (t.text[0] != '\\' || t.text.size() <= 2) return {false, t.text};
        if (!read_field(t.text, sc, a, outputs)) {
            // An unknown field: skip to the next token that begins a line and is not a
            // two-character sub-field.
            do {
                have = sc.next(t);
            } while (have && (!t.line_start || t.text.size() == 2));
            // t already holds the next field name, so going on to the read below would skip it.
            continue;
        }
        have = sc.next(t);
    }
    return {};
}

// The first two results say whether the text was sound and whether a \cseq was found. Text without
// one is sound, and a then stays unchanged.
SequenceReadResult read_sequence_text(const std::string& text, Answers& a) {
    Scanner sc(text);
    Token t;
    while (sc.next(t)) {
        // Needs the exact lower-case name, unlike read_field, and passes over everything else, so
        // other kinds of text around the field do no harm.
        if (t.text != "\\cseq") continue;
        Token n;
        bool flags[2] = {false, false};
        for (bool& f : flags) {
            // For a missing flag the field name is reported as the bad token, for one without a
            // leading digit the flag itself.
            if (sc.at_field() || !sc.next(n)) return {false, true, t.text};
            if (!std::isdigit(static_cast<unsigned char>(n.text[0]))) return {false, true, n.text};
            f = std::atoi(n.text.c_str()) != 0;
        }
        // The lists go into a scratch record and are copied together with the flags, so a changes
        // only after both flags have proved good. Its other answers are not touched.
        Answers scratch;
        read_cseq_lists(sc, scratch);
        a.case_equal = flags[0];
        a.from_right = flags[1];
        a.equiv_char = scratch.equiv_char;
        a.seq_main = scratch.seq_main;
        a.seq_secondary = scratch.seq_secondary;
        a.seq_ignore = scratch.seq_ignore;
        a.seq_break = scratch.seq_break;
        return {true, true, {}};
    }
    return {true, false, {}};
}

} // namespace ansq
