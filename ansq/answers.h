// Everything an answer file says, as ansq holds it while asking and writing.
// Markers are held with their leading backslash ("\w"); an empty marker is "" and the line
// number (the line feed used as a marker) is "\n". The writer drops the backslashes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace ansq {

using List = std::vector<std::string>;

// The analysis programs, numbered as on the menu.
enum class Program {
    none = 0,
    word_list = 1,
    concordance = 2,
    word_segments = 3,
    sort_format = 4,
    reversal = 5
};

struct Output {
    bool std_format = false;
    bool sheet_fed = false;
    std::string file = "SCREEN:";
    std::string word_marker = "\\w";
    std::string freq_marker = "\\c";
    std::string ref_marker = "\\r";
    int line_length = 79;
    int columns = 0;
    int page_length = 0;               // 0 = not paged
    int spacing = 0;                   // extra blank lines after each printed line
    std::optional<std::string> header; // each line ends with a line feed
};

// Bits of a record selection criterion.
constexpr int crit_and = 0x01;
constexpr int crit_exclude = 0x02;
constexpr int crit_anywhere = 0x04;

struct Criterion {
    int flags = 0;
    std::string marker; // empty when crit_anywhere is set
    std::string text;   // may be empty (the field's presence is tested)
};

struct FormatField {
    std::string marker;
    int left = 0;  // 0 = continue in the previous column
    int right = 0; // 0 = the line length
    int cont = 0;
    std::string before;
    std::string after;
};

// The three reference levels of \inp.
constexpr int major_level = 0;
constexpr int minor_level = 1;
constexpr int verse_level = 2;

struct Answers {
    Program program = Program::none;
    std::optional<std::string> id; // lines, each ended by a line feed
    std::string previous_name;
    std::string answer_name;

    // \cseq
    bool case_equal = false;
    bool from_right = false;
    char equiv_char = '='; // joins equivalent spellings in an entry
    List seq_main, seq_secondary, seq_ignore, seq_break;

    // \matc, \clas, \iseg
    std::array<char, 6> match_chars = {'#', '*', '|', '@', ']', '>'};
    std::array<List, 26> classes;
    List segments;

    // \wsel
    int wsel_include = 1;
    std::string wsel_low, wsel_high;
    List wsel_words;

    // \mcng: pairs, input marker then output marker
    List marker_changes;

    // \fsel: 1 include, 0 exclude, 2 all fields
    int fsel_number = 1;
    List fsel_fields;

    // \ford (absent when empty)
    List field_order;

    // \ffrm
    char ffrm_code = '|';
    std::vector<FormatField> formatting;

    // \rsel
    bool range_flag = false;
    std::string range_low, range_high;
    std::vector<Criterion> criteria;

    // \rkey
    List record_keys;

    // \inp
    int max_record = 81;
    std::array<std::string, 3> markers; // record or major, minor, verse
    std::array<int, 3> kinds = {3, 3, 3};

    // \out, \fnt
    Output out1;
    std::optional<Output> out2;
    std::string font_file;

    // \tidx
    int references = -1; // -1 all, 0 none, n the first n
    std::string temp1, temp2;

    // \wlis
    int wlis = 0;

    // \conc (written when conc_present)
    bool conc_present = false;
    int conc_partial = 0;
    int conc_segment = 25; // the column where the segment begins, minus 16

    // \wprt (written when wprt_present)
    bool wprt_present = false;
    std::array<int, 4> wprt_flags = {1, 0, 0, 0};

    // \sort (written when sort_present)
    bool sort_present = false;
    int sort_flag = 0;
    int sort_begin = 0; // byte value of the begin-sort character, 0 = none
    int sort_blank = 1; // -1 = keep the input's blank lines

    // \drev (reversal only)
    std::string drev_marker = "\\w";
    int drev_divider = 0;
    List drev_before;
    List drev_after;
};

// Settings every program starts from before its own defaults.
void set_empty(Answers& a);

// The defaults of one program (after set_empty).
void set_defaults(Answers& a, Program p);

} // namespace ansq
