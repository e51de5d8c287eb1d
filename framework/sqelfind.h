// Finding the longest sequence element that begins at a place in a text.
#pragma once

struct Sequence;

// The longest element of sequence that begins at text (NUL-terminated), or nullptr.
// Returns the element block (primary, secondary, text; see coseq.h).
const char* find_element(const Sequence* sequence, const char* text);
