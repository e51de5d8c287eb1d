// Printer descriptions and the printer driver: loading a description (every offset and length
// checked), opening its device, and turning the code stream of the renderer into the printer's
// own bytes, with bit-image graphics collected line by line and bold, underline and wide
// characters imitated where the printer lacks them. Also the search for printer files.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/utilit.h"
#include "platform/dos/devices.h"
#include "platform/dos/environment.h"
#include "platform/dos/files.h"
#include "platform/dos/program.h"
#include "platform/pc/prt45.h"
#include "printfont/internal/command_format.h"
#include "printfont/internal/driver.h"
#include "printfont/internal/output.h"
#include "printfont/internal/state.h"
#include "printfont/prt.h"

namespace prt_internal {
namespace {

constexpr std::size_t kGraphicsBuffer = 8192;
constexpr std::size_t kKeptColumns = 90;

} // namespace

struct Description {
    std::string codes;                // the code of each command
    std::vector<std::string> strings; // each command's stored string (without its NUL)
    bool move_command = false;
    bool wide_itself = false;
    bool no_half_lines = false;
    bool real_underline = false;
    int offset = 0;
    int move_step = 0;
    int column_bytes = 0;
    int default_spacing = 0;
    int default_pitch = 0;
    bool utf8 = false; // characters are UTF-8 sequences (bit 0 of the reserved setting)
    std::string device;
};

namespace {

enum class State { normal, lead, digit1, digit2, graphics, spaces, spaces_lead };

struct Driver {
    std::unique_ptr<Output> out;
    // A file that another has taken over from (prt_hold), not yet put in place.
    std::unique_ptr<Output> held;
    int exit_hook = -1; // ends the output when the program exits while it is open
    bool failed = false;
    int status = PRT_DESC_NONE;
    std::unique_ptr<Description> desc;
    bool builtin = false;

    // Interpreter.
    State state = State::normal;
    char letter = 0; // code letter awaiting its digits
    int digit = 0;   // first digit read
    int spaces = 0;  // "s" codes counted in a row

    bool bold = false, italic = false, underline = false, wide = false, overstrike = false;
    int spacing = 0;
    int pitch = 0;

    // Capabilities noted at opening.
    bool has_bold = false, has_italic = false, has_tab = false;
    bool word_count = false; // "g" takes its count as a 16-bit word
    int max_columns = 9999;
    int underline_byte = -1; // byte of a column that holds the underline dot, -1 = none

    // Graphics line.
    std::vector<std::uint8_t> graphics;
    std::size_t column = 0;     // current column
    std::size_t data_start = 0; // column where the last data began
    std::size_t data_left = 0;  // bytes of the current data still to come
    std::size_t byte_in_column = 0;
    long mark = -1; // column marked by "9"

