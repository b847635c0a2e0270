// The T.4 one-dimensional (Modified Huffman) code tables shared by the coder and the decoder.
// They are written with the first transmitted bit as the most significant bit of the code and
// turned once, at start, into the form in which the first bit is the least significant bit.
#pragma once

#include <cstdint>

struct T4Code {
  uint16_t code;
  uint16_t length;  // bits
};

constexpr int kT4MakeupCount = 40;  // 64 to 1728 of the colour, then 1792 to 2560 of both

struct T4CodeTables {
  T4Code whiteTerminating[64];
  T4Code whiteMakeup[kT4MakeupCount];  // entry i codes the run 64 * (i + 1)
  T4Code blackTerminating[64];
  T4Code blackMakeup[kT4MakeupCount];
  T4Code eol;      // 000000000001
  T4Code fillEol;  // four fill bits and the end-of-line code: 0000000000000001
};

// The tables as the standard writes them, first bit most significant.
const T4CodeTables& StandardCodeTables();

// The tables with every code reversed within its length, so that the first bit is bit 0.
// Built once, at the first call; each program calls it at its start.
const T4CodeTables& ReversedCodeTables();

// `code` of `length` bits with its bit order reversed.
uint16_t ReverseBits(uint16_t code, unsigned length);
