// The block moves against the byte path they stand for: on every kind of adapter, in every
// EGA / VGA write and read mode, across the ends of the adapters' buffers and the 64 KB wrap,
// a block move leaves video memory, the registers and the latches exactly as the same bytes
// moved one at a time through peek8 and poke8.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/pc/bios.h"
#include "platform/pc/block_move.h"
#include "platform/pc/internal/machine.h"
#include "platform/pc/pc.h"

namespace {

using pc::detail::m;

// Everything of the machine that a block move may change.
struct State {
    std::array<std::vector<uint8_t>, 4> planes;
    std::vector<uint8_t> linear, mono, ram;
    std::array<uint8_t, 16> gc{};
    std::array<uint8_t, 8> seq{};
    std::array<uint8_t, 4> latch{};
    std::vector<uint8_t> read; // what the operation read into a buffer
    bool operator==(const State&) const = default;
};

State state_now(const std::vector<uint8_t>& read) {
    auto& mc = m();
    State s;
    s.planes = mc.colour.planes;
    s.linear = mc.colour.linear;
    s.mono = mc.mono.mem;
    s.ram.assign(mc.mem.begin() + 0x90000, mc.mem.begin() + 0xB0000);
    s.gc = mc.colour.gc;
    s.seq = mc.colour.seq;
    s.latch = mc.colour.latch;
    s.read = read;
    return s;
}

// A machine with every byte of video memory and of the RAM below it made up from `seed`, and
// the graphics controller and sequencer set as `regs` says.
struct MachineSetup {
    const char* profile;
    uint8_t mode;
    std::vector<std::pair<uint8_t, uint8_t>> gc; // index, value
    uint8_t map_mask = 0x0F;
    uint8_t config = 0; // Hercules 3BFh
};

void prepare(const MachineSetup& s, unsigned seed) {
    ASSERT_TRUE(pc::select_machine(s.profile));
    bios::set_video_mode(s.mode);
    auto& mc = m();
    std::mt19937 rng(seed);
    auto fill = [&rng](std::vector<uint8_t>& v) {
        for (auto& b : v)
            b = static_cast<uint8_t>(rng());
    };
    for (auto& p : mc.colour.planes)
        fill(p);
    fill(mc.colour.linear);
    fill(mc.mono.mem);
    for (uint32_t a = 0x90000; a < 0xA0000; ++a)
        mc.mem[a] = static_cast<uint8_t>(rng());
    for (auto& l : mc.colour.latch)
        l = static_cast<uint8_t>(rng());
    for (auto [index, value] : s.gc)
        pc::outpw(0x3CE, static_cast<uint16_t>(value << 8 | index));
    pc::outpw(0x3C4, static_cast<uint16_t>(s.map_mask << 8 | 0x02));
    if (s.config) pc::outp(0x3BF, s.config);
}

struct Op {
    std::string name;
    uint16_t seg, dst, src;
    std::size_t count;
};

enum class Kind { move, fill, read, write };

// The operation done byte by byte, as a program's loop would.
std::vector<uint8_t> by_bytes(Kind k, const Op& op) {
    std::vector<uint8_t> out;
    for (std::size_t i = 0; i < op.count; ++i) {
        const auto d = static_cast<uint16_t>(op.dst + i);
        const auto s = static_cast<uint16_t>(op.src + i);
        switch (k) {
        case Kind::move:
            pc::poke8(op.seg, d, pc::peek8(op.seg, s));
            break;
        case Kind::fill:
            pc::poke8(op.seg, d, 0xA5);
            break;
        case Kind::read:
            out.push_back(pc::peek8(op.seg, s));
            break;
        case Kind::write:
            pc::poke8(op.seg, d, static_cast<uint8_t>(i * 7 + 3));
            break;
        }
    }
    return out;
}

std::vector<uint8_t> by_block(Kind k, const Op& op) {
    std::vector<uint8_t> out;
    switch (k) {
    case Kind::move:
        pc::move_bytes(op.seg, op.dst, op.src, op.count);
        break;
    case Kind::fill:
        pc::fill_bytes(op.seg, op.dst, 0xA5, op.count);
        break;
    case Kind::read:
        out.resize(op.count);
        pc::read_bytes(op.seg, op.src, out.data(), op.count);
        break;
    case Kind::write: {
        std::vector<uint8_t> in(op.count);
        for (std::size_t i = 0; i < op.count; ++i)
            in[i] = static_cast<uint8_t>(i * 7 + 3);
        pc::write_bytes(op.seg, op.dst, in.data(), op.count);
        break;
    }
    }
    return out;
}

void expect_same(const MachineSetup& setup, const std::vector<Op>& ops) {
    unsigned seed = 1;
    for (Kind k : {Kind::move, Kind::fill, Kind::read, Kind::write}) {
        for (const Op& op : ops) {
            SCOPED_TRACE(op.name + " kind " + std::to_string(static_cast<int>(k)));
            prepare(setup, seed);
            const State want = state_now(by_bytes(k, op));
            prepare(setup, seed);
            const State got = state_now(by_block(k, op));
            EXPECT_TRUE(got == want);
            if (got.planes != want.planes) ADD_FAILURE() << "planes differ";
            if (got.linear != want.linear || got.mono != want.mono) ADD_FAILURE() << "memory";
            if (got.latch != want.latch) ADD_FAILURE() << "latches differ";
            if (got.read != want.read) ADD_FAILURE() << "bytes read differ";
            ++seed;
        }
    }
}

// Moves and runs within, across and out of the planes: rows up and down, overlapping both
// ways, the 64 KB wrap, and runs that start in RAM below A000h.
const std::vector<Op> kPlanarOps = {
    {"row up", 0xA000, 0, 80 * 16, 80 * 464},
    {"row down, overlapping", 0xA000, 80, 0, 800},
    {"one byte on", 0xA000, 101, 100, 300},
    {"back over itself", 0xA000, 100, 101, 300},
    {"same place", 0xA000, 500, 500, 64},
    {"across the wrap", 0xA000, 0xFFF0, 0x1000, 0x40},
    {"from RAM into the planes", 0x9FFF, 0x20, 0x0, 0x40},
};

TEST(BlockMove, EveryWriteModeOfTheVgaPlanes) {
    std::vector<MachineSetup> setups = {
        {"vga", 0x12, {}},                                           // write mode 0, plain
        {"vga", 0x12, {{5, 0x01}}},                                  // latched copy
        {"vga", 0x12, {{5, 0x01}}, 0x05},                            // latched, two planes
        {"vga", 0x12, {{5, 0x02}, {8, 0x3C}}},                       // colour through a bit mask
        {"vga", 0x12, {{5, 0x02}, {3, 0x18}, {8, 0xF0}}},            // XOR with the latches
        {"vga", 0x12, {{5, 0x00}, {3, 0x0B}, {1, 0x05}, {0, 0x0C}}}, // rotate, AND, set/reset
        {"vga", 0x12, {{5, 0x03}, {0, 0x09}, {3, 0x10}}},            // write mode 3, OR
        {"vga", 0x12, {{5, 0x08}, {2, 0x05}, {7, 0x0D}}},            // colour compare reads
        {"vga", 0x12, {{4, 0x02}}, 0x0E},                            // read map 2, three planes
        {"ega", 0x10, {{5, 0x01}}},
    };
    for (const MachineSetup& s : setups) {
        SCOPED_TRACE(std::string(s.profile) + " gc5 " +
                     std::to_string(s.gc.empty() ? 0 : s.gc[0].second));
        expect_same(s, kPlanarOps);
    }
}

TEST(BlockMove, LinearBuffersOfEveryAdapter) {
    // Text and two-colour memory, the MDA's 4 KB seen again every 4 KB, the Hercules pages
    // (page 1 at B800h only while the configuration maps it), and memory nothing answers.
    const std::vector<Op> ops = {
        {"text rows up", 0xB800, 0, 160, 3840},
        {"text row down", 0xB800, 160, 0, 320},
        {"overlapping on", 0xB800, 2, 0, 200},
        {"past the end of 32 KB", 0xB800, 0x7FF0, 0x100, 0x40},
        {"into the next segment's wrap", 0xB000, 0xFFF0, 0x10, 0x30},
        {"the MDA's mirror", 0xB000, 0x1000, 0x0FF0, 0x40},
        {"from B000h to B800h", 0xB000, 0x8000, 0x7FC0, 0x80},
        {"from RAM", 0x9FFF, 0x10, 0x0, 0x20},
    };
    const std::vector<MachineSetup> setups = {
        {"cga", 6, {}},
        {"cga", 3, {}},
        {"mda", 7, {}},
        {"hercules", 7, {}, 0x0F, 0x03},
        {"hercules", 7, {}, 0x0F, 0x01},
        {"cga+hercules", 3, {}, 0x0F, 0x03},
        {"toshiba-t3100", 0x74, {}},
        {"vga", 3, {}},
        {"ega-mono", 7, {}},
        {"sharp-crt", 3, {}},
    };
    for (const MachineSetup& s : setups) {
        SCOPED_TRACE(std::string(s.profile) + " mode " + std::to_string(s.mode));
        expect_same(s, ops);
    }
}

} // namespace