    // A character being collected on a UTF-8 printer: its letter and the combining marks that
    // follow it, and the code point whose bytes are still coming.
    std::string utf8;
    std::string code_point;
    int utf8_left = 0;
};

// Never destroyed: an output still open at exit is ended by the exit hook, while the platform's
// files still exist, not by a static destructor after them.
Driver& d = *new Driver;

void output_open_at_exit() {
    d.exit_hook = -1; // the platform drops each hook as it runs it
    for (std::unique_ptr<Output>* out : {&d.out, &d.held}) {
        if (*out) {
            (*out)->abandon();
            out->reset();
        }
    }
}

void watch_exit() {
    if ((d.out || d.held) && d.exit_hook < 0) d.exit_hook = dos::add_exit_hook(output_open_at_exit);
}

void unwatch_exit() {
    if (d.out || d.held || d.exit_hook < 0) return;
    dos::remove_exit_hook(d.exit_hook);
    d.exit_hook = -1;
}

void write_bytes(const void* p, std::size_t n) {
    if (!d.out || n == 0) return;
    if (!d.out->write(static_cast<const std::uint8_t*>(p), n)) d.failed = true;
}
void write_byte(std::uint8_t b) {
    write_bytes(&b, 1);
}

// A call of the built-in printer interface (INT 45h, AX = 10); what was written before reaches
// the printer sink first.
std::uint16_t builtin_call(std::uint16_t cx, std::uint16_t dx) {
    if (d.out && !d.out->flush()) d.failed = true;
    dos::printer_flush();
    return prt45::call(10, cx, dx);
}

const std::string* command_string(int code) {
    if (!d.desc) return nullptr;
    std::size_t i = d.desc->codes.find(static_cast<char>(code));
    if (i == std::string::npos) return nullptr;
    return &d.desc->strings[i];
}

bool has_command(int code) {
    const std::string* s = command_string(code);
    return s && !s->empty();
}

void send(int code, int n = 0);

void set_pitch() {
    if (d.desc->move_command) {
        send('h', d.pitch);
    } else if (d.pitch == 7) {
        send(7);
    } else if (d.pitch == 10) {
        send(8);
    } else if (d.pitch == 99) {
        send(20);
        d.overstrike = true;
    } else {
        send(10);
    }
}

void send(int code, int n) {
    if (!d.desc) return;
    if (code == 'h' || code == 'v') n += d.desc->offset;
    std::size_t i = d.desc->codes.find(static_cast<char>(code));
    if (i == std::string::npos) return;
    std::string_view stored = d.desc->strings[i];
    const bool word = code == 'g' && d.word_count;
    if (word) stored = stored.substr(0, stored.rfind('%'));
    std::string bytes = format_command(stored, i < 3 && !word, n);
    if (word) {
        bytes += static_cast<char>(n & 0xFF);
        bytes += static_cast<char>((n >> 8) & 0xFF);
    }
    if (!d.builtin) {
        write_bytes(bytes.data(), bytes.size());
        return;
    }
    if (bytes.empty()) return; // an empty command sends nothing, not a call of three zeros
    // The built-in printer takes its commands three bytes a call.
    auto at = [&](std::size_t k) -> std::uint16_t {
        return k < bytes.size() ? static_cast<std::uint8_t>(bytes[k]) & 0x7F : 0;
    };
    const int calls = code == 'r' ? 3 : 1;
    for (int c = 0; c < calls; ++c) {
        std::size_t k = static_cast<std::size_t>(c) * 3;
        builtin_call(static_cast<std::uint16_t>(at(k) << 8 | at(k + 1)),
                     static_cast<std::uint16_t>(at(k + 2) << 8));
    }
}

void paper_check() {
    while (builtin_call(0x1B6A, 0) != 0) {
        message_text("Put more paper or ribbon in and press <RETURN> when ready");
        char line[kReplySize];
        if (!read_line(line, sizeof line)) {
            message_text("\n");
            exit_program(1, false);
        }
    }
}

// ---- Graphics ----

void send_columns(const std::vector<std::uint8_t>& g, std::size_t from, std::size_t to) {
    const std::size_t cb = static_cast<std::size_t>(d.desc->column_bytes);
    const std::size_t max = static_cast<std::size_t>(std::max(1, d.max_columns / (d.wide ? 2 : 1)));
    while (from < to) {
        std::size_t k = std::min(max, to - from);
        send('g', static_cast<int>(d.wide ? 2 * k : k));
        for (std::size_t c = from; c < from + k; ++c) {
            write_bytes(&g[c * cb], cb);
            if (d.wide) write_bytes(&g[c * cb], cb);
        }
        from += k;
    }
}

// Prints the first `columns` columns of the graphics line.
void print_graphics(std::size_t columns) {
    const std::size_t cb = static_cast<std::size_t>(d.desc->column_bytes);
    if (columns == 0 || cb == 0) return;
    std::vector<std::uint8_t> g(d.graphics.begin(),
                                d.graphics.begin() + static_cast<long>(columns * cb));
    if (d.wide) {
        send('r');
        if (d.italic && d.has_italic) send('i');
        if (d.underline && d.desc->real_underline) send(30);
        if (d.bold && d.has_bold) send('b');
    }
    if ((d.underline || (d.italic && !d.has_italic)) && d.underline_byte >= 0) {
        for (std::size_t c = 0; c < columns; ++c)
            g[c * cb + static_cast<std::size_t>(d.underline_byte)] |= 1;
    }
    if (d.bold && cb > 1) {
        for (std::size_t c = columns; c-- > 1;) {
            for (std::size_t k = 0; k < cb; ++k)
                g[c * cb + k] |= g[(c - 1) * cb + k];
        }
    }
    if (d.has_tab && d.mark > 0 && static_cast<std::size_t>(d.mark) < columns) {
        send_columns(g, 0, static_cast<std::size_t>(d.mark));
        send(9);
        send_columns(g, static_cast<std::size_t>(d.mark), columns);
    } else {
        send_columns(g, 0, columns);
    }
    if (d.wide) {
        send('e');
        if (d.bold && d.has_bold) send('b');
        if (d.italic && d.has_italic) send('i');
    }
}

void flush_graphics() {
    if (d.graphics.empty()) return;
    const std::size_t cb = static_cast<std::size_t>(d.desc->column_bytes);
    d.graphics.resize((d.graphics.size() + cb - 1) / cb * cb, 0);
    print_graphics(d.graphics.size() / cb);
    d.graphics.clear();
    d.column = d.data_start = d.data_left = 0;
    d.mark = -1;
}

void begin_graphics(int n) {
    const std::size_t cb = static_cast<std::size_t>(d.desc->column_bytes);
    if (cb == 0 || n <= 0) return;
    const std::size_t need = static_cast<std::size_t>(n);
    if ((d.column + need) * cb > kGraphicsBuffer) {
        // Print all but the last columns, which move to the start of the buffer.
        std::size_t columns = d.graphics.size() / cb;
        std::size_t keep = std::min(kKeptColumns, columns);
        print_graphics(columns - keep);
        d.graphics.erase(d.graphics.begin(),
                         d.graphics.begin() + static_cast<long>((columns - keep) * cb));
        std::size_t shift = columns - keep;
        d.column = d.column > shift ? d.column - shift : 0;
        d.mark = d.mark >= static_cast<long>(shift) ? d.mark - static_cast<long>(shift) : -1;
        if ((d.column + need) * cb > kGraphicsBuffer) {
            print_graphics(d.graphics.size() / cb);
            d.graphics.clear();
            d.column = 0;
            d.mark = -1;
        }
    }
    d.data_start = d.column;
    d.data_left = need * cb;
    d.byte_in_column = 0;
    d.state = State::graphics;
}

void graphics_byte(std::uint8_t b) {
    const std::size_t cb = static_cast<std::size_t>(d.desc->column_bytes);
    std::size_t idx = d.column * cb + d.byte_in_column;
    if (idx < d.graphics.size()) {
        d.graphics[idx] |= b; // over earlier columns: overprinted
    } else {
        d.graphics.resize(idx, 0);
        d.graphics.push_back(b);
    }
    if (++d.byte_in_column == cb) {
        d.byte_in_column = 0;
        ++d.column;
    }
    if (--d.data_left == 0) d.state = State::normal;
}

// ---- Text ----

void leave_overstrike() {
    if (d.overstrike) {
        send(21);
        d.overstrike = false;
    }
}

char space_byte() {
    return d.underline && !d.desc->real_underline ? '_' : ' ';
}

// Prints one character: one byte, or the bytes of one UTF-8 sequence on a printer whose
// description says it takes UTF-8, so that overstriking keeps whole characters.
void print_text_char(std::string_view c) {
    leave_overstrike();
    if (c == " ") {
        write_byte(static_cast<std::uint8_t>(space_byte()));
        if (d.wide && !d.desc->wide_itself) write_byte(static_cast<std::uint8_t>(space_byte()));
        return;
    }
    if ((d.underline && !d.desc->real_underline) || (d.italic && !d.has_italic))
        write_bytes("_\b", 2);
    if (d.bold && !d.has_bold) {
        if (d.desc->move_command) {
            write_bytes(c.data(), c.size());
            write_byte(8);
            send('h', 1);
            write_bytes(c.data(), c.size());
            send('h', d.pitch - 1);
            write_bytes(c.data(), c.size());
            send('h', d.pitch);
        } else {
            for (int k = 0; k < 3; ++k) {
                if (k) write_byte(8);
                write_bytes(c.data(), c.size());
            }
        }
    } else {
        write_bytes(c.data(), c.size());
    }
    if (d.wide && !d.desc->wide_itself) write_byte(static_cast<std::uint8_t>(space_byte()));
}

void flush_utf8() {
    d.utf8 += d.code_point; // a sequence cut short goes out as it came
    d.code_point.clear();
    d.utf8_left = 0;
    if (d.utf8.empty()) return;
    std::string c = std::move(d.utf8);
    d.utf8.clear();
    print_text_char(c);
}

// Whether a code point is a combining mark, drawn over (or under) the letter before it.
bool combining(std::uint32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x0483 && cp <= 0x0489) ||
           (cp >= 0x0591 && cp <= 0x05BD) || (cp >= 0x0610 && cp <= 0x061A) ||
           (cp >= 0x064B && cp <= 0x065F) || cp == 0x0670 || (cp >= 0x06D6 && cp <= 0x06ED) ||
           (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
           (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE20 && cp <= 0xFE2F);
}

std::uint32_t decode_utf8(std::string_view s) {
    auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i]));
    };
    if (s.size() == 2) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    if (s.size() == 3) return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    if (s.size() == 4)
        return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    return s.empty() ? 0 : b(0);
}

