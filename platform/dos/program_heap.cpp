// The C++ allocations of a program that asks for it (heap_take_new) go through the DOS
// services' heap, so that its budget and failure injection reach every std::string and
// std::vector, and running out of memory ends the program with its own message instead of an
// uncaught std::bad_alloc.
#include <unistd.h>

#include <cstdlib>
#include <new>

#include "platform/dos/memory.h"
#include "platform/dos/program.h"

namespace {

bool g_taken = false;    // operator new allocates from the heap
bool g_reported = false; // a failure is being reported: nothing fails any more
void (*g_out_of_memory)() = nullptr;
void* g_reserve = nullptr; // given back when memory runs out
constexpr std::size_t kReserve = 256 * 1024;

[[noreturn]] void allocation_failed() {
    if (g_reported) {
        // Even the reserve was not enough for the report.
        static const char text[] = "\nOut of memory\n";
        if (::write(2, text, sizeof text - 1) < 0) {
        }
        std::_Exit(1);
    }
    g_reported = true;
    std::free(g_reserve);
    g_reserve = nullptr;
    if (g_out_of_memory != nullptr) g_out_of_memory();
    static const char text[] = "\nOut of memory\n";
    if (::write(2, text, sizeof text - 1) < 0) {
    }
    dos::exit(1);
}

void* allocate(std::size_t n) {
    if (n == 0) n = 1;
    void* block = g_taken && !g_reported ? dos::heap_alloc(n) : std::malloc(n);
    if (block == nullptr) {
        if (!g_reported) allocation_failed();
        block = std::malloc(n); // the report's own needs, from the reserve given back
        if (block == nullptr) allocation_failed();
    }
    return block;
}

void release(void* block) {
    if (g_taken) {
        dos::heap_free(block);
    } else {
        std::free(block);
    }
}

} // namespace

namespace dos {

void heap_take_new(void (*out_of_memory)()) {
    g_out_of_memory = out_of_memory;
    if (g_reserve == nullptr) g_reserve = std::malloc(kReserve);
    g_taken = true;
}

} // namespace dos

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n);
}
void operator delete(void* block) noexcept {
    release(block);
}
void operator delete[](void* block) noexcept {
    release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    release(block);
}
