// Snapshot files: the picture as an indexed-colour PNG, text modes also as text.
#pragma once

#include <string>

#include "platform/pc/frame.h"

namespace host {

// Writes the frame as a PNG with its palette (exact colours, one byte a pixel). False with
// `error` set when the file cannot be written.
bool write_png(const std::string& path, const pc::Frame& frame, std::string& error);

// Writes <base>.png and, in text modes, <base>.txt (text snapshot).
bool write_snapshot(const std::string& base, bool with_pointer, std::string& error);

} // namespace host
