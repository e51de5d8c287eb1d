// The headless presenter: key and mouse events from a script (YX_SCRIPT), a virtual clock,
// snapshots into YX_SNAPSHOT.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/internal/keys.h"
#include "platform/pc/presenter.h"

namespace host {

struct Step {
    enum Kind {
        key,
        type,
        hold,
        release,
        move,
        down,
        up,
        click,
        wait,
        snap,
        batch,
        expect_beeps,
        exit
    };
    Kind kind = key;
    int line = 0;
    long at_poll = 0;     // "@poll N": not before the Nth idle poll
    bool at_wait = false; // "@wait": only where the program waits for a key
    NamedKey named;
    std::string text; // type: the characters (code page 437); snap: the name
    uint8_t bits = 0; // hold / release
    int x = 0, y = 0;
    int button = 0;
    long n = 0;              // wait: ticks; expect-beeps: count
    std::vector<Step> steps; // batch
};

// Parses a script; false with "LINE: message" in `error`.
bool parse_script(std::string_view text, std::vector<Step>& steps, std::string& error);

// The presenter; `steps` is the parsed script (empty: no input at all).
std::unique_ptr<pc::Presenter> make_headless(std::vector<Step> steps);

} // namespace host
