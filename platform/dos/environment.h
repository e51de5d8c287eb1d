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
// The directories an environment variable holds, split as PATH is.
std::vector<std::string> directories_of(std::string_view variable);

// The full path of the running program, and the directory it is in (the programs' directory,
// where their data files are).
const std::string& program_path();
const std::string& program_directory();

// Finds a data file, the one lookup every program and library uses: the name as given (a name
// with a directory is looked for there only); then, when `variable` ("ED", "PRTDIR") is given
// and set, its directory (each of them, when it holds several as PATH does) and then the
// programs' own directory, and nothing else; without a variable (or when it is unset), the
// programs' own directory and then each directory of PATH. Names are found without regard to
// case, as every DOS name is. The host path of the file, or "" when it is not found.
std::string find_data_file(std::string_view name, std::string_view variable = "");

} // namespace dos
