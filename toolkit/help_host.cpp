/*
 * Finds, opens and reads help files through DOS handles, and lends out memory blocks under 16-bit
 * handles. In both cases 0 stands for failure. Block handles index one shared table, which
 * allocation fills from the lowest free slot and freeing trims at its end, so a live block keeps
 * its handle while others come and go.
 */
#include "toolkit/internal/help_host.h"

#include "toolkit/toolkit.h"

#include "platform/dos/environment.h"
#include "platform/dos/files.h"

#include <limits>
#include <string>
#include <vector>

namespace {

struct Block {
    void* memory = nullptr;
    std::size_t size = 0;
};

// Slot n - 1 holds the block of handle n; a free slot has no memory.
std::vector<Block> g_blocks;

// "$VAR:NAME" along the directories of VAR, any other name as a data file.
bool find_help_file(std::string_view name, std::string* path) {
    if (!name.empty() && name.front() == '$') {
        std::size_t colon = name.find(':');
        // A missing colon or an empty variable name fails; "$HELP:a.hlp" looks for a.hlp along
        // HELP.
        if (colon == std::string_view::npos || colon == 1) return false;
        return find_on_path(name.substr(1, colon - 1), name.substr(colon + 1), path);
    }
    return find_on_path("PATH", name, path);
}

} // namespace

bool hlp_host_exists(std::string_view name) {
    std::string path;
    return find_help_file(name, &path);
}

int hlp_host_open(std::string_view name) {
    std::string path;
    if (!find_help_file(name, &path)) return 0;
    int handle = 0;
    if (dos::open(path, dos::kRead, handle) != 0) return 0;
    return handle;
}

int64_t hlp_host_read(int handle, uint32_t offset, void* buffer, uint32_t count) {
    int64_t position = 0;
    // A zero count asks for the file's size instead, found by seeking to the end; the buffer is
    // not touched.
    if (count == 0) {
        if (dos::seek(handle, 0, dos::kFromEnd, position) != 0) return -1;
        return position;
    }
    if (dos::seek(handle, offset, dos::kFromStart, position) != 0) return -1;
    std::size_t total = 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (total < count) {
        std::size_t done = 0;
        if (dos::read(handle, bytes + total, count - total, done) != 0) return -1;
        // End of file: the caller gets the shorter count, not an error.
        if (done == 0) break;
        total += done;
    }
    return static_cast<int64_t>(total);
}

void hlp_host_close(int handle) {
    if (handle != 0) dos::close(handle);
}

uint16_t hlp_mem_alloc(std::size_t size) {
    std::size_t slot = 0;
    while (slot < g_blocks.size() && g_blocks[slot].memory)
        ++slot;
    // The handle is slot + 1, so slot 65534 gives the last one, 65535; another would wrap to 0.
    if (slot >= std::numeric_limits<uint16_t>::max()) return 0;
    void* memory = mem_alloc(size == 0 ? 1 : size, true);
    if (!memory) return 0;
    if (slot == g_blocks.size()) g_blocks.push_back(Block{});
    g_blocks[slot] = Block{memory, size};
    return static_cast<uint16_t>(slot + 1);
}

void hlp_mem_free(uint16_t handle) {
    if (handle == 0 || handle > g_blocks.size() || !g_blocks[handle - 1].memory) {
        tk_set_error(221);
        tk_beep();
        return;
    }
    mem_free(g_blocks[handle - 1].memory);
    g_blocks[handle - 1] = Block{};
    // Only empty slots at the end can go, as removing one in the middle would renumber live
    // handles.
    while (!g_blocks.empty() && !g_blocks.back().memory)
        g_blocks.pop_back();
}

void* hlp_mem_lock(uint16_t handle) {
    if (handle == 0 || handle > g_blocks.size() || !g_blocks[handle - 1].memory) {
        tk_set_error(221);
        tk_beep();
        return nullptr;
    }
    return g_blocks[handle - 1].memory;
}

void hlp_mem_unlock(uint16_t) {}

std::size_t hlp_mem_size(uint16_t handle) {
    // A bad handle gives 0 without the error and beep, and so does a block requested with size 0.
    if (handle == 0 || handle > g_blocks.size()) return 0;
    return g_blocks[handle - 1].size;
}

int hlp_mem_blocks() {
    int n = 0;
    for (const Block& b : g_blocks) {
        if (b.memory) ++n;
    }
    return n;
}
