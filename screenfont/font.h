// Screen fonts: finding, loading and matching, and the character-set file readers.
// The library holds one set of global state; there are no instances.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Last error codes (sf_error).
enum : int {
    SF_OK = 0,
    SF_ERR_OPEN = 1,       // "Unable to open screen font file"
    SF_ERR_MEMORY = 2,     // "Not enough memory to load screen font file"
    SF_ERR_SHARP_LCD = 3,  // adapter refused: the Sharp PC-5000 LCD
    SF_ERR_SHARP_CRT = 4,  // adapter refused: the Sharp external CRT
    SF_ERR_SHARP_ONLY = 5, // never produced here
    SF_ERR_NOT_FOUND = 6,  // "Screen font file was not found"
    SF_ERR_INVALID = 7,    // "File given was not a valid screen font file"
    SF_ERR_BASE_SETS = 8,  // base character sets not readable (sf_open)
    SF_ERR_SYMBOLS = 9,    // interface symbols not readable (sf_open)
};

// Compiled font block layout.
inline constexpr int SF_BLOCK_HEADER = 522; // entries start here (after the empty entry: 526)
inline constexpr int SF_BLOCK_WIDTH = 519;  // glyph width byte
inline constexpr int SF_BLOCK_HEIGHT = 520; // glyph height byte
inline constexpr int SF_FONT_SLOTS = 99;    // slots 1..99
inline constexpr std::uint16_t SF_FNT_MAGIC = 1086;

// Display codes inside a definition.
inline constexpr std::uint8_t SF_CODE_GLYPH = 25; // 25 'm' width height bitmap
inline constexpr std::uint8_t SF_CODE_OVERSTRIKE = 30;

// Character-set file: sizes of the tail, counted from the end of the file.
inline constexpr long SF_CHARSET_TAIL = 15798;   // symbol table + symbols + base sets
inline constexpr long SF_BASE_SETS_TAIL = 12288; // the four base sets only
inline constexpr int SF_SYMBOL_COUNT = 90;

// Loads a screen font (.CHR or .FNT); 1 loaded, 0 failed (sf_error tells why). When `message`
// is given, "message path" is written to standard error before reading.
int sf_load_font(const char* message, const char* name);
// Frees every font block and clears the loaded state.
void sf_unload_font();

// The path of a screen-font file (or CHARSETS.BIN), found as every data file is
// (dos::find_data_file): the name as given; then, with ED set, in the ED directory and then the
// programs' own directory; else in the programs' own directory and then along PATH. "" = none.
std::string sf_find_file(std::string_view name);

// The running program's own file, which may carry the base sets at its end: `argv0` when it
// is a path, else the file the system started (/proc/self/exe).
std::string sf_program_file(const char* argv0);

// Current display font (measuring == 0) or measuring font number; returns the previous one.
int sf_font_select(int number, int measuring);
int sf_font_current(int measuring);

// The entry of font `font_number` whose key is the longest prefix of `text`, or null.
// Entry: u16 length, u8 kind, u8 key length n, n key bytes, definition.
const std::uint8_t* sf_find_entry(std::string_view text, int font_number);
// The compiled block in a slot (null when empty), and its size in bytes.
const std::uint8_t* sf_font_block(int font_number, std::size_t* size = nullptr);

// Loaded font geometry (0 when none), and the path of the loaded file ("" when none).
int sf_font_width();
int sf_font_height();
const char* sf_font_path();

// Last error code and its text (the codes 3 and 4 have two lines joined by "\n").
int sf_error();
const char* sf_error_text(int code);
// Forgets the last error, after a failure the program goes on without (a screen font it could
// not load).
void sf_clear_error();

// Character-set file readers: 256 x height bytes of a base set (height 8, 10, 14, 16) or
// 90 x height bytes of interface symbols (height 8, 14, 16; 1 = the text-mode symbol table),
// read at their fixed distance from the end of `file`. Empty = none (unreadable, too short,
// or a height not listed).
std::vector<std::uint8_t> sf_read_base_set(const char* file, int height);
std::vector<std::uint8_t> sf_read_symbols(const char* file, int height);
