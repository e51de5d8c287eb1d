// The fast path of record input (see fast_step in internal/record_reader.h): plain text and
// plain markers taken straight from the look-ahead buffer, scanned 16 bytes at a time where
// SSE2 is there. Every piece leaves the reader exactly as the tokenizer would have left it, so
// that the records are those that read_record gathers token by token (the tests compare the
// two on large mixed inputs).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/coseq.h"
#include "framework/internal/record_reader.h"

namespace record_input {

namespace {

// What the record builder's text scan needs to know of each character, for the sequence and
// markers in use (made again when either changes).
constexpr std::uint8_t kScanWord = 1;   // a one-character element: part of a word
constexpr std::uint8_t kScanMarker = 2; // starts a marker token
constexpr std::uint8_t kScanLookUp = 4; // may begin a longer element
struct ScanTable {
    bool made = false;
    std::uint8_t classes[256] = {}; // the sequence's classes it was made from
    int marker_first[3] = {};
    std::uint8_t kind[256] = {};
    int only_stop = -1; // the one character that is a marker start or look-up, if just one is
};
ScanTable g_scan;

void update_scan_table(const Sequence* sequence) {
    Reader& r = reader;
    note_marker_starts();
    if (g_scan.made && std::memcmp(g_scan.classes, sequence->char_class, 256) == 0 &&
        std::equal(r.marker_first, r.marker_first + 3, g_scan.marker_first)) {
        return;
    }
    g_scan.made = true;
    std::memcpy(g_scan.classes, sequence->char_class, 256);
    std::copy(r.marker_first, r.marker_first + 3, g_scan.marker_first);
    int stops = 0;
    for (int c = 0; c < 256; ++c) {
        std::uint8_t cls = sequence->char_class[c];
        g_scan.kind[c] = static_cast<std::uint8_t>(
            (is_marker_start(c) ? kScanMarker : 0) | (cls == kLookUp ? kScanLookUp : 0) |
            (cls != kLookUp && cls != kBreak ? kScanWord : 0));
        if (g_scan.kind[c] & (kScanMarker | kScanLookUp)) {
            ++stops;
            g_scan.only_stop = c;
        }
    }
    if (stops != 1) g_scan.only_stop = -1;
}

// The first byte c in [from, end), or nullptr.
inline const char* find_byte(const char* from, const char* end, char c) {
#if defined(__SSE2__)
    // Inline, 16 bytes at a time: the text between two markers is short for a call of memchr.
    // The first 64 bytes are looked at in one go, so that the usual short text costs no
    // mispredicted loop end.
    const __m128i wanted = _mm_set1_epi8(c);
    if (end - from >= 64) {
        auto mask = [&](int i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * i));
            return std::uint64_t(
                       static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted))))
                   << (16 * i);
        };
        if (const std::uint64_t found = mask(0) | mask(1) | mask(2) | mask(3))
            return from + __builtin_ctzll(found);
        from += 64;
    }
    for (; end - from >= 16; from += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        if (const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted)))
            return from + __builtin_ctz(static_cast<unsigned>(found));
    }
#endif
    return static_cast<const char*>(std::memchr(from, c, std::size_t(end - from)));
}

// White space as is_white sees it, by table.
constexpr auto kWhite = [] {
    std::array<bool, 256> white{};
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        white[c] = true;
    return white;
}();

// The place of the first white space in text[0..held), or held.
inline std::size_t white_at(const char* text, std::size_t held) {
    std::size_t n = 0;
#if defined(__SSE2__)
    if (held >= 16) {
        // The first 16 characters at once: white space is ' ' or 9 to 13.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
        const __m128i low = _mm_sub_epi8(v, _mm_set1_epi8(9));
        const __m128i white =
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                         _mm_cmpeq_epi8(_mm_min_epu8(low, _mm_set1_epi8(4)), low));
        if (const auto found = static_cast<unsigned>(_mm_movemask_epi8(white)))
            return static_cast<std::size_t>(__builtin_ctz(found));
        n = 16;
    }
#endif
    while (n < held && !kWhite[static_cast<unsigned char>(text[n])])
        ++n;
    return n;
}

// Makes the n bytes at at (in the look-ahead buffer) the current marker token and the last
// marker.
inline void set_marker_token(const char* at, std::size_t n) {
    Reader& r = reader;
    const std::size_t room = n + 1 > 17 ? n + 1 : 17;
    if (r.last_marker.size() < room) r.last_marker.resize(room);
    if (r.token.bytes.size() < room) r.token.bytes.resize(room);
    if (n <= 16 && at + 16 <= r.ahead + r.held) {
        // A short marker is copied as 16 bytes (held, and both copies have the room): a copy
        // of a fixed size needs no call.
        std::memcpy(r.last_marker.data(), at, 16);
        std::memcpy(r.token.bytes.data(), at, 16);
    } else {
        std::memcpy(r.last_marker.data(), at, n);
        std::memcpy(r.token.bytes.data(), at, n);
    }
    r.token.length = n;
    r.last_marker[n] = 0;
    r.token_at = at;
}

