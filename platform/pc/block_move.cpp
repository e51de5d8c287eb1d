// Block moves on the address space: each run of bytes that lies in one place of video memory
// (one adapter buffer, or the planes of an EGA / VGA) is done at once; anything else, byte by
// byte through peek8 and poke8.
#include "platform/pc/block_move.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/pc/internal/machine.h"
#include "platform/pc/pc.h"

namespace pc {
namespace {

using detail::Machine;
using detail::VideoSpan;

uint32_t linear(uint16_t seg, uint16_t off) {
    return (static_cast<uint32_t>(seg) * 16 + off) & 0xFFFFF;
}

// How many bytes from `off` on can be done as one run in the same place: up to the end of
// the span, the 64 KB wrap of the offset and `left`. 0 when `off` is not video memory.
std::size_t run_at(Machine& mc, uint16_t seg, uint16_t off, std::size_t left, VideoSpan& span) {
    const uint32_t a = linear(seg, off);
    if (!detail::video_address(mc, a)) return 0;
    span = detail::video_span(mc, a);
    std::size_t n = std::min<std::size_t>(left, span.room);
    n = std::min<std::size_t>(n, 0x10000u - off);
    n = std::min<std::size_t>(n, 0x100000u - a); // the 1 MB wrap
    return n;
}

// Whether `to` lies in the `n` bytes after `from` (then a forward byte copy repeats what it
// just wrote, which a plain move would not).
bool starts_inside(const uint8_t* to, const uint8_t* from, std::size_t n) {
    const auto t = reinterpret_cast<std::uintptr_t>(to);
    const auto f = reinterpret_cast<std::uintptr_t>(from);
    return t > f && t < f + n;
}

// Walks `count` bytes from `off` a run at a time: `run(span, done, n)` for each run of video
// memory in one place, `byte(done)` for each byte that is not video memory; `done` counts the
// bytes before the run.
template <class Run, class Byte>
void for_each_run(uint16_t seg, uint16_t off, std::size_t count, Run run, Byte byte) {
    Machine& mc = detail::m();
    std::size_t done = 0;
    while (done < count) {
        VideoSpan s;
        std::size_t n = run_at(mc, seg, off, count - done, s);
        if (n == 0) {
            byte(done);
            n = 1;
        } else {
            run(s, done, n);
        }
        done += n;
        off = static_cast<uint16_t>(off + n);
    }
}

} // namespace

void read_bytes(uint16_t seg, uint16_t off, uint8_t* out, std::size_t count) {
    Machine& mc = detail::m();
    for_each_run(
        seg, off, count,
        [&](const VideoSpan& s, std::size_t done, std::size_t n) {
            if (s.kind == VideoSpan::planar)
                detail::planar_read_block(mc.colour, s.planar_off, out + done, n);
            else if (s.kind == VideoSpan::linear)
                std::memcpy(out + done, s.bytes, n);
            else
                std::memset(out + done, 0xFF, n);
        },
        [&](std::size_t done) { out[done] = peek8(seg, static_cast<uint16_t>(off + done)); });
}

void write_bytes(uint16_t seg, uint16_t off, const uint8_t* in, std::size_t count) {
    Machine& mc = detail::m();
    ++mc.generation;
    for_each_run(
        seg, off, count,
        [&](const VideoSpan& s, std::size_t done, std::size_t n) {
            if (s.kind == VideoSpan::planar)
                detail::planar_write_block(mc.colour, s.planar_off, in + done, n);
            else if (s.kind == VideoSpan::linear)
                std::memcpy(s.bytes, in + done, n);
        },
        [&](std::size_t done) { poke8(seg, static_cast<uint16_t>(off + done), in[done]); });
}

void fill_bytes(uint16_t seg, uint16_t off, uint8_t value, std::size_t count) {
    Machine& mc = detail::m();
    ++mc.generation;
    for_each_run(
        seg, off, count,
        [&](const VideoSpan& s, std::size_t, std::size_t n) {
            if (s.kind == VideoSpan::planar)
                detail::planar_fill(mc.colour, s.planar_off, value, n);
            else if (s.kind == VideoSpan::linear)
                std::memset(s.bytes, value, n);
        },
        [&](std::size_t done) { poke8(seg, static_cast<uint16_t>(off + done), value); });
}

void move_bytes(uint16_t seg, uint16_t dst, uint16_t src, std::size_t count) {
    Machine& mc = detail::m();
    ++mc.generation;
    while (count > 0) {
        VideoSpan from, to;
        std::size_t n = run_at(mc, seg, src, count, from);
        if (n > 0) n = run_at(mc, seg, dst, n, to);
        if (n > 0 && from.kind == VideoSpan::planar && to.kind == VideoSpan::planar) {
            detail::planar_move(mc.colour, to.planar_off, from.planar_off, n);
        } else if (n > 0 && from.kind == VideoSpan::linear && to.kind == VideoSpan::linear &&
                   !starts_inside(to.bytes, from.bytes, n)) {
            std::memmove(to.bytes, from.bytes, n);
        } else {
            // Mixed places, or a destination inside the source where each byte read may be
            // one written just before: byte by byte.
            n = std::max<std::size_t>(n, 1);
            for (std::size_t i = 0; i < n; ++i)
                poke8(seg, static_cast<uint16_t>(dst + i),
                      peek8(seg, static_cast<uint16_t>(src + i)));
        }
        count -= n;
        src = static_cast<uint16_t>(src + n);
        dst = static_cast<uint16_t>(dst + n);
    }
}

} // namespace pc
