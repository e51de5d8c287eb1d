// The screen's exit request (its window closed, a headless script used up), which ORVA takes as
// its Exit command.
#pragma once

// Makes the request ORVA's: it is noted here and acted on by the main loop.
void exit_request_install();
// True while a request waits to be acted on.
bool exit_request_pending();
// The request was acted on and the user stayed in ORVA: the screen may ask again.
void exit_request_done();
