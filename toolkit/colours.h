// The colour table: twenty (foreground, background) pairs read from the colour file.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kColourPairs = 20;

// Pair numbers of the table.
enum ColourPair : int {
    kDesktopColours = 0,
    kMenuBarColours = 1,
    kMenuFrameColours = 2,
    kMenuEntryColours = 3,
    kMenuDisabledColours = 4,
    kWindowColours = 5,
    kDocumentColours = 6,
    kDialogColours = 7,
    kAlertColours = 8,
    kFrameColours = 9, // frames of kinds 1-4; 10, 11, 12 for kinds 5, 6, 7
    kButtonColours = 13,
    kCheckBoxColours = 14,
    kRadioColours = 15,
    kScrollBarColours = 16,
    kInactiveControlColours = 17,
    kTextFieldColours = 18,
    kListBoxColours = 19,
};

struct Colours {
    int16_t fg;
    int16_t bg;
};

// Reads the forty values of a colour file held in `data`: each line (up to 100 bytes) a decimal
// number, leading blanks allowed, anything after the digits ignored. 0 on success, 103 when a
// line is missing or a value is not a colour number (0-15).
int colour_file_parse(const char* data, std::size_t size, Colours table[kColourPairs]);

// The table in use (set by tk_init) and one pair of it.
Colours colour_pair(int pair);
void colour_table_set(const Colours table[kColourPairs]);
