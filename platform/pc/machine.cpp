// The machine profiles (YX_MACHINE), the 1 MB address space with its ROM images and the BIOS
// data area, and the interrupt vector table.
#include <cstdio>
#include <cstring>
#include <memory>

#include "data/basefont/basefont.h"
#include "platform/pc/bios.h"
#include "platform/pc/internal/machine.h"
#include "platform/pc/pc.h"
#include "platform/settings.h"

namespace pc {
namespace detail {
namespace {

std::unique_ptr<Machine> g_machine;
DefaultProfile g_default_profile = nullptr;

std::string default_profile() {
    std::string name = g_default_profile ? g_default_profile() : std::string();
    return name.empty() ? "mda" : name;
}

constexpr const char* kProfiles =
    "vga, mcga, ega, ega-colour, ega-mono, cga, mda, hercules, toshiba-t1000se, "
    "toshiba-t1000xe, toshiba-t1000le, toshiba-t1200xe, toshiba-t3100, sharp-lcd, sharp-crt, "
    "and pairs of vga, ega, mcga or cga with mda or hercules (e.g. vga+mda, cga+hercules)";

struct Toshiba {
    const char* name;
    const char* prefix;
};
constexpr Toshiba kToshibas[] = {
    {"toshiba-t1000se", "T1000SE "}, {"toshiba-t1000xe", "T1000XE "},
    {"toshiba-t1000le", "T1000LE "}, {"toshiba-t1200xe", "T1200XE "},
    {"toshiba-t3100", "T3100 "},
};

bool colour_card_of(std::string_view n, Machine& mc) {
    ColourCard& c = mc.colour;
    if (n == "vga") {
        c.card = Card::vga;
        c.switches = 0x09;
    } else if (n == "mcga") {
        c.card = Card::mcga;
    } else if (n == "ega") {
        c.card = Card::ega;
        c.switches = 0x09; // enhanced colour display
    } else if (n == "ega-colour") {
        c.card = Card::ega;
        c.switches = 0x07; // colour display
    } else if (n == "ega-mono") {
        c.card = Card::ega;
        c.switches = 0x0B; // monochrome display
        c.mono_display = true;
    } else if (n == "cga") {
        c.card = Card::cga;
    } else {
        return false;
    }
    return true;
}

bool mono_card_of(std::string_view n, Machine& mc) {
    if (n == "mda") {
        mc.mono.card = Card::mda;
    } else if (n == "hercules") {
        mc.mono.card = Card::hercules;
    } else {
        return false;
    }
    return true;
}

void put_string(Machine& mc, uint32_t at, const char* s) {
    std::memcpy(&mc.mem[at], s, std::strlen(s));
}

// Builds the named machine; false for an unknown name.
bool build(std::string_view name, Machine& mc) {
    mc.name = std::string(name);
    std::string toshiba_prefix;
    bool sharp = false;
    auto plus = name.find('+');
    if (plus != std::string_view::npos) {
        std::string_view a = name.substr(0, plus), b = name.substr(plus + 1);
        if (a == "ega-mono" || !colour_card_of(a, mc) || !mono_card_of(b, mc)) return false;
    } else if (mono_card_of(name, mc) || colour_card_of(name, mc)) {
    } else if (name == "sharp-lcd" || name == "sharp-crt") {
        mc.colour.card = Card::sharp;
        mc.a000_ram = name == "sharp-crt";
        sharp = true;
    } else {
        for (const auto& t : kToshibas)
            if (name == t.name) toshiba_prefix = t.prefix;
        if (toshiba_prefix.empty()) return false;
        mc.colour.card = Card::toshiba;
    }

    mc.mem.assign(1u << 20, 0);
    mc.page_mapped.assign(256, false);
    mc.page_writable.assign(256, false);
    for (int p = 0; p < 0xA0; ++p)
        mc.page_mapped[p] = mc.page_writable[p] = true;
    for (int p = 0xF0; p < 0x100; ++p)
        mc.page_mapped[p] = true;
    if (mc.a000_ram)
        for (int p = 0xA0; p < 0xB0; ++p)
            mc.page_mapped[p] = mc.page_writable[p] = true;

    ColourCard& c = mc.colour;
    if (c.card != Card::none) c.linear.assign(0x8000, 0);
    mc.video_rom = is_ega_class(c.card) || c.card == Card::mcga;
    if (mc.video_rom) {
        for (int p = 0xC0; p < 0xC8; ++p)
            mc.page_mapped[p] = true;
        std::memcpy(&mc.mem[kRomFont8], basefont::kRows8, sizeof basefont::kRows8);
        std::memcpy(&mc.mem[kRomFont14], basefont::kRows14, sizeof basefont::kRows14);
        std::memcpy(&mc.mem[kRomFont16], basefont::kRows16, sizeof basefont::kRows16);
    }
    if (is_ega_class(c.card)) {
        for (auto& p : c.planes)
            p.assign(0x10000, 0);
        // The 64-colour table (rgbRGB) as the DAC's first 64 entries, 6 bits a component.
        for (int i = 0; i < 64; ++i) {
            auto comp = [i](int hi, int lo) {
                return static_cast<uint8_t>(((i >> hi) & 1) * 0x2A + ((i >> lo) & 1) * 0x15);
            };
            c.dac[i] = {comp(2, 5), comp(1, 4), comp(0, 3)};
        }
        c.misc = c.mono_display ? 0x62 : 0x63;
    }
    if (mc.mono.card == Card::mda) mc.mono.mem.assign(0x1000, 0);
    if (mc.mono.card == Card::hercules) mc.mono.mem.assign(0x10000, 0);

    // System ROM: the 8 x 8 font of characters 0-127 where the CGA BIOS keeps it, the upper
    // half for vector 1Fh, an IRET for unused vectors, the mouse driver's entry, signatures.
    std::memcpy(&mc.mem[kSysFont8], basefont::kRows8, 128 * 8);
    std::memcpy(&mc.mem[kSysFont8High], basefont::kRows8 + 128 * 8, 128 * 8);
    mc.mem[0xF0000 + kIretOffset] = 0xCF;
    mc.mem[0xF0000 + kMouseOffset] = 0x55;
    if (!toshiba_prefix.empty()) put_string(mc, 0xFE000, toshiba_prefix.c_str());
    if (sharp) put_string(mc, 0xF6000 + 0x100, "PC-5000");
    put_string(mc, 0xFFFF5, "06/01/90");
    mc.mem[0xFFFFE] = 0xFC;

    // Vectors: every one at the IRET, the mouse and vector 1Fh as configured.
    for (int n = 0; n < 256; ++n) {
        mc.mem[n * 4] = kIretOffset & 0xFF;
        mc.mem[n * 4 + 1] = kIretOffset >> 8;
        mc.mem[n * 4 + 2] = 0x00;
        mc.mem[n * 4 + 3] = 0xF0;
    }
    auto vec = [&mc](int n, uint16_t seg, uint16_t off) {
        mc.mem[n * 4] = off & 0xFF;
        mc.mem[n * 4 + 1] = off >> 8;
        mc.mem[n * 4 + 2] = seg & 0xFF;
        mc.mem[n * 4 + 3] = seg >> 8;
    };
    std::string mouse = plat::setting("YX_MOUSE");
    mc.mouse = MouseState{};
    if (mouse == "none") {
        vec(0x33, 0, 0);
        mc.mouse.installed = false;
    } else if (mouse == "zero-offset") {
        vec(0x33, 0xF000, 0);
        mc.mouse.installed = false;
    } else if (mouse == "zero-segment") {
        vec(0x33, 0, kMouseOffset);
        mc.mouse.installed = false;
    } else if (mouse == "iret") {
        mc.mouse.installed = false; // vector left at the IRET
    } else {
        if (mouse != "present" && mouse != "reset-fails")
            std::fprintf(stderr, "YX_MOUSE=%s is not known; the mouse is present\n", mouse.c_str());
        vec(0x33, 0xF000, kMouseOffset);
        mc.mouse.reset_fails = mouse == "reset-fails";
    }
    if (plat::setting("YX_VEC1F") == "rom")
        vec(0x1F, 0xF000, static_cast<uint16_t>(kSysFont8High - 0xF0000));
    else
        vec(0x1F, 0, 0);

    // BIOS data area: two floppy drives, 640 KB.
    bool mono_start = c.card == Card::none || c.mono_display;
    mc.start_mode = mono_start ? 7 : 3;
    long initial = plat::setting_number("YX_INITIAL_MODE", -1);
    if (initial == 7 && (mc.mono.card != Card::none || is_ega_class(c.card))) mc.start_mode = 7;
    if ((initial == 2 || initial == 3) && c.card != Card::none)
        mc.start_mode = static_cast<uint8_t>(initial);
    mc.paper_out_left = static_cast<long>(plat::setting_number("YX_INT45_PAPEROUT", 0));
    return true;
}

void finish(Machine& mc) {
    uint16_t equipment = 0x0041 | (mc.start_mode == 7 ? 0x30 : 0x20); // 2 floppies, video
    mc.mem[kBda + 0x10] = equipment & 0xFF;
    mc.mem[kBda + 0x11] = equipment >> 8;
    mc.mem[kBda + 0x13] = 640 & 0xFF;
    mc.mem[kBda + 0x14] = 640 >> 8;
    mc.mem[kBda + 0x88] = mc.colour.switches;
    set_mode_quietly(mc.start_mode);
}

} // namespace

Machine* g_current = nullptr;

Machine& first_machine() {
    if (!g_machine) {
        std::string name = plat::setting("YX_MACHINE");
        if (name.empty()) name = default_profile();
        auto mc = std::make_unique<Machine>();
        if (!build(name, *mc)) {
            const std::string fallback = default_profile();
            std::fprintf(stderr, "YX_MACHINE=%s is not known (known: %s); using %s\n", name.c_str(),
                         kProfiles, fallback.c_str());
            mc = std::make_unique<Machine>();
            build(fallback, *mc);
        }
        g_machine = std::move(mc);
        g_current = g_machine.get();
        finish(*g_machine);
    }
    return *g_machine;
}

uint8_t bda8(uint16_t off) {
    return m().mem[kBda + off];
}
uint16_t bda16(uint16_t off) {
    auto& mem = m().mem;
    return static_cast<uint16_t>(mem[kBda + off] | mem[kBda + off + 1] << 8);
}
void set_bda8(uint16_t off, uint8_t v) {
    m().mem[kBda + off] = v;
}
void set_bda16(uint16_t off, uint16_t v) {
    auto& mem = m().mem;
    mem[kBda + off] = v & 0xFF;
    mem[kBda + off + 1] = v >> 8;
}

void touch() {
    ++m().generation;
}

const uint8_t* rom_font(int height) {
    if (height == 8) return basefont::kRows8;
    if (height == 14) return basefont::kRows14;
    return basefont::kRows16;
}

bool video_address(const Machine& mc, uint32_t a) {
    return a >= 0xA0000 && a < 0xC0000 && !(mc.a000_ram && a < 0xB0000);
}

VideoSpan video_span(Machine& mc, uint32_t a) {
    ColourCard& c = mc.colour;
    MonoCard& mo = mc.mono;
    const int map = is_ega_class(c.card) ? (c.gc[6] >> 2) & 3 : -1;
    VideoSpan s;
    if (a < 0xB0000) {
        s.room = 0xB0000 - a;
        if (map == 0 || map == 1) {
            s.kind = VideoSpan::planar;
            s.planar_off = a - 0xA0000;
        }
        return s;
    }
    if (a < 0xB8000) {
        s.room = 0xB8000 - a;
        s.kind = VideoSpan::linear;
        if (map == 2) {
            s.bytes = &c.linear[a - 0xB0000];
        } else if (mo.card == Card::mda) { // 4 KB, seen again every 4 KB
            const uint32_t at = (a - 0xB0000) & 0xFFF;
            s.bytes = &mo.mem[at];
            s.room = 0x1000 - at;
        } else if (mo.card == Card::hercules) {
            s.bytes = &mo.mem[a - 0xB0000];
        } else {
            s.kind = VideoSpan::none;
        }
        return s;
    }
    s.room = 0xC0000 - a;
    s.kind = VideoSpan::linear;
    if (mo.card == Card::hercules && (mo.config & 2))
        s.bytes = &mo.mem[a - 0xB0000];
    else if (map == 3 || (c.card != Card::none && !is_ega_class(c.card)))
        s.bytes = &c.linear[a - 0xB8000];
    else
        s.kind = VideoSpan::none;
    return s;
}

namespace {

uint8_t video_read(Machine& mc, uint32_t a) {
    const VideoSpan s = video_span(mc, a);
    if (s.kind == VideoSpan::planar) return planar_read(mc.colour, s.planar_off);
    if (s.kind == VideoSpan::linear) return *s.bytes;
    return 0xFF;
}

void video_write(Machine& mc, uint32_t a, uint8_t v) {
    ++mc.generation;
    const VideoSpan s = video_span(mc, a);
    if (s.kind == VideoSpan::planar)
        planar_write(mc.colour, s.planar_off, v);
    else if (s.kind == VideoSpan::linear)
        *s.bytes = v;
}

uint32_t linear(uint16_t seg, uint16_t off) {
    return (static_cast<uint32_t>(seg) * 16 + off) & 0xFFFFF;
}

uint8_t read_linear(uint32_t a) {
    Machine& mc = m();
    if (video_address(mc, a)) return video_read(mc, a);
    return mc.page_mapped[a >> 12] ? mc.mem[a] : 0xFF;
}

void write_linear(uint32_t a, uint8_t v) {
    Machine& mc = m();
    if (video_address(mc, a)) return video_write(mc, a, v);
    if (mc.page_writable[a >> 12]) mc.mem[a] = v;
}

} // namespace
} // namespace detail

using namespace detail;

uint8_t peek8(uint16_t seg, uint16_t off) {
    return read_linear(linear(seg, off));
}
uint16_t peek16(uint16_t seg, uint16_t off) {
    return static_cast<uint16_t>(peek8(seg, off) | peek8(seg, static_cast<uint16_t>(off + 1)) << 8);
}
void poke8(uint16_t seg, uint16_t off, uint8_t value) {
    write_linear(linear(seg, off), value);
}
void poke16(uint16_t seg, uint16_t off, uint16_t value) {
    poke8(seg, off, value & 0xFF);
    poke8(seg, static_cast<uint16_t>(off + 1), value >> 8);
}

const uint8_t* far_ptr(uint16_t seg, uint16_t off, std::size_t len) {
    Machine& mc = m();
    uint32_t a = static_cast<uint32_t>(seg) * 16 + off;
    if (len == 0 || a + len > (1u << 20)) return nullptr;
    uint32_t last = a + static_cast<uint32_t>(len) - 1;
    if (a < 0xC0000 && last >= 0xA0000 && !(mc.a000_ram && last < 0xB0000)) return nullptr;
    for (uint32_t p = a >> 12; p <= last >> 12; ++p)
        if (!mc.page_mapped[p]) return nullptr;
    return &mc.mem[a];
}

FarPtr get_vector(uint8_t n) {
    return {peek16(0, static_cast<uint16_t>(n * 4 + 2)), peek16(0, static_cast<uint16_t>(n * 4))};
}
void set_vector(uint8_t n, FarPtr v) {
    poke16(0, static_cast<uint16_t>(n * 4), v.off);
    poke16(0, static_cast<uint16_t>(n * 4 + 2), v.seg);
}

bool select_machine(std::string_view profile) {
    auto mc = std::make_unique<Machine>();
    if (!build(profile, *mc)) return false;
    g_machine = std::move(mc);
    g_current = g_machine.get();
    finish(*g_machine);
    return true;
}

std::string machine_name() {
    return m().name;
}
void set_default_profile(DefaultProfile answer) {
    g_default_profile = answer;
}
std::string_view profile_names() {
    return kProfiles;
}

} // namespace pc
