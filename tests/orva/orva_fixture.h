// ORVA's dialogs and program windows on the stand-in machine. OrvaMachineTest starts what ORVA
// starts (the event layer, the dialogs and the eight menus; the strings file is opened by the
// test program), gives each test a fresh document, records every alert and help topic, and
// closes everything again. Two ways of typing build on it:
// - DialogTest types keys in stages, as a person would, and shows every alert for real;
// - WindowsTest feeds a script of keys to the program window as ORVA's main loop does, and
//   answers the alerts from a queue.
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
#include "tests/toolkit/close_windows.h"
#include "tests/toolkit/fake_machine.h"
#include "tests/toolkit/key_words.h"
#include "toolkit/dialogs.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/windows.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace orva_test {

class OrvaMachineTest : public ::testing::Test {
protected:
    // The fresh document of each test has `program_type`.
    explicit OrvaMachineTest(int program_type) : program_type_(program_type) {}

    void SetUp() override {
        machine_.install(false);
        machine_.ticks_per_read = 1;
        ASSERT_TRUE(ev_init());
        dlg_system_init();
        ASSERT_TRUE(menu_bar_start());
        ASSERT_TRUE(build_menus());
        the_doc = fresh_doc(program_type_);
        current_ = this;
        set_alert_proc(&on_alert);
        orva_internal::set_help_proc(&on_help);
    }
    void TearDown() override {
        machine_.on_idle = nullptr;
        set_alert_proc(nullptr);
        orva_internal::set_help_proc(nullptr);
        current_ = nullptr;
        close_every_window();
        free_menus();
        ev_close();
        the_doc = Document{};
    }

    // The item an alert is answered with, once it is recorded.
    virtual int answer_alert(int entry, const AlertTexts& texts) = 0;

    // Pulls down the menu with the title's letter as Alt and the letter do, runs `look` once
    // while the menu waits for a key, and closes the menu again with Esc.
    void with_menu_pulled_down(char title, const std::function<void()>& look) {
        bool seen = false;
        auto idle = std::move(machine_.on_idle);
        machine_.on_idle = [&] {
            if (!seen) {
                look();
                seen = true;
            }
            machine_.push_key(key_words::kEsc);
        };
        Event e{kEvKey, key_words::alt_letter(title), key_words::kAlt};
        int menu = 0, item = 0;
        EXPECT_FALSE(menu_select(e, &menu, &item));
        machine_.on_idle = std::move(idle);
        EXPECT_TRUE(seen) << "the menu of " << title << " was not pulled down";
    }

    bool on_screen(const std::string& text) const {
        return machine_.screen().find(text) != std::string::npos;
    }

    FakeMachine machine_;
    // Every alert shown: its rectangle entry and texts 0 and 1.
    std::vector<Alert> alerts;
    // Every help topic asked for.
    std::vector<std::string> topics;

private:
    static int on_alert(int entry, const AlertTexts& texts) {
        current_->alerts.push_back({entry, texts[0], texts[1]});
        return current_->answer_alert(entry, texts);
    }
    static void on_help(const char* topic) { current_->topics.push_back(topic); }

    static inline OrvaMachineTest* current_ = nullptr;
    int program_type_;
};

// Keys typed as a person would, in stages, and every alert shown for real. When the keys are
// used up while a dialog still waits, Esc is pressed for it and the test fails.
class DialogTest : public OrvaMachineTest {
protected:
    DialogTest() : OrvaMachineTest(0) {}

    void SetUp() override {
        OrvaMachineTest::SetUp();
        machine_.on_idle = [this] { idle(); };
    }
    void TearDown() override {
        machine_.on_idle = nullptr;
        EXPECT_FALSE(ran_out) << "a dialog waited for more keys than the test typed";
        EXPECT_EQ(win_front(), nullptr) << "a window stayed open";
        OrvaMachineTest::TearDown();
    }

