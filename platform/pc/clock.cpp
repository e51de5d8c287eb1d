// The BIOS clock (INT 1Ah function 0): 1193180 / 65536 ticks a second from the monotonic clock,
// counted from local midnight at start, without a midnight wrap; or a virtual clock that moves
// by 1/256 tick at each read and by what the presenter adds.
#include <ctime>

#include "platform/pc/bios.h"
#include "platform/pc/internal/machine.h"
#include "platform/pc/presenter.h"

namespace pc {
namespace {

int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void start_real(detail::Machine& mc) {
    if (mc.real_start_ns) return;
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    long seconds = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
    mc.real_start_ticks = static_cast<uint32_t>(seconds * 1193180LL / 65536);
    mc.real_start_ns = monotonic_ns();
}

} // namespace

void use_virtual_clock(uint32_t start_ticks) {
    auto& mc = detail::m();
    mc.virtual_clock = true;
    mc.virtual_ticks_256 = static_cast<uint64_t>(start_ticks) << 8;
}

void advance_ticks(uint32_t n) {
    auto& mc = detail::m();
    if (mc.virtual_clock) mc.virtual_ticks_256 += static_cast<uint64_t>(n) << 8;
}

} // namespace pc

namespace bios {

uint32_t ticks() {
    auto& mc = pc::detail::m();
    uint32_t t = 0;
    if (mc.virtual_clock) {
        t = static_cast<uint32_t>(mc.virtual_ticks_256 >> 8);
        ++mc.virtual_ticks_256;
    } else {
        pc::start_real(mc);
        int64_t elapsed = pc::monotonic_ns() - mc.real_start_ns;
        t = mc.real_start_ticks + static_cast<uint32_t>(elapsed / 1000 * 1193180 / 65536 / 1000000);
    }
    pc::detail::set_bda16(0x6C, t & 0xFFFF);
    pc::detail::set_bda16(0x6E, t >> 16);
    return t;
}

} // namespace bios
