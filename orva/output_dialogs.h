// The Output menu: the first and the second output (with the destination dialog, the
// second-output question and the word-list markers), the field order and the temporary files
// of sorting.
#pragma once

// Output menu items 1 and 2: output 0 (the first) or 1 (the second).
void output_dialog(int which);
// Output menu item 3.
void field_order_dialog();
// Output menu item 4.
void temp_files_dialog();
