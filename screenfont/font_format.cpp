// Reading .CHR and .FNT screen fonts into compiled blocks, checking blocks, and matching.
#include "screenfont/font_format.h"

#include "platform/dos/files.h"
#include "screenfont/font.h"
#include "screenfont/internal/state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sf::detail {
namespace {

// Turns font files into compiled blocks and searches those blocks. A .CHR goes through chr_text,
// which separates bitmap bytes from markup, then compile_chr, which parses the entries, sorts them
// and lays out a block; a .FNT already holds blocks, and read_fnt splits it. Both paths pass a
// block through block_valid before handing it on. block_find relies on the entry order compile_chr
// sets up: one run per first byte, longest key first. No state is kept between calls; blocks and
// error codes travel in the result structs.
constexpr std::uint8_t CHR_HEIGHT = 253; // also the end of a key
constexpr std::uint8_t CHR_ENTRY = 254;
constexpr std::uint8_t CHR_BITMAP = 127;
constexpr std::uint8_t CHR_HIGH = 225; // 225 b stands for b + 128
constexpr std::uint8_t CHR_OVERSTRIKE = 8;
constexpr std::uint8_t END_MARK = 26;
constexpr std::size_t ENTRY_START = 526; // after the header and the empty entry

// Wraps within a byte: 65 becomes 193, and 200 becomes 72.
std::uint8_t high(std::uint8_t b) {
    return static_cast<std::uint8_t>(b + 128);
}

// Copies the file after its height header, resolving the escapes inside bitmap bytes and
// dropping the end-of-file marks at the end. Marks inside bitmap bytes are bitmap bytes.
std::vector<std::uint8_t> chr_text(std::span<const std::uint8_t> file, std::size_t pos,
                                   int height) {
    enum class State { Outside, KeyFirst, Key, Definition };
    std::vector<std::uint8_t> text;
    text.reserve(file.size());
    State state = State::Outside;
    int bitmap_left = 0;
    bool escaped = false; // the byte after 225 in a definition is taken as it is
    std::size_t held = 0; // end marks not yet known to be followed by other bytes
    auto step = [&](std::uint8_t b) {
        text.push_back(b);
        // An entry mark wins in every state, even straight after an escape. compile_chr treats 225
        // 254 the same way; the two passes must agree on where bitmaps start.
        if (b == CHR_ENTRY) {
            state = State::KeyFirst;
            escaped = false;
            return;
        }
        switch (state) {
        case State::Outside:
            break;
        case State::KeyFirst:
            state = State::Key;
            break;
        case State::Key:
            if (b == CHR_HEIGHT) state = State::Definition;
            break;
        case State::Definition:
            if (escaped) {
                escaped = false;
            } else if (b == CHR_HIGH) {
                escaped = true;
            } else if (b == CHR_BITMAP) {
                bitmap_left = height;
            }
            break;
        }
    };
    for (std::size_t i = pos; i < file.size(); ++i) {
        std::uint8_t b = file[i];
        if (bitmap_left > 0) {
            // An escape shrinks to one byte here, so each 127 is followed by exactly `height`
            // bytes unless the file ends first, and compile_chr can step over a bitmap by count.
            if (b == CHR_HIGH) {
                if (i + 1 >= file.size()) break;
                b = high(file[++i]);
            }
            text.push_back(b);
            --bitmap_left;
            continue;
        }
        if (b == END_MARK) {
            ++held;
            continue;
        }
        // Marks followed by other bytes are kept, and take their place in the entry (a key's
        // first byte, the byte after an escape) like any other byte.
        for (; held > 0; --held)
            step(END_MARK);
        step(b);
    }
    return text;
}

struct ChrEntry {
    std::vector<std::uint8_t> key;
    std::vector<std::uint8_t> definition; // display codes
};

} // namespace

namespace {

// The largest size, halving from `size`, that `check` lets through; 0 when none.
std::size_t halving(std::size_t size, std::size_t unit, AllocationCheck check) {
    // A true result from `check` means the allocation is refused. Nothing is allocated here, and
    // without a check the full size stands.
    while (size > 0 && check && check(size * unit))
        size /= 2;
    return size;
}

} // namespace

