/*
 * Buffers input and output between a C-style stream interface and the DOS handle calls,
 * translating line ends and Ctrl-Z in text mode. Reads go through refill into rbuf and come out by
 * get or by the faster copies in read_line and fread; writes go through put_bytes into wbuf and
 * leave by flush_writes. Because of the read-ahead, the handle usually stands further on than the
 * stream, which ftell, fseek and drop_reads correct for. Failed opens, reads and writes leave
 * their code in one shared variable that last_error returns.
 */
#include "platform/dos/streams.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/internal/dos_internal.h"
#include "platform/settings.h"

namespace dos {

// The unread bytes are rbuf[rpos] up to rbuf[rlen - 1]. Unread bytes and pending writes never
// exist together: refill flushes wbuf before it reads, and put_bytes drops the read-ahead before
// it adds to wbuf.
class Stream {
public:
    int handle = -1;
    bool readable = false;
    bool writable = false;
    // Each flush seeks to the end of the file first, wherever reads have left the handle.
    bool append = false;
    bool text = true;
    bool crlf = true;      // text mode writes CR LF
    bool standard = false; // one of the three standard streams (never freed)
    bool unbuffered = false;
    bool line_buffered = false;
    bool eof = false;
    bool error = false;
    bool ctrl_z = false;    // a Ctrl-Z ended the text
    // One byte, 0 to 255, or -1 when there is none. It is not part of rbuf, so position sums count
    // it separately.
    int pushed = -1;        // ungetc
    std::vector<char> rbuf; // raw bytes read ahead
    size_t rpos = 0;
    size_t rlen = 0;
    size_t rbuf_ctrl_z = 0; // where the first Ctrl-Z of rbuf is (rlen when there is none)
    std::string wbuf;       // bytes to write (already translated)
};

namespace {

// The size of the read-ahead, and the amount of pending output that forces a flush.
constexpr size_t kBuffer = 65536;
// Successful calls leave this as it was, so it tells something only right after a failure.
int g_last_error = 0;

// Holds the streams made by fopen and fdopen. The standard ones are not in it and are flushed by
// name.
std::vector<Stream*>& open_streams() {
    static std::vector<Stream*> v;
    return v;
}

bool stdio_crlf() {
    return plat::setting("YX_STDIO_CRLF") != "0";
}

// Streams whose handle writes to the host's standard streams follow YX_STDIO_CRLF.
void set_crlf(Stream* s) {
    int fd = host_fd(s->handle);
    // The setting decides for host descriptors 0 to 2 and for the standard streams, even when one
    // has been reopened on a file; other streams write CR LF.
    s->crlf = (fd >= 0 && fd <= 2) || s->standard ? stdio_crlf() : true;
}

Stream* make_standard(int handle) {
    auto* s = new Stream;
    s->handle = handle;
    s->standard = true;
    s->readable = handle == kStdIn;
    s->writable = handle != kStdIn;
    s->unbuffered = handle == kStdErr;
    s->line_buffered = handle == kStdOut && ::isatty(1);
    s->crlf = stdio_crlf();
    return s;
}

int flush_writes(Stream* s) {
    if (s->wbuf.empty()) return 0;
    // Reads or another writer may have moved the position since the last flush.
    if (s->append) {
        int64_t pos = 0;
        seek(s->handle, 0, kFromEnd, pos);
    }
    size_t done = 0;
    int err = write(s->handle, s->wbuf.data(), s->wbuf.size(), done);
    bool ok = err == kOk && done == s->wbuf.size();
    // The bytes are dropped even when the write failed, so a later flush does not write the part
    // that got through a second time.
    s->wbuf.clear();
    if (!ok) {
        s->error = true;
        // A short write without an error code of its own is reported as access denied.
        g_last_error = err != kOk ? err : kAccessDenied;
        return kEof;
    }
    return 0;
}

// Drops read-ahead so the handle position matches the stream position.
void drop_reads(Stream* s) {
    // With 65536 bytes read and 100 of them used, the handle moves back by 65436, to just after
    // the last byte used.
    if (s->rlen > s->rpos) {
        int64_t pos = 0;
        seek(s->handle, -int64_t(s->rlen - s->rpos), kFromCurrent, pos);
    }
    s->rpos = s->rlen = 0;
    s->pushed = -1;
}

bool refill(Stream* s) {
    // End of file and errors stick: no further read is tried until they are cleared.
    if (s->eof || s->error) return false;
    if (!s->wbuf.empty() && flush_writes(s) != 0) return false;
    // Input may wait for the user, so a prompt still held in the output buffers is sent first.
    if (s->handle == kStdIn || host_fd(s->handle) == 0) {
        flush_writes(std_out());
        flush_writes(std_err());
    }
    if (s->rbuf.empty()) s->rbuf.resize(kBuffer);
    size_t done = 0;
    int err = read(s->handle, s->rbuf.data(), s->rbuf.size(), done);
    s->rpos = 0;
    s->rlen = done;
    // Found once for each buffer, so that copy_text can stop there without testing every byte. In
    // binary mode the mark is not used.
    const void* z = std::memchr(s->rbuf.data(), 0x1A, done);
    s->rbuf_ctrl_z = z ? size_t(static_cast<const char*>(z) - s->rbuf.data()) : done;
    if (err != kOk) {
        s->error = true;
        g_last_error = err;
        return false;
    }
    if (done == 0) {
        s->eof = true;
        return false;
    }
    return true;
}

int raw_get(Stream* s) {
    if (s->rpos == s->rlen && !refill(s)) return kEof;
    // Going through unsigned char keeps byte 0xFF apart from kEof.
    return static_cast<unsigned char>(s->rbuf[s->rpos++]);
}

int get(Stream* s) {
    // A pushed byte comes back as it is, without CR LF or Ctrl-Z treatment, even after the text
    // has ended.
    if (s->pushed >= 0) {
        int c = s->pushed;
        s->pushed = -1;
        return c;
    }
    if (!s->readable || s->ctrl_z) return kEof;
    int c = raw_get(s);
    if (c == kEof || !s->text) return c;
    if (c == 0x1A) {
        --s->rpos; // the file position stays at the Ctrl-Z
        s->ctrl_z = true;
        s->eof = true;
        return kEof;
    }
    if (c == '\r') {
        // The CR may be the last byte held, so this can refill the buffer. rpos is then 1, and
        // stepping back to 0 is still valid.
        int n = raw_get(s);
        if (n == '\n') return '\n';
        if (n != kEof) --s->rpos; // a lone CR is kept
    }
    return c;
}

#if defined(__SSE2__)
// Byte masks: the 16 bytes from kTail + 16 - k are 0xFF from place k on.
alignas(16) constexpr unsigned char kTail[32] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
#endif

// Copies read-ahead text to out (at most room bytes) as get() would return it: plain bytes, and
// each CR LF that is held whole as "\n". Stops before a Ctrl-Z, a lone CR and a CR at the end
// of the buffer, which get() deals with. Returns the bytes copied.
size_t copy_text(Stream* s, char* out, size_t room) {
    // Reads in binary mode can have passed the Ctrl-Z before a switch to text. The subtraction
    // below would then wrap around, so get() serves the rest of this buffer.
    if (s->rpos >= s->rbuf_ctrl_z) return 0;
    const char* b = s->rbuf.data() + s->rpos;
    const size_t avail = std::min(s->rlen, s->rbuf_ctrl_z) - s->rpos;
    size_t in = 0, done = 0;
#if defined(__SSE2__)
    // 16 bytes at a time, with the byte after them held so that a CR at their end is seen with
    // what follows it. A block is stored without the CRs of its CR LFs, the bytes after each
    // moved down by one: with no branch on where it is when there is one, the last one first
    // when there are more (so that the places of those before stay as they are). A lone CR is a
    // plain byte here, as get() returns it.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // The second load touches 17 bytes of input, and a store writes 16 bytes even when fewer
    // count, so both must fit.
    while (in + 17 <= avail && done + 16 <= room) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + in));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + in + 1));
        // Bit k is set when byte k is a CR and byte k + 1 an LF. For "ab\r\ncd" at the start of a
        // block that is bit 2, and the stored block begins "ab\ncd". A CR in byte 15 is dropped
        // too; its LF opens the next block.
        const auto ends = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(next, lf))));
        // v without its byte k (k = 16: all of v).
        auto drop = [](__m128i from, unsigned k) {
            // Places before k keep their byte, and places from k on take the byte after them.
            const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTail + 16 - k));
            return _mm_or_si128(_mm_andnot_si128(after, from),
                                _mm_and_si128(after, _mm_srli_si128(from, 1)));
        };
        // Clearing the lowest set bit leaves something only when the block holds two or more CR
        // LFs.
        if (ends & (ends - 1)) {
            __m128i kept = v;
            size_t dropped = 0;
            for (unsigned left = ends; left != 0; ++dropped) {
                // The highest bit still set, so the CRs are removed from the back.
                const auto k = static_cast<unsigned>(31 - __builtin_clz(left));
                kept = drop(kept, k);
                left &= ~(1u << k);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), kept);
            done += 16 - dropped;
        } else {
            // The extra bit 16 gives a block without CR LF the result 16, and keeps the count of
            // trailing zeros defined when ends is 0.
            const auto k = static_cast<unsigned>(__builtin_ctz(ends | 0x10000u)); // 16: none
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), drop(v, k));
            done += 16 - (ends != 0);
        }
        in += 16;
    }
