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
    std::string source; // YX_HEAP_FAIL as parsed
    std::vector<unsigned long> numbers;
    unsigned long from = 0; // "n-": every allocation from n on
    unsigned long count = 0;
    std::string budget_source;       // YX_HEAP and YX_HEAP_FAIL_MIN as parsed
    unsigned long long budget = 0;   // 0: no budget
    unsigned long long fail_min = 0; // 0: no size fails
};

// Heap bytes in use as the budget counts them (see block_cost).
unsigned long long g_live = 0;
// Whether g_live is kept. Once the settings are fixed without a budget nothing reads it, so
// the blocks are no longer measured (malloc_usable_size on every allocation and free).
bool g_keep_live = true;

// A block costs its size rounded up to 16 bytes plus a 16-byte header, as DOS paragraphs did.
unsigned long long block_cost(size_t bytes) {
    return (static_cast<unsigned long long>(bytes) + 15) / 16 * 16 + 16;
}

unsigned long long positive_number(const std::string& text) {
    char* stop = nullptr;
    unsigned long long n = std::strtoull(text.c_str(), &stop, 10);
    return stop != text.c_str() && *stop == '\0' ? n : 0;
}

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
    std::string budget = plat::setting("YX_HEAP") + ":" + plat::setting("YX_HEAP_FAIL_MIN");
    if (budget != f.budget_source) {
        f.budget_source = budget;
        f.budget = positive_number(plat::setting("YX_HEAP"));
        f.fail_min = positive_number(plat::setting("YX_HEAP_FAIL_MIN"));
    }
    return f;
}

// True when a request of `bytes` must fail by the size rule or the budget; `freed` is the cost
// of a block the request replaces (a realloc gives its old block back).
bool over_budget(const FailPlan& f, size_t bytes, unsigned long long freed) {
    if (f.fail_min != 0 && bytes >= f.fail_min) return true;
    if (f.budget == 0) return false;
    unsigned long long live = g_live > freed ? g_live - freed : 0;
    return live + block_cost(bytes) > f.budget;
}

unsigned long long cost_of(void* block) {
    return block && g_keep_live ? block_cost(::malloc_usable_size(block)) : 0;
}

// The allocation's number is one of YX_HEAP_FAIL's.
bool numbered_fail(FailPlan& f) {
    unsigned long n = ++f.count;
    if (f.from != 0 && n >= f.from) return true;
    for (unsigned long k : f.numbers) {
        if (k == n) return true;
    }
    return false;
}

// Set by heap_fix_settings when nothing can make an allocation fail: no numbers, no size rule,
// no budget. Allocations are then only counted.
bool g_never_fails = false;
FailPlan* g_fixed_plan = nullptr; // the plan, once the settings are fixed

bool should_fail(size_t bytes, unsigned long long freed) {
    if (g_never_fails) {
        ++g_fixed_plan->count;
        return false;
    }
    FailPlan& f = plan();
    return numbered_fail(f) || over_budget(f, bytes, freed);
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

bool heap_should_fail(size_t bytes) {
    return should_fail(bytes, 0);
}

bool heap_should_fail_reuse(size_t bytes) {
    if (g_never_fails) {
        ++g_fixed_plan->count;
        return false;
    }
    FailPlan& f = plan();
    return numbered_fail(f) || (f.fail_min != 0 && bytes >= f.fail_min);
}

void heap_fix_settings() {
    FailPlan& f = plan();
    g_fixed_plan = &f;
    g_keep_live = f.budget != 0;
    g_never_fails = f.from == 0 && f.numbers.empty() && f.fail_min == 0 && f.budget == 0;
    g_settings_fixed = true;
}

unsigned long heap_allocations() {
    return plan().count;
}

void* heap_alloc(size_t bytes) {
    if (should_fail(bytes, 0)) return nullptr;
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    g_live += cost_of(block);
    return block;
}

void* heap_realloc(void* block, size_t bytes) {
    unsigned long long old_cost = cost_of(block);
    if (should_fail(bytes, old_cost)) return nullptr;
    void* moved = std::realloc(block, bytes == 0 ? 1 : bytes);
    if (moved == nullptr) return nullptr;
    g_live = (g_live > old_cost ? g_live - old_cost : 0) + cost_of(moved);
    return moved;
}

void heap_free(void* block) {
    unsigned long long cost = cost_of(block);
    g_live = g_live > cost ? g_live - cost : 0;
    std::free(block);
}

namespace internal {

void reset_memory() {
    g_settings_fixed = false;
    g_never_fails = false;
    pool() = Pool{};
    plan() = FailPlan{};
    g_live = 0;
    g_keep_live = true;
}

} // namespace internal
} // namespace dos
