// The program windows and the settings dialogs on the stand-in machine: the strings file, the
// event layer, the dialogs and the eight menus as ORVA starts them, the document reset, alerts
// answered by the test, help requests recorded, and keys fed to the program window the way
// ORVA's main loop feeds them (a menu command runs its dialog on the keys queued after it).
#pragma once

#include "orva/alerts.h"
#include "orva/ans_read.h"
#include "orva/ans_write.h"
#include "orva/app_state.h"
#include "orva/internal/dialog_items.h"
#include "orva/main_loop.h"
#include "orva/menus.h"
#include "orva/program_window.h"
#include "tests/orva/orva_test_util.h"
#include "tests/toolkit/fake_machine.h"
#include "toolkit/dialogs.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"

#include <deque>
#include <sstream>

namespace orva_test {

// Key words: the scan code in the high byte, the character in the low byte.
constexpr uint16_t kEnterKey = 0x1C0D, kEscKey = 0x011B, kTabKey = 0x0F09, kSpaceKey = 0x3920,
                   kBackspaceKey = 0x0E08, kDownKey = 0x5000, kF1Key = 0x3B00, kEndKey = 0x4F00,
                   kHomeKey = 0x4700;
constexpr uint8_t kAltShift = 0x08;

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine_.install(false);
        machine_.ticks_per_read = 1;
        // A dialog that waits for a key no script gives is closed, and the test fails.
        machine_.on_idle = [this] {
            if (++idle_polls_ > 500) {
                ++stray_waits_;
                idle_polls_ = 0;
                machine_.push_key(kEscKey);
            }
        };
        ASSERT_TRUE(ev_init());
        dlg_system_init();
        ASSERT_TRUE(menu_bar_start());
        ASSERT_TRUE(build_menus());
        app_error = 0;
        tk_set_error(0);
        the_doc = Document{};
        the_doc.program_type = 1;
        doc_reset(the_doc);
        answers_ = &answers;
        alerts_ = &alerts;
        topics_ = &topics;
        set_alert_proc(&answer_alert);
        orva_internal::set_help_proc(&record_help);
    }
    void TearDown() override {
        EXPECT_EQ(stray_waits_, 0) << "a dialog waited for keys the test did not give";
        close_program_window();
        while (Window* w = win_front()) {
            if (Dialog* d = dlg_of(w)) {
                dlg_destroy(d);
            } else {
                win_close(w);
            }
        }
        free_menus();
        ev_close();
        set_alert_proc(nullptr);
        orva_internal::set_help_proc(nullptr);
        the_doc = Document{};
    }

    // Opens the document's window and lets it take its first events.
    void open_window(int type) {
        open_program_window_for(type);
        pump();
    }

    // Feeds the keys of `script` to the program window as the main loop would. Tokens:
    // alt+x, tab, enter, esc, space, bs, down, end, home, f1, "text" (each character),
    // and menu:M.I (the command of menu M, item I, run with the keys after it).
    void keys(const std::string& script) {
        std::vector<std::string> tokens = tokenize(script);
        std::size_t i = 0;
        for (; i < tokens.size(); ++i) {
            if (tokens[i].rfind("menu:", 0) == 0) break;
            push(tokens[i]);
        }
        pump();
        if (i == tokens.size()) return;
        int menu = 0, item = 0;
        std::sscanf(tokens[i].c_str(), "menu:%d.%d", &menu, &item);
        for (std::size_t j = i + 1; j < tokens.size(); ++j)
            push(tokens[j]);
        idle_polls_ = 0;
        dispatch_command(menu, item);
        ev_flush(kEvMaskKey);
        pump();
    }

    // Takes every pending event through the program window.
    void pump() {
        idle_polls_ = 0;
        Event e;
        for (int guard = 0; guard < 10000 && ev_get(&e, kEvMaskAll); ++guard)
            program_window_event(e);
    }

    // The answer file as ORVA writes it for the document.
    std::string written() {
        ScratchDir dir;
        EXPECT_TRUE(ans_write(the_doc, dir.file("out.ans"), false));
        return strip_cr(dir.read("out.ans"));
    }

    bool on_screen(const std::string& text) const {
        return machine_.screen().find(text) != std::string::npos;
    }

    // Alerts shown, with the item each is answered with (1 when none is queued).
    std::vector<Alert> alerts;
    std::deque<int> answers;
    std::vector<std::string> topics;
    FakeMachine machine_;
    ScratchDir dir_;

private:
    static std::vector<std::string> tokenize(const std::string& script) {
        std::vector<std::string> tokens;
        std::size_t i = 0;
        while (i < script.size()) {
            if (script[i] == ' ') {
                ++i;
            } else if (script[i] == '"') {
                std::size_t end = script.find('"', i + 1);
                tokens.push_back(script.substr(i, end - i + 1));
                i = end + 1;
            } else {
                std::size_t end = script.find(' ', i);
                if (end == std::string::npos) end = script.size();
                tokens.push_back(script.substr(i, end - i));
                i = end;
            }
        }
        return tokens;
    }

    void push(const std::string& token) {
        static const std::pair<const char*, uint16_t> kNamed[] = {
            {"tab", kTabKey},      {"enter", kEnterKey}, {"esc", kEscKey}, {"space", kSpaceKey},
            {"bs", kBackspaceKey}, {"down", kDownKey},   {"f1", kF1Key},   {"end", kEndKey},
            {"home", kHomeKey},    {"btab", 0x0F00}};
        if (token == "clear") {
            // The focused field emptied: to its end, and every character rubbed out.
            machine_.push_key(kEndKey);
            for (int i = 0; i < 40; ++i)
                machine_.push_key(kBackspaceKey);
            return;
        }
        if (token.front() == '"') {
            for (char c : token.substr(1, token.size() - 2)) {
                const int scan = hotkey_scan_code(c);
                machine_.push_key(static_cast<uint16_t>(scan << 8 | static_cast<unsigned char>(c)));
            }
            return;
        }
        if (token.rfind("alt+", 0) == 0) {
            machine_.push_key(static_cast<uint16_t>(hotkey_scan_code(token[4]) << 8), kAltShift);
            return;
        }
        for (const auto& [name, word] : kNamed) {
            if (token == name) {
                machine_.push_key(word);
                return;
            }
        }
        ADD_FAILURE() << "no key " << token;
    }

    static int answer_alert(int entry, const AlertTexts& texts) {
        alerts_->push_back({entry, texts[0], texts[1]});
        if (answers_->empty()) return 1;
        int item = answers_->front();
        answers_->pop_front();
        return item;
    }
    static void record_help(const char* topic) { topics_->push_back(topic); }

    static inline std::deque<int>* answers_ = nullptr;
    static inline std::vector<Alert>* alerts_ = nullptr;
    static inline std::vector<std::string>* topics_ = nullptr;
    int idle_polls_ = 0; // polls that found no key, since the last keys were given
    int stray_waits_ = 0;
};

} // namespace orva_test
