/*
 * Decides whether a file operation fails as a DOS critical error, judging by a host errno, the
 * drive's flags or test rules from YX_FAULT, and obtains an answer from the installed handler or a
 * console prompt. The gates pack the failure into AX and DI and pass it through raise to
 * critical_error, which reduces the answer to retry, fail or the end of the program. From a gate,
 * kOk means there is nothing to report. Rules live in a cache whose counters change as operations
 * pass, and two flags keep handlers and the exit path from raising further errors.
 */
#include "platform/dos/criterr.h"

#include <limits.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/console.h"
#include "platform/dos/errors.h"
#include "platform/dos/internal/dos_internal.h"
#include "platform/dos/names.h"
#include "platform/dos/program.h"
#include "platform/dos/streams.h"
#include "platform/settings.h"

namespace dos {
namespace {

using internal::Op;

// One injected failure. count and after are live counters that fault_gate lowers, so a rule
// carries its progress from one operation to the next.
struct Rule {
    std::string op;      // open create read write delete find any openfail
    int drive = -1;      // target drive (0 = A:), -1 = any
    std::string dir;     // absolute host directory the target names ("" = any)
    std::string pattern; // last component with DOS wildcards ("" = any name on the drive)
    long count = -1;     // failures left (-1 = no limit)
    long after = 0;      // matching operations that still succeed first
    int code = -1;       // DI low byte, -1 = by operation
    uint16_t allow = kCritRetryAllowed | kCritFailAllowed | kCritIgnoreAllowed;
};

struct FaultState {
    std::string source; // the YX_FAULT text the rules were parsed from
    std::vector<Rule> rules;
};

// Set once an answer ends the program: a fault met by what the exit still does (buffers
// flushed, files closed) fails quietly instead of asking again.
bool g_ending = false;

// A static inside the function is built on first use, so the order in which other globals are
// initialised does not matter.
FaultState& faults() {
    static FaultState s;
    return s;
}

CriticalHandler& handler() {
    static CriticalHandler h;
    return h;
}

// While a handler or the prompt runs, both gates answer kOk, so file work done there cannot raise
// a nested critical error.
bool g_in_handler = false;

std::string absolute(const std::string& host) {
    char buf[PATH_MAX];
    // realpath needs the path to exist. For a missing one, an absolute path is returned as it
    // stands and a relative one is joined to the current directory, without resolving links.
    if (::realpath(host.c_str(), buf)) return buf;
    if (!host.empty() && host[0] == '/') return host;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return host;
    return std::string(cwd) + "/" + host;
}

// "a/b" gives "a" and "b", "/x" gives "/" and "x", and a bare "x" gives "." and "x", so dir is
// never empty.
void split_path(const std::string& p, std::string& dir, std::string& name) {
    size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) {
        dir = ".";
        name = p;
    } else {
        dir = slash == 0 ? "/" : p.substr(0, slash);
        name = p.substr(slash + 1);
    }
}

Rule parse_rule(const std::string& text) {
    Rule r;
    std::vector<std::string> pieces;
    size_t i = 0;
    // The bound includes text.size() so that a final colon yields an empty last piece. "write:C:"
    // becomes "write", "C" and "", and joining the last two with a colon restores "C:"; with a
    // plain less-than the drive's colon would be lost.
    while (i <= text.size()) {
        size_t c = text.find(':', i);
        if (c == std::string::npos) c = text.size();
        pieces.push_back(text.substr(i, c - i));
        i = c + 1;
    }
    r.op = pieces.empty() ? "" : pieces[0];
    std::string target;
    for (size_t k = 1; k < pieces.size(); ++k) {
        const std::string& p = pieces[k];
        // Returns the text after the key when the piece starts with it, otherwise null.
        auto value = [&](const char* key) -> const char* {
            size_t n = std::char_traits<char>::length(key);
            return p.compare(0, n, key) == 0 ? p.c_str() + n : nullptr;
        };
        if (const char* v = value("count=")) {
            r.count = std::strtol(v, nullptr, 10);
        } else if (const char* v2 = value("after=")) {
            r.after = std::strtol(v2, nullptr, 10);
        } else if (const char* v3 = value("code=")) {
            r.code = int(std::strtol(v3, nullptr, 16));
        } else if (const char* v4 = value("allow=")) {
            // Letters add to nothing, so "allow=r" permits Retry alone. With an empty list,
            // critical_error turns Retry, Ignore and Fail alike into Abort.
            r.allow = 0;
            for (const char* q = v4; *q; ++q) {
                if (*q == 'r' || *q == 'R') r.allow |= kCritRetryAllowed;
                if (*q == 'f' || *q == 'F') r.allow |= kCritFailAllowed;
                if (*q == 'i' || *q == 'I') r.allow |= kCritIgnoreAllowed;
            }
        } else {
            // Pieces that are not options belong to the target, with their colons put back:
            // "write:C:*.TXT:count=2:code=0A" has the target "C:*.TXT", two failures and code 10.
            if (!target.empty()) target += ':';
            target += p;
        }
    }
    std::string_view t = target;
    r.drive = internal::split_drive(t);
    size_t slash = t.find_last_of("/\\");
    if (slash == std::string_view::npos) {
        r.pattern = std::string(t);
    } else {
        r.pattern = std::string(t.substr(slash + 1));
        // The directory is cut from target, which still has its drive letter, because resolve
        // needs it. "C:\TMP\*.DAT" leaves "C:\TMP\", and the trailing separator is then dropped.
        std::string dir_name = target.substr(0, target.size() - r.pattern.size());
        if (dir_name.size() > 1 && dir_name.back() != ':') dir_name.pop_back();
        std::string host;
        if (resolve(dir_name, host) == kOk) r.dir = absolute(host);
    }
    return r;
}

std::vector<Rule>& rules() {
    FaultState& s = faults();
    std::string now = plat::setting("YX_FAULT");
    // Parsing only on a change of text is what lets the counters last: parsing on each call would
    // refill them every time.
    if (now != s.source) {
        s.source = now;
        s.rules.clear();
        size_t i = 0;
        while (i < now.size()) {
            size_t end = now.find(';', i);
            if (end == std::string::npos) end = now.size();
            if (end > i) s.rules.push_back(parse_rule(now.substr(i, end - i)));
            i = end + 1;
        }
    }
    return s.rules;
}

const char* op_name(Op op) {
    switch (op) {
    case Op::open:
        return "open";
    case Op::create:
        return "create";
    case Op::read:
        return "read";
    case Op::write:
        return "write";
    case Op::remove:
        return "delete";
    case Op::find:
        return "find";
    }
    return "any";
}

bool is_write(Op op) {
    // Creating and deleting count as writing because they too change the medium.
    return op == Op::write || op == Op::create || op == Op::remove;
}

bool matches(const Rule& r, Op op, const std::string& host, int drive) {
    // "openfail" is not an operation name, so it is matched to open separately.
    if (r.op != "any" && r.op != op_name(op) && !(r.op == "openfail" && op == Op::open)) {
        return false;
    }
    if (r.drive >= 0 && r.drive != drive) return false;
    std::string dir, name;
    split_path(host, dir, name);
    // Both sides are absolute paths, so a relative and a full spelling of the same directory
    // agree.
    if (!r.dir.empty() && absolute(dir) != r.dir) return false;
    if (!r.pattern.empty() && !wildcard_match(r.pattern, name)) return false;
    return true;
}

uint16_t make_ax(Op op, int drive, uint16_t allow) {
    // For a write to C: with all answers allowed: drive 2, allow 0x3800, write bit 0x0100 and area
    // 3 << 9 = 0x0600 give 0x3F02. Opening on A: gives 0x3800 + 0x0400 = 0x3C00.
    uint16_t ax = uint16_t(drive & 0xFF) | allow;
    if (is_write(op)) ax |= kCritWrite;
    bool data = op == Op::read || op == Op::write;
    ax |= uint16_t((data ? 3 : 2) << 9);
    return ax;
}

int default_code(Op op) {
    switch (op) {
    case Op::write:
    case Op::create:
    case Op::remove:
        return kWriteProtect;
    case Op::read:
        return kReadFault;
    default:
        return kNotReady;
    }
}

// Asks for an answer and turns it into retry (-1) or a DOS error; Abort ends the program.
int raise(uint16_t ax, uint16_t di) {
    if (g_ending) return kFailOnCriticalError;
    int answer = critical_error(ax, di);
    return answer == kRetry ? -1 : kFailOnCriticalError;
}

int default_prompt(uint16_t ax, uint16_t di) {
    Stream* err = std_err();
    // Pending normal output goes out first, so the prompt appears after it.
    fflush(std_out());
    for (;;) {
        fprintf(err, "%s error %s drive %c\n", critical_message(di),
                (ax & kCritWrite) ? "writing" : "reading", char('A' + (ax & 0xFF)));
        std::string words = "Abort";
        if (ax & kCritRetryAllowed) words += ", Retry";
        if (ax & kCritIgnoreAllowed) words += ", Ignore";
        if (ax & kCritFailAllowed) words += ", Fail";
        fprintf(err, "%s?", words.c_str());
        fflush(err);
        int c;
        // Blanks and line ends are passed over, so one left from an earlier answer does not count
        // as a reply.
        do {
            c = con_getch();
        } while (c == '\r' || c == '\n' || c == ' ' || c == '\t');
        if (c == 0x1A) {
            fputs("\n", err);
            return kAbort; // no answer will come
        }
        key_answer_done();
        fputc(c, err);
        fputs("\n", err);
        switch (c) {
        case 'a':
        case 'A':
            return kAbort;
        case 'r':
        case 'R':
            // An answer that is not allowed falls out of the switch, and the whole message is
            // printed again.
            if (ax & kCritRetryAllowed) return kRetry;
            break;
        case 'i':
        case 'I':
            if (ax & kCritIgnoreAllowed) return kIgnore;
            break;
        case 'f':
        case 'F':
            if (ax & kCritFailAllowed) return kFail;
            break;
        default:
            break;
        }
    }
}

} // namespace

