// The .CHR and .FNT formats and their readers, without the library state, so that the font
// tools and fuzz targets can use them directly.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sf::detail {

// Little-endian helpers for the byte layouts.
inline unsigned get16(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}
inline void put16(std::uint8_t* p, unsigned v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Limits of the .CHR reader.
inline constexpr std::size_t CHR_BUFFER = 20000; // the text must be shorter than this
inline constexpr std::size_t CHR_ENTRIES = 1500;

struct ChrResult {
    int error = 0;                   // 0, 2 (too large / too many entries) or 7 (invalid)
    int height = 0;                  // glyph height after the optional header
    std::vector<std::uint8_t> block; // the compiled block
};

// Asked before each allocation the readers make; true = that allocation fails.
using AllocationCheck = bool (*)(std::size_t bytes);

// Compiles the bytes of a .CHR file; `height` is the glyph height in force when the file has
// no height header. The file buffer (20,000 bytes) and the entry table (1,500 entries) are
// halved while `check` refuses them.
ChrResult compile_chr(std::span<const std::uint8_t> file, int height,
                      AllocationCheck check = nullptr);

struct FntBlock {
    int number = 0;
    std::vector<std::uint8_t> block;
};
struct FntResult {
    int error = 0; // 0, 7 (invalid); -1 = not a compiled font (wrong first word)
    std::vector<FntBlock> blocks;
    int width = 0;
    int height = 0;
};

FntResult read_fnt(std::span<const std::uint8_t> file, AllocationCheck check = nullptr);

// Checks a compiled block: lengths, first-byte offsets and glyph codes; glyphs at most
// 32 x 32 pixels. True when every access the library makes stays inside it.
bool block_valid(std::span<const std::uint8_t> block);

// The longest-key match in one block; null when none.
const std::uint8_t* block_find(std::span<const std::uint8_t> block, const std::uint8_t* text,
                               std::size_t length);

// Reads a whole font file through the DOS services (so the critical-error hook and YX_FAULT
// apply to it as to every file); false when it cannot be opened or read, or is a device.
bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& bytes);

} // namespace sf::detail
