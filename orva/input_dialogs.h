// The Input menu: the input record markers dialog (the record marker and two reference
// levels, with the dictionary, scripture and plain-text presets) and the input files dialog
// (asked for by the program, a list file handed over with -i, or names in the answer file).
#pragma once

// Input menu item 1 (and the QEL window's record items). True when OK changed the document.
bool input_markers_dialog();
// Input menu item 2.
void input_files_dialog();