// `height` counts only when the file starts directly with an entry mark; a leading 253 brings its
// own. Errors are 7 for a malformed file and 2 for one that is too large, and the block is then
// left empty. A file without entries still compiles, to a 526-byte block.
ChrResult compile_chr(std::span<const std::uint8_t> file, int height, AllocationCheck check) {
    ChrResult r;
    r.height = height;
    if (file.empty() || (file[0] != CHR_HEIGHT && file[0] != CHR_ENTRY)) {
        r.error = 7;
        return r;
    }
    std::size_t pos = 0;
    if (file[0] == CHR_HEIGHT) {
        if (file.size() < 2) {
            r.error = 7;
            return r;
        }
        r.height = file[1];
        pos = 2;
    }
    const std::size_t buffer = halving(CHR_BUFFER, 1, check);
    const std::vector<std::uint8_t> text = chr_text(file, pos, r.height);
    // The text must stay below the buffer size, so a buffer halved down to 0 refuses even an empty
    // text.
    if (text.size() >= buffer) {
        r.error = 2;
        return r;
    }

    const std::size_t room = halving(CHR_ENTRIES, 2 * sizeof(void*), check);
    std::vector<ChrEntry> entries;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] != CHR_ENTRY)
        ++i;
    while (i + 1 < n) {
        const std::size_t start = i + 1;
        if (text[start] == CHR_ENTRY) { // an entry without a key: nothing to keep
            i = start;
            continue;
        }
        // The first key byte is not tested, so a key may begin with 253: 254 253 253 gives the
        // one-byte key 253. This also means no key is empty, which the sort needs for key[0].
        std::size_t end = start + 1;
        while (end < n && text[end] != CHR_HEIGHT && text[end] != CHR_ENTRY)
            ++end;
        if (end >= n || text[end] != CHR_HEIGHT) {
            r.error = 7; // a key without its end
            return r;
        }
        ChrEntry e;
        for (std::size_t k = start; k < end; ++k) {
            if (text[k] == CHR_HIGH && k + 1 < end && text[k + 1] < 128) {
                e.key.push_back(high(text[++k]));
            } else {
                e.key.push_back(text[k]);
            }
        }
        std::size_t k = end + 1;
        while (k < n && text[k] != CHR_ENTRY) {
            const std::uint8_t b = text[k];
            if (b == CHR_BITMAP) {
                // The bitmap fills k + 1 to k + height, so that last index must be below n.
                if (k + static_cast<std::size_t>(r.height) >= n) {
                    r.error = 7; // bitmap cut short by the end of the file
                    return r;
                }
                // The marker grows from one byte to four: with height 16, 127 and its bitmap
                // become 20 definition bytes.
                e.definition.insert(e.definition.end(),
                                    {25, 'm', 8, static_cast<std::uint8_t>(r.height)});
                e.definition.insert(e.definition.end(), text.begin() + k + 1,
                                    text.begin() + k + 1 + r.height);
                k += 1 + r.height;
            } else if (b == CHR_HIGH && k + 1 < n && text[k + 1] != CHR_ENTRY) {
                e.definition.push_back(high(text[k + 1]));
                k += 2;
            } else {
                e.definition.push_back(b == CHR_OVERSTRIKE ? 30 : b);
                ++k;
            }
        }
        entries.push_back(std::move(e));
        if (entries.size() >= room) {
            r.error = 2; // more entries than the table holds
            return r;
        }
        i = k;
    }

    // Same first byte together, longest key first; among equal lengths the earlier entry
    // of the file stays first.
    std::stable_sort(entries.begin(), entries.end(), [](const ChrEntry& a, const ChrEntry& b) {
        if (a.key[0] != b.key[0]) return a.key[0] < b.key[0];
        // block_find returns the first match, so "abc" must come before "ab" for the longest
        // prefix to win; of two equal keys, only the earlier is ever found.
        return a.key.size() > b.key.size();
    });

    // Layout: total size at 0, a description flag at 2, 256 two-byte offsets from 4 to 515, header
    // bytes up to 521, then an empty entry of length 4 at 522.
    std::vector<std::uint8_t> block(ENTRY_START, 0);
    block[516] = 0;
    block[517] = 0;
    block[518] = 8;
    block[519] = 8;
    block[520] = static_cast<std::uint8_t>(r.height);
    block[521] = 0;
    put16(&block[522], 4);
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const ChrEntry& entry = entries[e];
        // Records where the first entry of each first byte is about to go; for 'A' (65) the offset
        // sits at 4 + 130 = 134. 0 can mean "no entry" since none starts below 526.
        if (e == 0 || entries[e - 1].key[0] != entry.key[0]) {
            put16(&block[4 + 2 * entry.key[0]], static_cast<unsigned>(block.size()));
        }
        // Key "A" with one 8 x 16 glyph takes 4 + 1 + 20 = 25 bytes. The key length must fit one
        // byte and the entry length two.
        const std::size_t length = 4 + entry.key.size() + entry.definition.size();
        if (entry.key.size() > 255 || length > 0xFFFF) {
            r.error = 2;
            return r;
        }
        const std::size_t at = block.size();
        block.resize(at + 4);
        put16(&block[at], static_cast<unsigned>(length));
        block[at + 2] = 8;
        block[at + 3] = static_cast<std::uint8_t>(entry.key.size());
        block.insert(block.end(), entry.key.begin(), entry.key.end());
        block.insert(block.end(), entry.definition.begin(), entry.definition.end());
    }
    // Sizes and offsets are 16-bit, so this limit also rejects a block whose later offsets no
    // longer fitted the table.
    if (block.size() > 0xFFFF || (check && check(block.size() + 4))) {
        r.error = 2;
        return r;
    }
    // Written last, once the block has stopped growing; block_valid compares it with the real
    // size.
    put16(&block[0], static_cast<unsigned>(block.size()));
    if (!block_valid(block)) {
        r.error = 7; // a glyph larger than 32 x 32, or a definition cut short
        return r;
    }
    r.block = std::move(block);
    return r;
}

