// Turns the coded bytes of one page into pixel lines: a walk through the colour's decoding tree
// per bit, runs put into the line buffer, lines ended and checked at every EOL.
#pragma once

#include <cstdint>

#include "unpacker/unpack_state.h"

// The decoder's state for one page beside the line positions kept in the UnpackState.
struct LineDecoder {
  const DecodeTree* tree;      // the tree of the current colour
  bool black;                  // current colour; white at the start of every line
  int32_t position;            // node index in the current tree
  uint32_t consecutiveEols;
  bool noEolSeenYet;           // runs before the page's first EOL belong to no line
  bool skipMode;               // after an invalid code: 1 bits are passed over
};

// Starts a page: clears the line buffer and puts the decoder at the start of a white line.
void ResetLineDecoder(UnpackState& state, LineDecoder& decoder);

// Decodes the 8 bits of `byte`, least significant first. Returns the line callback's negative
// result when a finished line was refused, else 0.
int32_t DecodeByte(UnpackState& state, LineDecoder& decoder, uint8_t byte);
