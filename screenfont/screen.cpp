// Display detection, screen modes, geometry and the information record.
#include "screenfont/screen.h"

#include "platform/dos/breaks.h"
#include "platform/host/screen.h"
#include "platform/pc/bios.h"
#include "platform/pc/pc.h"
#include "screenfont/font.h"
#include "screenfont/internal/screen_state.h"
#include "screenfont/internal/state.h"

#include <algorithm>
#include <cstring>

namespace sf::detail {

// Finds out which display adapter is present, opens and closes the screen in text or graphics
// mode, and keeps the geometry that drawing relies on. The order of calls is sf_init, which
// settles the adapter and charset file, then sf_open, which saves the current mode, loads the
// character sets and ends in sf_reset, and finally sf_close, which puts the saved mode back.
// sf_reset can also be called alone to set the mode again, without reloading the sets. Results go
// into one static ScreenState, created on first use and handed out by reference, while errors go
// into the font state and the open flag into the library flags.
ScreenState& screen_state() {
    static ScreenState state;
    return state;
}

namespace {

// Device 0 marks an empty slot. Numbers 1 to 5 equal the SF_ADAPTER_ values, so detect returns
// them unchanged; only 80h has to be translated.
struct Slot {
    int device = 0; // 1 MDA, 2 CGA, 3 EGA, 4 MCGA, 5 VGA, 0x80 Hercules
    int display = 0;
};

constexpr int kMono = 1, kColour = 2, kEnhanced = 3, kPs2Mono = 4, kPs2Colour = 5;
constexpr int kHercules = 0x80;

// Probes for a 6845-style controller by writing 66h to register 0Fh, the low byte of the cursor
// address, and reading it back. The old value is restored before the result is judged, so the
// cursor stays where it was.
bool crtc_present(std::uint16_t port) {
    pc::outp(port, 0x0F);
    const std::uint8_t old = pc::inp(static_cast<std::uint16_t>(port + 1));
    pc::outp(static_cast<std::uint16_t>(port + 1), 0x66);
    for (int turn = 0; turn < 256; ++turn) {
        // the settling time of a real controller; nothing to wait for here
    }
    const std::uint8_t back = pc::inp(static_cast<std::uint16_t>(port + 1));
    pc::outp(static_cast<std::uint16_t>(port + 1), old);
    return back == 0x66;
}

// The four-test adapter identification; returns the primary and secondary slots.
void identify(Slot& primary, Slot& secondary) {
    Slot slots[2];
    // Fills the first empty slot and drops the device when both are taken, so the order of the
    // tests decides which adapter becomes primary.
    auto store = [&](int device, int display) {
        for (Slot& s : slots) {
            if (s.device == 0) {
                s = {device, display};
                return;
            }
        }
    };
    bool test_dcc = true, test_mono = true, test_ega = true, test_cga = true;

    if (test_dcc) {
        const bios::DisplayCombination dc = bios::display_combination();
        if (dc.al == 0x1A) {
            static const Slot table[] = {{0, 0},          {1, kMono}, {2, kColour},   {0, 0},
                                         {3, kEnhanced},  {3, kMono}, {0, 0},         {5, kPs2Mono},
                                         {5, kPs2Colour}, {0, 0},     {4, kEnhanced}, {4, kPs2Mono},
                                         {4, kPs2Colour}};
            // Codes of 13 and above, which lie past the table, give an empty slot.
            auto entry = [&](std::uint8_t code) { return code < 13 ? table[code] : Slot{}; };
            slots[0] = entry(dc.active);
            if (dc.inactive != 0) slots[1] = entry(dc.inactive);
            // A BIOS that answers this call has named the adapters, so the port tests are skipped.
            // The exception is an MDA entry: it is emptied and the monochrome test runs again,
            // because only the status port tells an MDA from a Hercules.
            test_mono = test_ega = test_cga = false;
            for (Slot& s : slots) {
                if (s.device == 1) {
                    s = {};
                    test_mono = true;
                }
            }
        }
    }
    if (test_mono && crtc_present(0x3B4)) {
        // Bit 7 of the status port changes with the vertical retrace on a Hercules card but stays
        // constant on an MDA. One change within 32,768 reads is enough to decide.
        const std::uint8_t first = pc::inp(0x3BA) & 0x80;
        int device = 1;
        for (int i = 0; i < 32768; ++i) {
            if ((pc::inp(0x3BA) & 0x80) != first) {
                device = kHercules;
                break;
            }
        }
        store(device, kMono);
    }
    if (test_ega) {
        const bios::EgaInfo ega = bios::ega_info();
        if (ega.bl != 0x10) {
            static const int displays[] = {kColour, kEnhanced, kMono, kColour, kEnhanced, kMono};
            // The low bit of the switch setting is dropped: 9 gives index 4, an enhanced display,
            // and 11 gives index 5, a monochrome one. Settings of 12 and above count as a colour
            // display.
            const int index = ega.cl / 2;
            const int display = index < 6 ? displays[index] : kColour;
            // An EGA on a monochrome display answers at 3B4h itself: the "MDA" that the
            // monochrome test found there is this EGA.
            bool replaced = false;
            if (display == kMono) {
                for (Slot& s : slots) {
                    if (s.device == 1 && !replaced) {
                        s = {3, display};
                        replaced = true;
                    }
                }
            }
            if (!replaced) store(3, display);
            // An EGA on a colour display answers at 3D4h itself and would be found again as a CGA.
            // A monochrome EGA leaves that port to a possible second card, so the test stays on.
            if (display != kMono) test_cga = false;
        }
    }
    if (test_cga && crtc_present(0x3D4)) store(2, kColour);

    // With two adapters of types 1 to 3, the one matching the current video mode becomes primary.
    // Masking with 7 makes mode 0Fh, EGA monochrome graphics, count as 7 too. A Hercules, MCGA or
    // VGA in either slot leaves the order as found.
    if (slots[1].device != 0 && slots[0].device < 4 && slots[1].device < 4) {
        const int mode = bios::get_video_mode().mode & 7;
        const bool primary_mono = slots[0].display == kMono || slots[0].display == kPs2Mono;
        if ((mode == 7 && !primary_mono) || (mode != 7 && primary_mono)) {
            std::swap(slots[0], slots[1]);
        }
    }
    primary = slots[0];
    secondary = slots[1];
}

// Compares without the terminating zero. A trailing space in the text therefore matters: "T3100 "
// does not match a ROM that continues with another letter after the digits.
bool rom_begins(std::uint16_t seg, const char* text) {
    for (std::size_t i = 0; text[i]; ++i) {
        if (pc::peek8(seg, static_cast<std::uint16_t>(i)) != static_cast<std::uint8_t>(text[i])) {
            return false;
        }
    }
    return true;
}

// Runs the ROM name checks first, since a match there makes the port and BIOS tests unnecessary.
// Returns 0 when nothing is found, which sf_init turns into an MDA; the secondary adapter is
// ignored.
int detect() {
    // The Sharp PC-5000 names itself somewhere in its ROM at F600h.
    const char* sharp = "PC-5000";
    for (int off = 0; off < 2048; ++off) {
        bool match = true;
        for (int i = 0; sharp[i]; ++i) {
            if (pc::peek8(0xF600, static_cast<std::uint16_t>(off + i)) !=
                static_cast<std::uint8_t>(sharp[i])) {
                match = false;
                break;
            }
        }
        if (match) {
            // Writes the complement of the word at A000:0 and reads it back. Every bit differs
            // from the old value, so a location that merely keeps its contents cannot pass as RAM.
            // The old word is then put back.
            const std::uint16_t old = pc::peek16(0xA000, 0);
            const std::uint16_t probe = static_cast<std::uint16_t>(~old);
            pc::poke16(0xA000, 0, probe);
            const bool ram = pc::peek16(0xA000, 0) == probe;
            pc::poke16(0xA000, 0, old);
            return ram ? SF_ADAPTER_SHARP_CRT : SF_ADAPTER_SHARP_LCD;
        }
    }
    for (const char* model : {"T1000SE ", "T1000XE ", "T1000LE ", "T1200XE ", "T3100 "}) {
        if (rom_begins(0xFE00, model)) return SF_ADAPTER_TOSHIBA;
    }
    Slot primary, secondary;
    identify(primary, secondary);
    if (primary.device & 0x80) return SF_ADAPTER_HERCULES;
    return primary.device;
}

struct Geometry {
    int width = 0;
    int height = 0;
    int cell_height = 0;
};

// A width of 0, returned for an MDA and any other unlisted type, is what makes sf_open stay in
// text mode whatever the caller asks for.
Geometry geometry_of(int adapter) {
    switch (adapter) {
    case SF_ADAPTER_CGA:
        return {640, 200, 8};
    case SF_ADAPTER_EGA:
        return {640, 350, 14};
    case SF_ADAPTER_VGA:
        return {640, 480, 16};
    case SF_ADAPTER_HERCULES:
        return {720, 348, 14};
    case SF_ADAPTER_TOSHIBA:
        return {640, 400, 16};
    default:
        return {};
    }
}

// Rounds a requested height to one of the four set heights: 12 gives 10, 15 gives 14, and anything
// above 15 gives 16.
int set_height(int h) {
    return h <= 9 ? 8 : h <= 13 ? 10 : h <= 15 ? 14 : 16;
}
// The second set has no 10-row form, so heights 10 to 13 fall to 8 here, although set_height gives
// 10 for them.
int second_set_height(int h) {
    return h <= 13 ? 8 : h <= 15 ? 14 : 16;
}

// Expects a height already rounded to 8, 10, 14 or 16. The 10-row set is never taken from ROM and
// comes from the charset file.
bool from_rom(int adapter, int height) {
    return (adapter == SF_ADAPTER_EGA && (height == 8 || height == 14)) ||
           (adapter == SF_ADAPTER_VGA && height != 10);
}

std::vector<std::uint8_t> copy_memory(std::uint16_t seg, std::uint16_t off, std::size_t n) {
    std::vector<std::uint8_t> out(n);
    if (const std::uint8_t* p = pc::far_ptr(seg, off, n)) {
        std::memcpy(out.data(), p, n);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            // Carries the offset into the segment so that a copy can run past a 64 KB boundary:
            // C000:FFF8 with i = 10 becomes D000:0002 instead of wrapping to C000:0002.
            out[i] = pc::peek8(static_cast<std::uint16_t>(seg + ((off + i) >> 4)),
                               static_cast<std::uint16_t>((off + i) & 15));
        }
    }
    return out;
}

std::vector<std::uint8_t> rom_set(int height) {
    // The BIOS reports the height of the font in use, so this pointer is taken only if that height
    // fits; otherwise the ROM font of the wanted height is requested. A null pointer gives an
    // empty set, which sends load_base_sets to the charset file.
    bios::FontInfo info = bios::font_info(1);
    if (info.bytes_per_char != height) {
        info = bios::font_info(height == 16 ? 6 : height == 14 ? 2 : 3);
    }
    if (info.seg == 0 && info.off == 0) return {};
    return copy_memory(info.seg, info.off, static_cast<std::size_t>(256 * height));
}

// Loads both base sets; false when one could not be read.
bool load_base_sets(int text_height, int second_height) {
    ScreenState& s = screen_state();
    s.base_height = set_height(text_height);
    s.second_height = second_set_height(second_height);
    s.base_set.clear();
    s.second_set.clear();
    if (from_rom(s.adapter, s.base_height)) s.base_set = rom_set(s.base_height);
    if (s.base_set.empty()) {
        s.base_set = sf_read_base_set(s.charset_file.c_str(), s.base_height);
    }
    if (from_rom(s.adapter, s.second_height)) s.second_set = rom_set(s.second_height);
    if (s.second_set.empty()) {
        // Equal heights share the data already loaded, which saves a second read of the file. If
        // the base set could not be read, this copy is empty as well and the load fails.
        if (s.second_height == s.base_height) {
            s.second_set = s.base_set;
        } else {
            s.second_set = sf_read_base_set(s.charset_file.c_str(), s.second_height);
        }
    }
    s.upper8.clear();
    const pc::FarPtr v = pc::get_vector(0x1F);
    // The vector points at characters 128 to 255 of 8 rows each, 1024 bytes. A null vector leaves
    // upper8 empty without counting as a failure.
    if (v.seg != 0 || v.off != 0) s.upper8 = copy_memory(v.seg, v.off, 128 * 8);
    return !s.base_set.empty() && !s.second_set.empty();
}

// Pixel rows a Hercules graphics page holds: four banks of 8 KB, 90 bytes a row.
constexpr int kHerculesMemoryRows = 4 * (0x2000 / 90);

const std::uint8_t kHerculesGraphics[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                            0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
const std::uint8_t kHerculesText[12] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06,
                                        0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};

// Registers 12 to 17 are set to 0, which among others puts the display start and the cursor
// address at the beginning of the page.
void hercules_crtc(const std::uint8_t* table) {
    for (int r = 0; r < 18; ++r) {
        pc::outp(0x3B4, static_cast<std::uint8_t>(r));
        pc::outp(0x3B5, r < 12 ? table[r] : 0);
    }
}

// Clears the 32 KB of the second graphics page at B800h, the one sf_reset displays. The page must
// be enabled through port 3BFh at the time.
void hercules_clear() {
    for (std::uint32_t off = 0; off < 0x8000; off += 2) {
        pc::poke16(0xB800, static_cast<std::uint16_t>(off), 0);
    }
}

} // namespace
} // namespace sf::detail