#endif
    // Copies what is left after the blocks, or all of it without SSE2, in runs from one CR to the
    // next.
    while (in < avail && done < room) {
        const size_t want = std::min(avail - in, room - done);
        const auto* cr_at = static_cast<const char*>(std::memchr(b + in, '\r', want));
        const size_t k = cr_at ? size_t(cr_at - (b + in)) : want;
        std::memcpy(out + done, b + in, k);
        in += k;
        done += k;
        // in now stands on the CR. Stopping here leaves it unread, so get() can look at the byte
        // after it, in a new buffer if need be.
        if (!cr_at || done == room || in + 1 >= avail || b[in + 1] != '\n') break;
        out[done++] = '\n';
        in += 2;
    }
    s->rpos += in;
    return done;
}

int put_bytes(Stream* s, const char* data, size_t n) {
    if (!s->writable) {
        s->error = true;
        g_last_error = kAccessDenied;
        return kEof;
    }
    // The handle stands after the read-ahead; without this the new bytes would land too far on in
    // the file.
    if (s->rlen > s->rpos || s->pushed >= 0) drop_reads(s);
    if (s->text && s->crlf) {
        // Each LF becomes CR LF, whatever stands before it: "a\nb" is stored as "a\r\nb", and a CR
        // LF in the data as CR CR LF.
        for (const char *p = data, *end = data + n; p < end;) {
            const auto* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            s->wbuf.append(p, nl ? size_t(nl - p) : size_t(end - p));
            if (!nl) break;
            s->wbuf += "\r\n";
            p = nl + 1;
        }
    } else {
        s->wbuf.append(data, n);
    }
    // A line-buffered stream is flushed whole, including text after its last newline.
    if (s->unbuffered || s->wbuf.size() >= kBuffer ||
        (s->line_buffered && std::memchr(data, '\n', n))) {
        return flush_writes(s);
    }
    // An earlier write error keeps being reported, even though these bytes were accepted into the
    // buffer.
    return s->error ? kEof : 0;
}

