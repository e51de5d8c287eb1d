// The environment and the lookups of data files and programs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

// An environment variable; "" when unset. `given` tells unset from empty.
std::string getenv(std::string_view name);
std::string getenv(std::string_view name, bool& given);

// The directories of PATH, split at ':' (empty parts dropped).
std::vector<std::string> path_directories();

// The full path of the running program, and the directory it is in (the programs' directory,
// where their data files are).
const std::string& program_path();
const std::string& program_directory();

// Finds a data file: the name as given; then, when `variable` ("ED", "PRTDIR") is given and set,
// that directory and then the programs' directory, and nothing else; without a variable (or when
// it is unset), the programs' directory and then each directory of PATH. "" when not found.
std::string find_data_file(std::string_view name, std::string_view variable = "");

} // namespace dos