// Whether the reader may take markers and text straight from the look-ahead buffer: the
// backslash is the only character that stops the text scan, so that no character needs a
// look-up, and no element is in progress.
inline bool plain_markers() {
    return g_scan.only_stop == '\\' &&
           !(g_scan.kind[static_cast<unsigned char>('\\')] & kScanLookUp) &&
           reader.element_left == 0;
}

// Takes the usual marker token straight from the look-ahead buffer, as read_token would take
// it (see plain_markers): the pending backslash and the characters after it up to a white-space
// character, all held (with the longest element's length from the white space on, so that
// read_token would not have refilled), no longer than the token room. False, with nothing
// read, when read_token must do it.
bool take_plain_marker(const Sequence* sequence, std::size_t size) {
    Reader& r = reader;
    if (r.pending != '\\' || !plain_markers()) return false;
    const char* text = r.ahead + r.read; // after the backslash
    const std::size_t held = r.held - r.read;
    const std::size_t n = white_at(text, held);
    const std::size_t keep = token_room(size);
    if (n >= held || held - n < held_for(sequence) || n + 1 > keep) return false;
    set_marker_token(text - 1, n + 1);
    r.pending = static_cast<unsigned char>(text[n]);
    r.char_class = r.pending_class = sequence->char_class[r.pending];
    r.read += n + 1;
    return true;
}

// The length of the plain text that starts with the pending character: the words and other
// characters up to the next marker, element look-up or the end of the held characters, which
// the field takes as it would take them token by token. It ends before a word that may go on
// past it, and before a word longer than the token room (read_token cuts and reports that
// one). 0 when the next token needs read_token.
std::size_t plain_text_length(std::size_t size) {
    Reader& r = reader;
    if (r.pending < 0 || r.element_left != 0 || is_marker_start(r.pending)) return 0;
    const std::size_t keep = token_room(size);
    const char* text = r.ahead + r.read - 1; // the pending character is text[0]
    const std::size_t held = r.held - r.read + 1;
    auto kind = [text](std::size_t i) { return g_scan.kind[static_cast<unsigned char>(text[i])]; };
    auto is_word = [&](std::size_t i) {
        return i == 0 ? r.pending_class != kBreak : (kind(i) & kScanWord) != 0;
    };
    // A backslash that is a word character after a word character goes on with the word: a
    // backslash marker begins only where a token begins.
    auto in_word = [&](std::size_t i) {
        return text[i] == '\\' && (kind(i) & kScanWord) && is_word(i - 1);
    };
    std::size_t n = 1;
    for (;;) {
        if (g_scan.only_stop >= 0) {
            // Usually only the backslash stops the scan.
            const char* stop =
                find_byte(text + n, text + held, static_cast<char>(g_scan.only_stop));
            n = stop ? std::size_t(stop - text) : held;
        } else {
            while (n < held && !(kind(n) & (kScanMarker | kScanLookUp)))
                ++n;
        }
        if (n == held || !in_word(n)) break;
        ++n;
    }
    if (n > keep) {
        // Up to the first word that is too long, if there is one. Such a word needs keep + 1
        // characters without a space: while every stretch of that size holds one, the scan
        // hops from the last space in it (when spaces end words, as they usually do).
        std::size_t from = 0;
        if (g_scan.kind[static_cast<unsigned char>(' ')] == 0 && !(text[0] == ' ' && is_word(0))) {
            while (n - from > keep) {
                const void* space = memrchr(text + from, ' ', keep + 1);
                if (space == nullptr) break;
                from = std::size_t(static_cast<const char*>(space) - text) + 1;
            }
        }
        if (n - from > keep) {
            // The length of the word that ends at i; none goes on from before `from`.
            std::size_t word = from == 0 && is_word(0) ? 1 : 0;
            for (std::size_t i = from == 0 ? 1 : from; i < n; ++i) {
                // word + 1 after a word character, else 0 (a mask: the branch would be
                // mispredicted at every word's ends).
                word = (word + 1) & (0 - std::size_t(kind(i) & kScanWord));
                if (word > keep) return i + 1 - word;
            }
        }
    }
    // A marker ends any word; a backslash after a word character that begins a longer element
    // is left to read_token with the word.
    if (n < held && (kind(n) & kScanMarker) && !(text[n] == '\\' && is_word(n - 1))) return n;
    // A word just before a look-up or the end may go on: the run ends before it.
    while (n > 0 && is_word(n - 1))
        --n;
    return n;
}