// A whole code point came: a combining mark joins the character being collected, anything
// else sends that character and starts the next.
void take_code_point() {
    std::string cp = std::move(d.code_point);
    d.code_point.clear();
    if (d.utf8.empty() || !combining(decode_utf8(cp))) flush_utf8();
    d.utf8 += cp;
}

// Prints a character. On a UTF-8 printer a character is a letter (one byte, or the bytes of
// one UTF-8 sequence) with the combining marks after it, struck over as one.
void print_char(std::uint8_t c) {
    if (d.desc->utf8) {
        if (d.utf8_left > 0 && (c & 0xC0) == 0x80) {
            d.code_point += static_cast<char>(c);
            if (--d.utf8_left == 0) take_code_point();
            return;
        }
        if (d.utf8_left > 0) flush_utf8();
        if (c >= 0xC2 && c <= 0xF4) {
            d.code_point = static_cast<char>(c);
            d.utf8_left = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            return;
        }
        if (c > ' ' && c < 0x7F) { // a letter that marks may follow
            flush_utf8();
            d.utf8 = static_cast<char>(c);
            return;
        }
    }
    flush_utf8();
    const char one = static_cast<char>(c);
    print_text_char(std::string_view(&one, 1));
}

void flush_spaces() {
    int n = d.spaces;
    d.spaces = 0;
    if (n <= 0) return;
    const int step = std::max(1, d.desc->move_step);
    if (d.desc->move_command) {
        while (n > 0) {
            int k = std::min(n, step);
            send('h', k);
            write_byte(' ');
            n -= k;
        }
        send('h', d.pitch);
        return;
    }
    for (int i = 0; i < n / step; ++i)
        send(19);
    for (int i = 0; i < n % step; ++i) {
        if (d.builtin) {
            send('g', 1);
            for (int k = 0; k < std::max(1, d.desc->column_bytes); ++k)
                write_byte(0);
        } else {
            send('s');
        }
    }
}

