// What happens to a decoded line on its way to the line callback: whitespace compression, the
// automatic scaling of standard-resolution pages (double height or half width) and inversion.
#pragma once

#include <cstdint>

#include "unpacker/unpack_state.h"

// Hands the accepted line in the line buffer (line byte position bytes) on, through whitespace
// compression. Returns the line callback's first negative result, else 0.
int32_t FinishLine(UnpackState& state);

// Outputs the blank lines that whitespace compression still holds at the end of a page.
int32_t FlushPendingBlankLines(UnpackState& state);

// Passes one line of `length` bytes (0: a blank line) to the line callback, inverted when the
// state inverts and doubled or halved on standard-resolution pages.
int32_t OutputLine(UnpackState& state, uint8_t* line, uint32_t length);