using namespace sf::detail;

int sf_init(int forced_type, const char* charset_file) {
    DrawState& d = draw_state();
    d.attr &= ~0x1Fu;
    d.measure_attr &= ~0x1Fu;
    sf_font_select(1, 0);
    sf_font_select(1, 1);
    // This clears the open flag as well, so sf_close does nothing until the next sf_open.
    library_flags() &= SF_FLAG_FONT; // a font loaded before stays loaded
    ScreenState& s = screen_state();
    s.charset_file = charset_file ? charset_file : "";
    int type = forced_type != 0 ? forced_type : detect();
    if (type == SF_ADAPTER_MCGA) type = SF_ADAPTER_CGA;
    if (type == 0) type = SF_ADAPTER_MDA;
    s.adapter = type;
    if (type == SF_ADAPTER_SHARP_LCD) {
        font_state().error = SF_ERR_SHARP_LCD;
        return 0;
    }
    if (type == SF_ADAPTER_SHARP_CRT) {
        font_state().error = SF_ERR_SHARP_CRT;
        return 0;
    }
    return 1;
}

int sf_open(int graphics, int cell_width, int cell_height, int text_height, int second_height,
            int want_symbols) {
    ScreenState& s = screen_state();
    FontState& f = font_state();
    // Only errors that sf_open itself sets are cleared; an earlier font error stays readable and
    // does not affect the return value.
    if (f.error == SF_ERR_BASE_SETS || f.error == SF_ERR_SYMBOLS) f.error = SF_OK;
    screen::start();
    forget_operations();
    s.symbols.clear();

    const Geometry g = geometry_of(s.adapter);
    // A loaded font forces graphics even when the caller asked for text, provided the adapter has
    // a graphics geometry.
    s.graphics = g.width > 0 && (graphics != 0 || (library_flags() & SF_FLAG_FONT));

    // Must be read before the first mode change below, because sf_close returns to this mode. Pair
    // each sf_open with an sf_close, or the library's own mode is saved here.
    s.saved_mode = bios::get_video_mode().mode;
    s.saved_break = dos::break_checking();
    dos::set_break_checking(false);

    bool sets_ok = true;
    if (s.graphics) {
        s.symbol_advance = 8;
        s.screen_width = g.width;
        s.screen_height = g.height;
        int default_height = g.cell_height;
        if (s.adapter == SF_ADAPTER_EGA || s.adapter == SF_ADAPTER_VGA) {
            // The mode is set this early so that the BIOS reports the font height belonging to it,
            // and rom_set finds that font in use.
            bios::set_video_mode(s.adapter == SF_ADAPTER_EGA ? 0x10 : 0x12);
            const int current = bios::font_info(1).bytes_per_char;
            if (current > 0) default_height = current;
        }
        // An explicit argument wins over the loaded font, and the font over the default. After
        // clamping, a font 6 pixels wide still gets 8-pixel cells.
        int cw = cell_width ? cell_width : f.width ? f.width : 8;
        int ch = cell_height ? cell_height : f.height ? f.height : default_height;
        s.cell_width = std::clamp(cw, 8, 32);
        s.cell_height = std::clamp(ch, 8, 32);
        if (second_height == 0) second_height = default_height;
        sets_ok = load_base_sets(text_height ? text_height : s.cell_height, second_height);
        s.columns = s.screen_width / s.cell_width;
        s.rows = s.screen_height / s.cell_height;
        // 348 / 14 gives 24 whole rows; the 25th is added although its last two pixel rows are not
        // displayed.
        if (s.adapter == SF_ADAPTER_HERCULES && s.cell_height == 14) s.rows = 25;
        s.symbol_height = s.second_height;
    } else {
        // In text mode a cell is the unit of measure, so pixel and cell coordinates coincide and
        // the screen size equals columns and rows.
        s.cell_width = s.cell_height = 1;
        s.symbol_advance = s.symbol_height = 1;
        s.base_height = s.second_height = 1;
        s.base_set.clear();
        s.second_set.clear();
        s.upper8.clear();
        s.columns = 80;
        s.rows = 25;
        if (s.adapter == SF_ADAPTER_EGA || s.adapter == SF_ADAPTER_VGA) {
            bios::set_video_mode(2);
            s.rows = bios::font_info(1).rows_minus_1 + 1;
        }
        s.screen_width = s.columns;
        s.screen_height = s.rows;
    }
    // A missing set does not stop the opening: the mode is still set and the open flag raised, so
    // the caller needs sf_close even after a result of 0.
    if (!sets_ok) f.error = SF_ERR_BASE_SETS;

    s.frame_height = s.screen_height;
    if (s.graphics && s.adapter == SF_ADAPTER_HERCULES)
        s.frame_height = std::clamp(s.rows * s.cell_height, s.screen_height, kHerculesMemoryRows);

    DrawState& d = draw_state();
    d.vx = d.vy = 0;
    d.vw = s.screen_width;
    d.vh = s.frame_height;

    if (want_symbols) {
        s.symbols = sf_read_symbols(s.charset_file.c_str(), s.symbol_height);
        if (s.symbols.empty()) f.error = SF_ERR_SYMBOLS;
    }
    library_flags() |= SF_FLAG_OPEN;
    sf_reset();
    return f.error == SF_ERR_BASE_SETS || f.error == SF_ERR_SYMBOLS ? 0 : 1;
}

