// Drawing helpers of the window manager, the prompts and the controls.
#pragma once

#include "toolkit/ports.h"

namespace tk_internal {

// Makes `port` current with the given text mode, colours and attribute, and with the pointer
// hidden when asked; when it ends, the port's own text mode, colours and attribute and the
// port that was current come back.
class DrawScope {
public:
    DrawScope(Port* port, int mode, int fg, int bg, int attr, bool hide_pointer);
    ~DrawScope();
    DrawScope(const DrawScope&) = delete;
    DrawScope& operator=(const DrawScope&) = delete;

private:
    Port* previous_;
    int mode_, fg_, bg_, attr_;
    bool hidden_;
};

// Draws interface symbol `g` (0..89) at the pen in text mode -2 and advances the pen a cell.
void draw_symbol(int g);

} // namespace tk_internal
