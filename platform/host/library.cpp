// Run-time loading of shared libraries by a fixed name (dlopen, dlsym).
#include "platform/host/internal/library.h"

#include <dlfcn.h>

namespace host {
namespace {
bool g_fail_loads = false;
} // namespace

void fail_library_loads(bool on) {
    g_fail_loads = on;
}

bool Library::open(const char* soname, std::string& error) {
    if (handle_ && name_ == soname && !g_fail_loads) return true;
    close();
    if (g_fail_loads) {
        error = std::string(soname) + ": cannot be loaded";
        return false;
    }
    // Resolved at once, so that a broken library fails here and not in the middle of a call;
    // never unmapped, as threads the library started may still run its code.
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) {
        const char* why = dlerror();
        error = why ? why : std::string(soname) + ": cannot be loaded";
        return false;
    }
    name_ = soname;
    return true;
}

void Library::close() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
    name_.clear();
}

void* Library::symbol(const char* name, std::string& error) {
    if (!handle_) {
        error = std::string(name) + ": no library is open";
        return nullptr;
    }
    dlerror();
    void* p = dlsym(handle_, name);
    if (!p) error = name_ + ": " + name + " is missing";
    return p;
}

} // namespace host
