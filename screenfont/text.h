// Console-style text output with in-text codes and screen-font composition, and measuring.
#pragma once

#include <cstddef>

// One byte at the cursor (control bytes interpreted when SF_FLAG_CONTROLS is set).
void sf_putc(int ch);
// NUL-terminated text with in-text codes; returns the columns advanced.
int sf_puts(const char* text);
// As sf_puts, but through the loaded screen font when one is loaded.
int sf_put_text(const char* text);
int sf_put_text_n(const char* text, std::size_t length);
// Number of bytes of text that form the next displayed unit (at least 1 before the NUL).
int sf_text_unit(const char* text);
// Columns that sf_put_text would advance for `length` bytes of text with `attributes`, drawing
// nothing: glyphs laid over one another take one cell. Uses the measuring font; in-text codes
// change only its copy of the attributes; control bytes count as characters.
int sf_text_columns(const char* text, std::size_t length, unsigned attributes);
