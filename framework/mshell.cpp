/*
 * Hands out blocks from the DOS heap and, while recording, keeps a shared table from block address
 * to the tag of the requesting call. recording() decides the path of allocating, reallocating and
 * freeing: when off they go straight to the heap; when on, a new block gets guard bytes and a
 * table entry, and the guard is checked before a known block is moved or freed. What remains in
 * the table feeds the counts and the exit report.
 */
#include "framework/mshell.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/dos/memory.h"
#include "platform/settings.h"

namespace {

// Bytes after every block allocated while recording; a write past the block's end changes them.
constexpr std::size_t kGuard = 8;
constexpr unsigned char kGuardByte = 0xFD;

struct Tag {
    // Kept as a pointer, not copied, so the string must outlive the entry; __FILE__ literals do.
    const char* module;
    int line;
    std::size_t size;
    std::uint64_t serial;
};

struct DebugHeap {
    bool decided = false;
    bool on = false;
    // Recording since the first allocation: every live block is known, so a block that is not
    // is freed twice or was never allocated here.
    bool complete = false;
    std::uint64_t next_serial = 0;
    std::map<std::uintptr_t, Tag> live; // by block address
};

DebugHeap& heap() {
    static DebugHeap h;
    return h;
}

void report_at_exit();

bool recording() {
    // heap() has to run before std::atexit is called: exit handlers and static destructors run in
    // reverse order, so the report still finds the table alive.
    DebugHeap& h = heap();
    if (!h.decided) {
        h.decided = true;
        h.on = plat::setting("YX_HEAP_TAGS") == "1";
        h.complete = h.on;
        // However the program ends (the exit routine, or a return from main).
        if (h.on) std::atexit(report_at_exit);
    }
    return h.on;
}

const char* base_name(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    return name;
}

void put_guard(void* block, std::size_t size) {
    std::memset(static_cast<unsigned char*>(block) + size, kGuardByte, kGuard);
}

bool guard_intact(std::uintptr_t block, const Tag& tag) {
    const auto* end = reinterpret_cast<const unsigned char*>(block) + tag.size;
    for (std::size_t i = 0; i < kGuard; ++i) {
        if (end[i] != kGuardByte) return false;
    }
    return true;
}

// Reports a block whose guard was overwritten; `module`, `line` name the call that found it.
void check_guard(std::uintptr_t block, const Tag& tag, const char* module, int line) {
    if (guard_intact(block, tag)) return;
    std::fprintf(stderr, "Debug heap: the block of %s:%d (%zu bytes) was written past its end",
                 base_name(tag.module), tag.line, tag.size);
    if (module != nullptr) std::fprintf(stderr, " (found by %s:%d)", base_name(module), line);
    std::fprintf(stderr, "\n");
}

void remember(void* block, std::size_t size, const char* module, int line) {
    DebugHeap& h = heap();
    put_guard(block, size);
    h.live[reinterpret_cast<std::uintptr_t>(block)] = Tag{module, line, size, h.next_serial++};
}

// A block that the debug heap does not know, while it knows every block: it is not freed or
// moved, since the C heap would be damaged by it.
void report_unknown(const char* what, const char* module, int line) {
    std::fprintf(stderr, "Debug heap: %s:%d %s a block that is not allocated\n", base_name(module),
                 line, what);
}

} // namespace

void* tag_alloc(std::size_t size, const char* module, int line) {
    // A request for 0 bytes asks for 1, so that a null result can be read as a failure; while
    // recording, the guard bytes already make the request nonzero.
    if (!recording()) return dos::heap_alloc(size == 0 ? 1 : size);
    void* block = dos::heap_alloc(size + kGuard);
    if (block != nullptr) remember(block, size, module, line);
    return block;
}

void* tag_realloc(void* block, std::size_t size, const char* module, int line) {
    if (block == nullptr) return tag_alloc(size, module, line);
    if (!recording()) return dos::heap_realloc(block, size == 0 ? 1 : size);
    DebugHeap& h = heap();
    auto old = reinterpret_cast<std::uintptr_t>(block);
    auto known = h.live.find(old);
    if (known == h.live.end() && h.complete) {
        report_unknown("reallocates", module, line);
        return nullptr;
    }
    // Checked before the move, because reallocating may cut off or relocate the old guard.
    if (known != h.live.end()) check_guard(old, known->second, module, line);
    void* moved = dos::heap_realloc(block, size + kGuard);
    if (moved == nullptr) return nullptr;
    // The old entry goes first: the block may stay at the same address, and erasing afterwards
    // would remove the new tag.
    if (known != h.live.end()) h.live.erase(known);
    // A block grown from 10 to 20 bytes has its old guard at offsets 10 to 17, now ordinary
    // contents, and gets a new one at 20 to 27.
    remember(moved, size, module, line);
    return moved;
}

char* tag_strdup(const char* text, const char* module, int line) {
    std::size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(tag_alloc(n, module, line));
    if (copy != nullptr) std::memcpy(copy, text, n);
    return copy;
}

void tag_free(void* block, const char* module, int line) {
    if (block == nullptr) return;
    if (recording()) {
        DebugHeap& h = heap();
        auto at = reinterpret_cast<std::uintptr_t>(block);
        auto known = h.live.find(at);
        if (known == h.live.end()) {
            // Without a complete table, an unknown block may date from before recording began, so
            // it is passed on to the heap below.
            if (h.complete) {
                report_unknown("frees", module, line);
                return;
            }
        } else {
            check_guard(at, known->second, module, line);
            h.live.erase(known);
        }
    }
    dos::heap_free(block);
}

// Marks the choice as made, so a call before the first allocation keeps YX_HEAP_TAGS from being
// read and registers no exit report.
void tag_recording(bool on) {
    DebugHeap& h = heap();
    h.decided = true;
    h.on = on;
    h.complete = false; // blocks allocated before are unknown
    // Frees are not tracked while recording is off, so entries kept here would go stale and could
    // be matched with reused addresses later.
    if (!on) h.live.clear();
}

bool tag_recording_on() {
    return recording();
}

std::size_t tag_live_blocks() {
    return heap().live.size();
}

std::size_t tag_live_bytes() {
    std::size_t bytes = 0;
    for (const auto& [block, tag] : heap().live)
        bytes += tag.size;
    return bytes;
}

std::size_t tag_check_guards() {
    std::size_t broken = 0;
    for (const auto& [block, tag] : heap().live) {
        if (!guard_intact(block, tag)) {
            check_guard(block, tag, nullptr, 0);
            ++broken;
        }
    }
    return broken;
}

std::size_t tag_report(std::FILE* out) {
    // The table is ordered by address, so the tags are sorted again by serial. A reallocated block
    // has a new serial and counts as young.
    std::map<std::uint64_t, const Tag*> by_age;
    for (const auto& [block, tag] : heap().live)
        by_age[tag.serial] = &tag;
    for (const auto& [serial, tag] : by_age) {
        std::fprintf(out, "%s:%d %zu\n", base_name(tag->module), tag->line, tag->size);
    }
    return by_age.size();
}

namespace {

void report_at_exit() {
    // Recording may have been switched off since this handler was registered.
    if (!tag_recording_on()) return;
    tag_check_guards();
    if (tag_live_blocks() == 0) return;
    std::fprintf(stderr, "Blocks still allocated at exit:\n");
    tag_report(stderr);
}

} // namespace