void sf_reset() {
    ScreenState& s = screen_state();
    if (s.graphics) {
        switch (s.adapter) {
        case SF_ADAPTER_CGA:
            bios::set_video_mode(6);
            break;
        case SF_ADAPTER_EGA:
            bios::set_video_mode(0x10);
            break;
        case SF_ADAPTER_VGA:
            bios::set_video_mode(0x12);
            break;
        case SF_ADAPTER_TOSHIBA:
            bios::set_video_mode(0x74);
            break;
        case SF_ADAPTER_HERCULES:
            // Port 3BFh must first permit graphics and the second page. Video then stays off while
            // the controller is reprogrammed, and 8Ah turns it on with the page at B800h. The same
            // value goes to 40:65h, the BIOS copy of the mode register.
            pc::outp(0x3BF, 3);
            pc::outp(0x3B8, 2);
            hercules_crtc(kHerculesGraphics);
            pc::outp(0x3B8, 0x8A);
            pc::poke8(0x40, 0x65, 0x8A);
            hercules_clear();
            break;
        default:
            break;
        }
    } else {
        const bool colour = s.adapter == SF_ADAPTER_CGA || s.adapter == SF_ADAPTER_EGA ||
                            s.adapter == SF_ADAPTER_VGA || s.adapter == SF_ADAPTER_TOSHIBA;
        bios::set_video_mode(colour ? 2 : 7);
        // Park the hardware cursor below the last row.
        const std::uint16_t crtc = pc::peek16(0x40, 0x63);
        // The first cell after the screen: 25 rows give 2000, or 07D0h, sent as high byte 07h and
        // low byte D0h. The BIOS cursor position is set to the same row below, so that both agree.
        const unsigned pos = static_cast<unsigned>(s.rows) * 80;
        pc::outp(crtc, 0x0E);
        pc::outp(static_cast<std::uint16_t>(crtc + 1), static_cast<std::uint8_t>(pos >> 8));
        pc::outp(crtc, 0x0F);
        pc::outp(static_cast<std::uint16_t>(crtc + 1), static_cast<std::uint8_t>(pos));
        pc::poke16(0x40, 0x50, static_cast<std::uint16_t>(s.rows << 8));
    }
    DrawState& d = draw_state();
    d.column = d.row = 1;
    d.x = d.y = 0;
    dos::set_break_checking(false);
    apply_colours();

    // Blinking off, so that all 16 background colours show.
    const std::uint8_t shadow = pc::peek8(0x40, 0x65) & ~0x20;
    // Bit 5 of the mode register enables blinking. The copy at 40:65h is read after the mode is
    // set, since setting a mode rewrites it. A Hercules in graphics mode needs nothing here.
    if (s.adapter == SF_ADAPTER_CGA || s.adapter == SF_ADAPTER_TOSHIBA) {
        pc::outp(0x3D8, shadow);
        pc::poke8(0x40, 0x65, shadow);
    } else if (s.adapter == SF_ADAPTER_EGA || s.adapter == SF_ADAPTER_VGA) {
        bios::set_blink(false);
    } else if (!s.graphics) {
        pc::outp(0x3B8, shadow);
        pc::poke8(0x40, 0x65, shadow);
    }
}