// Walks the entries from 522, which must end exactly at the block's size, checks that each glyph
// fits its definition, and then checks the offset table against the entry starts it met.
bool block_valid(std::span<const std::uint8_t> block) {
    const std::size_t n = block.size();
    if (n < ENTRY_START || get16(block.data()) != n) return false;
    std::vector<bool> starts(n, false);
    std::size_t off = SF_BLOCK_HEADER;
    while (off < n) {
        if (off + 4 > n) return false;
        const std::size_t length = get16(&block[off]);
        const std::size_t key = block[off + 3];
        // A length of at least 4 also keeps the walk moving forward.
        if (length < 4 + key || off + length > n) return false;
        const std::uint8_t* d = &block[off + 4 + key];
        const std::size_t dl = length - 4 - key;
        for (std::size_t k = 0; k < dl;) {
            if (d[k] == 25 && k + 1 < dl && d[k + 1] == 'm') {
                if (k + 4 > dl) return false;
                const int w = d[k + 2];
                const int h = d[k + 3];
                if (w > 32 || h > 32) return false;
                // Bitmap rows are whole bytes: 20 x 10 takes 27 / 8 = 3 bytes a row, 30 in all.
                const std::size_t bytes = static_cast<std::size_t>((w + 7) / 8 * h);
                if (k + 4 + bytes > dl) return false;
                k += 4 + bytes;
            } else {
                ++k;
            }
        }
        starts[off] = true;
        off += length;
    }
    // An offset must be 0 or hit a recorded start, so block_find never begins in the middle of an
    // entry.
    for (int b = 0; b < 256; ++b) {
        const std::size_t o = get16(&block[4 + 2 * b]);
        if (o != 0 && (o >= n || !starts[o])) return false;
    }
    return true;
}

