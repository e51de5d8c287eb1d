// First cut: every service answers as a PC without display hardware would, so that callers
// link while the emulated adapters are being filled in.
#include "platform/pc/bios.h"
#include "platform/pc/frame.h"
#include "platform/pc/mouse.h"
#include "platform/pc/pc.h"
#include "platform/pc/presenter.h"
#include "platform/pc/prt45.h"

namespace pc {
// Unclaimed addresses read as all ones here, and peek16 agrees with two of these bytes side by
// side.
uint8_t peek8(uint16_t, uint16_t) {
    return 0xFF;
}
uint16_t peek16(uint16_t, uint16_t) {
    return 0xFFFF;
}
void poke8(uint16_t, uint16_t, uint8_t) {}
void poke16(uint16_t, uint16_t, uint16_t) {}
// Null whatever size is asked for, so a caller has to test the pointer before it reads through it.
const uint8_t* far_ptr(uint16_t, uint16_t, std::size_t) {
    return nullptr;
}
uint8_t inp(uint16_t) {
    return 0xFF;
}
void outp(uint16_t, uint8_t) {}
void outpw(uint16_t, uint16_t) {}
FarPtr get_vector(uint8_t) {
    return {};
}
void set_vector(uint8_t, FarPtr) {}
// Accepts every name, yet machine_name goes on answering "mda".
bool select_machine(std::string_view) {
    return true;
}
std::string machine_name() {
    return "mda";
}
void set_default_machine_name(std::string_view) {}
std::string_view profile_names() {
    return "mda";
}
// The one piece of state kept here. The pointer is not owned: whoever sets it keeps the object
// alive until it is replaced or set to null.
static Presenter* g_presenter = nullptr;
void set_presenter(Presenter* p) {
    g_presenter = p;
}
Presenter* presenter() {
    return g_presenter;
}
bool push_key(uint16_t) {
    return false;
}
void set_shift(uint8_t) {}
int queued_keys() {
    return 0;
}
void clear_keys() {}
void mouse_move(int, int) {}
void mouse_button(int, bool) {}
void use_virtual_clock(uint32_t) {}
void advance_ticks(uint32_t) {}
uint32_t beep_count() {
    return 0;
}
void count_beep() {}
// A constant count means that a caller comparing two values sees no change in the picture.
uint64_t video_generation() {
    return 0;
}
// Width and height are 0 and the pixels are empty, so loops over the picture do nothing.
Frame decode_frame(bool) {
    return {};
}
bool decode_text(TextScreen&) {
    return false;
}
std::string text_snapshot(const TextScreen&) {
    return {};
}
const char* cp437_to_utf8(uint8_t) {
    return "?";
}
} // namespace pc

namespace bios {
void set_video_mode(uint8_t) {}
// Mode 7 with 80 columns on page 0 fits the "mda" of machine_name.
VideoMode get_video_mode() {
    return {7, 80, 0};
}
void set_color(uint8_t, uint8_t) {}
void set_overscan(uint8_t) {}
void set_blink(bool) {}
FontInfo font_info(uint8_t) {
    return {};
}
DisplayCombination display_combination() {
    return {};
}
EgaInfo ega_info() {
    return {};
}
// Returns at once with 0 instead of waiting, in step with key_ready, which reports no key and
// leaves its argument untouched.
uint16_t key_read() {
    return 0;
}
bool key_ready(uint16_t*) {
    return false;
}
uint8_t shift_state() {
    return 0;
}
// Time stands still, so a loop that waits for the count to change would not end.
uint32_t ticks() {
    return 0;
}
uint8_t disk_verify(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {
    return 0x80;
}
} // namespace bios

namespace mouse {
ResetResult reset() {
    return {};
}
void show() {}
void hide() {}
State state() {
    return {};
}
void set_position(int16_t, int16_t) {}
ButtonInfo press_info(uint16_t) {
    return {};
}
ButtonInfo release_info(uint16_t) {
    return {};
}
void set_x_range(int16_t, int16_t) {}
void set_y_range(int16_t, int16_t) {}
void set_graphics_cursor(int16_t, int16_t, const uint16_t*) {}
bool pointer_visible() {
    return false;
}
} // namespace mouse

namespace prt45 {
uint16_t call(uint16_t, uint16_t, uint16_t) {
    return 0;
}
} // namespace prt45
