// What OUTINI and OUTPUT share about each open output.
#pragma once

#include "framework/outini.h"
#include "platform/dos/overwrite.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct OutputSlot {
    std::optional<OutputDescriptor> descriptor;
    std::string name;                     // the name it was opened with
    std::unique_ptr<dos::Overwrite> file; // output 2's file
    // Output 2's full file while the next one is asked for (output 1's is held by the
    // printer-font library), and the name of either.
    std::unique_ptr<dos::Overwrite> held;
    std::string held_name;
    dos::Stream* stream = nullptr; // output 2's stream, or standard output
    bool to_stdout = false;
    bool screen = false;  // output 1 on the graphics screen
    bool printer = false; // output 1 through the printer library
    bool device = false;
    std::int64_t remaining = -1; // bytes left on the disk; -1 unlimited
    std::int32_t line_count = 0; // lines on the current page; 0 before anything was written
};

namespace outputs {

extern OutputSlot slots[2];
// Sends the message channel and the replies to the screen while it is shown.
void install_screen_hooks();

} // namespace outputs