void half_line(char code) {
    if (d.desc->no_half_lines) return;
    const bool around = !d.overstrike;
    if (around) send(20);
    send(code);
    send('v', d.spacing / 2);
    write_byte('\n');
    send('v', d.spacing);
    if (around) send(21);
}

void handle(std::uint8_t b);

void handle_code(std::uint8_t c) {
    if (!d.graphics.empty() && c != 'g' && c != '9') flush_graphics();
    d.state = State::normal;
    switch (c) {
    case kCodeByte:
        write_byte(kCodeByte);
        break;
    case '|':
        print_char('|');
        break;
    case '-':
        d.underline = true;
        send(30);
        break;
    case '_':
        d.underline = false;
        send(31);
        break;
    case 'b':
        d.bold = true;
        send('b');
        break;
    case 'i':
        d.italic = true;
        send('i');
        break;
    case 'e':
        d.wide = true;
        send('e');
        break;
    case 'r':
        d.bold = d.italic = d.wide = false;
        send('r');
        break;
    case 'h':
    case 'v':
    case 'g':
        d.letter = static_cast<char>(c);
        d.digit = -1;
        d.state = State::digit1;
        break;
    case 'd':
    case 'u':
        half_line(static_cast<char>(c));
        break;
    case 's':
        d.spaces = 1;
        d.state = State::spaces;
        break;
    case '9':
        d.mark = static_cast<long>(d.column);
        break;
    case 'y':
    case 'z':
        leave_overstrike();
        send(c);
        if (d.wide && !d.desc->wide_itself) write_byte(static_cast<std::uint8_t>(space_byte()));
        break;
    case 'p':
        send('p');
        break;
    default:
        if (c >= '1' && c <= '8') {
            send(c);
            if (d.wide) send('e');
        } else {
            write_byte(kCodeByte);
            write_byte(c);
        }
        break;
    }
}

