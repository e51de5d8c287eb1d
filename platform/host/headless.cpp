// The headless presenter. Script steps are delivered when the program looks for input and
// finds none, one step at each such point, so a script does not depend on speed. Every idle
// point also moves the virtual clock by one tick. When the script is used up, the next time
// the program polls or waits for input it gets the exit request; if it then waits for input
// again (or polls 1000 more times), the process ends with status 3 after a final snapshot.
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/dos/program.h"
#include "platform/host/internal/headless.h"
#include "platform/host/internal/snapshot.h"
#include "platform/host/screen.h"
#include "platform/pc/bios.h"

namespace host {
namespace {

// Always returns false, so a parser can set the message and leave in one statement.
bool fail(int line, const std::string& what, std::string& error) {
    error = std::to_string(line) + ": " + what;
    return false;
}

// Splits a line into words; "quoted text" (with \" and \\) is one word.
bool split(std::string_view s, std::vector<std::string>& words, bool& bad_quote) {
    words.clear();
    bad_quote = false;
    size_t i = 0;
    while (i < s.size()) {
        if (std::isspace(static_cast<unsigned char>(s[i]))) {
            ++i;
            continue;
        }
        // A # starts a comment only where a word would begin: "a#b" stays one word, and a # inside
        // quotes is text.
        if (s[i] == '#') break;
        std::string w;
        if (s[i] == '"') {
            ++i;
            bool closed = false;
            while (i < s.size()) {
                char c = s[i++];
                // The character after a backslash is taken as it is, so \n inside quotes gives the
                // letter n, not a line break.
                if (c == '\\' && i < s.size()) {
                    w += s[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    w += c;
                }
            }
            if (!closed) {
                bad_quote = true;
                return false;
            }
            words.push_back("\"" + w); // marks a quoted word
            continue;
        }
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])))
            w += s[i++];
        words.push_back(w);
    }
    return true;
}

// Base 0 accepts decimal, 0x hexadecimal and octal with a leading 0, so "010" is 8. Text after the
// digits fails the word as a whole, but out has been written by then: "12x" returns false with out
// at 12.
bool number(const std::string& w, long& out) {
    if (w.empty()) return false;
    char* end = nullptr;
    out = std::strtol(w.c_str(), &end, 0);
    return *end == '\0';
}

bool button_of(const std::string& w, int& b) {
    if (w == "left")
        b = 0;
    else if (w == "right")
        b = 1;
    else
        return false;
    return true;
}

bool shift_bits(const std::string& w, uint8_t& bits) {
    if (w == "shift" || w == "lshift")
        bits = kLeftShift;
    else if (w == "rshift")
        bits = kRightShift;
    else if (w == "ctrl")
        bits = kCtrl;
    else if (w == "alt")
        bits = kAlt;
    else
        return false;
    return true;
}

// UTF-8 text to code page 437 bytes.
bool to_cp437(const std::string& utf8, std::string& out) {
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = c;
        // The lead byte tells how many bytes follow: 0xC3 >> 5 is 6, so one; 0xE2 >> 4 is 14, so
        // two. A stray continuation byte or the lead of a four-byte sequence gives -1 and fails
        // the text.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= utf8.size() + (extra == 0)) return false;
        // Keeps the payload bits of the lead byte; the loop adds six bits per following byte. For
        // C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 is 0xE9.
        if (extra) cp = c & (extra == 1 ? 0x1F : 0x0F);
        for (int k = 1; k <= extra; ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
        i += static_cast<size_t>(extra) + 1;
        uint8_t b = 0;
        if (cp < 0x80)
            b = static_cast<uint8_t>(cp);
        else if (!cp437_from_unicode(cp, b))
            return false;
        out += static_cast<char>(b);
    }
    return true;
}

