// Screen-font loading, font selection, file search and the character-set file readers.
#include "screenfont/font.h"

#include "platform/dos/environment.h"
#include "platform/dos/files.h"
#include "platform/dos/memory.h"
#include "screenfont/font_format.h"
#include "screenfont/internal/state.h"
#include "screenfont/screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace sf::detail {

// Keeps the one set of loaded screen fonts and answers questions about it. sf_load_font finds a
// file, reads it whole, hands the bytes to read_fnt or compile_chr and moves the resulting blocks
// into slots, which the lookup functions then read. Loader, unloader and accessors share the
// static FontState, with SF_FLAG_FONT telling the rest of the library that a font is loaded. The
// base-set and symbol readers at the end stand apart: they take bytes from a file's tail and leave
// the shared state alone.
FontState& font_state() {
    static FontState state;
    return state;
}

namespace {

// Reads `count` bytes that lie `distance` bytes before the end of the file, through the DOS
// services; none when the file is shorter or cannot be read.
std::vector<std::uint8_t> read_tail(const char* file, long distance, std::size_t count) {
    std::vector<std::uint8_t> bytes;
    if (!file || !*file) return bytes;
    int handle = 0;
    if (dos::open(file, dos::kRead, handle) != 0) return bytes;
    std::int64_t end = 0;
    std::int64_t at = 0;
    // The seek to the end yields the file size, so a file shorter than `distance` is turned away
    // before the second seek could aim below 0.
    if (dos::seek(handle, 0, dos::kFromEnd, end) == 0 && end >= distance &&
        dos::seek(handle, end - distance, dos::kFromStart, at) == 0) {
        bytes.resize(count);
        std::size_t got = 0;
        // A read may deliver fewer bytes than asked, hence the loop; an error or a read of 0 bytes
        // ends it, and partial data is then dropped so callers get all or nothing.
        while (got < count) {
            std::size_t done = 0;
            if (dos::read(handle, bytes.data() + got, count - got, done) != 0 || done == 0) break;
            got += done;
        }
        if (got != count) bytes.clear();
    }
    dos::close(handle);
    return bytes;
}

} // namespace

} // namespace sf::detail

using namespace sf::detail;

std::string sf_find_file(std::string_view name) {
    return dos::find_data_file(name, "ED");
}

std::string sf_program_file(const char* argv0) {
    if (argv0 && std::strchr(argv0, '/')) return argv0;
    char buffer[4096];
    // readlink writes no terminating NUL, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n))
                 : std::string(argv0 ? argv0 : "");
}

// Leaves the last error and the selected font numbers as they are. Pointers got earlier from
// sf_font_block or sf_find_entry must not be used afterwards.
void sf_unload_font() {
    FontState& st = font_state();
    for (auto& slot : st.slots)
        slot = {};
    st.width = 0;
    st.height = 0;
    st.bytes_per_glyph = 0;
    st.path.clear();
    library_flags() &= ~SF_FLAG_FONT;
}

int sf_load_font(const char* message, const char* name) {
    FontState& st = font_state();
    st.error = SF_OK;
    const std::string wanted = name ? name : "";
    // Only the last path component is searched for a dot, so fonts.d/roman still gets .CHR and
    // then .FNT added.
    const std::size_t slash = wanted.find_last_of("\\/");
    const std::string last = slash == std::string::npos ? wanted : wanted.substr(slash + 1);

    bool try_chr = true;
    bool try_fnt = true;
    std::string path;
    if (last.find('.') != std::string::npos) {
        // With a dot in the name the contents decide: read_fnt goes first, and its -1 (no magic
        // number) passes the bytes on to compile_chr.
        path = sf_find_file(wanted);
    } else {
        path = sf_find_file(wanted + ".CHR");
        try_fnt = false;
        if (path.empty()) {
            path = sf_find_file(wanted + ".FNT");
            try_chr = false;
            try_fnt = true;
        }
    }
    // A failed load also drops the fonts loaded before it, even when the new file was merely not
    // found.
    auto fail = [&](int code) {
        sf_unload_font();
        st.error = code;
        return 0;
    };
    if (path.empty()) return fail(SF_ERR_NOT_FOUND);
    if (message) std::fprintf(stderr, "%s %s\n", message, path.c_str());

    std::vector<std::uint8_t> bytes;
    if (!read_whole_file(path, bytes)) return fail(SF_ERR_OPEN);

    if (try_fnt) {
        FntResult r = read_fnt(bytes, dos::heap_should_fail);
        if (r.error > 0) return fail(r.error);
        if (r.error == 0) {
            // Slots the file does not name keep their blocks, and a number that occurs twice ends
            // with the later block. read_fnt has already limited the numbers to 1..99.
            for (FntBlock& b : r.blocks)
                st.slots[b.number] = std::move(b.block);
            st.width = r.width;
            st.height = r.height;
            // Rows are padded to whole bytes: 12 x 16 gives (12 + 7) / 8 = 2 bytes a row, 32 a
            // glyph.
            st.bytes_per_glyph = (st.width + 7) / 8 * st.height;
            st.path = path;
            library_flags() |= SF_FLAG_FONT;
            return 1;
        }
    }
    if (try_chr) {
        // A .CHR without a height header takes the height of the font loaded before it, 0 when
        // there is none.
        ChrResult r = compile_chr(bytes, st.height, dos::heap_should_fail);
        if (r.error != 0) return fail(r.error);
        st.slots[1] = std::move(r.block);
        st.width = 8;
        st.height = r.height;
        st.bytes_per_glyph = r.height;
        st.path = path;
        library_flags() |= SF_FLAG_FONT;
        return 1;
    }
    return fail(SF_ERR_INVALID);
}