// Jumps to the run for the first text byte and walks it until a key matches. With keys "ab" and
// "a", the text "ac" fails the first and returns the second. The result points into `block` and
// lives no longer than it.
const std::uint8_t* block_find(std::span<const std::uint8_t> block, const std::uint8_t* text,
                               std::size_t length) {
    if (length == 0 || block.size() < ENTRY_START) return nullptr;
    const std::size_t n = block.size();
    std::size_t off = get16(&block[4 + 2 * text[0]]);
    if (off == 0) return nullptr;
    while (off + 4 <= n) {
        const std::uint8_t* e = &block[off];
        const std::size_t entry_length = get16(e);
        const std::size_t key = e[3];
        if (key == 0 || entry_length < 4 + key || off + entry_length > n) return nullptr;
        // A different first byte means the run is over, so no later entry can match.
        if (e[4] != text[0]) return nullptr;
        if (key <= length && std::memcmp(e + 4, text, key) == 0) return e;
        off += entry_length;
    }
    return nullptr;
}

// -1 means the magic number is absent and the file may be another format; 7 means a damaged .FNT.
// sf_load_font tries compile_chr only after -1.
FntResult read_fnt(std::span<const std::uint8_t> file, AllocationCheck check) {
    FntResult r;
    if (file.size() < 2 || get16(file.data()) != SF_FNT_MAGIC) {
        r.error = -1;
        return r;
    }
    std::size_t pos = 2;
    while (pos < file.size()) {
        // Tested before the number is read, because 26 is also a valid slot: 26 followed by a
        // block is font 26, while nothing but 26s is the end.
        if (std::all_of(file.begin() + pos, file.end(), [](auto b) { return b == END_MARK; })) {
            break; // end-of-file marks after the last block
        }
        const int number = file[pos++];
        if (pos + 2 > file.size()) {
            r.error = 7;
            return r;
        }
        // `pos` stays on the length, since these two bytes are the block's own first field and
        // count towards its size.
        const std::size_t length = get16(&file[pos]);
        if (length < ENTRY_START || pos + length > file.size()) {
            r.error = 7;
            return r;
        }
        std::span<const std::uint8_t> block = file.subspan(pos, length);
        pos += length;
        if (!block_valid(block)) {
            r.error = 7;
            return r;
        }
        if (get16(&block[2]) != 0) { // a description line follows: at most 80 characters
            std::size_t k = 0;
            // Up to 82 bytes may stand before the '\n'; a longer line is an error. A line ended by
            // the end of the file is accepted, and min keeps `pos` inside the file.
            while (pos + k < file.size() && file[pos + k] != '\n' && k < 82)
                ++k;
            if (pos + k < file.size() && file[pos + k] != '\n') {
                r.error = 7;
                return r;
            }
            pos = std::min(file.size(), pos + k + 1);
        }
        if (number < 1 || number > 99) continue; // not a slot: skipped
        // Running out of memory discards the blocks gathered so far, so no part of the font is
        // kept.
        if (check && check(length)) {
            r.error = 2;
            r.blocks.clear();
            return r;
        }
        // The first kept block with a nonzero value sets each dimension: widths 0, 12, 10 give 12.
        // Skipped blocks have no say.
        if (r.width == 0 && block[519] != 0) r.width = block[519];
        if (r.height == 0 && block[520] != 0) r.height = block[520];
        r.blocks.push_back({number, std::vector<std::uint8_t>(block.begin(), block.end())});
    }
    // Width is at least 8, but height may stay 0.
    r.width = std::max(r.width, 8);
    return r;
}

// Every status but ok becomes false, which sf_load_font reports as SF_ERR_OPEN.
bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& bytes) {
    // No font file is larger: a .FNT holds at most 99 blocks of at most 64 KB.
    constexpr std::size_t kLargestFont = 16u << 20;
    return dos::read_whole_file(path, bytes, kLargestFont) == dos::WholeFile::ok;
}

} // namespace sf::detail
