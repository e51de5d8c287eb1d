// Reads the base sets from the end of its own program file; exit status 0 when they are the
// base font's.
#include "data/basefont/basefont.h"
#include "screenfont/font.h"

#include <cstring>

int main(int, char** argv) {
    const std::string self = sf_program_file(argv[0]);
    const auto set = sf_read_base_set(self.c_str(), 16);
    if (set.size() != 4096 || std::memcmp(set.data(), basefont::kRows16, 4096) != 0) return 1;
    const auto set8 = sf_read_base_set(self.c_str(), 8);
    if (set8.size() != 2048 || std::memcmp(set8.data(), basefont::kRows8, 2048) != 0) return 1;
    return 0;
}
