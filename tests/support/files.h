// Whole files read and written byte for byte, and the line-end conversions of text that the
// programs write with CR LF.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// The bytes of the file, or "" when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// Writes `bytes` as the whole file, making its directory first; false when it cannot.
bool write_file(const std::filesystem::path& path, std::string_view bytes);

// LF line ends as CR LF, as the programs write text.
std::string crlf(std::string_view text);

// The text without any CR.
std::string strip_cr(std::string text);

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// The names of the regular files in a directory, sorted (to see that nothing was left behind).
std::vector<std::string> file_names(const std::filesystem::path& dir);

} // namespace test_support