void handle_digit(std::uint8_t b) {
    const bool digit = b >= '0' && b <= '9';
    if (!digit) {
        // Not a number after all: what was read goes out as plain bytes.
        d.state = State::normal;
        write_byte('|');
        write_byte(static_cast<std::uint8_t>(d.letter));
        if (d.digit >= 0) write_byte(static_cast<std::uint8_t>('0' + d.digit));
        write_byte(b);
        d.digit = -1;
        return;
    }
    if (d.state == State::digit1) {
        d.digit = b - '0';
        d.state = State::digit2;
        return;
    }
    const int n = d.digit * 10 + (b - '0');
    d.digit = -1;
    d.state = State::normal;
    switch (d.letter) {
    case 'h':
        d.pitch = n;
        set_pitch();
        break;
    case 'v':
        d.spacing = n;
        send('v', n);
        break;
    default:
        begin_graphics(n);
        break;
    }
}

void handle(std::uint8_t b) {
    // What is collected of a character goes out before anything that is not text.
    if ((!d.utf8.empty() || !d.code_point.empty()) &&
        (d.state != State::normal || b <= ' ' || b == 0x7F))
        flush_utf8();
    switch (d.state) {
    case State::lead:
        handle_code(b);
        return;
    case State::digit1:
    case State::digit2:
        handle_digit(b);
        return;
    case State::graphics:
        graphics_byte(b);
        return;
    case State::spaces:
        if (b == kCodeByte) {
            d.state = State::spaces_lead;
            return;
        }
        flush_spaces();
        d.state = State::normal;
        break;
    case State::spaces_lead:
        if (b == 's') {
            ++d.spaces;
            d.state = State::spaces;
            return;
        }
        flush_spaces();
        handle_code(b);
        return;
    case State::normal:
        break;
    }
    if (!d.graphics.empty()) {
        if (b == 30) {
            d.column = d.data_start;
            return;
        }
        if (b == 31) {
            if (d.column > 0) --d.column;
            return;
        }
        if (b != kCodeByte) flush_graphics();
    }
    switch (b) {
    case kCodeByte:
        d.state = State::lead;
        return;
    case 8:
        if (!d.overstrike) {
            send(20);
            d.overstrike = true;
        }
        if (d.wide && !d.desc->wide_itself) write_byte(8);
        write_byte(8);
        return;
    case 10:
        if (d.builtin) paper_check();
        write_byte(10);
        return;
    case 12:
        write_byte(12);
        if (d.builtin) paper_check();
        return;
    case 30:
    case 31:
        return;
    default:
        if (b >= 32) {
            print_char(b);
        } else {
            write_byte(b);
        }
    }
}

// ---- Loading ----

bool is_printer_name(std::string_view name) {
    if (name.size() < 2 || name.back() != ':') return false;
    std::size_t slash = name.find_last_of("/\\");
    std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    return last.find('.') == std::string_view::npos;
}

