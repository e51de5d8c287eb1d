// An output that keeps nothing, for the fuzz targets.
#pragma once

#include "printfont/internal/output.h"

class NullOutput final : public prt_internal::Output {
public:
    bool write(const std::uint8_t*, std::size_t) override { return true; }
    bool flush() override { return true; }
    bool close() override { return true; }
    void abandon() override {}
    bool is_device() const override { return true; }
    bool is_stdout() const override { return false; }
};