// Parses one step from a list that must hold at least one word; both calls in parse_script skip
// empty lists. An optional @poll or @wait prefix moves `at` to the command word, and the arguments
// are counted from there.
bool parse_step(const std::vector<std::string>& w, int line, Step& st, std::string& error) {
    st = Step{};
    st.line = line;
    size_t at = 0;
    if (w[0] == "@poll") {
        if (w.size() < 3 || !number(w[1], st.at_poll) || st.at_poll < 1)
            return fail(line, "\"@poll N\" needs a count and a step", error);
        at = 2;
    } else if (w[0] == "@wait") {
        if (w.size() < 2) return fail(line, "\"@wait\" needs a step", error);
        st.at_wait = true;
        at = 1;
    }
    const std::string& cmd = w[at];
    size_t args = w.size() - at - 1;
    // arg(0) is the command and arg(1) its first argument. There is no range check here, so args
    // has to be tested before an argument is read, as the conditions below do from left to right.
    auto arg = [&w, at](size_t k) -> const std::string& { return w[at + k]; };
    long a = 0, b = 0;
    if (cmd == "key") {
        st.kind = Step::key;
        if (args != 1 || !key_by_name(arg(1), st.named))
            return fail(line, "unknown key \"" + (args ? arg(1) : std::string()) + "\"", error);
    } else if (cmd == "type") {
        st.kind = Step::type;
        // split() leaves the opening quote on a quoted word; an unquoted one is refused here and
        // the mark is cut off below. An empty "" passes and yields empty text, which run() allows
        // for.
        if (args != 1 || arg(1)[0] != '"') return fail(line, "type needs \"quoted text\"", error);
        if (!to_cp437(arg(1).substr(1), st.text))
            return fail(line, "text has characters outside code page 437", error);
    } else if (cmd == "hold" || cmd == "release") {
        st.kind = cmd == "hold" ? Step::hold : Step::release;
        if (args != 1 || !shift_bits(arg(1), st.bits))
            return fail(line, cmd + " needs shift, rshift, ctrl or alt", error);
    } else if (cmd == "move") {
        st.kind = Step::move;
        if (args != 2 || !number(arg(1), a) || !number(arg(2), b))
            return fail(line, "move needs x y", error);
        st.x = static_cast<int>(a);
        st.y = static_cast<int>(b);
    } else if (cmd == "down" || cmd == "up") {
        st.kind = cmd == "down" ? Step::down : Step::up;
        if (args != 1 || !button_of(arg(1), st.button))
            return fail(line, cmd + " needs left or right", error);
    } else if (cmd == "click") {
        st.kind = Step::click;
        if ((args != 1 && args != 3) || !button_of(arg(1), st.button))
            return fail(line, "click needs left or right, then optionally x y", error);
        // A negative x means a click where the mouse already is; run() moves the mouse only when x
        // is 0 or more.
        st.x = st.y = -1;
        if (args == 3) {
            if (!number(arg(2), a) || !number(arg(3), b))
                return fail(line, "click needs x y", error);
            st.x = static_cast<int>(a);
            st.y = static_cast<int>(b);
        }
    } else if (cmd == "wait") {
        st.kind = Step::wait;
        if (args != 1 || !number(arg(1), st.n) || st.n < 0)
            return fail(line, "wait needs a number of ticks", error);
    } else if (cmd == "snap") {
        st.kind = Step::snap;
        if (args != 1 || arg(1).find('/') != std::string::npos || arg(1)[0] == '"' ||
            arg(1)[0] == '.')
            return fail(line, "snap needs a plain name", error);
        st.text = arg(1);
    } else if (cmd == "expect-beeps") {
        st.kind = Step::expect_beeps;
        if (args != 1 || !number(arg(1), st.n))
            return fail(line, "expect-beeps needs a count", error);
    } else if (cmd == "exit") {
        st.kind = Step::exit;
        if (args) return fail(line, "exit takes nothing", error);
    } else {
        return fail(line, "unknown step \"" + cmd + "\"", error);
    }
    return true;
}

} // namespace

