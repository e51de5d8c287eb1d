// The file commands of the File menu: New, Save as template, Open, Save, Save as and Exit,
// with their questions and the description dialog.
#pragma once

// The save-changes question for the document: 1 yes (save first), 2 no, 3 cancel.
int ask_save_changes();

// The description dialog for the document's \id text, with template entry 124 (Save, Save
// as), 125 (Open) or 126 (New). True when confirmed (and when the dialog is not in the
// strings file); the text then replaces the description.
bool edit_description(int template_entry);

void cmd_new();
void cmd_save_template();
void cmd_open();
// True when the document was saved.
bool cmd_save();
void cmd_save_as();
// Asks about unsaved changes, then ends the main loop.
void cmd_exit();