// Appends the plain text after the pending character to the record's last field, a run at a
// time (see plain_text_length). False when memory ran out: the run not added is then the
// current token, which the next call puts into the record first.
bool append_plain_text(const Sequence* sequence, std::size_t size) {
    Reader& r = reader;
    while (std::size_t n = plain_text_length(size)) {
        const char* text = r.ahead + r.read - 1;
        if (!append_to_field(text, n)) {
            r.token.clear();
            r.token_at = nullptr;
            r.token.append(text, n);
            r.read += n - 1;
            advance(sequence);
            return false;
        }
        r.read += n - 1;
        advance(sequence);
    }
    return true;
}

// Puts the current token into the record, as read_record's plain step does: a new field, or
// the end of the last one. A new field takes the plain text after the token too (see
// plain_text_length), in a block of the right room. False when memory ran out: the token is then
// still to be put, nothing more read.
bool put_token(const Sequence* sequence, std::size_t size) {
    Reader& r = reader;
    if (r.new_field) {
        const std::size_t run = plain_text_length(size);
        const char* text = r.ahead + r.read - 1;
        const char* token = r.token_at != nullptr && r.token_at + r.token.size() == text
                                ? r.token_at
                                : r.token.data();
        if (!add_field(token, r.token.size(), text, run)) return false;
        if (run > 0) {
            r.read += run - 1;
            advance(sequence);
        }
        return true;
    }
    return append_to_field(r.token.data(), r.token.size());
}

// The loop of read_record for fields that are a marker take_plain_marker takes and a text
// that the next such marker ends, all held: they are put straight from the look-ahead buffer,
// with no token copied and no character stepped. It starts with the current token a marker
// that take_plain_marker took, and leaves the reader as take_plain_marker would after the
// marker it stopped at. 1 when that is the record marker, -1 when memory ran out for the field
// of the marker, 0 when read_record must go on token by token.
int put_plain_fields(const Sequence* sequence, std::size_t size, std::string_view record_text) {
    Reader& r = reader;
    if (!r.new_field || r.token_kind != kTokenMarker || r.token_at == nullptr ||
        r.token_at + r.token.size() != r.ahead + r.read - 1 || r.pending < 0 || !plain_markers()) {
        return 0;
    }
    const char* const text = r.ahead;
    const std::size_t held = r.held;
    const std::size_t keep = token_room(size);
    const std::size_t need = held_for(sequence);
    const std::size_t first = std::size_t(r.token_at - text);
    std::size_t p = first;      // the field's marker
    std::size_t m = r.read - 1; // the white space after it
    const bool backslash_is_word = (g_scan.kind[static_cast<unsigned char>('\\')] & kScanWord) != 0;
    int result = 0;
    for (;;) {
        // The text runs to the next backslash, no longer than plain_text_length takes whole.
        const char* stop = find_byte(text + m + 1, text + held, '\\');
        if (stop == nullptr) break;
        const std::size_t q = std::size_t(stop - text);
        if (q - m > keep) break;
        // A backslash inside a word is no marker (see plain_text_length): the plain way takes
        // it. Fields end with their line end, so the usual character before it is none.
        if (text[q - 1] != '\n' && backslash_is_word &&
            (g_scan.kind[static_cast<unsigned char>(text[q - 1])] & kScanWord))
            break;
        // The marker there, as take_plain_marker takes it.
        const std::size_t w = q + 1 + white_at(text + q + 1, held - q - 1);
        if (w >= held || held - w < need || w - q > keep) break;
        if (!add_field(text + p, q - p, text + q, 0)) {
            result = -1;
            break;
        }
        r.new_field = true;
        p = q;
        m = w;
        if (same_marker({text + q, w - q}, record_text)) {
            result = 1;
            break;
        }
    }
    if (p != first) {
        set_marker_token(text + p, m - p);
        r.pending = static_cast<unsigned char>(text[m]);
        r.char_class = r.pending_class = sequence->char_class[r.pending];
        r.read = m + 1;
    }
    return result;
}

} // namespace

bool fast_step(const Sequence* sequence, std::size_t size, std::string_view record_text,
               int* kind) {
    update_scan_table(sequence);
    const int fields = put_plain_fields(sequence, size, record_text);
    if (fields != 0) {
        *kind = kTokenMarker;
        return fields > 0;
    }
    if (!put_token(sequence, size) || !append_plain_text(sequence, size)) return false;
    if (take_plain_marker(sequence, size)) {
        *kind = reader.token_kind = kTokenMarker;
    } else {
        *kind = read_token(sequence, size);
    }
    return true;
}

} // namespace record_input