// The first character must be r, w or a; the rest may come in any order, so "r+b" and "rb+" are
// the same. Of b and t the later one counts, and text is the default.
bool parse_mode(std::string_view mode, char& kind, bool& plus, bool& binary) {
    if (mode.empty()) return false;
    kind = mode[0];
    if (kind != 'r' && kind != 'w' && kind != 'a') return false;
    plus = false;
    binary = false;
    for (char c : mode.substr(1)) {
        if (c == '+')
            plus = true;
        else if (c == 'b')
            binary = true;
        else if (c == 't')
            binary = false;
        else
            return false;
    }
    return true;
}

// plus matters for r and a only, since w goes through create, which takes no access mode.
int open_handle(std::string_view name, char kind, bool plus, int& handle) {
    int err;
    switch (kind) {
    case 'r':
        return open(name, plus ? kReadWrite : kRead, handle);
    case 'w':
        return create(name, 0, handle);
    default:
        err = open(name, plus ? kReadWrite : kWrite, handle);
        // Appending to a missing file creates it; other errors are passed on.
        if (err == kFileNotFound) err = create(name, 0, handle);
        return err;
    }
}

// The standard and buffering flags are left alone, so a reopened standard stream keeps them. The
// handle must be stored before set_crlf, which looks it up.
void setup(Stream* s, int handle, char kind, bool plus, bool binary) {
    s->handle = handle;
    s->readable = kind == 'r' || plus;
    s->writable = kind != 'r' || plus;
    s->append = kind == 'a';
    s->text = !binary;
    s->eof = s->error = s->ctrl_z = false;
    s->pushed = -1;
    s->rpos = s->rlen = 0;
    s->wbuf.clear();
    set_crlf(s);
    if (s->append) {
        int64_t pos = 0;
        seek(handle, 0, kFromEnd, pos);
    }
}

} // namespace

namespace internal {

// Results are not returned; a stream that failed keeps its error flag.
void flush_all_streams() {
    for (Stream* s : open_streams())
        flush_writes(s);
    flush_writes(std_out());
    flush_writes(std_err());
}

} // namespace internal