void sf_close() {
    ScreenState& s = screen_state();
    if (!(library_flags() & SF_FLAG_OPEN)) return;
    if (s.adapter == SF_ADAPTER_HERCULES && s.graphics) {
        // The page has to be cleared before port 3BFh is set to 0, which removes it from the
        // address space. Video is off while the text timings are loaded, and 8 turns it on again.
        hercules_clear();
        pc::outp(0x3BF, 0);
        pc::outp(0x3B8, 0);
        hercules_crtc(kHerculesText);
        pc::outp(0x3B8, 8);
        pc::poke8(0x40, 0x65, 8);
    }
    bios::set_video_mode(static_cast<std::uint8_t>(s.saved_mode));
    dos::set_break_checking(s.saved_break);
    library_flags() &= ~SF_FLAG_OPEN;
}

// A null record is ignored. font_path points into the library's own string, so it holds only until
// the path changes. On a Hercules with 14-row cells, rows times cell_height is 350, more than the
// 348 reported as screen_height.
void sf_info(SfInfo* record) {
    if (!record) return;
    const ScreenState& s = screen_state();
    const FontState& f = font_state();
    record->adapter = static_cast<std::uint16_t>(s.adapter);
    record->graphics = s.graphics ? 1 : 0;
    record->cell_width = static_cast<std::uint16_t>(s.cell_width);
    record->cell_height = static_cast<std::uint16_t>(s.cell_height);
    record->screen_width = static_cast<std::uint16_t>(s.screen_width);
    record->screen_height = static_cast<std::uint16_t>(s.screen_height);
    record->rows = static_cast<std::uint16_t>(s.rows);
    record->columns = static_cast<std::uint16_t>(s.columns);
    record->symbol_advance = static_cast<std::uint16_t>(s.symbol_advance);
    record->symbol_height = static_cast<std::uint16_t>(s.symbol_height);
    record->font_width = static_cast<std::uint16_t>(f.width);
    record->font_height = static_cast<std::uint16_t>(f.height);
    record->font_path = f.path.c_str();
    record->base_height = static_cast<std::uint16_t>(s.base_height);
}

const char* sf_version() {
    return "2.2b, 24-Jan-91";
}
