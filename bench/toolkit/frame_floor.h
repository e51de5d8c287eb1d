// The frame floor of the benchmarks of the toolkit and of ORVA: one full-screen clear and
// redraw of 80 x 30 characters through the screen-font library, what every step is measured
// against; and the timing helpers they share.
#pragma once

#include "toolkit/ports.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench_timing {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds a frame: the whole screen cleared and 30 rows of 80 characters drawn in screen
// font 1, `frames` times.
inline double frame_floor(int frames) {
    const std::string row(80, 'm');
    port_reset_screen();
    text_mode_set(1);
    const auto start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        rect_clear(screen_port()->bounds);
        for (int r = 0; r < 30; ++r) {
            pen_move_to(r * cell_height(), 0);
            draw_text(row.c_str());
        }
    }
    return seconds_since(start) / frames;
}

} // namespace bench_timing
