// The built-in printer interface (INT 45h). AX = 10 with CX = 1B30h initialises the printer,
// CX = 1B6Ah asks its status (AX = 0 ready), any other CX sends the bytes CH, CL, DH.
// What is sent goes to the printer sink (YX_PRINTER).
#pragma once

#include <cstdint>

namespace prt45 {

uint16_t call(uint16_t ax, uint16_t cx, uint16_t dx); // returns AX

} // namespace prt45
