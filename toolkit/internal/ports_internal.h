// Drawing helpers of the window manager and the prompts.
#pragma once

namespace tk_internal {

// Draws interface symbol `g` (0..89) at the pen in text mode -2 and advances the pen a cell.
void draw_symbol(int g);

} // namespace tk_internal
