// The scripted cases of tests/ansq/cases: where they are, and the answers a script holds.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>

namespace ansq_test {

inline const std::filesystem::path cases_dir =
    std::filesystem::path(YX_SOURCE_DIR) / "tests/ansq/cases";

// The answers of a script file, comments removed: lines "#" and "# ...", and "  #..." at the
// end of a line.
inline std::string answers_of(const std::string& script) {
    std::istringstream in(script);
    std::string line, out;
    while (std::getline(in, line)) {
        if (line == "#" || line.starts_with("# ")) continue;
        size_t comment = line.find("  #");
        if (comment != std::string::npos) line.erase(comment);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line + "\n";
    }
    return out;
}

} // namespace ansq_test
