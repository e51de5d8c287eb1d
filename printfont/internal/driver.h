// Inside the printer driver: a description taken from bytes, for the fuzz target.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "printfont/internal/output.h"

namespace prt_internal {

struct Description;

// Loads a description from `data` and writes to `out` instead of its device; returns its
// status. The renderer's prt_write and driver_put then go to `out`; prt_close ends it.
int open_description_bytes(const std::vector<std::uint8_t>& data, std::unique_ptr<Output> out);

int attach_description(std::unique_ptr<Description> desc, std::unique_ptr<Output> out,
                       bool builtin);

} // namespace prt_internal
