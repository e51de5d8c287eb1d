#include "platform/dos/memory.h"

#include <malloc.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/errors.h"
#include "platform/dos/internal/dos_internal.h"
#include "platform/settings.h"

namespace dos {
namespace {

struct Pool {
    bool loaded = false;
    uint32_t free_paragraphs = 0;
    uint16_t next_segment = 0x1000;
    std::map<uint16_t, uint16_t> blocks; // segment -> paragraphs
};

Pool& pool() {
    static Pool p;
    if (!p.loaded) {
        p.loaded = true;
        long long bytes = plat::setting_number("YX_DOS_MEM", 589824);
        if (bytes < 0) bytes = 0;
        if (bytes > 0xFFFF0LL) bytes = 0xFFFF0LL;
        p.free_paragraphs = uint32_t(bytes / 16);
    }
    return p;
}

struct FailPlan {
    std::string source;
    std::vector<unsigned long> numbers;
    unsigned long from = 0; // "n-": every allocation from n on
    unsigned long count = 0;
};

// Set by heap_fix_settings: the plan is no longer compared with the environment.
bool g_settings_fixed = false;

FailPlan& plan() {
    static FailPlan f;
    if (g_settings_fixed) return f;
    std::string now = plat::setting("YX_HEAP_FAIL");
    if (now != f.source) {
        f = FailPlan{};
        f.source = now;
        size_t i = 0;
        while (i < now.size()) {
            size_t end = now.find(',', i);
            if (end == std::string::npos) end = now.size();
            std::string item = now.substr(i, end - i);
            char* stop = nullptr;
            unsigned long n = std::strtoul(item.c_str(), &stop, 10);
            if (stop != item.c_str() && n > 0) {
                if (*stop == '-') {
                    if (f.from == 0 || n < f.from) f.from = n;
                } else {
                    f.numbers.push_back(n);
                }
            }
            i = end + 1;
        }
    }
    return f;
}

} // namespace

int alloc_paragraphs(uint16_t paragraphs, uint16_t& segment, uint16_t& largest) {
    Pool& p = pool();
    uint16_t avail = uint16_t(p.free_paragraphs > 0xFFFF ? 0xFFFF : p.free_paragraphs);
    if (paragraphs > avail) {
        largest = avail;
        return kNotEnoughMemory;
    }
    while (p.blocks.count(p.next_segment) || p.next_segment == 0)
        ++p.next_segment;
    segment = p.next_segment++;
    p.blocks[segment] = paragraphs;
    p.free_paragraphs -= paragraphs;
    largest = uint16_t(avail - paragraphs);
    return kOk;
}

int free_paragraphs(uint16_t segment) {
    Pool& p = pool();
    auto it = p.blocks.find(segment);
    if (it == p.blocks.end()) return 9; // invalid memory block address
    p.free_paragraphs += it->second;
    p.blocks.erase(it);
    return kOk;
}

uint32_t dos_free_bytes() {
    Pool& p = pool();
    return (p.free_paragraphs > 0xFFFF ? 0xFFFFu : p.free_paragraphs) * 16u;
}

void heap_give_back() {
    ::malloc_trim(0);
}

bool heap_should_fail(size_t) {
    FailPlan& f = plan();
    unsigned long n = ++f.count;
    if (f.from != 0 && n >= f.from) return true;
    for (unsigned long k : f.numbers) {
        if (k == n) return true;
    }
    return false;
}

void heap_fix_settings() {
    plan();
    g_settings_fixed = true;
}

unsigned long heap_allocations() {
    return plan().count;
}

void* heap_alloc(size_t bytes) {
    if (heap_should_fail(bytes)) return nullptr;
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void* heap_realloc(void* block, size_t bytes) {
    if (heap_should_fail(bytes)) return nullptr;
    return std::realloc(block, bytes == 0 ? 1 : bytes);
}

void heap_free(void* block) {
    std::free(block);
}

namespace internal {

void reset_memory() {
    g_settings_fixed = false;
    pool() = Pool{};
    plan() = FailPlan{};
}

} // namespace internal
} // namespace dos
