// The prompt that answers DOS critical errors, drawn over the screen in its own box.
#pragma once

#include <cstdint>

namespace tk_internal {

// Reads the box (entry 5) and the texts (7, 51-55) and allocates the buffer for the screen
// under the box. False when a text is missing, the image would exceed 64 KB or memory is short.
bool critical_prompt_prepare();
void critical_prompt_release();

// Shows the prompt for the error described by DOS's AX and returns the answer: 1 retry,
// 3 fail, 0 ignore, 2 abort.
int critical_prompt(uint16_t ax);

} // namespace tk_internal
