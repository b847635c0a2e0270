// PackBits (TIFF compression 32773) of one row, packed the way the TIFF pages are written.
#pragma once

#include <cstdint>

// The longest row packed: the widest page image's rows.
constexpr uint32_t kMaxPackBitsRowBytes = 8192;
// Room the packing needs beyond the packed row: packets are written with moves of 16 bytes.
constexpr uint32_t kPackBitsSlack = 16;

// Packs the `length` bytes (at most kMaxPackBitsRowBytes) of `row` into `packed`, which has
// room for 2 * length + kPackBitsSlack bytes; returns the packed length. Two equal bytes in a
// row always start a repeat packet (at most 128 bytes); other bytes join the row's last packet
// while it is a literal one of fewer than 128 bytes.
uint32_t PackBitsRow(const uint8_t* row, uint32_t length, uint8_t* packed);