void set_critical_handler(CriticalHandler h) {
    handler() = std::move(h);
}

int critical_error(uint16_t ax, uint16_t di) {
    g_in_handler = true;
    int answer = handler() ? handler()(ax, di) : default_prompt(ax, di);
    g_in_handler = false;
    answer &= 0xFF;
    if (answer == kIgnore) answer = kFail; // a failed operation is never reported as done
    // The order of these tests matters because each may feed the next. Ignore with only Retry
    // allowed has become Fail by now, Fail is not allowed either, and the result is Abort.
    if (answer == kRetry && !(ax & kCritRetryAllowed)) answer = kFail;
    if (answer == kFail && !(ax & kCritFailAllowed)) answer = kAbort;
    // An answer outside the four known values, such as 7, also ends the program.
    if (answer != kRetry && answer != kFail) {
        g_ending = true;
        dos::exit(1);
    }
    return answer;
}

const char* critical_message(uint16_t di) {
    switch (di & 0xFF) {
    case kWriteProtect:
        return "Write protect";
    case kNotReady:
        return "Not ready";
    case kWriteFault:
        return "Write fault";
    case kReadFault:
        return "Read fault";
    default:
        return "General failure";
    }
}

namespace internal {

int fault_gate(Op op, const std::string& host_path, int host_errno) {
    if (g_in_handler) return kOk;
    int drive = drive_of_host(host_path);
    uint16_t all = kCritRetryAllowed | kCritFailAllowed | kCritIgnoreAllowed;
    // A non-zero errno means the operation has already failed on the host. It is only classified
    // here, drive flags and rules are not consulted, and -1 tells the caller to run the operation
    // again.
    if (host_errno != 0) {
        int code;
        switch (host_errno) {
        case EROFS:
            code = kWriteProtect;
            break;
        case EIO:
            code = op == Op::read ? kReadFault : is_write(op) ? kWriteFault : kGeneralFailure;
            break;
        case ENOMEDIUM:
        case ENXIO:
            code = kNotReady;
            break;
        default:
            // Any other errno, such as a missing file, is no critical error.
            return kOk;
        }
        return raise(make_ax(op, drive, all), uint16_t(code));
    }
    // Retry repeats all the checks. A rule with count=1 fires on the first pass, is down to 0 on
    // the second, and the operation then goes through.
    for (;;) {
        // A drive's own state: no medium, or a write-protected one.
        DriveFlags flags = drive_flags(drive);
        if (flags.not_ready || (flags.read_only && is_write(op))) {
            int r = raise(make_ax(op, drive, all),
                          uint16_t(flags.not_ready ? kNotReady : kWriteProtect));
            if (r == -1) continue;
            return r;
        }
        Rule* fired = nullptr;
        for (Rule& r : rules()) {
            // The first rule that is due wins. With after=2 two matching operations pass this rule
            // and the third fails, yet while it is waiting, later rules may still fire.
            if (r.count == 0 || !matches(r, op, host_path, drive)) continue;
            if (r.after > 0) {
                --r.after;
                continue;
            }
            fired = &r;
            break;
        }
        if (!fired) return kOk;
        // A negative count is never lowered and so has no limit.
        if (fired->count > 0) --fired->count;
        // Returned without raise, so neither handler nor prompt sees it, though it has used up one
        // count.
        if (fired->op == "openfail") return kAccessDenied;
        int code = fired->code >= 0 ? fired->code : default_code(op);
        int r = raise(make_ax(op, drive, fired->allow), uint16_t(code));
        if (r != -1) return r;
    }
}

int drive_gate(Op op, const std::string& host_path) {
    if (g_in_handler) return kOk;
    int drive = drive_of_host(host_path);
    uint16_t all = kCritRetryAllowed | kCritFailAllowed | kCritIgnoreAllowed;
    // Tests the drive flags alone and leaves the counters of the rules untouched. Retry is useful
    // only if the flags change in the meantime.
    for (;;) {
        DriveFlags flags = drive_flags(drive);
        if (!flags.not_ready && !(flags.read_only && is_write(op))) return kOk;
        int r =
            raise(make_ax(op, drive, all), uint16_t(flags.not_ready ? kNotReady : kWriteProtect));
        if (r != -1) return r;
    }
}

void reset_faults() {
    // Forgetting the source text as well makes the next rules() call parse a non-empty setting
    // again, with full counters.
    faults() = FaultState{};
}

} // namespace internal
} // namespace dos
