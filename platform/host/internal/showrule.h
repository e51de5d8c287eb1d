// When a window (or the terminal's screen) is shown: from the first video mode set of the
// process; hidden again when a mode set goes back to the start-up mode after another mode was
// shown (the program closing its screen, or handing the terminal to a child program); shown
// again at the next mode set to another mode.
#pragma once

namespace host {

class ShowRule {
public:
    explicit ShowRule(int start_mode) : start_(start_mode) {}

    // A mode set to `mode`; returns whether the screen is to be shown now.
    bool mode_set(int mode) {
        if (!seen_) {
            seen_ = true;
            shown_ = true;
            other_ = mode != start_;
        } else if (mode == start_) {
            if (other_) shown_ = false;
            other_ = false;
        } else {
            other_ = true;
            shown_ = true;
        }
        return shown_;
    }
    bool shown() const { return shown_; }

private:
    int start_;
    bool seen_ = false;
    bool shown_ = false;
    bool other_ = false; // a mode other than the start-up one was set since the last hide
};

} // namespace host
