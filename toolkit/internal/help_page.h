// The help viewer's topic: read and unpacked through the help engine, with its lines, its
// links and, for an index topic (":i" on its first line), the entries of its list.
#pragma once

#include "toolkit/help_engine.h"
#include "toolkit/ports.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tk_internal {

struct HelpPage {
    uint32_t context = 0;
    std::vector<uint8_t> topic;       // the unpacked topic, control lines shown
    std::vector<std::string> lines;   // every line, at most 255 characters each
    bool index = false;               // the first line begins with ":i"
    std::vector<std::string> entries; // an index topic's lines after the first
    std::vector<HelpLink> links;      // from line 1, column 1; targets point into `topic`
};

// Reads, unpacks and splits a topic. False when it cannot be read or unpacked.
bool help_page_read(uint32_t context, HelpPage* page);

// Where a link is drawn in the help window's content: its line from the top of the text area,
// three cell rows below the band of buttons.
Rect help_link_rect(const HelpLink& link, int cell_height, int cell_width);

} // namespace tk_internal
