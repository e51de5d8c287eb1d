// The display detection that the screen-font library runs, played against every machine
// profile: a wrong port, status bit, BIOS answer or ROM byte shows as a wrong adapter type.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/pc/bios.h"
#include "platform/pc/pc.h"

namespace {

// Finds the display adapter from ROM bytes, BIOS answers and port probes, and compares its number
// with the one expected for each profile. A ROM signature settles the matter at once; otherwise
// the display combination and then the probes fill two slots, and the video mode may swap them
// before the first slot gives the result. A CRT controller counts as present when its register 0Fh
// gives back 66h, and the old value is then restored.
bool crtc_present(uint16_t port) {
    pc::outp(port, 0x0F);
    uint8_t old = pc::inp(static_cast<uint16_t>(port + 1));
    pc::outp(static_cast<uint16_t>(port + 1), 0x66);
    uint8_t back = pc::inp(static_cast<uint16_t>(port + 1));
    pc::outp(static_cast<uint16_t>(port + 1), old);
    return back == 0x66;
}

// Device 0 marks a free slot; displays 1 and 4 count as monochrome.
struct Slot {
    int device = 0, display = 0;
};

int detect() {
    for (uint16_t off = 0; off < 2048; ++off) {
        bool match = true;
        for (int i = 0; i < 7 && match; ++i)
            match = pc::peek8(0xF600, static_cast<uint16_t>(off + i)) == "PC-5000"[i];
        if (match) {
            // The word is inverted and read back to see whether memory answers: 1234h must return
            // as EDCBh. The casts matter because ~old is an int and would not equal a 16-bit
            // value.
            uint16_t old = pc::peek16(0xA000, 0);
            pc::poke16(0xA000, 0, static_cast<uint16_t>(~old));
            bool ram = pc::peek16(0xA000, 0) == static_cast<uint16_t>(~old);
            pc::poke16(0xA000, 0, old);
            return ram ? 9 : 8;
        }
    }
    // These names must stand at offset 0, trailing space included, unlike the signature searched
    // for above.
    for (const char* p : {"T1000SE ", "T1000XE ", "T1000LE ", "T1200XE ", "T3100 "}) {
        bool match = true;
        for (size_t i = 0; i < std::strlen(p) && match; ++i)
            match = pc::peek8(0xFE00, static_cast<uint16_t>(i)) == static_cast<uint8_t>(p[i]);
        if (match) return 10;
    }
    Slot slots[2];
    // Takes the first free slot, so the order of the probes decides which adapter comes first;
    // with both slots taken the call does nothing.
    auto store = [&slots](int device, int display) {
        for (auto& s : slots)
            if (s.device == 0) {
                s = {device, display};
                return;
            }
    };
    // Indexed by the display combination code: 8 gives device 5 on display 5, and 0Ch gives device
    // 4 on display 5.
    static const Slot dcc[13] = {{0, 0}, {1, 1}, {2, 2}, {0, 0}, {3, 3}, {3, 1}, {0, 0},
                                 {5, 4}, {5, 5}, {0, 0}, {4, 3}, {4, 4}, {4, 5}};
    bool mono_test = true, ega_test = true, cga_test = true;
    auto combination = bios::display_combination();
    if (combination.al == 0x1A) {
        if (combination.active < 13) slots[0] = dcc[combination.active];
        if (combination.inactive && combination.inactive < 13) slots[1] = dcc[combination.inactive];
        mono_test = ega_test = cga_test = false;
        for (auto& s : slots)
            if (s.device == 1) {
                s = {};
                mono_test = true;
            }
    }
    if (mono_test && crtc_present(0x3B4)) {
        uint8_t first = pc::inp(0x3BA) & 0x80;
        bool changed = false;
        // Bit 7 of the status port has 32768 reads in which to change; a change gives 80h, which
        // ends as type 6.
        for (int i = 0; i < 32768 && !changed; ++i)
            changed = (pc::inp(0x3BA) & 0x80) != first;
        store(changed ? 0x80 : 1, 1);
    }
    if (ega_test) {
        auto info = bios::ega_info();
        if (info.bl != 0x10) {
            static const int display[6] = {2, 3, 1, 2, 3, 1};
            // CL = 09h gives index 4, display 3; CL = 0Bh gives index 5, display 1. Only a
            // monochrome display leaves the CGA probe on, as a colour EGA itself uses the
            // controller at 3D4h.
            int d = display[(info.cl / 2) % 6];
            store(3, d);
            if (d != 1) cga_test = false;
        }
    }
    if (cga_test && crtc_present(0x3D4)) store(2, 2);
    // With ega+mda the MDA is stored first, so mode 3 swaps the slots and gives 3, while mode 7
    // keeps them and gives 1.
    if (slots[1].device && slots[0].device < 4 && slots[1].device < 4) {
        bool mono_mode = (bios::get_video_mode().mode & 7) == 7;
        bool primary_mono = slots[0].display == 1 || slots[0].display == 4;
        if (mono_mode != primary_mono) std::swap(slots[0], slots[1]);
    }
    if (slots[0].device & 0x80) return 6;
    return slots[0].device == 0 ? 1 : slots[0].device;
}

struct Case {
    const char* profile;
    const char* initial_mode; // YX_INITIAL_MODE, or nullptr
    int type;
};

class Detect : public ::testing::TestWithParam<Case> {};

TEST_P(Detect, FindsTheAdapterOfTheProfile) {
    const Case& c = GetParam();
    // Set or cleared before the machine is selected, so that a value from outside cannot change
    // the case.
    if (c.initial_mode)
        setenv("YX_INITIAL_MODE", c.initial_mode, 1);
    else
        unsetenv("YX_INITIAL_MODE");
    ASSERT_TRUE(pc::select_machine(c.profile));
    EXPECT_EQ(detect(), c.type) << c.profile;
    unsetenv("YX_INITIAL_MODE");
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, Detect,
    ::testing::Values(Case{"vga", nullptr, 5}, Case{"mcga", nullptr, 4}, Case{"ega", nullptr, 3},
                      Case{"ega-colour", nullptr, 3}, Case{"ega-mono", nullptr, 1},
                      Case{"cga", nullptr, 2}, Case{"mda", nullptr, 1},
                      Case{"hercules", nullptr, 6}, Case{"toshiba-t1000se", nullptr, 10},
                      Case{"toshiba-t3100", nullptr, 10}, Case{"sharp-lcd", nullptr, 8},
                      Case{"sharp-crt", nullptr, 9}, Case{"vga+mda", nullptr, 5},
                      Case{"vga+mda", "7", 1}, Case{"cga+mda", "3", 2}, Case{"cga+mda", "7", 1},
                      Case{"cga+hercules", nullptr, 6}, Case{"ega+mda", "7", 1},
                      Case{"ega+mda", "3", 3}));

TEST(Machine, UnknownProfileIsRefused) {
    EXPECT_FALSE(pc::select_machine("vga+vga"));
    EXPECT_FALSE(pc::select_machine("pcjr"));
}

} // namespace