// Stops at the first bad line; steps then still holds what was parsed before it. Blank and comment
// lines count too, so the number in the message matches the script.
bool parse_script(std::string_view text, std::vector<Step>& steps, std::string& error) {
    steps.clear();
    int line = 0;
    std::vector<std::string> words;
    while (!text.empty()) {
        ++line;
        size_t nl = text.find('\n');
        std::string_view s = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        bool bad_quote = false;
        if (!split(s, words, bad_quote)) return fail(line, "unclosed quote", error);
        if (words.empty()) continue;
        if (words[0] == "batch" ||
            (words.size() > 3 && words[0] == "@poll" && words[2] == "batch")) {
            // batch { step ; step ... }: delivered together at one idle point.
            Step b;
            b.kind = Step::batch;
            b.line = line;
            size_t at = 0;
            if (words[0] == "@poll") {
                if (!number(words[1], b.at_poll) || b.at_poll < 1)
                    return fail(line, "\"@poll N\" needs a count", error);
                at = 2;
            }
            // The braces and semicolons must stand as words of their own, because split() cuts
            // unquoted text only at white space: in "key a;" the key name would be "a;".
            if (words.size() < at + 3 || words[at + 1] != "{" || words.back() != "}")
                return fail(line, "batch needs { step ; step }", error);
            std::vector<std::string> part;
            for (size_t k = at + 2; k < words.size(); ++k) {
                // The last word is the closing brace, checked above; it ends the final step just
                // as a semicolon would. Empty parts between semicolons are skipped.
                bool end = k + 1 == words.size();
                if (!end && words[k] != ";") part.push_back(words[k]);
                if ((end || words[k] == ";") && !part.empty()) {
                    Step st;
                    if (!parse_step(part, line, st, error)) return false;
                    // run() delivers the whole batch at one idle point, while type and wait need
                    // several. The @poll and @wait conditions are tested in step() for the outer
                    // step only, so inside a batch they would have no effect.
                    if (st.kind == Step::type || st.kind == Step::wait || st.at_poll || st.at_wait)
                        return fail(line, "a batch holds keys, mouse steps and snaps only", error);
                    b.steps.push_back(st);
                    part.clear();
                }
            }
            steps.push_back(std::move(b));
            continue;
        }
        Step st;
        if (!parse_step(words, line, st, error)) return false;
        steps.push_back(std::move(st));
    }
    return true;
}

namespace {

// Plays the steps back, keeping its place between idle points in next_, typing_ and
// waiting_ticks_. Each call of step() looks first at a running wait, then at text still being
// typed, and only then at the next step, so a later step cannot start before those are done.
class Headless : public pc::Presenter {
public:
    explicit Headless(std::vector<Step> steps) : steps_(std::move(steps)) {}

    void idle(pc::Idle how) override {
        idle_point();
        if (how != pc::Idle::wait) {
            step(how);
            return;
        }
        // A blocking read: go on through the script until a key is there. Each turn counts
        // as one more idle point.
        while (!step(how) || pc::queued_keys() == 0) {
            // step() also returns false when a key is already queued but the next one is held
            // back. The read can be satisfied then, so the loop must end here.
            if (pc::queued_keys() > 0) return;
            // Mouse steps alone do not end the loop. Once the script is used up, one turn requests
            // the exit and the following one ends the process.
            idle_point();
        }
    }

private:
    void idle_point() {
        // Counts every idle point, those inside a blocking read or a scripted wait included;
        // "@poll N" is compared with this.
        ++polls_;
        pc::advance_ticks(1);
        // Shift bits held for a scripted key end once the program has taken the key.
        if (key_shift_ && pc::queued_keys() == 0) {
            // Only the key's own bits go. With Ctrl held (0x04) and a key needing left Shift
            // (0x02) the state was 0x06 and returns to 0x04.
            key_shift_ = 0;
            pc::set_shift(held_);
        }
    }

    // Delivers what is due at this idle point; false when nothing was.
    bool step(pc::Idle how) {
        // The idle point that starts a wait is not counted: "wait 3" begun at point 10 uses up
        // points 11 to 13, and the next step is considered at point 14.
        if (waiting_ticks_ > 0) {
            --waiting_ticks_;
            return true;
        }
        if (!typing_.empty()) {
            if (key_held_back()) return false;
            type_one();
            return true;
        }
        if (next_ >= steps_.size()) {
            end_of_script(how);
            return false;
        }
        const Step& st = steps_[next_];
        // A step that is not yet due holds up all steps after it, since the script runs strictly
        // in order. N is the earliest point, not an exact one.
        if (st.at_poll && polls_ < st.at_poll) return false;
        if (st.at_wait && how != pc::Idle::wait) return false;
        // Single key and type steps are held back; mouse steps, and the keys inside a batch, go
        // out even while an earlier key is still queued.
        if ((st.kind == Step::key || st.kind == Step::type) && key_held_back()) return false;
        ++next_;
        run(st);
        return true;
    }

    // A scripted key waits until the program has taken the one before it, so that keys are
    // never lost to a full queue or read with the shift state of a later key, however often
    // the program looks at the mouse in between. A program that leaves keys unread gets the
    // next one after 1000 idle points all the same, so the script still comes to its end.
    bool key_held_back() {
        // The count rises only while the queue is not empty and restarts at 0 with each key let
        // through: 1000 calls in a row are refused and the next one delivers.
        if (pc::queued_keys() == 0 || ++key_wait_ > 1000) {
            key_wait_ = 0;
            return false;
        }
        return true;
    }

