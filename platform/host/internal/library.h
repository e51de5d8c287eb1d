// Shared libraries opened at run time, when a program first needs them (the window, PNG
// writing), so that runs without a window or a picture do not load them at start.
#pragma once

#include <string>

namespace host {

// One library opened by its fixed soname; closed when the object goes. The library stays
// mapped after the close (its code may still be in use by threads or exit handlers).
class Library {
public:
    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library() { close(); }

    // Opens `soname`, a name fixed in the program (true at once when it is open already).
    // False with `error` set when it is not there.
    bool open(const char* soname, std::string& error);
    void close();
    bool is_open() const { return handle_ != nullptr; }

    // Stores the address of `name` in `fn`. False with `error` set when the library lacks it.
    template <class F> bool get(const char* name, F& fn, std::string& error) {
        void* p = symbol(name, error);
        fn = reinterpret_cast<F>(p);
        return p != nullptr;
    }

private:
    void* symbol(const char* name, std::string& error);

    void* handle_ = nullptr;
    std::string name_;
};

// For tests: while on, every open fails as if the library were not installed.
void fail_library_loads(bool on);

} // namespace host
