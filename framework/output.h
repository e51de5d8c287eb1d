// OUTPUT: writing to the outputs with pagination, headers and line spacing, the watch on the
// free disk space, the summary lines and the closing of the outputs.
#pragma once

#include <string_view>
#include <vector>

// Writes text to every output that has a descriptor.
void out_write_all(std::string_view text);
// Writes the pieces to every output as out_write_all would, one after the other. An output
// where that gives the same result takes them joined, in one write.
void out_write_pieces(const std::vector<std::string_view>& pieces);
// Writes text to output i, starting pages and writing headers as its descriptor asks.
void out_page_write(std::string_view text, int i);
// Writes text to output i as it is; returns the number of newlines in it.
int out_write(std::string_view text, int i);
// A summary line through the message channel, unless silent.
void out_report(const char* text);
// Ends every output: final form feed, the screen's last question, files put in place.
void out_close_all();
// True while the graphics screen shows output 1.
bool screen_output_active();
