// Turns the coded bytes of one page into pixel lines: the runs of several short codes at a time
// looked up in the run table, other codes one at a time in the code table (what the colour's
// tree makes of the next 13 bits), runs put into the line buffer, lines ended and checked at
// every EOL.
#pragma once

#include <cstdint>

#include "unpacker/unpack_state.h"

// The decoder's state for one page beside the line positions kept in the UnpackState.
struct LineDecoder {
  uint64_t bits;      // taken from the input and not decoded yet, the next in bit 0: at
  uint32_t bitCount;  // most 12 between calls, the start of a code still incomplete
  bool black;         // the colour of the next run, and so the tree it is coded in
  bool skipMode;      // after an invalid code: 1 bits are passed over up to the next 0
  uint32_t consecutiveEols;
  bool noEolSeenYet;  // runs before the page's first EOL belong to no line
};

// Starts a page: clears the line buffer and puts the decoder at the start of a white line.
void ResetLineDecoder(UnpackState& state, LineDecoder& decoder);

// Decodes `bytes` (8 bits each, least significant first) up to the end of the first byte in
// which an EOL ends, or all of them: only such a byte can change what the decode loop tests at
// byte boundaries (the EOL count, the finished lines, what the line callback set). The number
// of bytes decoded, at least 1, or the line callback's negative result.
int32_t DecodeBytes(UnpackState& state, LineDecoder& decoder, const uint8_t* bytes, uint32_t count);
