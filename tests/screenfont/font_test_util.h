// Helpers for the screen-font tests: temporary directories and font files made as bytes.
#pragma once

#include "screenfont/internal/font_format.h"
#include "screenfont/internal/state.h"
#include "screenfont/screenfont.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace sftest {

using Bytes = std::vector<std::uint8_t>;

// A fresh directory under the temporary directory, removed with the object.
class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/sftestXXXXXX";
        path_ = mkdtemp(name) ? name : "/tmp";
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string write(const std::string& name, const Bytes& bytes) const {
        const std::string p = file(name);
        std::FILE* f = std::fopen(p.c_str(), "wb");
        if (f) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return p;
    }

private:
    std::string path_;
};

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The definition of an entry (after its key).
inline Bytes definition(const std::uint8_t* entry) {
    const unsigned length = sf::detail::get16(entry);
    const unsigned key = entry[3];
    return Bytes(entry + 4 + key, entry + length);
}

// Clean library state and environment for one test.
inline void reset_library() {
    sf_unload_font();
    sf_font_select(1, 0);
    sf_font_select(1, 1);
    sf::detail::reset_search_paths();
}

} // namespace sftest