    // A key, with its shift state.
    void key(uint16_t word, uint8_t shift = 0) { machine_.push_key(word, shift); }
    // Alt and the letter: the item with that hot key.
    void alt(char c) { key(key_words::alt_letter(c), key_words::kAlt); }
    // The characters typed one by one.
    void type(std::string_view text) {
        for (char c : text)
            key(key_words::letter(c));
    }
    // The field's text replaced: to its end, every character rubbed out, the new text typed.
    void retype(std::string_view text, int old_length = 80) {
        key(key_words::kEnd);
        for (int i = 0; i < old_length; ++i)
            key(key_words::kBackspace);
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
        with_menu_pulled_down(title, [&] {
            for (int r = 1; r < FakeMachine::kRows; ++r) {
                const std::size_t c = machine_.row(r).find(entry);
                if (c != std::string::npos) {
                    seen = true;
                    dimmed = (machine_.attr_at(r, static_cast<int>(c)) & 64) != 0;
                }
            }
        });
        EXPECT_TRUE(seen) << entry;
        return dimmed;
    }

    bool ran_out = false;

private:
    int answer_alert(int entry, const AlertTexts& texts) override {
        return dlg_alert_entries(entry, entry + 1, texts[0].c_str(), texts[1].c_str(),
                                 texts[2].c_str(), texts[3].c_str());
    }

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
        machine_.push_key(key_words::kEsc);
    }

    std::deque<std::function<void()>> stages_;
    int idle_polls_ = 0;
};

// Keys fed to the program window the way ORVA's main loop feeds them (a menu command runs its
// dialog on the keys queued after it), and the alerts answered by the test.
class WindowsTest : public OrvaMachineTest {
protected:
    WindowsTest() : OrvaMachineTest(1) {}

    void SetUp() override {
        OrvaMachineTest::SetUp();
        // A dialog that waits for a key no script gives is closed, and the test fails.
        machine_.on_idle = [this] {
            if (++idle_polls_ > 500) {
                ++stray_waits_;
                idle_polls_ = 0;
                machine_.push_key(key_words::kEsc);
            }
        };
    }
    void TearDown() override {
        EXPECT_EQ(stray_waits_, 0) << "a dialog waited for keys the test did not give";
        close_program_window();
        OrvaMachineTest::TearDown();
    }

    // Opens the document's window and lets it take its first events.
    void open_window(int type) {
        open_program_window_for(type);
        pump();
    }

    // Feeds the keys of `script` to the program window as the main loop would. Tokens:
    // alt+x, tab, btab, enter, esc, space, bs, down, end, home, f1, clear (the focused field
    // emptied), "text" (each character), and menu:M.I (the command of menu M, item I, run with
    // the keys after it).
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

    // The items the alerts are answered with, in turn (1 when none is queued).
    std::deque<int> answers;
    ScratchDir dir_;

private:
    int answer_alert(int, const AlertTexts&) override {
        if (answers.empty()) return 1;
        int item = answers.front();
        answers.pop_front();
        return item;
    }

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
        using namespace key_words;
        static const std::pair<const char*, uint16_t> kNamed[] = {
            {"tab", kTab},      {"enter", kEnter},  {"esc", kEsc}, {"space", kSpace},
            {"bs", kBackspace}, {"down", kDown},    {"f1", kF1},   {"end", kEnd},
            {"home", kHome},    {"btab", kShiftTab}};
        if (token == "clear") {
            // The focused field emptied: to its end, and every character rubbed out.
            machine_.push_key(kEnd);
            for (int i = 0; i < 40; ++i)
                machine_.push_key(kBackspace);
            return;
        }
        if (token.front() == '"') {
            for (char c : token.substr(1, token.size() - 2))
                machine_.push_key(letter(c));
            return;
        }
        if (token.rfind("alt+", 0) == 0) {
            machine_.push_key(alt_letter(token[4]), kAlt);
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

    int idle_polls_ = 0; // polls that found no key, since the last keys were given
    int stray_waits_ = 0;
};

} // namespace orva_test
