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
