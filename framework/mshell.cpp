#include "framework/mshell.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/dos/memory.h"
#include "platform/settings.h"

namespace {

struct Tag {
    const char* module;
    int line;
    std::size_t size;
    std::uint64_t serial;
};

struct DebugHeap {
    bool decided = false;
    bool on = false;
    std::uint64_t next_serial = 0;
    std::map<std::uintptr_t, Tag> live; // by block address
};

DebugHeap& heap() {
    static DebugHeap h;
    return h;
}

bool recording() {
    DebugHeap& h = heap();
    if (!h.decided) {
        h.decided = true;
        h.on = plat::setting("YX_HEAP_TAGS") == "1";
    }
    return h.on;
}

void remember(void* block, std::size_t size, const char* module, int line) {
    if (block == nullptr || !recording()) return;
    DebugHeap& h = heap();
    h.live[reinterpret_cast<std::uintptr_t>(block)] = Tag{module, line, size, h.next_serial++};
}

void forget(std::uintptr_t block) {
    if (block == 0 || !recording()) return;
    heap().live.erase(block);
}

const char* base_name(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    return name;
}

} // namespace

void* tag_alloc(std::size_t size, const char* module, int line) {
    void* block = dos::heap_alloc(size == 0 ? 1 : size);
    remember(block, size, module, line);
    return block;
}

void* tag_realloc(void* block, std::size_t size, const char* module, int line) {
    if (block == nullptr) return tag_alloc(size, module, line);
    auto old = reinterpret_cast<std::uintptr_t>(block);
    void* moved = dos::heap_realloc(block, size == 0 ? 1 : size);
    if (moved == nullptr) return nullptr;
    forget(old);
    remember(moved, size, module, line);
    return moved;
}

char* tag_strdup(const char* text, const char* module, int line) {
    std::size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(tag_alloc(n, module, line));
    if (copy != nullptr) std::memcpy(copy, text, n);
    return copy;
}

void tag_free(void* block, const char* /*module*/, int /*line*/) {
    if (block == nullptr) return;
    forget(reinterpret_cast<std::uintptr_t>(block));
    dos::heap_free(block);
}

void tag_recording(bool on) {
    DebugHeap& h = heap();
    h.decided = true;
    h.on = on;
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

std::size_t tag_report(std::FILE* out) {
    std::map<std::uint64_t, const Tag*> by_age;
    for (const auto& [block, tag] : heap().live)
        by_age[tag.serial] = &tag;
    for (const auto& [serial, tag] : by_age) {
        std::fprintf(out, "%s:%d %zu\n", base_name(tag->module), tag->line, tag->size);
    }
    return by_age.size();
}
