// ORVA's document: the one answer file being edited, every setting of the answer-file format
// with its name, its changed flag and the editing marks of the program windows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using WordList = std::vector<std::string>;

// One class of \clas: its letter and the text of its \e line.
struct CharClass {
    char letter = 0;
    std::string members;

    bool operator==(const CharClass&) const = default;
};

// One \f record of \ffrm, with its \b and \e texts.
struct FormatRecord {
    std::string marker;
    int16_t left = 0;  // 0 = the field continues in the previous column
    int16_t right = 0; // 0 = the line length
    int16_t cont = 0;  // continuation margin
    std::string before;
    std::string after;

    bool operator==(const FormatRecord&) const = default;
};

// One reference level of \inp: kinds 1 to 3 take a marker, 4 to 6 a character code.
struct InputLevel {
    int16_t kind = 3;
    std::string marker;

    bool operator==(const InputLevel&) const = default;
};

// Kinds 4, 5 and 6 give their marker as a decimal character code, not as a marker.
inline bool is_code_kind(int kind) {
    return kind >= 4 && kind <= 6;
}

// One \out description, and where ORVA's Run sends the output.
struct OutputDesc {
    bool std_format = false;
    bool run_to_screen = true; // Run passes "SCREEN:" rather than run_output
    std::string file = "screen:";
    std::string word_marker = "\\w";
    std::string count_marker = "\\c";
    std::string ref_marker = "\\r";
    int16_t width = 79;
    int16_t columns = 0;
    int16_t page_length = 60;
    int16_t blank_lines = 0;
    std::string header; // line breaks kept; empty = none
    std::string run_output = "screen:";
    bool sheet_pause = false;

    bool operator==(const OutputDesc&) const = default;
};

// One \s test of \rsel.
struct SelectionTest {
    int16_t code = 0;   // bit 0 AND, bit 1 exclusion group, bit 2 the whole record
    std::string marker; // "ANY" for a whole-record test read from a file
    std::string text;

    bool operator==(const SelectionTest&) const = default;
};

// The reference choice of \tidx as the dialogs offer it.
enum RefMode : int16_t { ref_none = 1, ref_first = 2, ref_all = 3 };

struct Document {
    // \id
    int16_t program_type = 0; // 0 none, 1 QEL, 2 UV, 3 ZAM, 4 JO, 5 KIVO
    std::string id_text;
    // \clas
    std::vector<CharClass> classes;
    // \conc
    int16_t conc_option = 1; // 1 - the file's flag
    int16_t conc_column = 41;
    // \cseq
    bool cseq_case_equal = false;
    bool cseq_right_to_left = false;
    char cseq_equiv_char = '=';
    WordList cseq_main, cseq_secondary, cseq_ignore, cseq_break;
    // \mcng, \drev
    WordList marker_changes; // old, new, old, new...
    std::string drev_marker = "\\d";
    int16_t drev_divider = 0;
    WordList drev_before, drev_after;
    // \ffrm
    char ffrm_code_char = '|';
    std::vector<FormatRecord> ffrm_records;
    bool ffrm_on = false;
    // \fnt: none, or the name (which may be empty)
    std::optional<std::string> font_file;
    // \ford
    WordList field_order;
    bool field_order_set = false;
    // \fsel
    bool fsel_all = true;
    int16_t fsel_include = 1;
    WordList fsel_fields;
    // \inp
    int16_t max_key_size = 2048;
    std::array<InputLevel, 3> input_levels;
    int16_t input_kind = 1; // 1 own markers, 2 scripture markers, 3 plain text
    int16_t input_mode = 1; // 1 asked for, 2 a list file handed over with -i, 3 \ifil
    std::optional<std::string> input_file;
    // \ifil, \iseg, \matc
    WordList input_files;
    WordList word_segments;
    bool segments_on = false;
    std::array<char, 6> match_chars = {'#', '*', '|', '@', ']', '>'};
    // \out: the first and second output
    std::array<OutputDesc, 2> outputs;
    bool second_output_on = false;
    // \rkey, \rsel
    WordList record_keys;
    bool rsel_all = true;
    std::string rsel_low, rsel_high; // empty = not set
    std::vector<SelectionTest> rsel_tests;
    // \sort
    int16_t sort_flag = 0;
    int16_t sort_start = 0; // for plain text one more than the file holds
    int16_t sort_blank_lines = 1;
    // \tidx
    int16_t tidx_refs = -1;
    RefMode ref_mode = ref_all;
    int16_t ref_count = 5;
    std::string temp_file_1, temp_file_2;
    // \wlis, \wprt
    int16_t wlis_flag = 1;
    char wprt_char = '-';
    std::array<int16_t, 4> wprt_flags = {1, 0, 0, 1};
    // \wsel
    bool wsel_all = true;
    int16_t wsel_include = 1;
    std::string wsel_low, wsel_high;
    bool wsel_range_set = false;
    WordList wsel_words;

    // The file and the editing marks.
    std::string doc_name = "Untitled"; // as shown: upper case, with its extension
    std::string doc_file;              // as typed, read from and saved to; "" while untitled
    bool doc_changed = false;
    bool field_order_changed = false;
    bool sort_start_read = false;
    bool kivo_window_newer = false;
    bool segments_newer = false;
    bool save_cancelled = false;
    bool out_read = false; // an \out field was read: its standard-format flag stands

    bool operator==(const Document&) const = default;
};

// The document being edited.
extern Document the_doc;

// Frees every list and string of the document and sets the defaults; the program type and
// the name stay. The defaults of the two temporary sort files are strings-file entries 113
// and 114.
void doc_reset(Document& doc);

// A file name as ORVA shows it: in upper case, with ".ANS" added when its last part has no dot.
std::string ensure_extension(std::string_view name);

// The template ORVA.ANT to read: in the current directory, else beside the programs, else along
// PATH; "ORVA.ANT" (which then does not exist) when there is none.
std::string template_path();

// The standard-format flag of both outputs as the program type wants it (1 for KIVO, and for
// QEL on dictionary input without formatting), unless an \out field read set it. Called once
// the program type of a new document is settled.
void apply_type_output_format(Document& doc);

// A template that names no program type (as the shipped ORVA.ANT) holds the defaults of every
// program: its output format is not kept, but goes with the type the document gets.
void forget_typeless_output(Document& doc);

// Lets go of memory held for reuse (saved screen areas, released strings, the help cache,
// free heap): stages 1 to 4 of the low-memory procedure. The file commands call it before and
// after their work.
void release_memory();

// The program windows hold lists that they copy into the document when asked: the KIVO
// window its marker lists, the UV and JO windows their segments. Each procedure returns false
// when the copy failed (it tells the user itself). Null: nothing to copy.
struct WindowCopies {
    bool (*kivo_lists)(Document& doc) = nullptr;
    bool (*segments)(Document& doc) = nullptr;
};
void set_window_copies(WindowCopies copies);
const WindowCopies& window_copies();
