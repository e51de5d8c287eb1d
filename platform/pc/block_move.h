// Block moves on the emulated address space: what the string instructions (rep movsb, rep
// stosb) do, byte by byte at rising offsets, done at once. Every result is the one the byte
// path (peek8 / poke8 at each offset) gives: video memory goes through the adapters' read and
// write logic, so on an EGA / VGA each read loads the latches and each write goes through the
// write mode, function select, bit mask and map mask in effect. Offsets wrap at 64 KB within
// the segment, as a 16-bit index register does.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// For each i < count: poke8(seg, dst + i, peek8(seg, src + i)). With write mode 1 on an
// EGA / VGA this is the latched copy of all four planes.
void move_bytes(uint16_t seg, uint16_t dst, uint16_t src, std::size_t count);
// For each i < count: poke8(seg, off + i, value).
void fill_bytes(uint16_t seg, uint16_t off, uint8_t value, std::size_t count);
// For each i < count: out[i] = peek8(seg, off + i).
void read_bytes(uint16_t seg, uint16_t off, uint8_t* out, std::size_t count);
// For each i < count: poke8(seg, off + i, in[i]).
void write_bytes(uint16_t seg, uint16_t off, const uint8_t* in, std::size_t count);

} // namespace pc
