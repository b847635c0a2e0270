// The changing elements of a fax line: the pixels whose colour differs from the pixel before
// them, the line starting white. Found a 64-pixel word at a time, so that a line of text costs
// a step for each change and a few for each word.
#pragma once

#include <cstdint>

// Copies of the line's width written after its last change: a coder looks that far ahead.
constexpr uint32_t kChangesEnd = 4;

// Writes the positions of the changing elements of `row` (`width` pixels, a multiple of 64,
// most significant bit leftmost, 1 = black) into `changes` in increasing order, then `width`
// kChangesEnd times; `changes` has room for width + kChangesEnd. Returns how many changed.
uint32_t FindChanges(const uint8_t* row, uint32_t width, uint32_t* changes);