Stream* fopen(std::string_view name, std::string_view mode) {
    char kind;
    bool plus, binary;
    // Checked before the open, so that a bad mode cannot create or change a file.
    if (!parse_mode(mode, kind, plus, binary)) {
        g_last_error = kInvalidAccess;
        return nullptr;
    }
    int handle = -1;
    int err = open_handle(name, kind, plus, handle);
    if (err != kOk) {
        g_last_error = err;
        return nullptr;
    }
    auto* s = new Stream;
    setup(s, handle, kind, plus, binary);
    open_streams().push_back(s);
    return s;
}

Stream* fdopen(int handle, std::string_view mode) {
    char kind;
    bool plus, binary;
    // On a bad mode the handle stays open and remains the caller's; on success fclose will close
    // it.
    if (!parse_mode(mode, kind, plus, binary)) {
        g_last_error = kInvalidAccess;
        return nullptr;
    }
    auto* s = new Stream;
    setup(s, handle, kind, plus, binary);
    open_streams().push_back(s);
    return s;
}

Stream* freopen(std::string_view name, std::string_view mode, Stream* s) {
    if (!s) return nullptr;
    flush_writes(s);
    // The old file is closed before the new one is tried, so after a failure there is no way back
    // to it.
    close(s->handle);
    char kind;
    bool plus, binary;
    int handle = -1;
    int err = parse_mode(mode, kind, plus, binary) ? open_handle(name, kind, plus, handle)
                                                   : kInvalidAccess;
    if (err != kOk) {
        g_last_error = err;
        // An ordinary stream is freed here, and the caller's pointer must not be used again. A
        // standard one stays allocated because std_in, std_out and std_err keep returning it.
        if (!s->standard) {
            auto& v = open_streams();
            v.erase(std::remove(v.begin(), v.end(), s), v.end());
            delete s;
        } else {
            s->handle = -1;
            s->readable = s->writable = false;
        }
        return nullptr;
    }
    setup(s, handle, kind, plus, binary);
    return s;
}

int fclose(Stream* s) {
    if (!s) return kEof;
    int r = flush_writes(s);
    // A standard stream is only flushed; its handle stays open and it can still be used.
    if (s->standard) return r;
    if (close(s->handle) != kOk) r = kEof;
    auto& v = open_streams();
    v.erase(std::remove(v.begin(), v.end(), s), v.end());
    // The stream is gone whatever the result, so a failed close cannot be tried again.
    delete s;
    return r;
}

int last_error() {
    return g_last_error;
}

Stream* std_in() {
    static Stream* s = make_standard(kStdIn);
    return s;
}
Stream* std_out() {
    static Stream* s = make_standard(kStdOut);
    return s;
}
Stream* std_err() {
    static Stream* s = make_standard(kStdErr);
    return s;
}

int fgetc(Stream* s) {
    return s ? get(s) : kEof;
}

int ungetc(int c, Stream* s) {
    // There is room for one byte, so a second push before a read fails.
    if (!s || c == kEof || s->pushed >= 0) return kEof;
    s->pushed = c & 0xFF;
    // Only the end-of-file flag is lifted. After a Ctrl-Z the pushed byte is read and then the
    // text ends again.
    s->eof = false;
    return s->pushed;
}

