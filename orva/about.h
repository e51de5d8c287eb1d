// Help, About ORVA: a box about the program, with a second one behind its More button.
#pragma once

void about_box();