// Reads a description; returns its status.
int parse_description(const std::vector<std::uint8_t>& data, Description& desc) {
    if (data.size() < 4 || le16(data.data()) != prt_description_validity)
        return PRT_DESC_BAD_VALIDITY;
    const std::size_t n = le16(&data[2]);
    std::size_t pos = 4;
    if (pos + n + 14 > data.size()) return PRT_DESC_BAD_VALIDITY;
    desc.codes.assign(reinterpret_cast<const char*>(&data[pos]), n);
    pos += n;
    const std::uint8_t* s = &data[pos];
    desc.move_command = s[0] != 0;
    desc.wide_itself = s[1] != 0;
    desc.no_half_lines = s[2] != 0;
    desc.real_underline = s[3] != 0;
    desc.offset = s[4];
    desc.move_step = s[5];
    desc.column_bytes = s[6];
    desc.utf8 = (s[7] & 1) != 0;
    desc.default_spacing = std::max(0, static_cast<int>(le16(s + 8)) - desc.offset);
    desc.default_pitch = std::max(0, static_cast<int>(le16(s + 10)) - desc.offset);
    const std::size_t pool_size = le16(s + 12);
    pos += 14;
    if (desc.column_bytes > 4) return PRT_DESC_BAD_VALIDITY;
    if (pos + 2 * n + pool_size > data.size()) return PRT_DESC_BAD_VALIDITY;
    const std::uint8_t* offsets = &data[pos];
    pos += 2 * n;
    const char* pool = reinterpret_cast<const char*>(&data[pos]);
    if (allocation_fails(pool_size + n * 34)) return PRT_DESC_NO_MEMORY;
    desc.strings.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t off = le16(offsets + 2 * i);
        if (off >= pool_size) return PRT_DESC_BAD_VALIDITY;
        std::string_view rest(pool + off, pool_size - off);
        std::size_t nul = rest.find('\0');
        if (nul == std::string_view::npos) return PRT_DESC_BAD_VALIDITY;
        desc.strings[i] = std::string(rest.substr(0, nul));
    }
    pos += pool_size;
    // The device line: up to 19 characters, ending at a NUL, a line end or the end of the file.
    // A longer one is refused rather than cut, which would name a different file.
    for (std::size_t k = 0; pos + k < data.size(); ++k) {
        char c = static_cast<char>(data[pos + k]);
        if (c == '\0' || c == '\r' || c == '\n') break;
        if (k == 19) return PRT_DESC_BAD_VALIDITY;
        desc.device += c;
    }
    while (!desc.device.empty() && desc.device.back() == ' ')
        desc.device.pop_back();
    return PRT_DESC_LOADED;
}

void free_description() {
    d.desc.reset();
    d.builtin = false;
    d.graphics.clear();
    d.graphics.shrink_to_fit();
}

int load_description(std::string_view name) {
    free_description();
    if (!is_printer_name(name)) return PRT_DESC_NOT_PRINTER;
    std::string file(name.substr(0, name.size() - 1));
    file += ".PRT";
    std::string path = find_library_file(file);
    if (path.empty()) return PRT_DESC_NOT_FOUND;
    std::vector<std::uint8_t> data;
    if (dos::read_whole_file(path, data, kLargestFile) != dos::WholeFile::ok)
        return PRT_DESC_CANNOT_OPEN;
    auto desc = std::make_unique<Description>();
    if (int st = parse_description(data, *desc); st != PRT_DESC_LOADED) return st;

    std::string device = desc->device;
    const bool builtin = device.empty();
    if (builtin) {
        builtin_call(0x1B30, 0);
        // The text goes to the printer sink as well, not to NUL, so nothing printed is lost.
        device = "PRN";
    }
    std::unique_ptr<Output> out = open_output(device);
    if (!out) return PRT_DESC_NO_DEVICE;
    return attach_description(std::move(desc), std::move(out), builtin);
}

} // namespace

int attach_description(std::unique_ptr<Description> desc, std::unique_ptr<Output> out,
                       bool builtin) {
    if (allocation_fails(kGraphicsBuffer)) {
        out->close();
        return PRT_DESC_NO_MEMORY;
    }
    d.out = std::move(out);
    watch_exit();
    d.builtin = builtin;
    d.graphics.reserve(kGraphicsBuffer);
    if (d.out->is_device() && !d.builtin) d.out->set_raw();
    d.desc = std::move(desc);

    // How "g" takes its column count.
    d.word_count = false;
    d.max_columns = 9999;
    if (const std::string* g = command_string('g')) {
        std::size_t pc = g->find("%c");
        if (pc != std::string::npos) {
            if (pc + 3 == g->size() && static_cast<std::uint8_t>((*g)[pc + 2]) == 128) {
                d.word_count = true;
            } else {
                d.max_columns = 127;
            }
        }
    }
    d.state = State::normal;
    d.digit = -1;
    d.spaces = 0;
    d.utf8.clear();
    d.code_point.clear();
    d.utf8_left = 0;
    d.bold = d.italic = d.underline = d.wide = d.overstrike = false;
    d.column = d.data_start = d.data_left = 0;
    d.mark = -1;
    d.spacing = d.desc->default_spacing;
    d.pitch = d.desc->default_pitch;
    send(1);
    send('v', d.spacing);
    set_pitch();
    d.has_bold = has_command('b');
    d.has_tab = has_command(9);
    d.has_italic = has_command('i');
    d.underline_byte = -1;
    if (d.desc->column_bytes > 0 && !d.has_tab) {
        const int cb = d.desc->column_bytes;
        d.underline_byte = (cb == 1 || d.builtin) ? 0 : cb == 3 ? 2 : cb == 4 ? 3 : 0;
    }
    return PRT_DESC_LOADED;
}