    void type_one() {
        uint8_t ch = static_cast<uint8_t>(typing_.front());
        typing_.erase(0, 1);
        bool shifted = false;
        uint16_t word = key_for_char(ch, &shifted);
        // Assigned rather than added, so a character without Shift clears what the one before it
        // needed. The state is set before the key is queued, so the key is never there with the
        // old bits.
        key_shift_ = shifted ? kLeftShift : 0;
        pc::set_shift(static_cast<uint8_t>(held_ | key_shift_));
        pc::push_key(word);
    }

    void run(const Step& st) {
        switch (st.kind) {
        case Step::key:
            // Ctrl+Break carries no key word to queue, so it takes its own path and leaves the
            // shift state alone.
            if (st.named.ctrl_break) {
                pc::ctrl_break();
                break;
            }
            key_shift_ = st.named.shift;
            pc::set_shift(static_cast<uint8_t>(held_ | key_shift_));
            pc::push_key(st.named.word);
            break;
        case Step::type:
            typing_ = st.text;
            // The first character goes out at this same idle point and step() sends the rest one
            // at a time. type_one() reads the front of the string, so it must not be called on
            // empty text.
            if (!typing_.empty()) type_one();
            break;
        case Step::hold:
            held_ |= st.bits;
            pc::set_shift(static_cast<uint8_t>(held_ | key_shift_));
            break;
        case Step::release:
            // Clears the held bits but keeps key_shift_ in the combined state, so a release does
            // not take Shift away from a key still waiting to be read.
            held_ = static_cast<uint8_t>(held_ & ~st.bits);
            pc::set_shift(static_cast<uint8_t>(held_ | key_shift_));
            break;
        case Step::move:
            pc::mouse_move(st.x, st.y);
            break;
        case Step::down:
        case Step::up:
            pc::mouse_button(st.button, st.kind == Step::down);
            break;
        case Step::click:
            if (st.x >= 0) pc::mouse_move(st.x, st.y);
            pc::mouse_button(st.button, true);
            pc::mouse_button(st.button, false);
            break;
        case Step::wait:
            waiting_ticks_ = st.n;
            break;
        case Step::snap:
            screen::snapshot(st.text);
            break;
        case Step::batch:
            for (const Step& s : st.steps)
                run(s);
            break;
        case Step::expect_beeps:
            if (pc::beep_count() != static_cast<uint32_t>(st.n)) {
                std::fprintf(stderr, "script line %d: %u beeps, expected %ld\n", st.line,
                             pc::beep_count(), st.n);
                finish(97);
            }
            break;
        case Step::exit:
            // Drops the steps that remain in the script; when this runs inside a batch, the rest
            // of that batch is still delivered.
            next_ = steps_.size();
            screen::request_exit();
            // Keeps end_of_script() from requesting the exit a second time; the next blocking read
            // then ends the process.
            exit_given_ = true;
            break;
        }
    }

    void end_of_script(pc::Idle how) {
        if (how == pc::Idle::console_poll) return; // a program busy with work is not waiting
        // The first arrival only makes the request and returns, giving the program a chance to end
        // by itself.
        if (!exit_given_) {
            exit_given_ = true;
            screen::request_exit();
            return;
        }
        // A blocking read after the request ends the process at once; other polls are let through
        // 1000 times and the 1001st ends it.
        if (how == pc::Idle::wait || ++polls_after_exit_ > 1000) finish(3);
    }

    [[noreturn]] void finish(int status) { dos::exit(status); }

    std::vector<Step> steps_;
    size_t next_ = 0;
    long polls_ = 0;
    long waiting_ticks_ = 0;
    std::string typing_;
    // Bits from hold steps, kept until a release step.
    uint8_t held_ = 0;
    // Bits needed by the key last delivered, kept apart from held_ so that they can end with that
    // key.
    uint8_t key_shift_ = 0;
    bool exit_given_ = false;
    long polls_after_exit_ = 0;
    long key_wait_ = 0; // idle points a key has waited for the queue to empty
};

} // namespace

std::unique_ptr<pc::Presenter> make_headless(std::vector<Step> steps) {
    return std::make_unique<Headless>(std::move(steps));
}

} // namespace host
