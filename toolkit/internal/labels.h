// Labels of controls, text fields and list boxes: a "%" marks the hot-key letter, which is
// drawn bold and underlined.
#pragma once

#include <cstdint>

namespace tk_internal {

// The longest label kept, in characters.
constexpr int kLabelMax = 256;

// A mem_alloc'd copy of `text` without its first "%" (null text: null copy), at most 256
// characters, with the scan code of the character after the "%" and its position. False (101)
// when out of memory; the outputs are then untouched.
bool label_parse(const char* text, char** copy, uint8_t* hot_key, uint8_t* hot_pos);

// Draws the first `count` characters of `label` at the pen in text mode -1 with the current
// attribute, the hot-key letter (when there is one) with `hot_attr`.
void label_draw(const char* label, int count, uint8_t hot_key, uint8_t hot_pos, int hot_attr);

// Characters of a label (0 for null).
int label_length(const char* label);

} // namespace tk_internal