int open_description_bytes(const std::vector<std::uint8_t>& data, std::unique_ptr<Output> out) {
    if (d.out) prt_close();
    d.failed = false;
    auto desc = std::make_unique<Description>();
    d.status = parse_description(data, *desc);
    if (d.status == PRT_DESC_LOADED)
        d.status = attach_description(std::move(desc), std::move(out), false);
    if (d.status != PRT_DESC_LOADED) free_description();
    renderer_output_opened();
    return d.status;
}

std::uint8_t code_lead() {
    return d.desc ? kCodeByte : static_cast<std::uint8_t>('|');
}
int column_bytes() {
    return d.desc ? d.desc->column_bytes : 0;
}
int default_spacing() {
    return d.desc ? d.desc->default_spacing : 0;
}

void driver_spacing(int value) {
    if (!d.desc) return;
    // As a "v" code would: pending spaces and graphics go out first.
    if (d.state == State::spaces || d.state == State::spaces_lead) {
        flush_spaces();
        d.state = d.state == State::spaces ? State::normal : State::lead;
    }
    if (d.state == State::normal && !d.graphics.empty()) flush_graphics();
    d.spacing = value;
    send('v', value);
}

} // namespace prt_internal

using namespace prt_internal;

std::string find_library_file(std::string_view name) {
    return dos::find_data_file(name, "PRTDIR");
}

bool prt_open(std::string_view name) {
    if (d.out) prt_close();
    d.failed = false;
    if (name == "-") {
        d.status = PRT_DESC_NONE;
        d.out = open_output("-");
    } else {
        d.status = load_description(name);
        if (d.status != PRT_DESC_LOADED) {
            free_description();
            // Only a name that is no printer name, or whose description does not exist, is a
            // plain file: a description that exists but cannot be used (damaged, too little
            // memory, its device or itself not opened) is an error, never a quiet plain file.
            if (d.status == PRT_DESC_NOT_PRINTER || d.status == PRT_DESC_NOT_FOUND)
                d.out = open_output(std::string(name));
        }
    }
    watch_exit();
    renderer_output_opened();
    return d.out != nullptr;
}

bool prt_is_open() {
    return d.out != nullptr;
}
bool prt_is_stdout() {
    return d.out && d.out->is_stdout();
}
bool prt_is_device() {
    return d.out && d.out->is_device();
}
bool prt_has_description() {
    return d.desc != nullptr;
}
int prt_status() {
    return d.status;
}
bool prt_write_failed() {
    return d.failed;
}
bool prt_flush() {
    if (d.out && !d.out->flush()) d.failed = true;
    return !d.failed;
}

void send_command(int code, int n) {
    send(code, n);
}

void driver_put(std::uint8_t byte) {
    if (!d.desc) {
        write_byte(byte);
        return;
    }
    handle(byte);
}

void prt_internal::driver_put_bytes(const char* bytes, std::size_t n) {
    if (!d.desc) {
        write_bytes(bytes, n);
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        handle(static_cast<std::uint8_t>(bytes[i]));
}

namespace {

// Ends the output: pending graphics go out, then the description's end-of-job command
// (command 2), then `end` closes or holds the stream.
bool end_output(void (*end)()) {
    if (d.desc) {
        flush_utf8();
        if (d.state == State::spaces || d.state == State::spaces_lead) flush_spaces();
        flush_graphics();
        d.state = State::normal;
        leave_overstrike();
        send(2);
    }
    renderer_output_closing();
    if (d.out) end();
    unwatch_exit();
    free_description();
    d.status = PRT_DESC_NONE;
    return !d.failed;
}

} // namespace

bool prt_close() {
    return end_output([] {
        if (!d.out->close()) d.failed = true;
        d.out.reset();
    });
}

bool prt_hold() {
    prt_put_held();
    return end_output([] {
        if (!d.out->flush()) d.failed = true;
        d.held = std::move(d.out);
    });
}

bool prt_put_held() {
    if (!d.held) return true;
    bool ok = d.held->close();
    d.held.reset();
    unwatch_exit();
    return ok;
}
