// The C-library-like streams the programs use, over DOS handles.
//
// Text mode (the default, "t"; "b" for binary) writes "\n" as CR LF and reads CR LF or LF as
// "\n" (a lone CR is kept); the first Ctrl-Z read is the end of the file. The three standard
// streams are text streams too; YX_STDIO_CRLF=0 makes them write plain LF.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dos {

class Stream;

constexpr int kEof = -1;

// Opens a stream: modes r, w, a, r+, w+, a+ with t or b. Names may be devices (devices.h).
// Returns nullptr on failure; last_error() then holds the DOS error.
Stream* fopen(std::string_view name, std::string_view mode);

// A stream over an already open DOS handle (the stream then owns it).
Stream* fdopen(int handle, std::string_view mode);

// Reopens a stream on another name (the old one is closed first); nullptr on failure, and the
// stream is then closed.
Stream* freopen(std::string_view name, std::string_view mode, Stream* stream);

// Flushes and closes; 0, or kEof when a write, flush or close failed.
int fclose(Stream* stream);

// The DOS error of the last failed fopen, freopen or stream operation.
int last_error();

// The standard streams.
Stream* std_in();
Stream* std_out();
Stream* std_err();

int fgetc(Stream* stream);                           // next byte or kEof
int ungetc(int c, Stream* stream);                   // one byte of push-back
char* fgets(char* buffer, int size, Stream* stream); // C semantics; nullptr at end or error
bool read_line(Stream* stream, std::string& line);   // one line without "\n"; false at end
size_t fread(void* buffer, size_t size, size_t count, Stream* stream);

int fputc(int c, Stream* stream);                 // the byte, or kEof on error
int fputs(std::string_view text, Stream* stream); // >= 0, or kEof on error
size_t fwrite(const void* data, size_t size, size_t count, Stream* stream);
int fprintf(Stream* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
int vfprintf(Stream* stream, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));

int fflush(Stream* stream); // 0, or kEof on a write error
int feof(Stream* stream);   // non-zero after the end of input was read
int ferror(Stream* stream); // non-zero after an error (also a short write: disk full)
void clearerr(Stream* stream);

int64_t ftell(Stream* stream);                       // raw byte offset
int fseek(Stream* stream, int64_t offset, int from); // 0 or -1; from: SeekFrom
bool setmode(Stream* stream, bool binary);           // switches text / binary
int fileno(Stream* stream);                          // the DOS handle

// Owner that closes the stream when it goes out of scope.
struct StreamCloser {
    void operator()(Stream* s) const { fclose(s); }
};
using StreamPtr = std::unique_ptr<Stream, StreamCloser>;

} // namespace dos
