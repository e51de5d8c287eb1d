// Optional texts of the strings file.
#pragma once

#include <string>

namespace orva_internal {

// The text of strings-file entry `number`, or "" when the file lacks it; a missing entry
// leaves the toolkit error as it was, so that it does not end ORVA's loops.
std::string entry_text(int number);

} // namespace orva_internal
