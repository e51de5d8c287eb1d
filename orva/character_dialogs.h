// The dialogs of the Characters menu: the font file (\fnt), the collating sequence (\cseq),
// the six match characters (\matc) and the character classes (\clas) of the document. Each
// stores into the document only when confirmed, and marks it changed then. On an internal
// failure each sets app_error and returns false.
#pragma once

// Characters menu, item 1.
bool edit_font_file();
// Item 2: refuses a sequence that the analysis programs could not build, with an alert that
// names the element at fault.
bool edit_collating_sequence();
// Item 3.
bool edit_match_characters();
// Item 4: works on a copy of the classes.
bool edit_classes();
