// The page line store: collects the lines of one page in fixed 256-byte slots of one growable
// block, trims the page to its widest content and ends it as a page bitmap (bitmap mode) or as
// raw rows, 1 = black, for the TIFF writer (memory mode). Scales the page on the way.
#pragma once

#include <cstdint>

#include "unpacker/unpack_state.h"

constexpr int32_t kLineSlotBytes = 256;
constexpr uint32_t kLinesPerBlockStep = 1024;
constexpr uint32_t kBlockStepBytes = kLinesPerBlockStep * kLineSlotBytes;  // 256 KB

// The line callback the page operations install: lfStartOfPage, lines, lfEndOfPage.
int32_t LineStoreCallback(UnpackState* state, uint16_t lineFlags, uint8_t* line, int32_t pageNumber,
                          uint32_t length);

// Frees the rows block if the store holds one: it is kept for the thread's next page, in place
// of the one kept before.
void FreeLineStore(UnpackState& state);
