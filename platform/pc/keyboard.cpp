// The BIOS keyboard (INT 16h): a queue of 15 key words and the shift-state byte at 40:17, fed
// by the presenter. Also the presenter hook itself.
#include "platform/dos/breaks.h"
#include "platform/pc/bios.h"
#include "platform/pc/internal/machine.h"
#include "platform/pc/presenter.h"

namespace pc {
namespace {
constexpr size_t kQueueSize = 15; // the BIOS buffer holds one word less than its 16 slots
} // namespace

namespace {
Presenter* g_presenter = nullptr;
} // namespace

void set_presenter(Presenter* p) {
    g_presenter = p;
}
Presenter* presenter() {
    return g_presenter;
}

bool push_key(uint16_t word) {
    auto& keys = detail::m().keys;
    if (keys.size() >= kQueueSize) return false;
    keys.push_back(word);
    return true;
}

void set_shift(uint8_t bits) {
    detail::set_bda8(0x17, bits);
}
int queued_keys() {
    return static_cast<int>(detail::m().keys.size());
}
void clear_keys() {
    detail::m().keys.clear();
}

void ctrl_break() {
    dos::raise_break();
    push_key(0x0000);
}

bool poll_key(Idle how, uint16_t* peek) {
    auto& keys = detail::m().keys;
    if (keys.empty())
        if (Presenter* p = presenter()) p->idle(how);
    if (keys.empty()) return false;
    if (peek) *peek = keys.front();
    return true;
}

uint32_t beep_count() {
    return detail::m().beeps;
}
void count_beep() {
    ++detail::m().beeps;
    if (g_presenter) g_presenter->beep();
}

uint64_t video_generation() {
    return detail::m().generation;
}

} // namespace pc

namespace bios {

uint16_t key_read() {
    auto& keys = pc::detail::m().keys;
    while (keys.empty()) {
        pc::Presenter* p = pc::presenter();
        if (!p) return 0x0000; // no presenter: no key will ever come
        p->idle(pc::Idle::wait);
    }
    uint16_t k = keys.front();
    keys.pop_front();
    return k;
}

bool key_ready(uint16_t* peek) {
    return pc::poll_key(pc::Idle::poll, peek);
}

uint8_t shift_state() {
    return pc::detail::bda8(0x17);
}

} // namespace bios