char* fgets(char* buffer, int size, Stream* s) {
    if (!s || size <= 0) return nullptr;
    int n = 0;
    // One place is kept for the final zero: with size 4, "abcdef\n" comes as "abc", then "def",
    // then "\n".
    while (n < size - 1) {
        int c = get(s);
        if (c == kEof) break;
        buffer[n++] = char(c);
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    return n == 0 ? nullptr : buffer;
}

// The newline is taken but not stored. "a\r\n\r\nb" gives "a", an empty line and "b", each with
// true, and then false; a last line without a newline still counts.
bool read_line(Stream* s, std::string& line) {
    line.clear();
    if (!s) return false;
    bool any = false;
    for (;;) {
        // Fast path: copy plain bytes straight from the buffer.
        if (s->pushed < 0 && s->rpos < s->rlen && s->readable && !s->ctrl_z) {
            const char* b = s->rbuf.data() + s->rpos;
            size_t avail = s->rlen - s->rpos;
            size_t k = 0;
            // Stops at the bytes that text mode treats specially and leaves them to get(), which
            // returns them unchanged in binary mode, except that a newline ends the line in both.
            while (k < avail && b[k] != '\n' && b[k] != '\r' && b[k] != 0x1A)
                ++k;
            if (k > 0) {
                line.append(b, k);
                s->rpos += k;
                any = true;
                continue;
            }
        }
        int c = get(s);
        if (c == kEof) return any;
        any = true;
        if (c == '\n') return true;
        line += char(c);
    }
}

size_t fread(void* buffer, size_t size, size_t count, Stream* s) {
    if (!s || size == 0) return 0;
    char* p = static_cast<char*>(buffer);
    size_t total = size * count, n = 0;
    while (n < total) {
        // Fast path: copy straight from the buffer.
        if (s->pushed < 0 && s->rpos < s->rlen && s->readable && !s->ctrl_z) {
            size_t k = std::min(s->rlen - s->rpos, total - n);
            if (s->text) {
                // May copy nothing, at a Ctrl-Z or a lone CR for instance; get() below then takes
                // one step, which keeps the loop moving.
                k = copy_text(s, p + n, k);
            } else {
                std::memcpy(p + n, s->rbuf.data() + s->rpos, k);
                s->rpos += k;
            }
            if (k > 0) {
                n += k;
                continue;
            }
        }
        int c = get(s);
        if (c == kEof) break;
        p[n++] = char(c);
    }
    // Counts whole items only: with size 4 and 10 bytes left the result is 2, though the last 2
    // bytes are also read and stored.
    return n / size;
}

int fputc(int c, Stream* s) {
    if (!s) return kEof;
    char ch = char(c);
    return put_bytes(s, &ch, 1) == 0 ? (c & 0xFF) : kEof;
}

int fputs(std::string_view text, Stream* s) {
    if (!s) return kEof;
    return put_bytes(s, text.data(), text.size()) == 0 ? 0 : kEof;
}

size_t fwrite(const void* data, size_t size, size_t count, Stream* s) {
    if (!s || size == 0) return 0;
    // All or nothing: a failure gives 0, even when part of the data was written.
    return put_bytes(s, static_cast<const char*>(data), size * count) == 0 ? count : 0;
}

int vfprintf(Stream* s, const char* format, va_list args) {
    if (!s) return -1;
    char small[512];
    va_list copy;
    // The first formatting uses up its argument list, and a long result needs the list again.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return -1;
    // n leaves out the final zero, so 511 characters still fit and 512 take the second pass. The
    // result counts characters before LF becomes CR LF.
    if (size_t(n) < sizeof small) return put_bytes(s, small, size_t(n)) == 0 ? n : -1;
    std::string big(size_t(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, args);
    return put_bytes(s, big.data(), size_t(n)) == 0 ? n : -1;
}

int fprintf(Stream* s, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vfprintf(s, format, args);
    va_end(args);
    return n;
}

int fflush(Stream* s) {
    if (!s) {
        internal::flush_all_streams();
        return 0;
    }
    return flush_writes(s);
}

int feof(Stream* s) {
    // A pushed byte can still be read, so the end has not been reached yet.
    return s && s->eof && s->pushed < 0 ? 1 : 0;
}
int ferror(Stream* s) {
    return s && s->error ? 1 : 0;
}
void clearerr(Stream* s) {
    if (!s) return;
    // refill may read again after this, but a text ended by Ctrl-Z stays ended until fseek or
    // freopen.
    s->eof = s->error = false;
}

int64_t ftell(Stream* s) {
    if (!s) return -1;
    int64_t pos = 0;
    if (seek(s->handle, 0, kFromCurrent, pos) != kOk) return -1;
    // With the handle at 65536 after a full read and 100 bytes used, the position is 100, or 99
    // with a byte pushed back. Pending output counts with its added CRs.
    pos -= int64_t(s->rlen - s->rpos);
    pos += int64_t(s->wbuf.size());
    if (s->pushed >= 0) --pos;
    return pos;
}

int fseek(Stream* s, int64_t offset, int from) {
    if (!s) return -1;
    if (flush_writes(s) != 0) return -1;
    // A relative move is meant from the stream's position, not the handle's. With 65536 bytes read
    // and 100 used, an offset of 10 becomes -65426, which leads to 110.
    if (from == kFromCurrent) offset -= int64_t(s->rlen - s->rpos) + (s->pushed >= 0 ? 1 : 0);
    s->rpos = s->rlen = 0;
    s->pushed = -1;
    int64_t pos = 0;
    if (seek(s->handle, offset, from, pos) != kOk) return -1;
    s->eof = false;
    // Seeking away from a Ctrl-Z lets the text be read again.
    s->ctrl_z = false;
    return 0;
}

bool setmode(Stream* s, bool binary) {
    if (!s) return false;
    flush_writes(s);
    bool was_binary = !s->text;
    // The read-ahead holds raw bytes, so the new mode applies to the next byte read without
    // dropping the buffer.
    s->text = !binary;
    return was_binary;
}

int fileno(Stream* s) {
    return s ? s->handle : -1;
}

} // namespace dos
