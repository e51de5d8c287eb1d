// Printer font files: loading (with the checks that keep a damaged file from being read past
// its end), the font table and the glyph lookup.
#include <array>
#include <string>

#include "framework/mshell.h"
#include "framework/utilit.h"
#include "platform/dos/files.h"
#include "printfont/internal/state.h"
#include "printfont/prt.h"

namespace prt_internal {
namespace {

constexpr std::size_t kTableOffset = 4;
constexpr std::size_t kPassesOffset = 516;
constexpr std::size_t kSelectOffset = 522;
constexpr std::size_t kMinBlock = kSelectOffset + 4;

std::array<Font, kMaxFont + 1> g_fonts;
int g_error = PRT_OK;
int g_width_factor = 0;
int g_second_factor = 0;

// A glyph record at `off` is whole: its header, its source and its output lie in the block.
bool record_fits(const std::vector<std::uint8_t>& b, std::size_t off) {
    if (off < kMinBlock || off + 4 > b.size()) return false;
    std::size_t len = le16(&b[off]);
    std::size_t n = b[off + 3];
    return n >= 1 && len >= 4 + n && off + len <= b.size();
}

// Checks the table and every chain of glyph records; fills the font's fields.
bool check_block(Font& f) {
    const std::vector<std::uint8_t>& b = f.block;
    if (b.size() < kMinBlock) return false;
    std::size_t sel = le16(&b[kSelectOffset]);
    if (sel != 0 && (sel < 4 || kSelectOffset + sel > b.size())) return false;
    for (int c = 0; c < 256; ++c) {
        std::size_t off = le16(&b[kTableOffset + 2 * static_cast<std::size_t>(c)]);
        if (off == 0) continue;
        if (!record_fits(b, off) || b[off + 4] != c) return false;
        // The chain goes on while the next record still starts with c.
        for (std::size_t next = off + le16(&b[off]); next + 5 <= b.size() && b[next + 4] == c;
             next += le16(&b[next])) {
            if (!record_fits(b, next)) return false;
        }
    }
    f.passes = b[kPassesOffset] ? b[kPassesOffset] : 1;
    f.pass_feed = b[kPassesOffset + 1];
    f.space_units = b[kPassesOffset + 2];
    const char* base = reinterpret_cast<const char*>(b.data());
    f.select = sel > 4 ? std::string_view(base + kSelectOffset + 4, sel - 4) : std::string_view();
    return true;
}

void free_fonts() {
    for (Font& f : g_fonts)
        f = Font{};
}

int fail(int code) {
    g_error = code;
    free_fonts();
    return 0;
}

} // namespace

const Font* font_slot(int n) {
    if (n < 1 || n > kMaxFont || g_fonts[static_cast<std::size_t>(n)].block.empty()) return nullptr;
    return &g_fonts[static_cast<std::size_t>(n)];
}

} // namespace prt_internal

bool prt_internal::allocation_fails(std::size_t bytes) {
    // Asked of the framework's allocator, so its memory budget and failure injection apply.
    void* block = TAG_ALLOC(bytes);
    if (!block) return true;
    TAG_FREE(block);
    return false;
}

using namespace prt_internal;

int prt_load_fonts(const char* text, std::string_view name) {
    renderer_fonts_loaded();
    g_width_factor = 0;
    g_second_factor = 0;
    g_error = PRT_OK;

    std::string path = find_library_file(name);
    if (path.empty()) path = find_library_file(std::string(name) + ".FNT");
    if (path.empty()) return fail(PRT_NOT_FOUND);

    std::vector<std::uint8_t> data;
    const dos::WholeFile rr = dos::read_whole_file(path, data, kLargestFile);
    if (rr == dos::WholeFile::cannot_open || rr == dos::WholeFile::cannot_read ||
        rr == dos::WholeFile::is_device)
        return fail(PRT_CANNOT_OPEN);
    if (text) message_text((std::string(text) + " " + path + "\n").c_str());
    if (rr == dos::WholeFile::too_large) return fail(PRT_BAD_VALIDITY);
    if (data.size() < 2 || le16(data.data()) != prt_font_validity) return fail(PRT_BAD_VALIDITY);

    std::size_t pos = 2;
    while (pos < data.size()) {
        // A block: its number, then its length word and the rest of the block.
        if (pos + 3 > data.size()) return fail(PRT_BAD_VALIDITY);
        int number = data[pos];
        std::size_t len = le16(&data[pos + 1]);
        if (len < 4 || pos + 1 + len > data.size()) return fail(PRT_BAD_VALIDITY);
        const std::uint8_t* start = &data[pos + 1];
        bool line_follows = le16(start + 2) != 0;
        pos += 1 + len;
        if (number >= 1 && number <= kMaxFont) {
            if (allocation_fails(len)) return fail(PRT_NO_MEMORY);
            Font f;
            f.block.assign(start, start + len);
            if (!check_block(f)) return fail(PRT_BAD_VALIDITY);
            if (!g_width_factor) g_width_factor = f.block[519];
            if (!g_second_factor) g_second_factor = f.block[520];
            g_fonts[static_cast<std::size_t>(number)] = std::move(f);
        }
        if (line_follows) {
            // One text line of at most 80 characters, with its line end.
            std::size_t limit = std::min(data.size(), pos + 82);
            std::size_t end = pos;
            while (end < limit && data[end] != '\n')
                ++end;
            if (end == limit && limit != data.size()) return fail(PRT_BAD_VALIDITY);
            pos = end < data.size() ? end + 1 : end;
        }
    }
    return 1;
}

int prt_error() {
    return g_error;
}

int prt_width_factor() {
    return g_width_factor ? g_width_factor : 1;
}

void prt_free_fonts() {
    free_fonts();
}

std::optional<PrtGlyph> find_glyph(std::string_view text, int font) {
    const Font* f = font_slot(font);
    if (!f || text.empty()) return std::nullopt;
    const std::vector<std::uint8_t>& b = f->block;
    auto c = static_cast<std::uint8_t>(text[0]);
    std::size_t off = le16(&b[kTableOffset + 2 * std::size_t{c}]);
    if (off == 0) return std::nullopt;
    const char* base = reinterpret_cast<const char*>(b.data());
    // The chain was checked at loading: every record in it lies inside the block.
    while (off + 5 <= b.size() && b[off + 4] == c) {
        std::size_t len = le16(&b[off]);
        std::size_t n = b[off + 3];
        std::string_view source(base + off + 4, n);
        if (text.substr(0, n) == source) {
            return PrtGlyph{b[off + 2], source, std::string_view(base + off + 4 + n, len - 4 - n)};
        }
        off += len;
    }
    return std::nullopt;
}
