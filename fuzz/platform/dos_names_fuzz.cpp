// Fuzz target: how a DOS name becomes a host path: drive letters (mapped, unmapped, without a
// medium), the case-insensitive lookup component by component, "." and ".." kept inside a
// drive, device names, wildcard patterns and directory searches. Only looks (stat, opendir):
// nothing is opened, written or left behind.
//
// Layout of the input: a name, a NUL byte, a wildcard pattern. The drives map directories
// every build machine has: C: the host root, D: /usr/include, E: /usr/share (write-protected),
// F: a drive without a medium.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dos/criterr.h"
#include "platform/dos/devices.h"
#include "platform/dos/internal/dos_internal.h"
#include "platform/dos/names.h"

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool same_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// The device of a bare name, written out from the rule: a bare device name, with or without
// its colon, in any case; "-" alone.
dos::Device expected_device(std::string_view name) {
    if (name == "-") return dos::Device::dash;
    if (!name.empty() && name.back() == ':') name.remove_suffix(1);
    for (const char* n : {"CON"})
        if (same_nocase(name, n)) return dos::Device::con;
    if (same_nocase(name, "NUL")) return dos::Device::nul;
    for (const char* n : {"PRN", "LPT1", "LPT2", "LPT3"})
        if (same_nocase(name, n)) return dos::Device::printer;
    for (const char* n : {"AUX", "COM1", "COM2", "COM3", "COM4"})
        if (same_nocase(name, n)) return dos::Device::aux;
    return dos::Device::none;
}

const char* const kRoots[26] = {nullptr, nullptr, "/", "/usr/include", "/usr/share"};

void set_up() {
    static bool done = [] {
        ::setenv("YX_DRIVES", "C=/;D=/usr/include;E=/usr/share,ro;F=,notready", 1);
        dos::internal::reset_drives();
        // A critical error (drive F:, the write-protected E:) fails without a question.
        dos::set_critical_handler([](std::uint16_t, std::uint16_t) { return int(dos::kFail); });
        return true;
    }();
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    set_up();
    const char* begin = reinterpret_cast<const char*>(data);
    const char* nul = static_cast<const char*>(std::memchr(begin, 0, size));
    const std::string name(begin, nul ? nul : begin + size);
    const std::string pattern = nul ? std::string(nul + 1, begin + size) : std::string("*.*");
    // Names hold no NUL: a C string would end there.
    if (pattern.find('\0') != std::string::npos) return 0;

    if (dos::device_of(name) != expected_device(name)) std::abort();

    std::string host;
    if (dos::resolve(name, host) == 0) {
        if (host.empty()) std::abort();
        // A drive's name stays inside the drive's directory.
        if (name.size() >= 2 && name[1] == ':' && upper(name[0]) >= 'A' && upper(name[0]) <= 'Z') {
            const char* root = kRoots[upper(name[0]) - 'A'];
            if (root != nullptr && std::strcmp(root, "/") != 0 &&
                host.compare(0, std::strlen(root), root) != 0)
                std::abort();
        }
        // A host path that exists resolves to itself.
        struct stat st;
        bool plain = host.find('\\') == std::string::npos && !(host.size() >= 2 && host[1] == ':');
        if (plain && ::lstat(host.c_str(), &st) == 0) {
            std::string again;
            if (dos::resolve(host, again) != 0 || again != host) std::abort();
        }
    }
    dos::exists(name);
    dos::is_directory(name);
    dos::is_device(name);
    dos::FileId id;
    dos::file_id(name, id);

    // A pattern without wildcards matches its own name in any case; "*.*" matches every name.
    const std::string last = name.substr(name.find_last_of("/\\") + 1);
    if (!dos::wildcard_match("*.*", last)) std::abort();
    if (pattern.find_first_of("*?") == std::string::npos && same_nocase(pattern, last) &&
        !dos::wildcard_match(pattern, last))
        std::abort();
    dos::wildcard_match(pattern, last);

    // A search in the name's directory (its drive's current one when it has only a drive):
    // every entry it gives matches the pattern.
    std::size_t cut = name.find_last_of("/\\");
    if (cut == std::string::npos && name.size() >= 2 && name[1] == ':' && upper(name[0]) >= 'A' &&
        upper(name[0]) <= 'Z')
        cut = 1;
    const std::string dir = cut == std::string::npos ? "" : name.substr(0, cut + 1);
    const std::string searched = pattern.find_first_of("/\\:") == std::string::npos ? pattern : "*";
    dos::FindData found;
    int n = 0;
    for (int r = dos::find_first(dir + searched, 0x16, found); r == 0 && n < 200;
         r = dos::find_next(found), ++n) {
        if (!searched.empty() && !dos::wildcard_match(searched, found.name)) std::abort();
    }
    return 0;
}