// An out-of-range number changes nothing, so passing 0 just reads the current one. Whether the
// slot holds a font is not checked.
int sf_font_select(int number, int measuring) {
    FontState& st = font_state();
    int& slot = measuring ? st.measure_font : st.display_font;
    const int previous = slot;
    if (number >= 1 && number <= SF_FONT_SLOTS) slot = number;
    return previous;
}

int sf_font_current(int measuring) {
    const FontState& st = font_state();
    return measuring ? st.measure_font : st.display_font;
}

const std::uint8_t* sf_font_block(int font_number, std::size_t* size) {
    if (font_number < 1 || font_number > SF_FONT_SLOTS) return nullptr;
    const std::vector<std::uint8_t>& block = font_state().slots[font_number];
    if (size) *size = block.size();
    return block.empty() ? nullptr : block.data();
}

const std::uint8_t* sf_find_entry(std::string_view text, int font_number) {
    if (font_number < 1 || font_number > SF_FONT_SLOTS) return nullptr;
    const std::vector<std::uint8_t>& block = font_state().slots[font_number];
    if (block.empty()) return nullptr;
    return block_find(block, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

int sf_font_width() {
    return font_state().width;
}
int sf_font_height() {
    return font_state().height;
}
const char* sf_font_path() {
    // Points into the stored path, so it holds only until the next load or unload.
    return font_state().path.c_str();
}

int sf_error() {
    return font_state().error;
}

void sf_clear_error() {
    font_state().error = SF_OK;
}

const char* sf_error_text(int code) {
    switch (code) {
    case 0:
        return "No error";
    case 1:
        return "Unable to open screen font file";
    case 2:
        return "Not enough memory to load screen font file";
    case 3:
        return "Sorry, this version does not support screen output to\nthe Sharp PC-5000 LCD";
    case 4:
        return "Sorry, this version does not support screen output to\nthe Sharp external CRT";
    case 5:
        return "Sorry, this version runs ONLY on a Sharp PC-5000 LCD";
    case 6:
        return "Screen font file was not found";
    case 7:
        return "File given was not a valid screen font file";
    default:
        return "Unknown error in screen font system";
    }
}

std::vector<std::uint8_t> sf_read_base_set(const char* file, int height) {
    long distance = 0;
    // The sets lie end to end, each 256 x height bytes: 12288 - 2048 = 10240, 10240 - 2560 = 7680,
    // 7680 - 3584 = 4096, and the last one's 4096 bytes reach the end of the file.
    switch (height) {
    case 8:
        distance = 12288;
        break;
    case 10:
        distance = 10240;
        break;
    case 14:
        distance = 7680;
        break;
    case 16:
        distance = 4096;
        break;
    default:
        return {};
    }
    return read_tail(file, distance, static_cast<std::size_t>(256 * height));
}

std::vector<std::uint8_t> sf_read_symbols(const char* file, int height) {
    long distance = 0;
    // Each table starts where the one before ends, 90 x height bytes on: 15798 - 90 = 15708, 15708
    // - 720 = 14988, 14988 - 1260 = 13728. The 16-high symbols end at 12288, where the base sets
    // begin.
    switch (height) {
    case 1:
        distance = 15798;
        break;
    case 8:
        distance = 15708;
        break;
    case 14:
        distance = 14988;
        break;
    case 16:
        distance = 13728;
        break;
    default:
        return {};
    }
    return read_tail(file, distance, static_cast<std::size_t>(SF_SYMBOL_COUNT * height));
}
