// The screen-font display library: everything a program that shows text needs.
#pragma once

#include "screenfont/draw.h"
#include "screenfont/font.h"
#include "screenfont/screen.h"
#include "screenfont/text.h"
