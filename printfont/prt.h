// The printer-font library: printer font files, the rendering of text lines into print
// passes, printer descriptions and the printer driver that turns printer codes into the bytes a
// printer needs. Output goes to a plain file (codes stay in the text as "|" codes), to standard
// output, or to the device a printer description names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* prt_version = "2.0d, 31-Aug-90";

// Error codes of prt_load_fonts (prt_error).
enum PrtError : int {
    PRT_OK = 0,
    PRT_NOT_FOUND = 1,    // font file was not found
    PRT_CANNOT_OPEN = 2,  // cannot open (or it is a device)
    PRT_BAD_VALIDITY = 3, // wrong validity code, or a damaged file
    PRT_NO_MEMORY = 4,
};

// Status of the printer description (prt_status).
enum PrtStatus : int {
    PRT_DESC_LOADED = 0,
    PRT_DESC_NONE = 1,
    PRT_DESC_BAD_VALIDITY = 2, // wrong validity code, or a damaged file
    PRT_DESC_NO_MEMORY = 3,
    PRT_DESC_NO_DEVICE = 4,   // the device cannot be opened
    PRT_DESC_NOT_PRINTER = 5, // the name is no printer name ("NAME:" without a dot)
    PRT_DESC_NOT_FOUND = 6,   // NAME.PRT was not found
    PRT_DESC_CANNOT_OPEN = 7, // NAME.PRT cannot be opened
};

inline constexpr int prt_font_validity = 1086;
inline constexpr int prt_description_validity = 1284;

// ---- Printer fonts ----

// Loads every font block of the font file `name` (".FNT" is added when the name as given is not
// found; the printer directories are searched). When `text` is given, "<text> <path>" is shown
// on the error stream first. 1 = loaded; 0 = failed, prt_error() tells why.
int prt_load_fonts(const char* text, std::string_view name);
int prt_error();
// The width factor of the loaded fonts (the first non-zero one), 1 when none gave one.
int prt_width_factor();
// Frees every loaded font.
void prt_free_fonts();

// One glyph record of a font.
struct PrtGlyph {
    int width = 0;           // in the printer's horizontal units
    std::string_view source; // the characters of the text it stands for
    std::string_view output; // the bytes sent for it
};
// The glyph of font `font` that matches at the start of `text`; none when there is none.
std::optional<PrtGlyph> find_glyph(std::string_view text, int font);

// ---- Output ----

// Opens the output: "-" is standard output; "NAME:" (no dot) uses the printer description
// NAME.PRT and writes to its device; anything else, and a NAME: without a NAME.PRT, is opened as
// a plain file. True when a stream is open; prt_status() tells what became of the description
// (a description that exists but cannot be used opens nothing).
bool prt_open(std::string_view name);
bool prt_is_open();
bool prt_is_stdout();
// True when the output is a device (standard output, a printer, NUL ...), not a disk file.
bool prt_is_device();
// True when a printer description is in use.
bool prt_has_description();
int prt_status();

// Buffers text; a newline prints the buffered line, a form feed prints it and then a page
// break. Font codes "|fNN" and the other "|" codes are carried out while printing.
void prt_write(std::string_view text);
// Prints a pending partial line, closes the output (not standard output), frees description
// and fonts. False when a write to the output failed at any time since it was opened.
bool prt_finish();
// Prints pending graphics and closes the output and the description (the fonts stay loaded).
// False when a write failed since the output was opened.
bool prt_close();
// Ends the output as prt_close does, except that a file is held back: neither closed nor put
// in place, until prt_put_held once another output has taken over from it, or dropped (an
// old file of its name kept) when the program ends first. False when a write failed since the
// output was opened.
bool prt_hold();
// Closes the held file and puts it in place; true when there is none. False when that failed.
bool prt_put_held();
// True when a write to the output has failed since it was opened.
bool prt_write_failed();
// Sends what was printed so far on to the output, as before a pause for the next form. False
// when a write failed since the output was opened.
bool prt_flush();

// ---- Printer files and the driver ----

// The readable path of a printer file, found as every data file is (dos::find_data_file): the
// name as given; else, when PRTDIR is set, in that directory and then the programs' own
// directory; otherwise the programs' own directory and then each directory of PATH. Empty when
// not found.
std::string find_library_file(std::string_view name);

// Sends the description's command for `code` (a code letter such as 'b' or a number such as 1),
// formatted with `n` for the first three commands.
void send_command(int code, int n = 0);
// Feeds one byte of the rendered stream to the driver (or, without a description, to the
// output as it is).
void driver_put(std::uint8_t byte);

// The error texts of prt_error() codes are printed by print_printer_font_error
// (framework/utilit.h).
