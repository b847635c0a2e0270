// Turns the coded bytes of one page into pixel lines: a walk through the colour's decoding tree
// (a byte at a time through the trees' precomputed steps), runs put into the line buffer, lines
// ended and checked at every EOL.
#pragma once

#include <cstdint>

#include "unpacker/decode_steps.h"
#include "unpacker/unpack_state.h"

// The decoder's state for one page beside the line positions kept in the UnpackState.
struct LineDecoder {
  const DecodeSteps* steps;
  uint16_t walk;               // current colour (and so tree), tree position and skip mode
  uint32_t consecutiveEols;
  bool noEolSeenYet;           // runs before the page's first EOL belong to no line
};

// Starts a page: clears the line buffer and puts the decoder at the start of a white line.
void ResetLineDecoder(UnpackState& state, LineDecoder& decoder);

// Decodes the 8 bits of `byte`, least significant first. Returns the line callback's negative
// result when a finished line was refused, else 0.
int32_t DecodeByte(UnpackState& state, LineDecoder& decoder, uint8_t byte);

// The same for the lowest `count` bits of `bits`, one tree step per bit.
int32_t DecodeBits(UnpackState& state, LineDecoder& decoder, unsigned bits, int count);
