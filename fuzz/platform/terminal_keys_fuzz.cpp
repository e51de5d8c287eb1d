// The terminal key decoder on arbitrary bytes: every call uses at least one byte (or asks for
// more only while more may come), never reads past the input, and a mouse report is no key.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/host/internal/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    while (!in.empty()) {
        host::NamedKey key;
        bool got = false;
        host::TermMouse mouse;
        size_t used = host::decode_terminal_key(in, false, key, got, &mouse);
        if (used == 0 || used > in.size()) __builtin_trap();
        if (mouse.valid && (got || mouse.column < 0 || mouse.row < 0)) __builtin_trap();
        in.remove_prefix(used);
    }
    return 0;
}
