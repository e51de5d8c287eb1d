// The settings dialogs on the stand-in machine: the strings file, the input layer and the
// dialog layer started, a fresh document, keys typed as a person would, and every alert shown
// for real and recorded. When the keys are used up while a dialog still waits, Esc is pressed
// for it and the test fails.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "orva/alerts.h"
#include "orva/ans_write.h"
#include "orva/internal/dialog_items.h"
#include "orva/menus.h"
#include "tests/orva/orva_test_util.h"
#include "tests/toolkit/fake_machine.h"
#include "toolkit/dialogs.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/windows.h"

namespace orva_test {

// Key words: the scan code in the high byte, the character in the low byte.
namespace keys {
constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kTab = 0x0F09, kSpace = 0x3920,
                   kBackspace = 0x0E08, kHome = 0x4700, kEnd = 0x4F00, kDelete = 0x5300,
                   kUp = 0x4800, kDown = 0x5000, kInsert = 0x5200, kF1 = 0x3B00;
constexpr uint8_t kAlt = 0x08, kShift = 0x01;
} // namespace keys

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_error = 0;
        tk_set_error(0);
        m_.install(false);
        m_.ticks_per_read = 1;
        ASSERT_TRUE(ev_init());
        dlg_system_init();
        ASSERT_TRUE(menu_bar_start());
        ASSERT_TRUE(build_menus());
        the_doc = fresh_doc(type_);
        shown_ = &alerts;
        set_alert_proc(&show_and_record);
        topics_ = &topics;
        orva_internal::set_help_proc(&record_help);
        m_.on_idle = [this] { idle(); };
    }
    void TearDown() override {
        m_.on_idle = nullptr;
        set_alert_proc(nullptr);
        shown_ = nullptr;
        orva_internal::set_help_proc(nullptr);
        topics_ = nullptr;
        EXPECT_FALSE(ran_out) << "a dialog waited for more keys than the test typed";
        EXPECT_EQ(win_front(), nullptr) << "a window stayed open";
        while (Window* w = win_front()) {
            if (Dialog* d = dlg_of(w)) {
                dlg_destroy(d);
            } else {
                win_close(w);
            }
        }
        free_menus();
        ev_close();
    }

    // A key, with its shift state.
    void key(uint16_t word, uint8_t shift = 0) { m_.push_key(word, shift); }
    // Alt and the letter: the item with that hot key.
    void alt(char c) { key(static_cast<uint16_t>(hotkey_scan_code(c) << 8), keys::kAlt); }
    // The characters typed one by one.
    void type(std::string_view text) {
        for (char c : text) {
            const unsigned char u = static_cast<unsigned char>(c);
            key(static_cast<uint16_t>(hotkey_scan_code(u) << 8 | u));
        }
    }
    // The field's text replaced: to its end, every character rubbed out, the new text typed.
    void retype(std::string_view text, int old_length = 80) {
        key(keys::kEnd);
        for (int i = 0; i < old_length; ++i)
            key(keys::kBackspace);
        type(text);
    }
    // Once the keys typed so far are used up and the screen is drawn (a few polls later),
    // `stage` runs: it may look at the dialogs and type more keys.
    void then(std::function<void()> stage) { stages_.push_back(std::move(stage)); }
    // The front dialog and whether its item n is disabled.
    Dialog* front() const { return dlg_of(win_front()); }
    bool disabled(int n) const {
        Dialog* d = front();
        return d && n >= 1 && n <= d->item_count && d->items[n - 1].disabled;
    }

    // The answer file ORVA writes for the document now.
    std::string written() const { return answer_text(the_doc, false); }

    // Whether the entry `entry` of the menu with the title's letter `title` is dimmed, as the
    // menu pulled down shows it.
    bool menu_entry_dimmed(char title, const std::string& entry) {
        bool dimmed = false, seen = false;
        auto idle = std::move(m_.on_idle);
        m_.on_idle = [&] {
            if (!seen) {
                for (int r = 1; r < FakeMachine::kRows; ++r) {
                    const std::size_t c = m_.row(r).find(entry);
                    if (c != std::string::npos) {
                        seen = true;
                        dimmed = (m_.attr_at(r, static_cast<int>(c)) & 64) != 0;
                    }
                }
            }
            m_.push_key(keys::kEsc);
        };
        Event e{kEvKey, static_cast<uint16_t>(hotkey_scan_code(title) << 8), keys::kAlt};
        int menu = 0, item = 0;
        EXPECT_FALSE(menu_select(e, &menu, &item));
        m_.on_idle = std::move(idle);
        EXPECT_TRUE(seen) << entry;
        return dimmed;
    }

    // Every alert shown: its rectangle entry and texts 0 and 1.
    std::vector<Alert> alerts;
    // Every help topic asked for.
    std::vector<std::string> topics;
    bool ran_out = false;
    int type_ = 0; // the program type of the fresh document
    int idle_polls_ = 0;

public:
    FakeMachine m_;

protected:
private:
    // No key waits: the next stage runs; with none left the dialog is closed with Esc, and the
    // test fails (it waited for more than the test typed).
    // Waits for a few polls first, so that a loop that only empties the key queue (as an alert
    // does before it opens) does not take the keys meant for what comes next.
    void idle() {
        if (++idle_polls_ < 5) return;
        idle_polls_ = 0;
        if (!stages_.empty()) {
            auto stage = std::move(stages_.front());
            stages_.pop_front();
            stage();
            return;
        }
        ran_out = true;
        m_.push_key(keys::kEsc);
    }

    std::deque<std::function<void()>> stages_;

    static int show_and_record(int entry, const AlertTexts& texts) {
        if (shown_) shown_->push_back({entry, texts[0], texts[1]});
        return dlg_alert_entries(entry, entry + 1, texts[0].c_str(), texts[1].c_str(),
                                 texts[2].c_str(), texts[3].c_str());
    }
    static void record_help(const char* topic) {
        if (topics_) topics_->push_back(topic);
    }
    static inline std::vector<Alert>* shown_ = nullptr;
    static inline std::vector<std::string>* topics_ = nullptr;
};

} // namespace orva_test
