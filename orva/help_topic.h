// ORVA's help: topics of ORVA.HLP shown in the help viewer.
#pragma once

// Shows a topic ("A001" .. "A137", "contents"). The first request opens ORVA.HLP; when it
// cannot be opened the request is passed over, and the next one tries again.
void show_help_topic(const char* topic);

// Closes ORVA.HLP when it is open.
void close_help();
