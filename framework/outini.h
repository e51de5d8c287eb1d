// OUTINI: the program's output descriptors, their defaults and the opening of the outputs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// One output: where it goes and how it is paged.
struct OutputDescriptor {
    int16_t kind = 1;  // 0: paged, with a header on each page; else unpaged ("\id " + header once)
    int16_t pause = 0; // wait with "Mount next form" before each new page
    std::string name = "screen:"; // file or device; "-" standard output; "screen:" the screen
    std::array<std::string, 3> markers = {"\\w", "\\c", "\\r"};
    int16_t width = 79;
    int16_t columns = 0;
    int16_t page_length = 0; // lines per page; 0: no page breaks after the first page start
    int16_t spacing = 0;     // extra newlines after each written piece that holds newlines
    std::optional<std::string> header;
};

// Output 1 (index 0) always exists; output 2 (index 1) only when the answer file asks for it.
OutputDescriptor& output(int i);
bool has_output(int i);
void set_output(int i, OutputDescriptor descriptor);
void drop_output(int i);
// Puts output i back to its defaults with `kind`.
void out_new(int i, int16_t kind);

// How the outputs show text; reset_output_modes() puts it back to its start.
struct OutputModes {
    // Set when the font file turned out to be a screen font: output 1 is then the screen.
    bool screen_font_mode = false;
    // Set when the collating sequence holds "|" in an element: bar codes are then not
    // interpreted on the screen.
    bool in_text_codes = false;
    // Set when a printer font file is loaded.
    bool prt_font_loaded = false;
};
extern OutputModes output_modes;
void reset_output_modes();
// The names the modules use.
inline bool& screen_font_mode = output_modes.screen_font_mode;
inline bool& in_text_codes = output_modes.in_text_codes;
inline bool& prt_font_loaded = output_modes.prt_font_loaded;

// Loads the font file named by font_file (screen or printer font); true when loaded.
bool load_fonts();
// Opens every output that has a descriptor, output 1 first.
void out_open_all();
// Opens output i (0 = output 1, 1 = output 2), asking for other names as needed.
void out_open(int i);

namespace dos {
struct FileId;
}
// True when `id` is the file of an open output.
bool is_output_file(const dos::FileId& id);
