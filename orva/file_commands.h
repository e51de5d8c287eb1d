// The file commands of the File menu: New, Save as template, Open, Save, Save as and Exit,
// with their questions and the description dialog.
#pragma once

// File, Exit: asks about unsaved changes, then ends the main loop.
void cmd_exit();
